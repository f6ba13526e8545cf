/*
 * The same picture is held by two image views, the second one flipped and placed inside a clipping
 * box under the first. The reflection setters store their value and then call updateReflection(),
 * which works out the whole layout again from the bounds and the stored fields, so their order
 * does not matter. A layout pass takes the same route.
 */
#include "src/Common/widgets/ReflectionImageView.h"

#include "gfx/Image.h"
#include "gfx/Layer.h"
#include "ui/ImageView.h"

ReflectionImageView::ReflectionImageView(const gfx::Rect& frame) : ui::View(frame) {}

void ReflectionImageView::setUp() {
    ui::View::setUp();
    imageView_ = ui::ImageView::create(bounds());
    imageView_->setContentMode(ui::ContentMode::ScaleToFill);
    // The reflection hangs below the bounds, so the view never clips; the clip box shows only the
    // top part of the mirrored picture (the picture's bottom).
    reflectionClip_ = ui::View::create();
    reflectionClip_->setClipsToBounds(true);
    reflectionClip_->setUserInteractionEnabled(false);
    reflectionView_ = ui::ImageView::create(bounds());
    reflectionView_->setContentMode(ui::ContentMode::ScaleToFill);
    reflectionClip_->addSubview(reflectionView_);
    // Added before the picture, so that the picture and its shadow lie in front wherever the two
    // overlap.
    addSubview(reflectionClip_);
    addSubview(imageView_);
    updateReflection();
}

std::shared_ptr<const gfx::Image> ReflectionImageView::image() const {
    return imageView_->image();
}

// The reflection gets the picture at its own scale, with only the orientation changed to a
// top-to-bottom flip. A null image clears both views and hides the clip box.
void ReflectionImageView::setImage(std::shared_ptr<const gfx::Image> image) {
    imageView_->setImage(image);
    reflectionView_->setImage(
        image ? image->withScale(image->scale(), gfx::ImageOrientation::DownMirrored) : nullptr);
    updateReflection();
}

void ReflectionImageView::setReflectionScale(double scale) {
    reflectionScale_ = scale;
    updateReflection();
}

void ReflectionImageView::setReflectionAlpha(double alpha) {
    reflectionAlpha_ = alpha;
    updateReflection();
}

void ReflectionImageView::setReflectionGap(double gap) {
    reflectionGap_ = gap;
    updateReflection();
}

void ReflectionImageView::setShadow(gfx::Size offset, double blur) {
    const auto& layer = imageView_->layer();
    layer->setShadowColor(gfx::Color::black());
    layer->setShadowOffset(offset);
    layer->setShadowRadius(blur);
    layer->setShadowOpacity(0.5);
}

void ReflectionImageView::layoutSubviews() {
    updateReflection();
}

void ReflectionImageView::updateReflection() {
    // The subviews are made in setUp(), so a layout or setter call before then has nothing to
    // arrange.
    if (!imageView_) return;
    const gfx::Size size = bounds().size;
    imageView_->setFrame(gfx::Rect(0, 0, size.width, size.height));
    // For a 200 × 300 view with scale 0.5 and gap 4, the box starts at y 304 and is 150 tall. The
    // mirrored picture inside keeps its full 300, so it is cut off and not squashed.
    reflectionClip_->setFrame(
        gfx::Rect(0, size.height + reflectionGap_, size.width, size.height * reflectionScale_));
    reflectionView_->setFrame(gfx::Rect(0, 0, size.width, size.height));
    reflectionClip_->setAlpha(reflectionAlpha_);
    reflectionClip_->setHidden(!imageView_->image());
}
