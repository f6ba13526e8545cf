// Block animations on the manual clock: model values at once, recorded layer animations with
// the block's timing, completion order and finished flags, nesting, options and transitions.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/RunLoop.h"
#include "gfx/Animation.h"
#include "gfx/Layer.h"
#include "gfx/Renderer.h"
#include "gfx/Transition.h"
#include "testing/TestWorld.h"
#include "ui/Application.h"
#include "ui/View.h"

using namespace ui;
using gfx::Rect;

namespace {

// Turns view animations on after the base set-up, so no test here depends on how the switch was
// left. The tests move time by running the main loop, so durations are exact and cost no real
// waiting.
struct ViewAnimationTest : TestWorld {
    void SetUp() override {
        TestWorld::SetUp();
        View::setAnimationsEnabled(true);
    }
    base::RunLoop& loop() { return base::RunLoop::main(); }
};

TEST_F(ViewAnimationTest, ModelChangesAtOnceAndPresentationFollowsTheCurve) {
    auto v = View::create({0, 0, 100, 100});
    bool done = false, finished = false;
    View::animate(
        1.0, 0, AnimationOption::CurveLinear,
        [&] {
            v->setAlpha(0);
            v->setFrame({100, 0, 200, 100});
        },
        [&](bool f) {
            done = true;
            finished = f;
        });
    EXPECT_EQ(v->alpha(), 0);
    EXPECT_EQ(v->frame(), Rect(100, 0, 200, 100));
    // A frame is not animated as such. It splits into position and bounds, and both are here
    // because the block moves the view and also doubles its width.
    EXPECT_EQ(v->layer()->animationKeys(),
              (std::vector<std::string>{"opacity", "position", "bounds"}));
    loop().runFor(0.5);
    EXPECT_NEAR(v->layer()->presentationValue("opacity").number(), 0.5, 1e-5);
    // The position is the middle of the frame. It goes from x 50 (0 to 100) to x 200 (100 to 300),
    // so the linear curve puts it at 125 after half the time.
    EXPECT_NEAR(v->layer()->presentationValue("position.x").number(), 125, 1e-4);
    EXPECT_FALSE(done);
    // 0.5 and 0.51 make 1.01 s, just past the end of the one second block. The small surplus keeps
    // the test off the exact end time.
    loop().runFor(0.51);
    EXPECT_TRUE(done);
    EXPECT_TRUE(finished);
    EXPECT_TRUE(v->layer()->animationKeys().empty());
}

TEST_F(ViewAnimationTest, CompletionsFollowEndTimesAndRemovalGivesFinishedFalse) {
    auto a = View::create({0, 0, 10, 10}), b = View::create({0, 0, 10, 10});
    std::vector<std::string> log;
    auto record = [&](std::string name) {
        // The name is captured by value because the completion runs long after record has
        // returned, while log lives as long as the test.
        return [&log, name](bool f) { log.push_back(name + (f ? ":1" : ":0")); };
    };
    View::animate(
        0.6, [&] { a->setAlpha(0.5); }, record("long"));
    // Started second but over first: 0.1 s of delay plus 0.2 s of animation end at 0.3 s, against
    // 0.6 s for "long". The log order below therefore shows end times, not the order of the calls.
    View::animate(
        0.2, 0.1, 0,
        [&] {
            b->setCenter({50, 50});
        },
        record("delayed-short"));
    View::animate(
        0.3, [] {}, record("empty"));  // nothing animated: completes on the next turn
    EXPECT_TRUE(log.empty());          // never inside the call
    // Only the empty block finishes in this step. The others are due at 0.3 and 0.6 s and need the
    // clock to move, which the next run does.
    loop().runUntilIdle();
    EXPECT_EQ(log, (std::vector<std::string>{"empty:1"}));
    loop().runFor(1);
    EXPECT_EQ(log, (std::vector<std::string>{"empty:1", "delayed-short:1", "long:1"}));

    log.clear();
    View::animate(
        1,
        [&] {
            a->setAlpha(1);
            a->setCenter({9, 9});
        },
        record("removed"));
    loop().runFor(0.5);
    // The block recorded an opacity and a position animation. Taking both away half way must still
    // give one completion call, and it comes during this call, without a turn of the loop.
    a->removeAllAnimations();
    EXPECT_EQ(log, (std::vector<std::string>{"removed:0"}));  // once, though two were recorded
    EXPECT_EQ(a->alpha(), 1);  // the model already holds the end values

    // A later block on the same property replaces the earlier one, which ends unfinished.
    log.clear();
    View::animate(
        1, [&] { a->setAlpha(0); }, record("first"));
    View::animate(
        1, [&] { a->setAlpha(0.5); }, record("second"));
    // Checked before the loop runs again, so the first completion must have been called while the
    // second block was being recorded.
    EXPECT_EQ(log, (std::vector<std::string>{"first:0"}));
    loop().runFor(1.1);
    EXPECT_EQ(log, (std::vector<std::string>{"first:0", "second:1"}));
}

// Each block animation is known to its view by the block that recorded it: a second change of
// a property in the same block replaces the first without spoiling that block's finished flag,
// even after a nested block animated the same property; and the touch blocking of a replaced
// animation goes with it.
TEST_F(ViewAnimationTest, ReplacementsInsideOneBlockStayQuietAndTakeTheirTouchBlockingAlong) {
    auto root = View::create({0, 0, 100, 100});
    auto v = View::create({0, 0, 50, 50});
    root->addSubview(v);
    std::vector<std::string> log;
    auto record = [&](std::string name) {
        return [&log, name](bool f) { log.push_back(name + (f ? ":1" : ":0")); };
    };
    // The same opacity is written four times here. The inner block replaces the outer one's 0.2,
    // then the outer block's 0.6 replaces the inner animation, which ends "inner" unfinished. The
    // last write, 0.8, replaces an animation of its own block and must log nothing.
    View::animate(
        1,
        [&] {
            v->setAlpha(0.2);
            View::animate(
                1, 0, AnimationOption::OverrideInheritedDuration, [&] { v->setAlpha(0.4); },
                record("inner"));
            v->setAlpha(0.6);
            v->setAlpha(0.8);
        },
        record("outer"));
    EXPECT_EQ(log, (std::vector<std::string>{"inner:0"}));  // replaced by the outer block's change
    // The point lies inside both views. The outer animation did not ask for user interaction, so v
    // is passed over and the hit falls to root.
    EXPECT_EQ(root->hitTest_withEvent({10, 10}, nullptr), root);
    // This takes the place of the outer block's remaining opacity animation. "outer" therefore
    // ends unfinished, and since the new animation allows touches, v can be hit again at once.
    View::animate(
        1, 0, AnimationOption::AllowUserInteraction, [&] { v->setAlpha(1); }, record("free"));
    EXPECT_EQ(log, (std::vector<std::string>{"inner:0", "outer:0"}));
    EXPECT_EQ(root->hitTest_withEvent({10, 10}, nullptr), v)
        << "the blocking animation was replaced";
    loop().runFor(1.1);
    EXPECT_EQ(log, (std::vector<std::string>{"inner:0", "outer:0", "free:1"}));

    log.clear();
    // The plain form of the rule, with no nesting: two writes in one block leave one animation,
    // and its completion reports finished although the first animation was replaced.
    View::animate(
        0.5,
        [&] {
            v->setAlpha(0.3);
            v->setAlpha(0.7);
        },
        record("twice"));
    loop().runFor(0.6);
    EXPECT_EQ(log, (std::vector<std::string>{"twice:1"}));
}

// A replaced animation's completion runs at once, while the replacing block is still being
// recorded; blocks that completion starts (nested deep enough to grow the block stack) leave the
// replacing block's options intact.
TEST_F(ViewAnimationTest, ACompletionThatAnimatesDuringItsReplacementLeavesTheNewBlockIntact) {
    auto root = View::create({0, 0, 100, 100});
    auto v = View::create({0, 0, 50, 50}), w = View::create({60, 60, 10, 10});
    root->addSubview(v);
    root->addSubview(w);
    // Each level starts its block inside the block of the level above, so nest(16) has 16 blocks
    // open at the deepest point. They change only w, which keeps the animations of v out of it.
    // The depth is captured by value and nest by reference, so nest must outlive the calls.
    std::function<void(int)> nest = [&](int depth) {
        if (depth == 0) return;
        View::animate(0.2, [&, depth] {
            w->setAlpha(depth * 0.1);
            nest(depth - 1);
        });
    };
    bool chained = false;
    // This block does not allow user interaction and the next one does. If the next block lost its
    // options to the nested ones, the hit test below would return root instead of v.
    View::animate(
        1, [&] { v->setAlpha(0); },
        [&](bool finished) {
            EXPECT_FALSE(finished);
            nest(16);
            chained = true;
        });
    // Setting the alpha replaces the first animation, so the completion above, with all its nested
    // blocks, runs in the middle of this call. That is why chained can be checked before the loop
    // has run.
    View::animate(1, 0, AnimationOption::AllowUserInteraction, [&] { v->setAlpha(0.5); });
    EXPECT_TRUE(chained);
    EXPECT_EQ(root->hitTest_withEvent({10, 10}, nullptr), v) << "the new block allows touches";
    loop().runFor(1.1);
    EXPECT_EQ(v->alpha(), 0.5);
}

TEST_F(ViewAnimationTest, NestedBlocksInheritTimingUnlessOverridden) {
    auto v = View::create({0, 0, 10, 10}), w = View::create({0, 0, 10, 10});
    std::vector<std::string> log;
    View::animate(
        1.0,
        [&] {
            v->setAlpha(0.2);
            // The 0.1 s asked for here has no effect. Without the override option a nested block
            // takes the timing of the block around it, so this one lasts 1.0 s, as the duration
            // check below shows.
            View::animate(
                0.1, [&] { w->setAlpha(0.2); }, [&](bool) { log.push_back("inner"); });
            // With the override option the block keeps its own 0.1 s. It changes the position of
            // w, a different key from the opacity above, so both durations can be read from one
            // layer.
            View::animate(
                0.1, 0, AnimationOption::OverrideInheritedDuration,
                [&] {
                    w->setCenter({1, 1});
                },
                [&](bool) { log.push_back("override"); });
            // Switches recording off for this change even though the outer block is still open, so
            // v gets its new centre and no position animation.
            View::performWithoutAnimation([&] { v->setCenter({3, 3}); });
        },
        [&](bool) { log.push_back("outer"); });
    EXPECT_EQ(w->layer()->animationForKey("opacity")->duration(), 1.0);
    EXPECT_EQ(w->layer()->animationForKey("position")->duration(), 0.1);
    EXPECT_EQ(v->layer()->animationForKey("position"), nullptr);
    // At 0.5 s only the block with its own 0.1 s is over. The next run reaches 1.1 s, past the
    // shared end at 1.0 s.
    loop().runFor(0.5);
    EXPECT_EQ(log, (std::vector<std::string>{"override"}));
    loop().runFor(0.6);
    // Only the number of entries is checked, so the test does not fix which of the two that end
    // together logs first.
    EXPECT_EQ(log.size(), 3u);  // inner and outer end together
}

TEST_F(ViewAnimationTest, RepeatAutoreverseAndInteractionOptions) {
    auto root = View::create({0, 0, 100, 100});
    auto v = View::create({0, 0, 50, 50});
    root->addSubview(v);
    bool done = false;
    // The flag is stored inverted, so done turns true only if the completion runs and reports
    // unfinished. A repeating animation has no end of its own, and removal is what ends it here.
    View::animate(
        0.2, 0, AnimationOption::Repeat | AnimationOption::Autoreverse,
        [&] { v->setTransform(gfx::AffineTransform::makeRotation(0.1)); },
        [&](bool f) { done = !f; });
    auto anim = v->layer()->animationForKey("transform");
    // Stops the test here if nothing was recorded, since the next checks read through the pointer.
    ASSERT_TRUE(anim);
    EXPECT_TRUE(anim->autoreverses());
    EXPECT_TRUE(std::isinf(anim->repeatCount()));
    EXPECT_EQ(root->hitTest_withEvent({10, 10}, nullptr), root);  // animating views ignore touches
    // 100 s is 500 passes of 0.2 s, and the completion must not have been called after any of
    // them.
    loop().runFor(100);
    EXPECT_FALSE(done);
    v->removeAllAnimations();
    EXPECT_TRUE(done);  // finished == false
    EXPECT_EQ(root->hitTest_withEvent({10, 10}, nullptr), v);

    // The counterpart of the check before the removal: v is animating again, but this option
    // leaves it open to touches.
    View::animate(1, 0, AnimationOption::AllowUserInteraction, [&] { v->setAlpha(0.5); });
    EXPECT_EQ(root->hitTest_withEvent({10, 10}, nullptr), v);
}

TEST_F(ViewAnimationTest, BeginFromCurrentStateStartsAtThePresentationValue) {
    auto v = View::create({0, 0, 10, 10});
    View::animate(1, 0, AnimationOption::CurveLinear, [&] { v->setAlpha(0); });
    loop().runFor(0.5);
    // Half way through the linear fade from 1 to 0 the view shows 0.5 while its model already
    // holds 0. The clock does not move after this call, so the 0.5 read below is the new
    // animation's starting value, neither the old model value nor the new target.
    View::animate(1, 0, AnimationOption::BeginFromCurrentState, [&] { v->setAlpha(1); });
    auto anim =
        std::dynamic_pointer_cast<const gfx::Animation>(v->layer()->animationForKey("opacity"));
    EXPECT_NEAR(v->layer()->presentationValue("opacity").number(), 0.5, 1e-5);
}

TEST_F(ViewAnimationTest, TransitionsRecordTheirKindAndComplete) {
    auto container = View::create({0, 0, 100, 100});
    auto front = View::create({0, 0, 100, 100}), back = View::create({0, 0, 100, 100});
    container->addSubview(front);
    bool done = false;
    // The call also changes the tree: front leaves its superview and back takes its place at once,
    // not at the end. The transition is recorded on the container, the one view that stays through
    // the change.
    View::transitionFromView(front, back, 0.5, AnimationOption::TransitionFlipFromLeft,
                             [&](bool f) { done = f; });
    EXPECT_EQ(front->superview(), nullptr);
    EXPECT_EQ(back->superview(), container);
    auto t = std::dynamic_pointer_cast<const gfx::Transition>(
        container->layer()->animationForKey("transition"));
    ASSERT_TRUE(t);
    EXPECT_EQ(t->type(), gfx::TransitionType::FlipFromLeft);
    loop().runFor(0.51);
    EXPECT_TRUE(done);

    bool curled = false;
    // The content block runs within the call, so the new alpha can be read straight after. What
    // moves is the transition on the container, and the change inside the block records no
    // animation on back.
    View::transitionWithView(
        container, 1.0, AnimationOption::TransitionCurlUp, [&] { back->setAlpha(0.3); },
        [&](bool f) { curled = f; });
    EXPECT_EQ(back->alpha(), 0.3);
    EXPECT_TRUE(back->layer()->animationKeys().empty());  // content changes are not animated
    EXPECT_EQ(std::dynamic_pointer_cast<const gfx::Transition>(
                  container->layer()->animationForKey("transition"))
                  ->type(),
              gfx::TransitionType::CurlUp);
    // Just past the 1.0 s of the curl. The flag copies the finished argument, so it also shows
    // that the transition was not cut short.
    loop().runFor(1.01);
    EXPECT_TRUE(curled);
}

TEST_F(ViewAnimationTest, ATransitionShowsTheContentFromBeforeItsChangesGoing) {
    struct Case {
        const char* name;
        std::function<void(const std::shared_ptr<View>&, const std::shared_ptr<View>&,
                           const std::shared_ptr<View>&)>
            change;  // container, the red view on show, a blue one
    };
    // Two ways to the same picture: one recolours a view that stays, the other swaps the view for
    // another. Both must fade from red to blue, so the checks below serve both.
    const Case cases[] = {
        {"transitionWithView",
         [](auto& container, auto& red, auto&) {
             View::transitionWithView(
                 container, 1.0,
                 AnimationOption::TransitionCrossDissolve | AnimationOption::CurveLinear,
                 [red] { red->setBackgroundColor(gfx::Color::blue()); });
         }},
        {"transitionFromView",
         [](auto&, auto& red, auto& blue) {
             View::transitionFromView(
                 red, blue, 1.0,
                 AnimationOption::TransitionCrossDissolve | AnimationOption::CurveLinear);
         }},
    };
    // New views for each case, so no transition or colour is left over from the one before.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto container = View::create({0, 0, 40, 40});
        auto red = View::create({0, 0, 40, 40}), blue = View::create({0, 0, 40, 40});
        red->setBackgroundColor(gfx::Color::red());
        blue->setBackgroundColor(gfx::Color::blue());
        container->addSubview(red);
        c.change(container, red, blue);
        auto colorNow = [&] {
            // Draws the container's layer at scale 1 and reads the pixel in the middle of its 40
            // by 40 area, so the test sees what is on show and not what the model holds.
            return gfx::Renderer::render(*container->layer(), 1)->bitmap().pixel(20, 20);
        };
        // The change to blue has already been made, but no time has passed, so the picture must
        // still be the old content.
        EXPECT_EQ(colorNow(), gfx::Color::red());
        loop().runFor(0.5);
        const gfx::Color half = colorNow();  // a cross-fade of the two
        // Red is (1, 0, 0) and blue (0, 0, 1). Half of each gives (0.5, 0, 0.5), and the linear
        // curve makes half the time mean half the mix.
        EXPECT_NEAR(half.r, 0.5, 0.01);
        EXPECT_NEAR(half.g, 0, 0.01);
        EXPECT_NEAR(half.b, 0.5, 0.01);
        loop().runFor(0.51);
        EXPECT_EQ(colorNow(), gfx::Color::blue());
    }
}

