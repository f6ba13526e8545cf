// The word-list synchroniser against the local learning service: the queued statistics go up,
// the server's lists land in the student store, the time moves only with what was stored, and a
// failure keeps everything for the next run.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "../EditionTestSupport.h"
#include "StorageTestSupport.h"
#include "base/NotificationCenter.h"
#include "base/RunLoop.h"
#include "base/UserDefaults.h"
#include "db/Database.h"
#include "db/ResultSet.h"
#include "devserver/Server.h"
#include "src/Common/state/StudentGlobal.h"
#include "src/rewards/ScoreConverter.h"
#include "src/shell/AppDelegate.h"
#include "src/storage/DataSynchronizer.h"
#include "src/storage/ScoreConversion.h"
#include "src/storage/StudentStorageWrapper.h"
#include "src/tracking/PLETabulon.h"
#include "src/tracking/PLETabulonDB.h"
#include "testing/AlertDriver.h"
#include "testing/TestWorld.h"

using base::Value;

namespace {

using Rows = std::vector<std::pair<std::string, std::int64_t>>;  // text, show count

// Gives every test a running local service, a signed-in student with saved user id 1002, an
// initialised store and a fresh synchroniser. Tests queue statistics, run a synchronisation and
// then read four places: the recorded requests, the two statistic tables, the saved
// synchronisation time and the queue.
class DataSynchronizerTest : public TestWorld {
  protected:
    void SetUp() override {
        TestWorld::SetUp();
        storagetest::resetWorld("student");
        editiontest::useStudentEdition();
        // The server has to run before useLocalService is handed it. A fatal failure in SetUp
        // keeps the test body from running.
        ASSERT_TRUE(server.start());
        storagetest::useLocalService(server, "student");
        // synchronize needs a saved user id; without one it asks for a new login instead of
        // sending, as the last test shows.
        CommonInfoPersistenceManager::saveUserId(Value(1002));
        StudentStorageWrapper::sharedInstance()->initStorage();

        PLETabulon::registerLearningStatistics();
        ScoreConversion::install(conversion);

        sync = DataSynchronizer::create();
        // Counting the calls instead of setting a flag lets runSync be used several times in one
        // test.
        sync->setDidDataSynchronizeFinished([this] { ++finished; });
    }

    // A queued word statistic, as the collector keeps it, and an app event beside it.
    static void queueStatistics() {
        // The two statistics are queued as separate rows, so one can be dropped while the other
        // stays: the count is 2 before a run and 1 after a successful one. The count 3 of zebra
        // comes back later as its show count.
        auto& queue = PLETabulonDB::sharedInstance();
        queue.addToQueue(R"([{"key":"word","count":3,"sum":0,"timestamp":1,)"
                         R"("segmentation":{"userId":"1002","word":"zebra","template":"5"}}])");
        queue.addToQueue(R"([{"key":"signup","count":1,"sum":0,"timestamp":1}])");
    }
    static std::int64_t queued() { return PLETabulonDB::sharedInstance().getQueueCount(); }

    // Runs one synchronisation to its end, the storing of the lists included.
    void runSync() {
        // Read before the call, because synchronize can finish before it returns, as it does for
        // the test user; a later reading would then wait for a second finish that never comes.
        const int before = finished;
        sync->synchronize();
        // A failed ASSERT here leaves only this helper, so the calling test goes on with the
        // failure recorded.
        ASSERT_TRUE(base::RunLoop::main().runUntil([&] { return finished > before; }, 10));
        // The finish callback alone does not show that the lists are in the tables, so the rows
        // are read only after this flag is set too. Failed requests pass through here as well, so
        // the flag has to become true after them.
        ASSERT_TRUE(base::RunLoop::main().runUntil(
            [] { return StudentGlobal::sharedInstance().synchronizeWordFinished(); }, 10));
    }

