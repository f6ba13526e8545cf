/*
 * Turns raw finger input into calls on gesture recognisers and views, and arbitrates between
 * competing recognisers. A dispatch first updates the finger records, then feeds the recognisers,
 * then the views, and last resets finished recognisers and releases deliveries that were held
 * back. The order matters: a recogniser that wins in its pass marks its touches as taken, and the
 * view pass reads those marks. attemptToRecognize and recognizerChanged work on the same records
 * and active list, and dispatchDepth tells the latter whether a running dispatch will do the
 * cleanup.
 */
#include "ui/TouchRouter.h"

#include <algorithm>
#include <map>

#include "base/RunLoop.h"
#include "base/TestReset.h"
#include "ui/Application.h"
#include "ui/Control.h"
#include "ui/Event.h"
#include "ui/Touch.h"
#include "ui/View.h"
#include "ui/Window.h"

namespace ui {

namespace {

using State = GestureRecognizerState;

// In these states a recogniser gets no more touches and waits for cleanup to reset it; Began and
// Changed are still running.
bool isTerminal(State s) {
    return s == State::Ended || s == State::Cancelled || s == State::Failed;
}

// One yes from either delegate is enough. The arguments are swapped for the second question so
// that each delegate sees its own recogniser first.
bool allowsSimultaneous(GestureRecognizer& a, GestureRecognizer& b) {
    if (auto d = a.delegate();
        d && d->gestureRecognizer_shouldRecognizeSimultaneouslyWithGestureRecognizer(a, b))
        return true;
    if (auto d = b.delegate();
        d && d->gestureRecognizer_shouldRecognizeSimultaneouslyWithGestureRecognizer(b, a))
        return true;
    return false;
}

std::shared_ptr<Window> windowOf(const GestureRecognizer& r) {
    auto v = r.view();
    return v ? v->window() : nullptr;
}

// Calls one touch method of each view with the touches that belong to it, in first-seen order.
void deliverGrouped(const TouchSet& touches, TouchPhase phase, Event& event) {
    // The groups hold strong references, so a view stays alive until its call returns even if an
    // earlier callback removes it from the hierarchy.
    std::vector<std::pair<std::shared_ptr<View>, TouchSet>> groups;
    for (auto& t : touches) {
        auto v = t->view();
        // The touch refers to its view weakly; without a view there is nobody to tell.
        if (!v) continue;
        auto it = std::find_if(groups.begin(), groups.end(), [&](auto& g) { return g.first == v; });
        if (it == groups.end())
            groups.push_back({v, {t}});
        else
            it->second.push_back(t);
    }
    for (auto& [view, set] : groups) {
        switch (phase) {
            case TouchPhase::Began:
                view->touchesBegan(set, &event);
                break;
            case TouchPhase::Moved:
                view->touchesMoved(set, &event);
                break;
            case TouchPhase::Ended:
                view->touchesEnded(set, &event);
                break;
            case TouchPhase::Cancelled:
                view->touchesCancelled(set, &event);
                break;
            case TouchPhase::Stationary:
                break;
        }
    }
}

}  // namespace

struct TouchRouter::Impl {
    // One finger as the router tracks it.
    struct Record {
        std::shared_ptr<Touch> touch;
        std::weak_ptr<Window> window;
        // A finished record stays in the list while a began or ended delivery is still held back
        // for its view.
        bool finished = false;          // the finger lifted or was cancelled
        bool ignoredByView = false;     // exclusive or multiple touch keeps it from its view
        bool cancelledForView = false;  // a recogniser took it over
        bool beganDelivered = false;
        bool endDelivered = false;
        // The began delivery is owed to the view but waits for a recogniser to decide.
        bool beganHeld = false;
        // The same for the end of the touch, which may be an Ended or a Cancelled.
        bool endHeld = false;
    };

