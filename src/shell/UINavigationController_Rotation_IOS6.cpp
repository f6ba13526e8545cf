#include "src/shell/UINavigationController_Rotation_IOS6.h"

#include <cstdint>

#include "base/NotificationCenter.h"
#include "ui/DeviceProfile.h"
#include "ui/NavigationController.h"

namespace UINavigationController_Rotation_IOS6 {

void postDeviceOrientation() {
    const auto orientation = static_cast<std::int64_t>(ui::DeviceProfile::current().orientation());
    base::NotificationCenter::defaultCenter().post(
        kDeviceOrientationNotification, {},
        base::Value::dictionary({{kDeviceOrientationKey, orientation}}));
}

void registerRotationRule() {
    ui::NavigationController::setRotationQueryHook(
        [](const ui::NavigationController&) { postDeviceOrientation(); });
}

}  // namespace UINavigationController_Rotation_IOS6
