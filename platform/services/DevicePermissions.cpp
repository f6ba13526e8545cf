/*
 * Answers microphone permission requests from a field of one shared object, which a registered
 * test reset replaces.
 */
#include "services/DevicePermissions.h"

#include <memory>
#include "base/TestReset.h"

namespace services {

namespace {
std::unique_ptr<DevicePermissions>& devicePermissionsSlot() {
    static std::unique_ptr<DevicePermissions> instance = std::make_unique<DevicePermissions>();
    return instance;
}
}  // namespace

DevicePermissions& DevicePermissions::sharedInstance() {
    return *devicePermissionsSlot();
}
void DevicePermissions::resetForTesting() {
    devicePermissionsSlot() = std::make_unique<DevicePermissions>();
}
static const base::TestResetRegistration devicePermissionsReset(
    "DevicePermissions", base::ResetLayer::Services, [] { DevicePermissions::resetForTesting(); });

void DevicePermissions::requestRecordPermission(const std::function<void(bool)>& callback) const {
    // The answer arrives before this call returns, on the caller's thread; an empty callback is
    // skipped, since calling it would throw std::bad_function_call.
    if (callback) callback(microphone_);
}

}  // namespace services
