/*
 * Counts completed taps over successive rounds of touches and moves the recogniser to Ended or
 * Failed. touchesBegan records where each finger lands, touchesMoved and touchesEnded fail on
 * drift from that start, and touchesEnded counts a tap once the last fingers lift. Between taps a
 * delayed task on the main run loop stands ready to fail the gesture, and the next touchesBegan
 * cancels it.
 */
#include "ui/TapGestureRecognizer.h"

#include <algorithm>

#include "base/RunLoop.h"
#include "ui/Touch.h"

namespace ui {

void TapGestureRecognizer::touchesBegan(const TouchSet& touches, Event* event) {
    GestureRecognizer::touchesBegan(touches, event);
    // The next tap came in time, so the failure posted by touchesEnded must go, or it would fire
    // in the middle of this tap.
    if (awaitingNextTap_) {
        base::RunLoop::main().cancelAll(this);
        awaitingNextTap_ = false;
    }
    mostTouches_ = std::max(mostTouches_, numberOfTouches());
    if (numberOfTouches() > std::size_t(touchesRequired_))
        return setState(GestureRecognizerState::Failed);
    for (auto& t : touches) {
        gfx::Point p = t->locationInWindow();
        starts_[t.get()] = p;
        // Measured from the first tap, not the previous one, so a series of taps can't creep away.
        if (tapsCompleted_ > 0 && p.distanceTo(firstTapLocation_) > kMaximumTapDistance)
            return setState(GestureRecognizerState::Failed);
        if (tapsCompleted_ == 0 && starts_.size() == 1) firstTapLocation_ = p;
    }
}

void TapGestureRecognizer::touchesMoved(const TouchSet& touches, Event* event) {
    GestureRecognizer::touchesMoved(touches, event);
    for (auto& t : touches) {
        auto it = starts_.find(t.get());
        if (it != starts_.end() &&
            t->locationInWindow().distanceTo(it->second) > kAllowableMovement)
            return setState(GestureRecognizerState::Failed);
    }
}

void TapGestureRecognizer::touchesEnded(const TouchSet& touches, Event* event) {
    GestureRecognizer::touchesEnded(touches, event);
    for (auto& t : touches) {
        auto it = starts_.find(t.get());
        if (it != starts_.end() &&
            t->locationInWindow().distanceTo(it->second) > kAllowableMovement)
            return setState(GestureRecognizerState::Failed);
    }
    if (touches.size() < numberOfTouches()) return;  // other fingers are still down
    // Catches too few fingers: with two required, a one-finger tap leaves 1 here.
    if (mostTouches_ != std::size_t(touchesRequired_))
        return setState(GestureRecognizerState::Failed);
    ++tapsCompleted_;
    mostTouches_ = 0;
    starts_.clear();
    if (tapsCompleted_ >= tapsRequired_) return setState(GestureRecognizerState::Ended);
    awaitingNextTap_ = true;
    base::RunLoop::main().postDelayed(
        kMaximumTapInterval,
        [this] {
            awaitingNextTap_ = false;
            setState(GestureRecognizerState::Failed);
        },
        this);
}

void TapGestureRecognizer::reset() {
    GestureRecognizer::reset();
    tapsCompleted_ = 0;
    mostTouches_ = 0;
    awaitingNextTap_ = false;
    starts_.clear();
}

}  // namespace ui
