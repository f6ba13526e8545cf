/*
 * Builds a white, edged and shadowed view with one image view inside it. A picture given at
 * creation waits in initialImage_ until setUp has made the image view, then goes through setImage
 * like a later one. layoutSubviews keeps the picture inset by the mat as the bounds change.
 */
#include "src/Common/widgets/FramedSnapshotImageView.h"

#include <algorithm>

#include "gfx/Image.h"
#include "gfx/Layer.h"
#include "ui/ImageView.h"

namespace {

constexpr gfx::Color kFramedSnapshotEdgeColor = gfx::Color::fromRGB255(200, 200, 200);

}  // namespace

std::shared_ptr<FramedSnapshotImageView> FramedSnapshotImageView::create(
    const gfx::Rect& frame, std::shared_ptr<const gfx::Image> image) {
    return make<FramedSnapshotImageView>(frame, std::move(image));
}

void FramedSnapshotImageView::setUp() {
    ui::View::setUp();
    setBackgroundColor(gfx::Color::white());
    layer()->setBorderWidth(1);
    layer()->setBorderColor(kFramedSnapshotEdgeColor);
    layer()->setShadowColor(gfx::Color::black());
    layer()->setShadowOffset({0, 3});
    layer()->setShadowRadius(6);
    layer()->setShadowOpacity(0.35);
    imageView_ = ui::ImageView::create(bounds());
    // The picture is stretched to the inset rectangle, so its proportions follow the frame and not
    // the image.
    imageView_->setContentMode(ui::ContentMode::ScaleToFill);
    imageView_->setUserInteractionEnabled(false);
    addSubview(imageView_);
    setImage(std::move(initialImage_));
    layoutSubviews();
}

std::shared_ptr<const gfx::Image> FramedSnapshotImageView::image() const {
    return imageView_ ? imageView_->image() : nullptr;
}

void FramedSnapshotImageView::setImage(std::shared_ptr<const gfx::Image> image) {
    if (imageView_) imageView_->setImage(std::move(image));
}

void FramedSnapshotImageView::layoutSubviews() {
    if (!imageView_) return;
    const gfx::Rect b = bounds();
    // A print too small for its mat shows the mat alone.
    const double w = std::max(0.0, b.width() - 2 * kMatWidth);
    // A 100 by 80 view leaves 88 by 68 for the picture; a height of 10 gives 0 here, not -2.
    const double h = std::max(0.0, b.height() - 2 * kMatWidth);
    imageView_->setFrame({kMatWidth, kMatWidth, w, h});
}
