// The behaviour pipeline against the local service's queue: batching rules, sessions, failed sends
// and a restart on the same store.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <regex>
#include <set>

#include "db/Database.h"
#include "src/tracking/DataCollection.h"
#include "src/tracking/DataCollectionConnectionQueue.h"
#include "src/tracking/DataCollectionDB.h"
#include "src/tracking/DeviceIdentifierStore.h"
#include "tests/src/tracking/TrackingTestWorld.h"
#include "ui/Application.h"

namespace {

using trackingtest::TrackingWorld;

// Drives the collector, its store and its sender together and judges them by what arrives at the
// local queue. Events recorded through the collector wait in the store, are packed into a batch,
// and leave the store's queue once a send succeeds. The tests therefore compare two places: the
// store's event and batch counts for what is still held, and the received batches for what got
// through. Collector, store and sender are shared instances, so a test begins with start() and
// waits for sending to settle before it reads either side.
class BehaviourPipelineTest : public TrackingWorld {
  protected:
    DataCollection& dc() { return DataCollection::sharedInstance(); }
    DataCollectionDB& store() { return DataCollectionDB::sharedInstance(); }
    DataCollectionConnectionQueue& sender() {
        return DataCollectionConnectionQueue::sharedInstance();
    }

    // Logs in as user "42", while track() records as "7", so a check on user_id shows which of the
    // two an event was stored under. The drain lets the launch's session event leave first, so
    // later counts cover only the test's own events.
    void start() {
        dc().startWithAppkey_userId_device_hostInfo("com.pelinoredu.teacher", std::string("42"),
                                                    std::nullopt, hostInfo_);
        drain();
    }
    // Waits until every stored batch has left (or a send failed and the sender is idle).
    void drain() {
        // An idle sender is enough here, even with a batch still queued. The failure tests rely on
        // that, because their batch is meant to stay behind.
        settle([&] { return !sender().isSendingData(); });
    }
    // Also requires an empty batch queue, so it fits only where sending can succeed. Events not
    // yet packed are not waited for; a test that needs them sent must reach ten events, record a
    // sign-up or call flush() first.
    void drainAll() {
        settle([&] { return !sender().isSendingData() && store().getQueueCount() == 0; });
    }
    void track(const std::string& key, base::Value properties = base::Value::dictionary()) {
        dc().recordEventWithUserId_eventKey_properties(std::string("7"), key, properties);
    }
    // Every event that reached the behaviour queue, batch by batch in order.
    std::vector<base::Value> events(const char* type = nullptr) {
        // Flattens the batches in arrival order, which lets tests index events and take back() as
        // the latest. A null type keeps every event.
        std::vector<base::Value> out;
        for (const auto& batch : received("queues/log")) {
            for (std::size_t i = 0; i < batch.count(); ++i) {
                const base::Value e = batch.at(i);
                if (!type || e.get("type").stringValue() == type) out.push_back(e);
            }
        }
        return out;
    }
};

// Covers both packing triggers and the split between counted events and profile updates, which
// carry no system properties.
TEST_F(BehaviourPipelineTest, EventsBatchAtTenAndAtSignupAndProfileUpdatesStayPlain) {
    start();
    for (int i = 1; i <= 9; ++i) track("k" + std::to_string(i));
    drain();
    // Nine events are one short of a batch, so they are all still stored and none has been
    // received.
    EXPECT_EQ(store().getEventCount(), 9);
    EXPECT_TRUE(events("track").empty());

    // The tenth event completes the batch. Its own event_counter of 99 collides with the system
    // property and must arrive as 10, while "page" has no such clash and survives.
    track("k10", base::Value::dictionary({{"event_counter", 99}, {"page", "p"}}));
    drainAll();
    EXPECT_EQ(store().getEventCount(), 0);
    const auto tracked = events("track");
    ASSERT_EQ(tracked.size(), 10u);
    ASSERT_EQ(received("queues/log").size(), 2u);  // the launch's session, then all ten at once
    for (std::size_t i = 0; i < tracked.size(); ++i) {
        EXPECT_EQ(tracked[i].get("key").stringValue(), "k" + std::to_string(i + 1));
        EXPECT_EQ(tracked[i].get("properties").get("event_counter").longLongValue(),
                  static_cast<std::int64_t>(i + 1));  // a clash: the system value wins
        EXPECT_EQ(tracked[i].get("user_id").stringValue(), "7");
        EXPECT_EQ(tracked[i].get("app_key").stringValue(), "com.pelinoredu.teacher");
    }
    EXPECT_EQ(tracked[9].get("properties").get("page").stringValue(), "p");

    // A profile update is not counted: the ten tracked events used counters 1 to 10, and the
    // sign-up recorded after this one gets 11. It does not need a batch of its own, since the
    // sign-up packs what is stored.
    dc().recordEventWithUserId_eventKey_type_properties(
        std::string("(null)"), std::string("profile"), "profile_set",
        base::Value::dictionary({{"nickname", "Ann"}}));
    dc().recordEventWithUserId_eventKey_type_properties(std::string("7"), std::string("signup"),
                                                        "track_signup", base::Value());
    drainAll();
    const auto signup = events("track_signup");
    ASSERT_EQ(signup.size(), 1u);
    EXPECT_EQ(signup[0].get("properties").get("event_counter").longLongValue(), 11);
    const auto profile = events("profile_set");
    ASSERT_EQ(profile.size(), 1u);
    EXPECT_EQ(profile[0].get("properties"), base::Value::dictionary({{"nickname", "Ann"}}));
    EXPECT_FALSE(profile[0].has("user_id"));  // "(null)" is left out
}

// Follows one session through launch, a timer tick, background, foreground and logout. Returning
// to the foreground keeps the session id; only the logout replaces it.
TEST_F(BehaviourPipelineTest, SessionsFollowTheLifeCycleAndLogout) {
    start();
    const std::string session = *PLEDataCollectorGlobal::sharedInstance().sessionId();
    EXPECT_TRUE(std::regex_match(
        session, std::regex("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}")));
    auto begins = events("begin_session");
    ASSERT_EQ(begins.size(), 1u);
    // The opening event uses the session id as its own event_id, unlike the duration event below,
    // which has a separate id and names its session in its properties.
    EXPECT_EQ(begins[0].get("event_id").stringValue(), session);
    EXPECT_EQ(begins[0].get("user_id").stringValue(), "42");
    EXPECT_EQ(begins[0].get("device_id").stringValue(), DeviceIdentifierStore::identifier());
    EXPECT_FALSE(begins[0].has("key"));

    // One minute of run loop time yields exactly one duration event.
    base::RunLoop::main().runFor(60);
    drainAll();
    auto durations = events("session_duration");
    ASSERT_EQ(durations.size(), 1u);
    EXPECT_NE(durations[0].get("event_id").stringValue(), session);
    EXPECT_EQ(durations[0].get("properties").get("session_id").stringValue(), session);

    auto& app = ui::Application::sharedApplication();
    app.simulateDidEnterBackground();
    drainAll();
    EXPECT_EQ(events("end_session").size(), 1u);
    base::RunLoop::main().runFor(120);  // the timer records nothing in the background
    drainAll();
    EXPECT_EQ(events("session_duration").size(), 1u);
    app.simulateMoveToForeground();
    drainAll();
    begins = events("begin_session");
    ASSERT_EQ(begins.size(), 2u);
    // A second begin_session is sent on return, yet it still names the first session, so begin
    // events cannot be counted as distinct sessions.
    EXPECT_EQ(begins[1].get("properties").get("session_id").stringValue(), session);

    track("before");
    base::NotificationCenter::defaultCenter().post("PLEAppDidLogoutNotification");
    track("after");
    // "after" is a lone event, far from the ten that would pack it, so it has to be flushed to
    // reach the queue.
    dc().flush();
    drainAll();
    const std::string next = *PLEDataCollectorGlobal::sharedInstance().sessionId();
    EXPECT_NE(next, session);
    const auto tracked = events("track");
    ASSERT_EQ(tracked.size(), 2u);
    EXPECT_EQ(tracked[0].get("properties").get("session_id").stringValue(), session);
    EXPECT_EQ(tracked[1].get("properties").get("session_id").stringValue(), next);
    // The counter starts again with the new session: "after" is number 1, not 2.
    EXPECT_EQ(tracked[1].get("properties").get("event_counter").longLongValue(), 1);
    EXPECT_EQ(events("end_session").size(), 2u);
}

// Runs three kinds of failure in turn over one collector. In each, the batch must survive the
// failed send and arrive once, on the timer's next tick.
TEST_F(BehaviourPipelineTest, AFailedSendKeepsItsBatchAndTheNextTickSendsItOnce) {
    struct Case {
        const char* what;
        std::function<void()> fail;
        double lagAfter;  // the server clock lag the sender keeps afterwards
    };
    // Nothing listens there: the connection is refused as with no network.
    const base::Value unreachable = base::Value::dictionary(
        {{"log_queue_url", "http://127.0.0.1:9"}, {"log_queue_name", "queues/log"}});
    const Case cases[] = {
        {"server error",
         [&] { server_.setOverride("/queue/*", devserver::RouteOverride::answering(500).only(1)); },
         0},
        {"no network", [&] { dc().updateHostInfo(unreachable); }, 0},
        // The queue's clock runs an hour ahead: 408 with its "Date"; the retry is stamped by it.
        {"date refused", [&] { server_.setQueueClock([c = clock] { return c->now() + 3600; }); },
         3600},
    };
    start();
    // Number of cases already delivered, and so the number of tracked events the queue should hold
    // between cases.
    int sent = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The failure has to be in place before the sign-up is recorded, because the sign-up packs
        // the batch and sending follows from it.
        c.fail();
        track(c.what);
        dc().recordEventWithUserId_eventKey_type_properties(std::string("7"), std::string("s"),
                                                            "track_signup", base::Value());
        drain();
        // The tracked event and the sign-up share one batch, hence 1. Waiting with drainAll() here
        // would wait for a queue that is not yet meant to empty.
        EXPECT_EQ(store().getQueueCount(), 1);  // kept, first in line
        EXPECT_EQ(events("track").size(), static_cast<std::size_t>(sent));
        // Undoes the unreachable address before the tick; for the other two cases it sets the same
        // host again. The shifted queue clock is not undone, which is why that case stands last.
        dc().updateHostInfo(hostInfo_);

        base::RunLoop::main().runFor(60);  // the timer's tick sends it, oldest first
        drainAll();
        ++sent;
        const auto tracked = events("track");
        // An exact count catches a lost batch as well as one delivered twice: after the second
        // case it must be 2.
        ASSERT_EQ(tracked.size(), static_cast<std::size_t>(sent));
        EXPECT_EQ(tracked.back().get("key").stringValue(), c.what);
        EXPECT_NEAR(PLEDataCollectorGlobal::sharedInstance().communicationTimeLag(), c.lagAfter, 1);
    }
}

