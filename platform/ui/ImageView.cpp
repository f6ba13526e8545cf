/*
 * Picks one picture, from the running animation, the highlighted image or the plain image, and
 * paints it in a rectangle worked out from the content mode. The current animation frame is not
 * stored: it comes from the main run loop's clock and the start time whenever it is asked for, so
 * drawing and measuring follow the same rule. A chain of delayed tasks, one pending at a time,
 * requests the redraws and ends a counted run. The tasks are posted under the view's address,
 * which start, stop and destruction use to cancel them.
 */
#include "ui/ImageView.h"

#include <algorithm>
#include <cmath>

#include "base/RunLoop.h"
#include "gfx/Canvas.h"

namespace ui {

namespace {
constexpr double kDefaultFrameDuration = 1.0 / 30;
}

std::shared_ptr<ImageView> ImageView::create(gfx::ImagePtr image) {
    // The size is read before the next line moves the image away.
    auto v = make<ImageView>(image ? gfx::Rect({0, 0}, image->size()) : gfx::Rect());
    v->setImage(std::move(image));
    return v;
}

ImageView::ImageView(const gfx::Rect& frame) : View(frame) {
    setUserInteractionEnabled(false);
    setOpaque(false);
}

ImageView::~ImageView() {
    // The pending tick holds a raw pointer to this view, so it must not outlive it.
    base::RunLoop::main().cancelAll(this);
}

void ImageView::setImage(gfx::ImagePtr image) {
    image_ = std::move(image);
    setNeedsDisplay();
}

void ImageView::setHighlightedImage(gfx::ImagePtr image) {
    highlightedImage_ = std::move(image);
    setNeedsDisplay();
}

void ImageView::setHighlighted(bool on) {
    highlighted_ = on;
    setNeedsDisplay();
}

void ImageView::setDimmed(bool on) {
    dimmed_ = on;
    setNeedsDisplay();
}

void ImageView::setAnimationImages(std::vector<gfx::ImagePtr> images) {
    // Null entries would lengthen the sequence and show as blank frames.
    std::erase(images, nullptr);
    animationImages_ = std::move(images);
    if (animationImages_.empty()) stopAnimating();
}

double ImageView::animationDuration() const {
    if (animationDuration_ > 0) return animationDuration_;
    return kDefaultFrameDuration * double(animationImages_.size());
}

void ImageView::startAnimating() {
    if (animationImages_.empty()) return;
    // Restarting drops the tick of the earlier run; otherwise two chains would run side by side.
    base::RunLoop::main().cancelAll(this);
    animating_ = true;
    animationStart_ = base::RunLoop::main().now();
    scheduleTick();
    setNeedsDisplay();
}

void ImageView::stopAnimating() {
    base::RunLoop::main().cancelAll(this);
    if (!animating_) return;
    animating_ = false;
    setNeedsDisplay();
}

int ImageView::currentAnimationFrame() const {
    if (!animating_ || animationImages_.empty()) return -1;
    double frame = animationDuration() / double(animationImages_.size());
    if (frame <= 0) return 0;
    // The clock counts seconds since 1970 (about 1e-7 s of precision), so a frame boundary the
    // clock reaches exactly must not fall just short of it.
    auto n = static_cast<long long>(
        std::floor((base::RunLoop::main().now() - animationStart_) / frame + 1e-5));
    // Wraps for repeats: with 4 images of 0.1 s each, 0.95 s after the start n is 9 and frame 1
    // shows.
    return int(n % static_cast<long long>(animationImages_.size()));
}

// One task per frame keeps the view redrawn and ends a counted animation on time.
void ImageView::scheduleTick() {
    double frame = animationDuration() / double(animationImages_.size());
    double elapsed = base::RunLoop::main().now() - animationStart_;
    // -1 marks an endless run.
    double total = animationRepeatCount_ > 0 ? animationDuration() * animationRepeatCount_ : -1;
    if (total >= 0 && elapsed + 1e-6 >= total) {
        stopAnimating();
        return;
    }
    // The next frame boundary after now: with 0.1 s frames and 0.25 s elapsed, floor(2.5) + 1
    // gives 0.3, so the delay is 0.05 s.
    double next = (std::floor(elapsed / frame + 1e-5) + 1) * frame;
    // The clock counts seconds since 1970, so steps far below a microsecond do not move it.
    if (next - elapsed < 1e-6) next += frame;
    // A counted run never waits past its end.
    if (total >= 0) next = std::min(next, total);
    base::RunLoop::main().postDelayed(
        std::max(next - elapsed, 0.0),
        [this] {
            setNeedsDisplay();
            scheduleTick();
        },
        this);
}

gfx::ImagePtr ImageView::displayedImage() const {
    int f = currentAnimationFrame();
    // An animation frame wins over the highlighted look.
    if (f >= 0) return animationImages_[std::size_t(f)];
    if (highlighted_ && highlightedImage_) return highlightedImage_;
    return image_;
}

gfx::Rect ImageView::imageRectForContentMode(ContentMode mode, gfx::Size s, const gfx::Rect& b) {
    double w = s.width, h = s.height;
    switch (mode) {
        case ContentMode::ScaleToFill:
        case ContentMode::Redraw:
            return b;
        case ContentMode::ScaleAspectFit:
        case ContentMode::ScaleAspectFill: {
            if (w <= 0 || h <= 0) return b;
            double sx = b.width() / w, sy = b.height() / h;
            // Fit takes the smaller scale, fill the larger. A 200x100 image in 100x100 bounds has
            // scales 0.5 and 1: fit gives 100x50 at y 25, fill gives 200x100 at x -50, spilling
            // over both sides.
            double k = mode == ContentMode::ScaleAspectFit ? std::min(sx, sy) : std::max(sx, sy);
            return {b.midX() - w * k / 2, b.midY() - h * k / 2, w * k, h * k};
        }
        case ContentMode::Center:
            return {b.midX() - w / 2, b.midY() - h / 2, w, h};
        case ContentMode::Top:
            return {b.midX() - w / 2, b.minY(), w, h};
        case ContentMode::Bottom:
            return {b.midX() - w / 2, b.maxY() - h, w, h};
        case ContentMode::Left:
            return {b.minX(), b.midY() - h / 2, w, h};
        case ContentMode::Right:
            return {b.maxX() - w, b.midY() - h / 2, w, h};
        case ContentMode::TopLeft:
            return {b.minX(), b.minY(), w, h};
        case ContentMode::TopRight:
            return {b.maxX() - w, b.minY(), w, h};
        case ContentMode::BottomLeft:
            return {b.minX(), b.maxY() - h, w, h};
        case ContentMode::BottomRight:
            return {b.maxX() - w, b.maxY() - h, w, h};
    }
    return b;
}

gfx::Size ImageView::sizeThatFits(gfx::Size) const {
    // Ignores the offered size, and follows the current frame while animating.
    auto img = displayedImage();
    return img ? img->size() : gfx::Size{0, 0};
}

void ImageView::draw(gfx::Canvas& canvas, const gfx::Rect&) {
    auto img = displayedImage();
    if (!img) return;
    gfx::Rect r = imageRectForContentMode(contentMode(), img->size(), bounds());
    std::optional<gfx::Color> tint;
    if (img->renderingMode() == gfx::ImageRenderingMode::AlwaysTemplate) tint = tintColor();
    canvas.drawImage(*img, r, 1, tint);
    if (dimmed_) {
        canvas.save();
        // Masking with the picture itself keeps the dark layer off its transparent parts; save and
        // restore confine the mask and fill colour to this step.
        canvas.clipToMask(r, *img);
        canvas.setFillColor(gfx::Color::black().withAlpha(0.3));
        canvas.fillRect(r);
        canvas.restore();
    }
}

}  // namespace ui
