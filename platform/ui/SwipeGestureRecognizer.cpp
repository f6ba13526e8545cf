/*
 * Notes where each finger lands on the screen, then on every move and lift compares the average
 * displacement with the distance, slope and time limits. The decision is made in evaluate(); the
 * touch callbacks feed it and reset() clears what they gathered.
 */
#include "ui/SwipeGestureRecognizer.h"

#include <algorithm>
#include <cmath>

#include "ui/Event.h"
#include "ui/Touch.h"
#include "ui/View.h"

namespace ui {

using State = GestureRecognizerState;

void SwipeGestureRecognizer::touchesBegan(const TouchSet& touches, Event* event) {
    GestureRecognizer::touchesBegan(touches, event);
    // The clock starts with the first finger, so the time limit also covers the landing of the
    // others.
    if (starts_.empty()) startTime_ = event ? event->timestamp() : 0;
    // Measured on the screen, not in the view: a view that is scaled or moved under a finger at
    // rest (a page shrinking on a double tap) has not been swiped.
    for (auto& t : touches) starts_[t.get()] = t->locationInView(nullptr);
    mostTouches_ = std::max(mostTouches_, numberOfTouches());
    if (numberOfTouches() > std::size_t(touchesRequired_)) setState(State::Failed);
}

// False means undecided: touchesMoved then waits for more movement, while touchesEnded turns it
// into a failure.
bool SwipeGestureRecognizer::evaluate(double now) {
    if (state() != State::Possible) return true;
    if (now - startTime_ > kMaximumDuration) {
        setState(State::Failed);
        return true;
    }
    if (numberOfTouches() != std::size_t(touchesRequired_)) return false;
    double dx = 0, dy = 0;
    for (auto& t : touches()) {
        auto it = starts_.find(t.get());
        if (it == starts_.end()) return false;
        gfx::Point p = t->locationInView(nullptr);
        dx += p.x - it->second.x;
        dy += p.y - it->second.y;
    }
    // The average over the fingers counts: two fingers that moved 40 and 20 points right give 30,
    // just enough.
    dx /= double(numberOfTouches());
    dy /= double(numberOfTouches());
    SwipeGestureRecognizerDirection dir = 0;
    // With dx 40 and dy 20 the stroke goes right, as 20 is within 40 * 0.6 = 24. With dy 30
    // neither axis fits and the stroke stays undecided. Positive dy is down.
    if (std::fabs(dx) >= kMinimumDistance && std::fabs(dy) <= std::fabs(dx) * kMaximumSlope)
        dir = dx > 0 ? SwipeDirection::Right : SwipeDirection::Left;
    else if (std::fabs(dy) >= kMinimumDistance && std::fabs(dx) <= std::fabs(dy) * kMaximumSlope)
        dir = dy > 0 ? SwipeDirection::Down : SwipeDirection::Up;
    if (!dir) return false;
    setState((direction_ & dir) ? State::Ended : State::Failed);
    return true;
}

void SwipeGestureRecognizer::touchesMoved(const TouchSet& touches, Event* event) {
    GestureRecognizer::touchesMoved(touches, event);
    evaluate(event ? event->timestamp() : startTime_);
}

void SwipeGestureRecognizer::touchesEnded(const TouchSet& touches, Event* event) {
    GestureRecognizer::touchesEnded(touches, event);
    if (mostTouches_ != std::size_t(touchesRequired_)) return setState(State::Failed);
    if (!evaluate(event ? event->timestamp() : startTime_)) setState(State::Failed);
}

void SwipeGestureRecognizer::reset() {
    GestureRecognizer::reset();
    // Emptying the map also lets the next touch restart the clock in touchesBegan.
    starts_.clear();
    mostTouches_ = 0;
}

}  // namespace ui
