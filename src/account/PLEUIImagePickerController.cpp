/*
 * Limits the photo picker's orientations by device and edition, and colours its navigation bar
 * after loading.
 */
#include "src/account/PLEUIImagePickerController.h"

#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/PLECommonTools.h"
#include "ui/NavigationBar.h"

ui::InterfaceOrientationMask PLEUIImagePickerController::supportedInterfaceOrientations() const {
    // Landscape needs both a tablet and an edition other than the student one.
    if (!DeviceTools::isPad() || PLECommonTools::isStudentVersion())
        return ui::OrientationMask::Portrait | ui::OrientationMask::PortraitUpsideDown;
    return ui::OrientationMask::Landscape;
}

void PLEUIImagePickerController::viewDidLoad() {
    ui::ImagePickerController::viewDidLoad();
    navigationBar()->setBarTintColor(gfx::Color(50 / 255.0, 50 / 255.0, 50 / 255.0, 1));
}