    // Reads through a connection of its own, so it sees what is stored and not what the
    // synchroniser holds in memory. Table and column are pasted into the SQL and must be fixed
    // names from the test. ORDER BY makes the result independent of the order of insertion.
    static Rows rows(const char* table, const char* column) {
        Rows out;
        db::Database database(StudentStorageWrapper::sharedInstance()->getWordStatisticDbPath());
        if (!database.open()) return out;
        auto rs = database.executeQuery(std::string("SELECT ") + column + ", showCount FROM " +
                                        table + " ORDER BY " + column);
        // A failed query gives a null result set and so an empty list, just like an empty table.
        while (rs && rs->next())
            out.emplace_back(rs->stringForColumn(0), rs->longLongIntForColumn(1));
        return out;
    }
    // Needed where several cases share one fixture: rows stored by one case would otherwise show
    // up in the next.
    static void clearTables() {
        db::Database database(StudentStorageWrapper::sharedInstance()->getWordStatisticDbPath());
        ASSERT_TRUE(database.open());
        ASSERT_TRUE(database.executeUpdate("DELETE FROM WordStatistic"));
        ASSERT_TRUE(database.executeUpdate("DELETE FROM PhraseStatistic"));
    }
    static std::int64_t syncTime() {
        return StudentGlobal::sharedInstance().getWordPhraseSynchronizeTime();
    }
    // Holds failed requests too, in the order they came, so an index picks out one particular run.
    std::vector<devserver::RecordedRequest> sent() {
        return server.requestsTo("/event/statistic/synchronize/word");
    }