// Fifteen events split into a packed batch of ten and five loose ones, so the restart has to
// recover both forms.
TEST_F(BehaviourPipelineTest, ARestartOnTheSameStoreSendsEveryEventExactlyOnce) {
    start();
    // Without only(1) the error answers persist, so the batch cannot slip out before the restart.
    server_.setOverride("/queue/*", devserver::RouteOverride::answering(500));
    for (int i = 1; i <= 15; ++i) track("k" + std::to_string(i));
    drain();
    EXPECT_EQ(store().getEventCount(), 5);
    EXPECT_EQ(store().getQueueCount(), 1);

    // The process ends: collector, sender and store go; the files stay.
    DataCollection::resetForTesting();
    DataCollectionConnectionQueue::resetForTesting();
    DataCollectionDB::resetForTesting();
    server_.resetOverrides();

    const std::string device = DeviceIdentifierStore::identifier();
    start();
    // The five loose events would not fill a batch, so the new run flushes them; the batch of ten
    // is already queued.
    dc().flush();
    drainAll();
    // A multiset keeps duplicates, so an event sent twice raises the size above 15 instead of
    // vanishing as it would in a set.
    std::multiset<std::string> keys;
    for (const auto& e : events("track")) keys.insert(e.get("key").stringValue());
    EXPECT_EQ(keys.size(), 15u);
    for (int i = 1; i <= 15; ++i) EXPECT_EQ(keys.count("k" + std::to_string(i)), 1u);
    EXPECT_EQ(dc().deviceId(), device);  // the same device on every launch
    struct stat info {};
    ASSERT_EQ(stat(DeviceIdentifierStore::filePath().c_str(), &info), 0);
    // The mask drops the file type bits and leaves the permissions: only the owner may read or
    // write the identifier.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(store().getEventCount(), 0);
}

