#pragma once
// HelperImageView: a help picture that a first-time guide lays over a view. It takes touches
// exclusively and goes away (fading out in 0.5 s) on a tap, a double tap or a swipe left or right;
// made with the continue button, only the "继续" button dismisses it.

#include "ui/ImageView.h"

class HelperImageView : public ui::ImageView {
  public:
    // With use2X the frame is half the picture's size.
    static std::shared_ptr<HelperImageView> createWithImage_use2X(gfx::ImagePtr image, bool use2X);
    static std::shared_ptr<HelperImageView> createWithImage(gfx::ImagePtr image) {
        return createWithImage_use2X(std::move(image), true);
    }
    // Half size when the reference width is not larger than the picture's width.
    static std::shared_ptr<HelperImageView> createWithImage_refWidth(gfx::ImagePtr image,
                                                                     double refWidth);
    static std::shared_ptr<HelperImageView> createWithImage_refWidth_needContinueButton(
        gfx::ImagePtr image, double refWidth, bool needContinueButton);

    explicit HelperImageView(const gfx::Rect& frame = {}) : ui::ImageView(frame) {}
    std::string className() const override { return "HelperImageView"; }

    bool needContinueButton() const { return needContinueButton_; }
    void removeSelf();
    void handleGesture();

  private:
    void installGestures();
    bool needContinueButton_ = false;
};
