/*
 * Chooses the picker's orientations afresh on each call; landscape needs both the teacher edition
 * and a tablet.
 */
#include "src/Common/widgets/NonRotatingUIImagePickerController.h"

#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/PLECommonTools.h"

ui::InterfaceOrientationMask NonRotatingUIImagePickerController::supportedInterfaceOrientations()
    const {
    if (PLECommonTools::isTeacherVersion() && DeviceTools::isPad())
        return ui::OrientationMask::Landscape;
    return ui::OrientationMask::Portrait;
}
