#pragma once
// ui::GestureRecognizer: the base of tap, long-press, swipe, pan and pinch recognisers. A
// recogniser is attached to a view and sees every touch that begins on that view or below it
// (before the view itself does). It moves through its states as the touches go; the touch
// router arbitrates between recognisers that share touches: only one recognises unless the
// delegates allow simultaneity, a recogniser waits for those it requires to fail, and a
// recognised gesture cancels the touches in the view when cancelsTouchesInView is on.
//
// Subclasses override touchesBegan/Moved/Ended/Cancelled (calling the base) and reset(), and
// move the state with setState(); the base runs the targets on Began, Changed, Ended and
// Cancelled.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/Value.h"
#include "gfx/Geometry.h"
#include "ui/Responder.h"

namespace ui {

class GestureRecognizer;
class Touch;
class View;

enum class GestureRecognizerState {
    Possible = 0,
    Began = 1,
    Changed = 2,
    Ended = 3,
    Cancelled = 4,
    Failed = 5,
    Recognized = Ended,
};

// Optional answers a recogniser asks of its delegate; the defaults let everything through.
class GestureRecognizerDelegate {
  public:
    virtual ~GestureRecognizerDelegate() = default;
    virtual bool gestureRecognizerShouldBegin(GestureRecognizer& recognizer) {
        (void)recognizer;
        return true;
    }
    virtual bool gestureRecognizer_shouldReceiveTouch(GestureRecognizer& recognizer, Touch& touch) {
        (void)recognizer, (void)touch;
        return true;
    }
    virtual bool gestureRecognizer_shouldRecognizeSimultaneouslyWithGestureRecognizer(
        GestureRecognizer& recognizer, GestureRecognizer& other) {
        (void)recognizer, (void)other;
        return false;
    }
};

class GestureRecognizer : public base::Object,
                          public std::enable_shared_from_this<GestureRecognizer> {
  public:
    using Action = std::function<void(GestureRecognizer&)>;

    GestureRecognizer();
    explicit GestureRecognizer(Action action);
    ~GestureRecognizer() override;
    GestureRecognizer(const GestureRecognizer&) = delete;
    GestureRecognizer& operator=(const GestureRecognizer&) = delete;

    virtual std::string className() const { return "GestureRecognizer"; }

    GestureRecognizerState state() const { return state_; }
    std::shared_ptr<View> view() const { return view_.lock(); }

    // A disabled recogniser gets no touches; disabling one that is running cancels (or fails) it.
    bool isEnabled() const { return enabled_; }
    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);

