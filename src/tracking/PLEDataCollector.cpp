#include "src/tracking/PLEDataCollector.h"

#include "base/NotificationCenter.h"
#include "src/tracking/PLEDataCollectorGlobal.h"

void PLEDataCollector::recordUserLogoutByMethod(const std::string& method) {
    base::NotificationCenter::defaultCenter().post(
        "PLEAppDidLogoutNotification", {},
        base::Value::dictionary({{"type", method.empty() ? std::string("logout") : method}}));
    PLEDataCollectorGlobal::sharedInstance().setCurrentUserId(std::nullopt);
}
