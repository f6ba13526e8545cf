// The class friendships against the local service: the request goes out at every set-up until
// one answer is exactly 200, which marks the user's first-time key and brings the class members
// into the friends list; another user on the same installation is asked for again.

#include <gtest/gtest.h>

#include "../net/NetTestWorld.h"
#include "src/Common/state/FirstTimeGuideManager.h"
#include "src/chat/UserChatManager.h"
#include "src/chat/UserFriendShipManager.h"

struct UserFriendShipManagerTestPeer {
    static int answersHeard() { return UserFriendShipManager::sharedInstance().answersHeard_; }
};

namespace {

constexpr const char* kAuto = "/friends_recommend/auto";
constexpr const char* kFriends = "/user/relationship/easemob";

class ClassFriendshipTest : public nettest::NetWorld {
  protected:
    static UserFriendShipManager& manager() { return UserFriendShipManager::sharedInstance(); }
    // One set-up's ask, until its answer was heard.
    bool ask() {
        const int heard = UserFriendShipManagerTestPeer::answersHeard();
        manager().buildCurrentLoginUserClassFriendsShip();
        return runUntil([&] { return UserFriendShipManagerTestPeer::answersHeard() > heard; });
    }
    static bool owed() {
        return FirstTimeGuideManager::isFirstTimeByKey(
            UserFriendShipManager::kBuildFriendShipOverKey);
    }
    static std::vector<std::string> cachedChatNames() {
        std::vector<std::string> names;
        const base::Value cached = UserChatManager::sharedInstance().getFriendsListFromLocal();
        for (const auto& entry : cached.items())
            names.push_back(entry.get("easemob_username").stringValue());
        return names;
    }
};

TEST_F(ClassFriendshipTest, AskedUntilTheServiceAnswersExactly200) {
    CommonInfoPersistenceManager::saveUserId(base::Value(std::int64_t{1001}));
    // Answers that confirm nothing leave the request owed for the next set-up.
    for (int status : {201, 204, 500}) {
        server_.setOverride(kAuto, devserver::RouteOverride::answering(status).only(1));
        ASSERT_TRUE(ask()) << status;
        EXPECT_TRUE(owed()) << status;
    }
    EXPECT_TRUE(server_.requestsTo(kFriends).empty()) << "no friendship, no new list";

    ASSERT_TRUE(ask());
    EXPECT_FALSE(owed());
    const auto sent = server_.requestsTo(kAuto);
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_EQ(sent.back().queryValue("user_id"), "1001");
    EXPECT_FALSE(sent.back().queryValue("access_token").empty());
    // The friends list is fetched again and now holds the class members.
    ASSERT_TRUE(runUntil([] { return cachedChatNames().size() == 5; }));
    EXPECT_EQ(cachedChatNames(),
              (std::vector<std::string>{"u2001", "u2002", "u2003", "u2004", "u2005"}));

    // Confirmed: later set-ups send nothing.
    manager().buildCurrentLoginUserClassFriendsShip();
    base::RunLoop::main().runUntilIdle();
    EXPECT_EQ(server_.requestsTo(kAuto).size(), 4u);
}

TEST_F(ClassFriendshipTest, TheKeyIsKeptPerUser) {
    CommonInfoPersistenceManager::saveUserId(base::Value(std::int64_t{1001}));
    ASSERT_TRUE(ask());
    EXPECT_FALSE(owed());

    // Another teacher logs in on this installation: his friendships are still owed. The service
    // refuses to befriend anyone for a token that is not his, and the key stays unmarked.
    CommonGlobal::sharedInstance().setCurrentUsername(std::string("teacher2"));
    CommonInfoPersistenceManager::saveTokenId(server_.issueToken("teacher"));
    CommonInfoPersistenceManager::saveUserId(base::Value(std::int64_t{1003}));
    EXPECT_TRUE(owed());
    ASSERT_TRUE(ask());
    EXPECT_EQ(server_.requestsTo(kAuto).back().queryValue("user_id"), "1003");
    EXPECT_TRUE(owed());
}

}  // namespace
