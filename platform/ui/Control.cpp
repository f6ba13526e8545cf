/*
 * Follows one touch at a time and turns it into control events, which run the registered actions.
 * touchesBegan stores the touch in trackingTouch_; the later handlers ignore calls without it, and
 * its end or cancellation releases it. tracking_ is separate: once a begin or continue hook
 * returns false, the hooks and the highlight updates during drags stop, but events for the touch
 * are still sent. State changes reach subclasses through stateDidChange.
 */
#include "ui/Control.h"

#include <algorithm>

#include "ui/Event.h"
#include "ui/GestureRecognizer.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/Touch.h"
#include "ui/TouchRouter.h"

namespace ui {

Control::Control(const gfx::Rect& frame) : View(frame) {
    TouchRouter::installIfNeeded();
}
Control::~Control() = default;

void Control::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // Dropping the touch makes its later moves and its end return early, without events.
    // highlighted_ is set directly so that stateDidChange runs once, below, for both changes.
    if (!enabled && tracking_) {
        tracking_ = false;
        trackingTouch_.reset();
        highlighted_ = false;
    }
    stateDidChange();
}

void Control::setSelected(bool selected) {
    if (selected_ == selected) return;
    selected_ = selected;
    stateDidChange();
}

void Control::setHighlighted(bool highlighted) {
    if (highlighted_ == highlighted) return;
    highlighted_ = highlighted;
    stateDidChange();
}

ControlStates Control::state() const {
    ControlStates s = ControlState::Normal;
    if (highlighted_) s |= ControlState::Highlighted;
    if (!enabled_) s |= ControlState::Disabled;
    if (selected_) s |= ControlState::Selected;
    return s;
}

void Control::setContentHorizontalAlignment(ContentHorizontalAlignment a) {
    hAlign_ = a;
    setNeedsLayout();
}

void Control::setContentVerticalAlignment(ContentVerticalAlignment a) {
    vAlign_ = a;
    setNeedsLayout();
}

int Control::addAction(Action action, ControlEvents events) {
    // With no owner, the registration can be removed by its token or by a removal for all targets,
    // but not by naming a target.
    return addAction(std::move(action), events, nullptr);
}

int Control::addAction(Action action, ControlEvents events, const void* owner) {
    // Tokens count up from 1 and are not reused after a removal.
    int token = nextToken_++;
    actions_.push_back({token, owner, events, std::move(action)});
    return token;
}

void Control::removeAction(int token) {
    std::erase_if(actions_, [&](auto& r) { return r.token == token; });
}

void Control::removeTarget_action_forControlEvents(const void* target, ControlEvents events) {
    // A registration for TouchDown and TouchUpInside (1 + 64 = 65) that loses TouchUpInside keeps
    // 1 and stays; it is erased below only when nothing is left.
    for (auto& r : actions_)
        if (!target || r.owner == target) r.events &= ~events;
    std::erase_if(actions_, [](auto& r) { return r.events == 0; });
}

ControlEvents Control::allControlEvents() const {
    ControlEvents all = 0;
    for (auto& r : actions_) all |= r.events;
    return all;
}

void Control::sendActionsForControlEvents(ControlEvents events) {
    auto self = shared_from_this();  // an action may remove this control from its superview
    for (int bit = 0; bit < 32; ++bit) {
        ControlEvents e = 1u << bit;
        if (!(events & e)) continue;
        // Iterates over a copy because an action may add or remove registrations. Such a change
        // does not affect the event being sent, but counts from the next bit on, where the copy is
        // taken again.
        auto regs = actions_;
        for (auto& r : regs)
            if (r.events & e) r.action(*this);
    }
}

bool Control::isInsideForTracking(const Touch& touch) const {
    gfx::Point p = touch.locationInView(this);
    // A negative inset grows the area: a control 100 wide with bounds starting at 0 accepts x from
    // -70 to 170.
    gfx::Rect area = bounds().insetBy(-kDragSlop, -kDragSlop);
    return area.contains(p);
}

bool Control::beginTrackingWithTouch_withEvent(Touch&, Event*) {
    return true;
}
bool Control::continueTrackingWithTouch_withEvent(Touch&, Event*) {
    return true;
}
void Control::endTrackingWithTouch_withEvent(Touch*, Event*) {}
void Control::cancelTrackingWithEvent(Event*) {}

