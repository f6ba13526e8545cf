/*
 * Keeps a recogniser's targets, touches and state, and moves that state under the touch router's
 * control. Requests come in through setState(): a start from Possible goes to the router for
 * arbitration, while other moves go to applyState(), which stores the state, runs the targets and
 * then tells the router. A start that must wait for another recogniser sits in pending_ until
 * resolvePending() or failPending() settles it. Ended, Cancelled and Failed hold until a reset
 * brings back Possible.
 */
#include "ui/GestureRecognizer.h"

#include <algorithm>

#include "base/RunLoop.h"
#include "ui/Touch.h"
#include "ui/TouchRouter.h"
#include "ui/View.h"

namespace ui {

namespace {
using State = GestureRecognizerState;

void attachHook(GestureRecognizer& recognizer, View* view) {
    recognizer.attachToView(view);
}
}  // namespace

GestureRecognizer::GestureRecognizer() {
    // Both calls run in the constructor, ahead of any attachment to a view, since there must be a
    // recogniser before one can be attached.
    View::setGestureAttachHook(&attachHook);
    TouchRouter::installIfNeeded();
}

GestureRecognizer::GestureRecognizer(Action action) : GestureRecognizer() {
    if (action) addTarget(std::move(action));
}

GestureRecognizer::~GestureRecognizer() {
    base::RunLoop::main().cancelAll(this);
}

void GestureRecognizer::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (enabled) return;
    // A running gesture has already told its targets it began, so it ends with Cancelled, which
    // they hear. One still Possible but active in the router fails silently. In other cases only
    // the flag changes.
    if (state_ == State::Began || state_ == State::Changed)
        applyState(State::Cancelled);
    else if (state_ == State::Possible && TouchRouter::shared().isActive(*this))
        pending_ = State::Possible, applyState(State::Failed);
}

int GestureRecognizer::addTarget(Action action) {
    return addTarget(std::move(action), nullptr);
}

int GestureRecognizer::addTarget(Action action, const void* owner) {
    int token = nextToken_++;
    targets_.push_back({token, owner, std::move(action)});
    return token;
}

void GestureRecognizer::removeTarget(int token) {
    std::erase_if(targets_, [&](auto& t) { return t.token == token; });
}

void GestureRecognizer::removeTarget_action(const void* target) {
    // Actions added without an owner store null, so a non-null target leaves them in place; their
    // token or a null target removes them.
    std::erase_if(targets_, [&](auto& t) { return !target || t.owner == target; });
}

void GestureRecognizer::requireGestureRecognizerToFail(
    const std::shared_ptr<GestureRecognizer>& other) {
    // Null, the recogniser itself and repeats are ignored. A recogniser that required itself would
    // wait for ever.
    if (!other || other.get() == this || requiresFailureOf(other.get())) return;
    required_.push_back(other);
}

bool GestureRecognizer::requiresFailureOf(const GestureRecognizer* other) const {
    return std::any_of(required_.begin(), required_.end(),
                       [&](auto& w) { return w.lock().get() == other; });
}

gfx::Point GestureRecognizer::locationInView(const View* view) const {
    gfx::Point p = lastWindowLocation_;
    if (!touches_.empty()) {
        // The mean of the touches in window coordinates: (10, 20) and (30, 40) give (20, 30). A
        // null view returns that window point unconverted.
        p = {};
        for (auto& t : touches_) p = p + t->locationInWindow();
        p = p * (1.0 / double(touches_.size()));
    }
    return view ? view->convertPoint_fromView(p, nullptr) : p;
}

gfx::Point GestureRecognizer::locationOfTouch_inView(std::size_t index, const View* view) const {
    // An index past the end falls back to the centroid instead of reading outside the set.
    if (index >= touches_.size()) return locationInView(view);
    return touches_[index]->locationInView(view);
}

void GestureRecognizer::ignoreTouch_forEvent(const std::shared_ptr<Touch>& touch, Event* event) {
    (void)event;
    removeTrackedTouch(touch.get());
}

void GestureRecognizer::touchesBegan(const TouchSet&, Event*) {}
void GestureRecognizer::touchesMoved(const TouchSet&, Event*) {}
void GestureRecognizer::touchesEnded(const TouchSet&, Event*) {}
void GestureRecognizer::touchesCancelled(const TouchSet&, Event*) {
    if (state_ == State::Began || state_ == State::Changed)
        setState(State::Cancelled);
    else if (state_ == State::Possible)
        setState(State::Failed);
}
void GestureRecognizer::reset() {}

void GestureRecognizer::attachToView(View* view) {
    if (!view) {
        view_.reset();
        return;
    }
    view_ = std::dynamic_pointer_cast<View>(view->weak_from_this().lock());
}

void GestureRecognizer::addTrackedTouch(const std::shared_ptr<Touch>& touch) {
    if (!tracks(touch.get())) touches_.push_back(touch);
}

void GestureRecognizer::removeTrackedTouch(const Touch* touch) {
    auto it =
        std::find_if(touches_.begin(), touches_.end(), [&](auto& t) { return t.get() == touch; });
    if (it == touches_.end()) return;
    // The last touch's position is saved before it goes, so locationInView() still has a point to
    // give when the set is empty.
    if (touches_.size() == 1) lastWindowLocation_ = touch->locationInWindow();
    touches_.erase(it);
}

bool GestureRecognizer::tracks(const Touch* touch) const {
    return std::any_of(touches_.begin(), touches_.end(), [&](auto& t) { return t.get() == touch; });
}

void GestureRecognizer::resolvePending() {
    State wanted = pending_;
    if (wanted == State::Possible) return;
    // Cleared before the router is asked, so that a new wait set during that call is not wiped
    // afterwards.
    pending_ = State::Possible;
    TouchRouter::shared().attemptToRecognize(*this, wanted);
}

void GestureRecognizer::failPending() {
    pending_ = State::Possible;
    applyState(State::Failed);
}

void GestureRecognizer::resetNow() {
    base::RunLoop::main().cancelAll(this);
    // The state is set directly, not through applyState(), so neither targets nor router hear of
    // it. reset() runs last, when the subclass already sees Possible and no touches.
    state_ = State::Possible;
    pending_ = State::Possible;
    touches_.clear();
    reset();
}

void GestureRecognizer::sendActions() {
    auto self = shared_from_this();  // a target may drop the last other reference
    // Works on a copy, so a target may add or remove targets while running; one removed midway is
    // still called this time.
    auto targets = targets_;
    for (auto& t : targets) t.action(*this);
}

void GestureRecognizer::setState(State s) {
    if (s == State::Possible) {
        resetNow();
        return;
    }
    if (state_ == State::Ended || state_ == State::Cancelled || state_ == State::Failed) return;
    if (state_ == State::Possible) {
        // A gesture's first report is Began even if the subclass asks for Changed; line by line,
        // Possible then Changed, Changed reaches targets as Began, Changed.
        if (s == State::Changed) s = State::Began;
        if (s == State::Began || s == State::Ended) {
            if (pending_ != State::Possible) return;  // still waiting on another recogniser
            TouchRouter::shared().attemptToRecognize(*this, s);
            return;
        }
    }
    if (s == State::Began) s = State::Changed;
    pending_ = State::Possible;
    applyState(s);
}

void GestureRecognizer::applyState(State s) {
    // Stored first so that targets read the new state from state().
    state_ = s;
    if (s != State::Failed) sendActions();
    TouchRouter::shared().recognizerChanged(*this, s);
}

}  // namespace ui
