/*
 * Picks the home screen's orientations: landscape needs both a tablet and the teacher edition;
 * otherwise both portrait orientations are allowed.
 */
#include "src/shell/NoRotateTabBarController.h"

#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/PLECommonTools.h"

ui::InterfaceOrientationMask NoRotateTabBarController::homeOrientations() {
    if (!DeviceTools::isPad() || !PLECommonTools::isTeacherVersion())
        return ui::OrientationMask::Portrait | ui::OrientationMask::PortraitUpsideDown;
    return ui::OrientationMask::Landscape;
}
