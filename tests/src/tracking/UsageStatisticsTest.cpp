// The usage-statistics collector and its sender against the local service's queue: merging,
// thresholds, rows and message texts, rows that cannot be sent, failures, a restart and recording
// from other threads.
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <thread>

#include "base/Settings.h"
#include "db/Database.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/stats/WordStatisticManager.h"
#include "src/tracking/DeviceIdentifierStore.h"
#include "src/tracking/PLETabulon.h"
#include "src/tracking/PLETabulonConnectionQueue.h"
#include "src/tracking/PLETabulonDB.h"
#include "tests/src/tracking/TrackingTestWorld.h"

namespace {

using trackingtest::TrackingWorld;

// Events pass through three stages here: they are recorded into the store, a flush packs them into
// rows, and the sender posts the rows to the service's queues and removes those that were
// accepted. eventQueue().count() and getEvents() show the first stage, getQueueCount() the second
// and arrived() the third.
class UsageStatisticsTest : public TrackingWorld {
  protected:
    void SetUp() override {
        TrackingWorld::SetUp();
        auto& d = base::UserDefaults::standard();
        // Word and phrase statistics go to the event queue, app events to the log queue. The
        // sender follows later changes of these keys without a new start, which tests below use to
        // hold rows back.
        d.setObject_forKey(base::Value("queues/event"), "CloudEventQueueName");
        d.setObject_forKey(base::Value(server_.queueURL()), "CloudEventQueueUrl");
        d.setObject_forKey(base::Value("queues/log"), "CloudLogQueueName");
        d.setObject_forKey(base::Value(server_.queueURL()), "CloudLogQueueUrl");
        PLETabulon::startForMQS("com.pelinoredu.teacher");
    }
    PLETabulon& tabulon() { return PLETabulon::sharedInstance(); }
    PLETabulonDB& store() { return PLETabulonDB::sharedInstance(); }
    // Waits until the sender is idle and no row is left. It suits tests where every row can leave;
    // with a row that has to stay, the wait runs out and the test fails, so those use
    // drainSends().
    void drainAll() {
        settle([&] {
            return !PLETabulonConnectionQueue::sharedInstance().isSending() &&
                   store().getQueueCount() == 0;
        });
    }
    void drainSends() {
        settle([&] { return !PLETabulonConnectionQueue::sharedInstance().isSending(); });
    }
    // A different recordId makes a different segmentation, so such events don't merge and each
    // adds one to the stored count.
    void appEvent(const std::string& key, int recordId) {
        tabulon().recordEvent_segmentation_count(
            key, base::Value::dictionary({{"recordId", std::to_string(recordId)}}), 1);
    }
    static PLETabulonEvent word(const std::string& w, int count = 1) {
        PLETabulonEvent e;
        e.key = "word";
        e.segmentation = base::Value::dictionary({{"userId", "7"}, {"word", w}, {"template", "1"}});
        e.count = count;
        return e;
    }
    // Every statistics event that arrived, from both queues.
    std::vector<base::Value> arrived(const char* queue, const char* arrayKey) {
        std::vector<base::Value> out;
        for (const auto& m : received(queue)) {
            // Word messages carry their events under "data", app event messages under "events".
            // One message can hold many events, so the lists are flattened before counting.
            const base::Value list = m.get(arrayKey);
            for (std::size_t i = 0; i < list.count(); ++i) out.push_back(list.at(i));
        }
        return out;
    }
};

TEST_F(UsageStatisticsTest, RepeatsMergeByKeyAndSegmentation) {
    struct Case {
        const char* what;
        base::Value first;
        base::Value second;
        std::size_t stored;
    };
    const base::Value phrase =
        base::Value::dictionary({{"userId", "7"}, {"phrase", "look up"}, {"template", "3"}});
    // Merging compares content, so a copy merges and another template doesn't. Two events without
    // a segmentation stay apart even though both are null.
    const Case cases[] = {
        {"same segmentation", phrase, phrase.copy(), 1},
        {"other template", phrase,
         base::Value::dictionary({{"userId", "7"}, {"phrase", "look up"}, {"template", "4"}}), 2},
        {"no segmentation", base::Value(), base::Value(), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const double t0 = std::floor(clock->now());
        tabulon().recordEvent_segmentation_count("phrase", c.first, 1);
        clock->advance(10);
        tabulon().recordEvent_segmentation_count("phrase", c.second, 1);
        const auto events = store().getEvents();
        ASSERT_EQ(events.size(), c.stored);
        if (c.stored == 1) {
            EXPECT_EQ(events[0].event.count, 2);
            // The merged time is the middle of the two: recorded at 100 and 110, the event ends up
            // at 105.
            EXPECT_DOUBLE_EQ(events[0].event.timestamp, t0 + 5);
        }
        // Empties the store, so that the next case counts its own events and nothing merges across
        // cases.
        for (const auto& e : events) store().deleteEvent(e.rowid);
    }
}

TEST_F(UsageStatisticsTest, TwentyStoredEventsDrainAtOnceIntoRowsThatLeaveAsMessages) {
    // Nineteen events stay stored without a row; the twentieth reaches the threshold and causes a
    // flush without a call to recordEventsForMQS().
    for (int i = 1; i <= 19; ++i) appEvent("useApp", i);
    EXPECT_EQ(tabulon().eventQueue().count(), 19);
    EXPECT_EQ(store().getQueueCount(), 0);
    appEvent("useApp", 20);
    drainAll();
    EXPECT_EQ(tabulon().eventQueue().count(), 0);
    EXPECT_EQ(arrived("queues/log", "events").size(), 20u);

    // A list of 25 words is stored one row per event and flushed at once.
    std::vector<PLETabulonEvent> words;
    for (int i = 0; i < 25; ++i) words.push_back(word("w" + std::to_string(i)));
    tabulon().recordEventByEventList(words);
    drainAll();
    EXPECT_EQ(arrived("queues/event", "data").size(), 25u);

    // An empty store sends nothing, even with rows waiting.
    server_.clearQueueMessages();
    // The row is put in by hand, past the event store. The flush finds no events and sends
    // nothing, so the row stays, and drainAll() would wait for it in vain.
    store().addToQueue(R"([{"key":"word","count":1,"sum":0,"timestamp":1}])");
    tabulon().recordEventsForMQS();
    drainSends();
    EXPECT_TRUE(server_.queueMessages().empty());
}

TEST_F(UsageStatisticsTest, AFlushMakesOneRowPerKindAndTheExactMessageTexts) {
    // The quotes in the key must be escaped in the message text or it would not parse; the key is
    // read back unchanged below.
    PLETabulonConnectionQueue::sharedInstance().setAppKey("com.pelinoredu.\"teacher\"");
    tabulon().recordEventByEventList({word("apple", 2), word("pear")});
    appEvent("startUse", 1);
    appEvent("mystery", 2);  // of neither kind: reaches no row
    tabulon().recordEventsForMQS();
    drainAll();

    const auto messages = server_.queueMessages();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].queue, "queues/event");  // the word row goes first
    EXPECT_EQ(messages[0].interface, "MQS");
    const std::string identifier = DeviceTools::getIdentifier().value_or("");
    // rfind with position 0 tests for a prefix. The text is compared and not the parsed value, so
    // spacing and member order count too.
    EXPECT_EQ(messages[0].body.rfind("{\"identifier\":\"" + identifier + "\", \"data\":[", 0), 0u);
    const base::Value statistics = base::Json::parse(messages[0].body).value;
    ASSERT_EQ(statistics.get("data").count(), 2u);
    EXPECT_EQ(statistics.get("data").at(0).get("count").longLongValue(), 2);

