/*
 * Gathers the device, app and network facts for tracking into one dictionary, and keeps the
 * network type and IP in user defaults. The getters for those two return saved values rather than
 * measuring anything. Building the dictionary installs a reachability observer if none is active;
 * each notification then requests the IP again and saves the network type. The IP arrives in the
 * request's callback, so a dictionary built before the answer carries the previous one.
 */
#include "src/tracking/SystemLvPropertyManager.h"

#include "base/Sandbox.h"
#include "base/TestReset.h"
#include "base/UserDefaults.h"
#include "net/Reachability.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/tracking/PLEDataCollectorGlobal.h"
#include "src/tracking/TrackingRequest.h"
#include "ui/DeviceProfile.h"
#include "ui/Screen.h"

namespace {
// These spellings are part of the stored data: changing a key would cut the app off from values
// already saved under it.
constexpr const char* kNetworkKey = "DataCollectionNetwordStatus";
constexpr const char* kIpKey = "DataCollectionIpKey";

using Status = net::Reachability::NetworkStatus;

// The status the watchers last announced (or the forced one); not reachable until one speaks.
Status& lastStatus() {
    static Status status = Status::NotReachable;
    return status;
}
}  // namespace

SystemLvPropertyManager& SystemLvPropertyManager::sharedInstance() {
    // Never destroyed: at process exit the HTTP engine may already be gone.
    static auto* manager = new SystemLvPropertyManager();
    return *manager;
}

std::string SystemLvPropertyManager::networkTypeOfRadioAccessTechnology(
    const std::optional<std::string>& technology) {
    struct Entry {
        const char* technology;
        const char* type;
    };
    static const Entry table[] = {
        {"CTRadioAccessTechnologyGPRS", "2G"},
        {"CTRadioAccessTechnologyEdge", "2G"},
        {"CTRadioAccessTechnologyWCDMA", "3G"},
        {"CTRadioAccessTechnologyHSDPA", "3G"},
        {"CTRadioAccessTechnologyHSUPA", "3G"},
        {"CTRadioAccessTechnologyCDMA1x", "2G"},
        {"CTRadioAccessTechnologyCDMAEVDORev0", "3G"},
        {"CTRadioAccessTechnologyCDMAEVDORevA", "3G"},
        {"CTRadioAccessTechnologyCDMAEVDORevB", "3G"},
        // Reported as the empty text, not "3G": the event store has always had it so.
        {"CTRadioAccessTechnologyeHRPD", ""},
        {"CTRadioAccessTechnologyLTE", "4G"},
    };
    if (!technology) return "NULL";
    for (const Entry& e : table) {
        if (*technology == e.technology) return e.type;
    }
    // A name missing from the table gives the same "NULL" as no technology at all. Matching is
    // exact and case-sensitive, so a further technology needs its own entry.
    return "NULL";
}

std::string SystemLvPropertyManager::getNetWorkStatus() const {
    const base::Value stored = base::UserDefaults::standard().objectForKey(kNetworkKey);
    // "NULL" here is ordinary text, returned when nothing, or something other than a string, is
    // saved.
    return stored.isString() ? stored.string() : "NULL";
}

void SystemLvPropertyManager::saveNetWorkStates() {
    Status status = lastStatus();
    // A forced status wins for this save only; lastStatus() keeps what the watchers announced.
    if (const auto forced = net::Reachability::forcedStatus()) status = *forced;
    // Stays "NULL" when the network is not reachable, and that overwrites the type saved before.
    // On a cellular link with LTE the saved text is "4G".
    std::string type = "NULL";
    if (status == Status::ReachableViaWiFi) {
        type = "WIFI";
    } else if (status == Status::ReachableViaWWAN) {
        type = networkTypeOfRadioAccessTechnology(
            ui::DeviceProfile::current().radioAccessTechnology());
    }
    base::UserDefaults::standard().setObject_forKey(base::Value(type), kNetworkKey);
}

std::string SystemLvPropertyManager::getEquipmentCarrier() const {
    const auto& carrier = ui::DeviceProfile::current().carrierName();
    return carrier ? *carrier : "UNKNOWN";
}

std::string SystemLvPropertyManager::getUserIpWithUserdefaults() {
    // User defaults are read only while the member is empty, normally once after launch. The
    // request's callback writes both places, which keeps them in step. With no IP known yet the
    // result is the empty string.
    if (userIp_.empty()) {
        const base::Value stored = base::UserDefaults::standard().objectForKey(kIpKey);
        if (stored.isString()) userIp_ = stored.string();
    }
    return userIp_;
}

