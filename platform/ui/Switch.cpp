/*
 * Draws the switch and changes its state in two ways: setOn_animated() does so silently, while a
 * finished touch flips it and then sends ValueChanged. Both mark the view for redrawing, and
 * draw() derives everything from the bounds, the flag and the two colours.
 */
#include "ui/Switch.h"

#include "gfx/Canvas.h"
#include "ui/Touch.h"

namespace ui {

namespace {
const gfx::Color kDefaultOnTint = gfx::Color::fromRGB255(76, 217, 100);
}

// Just the origin of the frame is used; its size gives way to kSize.
Switch::Switch(const gfx::Rect& frame) : Control({frame.origin, kSize}), onTint_(kDefaultOnTint) {
    setOpaque(false);
}

void Switch::setOn_animated(bool on, bool animated) {
    (void)animated;  // the thumb has no separate model value to animate
    if (on_ == on) return;
    on_ = on;
    setNeedsDisplay();
}

void Switch::setOnTintColor(std::optional<gfx::Color> c) {
    onTint_ = c.value_or(kDefaultOnTint);
    setNeedsDisplay();
}

void Switch::setThumbTintColor(std::optional<gfx::Color> c) {
    thumbTint_ = c.value_or(gfx::Color::white());
    setNeedsDisplay();
}

gfx::Size Switch::sizeThatFits(gfx::Size) const {
    return kSize;
}

void Switch::endTrackingWithTouch_withEvent(Touch* touch, Event* event) {
    Control::endTrackingWithTouch_withEvent(touch, event);
    // The negative inset enlarges the bounds, so a finger lifted slightly outside still flips the
    // switch. A null touch or a lift farther out changes nothing.
    if (!touch || !bounds().insetBy(-kDragSlop, -kDragSlop).contains(touch->locationInView(this)))
        return;
    // Flipped before the actions are sent, so that a handler calling isOn() reads the new value.
    on_ = !on_;
    setNeedsDisplay();
    sendActionsForControlEvents(ControlEvent::ValueChanged);
}

void Switch::draw(gfx::Canvas& canvas, const gfx::Rect&) {
    gfx::Rect b = bounds().insetBy(1, 1);
    double r = b.height() / 2;
    canvas.save();
    if (!isEnabled()) canvas.setAlpha(0.5);
    canvas.beginPath();
    canvas.addRoundedRect(b, r);
    if (on_) {
        canvas.setFillColor(onTint_);
        canvas.fillPath();
    } else {
        canvas.setStrokeColor(gfx::Color::fromWhite(0.9));
        canvas.setLineWidth(1.5);
        canvas.strokePath();
    }
    double d = b.height() - 2;
    // At 51 x 31 the track is 49 x 29 from (1, 1), so d is 27 and the thumb's left edge is at 22
    // when on, 2 when off.
    gfx::Rect thumb{on_ ? b.maxX() - d - 1 : b.minX() + 1, b.minY() + 1, d, d};
    // Set after the track is painted, so the thumb alone casts the shadow.
    canvas.setShadow({0, 2}, 3, gfx::Color::black().withAlpha(0.25));
    canvas.setFillColor(thumbTint_);
    canvas.fillEllipse(thumb);
    canvas.restore();
}

bool Switch::preemptsGestureRecognizer(const GestureRecognizer& r) const {
    return isSingleTap(r);
}

}  // namespace ui