    EXPECT_EQ(messages[1].queue, "queues/log");
    const base::Value appEvents = base::Json::parse(messages[1].body).value;
    EXPECT_EQ(appEvents.get("appKey").stringValue(), "com.pelinoredu.\"teacher\"");
    EXPECT_TRUE(
        std::regex_match(appEvents.get("deviceId").stringValue(), std::regex("[0-9a-f]{40}")));
    ASSERT_EQ(appEvents.get("events").count(), 1u);
    EXPECT_EQ(appEvents.get("events").at(0).get("key").stringValue(), "startUse");
}

TEST_F(UsageStatisticsTest, ARowWithoutItsQueueWaitsWithoutBlockingTheOthers) {
    base::UserDefaults::standard().removeObjectForKey("CloudLogQueueName");
    base::UserDefaults::standard().removeObjectForKey("CloudLogQueueUrl");
    appEvent("stopUse", 1);
    tabulon().recordEventsForMQS();
    drainSends();
    // The older app row can't leave, yet the kiwi row behind it must: the sender passes over a row
    // that has no queue.
    tabulon().recordEventByEventList({word("kiwi")});
    tabulon().recordEventsForMQS();
    drainSends();
    EXPECT_EQ(arrived("queues/event", "data").size(), 1u);
    EXPECT_EQ(store().getQueueCount(), 1);  // the app events wait for their queue

    // A damaged row of no known kind can never be sent: it is dropped, not left in the way.
    store().addToQueue("not json");
    // With a name and no address the deployment default takes them.
    base::Settings::reloadForTesting(base::Settings::merged(
        base::Settings::current(),
        base::Value::dictionary(
            {{"messageQueueDefaults",
              base::Value::dictionary({{"logQueueUrl", server_.queueURL()}})}})));
    // The name is back but the address key is still removed, so the address comes from the
    // logQueueUrl merged into the settings above.
    base::UserDefaults::standard().setObject_forKey(base::Value("queues/log"), "CloudLogQueueName");
    tabulon().recordEventByEventList({word("fig")});
    tabulon().recordEventsForMQS();
    drainAll();
    EXPECT_EQ(arrived("queues/log", "events").size(), 1u);
    EXPECT_EQ(arrived("queues/event", "data").size(), 2u);
}