TEST_F(ViewAnimationTest, AFlipTurnsTheNewContentAsPicturedWhenItWasMade) {
    auto container = View::create({0, 0, 40, 40});
    auto red = View::create({0, 0, 40, 40}), blue = View::create({0, 0, 40, 40});
    red->setBackgroundColor(gfx::Color::red());
    blue->setBackgroundColor(gfx::Color::blue());
    container->addSubview(red);
    View::transitionFromView(
        red, blue, 1.0, AnimationOption::TransitionFlipFromLeft | AnimationOption::CurveLinear);
    auto t = std::dynamic_pointer_cast<const gfx::Transition>(
        container->layer()->animationForKey("transition"));
    // The picture of the new content must exist right after the call, because the view is
    // recoloured next.
    ASSERT_TRUE(t && t->newSnapshot());
    // A later change does not reach the turning face; the page shows it once the flip is over.
    blue->setBackgroundColor(gfx::Color::green());
    auto middle = [&] {
        return gfx::Renderer::render(*container->layer(), 1)->bitmap().pixel(20, 20);
    };
    // At 0.8 of the flip the new side is facing the viewer. It shows blue, as it was when the flip
    // was made, although the view behind it is green by now.
    loop().runFor(0.8);
    EXPECT_EQ(middle(), gfx::Color::blue());
    // 1.01 s in all: the flip is over, the stored picture is out of use and the view itself is
    // drawn.
    loop().runFor(0.21);
    EXPECT_EQ(middle(), gfx::Color::green());

    // Content that animates with the flip is drawn as it moves.
    View::transitionWithView(
        container, 1.0,
        AnimationOption::TransitionFlipFromRight | AnimationOption::AllowAnimatedContent, [] {});
    t = std::dynamic_pointer_cast<const gfx::Transition>(
        container->layer()->animationForKey("transition"));
    ASSERT_TRUE(t);
    // Without a stored picture of the new side there is nothing to freeze it, so its changes stay
    // visible while it turns.
    EXPECT_FALSE(t->newSnapshot());
}

}  // namespace
