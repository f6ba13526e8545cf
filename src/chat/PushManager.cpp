#include "src/chat/PushManager.h"

#include "base/TestReset.h"
#include "services/CallRecord.h"

namespace {
struct State {
    std::optional<std::string> jpush;
    base::Bytes apns;
};
State& state() {
    static State s;
    return s;
}
void note(const char* call) {
    services::CallRecord::add("PushManager", call);
}
}  // namespace

void PushManager::uploadDeviceToken() {
    note("uploadDeviceToken");
}

void PushManager::uploadAPNSToken(const base::Bytes& token) {
    if (token.empty()) return;
    state().apns = token;
    note("uploadAPNSToken");
}

void PushManager::uploadJPushToken(const std::string& token) {
    if (token.empty()) return;
    state().jpush = token;
    note("uploadJPushToken");
}

void PushManager::getNotificationList() {
    note("getNotificationList");
}
void PushManager::bindUserAndDevice() {
    note("bindUserAndDevice");
}
void PushManager::unBindUserAndDevice() {
    note("unBindUserAndDevice");
}
const std::optional<std::string>& PushManager::keptJPushToken() {
    return state().jpush;
}
bool PushManager::hasAPNSToken() {
    return !state().apns.empty();
}
void PushManager::resetForTesting() {
    state() = State{};
}
static const base::TestResetRegistration pushManagerReset("PushManager", base::ResetLayer::App,
                                                          [] { PushManager::resetForTesting(); });