TEST_F(UsageStatisticsTest, AFailedSendKeepsItsRowForTheNextFlush) {
    struct Case {
        const char* what;
        std::function<void()> fail;
    };
    const Case cases[] = {
        {"server error",
         [&] {
             server_.setOverride("/queue/*", devserver::RouteOverride::answering(500).only(1));
         }},
        // Nothing listens there: the connection is refused as with no network.
        {"no network",
         [&] {
             base::UserDefaults::standard().setObject_forKey(base::Value("http://127.0.0.1:9"),
                                                             "CloudEventQueueUrl");
         }},
        {"date refused", [&] { server_.refuseQueueDates(1); }},
    };
    // Runs on across the cases because the service keeps earlier messages: each case adds two
    // events, the kept one and "next".
    std::size_t sent = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.fail();
        tabulon().recordEventByEventList({word(c.what)});
        tabulon().recordEventsForMQS();
        drainSends();
        EXPECT_EQ(store().getQueueCount(), 1);
        EXPECT_EQ(arrived("queues/event", "data").size(), sent);
        // The statistics sender keeps no clock lag of its own.
        EXPECT_EQ(PLEDataCollectorGlobal::sharedInstance().communicationTimeLag(), 0);
        base::UserDefaults::standard().setObject_forKey(base::Value(server_.queueURL()),
                                                        "CloudEventQueueUrl");

        // A flush without events sends nothing, so a new event is needed to get the kept row
        // moving again.
        tabulon().recordEventByEventList({word("next")});
        tabulon().recordEventsForMQS();
        drainAll();
        sent += 2;
        const auto data = arrived("queues/event", "data");
        ASSERT_EQ(data.size(), sent);
        // The kept row leaves before the new one: after the second case four events have arrived,
        // and index 2 holds that case's word.
        EXPECT_EQ(data[sent - 2].get("segmentation").get("word").stringValue(), c.what);
    }
}

TEST_F(UsageStatisticsTest, ARestartOnTheSameStoreSendsEveryEventExactlyOnce) {
    // Without only() the failure lasts until resetOverrides(), so the row with a and b can't leave
    // before the restart.
    server_.setOverride("/queue/*", devserver::RouteOverride::answering(500));
    tabulon().recordEventByEventList({word("a"), word("b")});
    tabulon().recordEventsForMQS();  // a row that fails to leave
    drainSends();
    // These two stay as events without a row, so the restart has to carry over both kinds of
    // leftovers: a packed row and unpacked events.
    appEvent("startUse", 1);
    tabulon().recordEvent_segmentation_count(
        "phrase", base::Value::dictionary({{"userId", "7"}, {"phrase", "p"}, {"template", "1"}}),
        1);

    PLETabulon::resetForTesting();
    PLETabulonConnectionQueue::resetForTesting();
    PLETabulonDB::resetForTesting();
    server_.resetOverrides();

    PLETabulon::startForMQS("com.pelinoredu.teacher");
    tabulon().recordEventsForMQS();
    drainAll();
    // A multiset keeps duplicates, so an event sent twice fails the test, which a set would hide.
    // The phrase event has no word, hence "phrase:" with nothing after it.
    std::multiset<std::string> keys;
    for (const auto& e : arrived("queues/event", "data"))
        keys.insert(e.get("key").stringValue() + ":" +
                    e.get("segmentation").get("word").stringValue());
    EXPECT_EQ(keys, (std::multiset<std::string>{"phrase:", "word:a", "word:b"}));
    EXPECT_EQ(arrived("queues/log", "events").size(), 1u);
}

