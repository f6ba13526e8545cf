#include "src/shell/AppUpdateChecker.h"

#include "services/CallRecord.h"

void AppUpdateChecker::checkUpdateWhenEnterForeground() {
    services::CallRecord::add("AppUpdateChecker", "checkUpdateWhenEnterForeground");
}
