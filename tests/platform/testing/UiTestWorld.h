#pragma once
// A clean UI world for the driver tests: virtual time, the tablet profile, a fresh application
// and a touch router with no touches left over from an earlier test.

#include "base/RunLoop.h"
#include "ui/AlertPresenter.h"
#include "ui/Application.h"
#include "ui/DeviceProfile.h"
#include "ui/TouchDispatch.h"
#include "ui/TouchRouter.h"

namespace uitest {

// With `alerts`, also closes every alert an earlier test left and drops its touch dispatcher, so
// that the router installs itself again.
inline void resetUiWorld(bool alerts = false) {
    base::RunLoop::resetForTesting();
    ui::DeviceProfile::resetForTesting();
    ui::Application::resetForTesting();
    if (alerts) {
        ui::AlertPresenter::resetForTesting();
        ui::TouchDispatch::install(nullptr);
    }
    ui::TouchRouter::resetForTesting();
}

}  // namespace uitest
