#include "src/tracking/PLEDataCollector.h"

#include "base/NotificationCenter.h"
#include "src/Common/CommonEnvironment.h"
#include "src/tracking/PLEDataCollectorGlobal.h"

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
