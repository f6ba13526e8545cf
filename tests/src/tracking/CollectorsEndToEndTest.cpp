// From the callers to the local service's queue: behaviour events made by the builders arrive as
// one batch, and the app events of a use period and a phrase count arrive as the two kinds of
// statistics message, on the queues the account answer named.

#include <gtest/gtest.h>

#include "TrackingTestWorld.h"
#include "src/account/AccountInfoGetter.h"
#include "src/stats/WordStatisticManager.h"
#include "src/tracking/DataCollection.h"
#include "src/tracking/DataCollectionConnectionQueue.h"
#include "src/tracking/EventReporter.h"
#include "src/tracking/PLEDataCollector.h"
#include "src/tracking/PLETabulon.h"
#include "src/tracking/PLETabulonConnectionQueue.h"

namespace {

// Starts each test with the user already known. Id 1001 is kept twice, as a number in the
// persisted login and as text in the collector's state, and the two kinds of message carry it
// differently: behaviour events are checked against "1001", app events against the number 1001.
class CollectorsEndToEndTest : public trackingtest::TrackingWorld {
  protected:
    void SetUp() override {
        TrackingWorld::SetUp();
        CommonInfoPersistenceManager::saveUserId(base::Value(1001));
        PLEDataCollectorGlobal::sharedInstance().setCurrentUserId(std::string("1001"));
    }
};

TEST_F(CollectorsEndToEndTest, TenStoredBehaviourEventsArriveAsOneBatch) {
    DataCollection::sharedInstance().startWithAppkey_userId_device_hostInfo(
        "com.pelinoredu.teacher", std::string("1001"), std::nullopt, hostInfo_);
    auto collector = PLEDataCollector::sharedInstance();
    ASSERT_TRUE(collector);
    collector->startLoginCollection();
    // The tally has to reach ten: one login, this profile event, seven guidance events and one
    // funds event. The last one's event_counter is still 9, because the profile event takes a
    // place in the batch but no number.
    collector->recordUserProfileSet();  // stored, not counted
    for (int i = 0; i < 7; ++i) collector->recordTeacherTeachingGuidance();
    collector->recordStudentRecieveFunds(5);  // the tenth stored event packs the batch

    std::vector<base::Value> batch;
    // The condition is evaluated until it holds, so the batch is looked for afresh on each pass.
    // Messages with a single entry are passed over, which keeps unrelated traffic on the same
    // queue from being taken for the batch.
    settle([&] {
        for (const base::Value& b : received("queues/log")) {
            if (b.count() > 1) batch = b.items();
        }
        return !batch.empty();
    });
    ASSERT_EQ(batch.size(), 10u);
    EXPECT_EQ(batch.front().get("key"), base::Value("login"));
    EXPECT_EQ(batch[1].get("type"), base::Value("profile_set"));
    EXPECT_EQ(batch.back().get("key"), base::Value("recieve_funds"));
    EXPECT_EQ(batch.back().get("properties").get("gold"), base::Value(5));
    EXPECT_EQ(batch.back().get("properties").get("event_counter"), base::Value(9));
    for (const base::Value& event : batch) {
        EXPECT_EQ(event.get("user_id"), base::Value("1001"));
        EXPECT_EQ(event.get("app_key"), base::Value("com.pelinoredu.teacher"));
    }
}

TEST_F(CollectorsEndToEndTest, AUsePeriodAndAPhraseArriveOnTheAccountsQueues) {
    // The account answer names the queues the statistics are sent to.
    struct Owner : AccountInfoGetterDelegate {
        bool done = false;
        void didAllAccountInfoRequestFinished() override { done = true; }
    };
    auto owner = std::make_shared<Owner>();
    auto getter = AccountInfoGetter::createWithHudContainer(nullptr);
    getter->setDelegate(owner);
    getter->getAccountInfo();
    // The queue address is stored by the account request, so the test waits for the delegate's
    // call before it reads the defaults or starts the statistics.
    settle([&] { return owner->done; });
    EXPECT_EQ(base::UserDefaults::standard().objectForKey("CloudLogQueueUrl"),
              base::Value(server_.queueURL()));

    PLETabulon::startForMQS("com.pelinoredu.teacher");
    auto reporter = EventReporter::sharedInstance();
    reporter->reportStartAppEvent();
    WordStatisticManager::countPhraseInfo_template("look after", 3);
    reporter->reportStopAppEvent();  // sends what the collector holds

    // Asking for exactly one message per queue also shows that the start and the stop share a
    // message. Two separate sends would leave two on queues/log and the wait would not be met.
    settle(
        [&] { return received("queues/log").size() == 1 && received("queues/event").size() == 1; });
    const base::Value appEvents = received("queues/log").at(0);
    EXPECT_EQ(appEvents.get("appKey"), base::Value("com.pelinoredu.teacher"));
    const base::Value events = appEvents.get("events");
    ASSERT_EQ(events.count(), 2u);
    EXPECT_EQ(events.at(0).get("key"), base::Value("startUse"));
    EXPECT_EQ(events.at(1).get("key"), base::Value("stopUse"));
    // The stop has to repeat the start's record id, since that is what ties the two events to one
    // use period.
    EXPECT_EQ(events.at(0).get("segmentation").get("recordId"),
              events.at(1).get("segmentation").get("recordId"));
    EXPECT_EQ(events.at(0).get("segmentation").get("userId"), base::Value(1001));

    const base::Value statistics = received("queues/event").at(0);
    EXPECT_TRUE(statistics.get("identifier").isString());
    ASSERT_EQ(statistics.get("data").count(), 1u);
    EXPECT_EQ(statistics.get("data").at(0).get("segmentation").get("phrase"),
              base::Value("look after"));
}

// The queue refusing a message with 401 is no end of the login: both senders stop sending, keep
// what they hold, and the next tick delivers it.
TEST_F(CollectorsEndToEndTest, AQueueRefusalKeepsTheLoginAndTheMessages) {
    auto& d = base::UserDefaults::standard();
    // Here the queue is written straight into the defaults, so no account request is needed before
    // the senders start.
    d.setObject_forKey(base::Value("queues/log"), "CloudLogQueueName");
    d.setObject_forKey(base::Value(server_.queueURL()), "CloudLogQueueUrl");
    DataCollection::sharedInstance().startWithAppkey_userId_device_hostInfo(
        "com.pelinoredu.teacher", std::string("1001"), std::nullopt, hostInfo_);
    PLETabulon::startForMQS("com.pelinoredu.teacher");
    // Anything sent on starting is allowed to finish and is then cleared. Otherwise it could be
    // mistaken below for a message that got through despite the refusal.
    settle([] { return !DataCollectionConnectionQueue::sharedInstance().isSendingData(); });
    server_.clearQueueMessages();

    // Two refusals are enough for one attempt by each sender. The third request is answered
    // normally, which is what lets the later ticks deliver.
    server_.setOverride("/queue/*", devserver::RouteOverride::answering(401).only(2));
    PLEDataCollector::sharedInstance()->recordUserRegisterWithUserId(std::string("1001"));
    EventReporter::sharedInstance()->reportStartAppEvent();
    PLETabulon::sharedInstance().recordEventsForMQS();
    // Two requests alone would not do as a condition, because a sender may still be handling its
    // refusal. Waiting until both are idle makes the checks below see the settled state.
    settle([&] {
        return server_.requestsTo("/queue/queues/log/messages").size() >= 2 &&
               !DataCollectionConnectionQueue::sharedInstance().isSendingData() &&
               !PLETabulonConnectionQueue::sharedInstance().isSending();
    });
    EXPECT_TRUE(server_.queueMessages().empty());
    EXPECT_TRUE(alerts_.empty()) << "no signed-out alert";
    EXPECT_EQ(unauthorizedPosts_, 0);
    // The stored token must still be one the server knows for this account, so the login survived
    // on both sides.
    EXPECT_EQ(server_.accountOfToken(CommonInfoPersistenceManager::getTokenId().value_or("")),
              "teacher");

    // The ticks are called by hand, one for each sender. Both write to queues/log, so two messages
    // there mean that neither sender dropped what it held.
    DataCollectionConnectionQueue::sharedInstance().tick();
    PLETabulonConnectionQueue::sharedInstance().tickForMQS();
    settle([&] { return received("queues/log").size() == 2; });
}

}  // namespace