void SystemLvPropertyManager::getUserIpAndSave() {
    if (request_) {
        // One request object serves all lookups, so what the previous one left is cleared before
        // it is sent again.
        request_->clearEnvironment();
    } else {
        request_ = TrackingRequest::make({[](net::HttpRequest& r) {
                                              const base::Value answer =
                                                  TrackingRequest::parseObjectFromRequest(r);
                                              // An answer that is not a dictionary, or has no text
                                              // under "ip", leaves the last known IP in memory and
                                              // in user defaults.
                                              if (!answer.isDictionary()) return;
                                              const base::Value ip = answer.get("ip");
                                              if (!ip.isString()) return;
                                              // Goes through sharedInstance() instead of capturing
                                              // this; the singleton is not destroyed, so a late
                                              // answer still finds it.
                                              sharedInstance().userIp_ = ip.string();
                                              auto& defaults = base::UserDefaults::standard();
                                              defaults.setObject_forKey(ip, kIpKey);
                                              defaults.synchronize();
                                          },
                                          nullptr});
    }
    if (request_) request_->getUserIpForDataCollection();
}

std::string SystemLvPropertyManager::appVersion(const std::string& which) {
    const auto& bundle = base::Bundle::main();
    // Only "appVersion" selects the build version; any other text, "releaseVersion" included,
    // gives the short version.
    return which == "appVersion" ? bundle.buildVersion() : bundle.shortVersion();
}

std::string SystemLvPropertyManager::deviceModel() {
    return ui::DeviceProfile::current().model();
}

void SystemLvPropertyManager::installReachabilityHandler() {
    // getSystemPropertiesDictionary() calls this each time; the check keeps it to one observer, so
    // a change does not send several IP requests.
    if (reachabilityToken_.active()) return;
    reachabilityToken_ = base::NotificationCenter::defaultCenter().addObserver(
        net::kNetworkReachabilityChangedNotification, [](const base::Notification& n) {
            // The status must be stored before saveNetWorkStates() reads it below. A notification
            // without a Reachability object keeps the old status but still refreshes the IP and
            // the saved type.
            if (auto watcher = n.object.objectAs<net::Reachability>())
                lastStatus() = watcher->currentReachabilityStatus();
            auto& self = sharedInstance();
            self.getUserIpAndSave();
            self.saveNetWorkStates();
        });
}

base::Value SystemLvPropertyManager::getSystemPropertiesDictionary() {
    const auto& global = PLEDataCollectorGlobal::sharedInstance();
    const auto& device = ui::DeviceProfile::current();
    const std::string appKey = PLECommonTools::getAppKey();
    const gfx::Rect screen = ui::Screen::mainScreen().bounds();
    // The entries below come from what is already saved, so before the first reachability change
    // they can show an earlier run's network type, or "NULL".
    installReachabilityHandler();

    base::Value properties = base::Value::dictionary();
    properties.set("$network", getNetWorkStatus());
    properties.set("event_counter", global.eventCount());
    // Left out when there is no session, as "$ios_ifa" is when the identifier is empty, so readers
    // must expect either key to be absent.
    if (global.sessionId()) properties.set("session_id", *global.sessionId());
    properties.set("$app_version", appVersion("appVersion"));
    properties.set("$app_release", appVersion("releaseVersion"));
    properties.set("$carrier", getEquipmentCarrier());  // "UNKNOWN" without a cellular provider
    properties.set("$ip", getUserIpWithUserdefaults());
    const std::string ifa = DeviceTools::getAPPIDFA();
    if (!ifa.empty()) properties.set("$ios_ifa", ifa);
    properties.set("$lib", "iOS");
    properties.set("$lib_version", version());
    properties.set("$os", device.systemName());
    properties.set("$os_version", device.systemVersion());
    properties.set("$model", deviceModel());
    // Any other app key counts as the student edition.
    properties.set("user_login_type", appKey == "com.pelinoredu.teacher" ? "teacher" : "student");
    properties.set("$manufacturer", "Apple");
    // The casts drop fractions: a width of 375.5 is reported as 375.
    properties.set("$screen_width", static_cast<std::int64_t>(screen.size.width));
    properties.set("$screen_height", static_cast<std::int64_t>(screen.size.height));
    return properties;
}

void SystemLvPropertyManager::resetForTesting() {
    auto& self = sharedInstance();
    // Dropping the token makes active() false, so the next dictionary installs a fresh observer.
    self.reachabilityToken_.reset();
    self.request_.reset();
    // Clears memory only: an IP still in user defaults comes back on the next read.
    self.userIp_.clear();
    lastStatus() = Status::NotReachable;
}

static const base::TestResetRegistration systemLvPropertyManagerReset(
    "SystemLvPropertyManager", base::ResetLayer::App,
    [] { SystemLvPropertyManager::resetForTesting(); });
