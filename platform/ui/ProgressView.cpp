/*
 * Paints the bar in two layers, track first and filled part over it, from a progress value held
 * within 0..1. Changing the progress only stores it and asks for a redraw.
 */
#include "ui/ProgressView.h"

#include <algorithm>
#include <cmath>

#include "gfx/Canvas.h"

namespace ui {

std::shared_ptr<ProgressView> ProgressView::create(ProgressViewStyle style) {
    auto v = make<ProgressView>(style);
    v->setFrame({0, 0, 0, kHeight});
    return v;
}

ProgressView::ProgressView(ProgressViewStyle style) : style_(style) {
    setUserInteractionEnabled(false);
    setOpaque(false);
}

void ProgressView::setProgress_animated(double p, bool) {
    // NaN is caught first because std::clamp would hand it back unchanged; 1.7 is stored as 1 and
    // -3 as 0.
    progress_ = std::isnan(p) ? 0 : std::clamp(p, 0.0, 1.0);
    setNeedsDisplay();
}

gfx::Color ProgressView::trackTintColor() const {
    return trackTint_.value_or(gfx::Color::fromRGB255(183, 183, 183));
}

gfx::Size ProgressView::sizeThatFits(gfx::Size size) const {
    return {size.width > 0 ? size.width : bounds().width(), kHeight};
}

void ProgressView::draw(gfx::Canvas& canvas, const gfx::Rect&) {
    gfx::Rect b = bounds();
    gfx::Rect done{b.minX(), b.minY(), b.width() * progress_, b.height()};
    // An image takes precedence over the tint. The Bar style without a track image leaves the
    // track unpainted.
    if (trackImage_)
        canvas.drawImage(*trackImage_, b);
    else if (style_ != ProgressViewStyle::Bar)
        canvas.setFillColor(trackTintColor()), canvas.fillRect(b);
    if (done.width() <= 0) return;
    if (progressImage_)
        canvas.drawImage(*progressImage_, done);
    else
        canvas.setFillColor(progressTintColor()), canvas.fillRect(done);
}

}  // namespace ui