    std::vector<std::shared_ptr<Record>> records;
    // Recognisers taking part in the running gesture, from their first touch until cleanup resets
    // them. One outside this list neither blocks a delivery nor holds up another recogniser.
    std::vector<std::shared_ptr<GestureRecognizer>> active;
    // Above zero while dispatch is working through its passes; every way out of dispatch has to
    // bring it back down.
    int dispatchDepth = 0;

    // Finished records are skipped, so a new finger may reuse an id whose earlier touch still
    // waits for a held delivery. Id 0 lifting with endHeld set and coming down again gets a second
    // record.
    std::shared_ptr<Record> liveRecord(const Window& w, int id) {
        for (auto& r : records)
            if (!r->finished && r->window.lock().get() == &w && r->touch->identifier() == id)
                return r;
        return nullptr;
    }

    // Whether the recogniser saw this touch and is still part of the running gesture (it may
    // have let go of the touch after it lifted while it waits for a later tap or a failure).
    bool involves(const Record& rec, const GestureRecognizer& g) const {
        // The touch's own list keeps a recogniser even after the recogniser let go of the touch,
        // so membership in active is what ends the involvement.
        if (std::none_of(active.begin(), active.end(), [&](auto& a) { return a.get() == &g; }))
            return false;
        for (auto& r : rec.touch->gestureRecognizers())
            if (r.get() == &g) return true;
        return false;
    }

    // A recogniser that may still recognise keeps touchesBegan from the view.
    bool beganBlocked(const Record& rec) const {
        for (auto& g : active)
            if (involves(rec, *g) && g->isEnabled() && g->delaysTouchesBegan() &&
                g->state() == State::Possible)
                return true;
        return false;
    }
    // Narrower than beganBlocked: the end is held only by a recogniser that would also cancel the
    // touch in the view, since only then could the view still need a Cancelled instead of an
    // Ended.
    bool endBlocked(const Record& rec) const {
        for (auto& g : active)
            if (involves(rec, *g) && g->isEnabled() && g->delaysTouchesEnded() &&
                g->cancelsTouchesInView() && g->state() == State::Possible)
                return true;
        return false;
    }

    void deliver(Record& rec, TouchPhase phase, Event& event) {
        if (rec.cancelledForView || rec.ignoredByView) return;
        // The flags are set before the view is called, so a recogniser that takes the touch during
        // the callback already sees what the view has been told.
        if (phase == TouchPhase::Began) rec.beganDelivered = true;
        if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) rec.endDelivered = true;
        deliverGrouped({rec.touch}, phase, event);
    }

    // Built for deliveries made outside the view pass. It lists the fingers still down, so a touch
    // whose held end is being delivered is in the set passed to the view but not in the event.
    Event currentEvent(EventType type = EventType::Touches) {
        Event e(type, EventSubtype::None, base::RunLoop::main().now());
        TouchSet all;
        for (auto& r : records)
            if (!r->finished) all.push_back(r->touch);
        e.setTouches(all);
        return e;
    }

    // Hands held-back began and ended deliveries to the views once no recogniser blocks them.
    void releaseHeld() {
        bool any = false;
        for (auto& rec : records) {
            if (rec->cancelledForView) continue;
            // The began goes out with the touch as it is now, at its latest location; moves made
            // while it was held are not replayed.
            if (rec->beganHeld && !beganBlocked(*rec)) {
                rec->beganHeld = false;
                auto e = currentEvent();
                deliver(*rec, TouchPhase::Began, e);
                any = true;
            }
            // Checked after the began, so a quick tap can release both in one pass and the view
            // still gets began before ended.
            if (rec->endHeld && !rec->beganHeld && !endBlocked(*rec)) {
                rec->endHeld = false;
                auto e = currentEvent();
                deliver(*rec,
                        rec->touch->phase() == TouchPhase::Cancelled ? TouchPhase::Cancelled
                                                                     : TouchPhase::Ended,
                        e);
                any = true;
            }
        }
        // Erasing waits until the loop is over, because it would invalidate the iteration over
        // records.
        if (any) dropFinished();
    }

    void dropFinished() {
        std::erase_if(records, [](auto& r) { return r->finished && !r->beganHeld && !r->endHeld; });
    }

