#pragma once
#include "src/Common/tools/Notifications.h"
// UINavigationController_Rotation_IOS6: the rotation rule of every navigation controller. The top
// screen of each stack decides whether and where the interface turns (the platform's
// NavigationController already answers with its top controller), and each time the system asks a
// navigation controller whether to rotate, the app hears "MsgDeviceOrientation" (no object) with
// the device's current orientation as a number under "DeviceOrientationKey" (1 portrait, 2 upside
// down, 3 landscape left, 4 landscape right, ...). It is posted even when the top screen refuses
// to turn: the small video of a page turns itself to full screen on it (VideoRotationManager).
// Free functions named after the controller category; main thread.

namespace UINavigationController_Rotation_IOS6 {

inline constexpr const char* kDeviceOrientationNotification = notify::kMsgDeviceOrientation;
inline constexpr const char* kDeviceOrientationKey = "DeviceOrientationKey";

// Posts "MsgDeviceOrientation" with the current device orientation.
void postDeviceOrientation();
// Makes every navigation controller post it when asked whether to rotate (launch; idempotent).
void registerRotationRule();

}  // namespace UINavigationController_Rotation_IOS6
