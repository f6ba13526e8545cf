/*
 * Checks under which key and in which place the user's identity values are stored, for the teacher
 * edition (type 1) and the student edition (type 0). A key is put together from an edition prefix,
 * the current user name and a base name, and the parts it contains decide who shares the value.
 * The token goes into a separate secrets file, the other values into the user defaults. The same
 * call therefore reads another entry as soon as the current user or the edition changes, which the
 * tests bring about through CommonGlobal and world().
 */
#include "src/Common/state/CommonInfoPersistenceManager.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "../EditionTestSupport.h"
#include "base/FileManager.h"
#include "base/PropertyList.h"
#include "base/Sandbox.h"
#include "base/UserDefaults.h"
#include "src/Common/state/CommonGlobal.h"
#include "src/Common/state/IdentitySecretStore.h"
#include "testing/TestWorld.h"

namespace {

using Mgr = CommonInfoPersistenceManager;

class IdentityTest : public TestWorld {
  protected:
    void SetUp() override { world(1, "alice"); }
    // The reset comes first so that the edition and user set after it are the ones in force. A
    // test may call this again halfway through to change edition, and has to write its starting
    // values after that call.
    static void world(int appType, std::optional<std::string> user) {
        base::resetAllForTesting();
        editiontest::useEdition(appType);
        CommonGlobal::sharedInstance().setCurrentUsername(std::move(user));
    }
    static base::UserDefaults& defaults() { return base::UserDefaults::standard(); }
    // Reads the file itself and goes around the store, so the tests see what was really written
    // and not what the store would answer.
    static base::Value secretsOnDisk() {
        return base::PropertyList::readFile(IdentitySecretStore::filePath()).value;
    }
};

TEST_F(IdentityTest, KeyFormsPerEdition) {
    struct Case {
        int appType;
        const char *user, *userName, *perUser, *nick, *loginKind, *server;
    } cases[] = {
        {1, "alice", "com.pelinoredu.app.teacherusername", "t-alice-TokenIdKey",
         "alice-NicknameKey", "t--IsQQLoginForDataCollectionKey", "t-ServerAddress"},
        {0, "alice", "com.pelinoredu.app.username", "alice-TokenIdKey", "alice-NicknameKey",
         "IsQQLoginForDataCollectionKey", "ServerAddress"},
        {1, "", "com.pelinoredu.app.teacherusername", "t--TokenIdKey", "-NicknameKey",
         "t--IsQQLoginForDataCollectionKey", "t-ServerAddress"},
    };
    // With user alice, the teacher edition builds "t-" + "alice-" + "TokenIdKey", and the student
    // edition leaves out the "t-". An empty user still leaves its dash, which gives
    // "t--TokenIdKey". The login kind always has an empty user part in the teacher edition, and
    // the server key has no user part at all. These forms are the names of values already stored,
    // so a changed dash would make them unreadable.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.perUser);
        world(c.appType, std::string(c.user));
        EXPECT_EQ(Mgr::getKeyUserName(), c.userName);
        EXPECT_EQ(Mgr::getUserDefaultsKey("TokenIdKey"), c.perUser);
        EXPECT_EQ(Mgr::getUserDefaultsKeyWithoutEditionPrefix("NicknameKey"), c.nick);
        EXPECT_EQ(Mgr::getLoginTypeUserDefaultsKey("IsQQLoginForDataCollectionKey"), c.loginKind);
        EXPECT_EQ(Mgr::getServerIdKey(), c.server);
    }
    world(1, "bob");
    EXPECT_EQ(Mgr::getBindMailboxKey(), "t-bob-Mailbox");
}

TEST_F(IdentityTest, ValuesLandUnderTheirKeys) {
    Mgr::saveUsername(std::string("alice"));
    Mgr::saveNickname(std::string("Ali"));
    Mgr::saveRealName(std::string("Li Hua"));
    Mgr::saveFigureUrl(std::string("http://a/f.png"));
    Mgr::saveBindMailBox(std::string("a@b.cn"));
    Mgr::saveUserId(base::Value(42));
    Mgr::saveIsSnsLogin(true);
    Mgr::saveQQFigurerUrl(std::string("http://q/f.png"));
    Mgr::setServerId(3);
    // A fresh defaults object proves each write was flushed at once.
    base::UserDefaults::resetForTesting();
    EXPECT_EQ(defaults().stringForKey("com.pelinoredu.app.teacherusername"), "alice");
    // The nickname key carries no edition prefix, so both editions read the same nickname for the
    // same user name.
    EXPECT_EQ(defaults().stringForKey("alice-NicknameKey"), "Ali");
    EXPECT_EQ(defaults().stringForKey("t-alice-RealNameKey"), "Li Hua");
    EXPECT_EQ(defaults().stringForKey("t-alice-FigureUrlKey"), "http://a/f.png");
    EXPECT_EQ(defaults().stringForKey("t-alice-Mailbox"), "a@b.cn");
    EXPECT_EQ(defaults().objectForKey("t-alice-UserIdKey"), base::Value(42));
    EXPECT_TRUE(defaults().boolForKey("t-alice-IsSnsLoginKey"));
    EXPECT_EQ(defaults().stringForKey("t-alice-QQFigureUrlKey"), "http://q/f.png");
    EXPECT_EQ(defaults().integerForKey("t-ServerAddress"), 3);
    EXPECT_EQ(Mgr::getSavedUsername(), "alice");
    EXPECT_EQ(Mgr::getNickname(), "Ali");
    EXPECT_EQ(Mgr::getSavedUserId(), base::Value(42));
    EXPECT_TRUE(Mgr::getIsSnsLogin());
    EXPECT_EQ(Mgr::getServerId(), 3);

    // nil: removes for plain values, stores nothing for the mailbox and the user id.
    Mgr::saveNickname(std::nullopt);
    Mgr::saveBindMailBox(std::nullopt);
    Mgr::saveUserId(base::Value());
    EXPECT_EQ(Mgr::getNickname(), std::nullopt);
    // The old mailbox and user id survive a save of nothing, while the nickname is gone. Callers
    // therefore cannot clear those two values by saving an empty one.
    EXPECT_EQ(Mgr::getBindMailBox(), "a@b.cn");
    EXPECT_EQ(Mgr::getSavedUserId(), base::Value(42));
}