    // Members are destroyed in reverse order, so the fixture gives up its synchroniser before the
    // server goes away.
    devserver::Server server;
    std::shared_ptr<DataSynchronizer> sync;
    int finished = 0;
    // Counts the conversions and questions; never converted before.
    struct Conversion : ScoreConversion {
        int converted = 0;
        int checked = 0;
        // Answering false keeps every run at the choice between converting and asking; a
        // conversion already done would end it there.
        bool isEverConvertScore() override { return false; }
        void convertScore() override { ++converted; }
        void checkConvertScore() override { ++checked; }
    };
    // Must stay above the two references, which are bound through this pointer when the fixture is
    // built. They show the current counts, not copies.
    std::shared_ptr<Conversion> conversion = std::make_shared<Conversion>();
    const int& converted = conversion->converted;
    const int& checked = conversion->checked;
};

TEST_F(DataSynchronizerTest, StatisticsGoUpAndTheServersListsReplaceTheLocalCounts) {
    queueStatistics();
    {
        // Counted on this device earlier, in another spelling.
        db::Database database(StudentStorageWrapper::sharedInstance()->getWordStatisticDbPath());
        // The surrounding block ends this connection before the synchroniser works on the same
        // database.
        ASSERT_TRUE(database.open());
        ASSERT_TRUE(database.executeUpdate(
            "INSERT INTO WordStatistic (word, template, showCount, level) VALUES ('Apple', 500, "
            "9, 1)"));
    }
    runSync();

    const auto requests = sent();
    ASSERT_EQ(requests.size(), 1u);
    const auto& request = requests[0];
    // Nothing was synchronised before, so the request asks from time 0, that is for the complete
    // lists.
    EXPECT_EQ(request.queryValue("last_update_time"), "0");
    EXPECT_FALSE(request.queryValue("identifier").empty());
    EXPECT_EQ(server.accountOfToken(request.queryValue("access_token")), "student");
    EXPECT_NE(request.body.find("\"zebra\""), std::string::npos);
    EXPECT_EQ(request.body.find("signup"), std::string::npos);

    // Apple goes from 9 to 1, so the server's count replaces the local one and is not added to it.
    // The 3 of zebra is the queued statistic, sent up and returned in the list.
    EXPECT_EQ(rows("WordStatistic", "word"), (Rows{{"Apple", 1}, {"banana", 1}, {"zebra", 3}}));
    EXPECT_EQ(rows("PhraseStatistic", "phrase"), (Rows{{"good morning", 1}}));
    EXPECT_EQ(syncTime(), sync->serverUpdateTime());
    EXPECT_GT(syncTime(), 1700000600000);
    EXPECT_EQ(queued(), 1);  // the app event is not a learning statistic and stays
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(checked, 1);  // not yet offered: the converter asks
    EXPECT_EQ(converted, 0);

    // The next run asks only for what changed since; nothing did.
    const std::int64_t time = syncTime();
    runSync();
    ASSERT_EQ(sent().size(), 2u);
    // The time saved by the first run is sent back unchanged as the starting point of the second.
    EXPECT_EQ(sent()[1].queryValue("last_update_time"), std::to_string(time));
    EXPECT_TRUE(sync->serverWordArray().empty());
    EXPECT_EQ(syncTime(), time);
    // An empty list in the answer means no changes; it does not clear the rows already stored.
    EXPECT_EQ(rows("WordStatistic", "word").size(), 3u);
}

// What each kind of answer leaves: the lists stored or not, the time moved or not, the sent
// statistics dropped or kept.
TEST_F(DataSynchronizerTest, EachAnswerLeavesTheStoreTheTimeAndTheQueueAsItShould) {
    struct Case {
        const char* name;
        std::string answer;
        Rows words;
        Rows phrases;
        std::int64_t time;  // the synchronisation time afterwards (42 before)
        bool queueKept;
    };
    // Lists, time and queue are judged separately. Without updateTime the kiwi row is stored and
    // the queue shrinks, but the time stays 42, so the next run asks from 42 again. Of the three
    // entries in the skipping case only fig is an object with a word, and it is stored even
    // without a template. An answer that is no object counts as a failure: nothing is stored and
    // both statistics stay.
    const Case cases[] = {
        {"lists and time",
         R"({"wordList":[{"word":"kiwi","template":500,"count":4}],)"
         R"("phraseList":[{"phrase":"Look Out","template":3,"count":2}],"updateTime":900})",
         {{"kiwi", 4}},
         {{"Look Out", 2}},
         900,
         false},
        {"no updateTime",
         R"({"wordList":[{"word":"kiwi","template":500,"count":4}],"phraseList":null})",
         {{"kiwi", 4}},
         {},
         42,
         false},
        {"phrases with an empty word list",
         R"({"wordList":[],"phraseList":[{"phrase":"don't worry","template":3,"count":5}],)"
         R"("updateTime":901})",
         {},
         {{"don't worry", 5}},
         901,
         false},
        {"nothing new", R"({"wordList":[],"phraseList":[],"updateTime":902})", {}, {}, 902, false},
        {"entries without a text are skipped",
         R"({"wordList":[{"template":500,"count":4},"kiwi",{"word":"fig","count":2}],)"
         R"("updateTime":903})",
         {{"fig", 2}},
         {},
         903,
         false},
        {"not an object", R"(["kiwi"])", {}, {}, 42, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one store, so tables, time and queue are set back before each of them.
        clearTables();
        StudentGlobal::sharedInstance().saveWordPhraseSynchronizeTime(42);
        queueStatistics();
        // The override serves a single request; after that the route gives its normal answer
        // again.
        server.setOverride("/event/statistic/synchronize/word",
                           devserver::RouteOverride::answeringJson(c.answer).only(1));
        runSync();
        EXPECT_EQ(rows("WordStatistic", "word"), c.words);
        EXPECT_EQ(rows("PhraseStatistic", "phrase"), c.phrases);
        EXPECT_EQ(syncTime(), c.time);
        // 2 means both statistics are still there, 1 that only the signup event is left.
        EXPECT_EQ(queued(), c.queueKept ? 2 : 1);
        // Empties the queue whatever the case left in it, so that the next one again starts with
        // exactly two rows.
        while (queued() > 0)
            PLETabulonDB::sharedInstance().removeFromQueue(
                PLETabulonDB::sharedInstance().getQueue().front().rowid);
    }
}

TEST_F(DataSynchronizerTest, AFailedRequestKeepsTheQueueForTheNextRun) {
    queueStatistics();
    StudentGlobal::sharedInstance().saveWordPhraseSynchronizeTime(42);
    // With the offer already known from the profile, a run converts directly instead of asking,
    // which the two counters below tell apart.
    StudentGlobal::sharedInstance().setProfileCheckedAndNeedToConvertScore(true);
    for (const auto& failure :
         {devserver::RouteOverride::answering(500), devserver::RouteOverride::answering(401)}) {
        server.setOverride("/event/statistic/synchronize/word", failure.only(1));
        runSync();
        EXPECT_EQ(queued(), 2);
        EXPECT_EQ(syncTime(), 42);
        EXPECT_TRUE(rows("WordStatistic", "word").empty());
    }
    // A failed request also reports its end, so whoever waits for the callback is not left
    // hanging.
    EXPECT_EQ(finished, 2);
    EXPECT_EQ(converted, 2);  // offered in the profile: converted whatever the answer
    EXPECT_EQ(checked, 0);

    // Both overrides are used up, so this third run gets the service's normal answer.
    runSync();
    const auto requests = sent();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[2].body, requests[0].body);  // the same statistics went up again
    EXPECT_EQ(queued(), 1);
    EXPECT_EQ(rows("WordStatistic", "word").size(), 3u);
    EXPECT_NE(syncTime(), 42);
}

// With the launch wiring, a synchronisation converts when the profile offered it, asks the
// account information otherwise (and converts on an offer there), and does nothing once the
// conversion was done.
TEST_F(DataSynchronizerTest, AfterASyncTheScoreIsConvertedOnlyUntilItWasDone) {
    // Installs the real conversion in place of the counting one, so from here requests to the
    // server are counted and not the fixture's counters.
    AppDelegate::registerSubsystems();
    struct Case {
        const char* name;
        bool everConverted;
        bool offeredInProfile;
        const char* profileGift;  // the account information's "gift" list, when asked
        std::size_t profileRequests;
        std::size_t convertRequests;
    };
    const Case cases[] = {
        {"offered in the profile", false, true, "[]", 0, 1},
        {"not offered: the account information is asked", false, false, "[]", 1, 0},
        {"offered in the account information", false, false, R"(["lesson_convert_score"])", 1, 1},
        {"already converted", true, true, R"(["lesson_convert_score"])", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set anew for each case, because a conversion in an earlier case leaves this flag true.
        ScoreConverter::setIsEverConvertScore(c.everConverted);
        StudentGlobal::sharedInstance().setProfileCheckedAndNeedToConvertScore(c.offeredInProfile);
        server.setOverride("/user/me",
                           devserver::RouteOverride::answeringJson(
                               std::string(R"({"id":1002,"gift":)") + c.profileGift + "}"));
        // Drops the requests of the previous case, so the expected numbers count from zero.
        server.clearRequests();
        runSync();
        const auto profiles = [&] { return server.requestsTo("/user/me").size(); };
        const auto conversions = [&] {
            return server.requestsTo("/event/statistic/convert").size();
        };
        // Waits for at least the expected requests and for the flag to settle. Where no request is
        // expected this can hold at once, so the pause and the exact comparison below catch any
        // surplus.
        ASSERT_TRUE(base::RunLoop::main().runUntil(
            [&] {
                return profiles() >= c.profileRequests && conversions() >= c.convertRequests &&
                       ScoreConverter::isEverConvertScore() ==
                           (c.everConverted || c.convertRequests > 0);
            },
            10));
        base::RunLoop::main().runUntil([] { return false; }, 0.3);  // nothing more follows
        EXPECT_EQ(profiles(), c.profileRequests);
        EXPECT_EQ(conversions(), c.convertRequests);
    }
}

TEST_F(DataSynchronizerTest, TheTestUserSendsNothingAndFinishesAtOnce) {
    storagetest::loginAs("test");
    queueStatistics();
    // Called directly and not through runSync, because the callback must have come before the run
    // loop turns at all.
    sync->synchronize();
    EXPECT_EQ(finished, 1);
    // Gives a request started by mistake the chance to reach the server before the check.
    base::RunLoop::main().runUntilIdle();
    EXPECT_TRUE(sent().empty());
    EXPECT_EQ(queued(), 2);
}

TEST_F(DataSynchronizerTest, WithoutASavedUserIdTheStudentIsAskedToLogInAgain) {
    // SetUp saved an id, so it has to be taken away again for this test.
    base::UserDefaults::standard().removeObjectForKey(
        CommonInfoPersistenceManager::getUserDefaultsKey("UserIdKey"));
    ASSERT_TRUE(CommonInfoPersistenceManager::getSavedUserId().isNilOrNull());
    int unauthorized = 0;
    auto token = base::NotificationCenter::defaultCenter().addObserver(
        "Unauthorized", [&](const base::Notification&) { ++unauthorized; });

    // runSync would not do here: the finish callback never comes, and it would wait until its
    // limit.
    sync->synchronize();
    ui::testing::AlertDriver alerts;
    ASSERT_TRUE(alerts.waitForAlert());
    const auto alert = alerts.frontAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title, "");
    EXPECT_EQ(alert->message,
              "系统需要重新登录，请记住你的用户名是student。点击\"确认\"按钮后重新登录");
    EXPECT_EQ(alert->buttons, std::vector<std::string>{"确认"});
    // Showing the alert posts nothing yet; the notification follows only when the button is
    // pressed.
    EXPECT_EQ(unauthorized, 0);
    ASSERT_TRUE(alerts.pressButton("确认"));
    EXPECT_EQ(unauthorized, 1);
    base::RunLoop::main().runUntilIdle();
    EXPECT_TRUE(sent().empty());
    EXPECT_EQ(finished, 0);
}

}  // namespace
