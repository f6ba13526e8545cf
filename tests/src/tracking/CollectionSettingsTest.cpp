// The collection switch and queue settings from the service's information answer, and the
// system-level properties every behaviour event carries.
#include <gtest/gtest.h>

#include "../EditionTestSupport.h"
#include "base/Sandbox.h"
#include "net/Reachability.h"
#include "src/Common/state/CommonGlobal.h"
#include "src/tracking/DataCollectionQueueInfoGetter.h"
#include "src/tracking/SystemLvPropertyManager.h"
#include "tests/src/tracking/TrackingTestWorld.h"
#include "ui/DeviceProfile.h"

namespace {

using trackingtest::TrackingWorld;

// Checks how the service's information answer becomes the collection switch and the saved queue
// settings, and how device, network and session state become the system properties of an event.
// The settings tests feed answers in directly or let the local service give them, then compare the
// live switch in the shared state with what was saved in the user defaults. The property tests
// change the device or network state, have the manager save it, and read the resulting dictionary.
// Both kinds work on shared instances and saved defaults, so they set or clear what they depend on
// first.
class CollectionSettingsTest : public TrackingWorld {
  protected:
    bool allowed() { return CommonGlobal::sharedInstance().allowToCollectDatas(); }
    base::UserDefaults& defaults() { return base::UserDefaults::standard(); }
    base::Value answer(const char* json) { return base::Json::parse(json).value; }
};

// The switch and the queue are judged separately: either can be taken from an answer while the
// other is ignored, but an answer without "queue" changes neither.
TEST_F(CollectionSettingsTest, AnswersSetTheSwitchAndKeepTheQueueAsTheRulesSay) {
    struct Case {
        const char* answer;
        bool switchBefore;
        bool switchAfter;
        bool queueSaved;
        std::optional<bool> switchSaved;
    };
    // In the second row "queue" is a number, which is enough for the switch to be applied but not
    // for the queue to be saved. In the fifth the switch part is no dictionary, so the queue is
    // saved and the switch stays as it was.
    const Case cases[] = {
        {R"({"switch": {"analytics": "off"}})", true, true, false, std::nullopt},  // no "queue"
        {R"({"queue": 1, "switch": {"analytics": "on"}})", false, true, false, true},
        {R"({"queue": {"log_queue_name": "q"}, "switch": {"analytics": "ON"}})", true, false, true,
         false},  // exact comparison
        {R"({"queue": {"log_queue_name": "q"}, "switch": {"analytics": true}})", true, false, true,
         false},
        {R"({"queue": {"log_queue_name": "q"}, "switch": 3})", false, false, true, std::nullopt},
        {R"([1, 2])", true, true, false, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        // Clears what the previous row saved; otherwise a row expecting nothing saved would see
        // its neighbour's values.
        defaults().removeObjectForKey("kSaveDataCollectionQueue");
        defaults().removeObjectForKey("kIsAllowedToCollectData");
        // Where a row expects the switch to be applied, it starts from the opposite value, so a
        // call that did nothing would fail.
        CommonGlobal::sharedInstance().setAllowToCollectDatas(c.switchBefore);
        DataCollectionQueueInfoGetter::saveQueueInfo(answer(c.answer));
        EXPECT_EQ(allowed(), c.switchAfter);
        EXPECT_EQ(defaults().objectForKey("kSaveDataCollectionQueue").isDictionary(), c.queueSaved);
        const base::Value saved = defaults().objectForKey("kIsAllowedToCollectData");
        // A missing entry is kept apart from a saved false, since "nothing saved" and "saved as
        // off" are different outcomes here.
        EXPECT_EQ(saved.isNil() ? std::nullopt : std::optional<bool>(saved.boolValue()),
                  c.switchSaved);
    }
}

// Three requests in a row: one answered, one failing with nothing saved, one failing with a saved
// "on".
TEST_F(CollectionSettingsTest, TheServiceTurnsCollectionOnAndAFailureFallsBackOnTheSavedSwitch) {
    // Starts from off, so that the wait below can end only through the service's answer.
    CommonGlobal::sharedInstance().setAllowToCollectDatas(false);
    DataCollectionQueueInfoGetter::getDataCollectionQueueInfo();
    settle([&] { return allowed(); });
    EXPECT_EQ(
        defaults().objectForKey("kSaveDataCollectionQueue").get("log_queue_url").stringValue(),
        server_.queueURL());

    // First launch ever without network: nothing saved, so collection goes off.
    defaults().removeObjectForKey("kIsAllowedToCollectData");
    // This override stays for the rest of the test, so the last request fails too and can only
    // take its result from the saved switch.
    server_.setOverride("/info", devserver::RouteOverride::answering(500));
    DataCollectionQueueInfoGetter::getDataCollectionQueueInfo();
    settle([&] { return !allowed(); });
    EXPECT_TRUE(defaults().objectForKey("kSaveDataCollectionQueue").isDictionary());  // kept

    defaults().setBool_forKey(true, "kIsAllowedToCollectData");
    DataCollectionQueueInfoGetter::getDataCollectionQueueInfo();
    settle([&] { return allowed(); });
}

// The type is worked out when the states are saved and then read from the dictionary, so each row
// sets the technology, saves, and only then reads.
TEST_F(CollectionSettingsTest, RadioTechnologiesMapToNetworkTypes) {
    struct Case {
        std::optional<std::string> technology;
        const char* type;
    };
    // Two rows are easily confused: eHRPD gives an empty string, while NR, like no technology at
    // all, gives "NULL".
    const Case cases[] = {
        {"CTRadioAccessTechnologyGPRS", "2G"},
        {"CTRadioAccessTechnologyEdge", "2G"},
        {"CTRadioAccessTechnologyWCDMA", "3G"},
        {"CTRadioAccessTechnologyHSDPA", "3G"},
        {"CTRadioAccessTechnologyHSUPA", "3G"},
        {"CTRadioAccessTechnologyCDMA1x", "2G"},
        {"CTRadioAccessTechnologyCDMAEVDORev0", "3G"},
        {"CTRadioAccessTechnologyCDMAEVDORevA", "3G"},
        {"CTRadioAccessTechnologyCDMAEVDORevB", "3G"},
        {"CTRadioAccessTechnologyeHRPD", ""},
        {"CTRadioAccessTechnologyLTE", "4G"},
        {"CTRadioAccessTechnologyNR", "NULL"},
        {std::nullopt, "NULL"},
    };
    auto& manager = SystemLvPropertyManager::sharedInstance();
    // Forces a cellular connection, because the radio technology decides the type only then.
    net::Reachability::setForcedStatus(net::Reachability::NetworkStatus::ReachableViaWWAN);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.technology.value_or("none"));
        ui::DeviceProfile::current().setRadioAccessTechnology(c.technology);
        manager.saveNetWorkStates();
        EXPECT_EQ(manager.getSystemPropertiesDictionary().get("$network").stringValue(), c.type);
    }
    // Wi-Fi wins over a cellular connection; no network at all is "NULL".
    net::Reachability::setForcedStatus(net::Reachability::NetworkStatus::ReachableViaWiFi);
    // The last row left the device without a radio technology, so "WIFI" can come only from the
    // connection status.
    manager.saveNetWorkStates();
    EXPECT_EQ(manager.getNetWorkStatus(), "WIFI");
    net::Reachability::setForcedStatus(net::Reachability::NetworkStatus::NotReachable);
    manager.saveNetWorkStates();
    EXPECT_EQ(manager.getNetWorkStatus(), "NULL");
    // The forced status is static and would outlast this test, so it is lifted here.
    net::Reachability::setForcedStatus(std::nullopt);
}