TEST_F(IdentityTest, PerUserValuesFollowTheCurrentUser) {
    Mgr::saveRealName(std::string("Alice"));
    CommonGlobal::sharedInstance().setCurrentUsername("bob");
    // Bob must get nothing rather than Alice's name, and saving his own must leave hers untouched
    // for when she returns.
    EXPECT_EQ(Mgr::getSavedRealName(), std::nullopt);
    Mgr::saveRealName(std::string("Bob"));
    CommonGlobal::sharedInstance().setCurrentUsername("alice");
    EXPECT_EQ(Mgr::getSavedRealName(), "Alice");
}

TEST_F(IdentityTest, TokenLivesOnlyInTheOwnerOnlyFile) {
    EXPECT_EQ(Mgr::getTokenId(), std::nullopt);
    Mgr::saveTokenId(std::string("secret-token"));
    EXPECT_EQ(Mgr::getTokenId(), "secret-token");
    EXPECT_FALSE(defaults().has("t-alice-TokenIdKey"));
    // The preferences file may not exist yet, so its text is searched only if there is one.
    const auto prefs = base::FileManager::readText(defaults().path());
    if (prefs) {
        EXPECT_EQ(prefs->find("secret-token"), std::string::npos);
    }

    struct stat st {};
    ASSERT_EQ(stat(IdentitySecretStore::filePath().c_str(), &st), 0);
    // The mask removes the file type bits from the mode and leaves the permissions; 0600 lets the
    // owner read and write and gives nobody else access.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(secretsOnDisk().get("t-alice-TokenIdKey"), base::Value("secret-token"));

    // An empty token is a stored value and differs from having none: it reads back as "", and only
    // saving nullopt removes the entry.
    Mgr::saveTokenId(std::string(""));
    EXPECT_EQ(Mgr::getTokenId(), "");
    Mgr::saveTokenId(std::nullopt);
    EXPECT_EQ(Mgr::getTokenId(), std::nullopt);
}

TEST_F(IdentityTest, OldClearTextTokenMovesIntoTheFileOnFirstRead) {
    defaults().setString_forKey("old-token", "t-alice-TokenIdKey");
    defaults().synchronize();
    EXPECT_EQ(Mgr::getTokenId(), "old-token");
    EXPECT_FALSE(defaults().has("t-alice-TokenIdKey"));
    // New defaults read from disk show that the removal was written out too. Otherwise the
    // clear-text token would come back at the next start.
    base::UserDefaults::resetForTesting();
    EXPECT_FALSE(defaults().has("t-alice-TokenIdKey"));
    EXPECT_EQ(Mgr::getTokenId(), "old-token");
    // A newer token in the file wins over a stale one left in the defaults.
    Mgr::saveTokenId(std::string("new-token"));
    defaults().setString_forKey("stale", "t-alice-TokenIdKey");
    EXPECT_EQ(Mgr::getTokenId(), "new-token");
    // The stale entry is removed although its value was not used, so no clear-text copy stays
    // behind.
    EXPECT_FALSE(defaults().has("t-alice-TokenIdKey"));
}

