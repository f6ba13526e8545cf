// TeacherGlobal's views, built with the widgets of the common layer.
#include "src/Common/state/TeacherGlobal.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/Common/widgets/PLEUICreator.h"
#include "ui/ImageView.h"

std::shared_ptr<ui::ImageView> TeacherGlobal::createDefaultBackground() const {
    const std::string name = PLECommonTools::getImageNameByImageTypeAndDeviceBasedOnPad_imageType(
        "testbackground1", "jpg");
    return PLEUICreator::createImageViewFromImagename_use2X(name, false);
}
