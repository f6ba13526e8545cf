#pragma once
// DeviceUnbinder: unbinds the saved user from this device for push, when the account information
// asks for a new login (AccountInfoGetter) and when the student logs out (MyAccountViewController).
// Push lives in the chat folder above; it implements this and installs it at launch
// (PushManager::registerDeviceUnbinder). With none installed nothing is unbound.

#include "base/Installed.h"

class DeviceUnbinder : public base::Installed<DeviceUnbinder> {
  public:
    virtual void unbindUserAndDevice() = 0;
};