TEST_F(IdentityTest, StudentEditionMovesBareEntriesToTheUser) {
    world(0, "stu");
    // These entries have no user name in their key. Reading the token or the user id in the
    // student edition moves the entry to the current user.
    defaults().setString_forKey("bare-token", "TokenIdKey");
    defaults().setInteger_forKey(7, "UserIdKey");
    defaults().setString_forKey("Bare Name", "RealNameKey");
    EXPECT_EQ(Mgr::getTokenId(), "bare-token");
    EXPECT_FALSE(defaults().has("TokenIdKey"));
    // The token skips the per-user defaults key and goes straight into the secrets file, while the
    // user id further down does stay in the defaults under "stu-UserIdKey".
    EXPECT_FALSE(defaults().has("stu-TokenIdKey"));
    EXPECT_EQ(secretsOnDisk().get("stu-TokenIdKey"), base::Value("bare-token"));
    EXPECT_EQ(Mgr::getSavedUserId(), base::Value(7));
    EXPECT_FALSE(defaults().has("UserIdKey"));
    EXPECT_EQ(defaults().objectForKey("stu-UserIdKey"), base::Value(7));
    // Readers without the move never touch a bare entry.
    EXPECT_EQ(Mgr::getSavedRealName(), std::nullopt);
    EXPECT_TRUE(defaults().has("RealNameKey"));
    // The teacher edition moves nothing.
    world(1, "stu");
    defaults().setInteger_forKey(8, "UserIdKey");
    EXPECT_TRUE(Mgr::getSavedUserId().isNil());
    EXPECT_TRUE(defaults().has("UserIdKey"));
}

TEST_F(IdentityTest, LoginKindFlagsOnlyWhileCollectionIsAllowed) {
    struct Case {
        std::optional<std::string> type;
        bool qq, wechat;
    } cases[] = {
        {"qzone", true, false},
        {"weixin", false, true},
        {"email", false, false},
    };
    for (const auto& c : cases) {
        // Every known type sets both flags: "weixin" turns QQ off again, and "email" turns both
        // off.
        Mgr::saveLoginType(c.type);
        EXPECT_EQ(Mgr::getIsQQLogin(), c.qq) << *c.type;
        EXPECT_EQ(Mgr::getIsWeChatLogin(), c.wechat) << *c.type;
    }
    Mgr::saveLoginType(std::string("weixin"));
    Mgr::saveLoginType(std::string("other"));
    Mgr::saveLoginType(std::nullopt);
    // An unknown type and a missing one change nothing, so the flag from "weixin" is still on.
    EXPECT_TRUE(Mgr::getIsWeChatLogin());
    // This key ends in "key" with a small k, unlike the one for QQ. The spelling is part of the
    // stored data, so evening it out would lose flags already saved.
    EXPECT_TRUE(defaults().boolForKey("t--IsWeChatLoginForDataCollectionkey"));
    // Per edition, not per user.
    CommonGlobal::sharedInstance().setCurrentUsername("bob");
    EXPECT_TRUE(Mgr::getIsWeChatLogin());

    // While collection is off the getters answer false and the savers write nothing. The stored
    // flag itself stays, so WeChat reads true again once collection is allowed, and the QQ flag
    // saved in between never appears.
    CommonGlobal::sharedInstance().setAllowToCollectDatas(false);
    EXPECT_FALSE(Mgr::getIsWeChatLogin());
    Mgr::saveIsQQLogin(true);
    Mgr::saveLoginType(std::string("email"));
    CommonGlobal::sharedInstance().setAllowToCollectDatas(true);
    EXPECT_FALSE(Mgr::getIsQQLogin());
    EXPECT_TRUE(Mgr::getIsWeChatLogin());
}

TEST_F(IdentityTest, ServerIdAndWelcome) {
    EXPECT_FALSE(Mgr::hasSavedServerId());
    EXPECT_EQ(Mgr::getServerId(), 0);
    // 0 is a valid server id and also the answer when none was saved, so only hasSavedServerId can
    // tell the two apart.
    Mgr::setServerId(0);
    EXPECT_TRUE(Mgr::hasSavedServerId());
    EXPECT_TRUE(Mgr::isFirstEnterWelcome());
    Mgr::markEnteredWelcome();
    EXPECT_FALSE(Mgr::isFirstEnterWelcome());
}

TEST_F(IdentityTest, SocialLoginNames) {
    struct Case {
        base::Value name;
        bool sns;
    } cases[] = {
        {base::Value("user123456789012abcdEF12"), true},
        {base::Value("USER123456789012abcdefgh"), true},
        {base::Value("user12345678901abcdefgh1"), false},
        {base::Value("user123456789012abcdefgh1"), false},
        {base::Value("user123456789012abcd_f12"), false},
        {base::Value(123), false},
        {base::Value(), false},
    };
    // A matching name is "user" in either case, exactly 12 digits and then exactly 8 letters or
    // digits, 24 characters in all. The third name has the right length but only 11 digits, the
    // fourth has a ninth character at the end, and the fifth contains an underscore. A number or
    // nil is simply no match.
    for (const auto& c : cases)
        EXPECT_EQ(Mgr::isSNSLogByUserName(c.name), c.sns) << c.name.debugDescription();
}

TEST_F(IdentityTest, DamagedSecretsFileReadsAsEmptyAndIsReplaced) {
    ASSERT_TRUE(base::FileManager::writeFileAtomically(IdentitySecretStore::filePath(),
                                                       std::string("garbage")));
    EXPECT_EQ(Mgr::getTokenId(), std::nullopt);
    // Saving must work on top of the damaged file, or the user could never again keep a login on
    // this device.
    Mgr::saveTokenId(std::string("t"));
    EXPECT_EQ(Mgr::getTokenId(), "t");
}

}  // namespace
