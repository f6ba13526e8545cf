#pragma once
// NonRotatingUIImagePickerController: the photo picker the app presents for avatars and chat
// pictures. It stands the way the screen under it stands: landscape (either side) on a tablet in
// the teacher edition, portrait otherwise.

#include <memory>

#include "ui/ImagePickerController.h"

class NonRotatingUIImagePickerController : public ui::ImagePickerController {
  public:
    static std::shared_ptr<NonRotatingUIImagePickerController> create(
        ui::ImagePickerSourceType source) {
        return createAs<NonRotatingUIImagePickerController>(source);
    }
    std::string className() const override { return "NonRotatingUIImagePickerController"; }
    bool shouldAutorotate() const override { return true; }
    ui::InterfaceOrientationMask supportedInterfaceOrientations() const override;
};