    void cancelTouchesFor(GestureRecognizer& g) {
        TouchSet toCancel;
        for (auto& rec : records) {
            if (!involves(*rec, g) || rec->cancelledForView) continue;
            // A view that never got the began, or already got the end, must not receive a cancel.
            bool wasShown = rec->beganDelivered && !rec->endDelivered && !rec->ignoredByView;
            rec->cancelledForView = true;
            // Clearing the held flags drops the pending deliveries for good and lets dropFinished
            // remove the record if the finger has lifted.
            rec->beganHeld = rec->endHeld = false;
            if (wasShown) {
                rec->endDelivered = true;
                toCancel.push_back(rec->touch);
            }
        }
        if (!toCancel.empty()) {
            auto e = currentEvent();
            deliverGrouped(toCancel, TouchPhase::Cancelled, e);
        }
        dropFinished();
    }

    // Resets recognisers whose gesture is over and drops them from the running set.
    void cleanup() {
        bool changed = true;
        // Failing one recogniser can let another that waited for it go ahead, so the passes repeat
        // until one changes nothing. A recogniser failed in one pass is reset and removed in the
        // next.
        while (changed) {
            changed = false;
            for (auto& g : std::vector(active)) {
                // One that still tracks a finger is left alone even in a terminal state, so it is
                // not reset and reused halfway through a touch.
                if (!g->touches().empty()) continue;
                if (isTerminal(g->state())) {
                    g->resetNow();
                    std::erase(active, g);
                    changed = true;
                } else if (g->state() == State::Possible && !g->isWaitingForFailure() &&
                           !g->isAwaitingMoreTouches()) {
                    // Its touches are gone without a gesture: it has failed.
                    g->applyState(State::Failed);
                    changed = true;
                }
            }
        }
    }
};

TouchRouter::TouchRouter() : impl_(std::make_unique<Impl>()) {}
TouchRouter::~TouchRouter() = default;

namespace {
// Held by shared_ptr because the same object is handed to TouchDispatch::install, which shares
// ownership.
std::shared_ptr<TouchRouter>& sharedSlot() {
    static std::shared_ptr<TouchRouter> router = std::make_shared<TouchRouter>();
    return router;
}
}  // namespace

TouchRouter& TouchRouter::shared() {
    return *sharedSlot();
}

void TouchRouter::installIfNeeded() {
    // An already installed dispatcher is kept, so repeated calls are harmless.
    if (!TouchDispatch::installed()) TouchDispatch::install(sharedSlot());
}

void TouchRouter::resetForTesting() {
    auto& impl = *shared().impl_;
    // The list is moved out first, so the router is already empty when resetNow runs, and the
    // recognisers stay alive until the loop ends.
    auto active = std::move(impl.active);
    impl.active.clear();
    impl.records.clear();
    for (auto& g : active) g->resetNow();
    installIfNeeded();
}
// A dispatcher a test installed is dropped too, so the router installs itself again.
static const base::TestResetRegistration touchRouterReset("TouchRouter", base::ResetLayer::Ui, [] {
    TouchDispatch::install(nullptr);
    TouchRouter::resetForTesting();
});

// Also counts fingers that have lifted but whose record is kept for a held delivery, so the count
// can be above the number of fingers on the screen.
std::size_t TouchRouter::activeTouchCount(const Window& window) const {
    return std::count_if(impl_->records.begin(), impl_->records.end(),
                         [&](auto& r) { return r->window.lock().get() == &window; });
}

std::vector<std::shared_ptr<GestureRecognizer>> TouchRouter::activeRecognizers() const {
    return impl_->active;
}

bool TouchRouter::isActive(const GestureRecognizer& r) const {
    return std::any_of(impl_->active.begin(), impl_->active.end(),
                       [&](auto& g) { return g.get() == &r; });
}

