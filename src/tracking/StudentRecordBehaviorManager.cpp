#include "src/tracking/StudentRecordBehaviorManager.h"

#include "base/NotificationCenter.h"
#include "base/RunLoop.h"
#include "services/CallRecord.h"

namespace {
void note(const char* call, base::Value detail = {}) {
    services::CallRecord::add("StudentRecordBehaviorManager", call, std::move(detail));
}
}  // namespace

void StudentRecordBehaviorManager::startTimer() {
    note("startTimer");
}
void StudentRecordBehaviorManager::stopTimer() {
    note("stopTimer");
}
void StudentRecordBehaviorManager::startRecordBehaviorType_uuid(int type, const std::string&) {
    note("startRecordBehaviorType_uuid", base::Value(type));
}
void StudentRecordBehaviorManager::endRecordBehavior(const std::optional<std::string>& uuid) {
    note("endRecordBehavior", uuid ? base::Value(*uuid) : base::Value());
}
void StudentRecordBehaviorManager::startBackgroundUpdateTask() {
    note("startBackgroundUpdateTask");
    base::RunLoop::main().post(
        [] { base::NotificationCenter::defaultCenter().post("MsgCacheUploadSuccessed"); });
}
void StudentRecordBehaviorManager::endBackgroundUpdateTask() {
    note("endBackgroundUpdateTask");
}
