/*
 * Checks the "first time" flags that FirstTimeGuideManager keeps in a file per user and server,
 * and the alert that uses such a flag to remember "do not remind me again". A key is new until it
 * is marked, and marking stores "Y" under it. The tests go through the named question and mark
 * pairs, through raw keys and through the file itself, and they switch the app version, the user
 * and the server to see which flags survive. The fixture starts each test in a clean world with
 * alice logged in on server 1.
 */
#include <gtest/gtest.h>

#include <functional>

#include "CommonTestWorld.h"
#include "base/FileManager.h"
#include "base/KeyedArchive.h"
#include "src/Common/state/FirstTimeGuideManager.h"
#include "src/Common/state/PLENoMoreAlertManager.h"
#include "src/Common/tools/PLECommonTools.h"
#include "testing/AlertDriver.h"
#include "testing/TestWorld.h"

namespace {

class FirstTimeGuideTest : public TestWorld {
  protected:
    void SetUp() override {
        TestWorld::SetUp();
        commontest::resetWorld(1);
    }
    void TearDown() override {
        // The bundle path is shared by the whole process, so a test that changed it must put it
        // back before the world is torn down. An empty savedBundle means that no test version was
        // set.
        if (!savedBundle.empty()) base::Bundle::main().setPath(savedBundle);
        TestWorld::TearDown();
    }
    // A bundle of its own whose Info.plist announces `version` (an updated app).
    void useAppVersion(const std::string& version) {
        // The version is part of the folder name, so a test that moves from 1.0.0 to 1.1.0 gets
        // two separate bundles.
        const std::string bundle = base::Sandbox::tmpPath() + "/bundle-" + version;
        ASSERT_TRUE(base::FileManager::writeFileAtomically(
            bundle + "/Info.plist",
            "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>"
            "<key>CFBundleShortVersionString</key><string>" +
                version + "</string></dict></plist>"));
        // Only the first call saves the path; a second one would otherwise save the temporary
        // bundle of the first and TearDown would restore that.
        if (savedBundle.empty()) savedBundle = base::Bundle::main().path();
        base::Bundle::main().setPath(bundle);
    }
    // Asked afresh on each call, because the path changes with user and server. It needs a
    // logged-in user, since without one there is no path to unwrap.
    std::string path() const { return FirstTimeGuideManager::getFirstTimePath().value(); }

    std::string savedBundle;
};

struct NamedPair {
    // The key expected in the file, written out here rather than taken from the manager, so that a
    // renamed key fails the test. Two of the keys begin with the app version and hold only under
    // 1.0.0.
    const char* key;
    std::function<bool()> ask;
    std::function<void()> mark;
};

std::vector<NamedPair> namedPairs() {
    using F = FirstTimeGuideManager;
    return {
        {"new_words_filter", F::isFirstEnterNewWordsFilter, F::hasEnterdNewWordsFilter},
        {"student_has_shown_do_wrong_tip", F::isFirstShowDoWrongTip, F::hasShownDoWrongTip},
        {"user_verify", F::isFirstEnterVerified, F::hasPassedVerified},
        {"1.0.0-guide", F::isFirstEnterNewVersionGuide, F::hasEnterdNewVersionGuide},
        {"1.0.0-pull", F::isFirstEnterPullHelp, F::hasEnterdPullHelp},
        {"practice_book_position", F::isFirstEnterPracticeBookPosition,
         F::hasEnterdPracticeBookPosition},
        {"buy_course", F::isFirstEnterBuyCourse, F::hasEnterdBuyCourse},
        {"success_login", F::isFirstSuccessLogin, F::hasSuccessLogin},
    };
}

TEST_F(FirstTimeGuideTest, EachNamedPairMarksItsOwnKeyOnly) {
    useAppVersion("1.0.0");
    const auto pairs = namedPairs();
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        SCOPED_TRACE(pairs[i].key);
        // Starts at i because the pairs before it are already marked. In round 2, pairs 0 and 1
        // are marked and pairs 2 to 7 must still be new, so a mark that touched a later pair's key
        // shows up here.
        for (std::size_t j = i; j < pairs.size(); ++j)
            EXPECT_TRUE(pairs[j].ask()) << pairs[j].key << " is still new";
        pairs[i].mark();
        EXPECT_FALSE(pairs[i].ask());
        EXPECT_FALSE(FirstTimeGuideManager::isFirstTimeByKey(pairs[i].key))
            << "the pair uses exactly this key";
    }
    const base::Value stored = FirstTimeGuideManager::getFirstTimeInfo();
    // As many entries as pairs: no two pairs share a key and no mark wrote an extra one.
    EXPECT_EQ(stored.count(), pairs.size());
    for (const auto& pair : pairs) EXPECT_EQ(stored.get(pair.key), base::Value("Y")) << pair.key;
}

