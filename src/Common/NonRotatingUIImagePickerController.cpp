/*
 * Limits the picker to landscape for the teacher edition on a tablet and to portrait in every
 * other case.
 */
#include "src/Common/NonRotatingUIImagePickerController.h"

#include "src/Common/DeviceTools.h"
#include "src/Common/PLECommonTools.h"

ui::InterfaceOrientationMask NonRotatingUIImagePickerController::supportedInterfaceOrientations()
    const {
    if (PLECommonTools::isTeacherVersion() && DeviceTools::isPad())
        return ui::OrientationMask::Landscape;
    return ui::OrientationMask::Portrait;
}
