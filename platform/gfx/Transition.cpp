#include "gfx/Transition.h"

#include <cmath>

#include "gfx/AffineTransform.h"
#include "gfx/Image.h"
#include "gfx/Layer.h"
#include "gfx/Renderer.h"

namespace gfx {

void Transition::willStart(const Layer& layer) {
    // At the device's scale, so the old content is as sharp as the window shows it.
    if (!snapshot_) snapshot_ = Renderer::renderContent(layer, Image::preferredScale());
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
    const AffineTransform toSuper =
        AffineTransform::makeTranslation(-a.x, -a.y)
            .concat(layer.transform().affine())
            .concat(AffineTransform::makeTranslation(layer.position().x, layer.position().y));
    if (std::fabs(toSuper.determinant()) < 1e-12) return Rect::null();
    return toSuper.inverted().apply(genieRect_);
}

}  // namespace gfx
