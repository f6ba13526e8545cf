/*
 * Turns finger movement into a drag by following the centre of the tracked touches in window
 * coordinates. The translation is not stored: it is the difference between current_ and origin_,
 * so code that changes the set of fingers or sets the translation shifts origin_ to match. Views
 * come in only when a result is converted.
 */
#include "ui/PanGestureRecognizer.h"

#include "ui/Event.h"
#include "ui/Touch.h"
#include "ui/View.h"

namespace ui {

using State = GestureRecognizerState;

namespace {
gfx::Point toView(gfx::Point windowPoint, const View* view) {
    return view ? view->convertPoint_fromView(windowPoint, nullptr) : windowPoint;
}
}  // namespace

gfx::Point PanGestureRecognizer::centroid(const TouchSet& without) const {
    gfx::Point sum;
    int n = 0;
    for (auto& t : touches()) {
        bool skip = false;
        for (auto& w : without) skip = skip || w == t;
        if (skip) continue;
        sum = sum + t->locationInWindow();
        ++n;
    }
    return n ? sum * (1.0 / n) : current_;
}

gfx::Point PanGestureRecognizer::translationInView(const View* view) const {
    // Converting both points and subtracting cancels the view's position but keeps its scale and
    // rotation.
    return toView(current_, view) - toView(origin_, view);
}

void PanGestureRecognizer::setTranslation_inView(gfx::Point translation, const View* view) {
    // Solves for the origin that gives the wanted translation; a zero translation puts it at the
    // current centre.
    gfx::Point originInView = toView(current_, view) - translation;
    origin_ = view ? view->convertPoint_toView(originInView, nullptr) : originInView;
}

gfx::Point PanGestureRecognizer::velocityInView(const View* view) const {
    return toView(current_ + velocity_, view) - toView(current_, view);
}

void PanGestureRecognizer::touchesBegan(const TouchSet& touches, Event* event) {
    // Taken before the centre is recomputed. With origin x 80 and centre 100, a second finger that
    // moves the centre to 150 moves the origin to 130, and the translation stays 20.
    gfx::Point before = current_;
    bool hadTouches = numberOfTouches() > touches.size();
    GestureRecognizer::touchesBegan(touches, event);
    for (auto& t : touches)
        if (numberOfTouches() > maxTouches_) ignoreTouch_forEvent(t, event);
    current_ = centroid();
    if (!hadTouches && !started_) {
        origin_ = current_;
        started_ = true;
    } else {
        origin_ = origin_ + (current_ - before);  // keep the translation where it was
    }
    lastTime_ = event ? event->timestamp() : lastTime_;
    previous_ = current_;
    previousTime_ = lastTime_;
}

void PanGestureRecognizer::touchesMoved(const TouchSet& touches, Event* event) {
    GestureRecognizer::touchesMoved(touches, event);
    gfx::Point c = centroid();
    double now = event ? event->timestamp() : lastTime_;
    // Fingers may report one by one at the same instant: measure against the previous instant.
    if (now > lastTime_) {
        previous_ = current_;
        previousTime_ = lastTime_;
        lastTime_ = now;
    }
    // Guards the division until time has advanced; without a newer timestamp the old velocity
    // stands.
    if (lastTime_ > previousTime_)
        velocity_ = (c - previous_) * (1.0 / (lastTime_ - previousTime_));
    current_ = c;
    if (state() == State::Possible) {
        if (numberOfTouches() >= minTouches_ && current_.distanceTo(origin_) > kHysteresis)
            setState(State::Began);
    } else if (state() == State::Began || state() == State::Changed) {
        setState(State::Changed);
    }
}

void PanGestureRecognizer::touchesEnded(const TouchSet& touches, Event* event) {
    GestureRecognizer::touchesEnded(touches, event);
    // The lifted touches are still counted here, so this means no finger is left.
    if (touches.size() >= numberOfTouches()) {
        if (state() == State::Began || state() == State::Changed)
            setState(State::Ended);
        else
            setState(State::Failed);
        return;
    }
    // Leaves out the lifted touches, then shifts the origin by the centre's jump.
    gfx::Point rest = centroid(touches);
    origin_ = origin_ + (rest - current_);
    current_ = rest;
}

void PanGestureRecognizer::reset() {
    GestureRecognizer::reset();
    origin_ = current_ = velocity_ = {};
    // Lets the next first touch set a fresh origin.
    started_ = false;
}

}  // namespace ui
