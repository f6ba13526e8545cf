/*
 * Turns each rotation query on a navigation controller into a notification: registerRotationRule
 * installs a listener that ignores which controller was asked and goes straight to
 * postDeviceOrientation.
 */
#include "src/shell/UINavigationController_Rotation_IOS6.h"

#include <cstdint>
#include <memory>

#include "base/NotificationCenter.h"
#include "ui/DeviceProfile.h"
#include "ui/RotationQueryListener.h"

namespace UINavigationController_Rotation_IOS6 {

void postDeviceOrientation() {
    // Sent as a plain integer, so observers read a number without needing the ui enum.
    const auto orientation = static_cast<std::int64_t>(ui::DeviceProfile::current().orientation());
    base::NotificationCenter::defaultCenter().post(
        kDeviceOrientationNotification, {},
        base::Value::dictionary({{kDeviceOrientationKey, orientation}}));
}

namespace {
class OrientationAnnouncer final : public ui::RotationQueryListener {
  public:
    void rotationQueried(const ui::NavigationController&) override { postDeviceOrientation(); }
};
}  // namespace

void registerRotationRule() {
    ui::RotationQueryListener::install(std::make_shared<OrientationAnnouncer>());
}

}  // namespace UINavigationController_Rotation_IOS6
