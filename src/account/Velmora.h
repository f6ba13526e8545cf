#pragma once
// Velmora: a photo picker with a crop step. The owner sets the delegate and the crop size and
// shows imagePickerController() itself (modally or in a popover); Velmora never presents
// anything. When the user picks a photo, Velmora pushes a crop screen onto the picker's own
// navigation stack, with the photo behind a frame of exactly the crop size; confirming hands the
// delegate the part inside the frame. Velmora does not close the picker after a result: its
// delegate does. A cancel in the picker goes to the delegate, or closes the picker when the
// delegate does not take it; a cancel on the crop screen closes the picker with no call.

#include <memory>

#include "gfx/Geometry.h"
#include "gfx/Image.h"
#include "ui/ImageCropViewController.h"
#include "ui/ImagePickerController.h"

class PLEUIImagePickerController;
class Velmora;

class VelmoraDelegate {
  public:
    virtual ~VelmoraDelegate() = default;
    virtual void imagePicker_pickedImage(Velmora&, gfx::ImagePtr) {}
    // Whether imagePickerDidCancel is taken; without it Velmora closes the picker on a cancel.
    virtual bool respondsToImagePickerDidCancel() const { return false; }
    virtual void imagePickerDidCancel(Velmora&) {}
};

class Velmora : public ui::ImagePickerControllerDelegate,
                public ui::ImageCropViewControllerDelegate,
                public std::enable_shared_from_this<Velmora> {
  public:
    static std::shared_ptr<Velmora> init();  // the photo library
    static std::shared_ptr<Velmora> initWithSourceType(ui::ImagePickerSourceType source);

    gfx::Size cropSize() const { return cropSize_; }
    void setCropSize(gfx::Size size) { cropSize_ = size; }
    bool resizeableCropArea() const { return resizeableCropArea_; }
    void setResizeableCropArea(bool on) { resizeableCropArea_ = on; }
    std::shared_ptr<VelmoraDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<VelmoraDelegate> d) { delegate_ = std::move(d); }
    const std::shared_ptr<PLEUIImagePickerController>& imagePickerController() const {
        return imagePickerController_;
    }
    void setImagePickerController(std::shared_ptr<PLEUIImagePickerController> picker);

    // Closes the picker, animated.
    void _hideController();

    // The picker's and the crop screen's callbacks.
    void imagePickerController_didFinishPickingMediaWithInfo(
        ui::ImagePickerController& picker, const ui::ImagePickerMediaInfo& info) override;
    void imagePickerControllerDidCancel(ui::ImagePickerController& picker) override;
    void imageCropViewController_didFinishCroppingImage(ui::ImageCropViewController&,
                                                        gfx::ImagePtr image) override;
    void imageCropViewControllerDidCancel(ui::ImageCropViewController&) override;

  private:
    Velmora() = default;
    bool resizeableCropArea_ = false;
    std::weak_ptr<VelmoraDelegate> delegate_;
    std::shared_ptr<PLEUIImagePickerController> imagePickerController_;
    gfx::Size cropSize_{320, 320};
};