void Control::touchesBegan(const TouchSet& touches, Event* event) {
    if (!enabled_) return View::touchesBegan(touches, event);
    // While one touch is tracked, further fingers are ignored.
    if (tracking_ || touches.empty()) return;
    trackingTouch_ = touches.front();
    touchInside_ = true;
    tracking_ = true;
    setHighlighted(true);
    ControlEvents down = ControlEvent::TouchDown;
    if (trackingTouch_->tapCount() > 1) down |= ControlEvent::TouchDownRepeat;
    // The hook runs before the actions, so they already see its decision in isTracking().
    if (!beginTrackingWithTouch_withEvent(*trackingTouch_, event)) tracking_ = false;
    sendActionsForControlEvents(down);
}

void Control::touchesMoved(const TouchSet& touches, Event* event) {
    if (!trackingTouch_ ||
        std::find(touches.begin(), touches.end(), trackingTouch_) == touches.end())
        return;
    bool inside = isInsideForTracking(*trackingTouch_);
    // The previous value is needed to tell a crossing from a plain drag: moving from 60 to 80
    // points beyond the edge is an exit, moving on to 90 is not.
    bool was = touchInside_;
    touchInside_ = inside;
    if (tracking_) {
        setHighlighted(inside);
        if (!continueTrackingWithTouch_withEvent(*trackingTouch_, event)) tracking_ = false;
    }
    ControlEvents e = inside ? ControlEvent::TouchDragInside : ControlEvent::TouchDragOutside;
    if (inside && !was) e |= ControlEvent::TouchDragEnter;
    if (!inside && was) e |= ControlEvent::TouchDragExit;
    // Enter and exit go before the drag itself.
    sendActionsForControlEvents(e & (ControlEvent::TouchDragEnter | ControlEvent::TouchDragExit));
    // Needs a second call because a single one runs bits in rising order, which would put the drag
    // (bits 2 and 3) before enter and exit (bits 4 and 5).
    sendActionsForControlEvents(e &
                                (ControlEvent::TouchDragInside | ControlEvent::TouchDragOutside));
}

void Control::touchesEnded(const TouchSet& touches, Event* event) {
    if (!trackingTouch_ ||
        std::find(touches.begin(), touches.end(), trackingTouch_) == touches.end())
        return;
    // Moving the pointer out clears trackingTouch_ before any hook or action runs, while the local
    // keeps the touch alive for them.
    auto touch = std::move(trackingTouch_);
    bool inside = isInsideForTracking(*touch);
    touchInside_ = inside;
    bool wasTracking = tracking_;
    tracking_ = false;
    setHighlighted(false);
    // Skipped when a hook had already refused tracking; the up event below is sent either way.
    if (wasTracking) endTrackingWithTouch_withEvent(touch.get(), event);
    sendActionsForControlEvents(inside ? ControlEvent::TouchUpInside
                                       : ControlEvent::TouchUpOutside);
    // Cleared only after the actions, so that isTouchInside() tells them where the finger lifted.
    touchInside_ = false;
}

void Control::touchesCancelled(const TouchSet& touches, Event* event) {
    if (!trackingTouch_ ||
        std::find(touches.begin(), touches.end(), trackingTouch_) == touches.end())
        return;
    trackingTouch_.reset();
    bool wasTracking = tracking_;
    tracking_ = false;
    touchInside_ = false;
    setHighlighted(false);
    // A cancelled touch gets this hook in place of the end hook, and TouchCancel in place of an up
    // event.
    if (wasTracking) cancelTrackingWithEvent(event);
    sendActionsForControlEvents(ControlEvent::TouchCancel);
}

bool Control::preemptsGestureRecognizer(const GestureRecognizer&) const {
    return false;
}

bool Control::isSingleTap(const GestureRecognizer& r) {
    // Any other kind of recogniser gives null here and so false.
    auto* tap = dynamic_cast<const TapGestureRecognizer*>(&r);
    return tap && tap->numberOfTapsRequired() == 1 && tap->numberOfTouchesRequired() == 1;
}

}  // namespace ui
