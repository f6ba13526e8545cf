#pragma once
// PLEUIImagePickerController: the photo picker the crop picker (Velmora) shows: landscape (either
// side) on a tablet in the teacher edition, both portrait orientations on phones and in the
// student edition, with a dark grey navigation bar.

#include <memory>

#include "ui/ImagePickerController.h"

class PLEUIImagePickerController : public ui::ImagePickerController {
  public:
    static std::shared_ptr<PLEUIImagePickerController> create(ui::ImagePickerSourceType source) {
        return createAs<PLEUIImagePickerController>(source);
    }
    std::string className() const override { return "PLEUIImagePickerController"; }
    bool shouldAutorotate() const override { return true; }
    ui::InterfaceOrientationMask supportedInterfaceOrientations() const override;
    void viewDidLoad() override;
};