// Reads the properties twice, on a first run and after the device, session, edition and IP have
// changed.
TEST_F(CollectionSettingsTest, PropertiesStartFromTheEarlierRunAndFollowTheEdition) {
    auto& manager = SystemLvPropertyManager::sharedInstance();
    base::Value p = manager.getSystemPropertiesDictionary();
    // First run: nothing learned yet.
    EXPECT_EQ(p.get("$network").stringValue(), "NULL");
    EXPECT_EQ(p.get("$ip").stringValue(), "");
    EXPECT_EQ(p.get("$carrier").stringValue(), "UNKNOWN");  // no cellular provider
    EXPECT_FALSE(p.has("session_id"));
    EXPECT_EQ(p.get("user_login_type").stringValue(), "teacher");
    EXPECT_EQ(p.get("$lib").stringValue(), "iOS");
    EXPECT_EQ(p.get("$manufacturer").stringValue(), "Apple");
    // The two version properties are easy to swap: $app_version carries the build version and
    // $app_release the short version.
    EXPECT_EQ(p.get("$app_version").stringValue(), base::Bundle::main().buildVersion());
    EXPECT_EQ(p.get("$app_release").stringValue(), base::Bundle::main().shortVersion());
    EXPECT_EQ(p.get("$screen_width").longLongValue(), 1024);
    // The exact size catches a property added or dropped without a check of its own.
    EXPECT_EQ(p.entries().size(), 16u);

    ui::DeviceProfile::current().setCarrierName(std::string("中国移动"));
    PLEDataCollectorGlobal::sharedInstance().setSessionId(std::string("s1"));
    PLEDataCollectorGlobal::sharedInstance().setEventCount(3);
    editiontest::useEdition(2);  // the student edition
    manager.getUserIpAndSave();
    // The address arrives asynchronously, so the dictionary is read again only once one has been
    // stored.
    settle([&] { return !manager.getUserIpWithUserdefaults().empty(); });
    p = manager.getSystemPropertiesDictionary();
    EXPECT_EQ(p.get("$carrier").stringValue(), "中国移动");
    EXPECT_EQ(p.get("$ip").stringValue(), "127.0.0.1");
    EXPECT_EQ(p.get("session_id").stringValue(), "s1");
    EXPECT_EQ(p.get("event_counter").longLongValue(), 3);
    EXPECT_EQ(p.get("user_login_type").stringValue(), "student");
    // The session id, absent before, accounts for the step from 16 to 17; the other changes
    // replace values under existing names.
    EXPECT_EQ(p.entries().size(), 17u);
    // The next run starts from the stored IP.
    SystemLvPropertyManager::resetForTesting();
    EXPECT_EQ(manager.getSystemPropertiesDictionary().get("$ip").stringValue(), "127.0.0.1");
}

}  // namespace
