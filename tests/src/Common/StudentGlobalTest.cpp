// The student edition's state and the current student: the word-synchronisation time per user and
// server, the level from the grade table, the student loaded from the saved identity, and what
// goes to the server when the app comes back (results and coins only for a saved user).

#include <gtest/gtest.h>

#include "base/FileManager.h"
#include "base/NotificationCenter.h"
#include "src/Common/state/CommonGlobal.h"
#include "src/Common/state/CommonInfoPersistenceManager.h"
#include "src/Common/state/PathTools.h"
#include "src/Common/state/StudentGlobal.h"
#include "src/account/CurrentStudent.h"
#include "src/account/StudentUser.h"
#include "src/account/UserPreference.h"
#include "src/exam/results/ResultInfos.h"
#include "src/exam/results/TestResultManager.h"
#include "src/net/NetworkTools.h"
#include "src/storage/Achievement.h"
#include "src/storage/CoinReporter.h"
#include "src/storage/StudentCourseInfoPersistenceManager.h"
#include "tests/src/Common/CommonTestWorld.h"

namespace {

using base::Value;

constexpr int kStudentGlobalTestEdition = 0;

class StudentGlobalTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The world is reset first, because the user id saved next would be lost in a reset. The
        // sync keys and the submission of results depend on that id.
        commontest::resetWorld(kStudentGlobalTestEdition);
        CommonInfoPersistenceManager::saveUserId(Value(42));
    }
    void TearDown() override {
        // The installed reporter outlives the test that made it, so it is taken out here before
        // the rest is reset.
        CoinReporter::install(nullptr);
        base::resetAllForTesting();
    }
    static StudentGlobal& global() { return StudentGlobal::sharedInstance(); }
    static base::UserDefaults& defaults() { return base::UserDefaults::standard(); }
    // Makes a new student with the given grade the current one and returns it, so a test can
    // compare the live object later. No value means a student without a grade.
    static std::shared_ptr<StudentUser> studentWithGrade(std::optional<std::string> grade) {
        auto user = std::make_shared<StudentUser>();
        user->preference()->setGrade(std::move(grade));
        CurrentStudent::setCurrentUser(user);
        return user;
    }
};

TEST_F(StudentGlobalTest, SyncTimeKeysNameTheServerHostAndTheSavedUserId) {
    struct Case {
        int serverId;
        const char* key;
    };
    // The key takes the host with its port when there is one, then the user id. The old key has no
    // host, so it is the same for both servers.
    const std::vector<Case> cases = {{1, "IsLastUpdateDataTime-main.test:8080-42"},
                                     {0, "IsLastUpdateDataTime-local.test-42"}};
    for (const auto& c : cases) {
        CommonInfoPersistenceManager::setServerId(c.serverId);
        EXPECT_EQ(global().getLastUpdateDateTimeKey(), c.key);
        EXPECT_EQ(global().getOldLastUpdateDateTimeKey(), "IsLastUpdateDataTime-42");
    }
}

TEST_F(StudentGlobalTest, OldHostlessTimeIsReadUntilTheFirstSaveAndServersKeepTheirOwn) {
    defaults().setObject_forKey(Value(std::int64_t{100}), "IsLastUpdateDataTime-42");
    // Neither server has a time of its own yet, so both fall back on the one old value.
    for (int server : {1, 0}) {
        CommonInfoPersistenceManager::setServerId(server);
        EXPECT_EQ(global().getWordPhraseSynchronizeTime(), 100) << server;
    }

    CommonInfoPersistenceManager::setServerId(1);
    global().saveWordPhraseSynchronizeTime(200);
    // The first save for a server also removes the old key. From then on the fallback is gone for
    // the other server too, which the next check shows with a 0.
    EXPECT_FALSE(defaults().has("IsLastUpdateDataTime-42"));
    EXPECT_EQ(defaults().objectForKey("IsLastUpdateDataTime-main.test:8080-42").longLongValue(),
              200);

    // The other server has nothing of its own and the old time is gone.
    CommonInfoPersistenceManager::setServerId(0);
    EXPECT_EQ(global().getWordPhraseSynchronizeTime(), 0);
    global().saveWordPhraseSynchronizeTime(300);

    struct Case {
        int serverId;
        std::int64_t time;
    };
    // Reads both servers again after both saves: the 300 stored for server 0 must not have touched
    // the 200 of server 1.
    for (const auto& c : std::vector<Case>{{1, 200}, {0, 300}}) {
        CommonInfoPersistenceManager::setServerId(c.serverId);
        EXPECT_EQ(global().getWordPhraseSynchronizeTime(), c.time) << c.serverId;
    }
}

