// The behaviour-time recorder on the test's clock: interval lengths, ticks, packing and the
// upload of the packed lists to the local service.

#include <gtest/gtest.h>

#include "../EditionTestSupport.h"
#include "base/Json.h"
#include "db/Database.h"
#include "db/ResultSet.h"
#include "src/Common/state/PathTools.h"
#include "src/storage/CacheUploadManager.h"
#include "src/tracking/StudentRecordBehaviorManager.h"
#include "tests/src/net/NetTestWorld.h"

namespace {

using base::Value;
using M = StudentRecordBehaviorManager;

constexpr double kTenOClock = 1'797'242'400.0;  // a whole second: 10:00:00.000
constexpr std::int64_t kTenOClockMs = 1'797'242'400'000;

// A logged-in student (saved id "12345") of the local service, the clock at ten o'clock.
class BehaviorTimeTest : public nettest::NetWorld {
  protected:
    void SetUp() override {
        NetWorld::SetUp();
        editiontest::useStudentEdition();
        // The saved login belongs to the edition.
        CommonInfoPersistenceManager::saveTokenId(server_.issueToken("teacher"));
        CommonInfoPersistenceManager::saveUserId(Value("12345"));
        clock->set(kTenOClock);
        uploadsFinished_ = 0;
        finishedToken_ = base::NotificationCenter::defaultCenter().addObserver(
            "MsgCacheUploadSuccessed", [this](const base::Notification& n) {
                EXPECT_TRUE(n.object.isNil());
                ++uploadsFinished_;
            });
    }

    static std::string folder() { return PathTools::getUserStorageInfoPath().value(); }

    // The stored intervals, oldest start first.
    static std::vector<Value> rows() {
        db::Database db(folder() + "/behavior.db");
        EXPECT_TRUE(db.open());
        std::vector<Value> out;
        auto set = db.executeQuery("SELECT * FROM event ORDER BY startTime, uuid");
        while (set && set->next()) out.push_back(set->resultDictionary());
        return out;
    }
    static std::int64_t lengthOf(const Value& row) {
        return row.get("endTime").longLongValue() - row.get("startTime").longLongValue();
    }
    // The upload queue's records (JSON texts), oldest first.
    static std::vector<std::string> queued() {
        const Value list =
            CacheUploadManager::initWithPath_type(folder() + "/behaviorWaitUpload.plist", 2)
                ->getAllWaitUploadRecorder();
        std::vector<std::string> out;
        for (const Value& item : list.items()) out.push_back(item.get("json").stringValue());
        return out;
    }
    // Lets the timer run for `seconds` of clock time and the ticks it handed off finish.
    static void runTimerFor(double seconds) {
        base::RunLoop::main().runFor(seconds);
        M::waitForPendingTicks();
    }
    bool runUntilUploaded(int passes = 1) {
        return runUntil([&] { return uploadsFinished_ >= passes; });
    }

    int uploadsFinished_ = 0;
    base::ObserverToken finishedToken_;
};

TEST_F(BehaviorTimeTest, IntervalsLastFromOpeningToTheirLastEnd) {
    M::startTimer();
    M::startRecordBehaviorType_uuid(0, "use-1");
    M::startRecordBehaviorType_uuid(1, "learn-1");
    runTimerFor(5);
    // The tick carried both ends along.
    for (const Value& row : rows()) EXPECT_EQ(lengthOf(row), 5000) << row.debugDescription();

    runTimerFor(2.5);
    M::endRecordBehavior(std::string("learn-1"));
    runTimerFor(10);  // two more ticks: only "use-1" is still open
    M::startRecordBehaviorType_uuid(2, "notes-1");
    M::startRecordBehaviorType_uuid(7, "no-such-type");
    M::endRecordBehavior(std::nullopt);
    EXPECT_TRUE(M::openBehaviorIds().empty());

    const auto stored = rows();
    ASSERT_EQ(stored.size(), 3u);
    EXPECT_EQ(stored[0].get("behavior"), Value("learning"));
    EXPECT_EQ(stored[0].get("startTime").longLongValue(), kTenOClockMs);
    EXPECT_EQ(lengthOf(stored[0]), 7500);
    EXPECT_EQ(stored[1].get("behavior"), Value("use"));
    EXPECT_EQ(lengthOf(stored[1]), 17500);
    EXPECT_EQ(stored[1].get("userId"), Value("12345"));
    EXPECT_EQ(stored[2].get("behavior"), Value("wrong_note"));
    EXPECT_EQ(lengthOf(stored[2]), 0);
}

TEST_F(BehaviorTimeTest, ReopeningAnIntervalKeepsItsStart) {
    M::startRecordBehaviorType_uuid(0, "use-1");
    clock->advance(3);
    // An id with quotes reaches the store as a value, never as part of a statement.
    M::startRecordBehaviorType_uuid(0, "use-1");
    M::startRecordBehaviorType_uuid(2, "it's'); DELETE FROM event; --");
    EXPECT_EQ(M::openBehaviorIds(),
              (std::vector<std::string>{"use-1", "use-1", "it's'); DELETE FROM event; --"}));
    clock->advance(1);
    M::endRecordBehavior(std::string("use-1"));  // every copy of the id
    EXPECT_EQ(M::openBehaviorIds(), (std::vector<std::string>{"it's'); DELETE FROM event; --"}));
    const auto stored = rows();
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0].get("uuid"), Value("use-1"));
    EXPECT_EQ(stored[0].get("startTime").longLongValue(), kTenOClockMs);
    EXPECT_EQ(lengthOf(stored[0]), 4000);
    EXPECT_EQ(stored[1].get("uuid"), Value("it's'); DELETE FROM event; --"));
}