void TouchRouter::dispatch(Window& window, const std::vector<TouchInput>& inputs) {
    if (Application::sharedApplication().isIgnoringInteractionEvents()) return;
    auto& impl = *impl_;
    auto win = window.sharedAs<Window>();
    const double now = base::RunLoop::main().now();
    ++impl.dispatchDepth;

    struct Change {
        std::shared_ptr<Impl::Record> rec;
        TouchPhase phase;
    };
    std::vector<Change> changes;

    for (auto& in : inputs) {
        auto rec = impl.liveRecord(window, in.id);
        if (in.phase == TouchPhase::Began) {
            if (rec) continue;  // a finger cannot come down twice
            // The hit view is fixed here for the life of the touch; later moves go to it even when
            // the finger leaves its bounds.
            auto hit = window.hitTest_withEvent(in.location, nullptr);
            // An exclusive-touch view takes no part in multi-finger input across views.
            bool blocked = false;
            // Exclusiveness works both ways: a finger on an exclusive view shuts out a second one
            // on another view, and a finger on an ordinary view shuts out a second one on an
            // exclusive view. Two fingers on the same view pass. A shut-out finger gets no record,
            // so its later phases are skipped as well.
            for (auto& other : impl.records) {
                if (other->finished || other->window.lock() != win) continue;
                auto ov = other->touch->view();
                if (ov != hit &&
                    ((ov && ov->isExclusiveTouch()) || (hit && hit->isExclusiveTouch())))
                    blocked = true;
            }
            if (blocked) continue;
            rec = std::make_shared<Impl::Record>();
            rec->window = win;
            rec->touch = std::make_shared<Touch>(in.id, win, hit, in.location, now, in.tapCount);
            // The extra finger is hidden from the view only. It is still tracked and offered to
            // recognisers, so a two-finger gesture works on a view without multiple touch.
            if (hit && !hit->isMultipleTouchEnabled()) {
                for (auto& other : impl.records)
                    if (!other->finished && !other->ignoredByView && other->touch->view() == hit)
                        rec->ignoredByView = true;
            }
            impl.records.push_back(rec);
            // Recognisers of the view and its ancestors, innermost first.
            for (auto v = hit; v; v = v->superview()) {
                for (auto& g : std::vector(v->gestureRecognizers())) {
                    // A recogniser that waits for another's failure has made its decision and
                    // takes no new fingers; neither does one in a terminal state until it is
                    // reset.
                    if (!g->isEnabled() || g->isWaitingForFailure()) continue;
                    auto s = g->state();
                    if (s != State::Possible && s != State::Began && s != State::Changed) continue;
                    if (auto d = g->delegate();
                        d && !d->gestureRecognizer_shouldReceiveTouch(*g, *rec->touch))
                        continue;
                    // The link is made in both directions: the recogniser's list decides which
                    // touches it is fed, the touch's list is what involves looks up.
                    g->addTrackedTouch(rec->touch);
                    rec->touch->addGestureRecognizer(g);
                    if (!isActive(*g)) impl.active.push_back(g);
                }
            }
            changes.push_back({rec, TouchPhase::Began});
        } else {
            if (!rec) continue;
            TouchPhase phase = in.phase;
            // The touch is updated before any callback, so recognisers and views in this dispatch
            // read the new location. A stationary finger gets a new timestamp but causes no
            // callback.
            rec->touch->update(phase, in.location, now);
            if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) rec->finished = true;
            if (phase != TouchPhase::Stationary) changes.push_back({rec, phase});
        }
    }
    if (changes.empty()) {
        // Without this the depth would stay above zero and recognizerChanged would no longer clean
        // up outside a dispatch.
        --impl.dispatchDepth;
        return;
    }

    Event event(EventType::Touches, EventSubtype::None, now);
    {
        // Fingers that lift in this very event are included although already marked finished;
        // older finished records kept for a held delivery are not.
        TouchSet all;
        for (auto& r : impl.records)
            if (r->window.lock() == win &&
                (!r->finished ||
                 std::any_of(changes.begin(), changes.end(), [&](auto& c) { return c.rec == r; })))
                all.push_back(r->touch);
        event.setTouches(all);
    }

    // Recognisers first, each with its own touches of each phase.
    for (auto& g : std::vector(impl.active)) {
        // Indexed by the TouchPhase value: 0 began, 1 moved, 3 ended, 4 cancelled. Slot 2 stays
        // empty because stationary touches are not recorded as changes.
        TouchSet sets[5];
        for (auto& c : changes)
            if (g->tracks(c.rec->touch.get())) sets[int(c.phase)].push_back(c.rec->touch);
        // Asked again before each phase, because the previous callback may have ended, failed or
        // disabled the recogniser.
        auto live = [&] { return g->isEnabled() && !isTerminal(g->state()); };
        if (!sets[0].empty() && live()) g->touchesBegan(sets[0], &event);
        if (!sets[1].empty() && live()) g->touchesMoved(sets[1], &event);
        if (!sets[3].empty() && live()) g->touchesEnded(sets[3], &event);
        if (!sets[4].empty() && live()) g->touchesCancelled(sets[4], &event);
        // Lifted fingers are let go even when the recogniser was no longer live, since cleanup
        // skips one that still has touches. It happens after the callbacks, so attemptToRecognize
        // can still look at the touch that triggered it.
        for (int p : {3, 4})
            for (auto& t : sets[p]) g->removeTrackedTouch(t.get());
    }

    // Then the views, unless a recogniser took the touch or holds it back.
    for (TouchPhase phase :
         {TouchPhase::Began, TouchPhase::Moved, TouchPhase::Ended, TouchPhase::Cancelled}) {
        TouchSet set;
        for (auto& c : changes) {
            if (c.phase != phase) continue;
            auto& rec = *c.rec;
            // A recogniser that won in the pass above has set cancelledForView, so a tap
            // recognised on lifting never reaches the view as an Ended.
            if (rec.cancelledForView || rec.ignoredByView) continue;
            switch (phase) {
                case TouchPhase::Began:
                    if (impl.beganBlocked(rec))
                        rec.beganHeld = true;
                    else
                        rec.beganDelivered = true, set.push_back(rec.touch);
                    break;
                case TouchPhase::Moved:
                    // Moves are dropped while the began is held, as a view must not see a move
                    // before its began.
                    if (!rec.beganHeld) set.push_back(rec.touch);
                    break;
                case TouchPhase::Ended:
                case TouchPhase::Cancelled:
                    // An end always queues behind a held began to keep the order. A cancel is
                    // otherwise delivered at once; only a real lift waits for endBlocked.
                    if (rec.beganHeld || (phase == TouchPhase::Ended && impl.endBlocked(rec)))
                        rec.endHeld = true;
                    else if (rec.beganDelivered)
                        rec.endDelivered = true, set.push_back(rec.touch);
                    break;
                default:
                    break;
            }
        }
        if (!set.empty()) deliverGrouped(set, phase, event);
    }

    // Records with held deliveries survive this. The depth drops before cleanup, and cleanup comes
    // before the release because resetting recognisers is what unblocks touches. For example, a
    // finger lifts while a Possible recogniser delays the end: endHeld is set, cleanup fails the
    // recogniser and removes it from active, and releaseHeld sends the Ended within the same call.
    impl.dropFinished();
    --impl.dispatchDepth;
    impl.cleanup();
    impl.releaseHeld();
}