TEST_F(StudentGlobalTest, WordsNeedSynchronizingWhenTheServerTimeDiffersFromTheStoredOne) {
    struct Case {
        const char* name;
        std::optional<std::int64_t> stored;     // under the current key
        std::optional<std::int64_t> storedOld;  // under the host-less key
        std::int64_t serverTime;
        bool need;
    };
    // The test is for a difference, not for a later time. In the last case the old key alone would
    // match the server's 9, but the current key's 7 is the one compared, so a synchronisation is
    // needed.
    const std::vector<Case> cases = {
        {"nothing stored counts as 0", std::nullopt, std::nullopt, 0, false},
        {"nothing stored, server has data", std::nullopt, std::nullopt, 5, true},
        {"same time", 7, std::nullopt, 7, false},
        {"other time", 7, std::nullopt, 8, true},
        {"old key only", std::nullopt, 9, 9, false},
        {"current key wins over the old", 7, 9, 9, true},
    };
    // The server does not change in this test, so the keys can be taken once for all cases.
    const std::string key = global().getLastUpdateDateTimeKey();
    const std::string oldKey = global().getOldLastUpdateDateTimeKey();
    for (const auto& c : cases) {
        // Both keys are cleared first, since a time left by the case before would be read as
        // stored.
        defaults().removeObjectForKey(key);
        defaults().removeObjectForKey(oldKey);
        if (c.stored) defaults().setObject_forKey(Value(*c.stored), key);
        if (c.storedOld) defaults().setObject_forKey(Value(*c.storedOld), oldKey);
        // Starts from the opposite of the expected answer, so a check that leaves the flag alone
        // fails in both directions.
        global().setIsNeedSynchronizeWord(!c.need);
        global().checkIsNeedSynchronizeWord(c.serverTime);
        EXPECT_EQ(global().isNeedSynchronizeWord(), c.need) << c.name;
    }
}

TEST_F(StudentGlobalTest, LevelComesFromTheFirstLevelListingTheGrade) {
    const std::string realBundle = base::Bundle::main().path();
    // A bundle like the real one (its identifier names the app's data folder) without the table.
    const std::string emptyBundle = base::Sandbox::root() + "/empty-bundle";
    ASSERT_TRUE(base::FileManager::createDirectory(emptyBundle));
    ASSERT_TRUE(base::FileManager::copy(realBundle + "/Info.plist", emptyBundle + "/Info.plist"));
    // The path is worked out while the real bundle is still set. It stays right under the empty
    // bundle, because the copied Info.plist gives the same identifier and so the same data folder.
    const std::string downloaded =
        PathTools::getSandBoxUpdatableResourcePathBySubpath(CurrentStudent::kLevelGradeSubpath)
            .value();
    // Maps a level number, written as a string key, to the grades that belong to it.
    const char* table = R"({"1": ["一年级", "二年级"], "3": ["初二", "初三"]})";

    struct Case {
        const char* name;
        std::optional<std::string> file;  // the downloaded copy; none: no copy
        bool shipped;                     // the bundle ships its own table
        std::optional<std::string> grade;
        std::int64_t level;
    };
    // Level 2 is the answer whenever the search finds nothing: no file, no grade, an unlisted
    // grade, broken JSON or a list in place of a dictionary. In the order case "4" stands before
    // "1" in the file and wins; a parser that sorted its keys would answer 1. The key "x" is
    // passed over and the search goes on to "3".
    const std::vector<Case> cases = {
        {"no table anywhere", std::nullopt, false, "初二", 2},
        {"no grade", table, false, std::nullopt, 2},
        {"grade in level 3", table, false, "初二", 3},
        {"grade in level 1", table, false, "一年级", 1},
        {"grade listed nowhere", table, false, "高三", 2},
        {"damaged JSON", R"({"3": ["初二")", false, "初二", 2},
        {"not a dictionary", R"([["初二"]])", false, "初二", 2},
        {"the file's order, not the numbers'", R"({"4": ["初二"], "1": ["初二"]})", false, "初二",
         4},
        {"a key that is no number names no level", R"({"x": ["初二"], "3": ["初二"]})", false,
         "初二", 3},
        {"the shipped table", std::nullopt, true, "初二", 3},
    };
    for (const auto& c : cases) {
        base::Bundle::main().setPath(c.shipped ? realBundle : emptyBundle);
        // Removes the copy left by the case before, so a case without a file really has none.
        base::FileManager::remove(downloaded);
        if (c.file) {
            ASSERT_TRUE(base::FileManager::writeFileAtomically(downloaded, *c.file));
        }
        studentWithGrade(c.grade);
        EXPECT_EQ(CurrentStudent::getLevel(), c.level) << c.name;
    }
    // The path is shared state: without this step later tests would run with the empty bundle.
    base::Bundle::main().setPath(realBundle);

    CurrentStudent::setCurrentUser(nullptr);
    EXPECT_EQ(CurrentStudent::getLevel(), 2) << "no student";
}

