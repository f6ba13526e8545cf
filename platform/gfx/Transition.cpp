/*
 * Holds the picture of a layer's old content and works out facts about the transition from its
 * type and rectangle. willStart takes the picture only if none was set before, and it goes through
 * setSnapshot, so the opacity flag is worked out again with each new picture. The genie helper
 * maps the target rectangle into the layer's own coordinates.
 */
#include "gfx/Transition.h"

#include <cmath>
#include <cstdint>

#include "gfx/AffineTransform.h"
#include "gfx/Bitmap.h"
#include "gfx/Image.h"
#include "gfx/Layer.h"
#include "gfx/Renderer.h"

namespace gfx {

void Transition::willStart(const Layer& layer) {
    // At the device's scale, so the old content is as sharp as the window shows it.
    if (!snapshot_) setSnapshot(Renderer::renderContent(layer, Image::preferredScale()));
}

void Transition::setSnapshot(std::shared_ptr<const Image> image) {
    snapshot_ = std::move(image);
    snapshotOpaque_ = false;
    if (!snapshot_ || snapshot_->pixelWidth() <= 0 || snapshot_->pixelHeight() <= 0) return;
    const Bitmap& pixels = snapshot_->bitmap();
    const std::uint32_t* p = pixels.data();
    const std::size_t count = std::size_t(pixels.width()) * std::size_t(pixels.height());
    std::uint32_t all = 0xff000000u;
    // ANDing keeps an alpha bit only if each pixel has it set, so a single pixel with alpha 0xfe
    // makes the result false.
    for (std::size_t i = 0; i < count; ++i) all &= p[i];
    snapshotOpaque_ = (all >> 24) == 0xff;
}

bool Transition::isGenie() const {
    return type_ == TransitionType::GenieInto || type_ == TransitionType::GenieOutOf;
}

bool Transition::isFlip() const {
    return type_ == TransitionType::FlipFromLeft || type_ == TransitionType::FlipFromRight ||
           type_ == TransitionType::FlipFromTop || type_ == TransitionType::FlipFromBottom;
}

Rect Transition::genieRectInLayer(const Layer& layer) const {
    const Rect b = layer.bounds();
    const Point a{b.minX() + layer.anchorPoint().x * b.width(),
                  b.minY() + layer.anchorPoint().y * b.height()};
    // The order matters: the anchor goes to the origin, the transform acts about it, then the
    // anchor lands on position. With bounds 100 by 50 at the origin, anchor (0.5, 0.5), identity
    // transform and position (200, 100), the superlayer point (200, 100) maps back to (50, 25).
    const AffineTransform toSuper =
        AffineTransform::makeTranslation(-a.x, -a.y)
            .concat(layer.transform().affine())
            .concat(AffineTransform::makeTranslation(layer.position().x, layer.position().y));
    if (std::fabs(toSuper.determinant()) < 1e-12) return Rect::null();
    return toSuper.inverted().apply(genieRect_);
}

}  // namespace gfx
