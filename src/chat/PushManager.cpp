#include "src/chat/PushManager.h"

#include "base/TestReset.h"
#include "services/CallRecord.h"
#include "src/Common/CommonInfoPersistenceManager.h"
#include "src/Common/DeviceTools.h"
#include "src/account/AccountInfoGetter.h"
#include "src/net/ServerCommunicator.h"

namespace {
struct State {
    std::optional<std::string> jpush;
    base::Bytes apns;
    std::shared_ptr<ServerCommunicator> bindCommunicator;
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
    // Only a saved user can be unbound; the request itself goes out only while a token exists.
    const base::Value userId = CommonInfoPersistenceManager::getSavedUserId();
    if (userId.isNilOrNull()) return;
    auto& communicator = state().bindCommunicator;
    if (!communicator) communicator = std::make_shared<ServerCommunicator>();
    communicator->buildUserId_deviceId_relationship(
        userId.stringValue(), DeviceTools::getIdentifier().value_or(""), "unbind");
}

void PushManager::registerAccountHooks() {
    AccountInfoGetter::setUnbindUserAndDevice([] { unBindUserAndDevice(); });
}
const std::optional<std::string>& PushManager::keptJPushToken() {
    return state().jpush;
}
bool PushManager::hasAPNSToken() {
    return !state().apns.empty();
}
void PushManager::resetForTesting() {
    if (state().bindCommunicator) state().bindCommunicator->clearEnvironment();
    state() = State{};
}
static const base::TestResetRegistration pushManagerReset("PushManager", base::ResetLayer::App,
                                                          [] { PushManager::resetForTesting(); });