TEST_F(FirstTimeGuideTest, VersionKeysAreNewAgainAfterAnAppUpdate) {
    useAppVersion("1.0.0");
    for (const auto& pair : namedPairs()) pair.mark();
    // The marks made under 1.0.0 stay in the file. The two version keys are new again only because
    // their names now start with 1.1.0, while the fixed keys still find their "Y".
    useAppVersion("1.1.0");
    EXPECT_EQ(FirstTimeGuideManager::newVersionGuideKey(), "1.1.0-guide");
    EXPECT_EQ(FirstTimeGuideManager::pullHelpKey(), "1.1.0-pull");
    EXPECT_TRUE(FirstTimeGuideManager::isFirstEnterNewVersionGuide());
    EXPECT_TRUE(FirstTimeGuideManager::isFirstEnterPullHelp());
    EXPECT_FALSE(FirstTimeGuideManager::isFirstEnterBuyCourse());
    EXPECT_FALSE(FirstTimeGuideManager::isFirstSuccessLogin());
}

TEST_F(FirstTimeGuideTest, FileRules) {
    // No file: everything is new; the first mark makes the file and its folders.
    ASSERT_FALSE(base::FileManager::exists(path()));
    EXPECT_TRUE(FirstTimeGuideManager::isFirstTimeByKey("HasShownBookShelfKey"));
    EXPECT_FALSE(FirstTimeGuideManager::getFirstTimeInfo());
    // An empty key is tried while there is no file yet, so that a stray write would show as a file
    // appearing.
    FirstTimeGuideManager::hasEnterd("");
    EXPECT_FALSE(base::FileManager::exists(path())) << "an empty key writes nothing";
    EXPECT_TRUE(FirstTimeGuideManager::isFirstTimeByKey(""));
    FirstTimeGuideManager::hasEnterd("HasShownBookShelfKey");
    ASSERT_TRUE(base::FileManager::exists(path()));
    EXPECT_FALSE(FirstTimeGuideManager::isFirstTimeByKey("HasShownBookShelfKey"));
    EXPECT_TRUE(FirstTimeGuideManager::isFirstTimeByKey("")) << "an empty key is always new";

    // Anything but "Y" is still new, and marking keeps the other entries.
    const base::Value odd = base::Value::dictionary(
        {{"send_to_teacher", "N"}, {"change_study_mode", 1}, {"teacher_help_slide_page", "Y"}});
    // The archive is written directly, past the manager, because marking stores "Y" and could not
    // produce an "N" or a number.
    ASSERT_TRUE(PLECommonTools::saveData_toFile(base::KeyedArchive::archivedDataWithRootObject(odd),
                                                path()));
    EXPECT_TRUE(FirstTimeGuideManager::isFirstTimeByKey("send_to_teacher"));
    EXPECT_TRUE(FirstTimeGuideManager::isFirstTimeByKey("change_study_mode"));
    EXPECT_FALSE(FirstTimeGuideManager::isFirstTimeByKey("teacher_help_slide_page"));
    // Marking has to replace the "N" and carry the rest of the file over, which the neighbouring
    // "Y" checked below confirms.
    FirstTimeGuideManager::hasEnterd("send_to_teacher");
    EXPECT_FALSE(FirstTimeGuideManager::isFirstTimeByKey("send_to_teacher"));
    EXPECT_FALSE(FirstTimeGuideManager::isFirstTimeByKey("teacher_help_slide_page"));

    // A damaged file reads as nothing: every key is new again, and the next mark rewrites it.
    ASSERT_TRUE(base::FileManager::writeFileAtomically(path(), std::string("bplist00\x01garbage")));
    EXPECT_TRUE(FirstTimeGuideManager::isFirstTimeByKey("teacher_help_slide_page"));
    FirstTimeGuideManager::hasEnterd("teacher_help_slide_page");
    EXPECT_FALSE(FirstTimeGuideManager::isFirstTimeByKey("teacher_help_slide_page"));
}

