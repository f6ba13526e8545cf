#include "services/DevicePermissions.h"

#include <memory>
#include "base/TestReset.h"

namespace services {

namespace {
std::unique_ptr<DevicePermissions>& slot() {
    static std::unique_ptr<DevicePermissions> instance = std::make_unique<DevicePermissions>();
    return instance;
}
}  // namespace

DevicePermissions& DevicePermissions::sharedInstance() { return *slot(); }
void DevicePermissions::resetForTesting() { slot() = std::make_unique<DevicePermissions>(); }
static const base::TestResetRegistration resetRegistration("DevicePermissions",
                                                           base::ResetLayer::Services, [] {
                                                               DevicePermissions::resetForTesting();
                                                           });

void DevicePermissions::requestRecordPermission(const std::function<void(bool)>& callback) const {
    if (callback) callback(microphone_);
}

}  // namespace services