// Packing inserts a batch and deletes the events it holds. If the insert fails, the deletion must
// not happen.
TEST_F(BehaviourPipelineTest, ABatchThatCannotBeStoredLeavesItsEventsInPlace) {
    start();
    // Another connection makes every batch insert fail, as a full disk would.
    db::Database raw(DataCollectionDB::storePath());
    // Opened after start(), when the store's file and its Data table exist for the trigger to
    // attach to.
    ASSERT_TRUE(raw.open());
    // The trigger is part of the database file's schema, so it also binds the store's own
    // connection. ABORT undoes the failing insert and reports an error.
    ASSERT_TRUE(raw.executeStatements(
        "CREATE TRIGGER refuse BEFORE INSERT ON Data BEGIN SELECT RAISE(ABORT, 'full'); END;"));
    for (int i = 1; i <= 10; ++i) track("k" + std::to_string(i));
    drain();
    EXPECT_EQ(store().getEventCount(), 10);  // nothing deleted without its batch

    ASSERT_TRUE(raw.executeStatements("DROP TRIGGER refuse;"));
    // No further event arrives to prompt packing, so the flush makes the second attempt. Exactly
    // ten received events show that the failed attempt neither lost nor doubled one.
    dc().flush();
    drainAll();
    EXPECT_EQ(events("track").size(), 10u);
}

}  // namespace
