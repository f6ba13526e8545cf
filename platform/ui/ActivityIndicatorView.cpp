/*
 * Draws a wheel of twelve spokes whose bright lead spoke is worked out from the main loop's clock,
 * not from a stored frame count. startAnimating records the start time, currentSpoke turns the
 * time since then into a spoke, and draw fades the others by their distance behind it.
 */
#include "ui/ActivityIndicatorView.h"

#include <cmath>
#include <numbers>

#include "base/RunLoop.h"
#include "gfx/Canvas.h"

namespace ui {

namespace {
constexpr int kSpokes = 12;
constexpr double kTurnSeconds = 1.0;
}  // namespace

std::shared_ptr<ActivityIndicatorView> ActivityIndicatorView::create(
    ActivityIndicatorViewStyle style) {
    return make<ActivityIndicatorView>(style);
}

ActivityIndicatorView::ActivityIndicatorView(ActivityIndicatorViewStyle style) : style_(style) {
    setUserInteractionEnabled(false);
    setOpaque(false);
}

void ActivityIndicatorView::setUp() {
    View::setUp();
    gfx::Size s = sizeThatFits({});
    setFrame({{0, 0}, s});
    setHidden(hidesWhenStopped_);
}

void ActivityIndicatorView::setActivityIndicatorViewStyle(ActivityIndicatorViewStyle style) {
    style_ = style;
    // setFrame would resize the view from its top left corner, so the old centre is put back
    // afterwards.
    gfx::Point c = center();
    gfx::Rect f = frame();
    f.size = sizeThatFits({});
    setFrame(f);
    setCenter(c);
    setNeedsDisplay();
}

gfx::Color ActivityIndicatorView::color() const {
    if (color_) return *color_;
    return style_ == ActivityIndicatorViewStyle::Gray ? gfx::Color::gray() : gfx::Color::white();
}

void ActivityIndicatorView::setHidesWhenStopped(bool on) {
    hidesWhenStopped_ = on;
    if (!animating_) setHidden(on);
}

void ActivityIndicatorView::startAnimating() {
    // A second call while turning must not reset startedAt_, or the wheel would jump back to spoke
    // 0.
    if (animating_) return;
    animating_ = true;
    startedAt_ = base::RunLoop::main().now();
    setHidden(false);
    setNeedsDisplay();
}

void ActivityIndicatorView::stopAnimating() {
    if (!animating_) return;
    animating_ = false;
    if (hidesWhenStopped_) setHidden(true);
    setNeedsDisplay();
}

int ActivityIndicatorView::currentSpoke() const {
    if (!animating_) return 0;
    double t = base::RunLoop::main().now() - startedAt_;
    // A quarter of a second in, 0.25 * 12 gives spoke 3; the remainder wraps later turns.
    return int(std::floor(t / kTurnSeconds * kSpokes)) % kSpokes;
}

gfx::Size ActivityIndicatorView::sizeThatFits(gfx::Size) const {
    return style_ == ActivityIndicatorViewStyle::WhiteLarge ? gfx::Size{37, 37} : gfx::Size{20, 20};
}

void ActivityIndicatorView::draw(gfx::Canvas& canvas, const gfx::Rect&) {
    gfx::Rect b = bounds();
    double r = std::min(b.width(), b.height()) / 2;
    gfx::Point c = b.center();
    canvas.save();
    canvas.setLineWidth(r * 0.2);
    canvas.setLineCap(gfx::LineCap::Round);
    int lead = currentSpoke();
    for (int i = 0; i < kSpokes; ++i) {
        double angle = 2 * std::numbers::pi * i / kSpokes - std::numbers::pi / 2;
        // Adding kSpokes keeps the remainder from going negative. With lead 3, spoke 3 has age 0
        // and the colour's full alpha, spoke 2 has age 1, and spoke 4 has age 11, which leaves 0.3
        // of it.
        int age = (lead - i + kSpokes) % kSpokes;
        gfx::Color col = color();
        canvas.setStrokeColor(col.withAlpha(col.a * (1.0 - 0.7 * age / (kSpokes - 1))));
        gfx::Point dir{std::cos(angle), std::sin(angle)};
        canvas.strokeLine(c + dir * (r * 0.5), c + dir * (r * 0.9));
    }
    canvas.restore();
}

}  // namespace ui
