#include "src/tracking/PLEDataCollector.h"

#include "base/NotificationCenter.h"
#include "services/CallRecord.h"
#include "src/Common/CommonEnvironment.h"
#include "src/Common/CommonGlobal.h"
#include "src/tracking/PLEDataCollectorGlobal.h"

std::shared_ptr<PLEDataCollector> PLEDataCollector::sharedInstance() {
    if (!CommonGlobal::sharedInstance().allowToCollectDatas()) return nullptr;
    static const auto collector = std::make_shared<PLEDataCollector>();
    return collector;
}

void PLEDataCollector::recordUserRegisterWithUserId(const std::optional<std::string>& userId) {
    services::CallRecord::add(
        "DataCollection", "recordEventWithUserId_eventKey_type_properties",
        base::Value::dictionary({{"userId", userId ? base::Value(*userId) : base::Value()},
                                 {"key", "signup"},
                                 {"type", "track_signup"},
                                 {"properties", base::Value::dictionary()}}));
}

void PLEDataCollector::recordUserLogoutByMethod(const std::string& method) {
    base::NotificationCenter::defaultCenter().post(
        "PLEAppDidLogoutNotification", {},
        base::Value::dictionary({{"type", method.empty() ? std::string("logout") : method}}));
    PLEDataCollectorGlobal::sharedInstance().setCurrentUserId(std::nullopt);
}

void PLEDataCollector::registerCommonEnvironment() {
    CommonEnvironment::setRecordLogout([] {
        // Only a user the collector knows has a session to end.
        auto& collector = PLEDataCollectorGlobal::sharedInstance();
        if (collector.currentUserId() && !collector.currentUserId()->empty())
            recordUserLogoutByMethod(collector.logoutType());
    });
}
