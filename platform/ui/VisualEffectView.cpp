/*
 * Draws a blurred copy of the canvas pixels under the view, then lays a translucent tint over it.
 * The blur works on what the canvas already holds, so whatever lies behind must be drawn first.
 * Content sits in a subview made in setUp and resized to the bounds at layout.
 */
#include "ui/VisualEffectView.h"

#include <algorithm>
#include <cmath>

#include "gfx/Canvas.h"

namespace ui {

std::shared_ptr<VisualEffectView> VisualEffectView::create(BlurEffect effect,
                                                           const gfx::Rect& frame) {
    return make<VisualEffectView>(effect, frame);
}

VisualEffectView::VisualEffectView(BlurEffect effect, const gfx::Rect& frame)
    : View(frame), effect_(effect) {
    setOpaque(false);
}

void VisualEffectView::setUp() {
    View::setUp();
    contentView_ = View::create(bounds());
    contentView_->setBackgroundColor(gfx::Color::clear());
    contentView_->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    addSubview(contentView_);
}

void VisualEffectView::layoutSubviews() {
    View::layoutSubviews();
    // contentView_ is null until setUp has run, so layout must come after it.
    contentView_->setFrame(bounds());
}

gfx::Color VisualEffectView::tint() const {
    switch (effect_.style) {
        case BlurEffectStyle::ExtraLight:
            return gfx::Color::fromWhite(0.97, 0.75);
        case BlurEffectStyle::Light:
            return gfx::Color::fromWhite(1.0, 0.5);
        case BlurEffectStyle::Dark:
            return gfx::Color::fromWhite(0.11, 0.73);
    }
    return gfx::Color::fromWhite(1.0, 0.5);
}

void VisualEffectView::draw(gfx::Canvas& canvas, const gfx::Rect&) {
    gfx::Rect b = bounds();
    gfx::AffineTransform m = canvas.ctm();
    // Under rotation, skew or mirroring the covered pixels can't simply be copied as an upright
    // box and drawn back, so the tint is drawn alone.
    bool axisAligned = m.b == 0 && m.c == 0 && m.a > 0 && m.d > 0;
    if (axisAligned) {
        // Read back the pixels under the view, blur them and draw them in place.
        double s = canvas.scale();
        // Rounds outwards so partly covered edge pixels are included. At s = 2, m.a = 1 and tx =
        // 10.25, a left edge at 0 gives 20.5, so x0 = 20 and dest starts at -0.25.
        int x0 = int(std::floor((m.a * b.minX() + m.tx) * s));
        int y0 = int(std::floor((m.d * b.minY() + m.ty) * s));
        int x1 = int(std::ceil((m.a * b.maxX() + m.tx) * s));
        int y1 = int(std::ceil((m.d * b.maxY() + m.ty) * s));
        // Only pixels on the canvas can be read; a view wholly outside it leaves an empty box and
        // skips the blur.
        x0 = std::max(x0, 0), y0 = std::max(y0, 0);
        x1 = std::min(x1, canvas.pixelWidth()), y1 = std::min(y1, canvas.pixelHeight());
        if (x1 > x0 && y1 > y0) {
            gfx::Bitmap all = canvas.bitmap();
            gfx::Bitmap part(x1 - x0, y1 - y0);
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x) part.setArgb(x - x0, y - y0, all.argb(x, y));
            // Converts points to pixels: at s = 2 and m.a = 1, 20 * 2 / 3 is cut to 13. The
            // minimum of 1 covers strongly shrunk views.
            part.boxBlur(std::max(1, int(kBlurRadius * s * m.a / 3)));
            auto image = gfx::Image::fromBitmap(std::move(part), s * m.a);
            // Back to bounds coordinates: the pixel box may be a little larger than the bounds.
            gfx::Rect dest{(x0 / s - m.tx) / m.a, (y0 / s - m.ty) / m.d, (x1 - x0) / s / m.a,
                           (y1 - y0) / s / m.d};
            if (image) canvas.drawImage(*image, dest);
        }
    }
    canvas.setFillColor(tint());
    canvas.fillRect(b);
}

}  // namespace ui