TEST_F(BehaviorTimeTest, RowsLeftByAnEarlierRunArePackedAndUploadedAtLaunch) {
    M::startTimer();
    M::startRecordBehaviorType_uuid(0, "use-1");
    runTimerFor(6);  // one tick, then the app is killed with the interval open
    M::resetForTesting();

    // The next launch: close what is open, stop the timer (packs and uploads).
    clock->advance(3600);
    M::endRecordBehavior(std::nullopt);
    M::stopTimer();
    EXPECT_TRUE(rows().empty());
    ASSERT_TRUE(runUntilUploaded());

    const auto sent = server_.requestsTo("/event/behavior/push");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, "POST");
    EXPECT_FALSE(sent[0].header("Request-ID").empty());
    EXPECT_EQ(sent[0].body.find_first_of(" \n"), std::string::npos) << "compact: " << sent[0].body;
    EXPECT_EQ(base::Json::parse(sent[0].body).value,
              Value::array({Value::dictionary({{"userId", 12345},
                                               {"key", "use"},
                                               {"startTime", kTenOClockMs},
                                               {"endTime", kTenOClockMs + 5000}})}));
    EXPECT_TRUE(queued().empty());  // accepted records leave the queue
}

TEST_F(BehaviorTimeTest, EnteringTheBackgroundPacksEverythingAndTicksFindNothing) {
    M::startTimer();
    M::startRecordBehaviorType_uuid(0, "use-1");
    M::startRecordBehaviorType_uuid(1, "learn-1");
    runTimerFor(2);
    M::startBackgroundUpdateTask();
    EXPECT_TRUE(rows().empty());
    EXPECT_TRUE(M::openBehaviorIds().empty());
    runTimerFor(10);  // the timer runs on, with nothing to move
    EXPECT_TRUE(rows().empty());
    ASSERT_TRUE(runUntilUploaded());
    const auto sent = server_.requestsTo("/event/behavior/push");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(base::Json::parse(sent[0].body).value.count(), 2u);
}

TEST_F(BehaviorTimeTest, AnEmptyTableQueuesNothingButOlderRecordsStillGoUp) {
    const std::string older = R"([{"userId":12345,"key":"use","startTime":1,"endTime":2}])";
    CacheUploadManager::initWithPath_type(folder() + "/behaviorWaitUpload.plist", 2)
        ->saveJsonString(older);
    M::stopTimer();
    ASSERT_TRUE(runUntilUploaded());
    const auto sent = server_.requestsTo("/event/behavior/push");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].body, older);
    EXPECT_TRUE(queued().empty());
}

TEST_F(BehaviorTimeTest, WithoutATokenThePassEndsAndTheRecordsStayQueued) {
    CommonInfoPersistenceManager::saveTokenId(std::nullopt);
    M::startRecordBehaviorType_uuid(0, "use-1");
    clock->advance(2);
    M::startBackgroundUpdateTask();
    // The pass ends at once, so a background task waiting for it is not left to expire.
    ASSERT_TRUE(runUntilUploaded());
    EXPECT_TRUE(server_.requestsTo("/event/behavior/push").empty());
    const auto kept = queued();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(base::Json::parse(kept[0]).value.at(0).get("endTime").longLongValue(),
              kTenOClockMs + 2000);

    // Logged in again: the next pass sends the kept record.
    CommonInfoPersistenceManager::saveTokenId(server_.issueToken("teacher"));
    M::stopTimer();
    ASSERT_TRUE(runUntilUploaded(2));
    EXPECT_EQ(server_.requestsTo("/event/behavior/push").size(), 1u);
    EXPECT_TRUE(queued().empty());
}

TEST_F(BehaviorTimeTest, WithNobodyLoggedInNothingIsStoredAndABackgroundPassStillEnds) {
    CommonGlobal::sharedInstance().setCurrentUsername(std::nullopt);
    M::startTimer();
    M::startRecordBehaviorType_uuid(0, "use-1");
    EXPECT_FALSE(M::isInitialized());
    EXPECT_TRUE(M::openBehaviorIds().empty());
    M::startBackgroundUpdateTask();
    ASSERT_TRUE(runUntilUploaded());
}

}  // namespace
