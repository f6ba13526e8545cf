#pragma once
// ui::ImageCropViewController: the crop screen of the photo picker. It shows a picture behind a
// frame of a given size (the rest of the screen veiled), lets the user drag and pinch the picture
// behind the frame, and offers "取消" and "选取" in a bar at the bottom. "选取" hands the delegate
// the part of the picture inside the frame, as one image; "取消" tells the delegate and nothing
// more (closing the picker is the owner's business).
//
// The picture always covers the frame: it starts at the smallest zoom that covers it, centred,
// zooms up to kMaximumZoomFactor times that, and drags stop at its edges. A frame larger than the
// space above the bar is shrunk to fit, keeping its proportions (the crop then has the frame's
// proportions, at the picture's own resolution). The frame's size is fixed unless
// resizableCropArea is set; this screen offers no handles, so the switch only keeps the setting
// for owners that read it.

#include <memory>

#include "gfx/Geometry.h"
#include "gfx/Image.h"
#include "ui/ViewController.h"

namespace ui {

class ImageView;
class ImageCropViewController;

class ImageCropViewControllerDelegate {
  public:
    virtual ~ImageCropViewControllerDelegate() = default;
    virtual void imageCropViewController_didFinishCroppingImage(ImageCropViewController&,
                                                                gfx::ImagePtr) {}
    virtual void imageCropViewControllerDidCancel(ImageCropViewController&) {}
};

class ImageCropViewController : public ViewController {
  public:
    static constexpr double kToolbarHeight = 44;
    static constexpr double kFrameMargin = 10;  // at least this much space around the frame
    static constexpr double kMaximumZoomFactor = 4;

    static std::shared_ptr<ImageCropViewController> create() {
        return make<ImageCropViewController>();
    }
    std::string className() const override { return "ImageCropViewController"; }

    gfx::ImagePtr sourceImage() const { return sourceImage_; }
    void setSourceImage(gfx::ImagePtr image);
    gfx::Size cropSize() const { return cropSize_; }
    void setCropSize(gfx::Size size);
    bool resizableCropArea() const { return resizableCropArea_; }
    void setResizableCropArea(bool on) { resizableCropArea_ = on; }
    std::shared_ptr<ImageCropViewControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<ImageCropViewControllerDelegate> d) { delegate_ = std::move(d); }

    // Where things stand on screen, in the view's coordinates (after layout).
    gfx::Rect cropFrame() const { return cropFrame_; }
    gfx::Rect imageFrame() const { return imageFrame_; }
    // Moves the picture by a drag of `delta` points, or zooms it by `factor` about the frame's
    // centre; both keep the frame covered (what the gestures call).
    void panBy(gfx::Point delta);
    void zoomBy(double factor);

    // The actions of the two buttons.
    void confirm();
    void cancel();

    // --- The geometry, pure, for the screen and its tests ---------------------------------------
    // The frame of `crop` centred in `area`, shrunk proportionally to leave kFrameMargin around it.
    static gfx::Rect cropFrameInArea(gfx::Size crop, const gfx::Rect& area);
    // The smallest zoom (points on screen per picture point) at which the picture covers the frame.
    static double minimumZoom(gfx::Size image, gfx::Size frame);
    // The picture at the minimum zoom, centred on the frame.
    static gfx::Rect initialImageFrame(gfx::Size image, const gfx::Rect& cropFrame);
    // `imageFrame` moved (not resized) so that it covers the frame.
    static gfx::Rect coveringImageFrame(const gfx::Rect& imageFrame, const gfx::Rect& cropFrame);
    // The part of the picture (in picture points) under the frame.
    static gfx::Rect cropRectInImage(gfx::Size image, const gfx::Rect& imageFrame,
                                     const gfx::Rect& cropFrame);

    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

  private:
    void placeVeil();
    void showImageFrame();

    gfx::ImagePtr sourceImage_;  // turned upright when set
    gfx::Size cropSize_{320, 320};
    bool resizableCropArea_ = false;
    std::weak_ptr<ImageCropViewControllerDelegate> delegate_;

    gfx::Rect cropFrame_;
    gfx::Rect imageFrame_;
    gfx::Rect laidOutArea_;
    std::shared_ptr<ImageView> imageView_;
    std::shared_ptr<View> veil_[4];
    std::shared_ptr<View> frameBorder_;
    std::shared_ptr<View> toolbar_;
    gfx::Point lastPan_;
    double lastPinch_ = 1;
};

}  // namespace ui
