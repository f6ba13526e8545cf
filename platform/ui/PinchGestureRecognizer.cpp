/*
 * Tracks the distance between two fingers and reports it as a scale relative to a base pair,
 * baseDistance_ and baseScale_. The base is set when the second finger lands and again by
 * setScale(), and moves are computed from it, not from the previous move, so rounding errors do
 * not add up.
 */
#include "ui/PinchGestureRecognizer.h"

#include <cmath>

#include "ui/Event.h"
#include "ui/Touch.h"

namespace ui {

using State = GestureRecognizerState;

double PinchGestureRecognizer::distance() const {
    if (numberOfTouches() < 2) return 0;
    return touches()[0]->locationInWindow().distanceTo(touches()[1]->locationInWindow());
}

// Makes the present distance the new base: after setScale(1) at 200 points, moving to 300 gives
// 1.5.
void PinchGestureRecognizer::setScale(double scale) {
    scale_ = scale;
    baseScale_ = scale;
    baseDistance_ = distance();
}

void PinchGestureRecognizer::touchesBegan(const TouchSet& touches, Event* event) {
    GestureRecognizer::touchesBegan(touches, event);
    for (auto& t : touches)
        if (numberOfTouches() > 2) ignoreTouch_forEvent(t, event);
    // A zero base distance marks that no pair has been measured since the last reset.
    if (numberOfTouches() == 2 && baseDistance_ == 0) {
        baseDistance_ = distance();
        baseScale_ = scale_;
        previousScale_ = scale_;
    }
    lastTime_ = event ? event->timestamp() : lastTime_;
}

void PinchGestureRecognizer::touchesMoved(const TouchSet& touches, Event* event) {
    GestureRecognizer::touchesMoved(touches, event);
    if (numberOfTouches() < 2 || baseDistance_ <= 0) return;
    double d = distance();
    double s = baseScale_ * d / baseDistance_;
    double now = event ? event->timestamp() : lastTime_;
    // Fingers may report one by one at the same instant: measure against the previous instant.
    if (now > lastTime_) {
        previousScale_ = scale_;
        previousTime_ = lastTime_;
        lastTime_ = now;
    }
    if (lastTime_ > previousTime_) velocity_ = (s - previousScale_) / (lastTime_ - previousTime_);
    if (state() == State::Possible) {
        // Until the threshold is passed scale_ stays put; the first report then holds the whole
        // change, so 100 to 106 points begins at 1.06.
        if (std::fabs(d - baseDistance_) <= kHysteresis) return;
        scale_ = s;
        setState(State::Began);
        return;
    } else if (state() == State::Began || state() == State::Changed) {
        scale_ = s;
        setState(State::Changed);
    }
}

void PinchGestureRecognizer::touchesEnded(const TouchSet& touches, Event* event) {
    GestureRecognizer::touchesEnded(touches, event);
    // The count still includes the lifted touches, so the subtraction gives the fingers that
    // remain.
    if (numberOfTouches() - touches.size() >= 2) return;
    if (state() == State::Began || state() == State::Changed)
        setState(State::Ended);
    else if (touches.size() >= numberOfTouches())
        setState(State::Failed);
}

void PinchGestureRecognizer::reset() {
    GestureRecognizer::reset();
    scale_ = 1;
    velocity_ = 0;
    baseScale_ = 1;
    previousScale_ = 1;
    previousTime_ = 0;
    baseDistance_ = 0;
}

}  // namespace ui
