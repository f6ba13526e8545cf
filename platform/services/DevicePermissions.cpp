#include "services/DevicePermissions.h"

#include <memory>

namespace services {

namespace {
std::unique_ptr<DevicePermissions>& slot() {
    static std::unique_ptr<DevicePermissions> instance = std::make_unique<DevicePermissions>();
    return instance;
}
}  // namespace

DevicePermissions& DevicePermissions::sharedInstance() { return *slot(); }
void DevicePermissions::resetForTesting() { slot() = std::make_unique<DevicePermissions>(); }

void DevicePermissions::requestRecordPermission(const std::function<void(bool)>& callback) const {
    if (callback) callback(microphone_);
}

}  // namespace services