TEST_F(StudentGlobalTest, InitUserInfoLoadsTheSavedStudentAndKeepsANicknameSaved) {
    struct Case {
        std::optional<std::string> nickname;
        std::string expected;
    };
    // A missing nickname is expected to read back as an empty text after loading, not as no value;
    // one that exists is left alone.
    const std::vector<Case> cases = {{std::nullopt, ""}, {"", ""}, {"小明", "小明"}};
    for (const auto& c : cases) {
        CurrentStudent::setCurrentUser(nullptr);
        CommonGlobal::sharedInstance().setCurrentUsername(std::string("bob"));
        CommonInfoPersistenceManager::saveUsername(std::string("bob"));
        CommonInfoPersistenceManager::saveNickname(c.nickname);
        // Clears the name in memory after the identity has been saved. The "bob" found below can
        // therefore come only from the saved data.
        CommonGlobal::sharedInstance().setCurrentUsername(std::nullopt);

        CurrentStudent::initUserInfo();
        EXPECT_EQ(CommonGlobal::sharedInstance().currentUsername(), "bob");
        ASSERT_TRUE(CurrentStudent::currentUser());
        EXPECT_EQ(CurrentStudent::currentUser()->name(), "bob");
        EXPECT_EQ(CommonInfoPersistenceManager::getNickname(), c.expected);
    }

    // One call renames both places, the global name and the student object that already exists.
    CurrentStudent::setCurrentUsername(std::string("carol"));
    EXPECT_EQ(CommonGlobal::sharedInstance().currentUsername(), "carol");
    EXPECT_EQ(CurrentStudent::currentUser()->name(), "carol");
}

TEST_F(StudentGlobalTest, WordQueriesCollateWithoutCase) {
    EXPECT_STREQ(StudentGlobal::getCollateSetting(Value("any")), "COLLATE NOCASE");
}

TEST_F(StudentGlobalTest, ServerCoinTotalReplacesTheLocalOneAndIsAnnounced) {
    CurrentStudent::updateLocalCoin(50);  // no student: nothing to change
    // The student's storage folder has to exist before the update, since the new total is written
    // to a file there.
    ASSERT_TRUE(PathTools::createUserStorageInfoPath());

    auto user = studentWithGrade(std::nullopt);
    // Ten coins and five not yet reported. The server's 120 replaces both numbers: the result is
    // 120 with nothing outstanding, not a sum of the three.
    user->achievement()->setGold(10);
    user->achievement()->setCoinIncrement(5);
    std::vector<Value> announced;
    auto token = base::NotificationCenter::defaultCenter().addObserver(
        "MsgDidUpdateGoldCoin",
        [&](const base::Notification& n) { announced.push_back(n.userInfo.get("TotalGoldCoin")); });

    CurrentStudent::updateLocalCoin(120);
    EXPECT_EQ(user->achievement()->gold(), 120);
    EXPECT_EQ(user->achievement()->coinIncrement(), 0);
    // Comparing the whole list also shows that the update is announced once and carries the new
    // total.
    EXPECT_EQ(announced, std::vector<Value>{Value(120)});
    // The type must be registered before the archive is read, so that the file can be turned back
    // into an object. Reading the file shows that the update reached the disk and not just memory.
    Achievement::registerForArchiving();
    const auto saved = base::KeyedArchive::unarchiveObjectWithFile(
                           StudentCourseInfoPersistenceManager::getAchievementFilePath())
                           .objectAs<Achievement>();
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->gold(), 120);
    EXPECT_EQ(saved->coinIncrement(), 0);
}