TEST_F(FirstTimeGuideTest, EveryUserOnEveryServerHasTheirOwnFlags) {
    FirstTimeGuideManager::hasSuccessLogin();
    // Kept as a string, since path() will name bob's file after the switch.
    const std::string alicesFile = path();
    CommonGlobal::sharedInstance().setCurrentUsername(std::string("bob"));
    EXPECT_NE(path(), alicesFile);
    EXPECT_TRUE(FirstTimeGuideManager::isFirstSuccessLogin());
    // Changes the server and returns to alice, so only the server differs from the first mark.
    // Going back to server 1 below must find her flag again.
    CommonInfoPersistenceManager::setServerId(0);
    CommonGlobal::sharedInstance().setCurrentUsername(std::string("alice"));
    EXPECT_TRUE(FirstTimeGuideManager::isFirstSuccessLogin()) << "alice on another server";
    CommonInfoPersistenceManager::setServerId(1);
    EXPECT_FALSE(FirstTimeGuideManager::isFirstSuccessLogin());

    // Nobody logged in: no file can be named, so nothing is stored and everything is new.
    CommonGlobal::sharedInstance().setCurrentUsername(std::string());
    EXPECT_FALSE(FirstTimeGuideManager::getFirstTimePath());
    // Marking without a user must pass quietly and store nothing.
    FirstTimeGuideManager::hasSuccessLogin();
    EXPECT_TRUE(FirstTimeGuideManager::isFirstSuccessLogin());
}

TEST_F(FirstTimeGuideTest, NoMoreAlertRunsItsBlockForBothButtonsAndRemembersOnlyTheSecond) {
    ui::testing::AlertDriver alerts;
    struct Case {
        const char* press;
        // Whether the key still counts as new after the button was pressed.
        bool stillNew;
    };
    // The order matters, because both rounds share one world: the first button leaves the key new,
    // the second marks it for good. Swapped, the round expecting a new key would find it already
    // marked.
    for (const Case& c : {Case{"知道了", true}, Case{"不再提醒", false}}) {
        SCOPED_TRACE(c.press);
        int closed = 0;
        PLENoMoreAlertManager::sharedInstance()
            ->showAlertViewWithTitle_msg_cancelTitle_noMoreAlertTitle_didCloseAlert(
                "提示", "正在使用移动网络", "知道了", "不再提醒", [&] { ++closed; });
        ASSERT_TRUE(alerts.waitForAlert());
        EXPECT_EQ(alerts.frontAlert()->buttons, (std::vector<std::string>{"知道了", "不再提醒"}));
        ASSERT_TRUE(alerts.pressButton(c.press));
        // The block has run by the time the press returns, and exactly once, whichever button it
        // was.
        EXPECT_EQ(closed, 1);
        EXPECT_EQ(FirstTimeGuideManager::isFirstTimeByKey(PLENoMoreAlertManager::kNoMoreAlertKey),
                  c.stillNew);
    }
}

}  // namespace