    std::shared_ptr<GestureRecognizerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<GestureRecognizerDelegate> delegate) {
        delegate_ = std::move(delegate);
    }

    // ---- Targets ----
    // Returns a token for removeTarget.
    int addTarget(Action action);
    // A member function of an object held weakly; it is skipped once the object is gone.
    template <class T, class R>
    int addTarget_action(const std::shared_ptr<T>& target, void (T::*action)(R&)) {
        std::weak_ptr<T> weak = target;
        return addTarget(
            [weak, action](GestureRecognizer& g) {
                if (auto t = weak.lock()) ((*t).*action)(static_cast<R&>(g));
            },
            target.get());
    }
    template <class T>
    int addTarget_action(const std::shared_ptr<T>& target, void (T::*action)()) {
        std::weak_ptr<T> weak = target;
        return addTarget(
            [weak, action](GestureRecognizer&) {
                if (auto t = weak.lock()) ((*t).*action)();
            },
            target.get());
    }
    void removeTarget(int token);
    // Removes every action registered for `target` (nullptr: every target).
    void removeTarget_action(const void* target);
    std::size_t targetCount() const { return targets_.size(); }

    // ---- Touch delivery options ----
    bool cancelsTouchesInView() const { return cancelsTouchesInView_; }
    void setCancelsTouchesInView(bool on) { cancelsTouchesInView_ = on; }
    bool delaysTouchesBegan() const { return delaysTouchesBegan_; }
    void setDelaysTouchesBegan(bool on) { delaysTouchesBegan_ = on; }
    bool delaysTouchesEnded() const { return delaysTouchesEnded_; }
    void setDelaysTouchesEnded(bool on) { delaysTouchesEnded_ = on; }

    // This recogniser does not recognise until `other` has failed; it fails if `other`
    // recognises.
    void requireGestureRecognizerToFail(const std::shared_ptr<GestureRecognizer>& other);
    bool requiresFailureOf(const GestureRecognizer* other) const;

    // ---- Touches ----
    // The centroid of the touches (the last one seen once they have all lifted).
    gfx::Point locationInView(const View* view) const;
    gfx::Point locationInView(const std::shared_ptr<View>& view) const {
        return locationInView(view.get());
    }
    gfx::Point locationOfTouch_inView(std::size_t index, const View* view) const;
    std::size_t numberOfTouches() const { return touches_.size(); }
    const TouchSet& touches() const { return touches_; }
    // Stops delivering `touch` to this recogniser.
    void ignoreTouch_forEvent(const std::shared_ptr<Touch>& touch, Event* event);

    // Hooks for subclasses (call the base versions).
    virtual void touchesBegan(const TouchSet& touches, Event* event);
    virtual void touchesMoved(const TouchSet& touches, Event* event);
    virtual void touchesEnded(const TouchSet& touches, Event* event);
    virtual void touchesCancelled(const TouchSet& touches, Event* event);
    // Back to Possible with no touches; subclasses clear their own tracking here.
    virtual void reset();

    // Whether this recogniser, once recognised, stops `other` (and the reverse question).
    virtual bool canPreventGestureRecognizer(const GestureRecognizer& other) const {
        (void)other;
        return true;
    }
    virtual bool canBePreventedByGestureRecognizer(const GestureRecognizer& other) const {
        (void)other;
        return true;
    }
    // True while the recogniser waits for a further touch sequence (a tap between its taps);
    // the router keeps it in the running gesture meanwhile.
    virtual bool isAwaitingMoreTouches() const { return false; }
    // The recogniser's own say before it begins (after its delegate's): false makes it fail.
    virtual bool shouldBegin() { return true; }
    // Whether it is waiting on a recogniser it requires to fail before it can recognise.
    bool isWaitingForFailure() const { return pending_ != GestureRecognizerState::Possible; }

    // ---- Called by the touch router and View ----
    void attachToView(View* view);
    void addTrackedTouch(const std::shared_ptr<Touch>& touch);
    void removeTrackedTouch(const Touch* touch);
    bool tracks(const Touch* touch) const;
    // Applies the transition that waited for another recogniser's failure (or fails).
    void resolvePending();
    void failPending();
    // Resets without running targets.
    void resetNow();
    void sendActions();

  protected:
    // Moves the state; the router decides whether Began/Recognized may happen now.
    void setState(GestureRecognizerState state);

  private:
    friend class TouchRouter;
    void applyState(GestureRecognizerState state);

    struct Target {
        int token;
        const void* owner;
        Action action;
    };
    int addTarget(Action action, const void* owner);

    GestureRecognizerState state_ = GestureRecognizerState::Possible;
    // The state asked for while a required recogniser is still possible.
    GestureRecognizerState pending_ = GestureRecognizerState::Possible;
    std::weak_ptr<View> view_;
    std::weak_ptr<GestureRecognizerDelegate> delegate_;
    std::vector<Target> targets_;
    std::vector<std::weak_ptr<GestureRecognizer>> required_;
    TouchSet touches_;
    gfx::Point lastWindowLocation_;
    int nextToken_ = 1;
    bool enabled_ = true;
    bool cancelsTouchesInView_ = true;
    bool delaysTouchesBegan_ = false;
    bool delaysTouchesEnded_ = true;
};

}  // namespace ui