TEST_F(StudentGlobalTest, CachedResultsAndCoinsGoOutOnlyForASavedUser) {
    const std::string folder = PathTools::getCachedInfoFolderPath().value();
    // One result for each extension, and one of them in a subfolder, so the search must go below
    // the top folder. The order matters as well: the queue is compared with this list later.
    const std::vector<std::string> results = {folder + "/c1-1700000000.testResult",
                                              folder + "/c2.examResult",
                                              folder + "/old/c3.listenResult"};
    // Offline: the pass gathers the results and sends nothing.
    NetworkTools::setLinkProbeForTesting([] { return false; });
    // Both record types are registered before the first archive is written or read.
    TestResultInfo::registerForArchiving();
    ExamResultInfo::registerForArchiving();
    auto practice = std::make_shared<TestResultInfo>();
    practice->categoryId = "c1";
    practice->timeStamp = 1700000000;
    auto exam = std::make_shared<ExamResultInfo>();
    exam->categoryId = "c2";
    auto listening = std::make_shared<ExamResultInfo>();
    listening->categoryId = "c3";
    // Set because this record goes into the ".listenResult" file, unlike the exam record above.
    listening->isExam = false;
    const std::shared_ptr<base::Archivable> records[] = {practice, exam, listening};
    for (std::size_t i = 0; i < results.size(); ++i)
        ASSERT_TRUE(base::KeyedArchive::archiveRootObject_toFile(records[i], results[i]));
    // Other cached files are no results (the extension counts exactly).
    ASSERT_TRUE(base::FileManager::writeFileAtomically(folder + "/c4.TESTRESULT", "x"));
    auto pending = std::make_shared<Achievement>();
    pending->setCoinIncrement(7);
    // These 7 coins are cached on disk, apart from the live student's achievement, and are what
    // the report must carry.
    ASSERT_TRUE(StudentCourseInfoPersistenceManager::cacheAchievement(pending));

    struct Report {
        // Kept only to compare addresses; the student made below owns the achievement.
        const Achievement* live;
        std::int64_t increment;
        std::size_t queuedResults;  // results were queued before the coins went
    };
    // Notes each coin report with the results queued by then; makes no check codes.
    struct Reports : CoinReporter {
        std::vector<Report> sent;
        std::optional<std::string> coinCheckCode(std::int64_t) override { return std::nullopt; }
        std::optional<std::string> coinCheckKeyTag() override { return std::nullopt; }
        // Looks at the queue at the moment of the report. A look after the pass could not tell
        // whether the results were queued before or after the coins.
        void submitCoinInfo(Achievement& live,
                            const std::shared_ptr<Achievement>& report) override {
            sent.push_back({&live, report->coinIncrement(),
                            TestResultManager::sharedInstance().testResultQueue().size()});
        }
    };
    // The test keeps its own pointer to the reporter, so it can read the list after the passes.
    auto reporter = std::make_shared<Reports>();
    CoinReporter::install(reporter);
    auto& reports = reporter->sent;
    auto user = studentWithGrade(std::nullopt);
    // Counted before any pass: the three results are found, and the file with the extension in
    // capitals is left out.
    EXPECT_EQ(TestResultManager::sharedInstance().getPreparedTestResultCount(), 3);

    // Nobody saved (logged out): nothing is gathered or sent.
    defaults().removeObjectForKey(CommonInfoPersistenceManager::getUserDefaultsKey("UserIdKey"));
    // Makes sure the user is really gone, or the empty queue below would prove nothing about the
    // saved id.
    ASSERT_TRUE(CommonInfoPersistenceManager::getSavedUserId().isNilOrNull());
    TestResultManager::submitCachedInfo();
    EXPECT_TRUE(TestResultManager::sharedInstance().testResultQueue().empty());
    EXPECT_TRUE(reports.empty());

    // The same call as before, with the saved id as the only change, so the difference in outcome
    // comes from the id alone.
    CommonInfoPersistenceManager::saveUserId(Value(42));
    TestResultManager::submitCachedInfo();
    std::vector<std::string> queued;
    for (const auto& entry : TestResultManager::sharedInstance().testResultQueue())
        queued.push_back(entry.path);
    // Compares paths and order at once, so a missing, repeated or extra file fails here.
    EXPECT_EQ(queued, results);
    ASSERT_EQ(reports.size(), 1u);
    // The report names the student's own achievement as the live one, while the increment of 7
    // comes from the cached copy.
    EXPECT_EQ(reports[0].live, user->achievement().get());
    EXPECT_EQ(reports[0].increment, 7);
    EXPECT_EQ(reports[0].queuedResults, results.size());
    // Nothing is confirmed yet, so every file waits for the next pass.
    EXPECT_EQ(TestResultManager::sharedInstance().getPreparedTestResultCount(), 3);
    // The probe is shared state; left in place it would keep later tests offline.
    NetworkTools::setLinkProbeForTesting(nullptr);
}

}  // namespace
