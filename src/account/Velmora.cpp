/*
 * Takes the user from a picked photo to a cropped one on the picker's own navigation stack. The
 * factory makes the picker, setImagePickerController() makes this object its delegate, and from
 * then on the callbacks of picker and crop screen drive the work. The owner's delegate is held
 * weakly: once it is gone, a cropped image goes nowhere and a cancel closes the picker.
 */
#include "src/account/Velmora.h"

#include "src/account/PLEUIImagePickerController.h"

std::shared_ptr<Velmora> Velmora::init() {
    return initWithSourceType(ui::ImagePickerSourceType::PhotoLibrary);
}

std::shared_ptr<Velmora> Velmora::initWithSourceType(ui::ImagePickerSourceType source) {
    // The picker is attached after construction because weak_from_this() gives an empty pointer
    // until a shared_ptr owns the object. The private constructor also rules out make_shared.
    std::shared_ptr<Velmora> velmora(new Velmora());
    velmora->setImagePickerController(PLEUIImagePickerController::create(source));
    return velmora;
}

void Velmora::setImagePickerController(std::shared_ptr<PLEUIImagePickerController> picker) {
    imagePickerController_ = std::move(picker);
    if (imagePickerController_) imagePickerController_->setDelegate(weak_from_this());
}

void Velmora::_hideController() {
    if (!imagePickerController_) return;
    // Shown modally or with the popover style, the presenter takes it away either way.
    if (imagePickerController_->presentingViewController())
        imagePickerController_->dismissViewControllerAnimated(true);
}

void Velmora::imagePickerController_didFinishPickingMediaWithInfo(
    ui::ImagePickerController& picker, const ui::ImagePickerMediaInfo& info) {
    auto crop = ui::ImageCropViewController::create();
    crop->setPreferredContentSize(picker.preferredContentSize());
    crop->setSourceImage(info.originalImage);
    crop->setResizableCropArea(resizeableCropArea_);
    crop->setCropSize(cropSize_);
    // Confirming or cancelling the crop comes back to this object, not to the picker.
    crop->setDelegate(
        std::static_pointer_cast<ui::ImageCropViewControllerDelegate>(shared_from_this()));
    picker.pushViewController(crop, true);
}

void Velmora::imagePickerControllerDidCancel(ui::ImagePickerController&) {
    auto d = delegate();
    if (d && d->respondsToImagePickerDidCancel()) {
        d->imagePickerDidCancel(*this);
    } else {
        _hideController();
    }
}

void Velmora::imageCropViewController_didFinishCroppingImage(ui::ImageCropViewController&,
                                                             gfx::ImagePtr image) {
    if (auto d = delegate()) d->imagePicker_pickedImage(*this, std::move(image));
}

void Velmora::imageCropViewControllerDidCancel(ui::ImageCropViewController&) {
    _hideController();
}
