/*
 * Scripted touches and waits exercise the gesture recognisers, the rules by which they compete,
 * and the delivery of touches to views. A typical test adds a view, attaches recognisers whose
 * targets log their state at each call, then plays strokes through the fixture and compares the
 * logs. Where the view's side matters, a RecordingView stands in for the plain view and keeps the
 * touch calls it got. Time passes through waits and stroke durations, so a test often waits beyond
 * a limit before it claims that nothing happened.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TouchFixture.h"
#include "ui/Button.h"
#include "ui/Event.h"
#include "ui/LongPressGestureRecognizer.h"
#include "ui/PanGestureRecognizer.h"
#include "ui/PinchGestureRecognizer.h"
#include "ui/ScrollView.h"
#include "ui/SwipeGestureRecognizer.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/TextField.h"
#include "ui/Touch.h"

using namespace ui;
using State = GestureRecognizerState;

namespace {

// Records the touch calls a view gets.
class RecordingView : public View {
  public:
    using View::View;
    std::vector<std::string> calls;
    gfx::Point lastLocation, lastPrevious;
    void touchesBegan(const TouchSet& t, Event*) override { note("began", t); }
    void touchesMoved(const TouchSet& t, Event*) override { note("moved", t); }
    void touchesEnded(const TouchSet& t, Event*) override { note("ended", t); }
    void touchesCancelled(const TouchSet& t, Event*) override { note("cancelled", t); }
    void motionBegan(EventSubtype m, Event*) override {
        if (m == EventSubtype::MotionShake) calls.push_back("shake");
    }
    bool canBecomeFirstResponder() const override { return true; }

  private:
    // Records one entry per call, not per touch, and takes the locations from the first touch of
    // the set, which must not be empty.
    void note(const char* what, const TouchSet& t) {
        calls.push_back(what);
        lastLocation = t.front()->locationInView(this);
        lastPrevious = t.front()->previousLocationInView(this);
    }
};

// The target keeps the bare log pointer, so the vector must live as long as the recogniser can
// still fire. The view keeps the recogniser alive, which lets callers ignore the result. Without a
// log no target is added.
template <class R>
std::shared_ptr<R> attach(const std::shared_ptr<View>& v, std::vector<State>* log = nullptr) {
    auto r = std::make_shared<R>();
    if (log) r->addTarget([log](GestureRecognizer& g) { log->push_back(g.state()); });
    v->addGestureRecognizer(r);
    return r;
}

// Answers a recogniser's questions from flags that a test flips between strokes. By default
// touches are received and gestures may begin, but not alongside another one.
class GestureDelegateSpy : public GestureRecognizerDelegate {
  public:
    bool simultaneous = false;
    bool receive = true;
    bool begin = true;
    bool gestureRecognizerShouldBegin(GestureRecognizer&) override { return begin; }
    bool gestureRecognizer_shouldReceiveTouch(GestureRecognizer&, Touch& t) override {
        // Turning receive off refuses just the touches that land on a Button; touches on other
        // views still get through.
        return receive || t.view()->className() != "Button";
    }
    bool gestureRecognizer_shouldRecognizeSimultaneouslyWithGestureRecognizer(
        GestureRecognizer&, GestureRecognizer&) override {
        return simultaneous;
    }
};

}  // namespace

using GestureTest = TouchFixture;

TEST_F(GestureTest, SingleTapWaitsForDoubleTapToFailOnTheClock) {
    auto v = addView({100, 100, 100, 100});
    std::vector<State> singles, doubles;
    auto single = attach<TapGestureRecognizer>(v, &singles);
    auto twice = attach<TapGestureRecognizer>(v, &doubles);
    twice->setNumberOfTapsRequired(2);
    // Without this the single tap would have no reason to wait, and would fire on the first lift.
    single->requireGestureRecognizerToFail(twice);

    tap({150, 150});
    EXPECT_TRUE(singles.empty()) << "must wait for the double tap to fail";
    // This wait and the next add up to the interval plus 0.1 s, so the two checks sit on either
    // side of the moment the double tap gives up.
    wait(TapGestureRecognizer::kMaximumTapInterval - 0.1);
    EXPECT_TRUE(singles.empty());
    wait(0.2);
    EXPECT_EQ(singles, (std::vector<State>{State::Ended}));
    EXPECT_TRUE(doubles.empty());

    singles.clear();
    tap({150, 150}, 2);
    // Leaves time for a late single tap to show up in the log.
    wait(1);
    EXPECT_EQ(doubles, (std::vector<State>{State::Ended}));
    EXPECT_TRUE(singles.empty()) << "the double tap recognised, so the single tap fails";
    EXPECT_EQ(single->state(), State::Possible) << "reset after the gesture";
}

// Two failures share one log: a finger that travels 40 points, and two fingers on a recogniser
// left at its default of one touch. The plain tap at the end must then add exactly one entry.
TEST_F(GestureTest, TapFailsWhenTheFingerWandersOrTooManyFingers) {
    auto v = addView({0, 0, 400, 300});
    std::vector<State> log;
    attach<TapGestureRecognizer>(v, &log);
    drag({100, 100}, {140, 100}, 0.1, 2);
    down({10, 10}, 1);
    down({50, 10}, 2);
    up(1);
    up(2);
    EXPECT_TRUE(log.empty());
    tap({100, 100});
    EXPECT_EQ(log.size(), 1u) << "recognisers are reset between gestures";
}

TEST_F(GestureTest, TwoFingerTap) {
    auto v = addView({0, 0, 400, 300});
    std::vector<State> log;
    auto r = attach<TapGestureRecognizer>(v, &log);
    r->setNumberOfTouchesRequired(2);
    // One finger is too few here, just as two were too many for the default recogniser.
    tap({100, 100});
    EXPECT_TRUE(log.empty());
    down({100, 100}, 1);
    down({130, 100}, 2);
    wait(0.05);
    // The fingers lift in separate calls, yet the pair counts as a single tap.
    up(1);
    up(2);
    EXPECT_EQ(log, (std::vector<State>{State::Ended}));
}

// The same 150-point stroke in 0.15 s is played twice, and the failure requirement alone changes
// the winner.
TEST_F(GestureTest, PanAgainstSwipe) {
    auto v = addView({0, 0, 400, 300});
    std::vector<State> pans, swipes;
    auto pan = attach<PanGestureRecognizer>(v, &pans);
    auto swipe = attach<SwipeGestureRecognizer>(v, &swipes);
    swipe->setDirection(SwipeDirection::Left | SwipeDirection::Right);

    // Without a requirement the pan begins first (after a few points) and the swipe loses.
    drag({100, 100}, {250, 100}, 0.15);
    EXPECT_TRUE(swipes.empty());
    ASSERT_FALSE(pans.empty());
    EXPECT_EQ(pans.front(), State::Began);
    EXPECT_EQ(pans.back(), State::Ended);

    // With the pan waiting for the swipe: a quick stroke is a swipe...
    pans.clear();
    pan->requireGestureRecognizerToFail(swipe);
    drag({100, 100}, {250, 100}, 0.15);
    EXPECT_EQ(swipes, (std::vector<State>{State::Ended}));
    EXPECT_TRUE(pans.empty());

    // ...and a slow drag is a pan once the swipe has run out of time.
    swipes.clear();
    gfx::Point lastTranslation;
    // Overwritten at each call, so the checks below see the translation of the last one. It must
    // be the full (100, 20) from the touch-down point: the distance covered while the pan was
    // still waiting for the swipe to fail is counted too.
    pan->addTarget([&](GestureRecognizer& g) {
        lastTranslation = static_cast<PanGestureRecognizer&>(g).translationInView(v);
    });
    drag({100, 100}, {200, 120}, 4.0, 40);
    EXPECT_TRUE(swipes.empty());
    ASSERT_FALSE(pans.empty());
    EXPECT_EQ(pans.front(), State::Began);
    EXPECT_EQ(pans.back(), State::Ended);
    EXPECT_NEAR(lastTranslation.x, 100, 1e-9);
    EXPECT_NEAR(lastTranslation.y, 20, 1e-9);
}

// A scroll view inside a swipeable page: a sideways stroke over a scroll view that only scrolls
// up and down is the page's swipe; a stroke along the axis it scrolls on stays its own.
TEST_F(GestureTest, AScrollViewLeavesAStrokeAlongAnAxisItCannotScrollToTheViewBehind) {
    auto page = addView({0, 0, 400, 300});
    std::vector<State> swipes;
    auto swipe = attach<SwipeGestureRecognizer>(page, &swipes);
    swipe->setDirection(SwipeDirection::Left | SwipeDirection::Right);
    auto list = ScrollView::create({50, 50, 300, 200});
    page->addSubview(list);

    // The content is as wide as the 300-point frame but 600 high against 200, which leaves room to
    // scroll vertically and none sideways.
    list->setContentSize({300, 600});
    drag({300, 150}, {100, 150}, 0.15);
    EXPECT_EQ(swipes, (std::vector<State>{State::Ended})) << "sideways: the page turns";
    EXPECT_EQ(list->contentOffset(), gfx::Point(0, 0));

    swipes.clear();
    // The finger moves up by 140 points, which pushes the content up and makes the offset
    // positive.
    drag({200, 220}, {200, 80}, 0.3);
    EXPECT_TRUE(swipes.empty());
    EXPECT_GT(list->contentOffset().y, 0) << "up and down: the list scrolls";
}

TEST_F(GestureTest, SwipeDirectionsAndWrongDirection) {
    auto v = addView({0, 0, 400, 300});
    // Strokes start at (200, 150), so {300, 150} is 100 points to the right, while {300, 250} goes
    // 100 right and 100 down and must not count as Down.
    struct Case {
        unsigned allowed;
        gfx::Point to;
        bool recognised;
    } cases[] = {
        {SwipeDirection::Right, {300, 150}, true},
        {SwipeDirection::Right, {100, 150}, false},
        {SwipeDirection::Left, {100, 150}, true},
        {SwipeDirection::Up, {200, 50}, true},
        {SwipeDirection::Down, {200, 250}, true},
        {SwipeDirection::Down, {300, 250}, false},  // diagonal: neither axis clearly
    };
    for (auto& c : cases) {
        std::vector<State> log;
        auto s = attach<SwipeGestureRecognizer>(v, &log);
        s->setDirection(c.allowed);
        drag({200, 150}, c.to, 0.15);
        EXPECT_EQ(!log.empty(), c.recognised) << c.allowed << " to " << c.to;
        // The recogniser's target points at this iteration's log, so it has to leave the view
        // before the log goes out of scope; it would also compete in the next case.
        v->removeGestureRecognizer(s);
    }
}

// A page shrinks under a finger at rest (the course screen's double tap): its swipe does not see
// the page's own points moving as a stroke.
TEST_F(GestureTest, AViewScaledUnderAFingerAtRestIsNotSwiped) {
    auto page = addView({0, 0, 400, 300});
    std::vector<State> swipes;
    attach<SwipeGestureRecognizer>(page, &swipes)
        ->setDirection(SwipeDirection::Left | SwipeDirection::Right);
    down({20, 150});
    // Scaling works about the centre (200, 150), so the resting finger at window x 20 now falls at
    // page x 200 - 180 / 0.7, about -57. Measured in the page's own points that looks like a
    // 77-point stroke to the left, although the finger has not moved in the window.
    page->setTransform(gfx::AffineTransform::makeScale(0.7, 0.7));
    up();
    EXPECT_TRUE(swipes.empty());
    page->setTransform(gfx::AffineTransform());
    drag({300, 150}, {100, 150}, 0.15);
    EXPECT_EQ(swipes, (std::vector<State>{State::Ended})) << "a stroke still swipes";
}

// Four steps of 20 window points, 0.1 s apart, are 10 points each inside the doubled view, so the
// 80-point drag adds up to 40 there.
TEST_F(GestureTest, PanTranslationResetAndVelocityInScaledView) {
    auto v = addView({0, 0, 200, 200});
    v->setTransform(gfx::AffineTransform::makeScale(2, 2));  // content in half-size points
    auto pan = attach<PanGestureRecognizer>(v);
    std::vector<gfx::Point> steps;
    gfx::Point velocity;
    pan->addTarget([&](GestureRecognizer& g) {
        auto& p = static_cast<PanGestureRecognizer&>(g);
        steps.push_back(p.translationInView(v));
        velocity = p.velocityInView(nullptr);
        // Zeroing the translation makes the next call report just the movement since this one,
        // which is why the steps can be summed.
        p.setTranslation_inView({0, 0}, v.get());
    });
    gfx::Point start = v->convertPoint_toView(gfx::Point{50, 50}, nullptr);
    drag(start, start + gfx::Point(80, 0), 0.4, 4);
    gfx::Point total;
    for (auto& s : steps) total = total + s;
    EXPECT_NEAR(total.x, 40, 1e-9)
        << "the sum of reset translations is the whole drag in view points";
    EXPECT_NEAR(total.y, 0, 1e-9);
    EXPECT_NEAR(velocity.x, 20 / 0.1, 0.01) << "window points per second of the last move";
}

// The fingers start 100 points apart and each step widens the gap by 10, so the scale goes 1.1,
// 1.2 and so on up to 200 / 100 = 2.0. Both moves of a step share one clock time, and the velocity
// is expected to cover the step as a whole: 0.1 in 0.03 s, about 3.3 per second.
TEST_F(GestureTest, PinchScaleIsCumulative) {
    auto v = addView({0, 0, 400, 300});
    std::vector<State> log;
    auto pinch = attach<PinchGestureRecognizer>(v, &log);
    double scale = 0, velocity = 0;
    pinch->addTarget([&](GestureRecognizer& g) {
        scale = static_cast<PinchGestureRecognizer&>(g).scale();
        velocity = static_cast<PinchGestureRecognizer&>(g).velocity();
    });
    down({150, 150}, 1);
    down({250, 150}, 2);
    for (int i = 1; i <= 10; ++i) {
        wait(0.03);
        move({150 - 5.0 * i, 150}, 1);
        move({250 + 5.0 * i, 150}, 2);
    }
    up(1);
    up(2);
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(log.front(), State::Began);
    EXPECT_EQ(log.back(), State::Ended);
    EXPECT_NEAR(scale, 2.0, 1e-9);
    EXPECT_NEAR(velocity, (2.0 - 1.9) / 0.03, 0.01) << "scale change per second of the last move";

    // Resetting the scale in the handler makes each step relative; their product is the pinch.
    double product = 1;
    pinch->addTarget([&](GestureRecognizer& g) {
        auto& p = static_cast<PinchGestureRecognizer&>(g);
        product *= p.scale();
        // After the reset the next scale is relative to the current gap. The ratios cancel out
        // when multiplied, leaving the final gap over the first, 50 / 100 = 0.5.
        p.setScale(1);
    });
    down({150, 150}, 1);
    down({250, 150}, 2);
    for (int i = 1; i <= 5; ++i) {
        wait(0.03);
        move({150 + 5.0 * i, 150}, 1);
        move({250 - 5.0 * i, 150}, 2);
    }
    up(1);
    up(2);
    EXPECT_NEAR(product, 0.5, 1e-9);
}

TEST_F(GestureTest, SimultaneousRecognitionOnlyWhenTheDelegateAllows) {
    auto v = addView({0, 0, 400, 300});
    std::vector<State> pans, pinches;
    auto pan = attach<PanGestureRecognizer>(v, &pans);
    auto pinch = attach<PinchGestureRecognizer>(v, &pinches);
    auto delegate = std::make_shared<GestureDelegateSpy>();
    pinch->setDelegate(delegate);

    // A stroke that suits both recognisers: the gap grows from 100 to 160 points while the
    // midpoint drifts by (18, 30).
    auto spread = [&] {
        down({150, 150}, 1);
        down({250, 150}, 2);
        for (int i = 1; i <= 6; ++i) {
            wait(0.03);
            move({150 - 2.0 * i, 150 + 5.0 * i}, 1);
            move({250 + 8.0 * i, 150 + 5.0 * i}, 2);
        }
        up(1);
        up(2);
    };
    spread();
    // Compares two flags for being different, so it holds whichever recogniser wins and fails if
    // both or neither fire.
    EXPECT_NE(pans.empty(), pinches.empty()) << "exactly one of them recognises";

    pans.clear(), pinches.clear();
    // The pan has no delegate of its own; consent from the pinch's side is enough for both to run.
    delegate->simultaneous = true;
    spread();
    EXPECT_FALSE(pans.empty());
    EXPECT_FALSE(pinches.empty());
}

TEST_F(GestureTest, DelegateGuardsReceivingAndBeginning) {
    auto parent = addView({0, 0, 400, 300});
    auto button = Button::create({10, 10, 100, 40});
    parent->addSubview(button);
    std::vector<State> log;
    auto tapR = attach<TapGestureRecognizer>(parent, &log);
    auto delegate = std::make_shared<GestureDelegateSpy>();
    tapR->setDelegate(delegate);
    delegate->receive = false;

    tap({50, 30});  // on the button: the recogniser never sees it
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(tapR->state(), State::Possible);
    // This tap lands on the parent itself, so the delegate lets it through even with receive still
    // off.
    tap({200, 200});
    EXPECT_EQ(log.size(), 1u);

    delegate->begin = false;
    log.clear();
    tap({200, 200});
    EXPECT_TRUE(log.empty()) << "shouldBegin false fails the recogniser";
}

// By default the view hears of the touch at once and loses it when the tap is recognised, so it
// gets "cancelled" in place of "ended". The two flags changed below alter each half of that.
TEST_F(GestureTest, RecognisedGestureCancelsTouchesInTheView) {
    auto v = View::make<RecordingView>(gfx::Rect{0, 0, 400, 300});
    window->addSubview(v);
    auto tapR = attach<TapGestureRecognizer>(v);

    tap({100, 100});
    EXPECT_EQ(v->calls, (std::vector<std::string>{"began", "cancelled"}));

    v->calls.clear();
    tapR->setCancelsTouchesInView(false);
    tap({100, 100});
    EXPECT_EQ(v->calls, (std::vector<std::string>{"began", "ended"}));

    // delaysTouchesBegan: the view sees nothing of a touch the recogniser takes.
    v->calls.clear();
    tapR->setCancelsTouchesInView(true);
    tapR->setDelaysTouchesBegan(true);
    tap({100, 100});
    EXPECT_TRUE(v->calls.empty());
    // ...but gets the whole touch, late, when the recogniser fails.
    drag({100, 100}, {200, 100}, 0.1, 2);
    EXPECT_EQ(v->calls.front(), "began");
    EXPECT_EQ(v->calls.back(), "ended");
}

// After one tap a second may still follow, so the view is kept waiting for its "ended" until the
// recogniser has given up.
TEST_F(GestureTest, DoubleTapRecogniserDelaysTheViewsTouchEnd) {
    auto v = View::make<RecordingView>(gfx::Rect{0, 0, 400, 300});
    window->addSubview(v);
    auto twice = attach<TapGestureRecognizer>(v);
    twice->setNumberOfTapsRequired(2);
    tap({100, 100});
    EXPECT_EQ(v->calls, (std::vector<std::string>{"began"}));
    wait(0.5);
    EXPECT_EQ(v->calls, (std::vector<std::string>{"began", "ended"}));
}

// The waits of 0.49 s and 0.02 s bracket the default minimum duration of the press.
TEST_F(GestureTest, LongPressBeginsAfterTheMinimumDuration) {
    auto v = addView({0, 0, 400, 300});
    std::vector<State> log;
    auto lp = attach<LongPressGestureRecognizer>(v, &log);
    gfx::Point where;
    lp->addTarget([&](GestureRecognizer& g) { where = g.locationInView(v); });

    down({100, 100});
    wait(0.49);
    EXPECT_TRUE(log.empty());
    wait(0.02);
    EXPECT_EQ(log, (std::vector<State>{State::Began}));
    EXPECT_EQ(where, gfx::Point(100, 100));
    // Once the press has begun, movement is reported as Changed.
    move({130, 100});
    up();
    EXPECT_EQ(log, (std::vector<State>{State::Began, State::Changed, State::Ended}));

    // Moving too far, or lifting early, fails it.
    log.clear();
    down({100, 100});
    // One point beyond the allowed movement, before the minimum duration has passed.
    move({100, 100 + lp->allowableMovement() + 1});
    wait(1);
    up();
    tap({100, 100});
    // Gives a press that wrongly survived the early lift time to fire.
    wait(1);
    EXPECT_TRUE(log.empty());
}

TEST_F(GestureTest, LongPressSubclassSeesTouchesBegan) {
    class Watching : public LongPressGestureRecognizer {
      public:
        int began = 0;
        void touchesBegan(const TouchSet& t, Event* e) override {
            ++began;
            // The base class must get the touch as well, otherwise it would have no press to time.
            LongPressGestureRecognizer::touchesBegan(t, e);
        }
    };
    auto v = addView({0, 0, 400, 300});
    auto lp = std::make_shared<Watching>();
    lp->setMinimumPressDuration(0.2);
    std::vector<State> log;
    lp->addTarget([&](GestureRecognizer& g) { log.push_back(g.state()); });
    v->addGestureRecognizer(lp);
    down({10, 10});
    wait(0.25);
    up();
    EXPECT_EQ(lp->began, 1);
    EXPECT_EQ(log, (std::vector<State>{State::Began, State::Ended}));
}

// Window point (110, 60) is (10, 10) in outer. Inner is doubled about its centre, which sits at
// (100, 100) in outer, so its own x is 50 + (10 - 100) / 2 = 5, and y likewise.
TEST_F(GestureTest, TouchesRouteThroughHitTestingWithTransforms) {
    auto outer = addView({100, 50, 200, 200});
    auto inner = View::make<RecordingView>(gfx::Rect{0, 0, 100, 100});
    outer->addSubview(inner);
    inner->setCenter({100, 100});
    inner->setTransform(gfx::AffineTransform::makeScale(2, 2));  // covers outer's 0..200
    auto hidden = View::make<RecordingView>(gfx::Rect{0, 0, 200, 200});
    outer->addSubview(hidden);
    // This view lies over inner and covers the same area, so the touches reach inner only if hit
    // testing skips hidden views.
    hidden->setHidden(true);

    down({110, 60});
    EXPECT_EQ(inner->calls, (std::vector<std::string>{"began"}));
    EXPECT_EQ(inner->lastLocation, gfx::Point(5, 5)) << "window point through both transforms";
    move({130, 80});
    EXPECT_EQ(inner->lastLocation, gfx::Point(15, 15));
    EXPECT_EQ(inner->lastPrevious, gfx::Point(5, 5));
    up();
    EXPECT_EQ(inner->calls.back(), "ended");
    EXPECT_TRUE(hidden->calls.empty());

    // A view that does not handle touches passes them up the responder chain.
    auto parent = View::make<RecordingView>(gfx::Rect{0, 200, 100, 100});
    window->addSubview(parent);
    // The plain child is what the tap at (10, 210) hits, since it covers the parent's top left
    // corner; the calls recorded by the parent have been passed up.
    addView({0, 0, 50, 50}, parent);
    tap({10, 210});
    EXPECT_EQ(parent->calls, (std::vector<std::string>{"began", "ended"}));
}

TEST_F(GestureTest, ExclusiveAndMultipleTouch) {
    auto a = View::make<RecordingView>(gfx::Rect{0, 0, 100, 100});
    auto b = View::make<RecordingView>(gfx::Rect{200, 0, 100, 100});
    window->addSubview(a);
    window->addSubview(b);
    a->setExclusiveTouch(true);
    down({50, 50}, 1);
    down({250, 50}, 2);  // blocked while the exclusive view is touched
    up(1);
    up(2);
    EXPECT_TRUE(b->calls.empty());

    // Without multiple touch a second finger on the same view is not delivered to it.
    a->setExclusiveTouch(false);
    a->calls.clear();
    down({20, 20}, 1);
    down({60, 60}, 2);
    up(2);
    up(1);
    // One pair of calls, from the first finger; the second leaves no trace although it lifts
    // first.
    EXPECT_EQ(a->calls, (std::vector<std::string>{"began", "ended"}));
    a->calls.clear();
    a->setMultipleTouchEnabled(true);
    down({20, 20}, 1);
    down({60, 60}, 2);
    up(2);
    up(1);
    // Two fingers going down and up separately make two "began" and two "ended" calls.
    EXPECT_EQ(a->calls.size(), 4u);
}

// A button's press and a text field's focusing tap win over a superview's tap recogniser (the
// usual keyboard-closing tap on a form's background), which still sees taps elsewhere.
TEST_F(GestureTest, ControlTapWinsOverSuperviewTapRecognizer) {
    auto parent = addView({0, 0, 400, 300});
    auto button = Button::create({10, 10, 100, 40});
    parent->addSubview(button);
    int pressed = 0;
    button->addAction([&](Control&) { ++pressed; }, ControlEvent::TouchUpInside);
    auto field = TextField::create({10, 100, 200, 40});
    parent->addSubview(field);
    std::vector<State> log;
    attach<TapGestureRecognizer>(parent, &log);
    tap({50, 30});
    EXPECT_EQ(pressed, 1);
    tap({50, 120});
    EXPECT_TRUE(field->isEditing());
    // Covers both taps above: neither the button's press nor the field's focusing reached the
    // parent's recogniser as a tap.
    EXPECT_TRUE(log.empty());
    tap({300, 200});
    EXPECT_EQ(log.size(), 1u);
}

TEST_F(GestureTest, DisabledRecognizerGetsNothingAndCancelsWhenDisabledMidway) {
    auto v = addView({0, 0, 400, 300});
    std::vector<State> log;
    auto pan = attach<PanGestureRecognizer>(v, &log);
    down({10, 10});
    move({60, 10});
    // The pan has already begun after 50 points, so disabling it ends the gesture with Cancelled,
    // and the later move and lift add nothing.
    pan->setEnabled(false);
    move({90, 10});
    up();
    EXPECT_EQ(log, (std::vector<State>{State::Began, State::Cancelled}));
    log.clear();
    drag({10, 10}, {100, 10}, 0.2);
    EXPECT_TRUE(log.empty());
}

TEST_F(GestureTest, ShakeGoesToTheFirstResponderElseTheWindowChain) {
    auto v = View::make<RecordingView>(gfx::Rect{0, 0, 10, 10});
    window->addSubview(v);
    TouchRouter::shared().dispatchShake(*window);
    // Being in the window is not enough: with no first responder the shake starts at the window
    // and does not travel down to subviews.
    EXPECT_TRUE(v->calls.empty());
    ASSERT_TRUE(v->becomeFirstResponder());
    TouchRouter::shared().dispatchShake(*window);
    EXPECT_EQ(v->calls, (std::vector<std::string>{"shake"}));
    // Gives up first responder status so that it does not outlast the test.
    v->resignFirstResponder();
}
