#include "src/shell/AppUpdateChecker.h"

#include "services/CallRecord.h"

AppUpdateChecker& AppUpdateChecker::sharedInstance() {
    static AppUpdateChecker checker;
    return checker;
}

void AppUpdateChecker::checkUpdateWhenEnterForeground() {
    services::CallRecord::add("AppUpdateChecker", "checkUpdateWhenEnterForeground");
}

void AppUpdateChecker::checkUpdate() {
    services::CallRecord::add("AppUpdateChecker", "checkUpdate");
}
