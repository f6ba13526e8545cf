#pragma once
// ui::ImageView: shows an image placed by the view's content mode (scale to fill, aspect
// fit/fill, centre, edges, corners), or its highlighted image while highlighted, or cycles
// through animationImages on the main clock: the whole sequence takes animationDuration
// seconds (0: 1/30 s a frame) and repeats animationRepeatCount times (0: until stopped).

#include <vector>

#include "gfx/Image.h"
#include "ui/View.h"

namespace ui {

class ImageView : public View {
  public:
    // Sized to the image when one is given.
    static std::shared_ptr<ImageView> create(gfx::ImagePtr image = nullptr);
    static std::shared_ptr<ImageView> create(const gfx::Rect& frame) {
        return make<ImageView>(frame);
    }
    explicit ImageView(const gfx::Rect& frame = {});
    ~ImageView() override;
    std::string className() const override { return "ImageView"; }

    const gfx::ImagePtr& image() const { return image_; }
    void setImage(gfx::ImagePtr image);
    const gfx::ImagePtr& highlightedImage() const { return highlightedImage_; }
    void setHighlightedImage(gfx::ImagePtr image);
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool on);

    const std::vector<gfx::ImagePtr>& animationImages() const { return animationImages_; }
    void setAnimationImages(std::vector<gfx::ImagePtr> images);
    double animationDuration() const;
    void setAnimationDuration(double seconds) { animationDuration_ = seconds; }
    int animationRepeatCount() const { return animationRepeatCount_; }
    void setAnimationRepeatCount(int count) { animationRepeatCount_ = count < 0 ? 0 : count; }
    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return animating_; }
    // The frame shown now, -1 when not animating.
    int currentAnimationFrame() const;
    // The picture on screen now: an animation frame, the highlighted image or the image.
    gfx::ImagePtr displayedImage() const;

    // Darkens the picture (a pressed button's image).
    void setDimmed(bool on);
    bool isDimmed() const { return dimmed_; }

    // Where an image of `imageSize` goes in `bounds` for the content mode.
    static gfx::Rect imageRectForContentMode(ContentMode mode, gfx::Size imageSize,
                                             const gfx::Rect& bounds);

    gfx::Size sizeThatFits(gfx::Size size) const override;
    void draw(gfx::Canvas& canvas, const gfx::Rect& rect) override;

  private:
    void scheduleTick();

    gfx::ImagePtr image_;
    gfx::ImagePtr highlightedImage_;
    std::vector<gfx::ImagePtr> animationImages_;
    double animationDuration_ = 0;
    int animationRepeatCount_ = 0;
    double animationStart_ = 0;
    bool animating_ = false;
    bool highlighted_ = false;
    bool dimmed_ = false;
};

}  // namespace ui
