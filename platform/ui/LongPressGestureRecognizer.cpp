/*
 * Recognises a held press by a timer instead of a touch event. touchesBegan() starts the timer
 * once the required fingers are down, and the press begins if the state is still Possible when it
 * fires. Until then too much movement or a lifted finger fails the press; afterwards moving and
 * lifting drive Changed and Ended.
 */
#include "ui/LongPressGestureRecognizer.h"

#include "base/RunLoop.h"
#include "ui/Touch.h"

namespace ui {

using State = GestureRecognizerState;

void LongPressGestureRecognizer::touchesBegan(const TouchSet& touches, Event* event) {
    GestureRecognizer::touchesBegan(touches, event);
    if (state() != State::Possible) return;
    for (auto& t : touches) starts_[t.get()] = t->locationInWindow();
    if (numberOfTouches() > std::size_t(touchesRequired_)) return setState(State::Failed);
    // While timing_ is set, further touches post no second timer.
    if (numberOfTouches() == std::size_t(touchesRequired_) && !timing_) {
        timing_ = true;
        base::RunLoop::main().postDelayed(
            minimumPressDuration_,
            [this] {
                timing_ = false;
                if (state() == State::Possible) setState(State::Began);
            },
            this);
    }
}

void LongPressGestureRecognizer::touchesMoved(const TouchSet& touches, Event* event) {
    GestureRecognizer::touchesMoved(touches, event);
    if (state() == State::Possible) {
        for (auto& t : touches) {
            auto it = starts_.find(t.get());
            // Distance is measured from where the finger landed, so slow drift adds up: with the
            // default of 10, three moves of 4 points in one direction fail the press.
            if (it != starts_.end() &&
                t->locationInWindow().distanceTo(it->second) > allowableMovement_)
                return setState(State::Failed);
        }
    } else if (state() == State::Began || state() == State::Changed) {
        setState(State::Changed);
    }
}

void LongPressGestureRecognizer::touchesEnded(const TouchSet& touches, Event* event) {
    GestureRecognizer::touchesEnded(touches, event);
    if (state() == State::Possible) return setState(State::Failed);
    if ((state() == State::Began || state() == State::Changed) &&
        touches.size() >= numberOfTouches())
        setState(State::Ended);
}

void LongPressGestureRecognizer::reset() {
    GestureRecognizer::reset();
    timing_ = false;
    starts_.clear();
}

}  // namespace ui
