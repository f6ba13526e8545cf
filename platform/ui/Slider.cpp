/*
 * Turns a horizontal drag of the thumb into a value within the minimum and maximum, and draws the
 * track and thumb. trackRectForBounds and thumbRectForBounds_trackRect_value supply the geometry
 * for both drawing and touch handling. Tracking records where the drag began, dragTo() derives
 * each value from that start, and the tracking methods decide when ValueChanged goes out. Setting
 * the value from code sends no action.
 */
#include "ui/Slider.h"

#include <algorithm>

#include "gfx/Canvas.h"
#include "ui/PanGestureRecognizer.h"
#include "ui/SwipeGestureRecognizer.h"
#include "ui/Touch.h"

namespace ui {

namespace {
// Extra points around the thumb that still pick it up.
constexpr double kThumbSlop = 10;
}  // namespace

Slider::Slider(const gfx::Rect& frame) : Control(frame) {
    setOpaque(false);
}

void Slider::setValue_animated(double value, bool animated) {
    (void)animated;  // the model value changes at once
    // std::clamp requires its lower bound not to exceed the upper, which the inner max guarantees.
    double v = std::clamp(value, min_, std::max(min_, max_));
    if (v == value_) return;
    value_ = v;
    setNeedsDisplay();
}

void Slider::setMinimumValue(double v) {
    min_ = v;
    // Raising the minimum past the maximum drags the maximum along, so the range never inverts.
    // From 0 to 1, a minimum of 5 gives 5 to 5, and the setValue below then moves the value to 5.
    if (max_ < min_) max_ = min_;
    setValue(value_);
}

void Slider::setMaximumValue(double v) {
    max_ = v;
    if (min_ > max_) min_ = max_;
    setValue(value_);
}

// Looks for the exact state combination, then for Normal. A null image stored for a state counts
// as found, so it does not fall back.
gfx::ImagePtr Slider::lookup(const std::map<ControlStates, gfx::ImagePtr>& t, ControlStates s) {
    if (auto it = t.find(s); it != t.end()) return it->second;
    if (auto it = t.find(ControlState::Normal); it != t.end()) return it->second;
    return nullptr;
}

void Slider::setThumbImage_forState(gfx::ImagePtr image, ControlStates state) {
    thumbImages_[state] = std::move(image);
    setNeedsDisplay();
}
gfx::ImagePtr Slider::thumbImageForState(ControlStates state) const {
    return lookup(thumbImages_, state);
}
void Slider::setMinimumTrackImage_forState(gfx::ImagePtr image, ControlStates state) {
    minTrackImages_[state] = std::move(image);
    setNeedsDisplay();
}
gfx::ImagePtr Slider::minimumTrackImageForState(ControlStates state) const {
    return lookup(minTrackImages_, state);
}
void Slider::setMaximumTrackImage_forState(gfx::ImagePtr image, ControlStates state) {
    maxTrackImages_[state] = std::move(image);
    setNeedsDisplay();
}
gfx::ImagePtr Slider::maximumTrackImageForState(ControlStates state) const {
    return lookup(maxTrackImages_, state);
}

gfx::Size Slider::thumbSize() const {
    auto img = currentThumbImage();
    return img ? img->size() : gfx::Size{kThumbSize, kThumbSize};
}

gfx::Rect Slider::trackRectForBounds(const gfx::Rect& b) const {
    double h = kTrackHeight;
    // A minimum track image taller than the default thickens the whole track, including the
    // maximum part.
    if (auto img = minimumTrackImageForState(state())) h = std::max(h, img->size().height);
    return {b.minX(), b.midY() - h / 2, b.width(), h};
}

gfx::Rect Slider::thumbRectForBounds_trackRect_value(const gfx::Rect& b, const gfx::Rect& track,
                                                     double value) const {
    gfx::Size t = thumbSize();
    // An empty range puts the thumb at the left end instead of dividing by zero.
    double f = max_ > min_ ? (value - min_) / (max_ - min_) : 0;
    // The thumb stays within the track, so its travel is the track width less its own. With a
    // track of 228, a thumb of 28 and a range of 0 to 1, the value 0.25 puts its left edge at 0.25
    // * 200 = 50.
    double x = track.minX() + f * (track.width() - t.width);
    return {x, b.midY() - t.height / 2, t.width, t.height};
}

bool Slider::beginTrackingWithTouch_withEvent(Touch& touch, Event* event) {
    Control::beginTrackingWithTouch_withEvent(touch, event);
    gfx::Rect b = bounds();
    gfx::Rect thumb = thumbRectForBounds_trackRect_value(b, trackRectForBounds(b), value_);
    if (!thumb.insetBy(-kThumbSlop, -kThumbSlop).contains(touch.locationInView(this))) return false;
    // Start value and position are kept so the drag is relative: picking up the thumb off centre
    // does not make it jump.
    dragStartValue_ = value_;
    dragStartX_ = touch.locationInView(this).x;
    changedWhileTracking_ = false;
    return true;
}

bool Slider::dragTo(const Touch& touch) {
    gfx::Rect b = bounds();
    double travel = trackRectForBounds(b).width() - thumbSize().width;
    if (travel <= 0) return false;
    double dx = touch.locationInView(this).x - dragStartX_;
    double before = value_;
    // Computed from the start of the drag, not the previous move, so clamping at an end does not
    // shift the thumb relative to the finger once it returns. With a travel of 200 and a range of
    // 0 to 1, moving 50 points adds 0.25.
    setValue(dragStartValue_ + dx / travel * (max_ - min_));
    return value_ != before;
}

bool Slider::continueTrackingWithTouch_withEvent(Touch& touch, Event* event) {
    Control::continueTrackingWithTouch_withEvent(touch, event);
    if (dragTo(touch)) {
        changedWhileTracking_ = true;
        if (continuous_) sendActionsForControlEvents(ControlEvent::ValueChanged);
    }
    return true;
}

void Slider::endTrackingWithTouch_withEvent(Touch* touch, Event* event) {
    Control::endTrackingWithTouch_withEvent(touch, event);
    // The final position may differ from the last move, so it is applied too. A null touch leaves
    // the value alone.
    bool changed = touch && dragTo(*touch);
    if (changed && continuous_) sendActionsForControlEvents(ControlEvent::ValueChanged);
    // A non-continuous slider sends one action for the whole drag, even if the last step itself
    // changed nothing.
    if (!continuous_ && (changed || changedWhileTracking_))
        sendActionsForControlEvents(ControlEvent::ValueChanged);
    changedWhileTracking_ = false;
}

gfx::Size Slider::sizeThatFits(gfx::Size size) const {
    return {size.width > 0 ? size.width : bounds().width(), std::max(31.0, thumbSize().height)};
}

void Slider::draw(gfx::Canvas& canvas, const gfx::Rect&) {
    gfx::Rect b = bounds();
    gfx::Rect track = trackRectForBounds(b);
    gfx::Rect thumb = thumbRectForBounds_trackRect_value(b, track, value_);
    // The two track parts meet under the middle of the thumb, which hides the seam when it is
    // drawn last.
    double split = thumb.midX();
    gfx::Rect minPart{track.minX(), track.minY(), split - track.minX(), track.height()};
    gfx::Rect maxPart{split, track.minY(), track.maxX() - split, track.height()};
    canvas.save();
    if (!isEnabled()) canvas.setAlpha(0.5);
    if (auto img = minimumTrackImageForState(state()))
        canvas.drawImage(*img, minPart);
    else
        canvas.setFillColor(minTint_.value_or(tintColor())), canvas.fillRect(minPart);
    if (auto img = maximumTrackImageForState(state()))
        canvas.drawImage(*img, maxPart);
    else
        canvas.setFillColor(maxTint_.value_or(gfx::Color::fromRGB255(183, 183, 183))),
            canvas.fillRect(maxPart);
    if (auto img = currentThumbImage()) {
        canvas.drawImage(*img, thumb);
    } else {
        // The shadow is set after the track is drawn so it falls from the thumb alone; restore()
        // then removes it.
        canvas.setShadow({0, 2}, 3, gfx::Color::black().withAlpha(0.25));
        canvas.setFillColor(thumbTint_.value_or(gfx::Color::white()));
        canvas.fillEllipse(thumb);
    }
    canvas.restore();
}

bool Slider::preemptsGestureRecognizer(const GestureRecognizer& r) const {
    // A drag on the thumb belongs to the slider.
    if (!isTracking()) return false;
    return dynamic_cast<const PanGestureRecognizer*>(&r) ||
           dynamic_cast<const SwipeGestureRecognizer*>(&r);
}

}  // namespace ui