void TouchRouter::dispatchShake(Window& window) {
    Event event(EventType::Motion, EventSubtype::MotionShake, base::RunLoop::main().now());
    std::shared_ptr<Responder> target = Responder::currentFirstResponder();
    // With no first responder the window itself gets the shake. Began and ended follow each other
    // directly, as the shake arrives as one finished event.
    if (!target) target = window.sharedAs<Responder>();
    target->motionBegan(EventSubtype::MotionShake, &event);
    target->motionEnded(EventSubtype::MotionShake, &event);
}

// Decides whether r may enter state s. There are three outcomes: it fails, it stores s in pending_
// and waits for a required recogniser, or it takes the state, fails its rivals and sends its
// actions.
void TouchRouter::attemptToRecognize(GestureRecognizer& r, GestureRecognizerState s) {
    auto& impl = *impl_;
    if (!r.isEnabled()) return;
    auto self = r.shared_from_this();
    auto fail = [&] {
        // Possible in pending_ means nothing is pending, so a recogniser that fails here does not
        // count on a stored state later.
        r.pending_ = State::Possible;
        r.applyState(State::Failed);
    };
    if (auto d = r.delegate(); d && !d->gestureRecognizerShouldBegin(r)) return fail();
    if (!r.shouldBegin()) return fail();
    // A control's own tap (or drag) wins over a recogniser of a view above it.
    if (!r.touches().empty()) {
        // Only the first touch is looked at. A recogniser attached to the control itself is
        // exempt, since hit equals its view.
        auto hit = r.touches().front()->view();
        if (auto* control = dynamic_cast<Control*>(hit.get());
            control && hit != r.view() && control->preemptsGestureRecognizer(r))
            return fail();
    }
    for (auto& weak : r.required_) {
        auto f = weak.lock();
        // A required recogniser that is gone or takes no part in this gesture cannot hold r back.
        if (!f || !isActive(*f)) continue;
        auto fs = f->state();
        if (fs == State::Began || fs == State::Changed || fs == State::Ended) return fail();
        if (fs == State::Possible) {
            // The state of r stays as it is; recognizerChanged calls resolvePending once the
            // required one fails. With s as Ended, that Ended is kept here until then.
            r.pending_ = s;
            return;
        }
    }
    auto myWindow = windowOf(r);
    for (auto& o : std::vector(impl.active)) {
        if (o == self || windowOf(*o) != myWindow) continue;
        auto os = o->state();
        bool recognised = os == State::Began || os == State::Changed || os == State::Ended;
        // The first one to recognise keeps the gesture: r fails if neither delegate allows both,
        // the other may prevent it and r may be prevented.
        if (recognised && !allowsSimultaneous(r, *o) && o->canPreventGestureRecognizer(r) &&
            r.canBePreventedByGestureRecognizer(*o))
            return fail();
    }

    r.pending_ = State::Possible;
    // Set before the rivals are failed, so code that runs on their failure already finds r
    // recognised.
    r.state_ = s;
    // Everyone else that is still deciding loses, unless allowed alongside.
    for (auto& o : std::vector(impl.active)) {
        if (o == self || windowOf(*o) != myWindow || o->state() != State::Possible) continue;
        // One that requires r to fail loses even where a delegate allows both, because its
        // condition can no longer be met.
        if (o->requiresFailureOf(&r) ||
            (!allowsSimultaneous(r, *o) && r.canPreventGestureRecognizer(*o) &&
             o->canBePreventedByGestureRecognizer(r))) {
            o->pending_ = State::Possible;
            o->applyState(State::Failed);
        }
    }
    // The views hear of the cancellation before the actions run, so a handler does not find a view
    // still in its pressed state from this touch.
    if (r.cancelsTouchesInView()) impl.cancelTouchesFor(r);
    r.sendActions();
    recognizerChanged(r, s);
}

// A failure wakes the recognisers that waited for it. The loop runs over a copy, as resolving one
// may change the active list.
void TouchRouter::recognizerChanged(GestureRecognizer& r, GestureRecognizerState s) {
    auto& impl = *impl_;
    if (s == State::Failed) {
        for (auto& p : std::vector(impl.active))
            if (p.get() != &r && p->isWaitingForFailure() && p->requiresFailureOf(&r))
                p->resolvePending();
    }
    // During a dispatch the cleanup is left to its end, because the passes still rely on the
    // records and touches. A change that arrives at another time has to finish the job here, or
    // held touches would stay held.
    if (impl.dispatchDepth == 0) {
        impl.cleanup();
        impl.releaseHeld();
    }
}

}  // namespace ui