TEST_F(UsageStatisticsTest, RowsThatCannotBeStoredLeaveTheirEventsInPlace) {
    ASSERT_EQ(store().getQueueCount(), 0);  // the store and its tables exist
    // A second connection to the same file adds a trigger that aborts inserts into Data, the table
    // of rows, while events can still be recorded.
    db::Database raw(PLETabulonDB::storePath());
    ASSERT_TRUE(raw.open());
    ASSERT_TRUE(raw.executeStatements(
        "CREATE TRIGGER refuse BEFORE INSERT ON Data BEGIN SELECT RAISE(ABORT, 'full'); END;"));
    tabulon().recordEventByEventList({word("a"), word("b")});
    appEvent("startUse", 1);
    tabulon().recordEventsForMQS();
    drainSends();
    // Events may be deleted once their row is stored and not before, or a refused insert would
    // lose a, b and startUse.
    EXPECT_EQ(tabulon().eventQueue().count(), 3);  // nothing drained without its rows

    ASSERT_TRUE(raw.executeStatements("DROP TRIGGER refuse;"));
    tabulon().recordEventsForMQS();
    drainAll();
    EXPECT_EQ(arrived("queues/event", "data").size(), 2u);
    EXPECT_EQ(arrived("queues/log", "events").size(), 1u);
}

TEST_F(UsageStatisticsTest, RecordingFromOtherThreadsLosesNothing) {
    CommonInfoPersistenceManager::saveUserId(base::Value(7));
    std::vector<std::thread> threads;
    for (int t = 0; t < 3; ++t) {
        // Each thread repeats ten phrases three times under its own template, which makes 30
        // different events over the threads. That is above the threshold of 20, so a flush can
        // fall in the middle of recording.
        threads.emplace_back([t] {
            for (int i = 0; i < 30; ++i)
                WordStatisticManager::countPhraseInfo_template("phrase " + std::to_string(i % 10),
                                                               t);
        });
    }
    for (auto& thread : threads) thread.join();
    tabulon().recordEventsForMQS();
    drainAll();
    std::int64_t total = 0;
    // Counts are summed and not events, because repeats merge: 3 threads with 30 calls each make
    // 90, however they were grouped.
    for (const auto& e : arrived("queues/event", "data")) total += e.get("count").longLongValue();
    EXPECT_EQ(total, 90);
}

TEST_F(UsageStatisticsTest, ALessonTextBecomesOneWordEventPerDistinctWord) {
    WordStatisticManager::countWordByText_template("Apples and pears", 5);
    EXPECT_EQ(tabulon().eventQueue().count(), 0);  // nobody saved: nothing counted

    CommonInfoPersistenceManager::saveUserId(base::Value(7));
    bool lastPage = false;
    WordStatisticManager::setIsLastPageCheck([&] { return lastPage; });
    WordStatisticManager::countWordByText_template("The cat saw the dog. The dog ran.", 5);
    std::map<std::string, std::int32_t> counts;
    for (const auto& stored : store().getEvents()) {
        EXPECT_EQ(stored.event.segmentation.get("template").stringValue(), "5");
        EXPECT_EQ(stored.event.segmentation.get("userId").stringValue(), "7");
        counts[stored.event.segmentation.get("word").stringValue()] = stored.event.count;
    }
    // The map is keyed by word, so equal sizes mean that no word was stored twice.
    EXPECT_EQ(counts.size(), store().getEvents().size());  // one event per distinct word
    EXPECT_EQ(counts["dog"], 2);
    EXPECT_EQ(counts["cat"], 1);

    lastPage = true;  // the lesson's last page flushes after counting
    WordStatisticManager::countWordByText_template("cat", 5);
    drainAll();
    EXPECT_EQ(tabulon().eventQueue().count(), 0);
    // The second "cat" adds an event of its own although one with the same user, word and template
    // was still stored: words of a later text don't merge with stored ones.
    EXPECT_EQ(arrived("queues/event", "data").size(), counts.size() + 1);
}

TEST_F(UsageStatisticsTest, CachedLearningStatisticsTakeTheWordRowsOnly) {
    auto& d = base::UserDefaults::standard();
    // Without the queue names the rows can't be sent, so they pile up for the test to read.
    d.removeObjectForKey("CloudEventQueueName");
    d.removeObjectForKey("CloudLogQueueName");
    tabulon().recordEventByEventList({word("one")});
    tabulon().recordEventsForMQS();
    tabulon().recordEventByEventList({word("two"), word("three")});
    appEvent("signup", 1);
    tabulon().recordEventsForMQS();
    // One word row comes from the first flush, then a word row and an app row from the second.
    ASSERT_EQ(store().getQueueCount(), 3);

    // The word rows are joined into one message: one event from the first row and two from the
    // second make 3. It is read before the clearing, which removes those rows.
    const base::Value message = base::Json::parse(tabulon().getCachedLearningStatisticData()).value;
    EXPECT_EQ(message.get("data").count(), 3u);
    tabulon().clearCachedLearningStatisticData();
    const auto rows = store().getQueue();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_NE(rows[0].post.find("signup"), std::string::npos);
}

}  // namespace
