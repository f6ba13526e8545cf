/*
 * Runs the view animator and the passing message box against a live window and checks what their
 * callers can observe: positions, transforms, layer animations, superviews and completion counts.
 * A test builds a view under one 800 by 600 parent, starts an animation, then moves the main run
 * loop forward in steps that stop just before and just after the moment under test. Two kinds of
 * value are read: the view's own properties, which take the target as soon as a leg starts, and
 * the layer's presentation values, which show the state in between. Completions bump a counter or
 * set a flag, so a late, missing or repeated call shows up.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "CommonTestWorld.h"
#include "base/RunLoop.h"
#include "gfx/Animation.h"
#include "gfx/BasicAnimation.h"
#include "gfx/Image.h"
#include "gfx/Layer.h"
#include "gfx/TextLayout.h"
#include "gfx/Transition.h"
#include "src/Common/widgets/AutoRemoveMessageView.h"
#include "src/Common/widgets/ControlsPrepareAnimationInfo.h"
#include "src/Common/widgets/PelinorAnimator.h"
#include "testing/ScreenshotPath.h"
#include "testing/TestWorld.h"
#include "testing/UIDriver.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Window.h"

namespace {

// Fixture that gives its tests a key window with one plain parent view in it. The parent's size is
// what the expected edges come from: centre (400, 300), right edge 800, lower edge 600.
class AnimatorAndMessageTest : public TestWorld {
  protected:
    void SetUp() override {
        TestWorld::SetUp();
        commontest::resetWorld(1);
        window = ui::Window::create();
        window->makeKeyAndVisible();
        parent = ui::View::create(gfx::Rect(0, 0, 800, 600));
        window->addSubview(parent);
    }
    // Lets the main run loop run for a span, not up to a point in time. Successive calls add up,
    // so a test that thinks in absolute times has to pass the difference.
    void run(double seconds) { base::RunLoop::main().runFor(seconds); }
    // Adds a view to the parent and returns it. The default frame puts its centre at (120, 320).
    // The parent holds a reference too, so dropping the returned pointer alone does not free the
    // view.
    std::shared_ptr<ui::View> box(gfx::Rect frame = gfx::Rect(100, 300, 40, 40)) {
        auto view = ui::View::create(frame);
        parent->addSubview(view);
        return view;
    }
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::View> parent;
};

TEST_F(AnimatorAndMessageTest, JumpBouncesWithHalvingHeightAndEndsAfterPointFourPerJump) {
    auto view = box();
    const gfx::Point start = view->center();
    int done = 0;
    PelinorAnimator::jump_withOffset_jumpTimes_completion(view, 40, 3, [&] { ++done; });
    struct Step {
        double at;  // seconds since the call
        double rise;
    };
    // A jump takes 0.4 s: one 0.2 s leg up, one down. center() already holds a leg's target while
    // the leg is running, so samples in the middle of the legs read exact values. The heights
    // halve from 40 to 20 to 10, with 0 in the falling legs between them.
    const std::vector<Step> steps = {{0.1, 40}, {0.3, 0}, {0.5, 20}, {0.7, 0}, {0.9, 10}, {1.1, 0}};
    double now = 0;
    for (const auto& s : steps) {
        // The table holds times since the call, while run() takes a span: the second step runs 0.3
        // - 0.1 = 0.2 s.
        run(s.at - now);
        now = s.at;
        EXPECT_DOUBLE_EQ(start.y - view->center().y, s.rise) << "at " << s.at;
        EXPECT_EQ(done, 0);
    }
    // 1.1 + 0.11 = 1.21 s, just past three jumps of 0.4 s.
    run(0.11);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(view->center(), start);

    // The counter carries on from the first call, so one more completion makes it 2. No run()
    // stands between the call and the check, which is what proves the completion is synchronous
    // here.
    PelinorAnimator::jump_withOffset_jumpTimes_completion(view, 40, 0, [&] { ++done; });
    EXPECT_EQ(done, 2) << "no jumps: the completion runs at once";
    EXPECT_EQ(view->center(), start);
}

TEST_F(AnimatorAndMessageTest, JumpOfAViewThatGoesMidwayStillCompletes) {
    auto view = box();
    int done = 0;
    PelinorAnimator::jump_withOffset_jumpTimes_completion(view, 40, 3, [&] { ++done; });
    run(0.5);  // in the second bounce
    view->removeFromSuperview();
    // The parent let go of the view in the line above; this drops the test's own reference as
    // well, so the animation has to cope without the view being kept alive from here.
    view.reset();
    run(0.05);
    EXPECT_EQ(done, 1) << "the rest of the bounces go with the view, the completion does not";
    // Goes well past 1.2 s, when the three bounces would have ended, to catch a second completion
    // from a leg that was still queued.
    run(2);
    EXPECT_EQ(done, 1);
}

TEST_F(AnimatorAndMessageTest, PulseLeavesTheIdentityTransformAndCompletes) {
    auto view = box();
    // A rotation set beforehand shows whether the pulse builds on the present transform or
    // replaces it. It is replaced, and the view ends at identity rather than back at 0.3 radians.
    view->setTransform(gfx::AffineTransform::makeRotation(0.3));
    bool done = false;
    PelinorAnimator::pulse_completion(view, [&] { done = true; });
    // Read before the run loop turns, so this is the very first value of the animation.
    EXPECT_NEAR(view->layer()->presentationValue("transform.scale.x").number(), 0.6, 1e-9)
        << "starts at 0.6 scale";
    EXPECT_NEAR(view->layer()->presentationValue("transform.rotation.z").number(), 0, 1e-9)
        << "the rotation is replaced";
    // The pulse lasts 0.4 s: 0.39 s is just short of it, and the further 0.02 s brings the total
    // to 0.41 s.
    run(0.39);
    EXPECT_FALSE(done);
    run(0.02);
    EXPECT_TRUE(done);
    EXPECT_EQ(view->transform(), gfx::AffineTransform());
}

TEST_F(AnimatorAndMessageTest, FlyInComesFromTheChosenEdgeOneControlAfterAnother) {
    // Direction 1 enters from the left and 0 from the right. Fresh views are made for both rounds,
    // so the second does not start from positions left by the first.
    for (std::int64_t direction : {1, 0}) {
        std::vector<std::shared_ptr<ControlsPrepareAnimationInfo>> controls;
        std::vector<std::shared_ptr<ui::View>> views;
        for (int i = 0; i < 3; ++i) {
            auto view = box(gfx::Rect(0, 0, 60, 20));
            auto info = std::make_shared<ControlsPrepareAnimationInfo>();
            info->setView(view);
            info->setTargetPostion(gfx::Point(200 + 100 * i, 100));
            info->setParentView(parent);
            controls.push_back(info);
            views.push_back(view);
        }
        // The list becomes view, null, view, view, so the views sit at places 0, 2 and 3. With 0.7
        // s plus 0.2 s per place they take 0.7, 1.1 and 1.3 s; the 0.9 s belongs to the empty
        // place.
        controls.insert(controls.begin() + 1, nullptr);  // skipped, but its place counts
        PelinorAnimator::flyInFromHorizontalEdge_swipeDirection(controls, direction);
        const std::vector<double> durations = {0.7, 1.1, 1.3};
        for (std::size_t i = 0; i < views.size(); ++i) {
            const auto start = views[i]->layer()->presentationValue("position").point();
            // The start is just outside the parent: half of the 60 point width beyond the edge,
            // which gives 0 - 30 = -30 on the left and 800 + 30 = 830 on the right. The height is
            // already the target's.
            EXPECT_DOUBLE_EQ(start.x, direction == 1 ? -30 : 830) << direction << " " << i;
            EXPECT_DOUBLE_EQ(start.y, 100);
            // The key under which the animation is stored is not assumed; the first one present is
            // taken. The assertion below guards front(), which must not be called on an empty
            // list.
            const auto keys = views[i]->layer()->animationKeys();
            ASSERT_FALSE(keys.empty());
            EXPECT_NEAR(views[i]->layer()->animationForKey(keys.front())->duration(), durations[i],
                        1e-6);
        }
        // Longer than the slowest flight of 1.3 s, so the views are expected exactly on their
        // targets.
        run(1.4);
        for (std::size_t i = 0; i < views.size(); ++i)
            EXPECT_EQ(views[i]->layer()->presentationValue("position").point(),
                      gfx::Point(200 + 100 * double(i), 100));
    }
}

TEST_F(AnimatorAndMessageTest, FlyInArrivesOneControlAfterAnotherFromEitherEdge) {
    struct Case {
        std::int64_t direction;
        double startX;  // the first control's start centre (60 wide; parent 800 wide)
    };
    // Only 1 means the left edge in these cases; 2 and -1 come from the right, just as 0 does in
    // the test above.
    for (const Case& c : {Case{1, -30}, Case{2, 830}, Case{-1, 830}}) {
        SCOPED_TRACE(c.direction);
        std::vector<std::shared_ptr<ControlsPrepareAnimationInfo>> controls;
        std::vector<std::shared_ptr<ui::View>> views;
        for (int i = 0; i < 3; ++i) {
            auto view = box(gfx::Rect(0, 0, 60, 20));
            auto info = std::make_shared<ControlsPrepareAnimationInfo>();
            info->setView(view);
            info->setTargetPostion(gfx::Point(300, 100 + 50 * i));
            info->setParentView(parent);
            controls.push_back(info);
            views.push_back(view);
        }
        PelinorAnimator::flyInFromHorizontalEdge_swipeDirection(controls, c.direction);
        EXPECT_DOUBLE_EQ(views[0]->layer()->presentationValue("position").point().x, c.startX);
        // All start together; control i lands after 0.7, 0.9 and 1.1 s.
        const std::vector<double> arrivals = {0.7, 0.9, 1.1};
        double now = 0;
        // Stops 0.01 s after an arrival and checks all three controls, those still in flight
        // included. For the second arrival it runs 0.91 - 0.71 = 0.2 s, after which controls 0 and
        // 1 must be in place and control 2 must not.
        for (std::size_t landed = 0; landed < arrivals.size(); ++landed) {
            run(arrivals[landed] + 0.01 - now);
            now = arrivals[landed] + 0.01;
            for (std::size_t i = 0; i < views.size(); ++i) {
                // Compared exactly on purpose: a control that is merely close to its target still
                // counts as flying.
                const bool arrived = views[i]->layer()->presentationValue("position").point() ==
                                     gfx::Point(300, 100 + 50 * double(i));
                EXPECT_EQ(arrived, i <= landed) << "control " << i << " at " << now;
            }
        }
        // Empties the parent again before the next direction adds its own three views.
        for (const auto& view : views) view->removeFromSuperview();
    }
}

TEST_F(AnimatorAndMessageTest, AppearGrowsInAtTheCentreAndDisappearRemovesBeforeTheCompletion) {
    // Created without a superview, because adding it to the parent is part of what the call does.
    auto view = ui::View::create(gfx::Rect(0, 0, 100, 50));
    PelinorAnimator::appearToCenter_withParentView_duration(view, parent, 0.5);
    EXPECT_EQ(view->superview(), parent);
    EXPECT_EQ(view->center(), gfx::Point(400, 300));
    // The model transform is already at full scale while the presentation starts at 0.01. Checking
    // both tells an animated growth from a view that was simply set small.
    EXPECT_NEAR(view->transform().a, 1.0, 1e-9);
    EXPECT_NEAR(view->layer()->presentationValue("transform.scale.x").number(), 0.01, 1e-6);

    // Stays false if the completion does not run, and also if it runs while the view still has a
    // superview, so the single check at the end covers both failures.
    bool removedFirst = false;
    // Started without any run() in between, so the disappearance takes over while the 0.5 s growth
    // has barely begun.
    PelinorAnimator::disappearToPosition_withView_duration_completion(
        gfx::Point(10, 10), view, 0.5, [&] { removedFirst = !view->superview(); });
    run(0.6);
    EXPECT_TRUE(removedFirst);
}

TEST_F(AnimatorAndMessageTest, SpinIsAddedOnceAndBlinkRepeatsUntilRemoved) {
    auto view = box();
    PelinorAnimator::rotateView(view);
    auto spin = view->layer()->animationForKey(PelinorAnimator::kSpinAnimationKey);
    ASSERT_TRUE(spin);
    EXPECT_DOUBLE_EQ(spin->duration(), 10);
    run(3);
    // Called again 3 s into a 10 s turn. Finding the same animation object under the key
    // afterwards shows that the running spin was left alone.
    PelinorAnimator::rotateView(view);
    EXPECT_EQ(view->layer()->animationForKey(PelinorAnimator::kSpinAnimationKey), spin)
        << "a second call neither restarts nor speeds up the spin";

    auto blinking = box();
    PelinorAnimator::blink(blinking);
    // Half a second fades to 0 and the next half second comes back to 1, so one blink takes 1 s.
    run(0.5);
    EXPECT_NEAR(blinking->layer()->presentationValue("opacity").number(), 0, 1e-6);
    run(0.5);
    EXPECT_NEAR(blinking->layer()->presentationValue("opacity").number(), 1, 1e-6);
    // A long stretch, about a thousand blinks, to show that the repeat does not run out by itself.
    run(1000);
    EXPECT_TRUE(blinking->layer()->hasAnimations());
    blinking->layer()->removeAllAnimations();
    // With the animation gone the presentation falls back to the model opacity, which the blink
    // left at 1.
    EXPECT_DOUBLE_EQ(blinking->layer()->presentationValue("opacity").number(), 1);
}

TEST_F(AnimatorAndMessageTest, RevealGrowsTheWidthFromZeroAndMoveFromBottomStartsBelow) {
    auto view = box(gfx::Rect(50, 50, 200, 80));
    PelinorAnimator::revealFromLeftByView_duration(view, 1.0f);
    EXPECT_TRUE(view->clipsToBounds());
    // Autoresizing is switched off while the width grows and is back on after the end, checked
    // below at 1.1 s. Code that reads or sets this flag during a reveal sees the temporary value.
    EXPECT_FALSE(view->autoresizesSubviews());
    run(0.5);
    // Half-way in time, 100 of the 200 points are expected, with a margin of 15 because the timing
    // curve is not fixed here: 85 to 115 passes.
    EXPECT_NEAR(view->layer()->presentationValue("bounds.size.width").number(), 100, 15);
    run(0.6);
    EXPECT_TRUE(view->autoresizesSubviews());
    EXPECT_EQ(view->frame(), gfx::Rect(50, 50, 200, 80));

    auto rising = ui::View::create(gfx::Rect(0, 0, 40, 20));
    PelinorAnimator::moveFromBottom_withParentView_offsetX_toPosition_duration(
        rising, parent, 30, gfx::Point(300, 200), 0.8);
    EXPECT_EQ(rising->superview(), parent);
    // The start is worked out from the parent's lower left corner: x is the offset 30 plus half
    // the width, 20, giving 50; y is 600 plus half the height, 10, giving 610. The view therefore
    // begins wholly below the parent.
    EXPECT_EQ(rising->layer()->presentationValue("position").point(), gfx::Point(50, 610));
    run(0.9);
    EXPECT_EQ(rising->center(), gfx::Point(300, 200));
}

TEST_F(AnimatorAndMessageTest, PassingMessageShowsForASecondFadesAndThenCompletes) {
    int done = 0;
    auto container = ui::View::create(gfx::Rect(0, 0, 600, 400));
    parent->addSubview(container);
    auto msgBox =
        AutoRemoveMessageView::create()->show_withContainerView_font_fontColor_duration_completion(
            "未检测到录音，无法对比。", container, AutoRemoveMessageView::defaultFont(),
            gfx::Color::white(), AutoRemoveMessageView::kDefaultDuration, [&] { ++done; });
    ASSERT_TRUE(msgBox);
    EXPECT_EQ(msgBox->center(), gfx::Point(300, 200));
    EXPECT_DOUBLE_EQ(msgBox->alpha(), 0.7);
    EXPECT_DOUBLE_EQ(msgBox->layer()->cornerRadius(), 10);
    // The box and its label are siblings in the container, not parent and child, in the order box,
    // then label. Both have to be taken away when the message ends.
    ASSERT_EQ(container->subviews().size(), 2u);
    auto label = std::dynamic_pointer_cast<ui::Label>(container->subviews()[1]);
    ASSERT_TRUE(label) << "the label lies above the box";
    EXPECT_EQ(label->text(), "未检测到录音，无法对比。");
    // The text may take the container's width less 80, here 520, and the box adds 40 around it, so
    // 560 is the most it can reach.
    EXPECT_LE(msgBox->frame().width(), 600 - 80 + 40);
    window->setBackgroundColor(gfx::Color::fromRGB255(250, 246, 236));
    container->setBackgroundColor(gfx::Color::fromRGB255(236, 230, 214));
    ui::testing::UIDriver driver(window);
    ASSERT_TRUE(driver.screenshot(ui::testing::screenshotPath("pelinor-passing-message.png")));
    // The message stands for 1 s and then fades for 0.5 s. At 1.4 s both views are still there; at
    // 1.51 s they are gone and the completion has run.
    run(1.4);
    EXPECT_EQ(container->subviews().size(), 2u);
    EXPECT_EQ(done, 0);
    run(0.11);
    EXPECT_TRUE(container->subviews().empty());
    EXPECT_EQ(done, 1);

    // No container: the key window.
    AutoRemoveMessageView::show_withContainerView_completion("已保存", nullptr, {});
    // The window also holds the parent view, so its subviews are searched for a label with this
    // text instead of going by index.
    bool inWindow = false;
    for (const auto& sub : window->subviews())
        if (auto l = std::dynamic_pointer_cast<ui::Label>(sub)) inWindow |= l->text() == "已保存";
    EXPECT_TRUE(inWindow);
}

TEST_F(AnimatorAndMessageTest, MessageBoxWrapsTheTextAndSitsInTheMiddleOfItsContainer) {
    // A container away from the window's corner: the message is centred on the container's own
    // size, not on the screen.
    auto container = ui::View::create(gfx::Rect(100, 50, 500, 400));
    parent->addSubview(container);
    const gfx::Font font = AutoRemoveMessageView::defaultFont();
    gfx::TextAttributes attributes;
    attributes.font = font;
    // Height of a single line in the message font, the measure against which wrapping is judged
    // below.
    const double oneLine = gfx::sizeWithAttributes("Saved", attributes).height;
    struct Case {
        std::string text;
        std::shared_ptr<ui::View> host;  // null: the key window stands in
        bool wraps;
    };
    const Case cases[] = {
        {"Saved", container, false},
        {"The lesson was sent to every student of the class, who can open it from now on.",
         container, true},
        {"已保存", nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The window is converted explicitly so that both branches of the conditional have the
        // same pointer type.
        auto target = c.host ? c.host : std::shared_ptr<ui::View>(window);
        // The target may already have subviews, as the window does with the parent, so the two new
        // views are looked up from this count onward.
        const std::size_t before = target->subviews().size();
        auto msgBox = AutoRemoveMessageView::create()
                          ->show_withContainerView_font_fontColor_duration_completion(
                              c.text, c.host, font, gfx::Color::white(), 1.0, {});
        ASSERT_TRUE(msgBox);
        ASSERT_EQ(target->subviews().size(), before + 2);
        EXPECT_EQ(target->subviews()[before], msgBox);
        auto label = std::dynamic_pointer_cast<ui::Label>(target->subviews()[before + 1]);
        ASSERT_TRUE(label);
        // Only the size is used. For the container at (100, 50) the middle is (250, 200) in its
        // own coordinates; adding its origin would give (350, 250), which is wrong for a subview.
        const gfx::Size size = target->frame().size;
        const gfx::Point middle(size.width / 2, size.height / 2);
        EXPECT_EQ(msgBox->center(), middle);
        EXPECT_EQ(label->center(), middle);
        // 40 more in width and 20 more in height, around the same centre, leave a margin of 20 at
        // the sides and 10 above and below the text.
        EXPECT_DOUBLE_EQ(msgBox->frame().width() - label->frame().width(), 40);
        EXPECT_DOUBLE_EQ(msgBox->frame().height() - label->frame().height(), 20);
        EXPECT_LE(label->frame().width(), size.width - 80);
        // One and a half lines lies between one line and two, so small differences in the label's
        // height do not tip the result.
        EXPECT_EQ(label->frame().height() > oneLine * 1.5, c.wraps);
        // Zero lifts the limit on the number of lines; with a limit a long message would be cut
        // short.
        EXPECT_EQ(label->numberOfLines(), 0);
        // 1 s of display and 0.5 s of fade are over by 1.6 s. The next case may use the same
        // container, so the count has to be back where it was.
        run(1.6);
        EXPECT_EQ(target->subviews().size(), before);
    }
}

TEST_F(AnimatorAndMessageTest, MessageWithItsOwnDurationFadesAfterItAndCompletesOnce) {
    int done = 0;
    // Starts at a value that cannot pass for the expected 0 if the completion does not run.
    std::size_t leftAtCompletion = 99;
    auto container = ui::View::create(gfx::Rect(0, 0, 400, 300));
    parent->addSubview(container);
    AutoRemoveMessageView::show_withContainerView_duration_completion(
        "Uploading finished", container, 2.5, [&] {
            ++done;
            leftAtCompletion = container->subviews().size();
        });
    ASSERT_EQ(container->subviews().size(), 2u);
    auto msgBox = container->subviews()[0];
    run(2.49);
    EXPECT_DOUBLE_EQ(msgBox->layer()->presentationValue("opacity").number(), 0.7)
        << "no fade before the duration";
    // 2.49 + 0.26 = 2.75 s, the middle of the fade that runs from 2.5 to 3.0 s. Only a value
    // strictly between 0 and 0.7 is required, so the curve is left open.
    run(0.26);
    const double fading = msgBox->layer()->presentationValue("opacity").number();
    EXPECT_GT(fading, 0);
    EXPECT_LT(fading, 0.7);
    EXPECT_EQ(done, 0);
    run(0.26);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(leftAtCompletion, 0u) << "the views are gone before the completion runs";
    // Keeps running after the end so that a second completion would be counted.
    run(5);
    EXPECT_EQ(done, 1);
}

TEST_F(AnimatorAndMessageTest, ShakeHorizontalStepsSidewaysAndEndsAtRest) {
    auto view = box();
    // An earlier rotation must not survive: the steps below are compared with pure translations,
    // and the end with identity.
    view->setTransform(gfx::AffineTransform::makeRotation(0.5));
    int done = 0;
    PelinorAnimator::shakeHorizontal_completion(view, [&] { ++done; });
    // The model value of each 0.1 s step, sampled in its middle.
    double now = 0;
    // Four steps of 0.1 s with shifts of -20, 20, -20 and 0, so the whole shake takes 0.4 s.
    for (const auto& [at, shift] :
         std::vector<std::pair<double, double>>{{0.05, -20}, {0.15, 20}, {0.25, -20}, {0.35, 0}}) {
        run(at - now);
        now = at;
        EXPECT_EQ(view->transform(), gfx::AffineTransform::makeTranslation(shift, 0)) << at;
        EXPECT_EQ(done, 0);
    }
    run(0.06);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(view->transform(), gfx::AffineTransform());
    EXPECT_FALSE(view->layer()->hasAnimations());

    // Cut short, it still ends at rest and completes.
    PelinorAnimator::shakeHorizontal_completion(view, [&] { ++done; });
    run(0.05);
    // Cancels during the first step, where the model value is a shift of -20. The count then goes
    // from 1 to 2, so a cancelled shake completes once and not once per remaining step.
    view->removeAllAnimations();
    run(0.5);
    EXPECT_EQ(done, 2);
    EXPECT_EQ(view->transform(), gfx::AffineTransform());
}

TEST_F(AnimatorAndMessageTest, VerticalFlipTurnsTheOldViewAwayAndTheNewOneIn) {
    auto oldView = box(gfx::Rect(100, 100, 200, 100));
    auto newView = ui::View::create(gfx::Rect(100, 100, 200, 100));
    // The new view begins under another superview, which makes it visible that the flip detaches
    // it at the start instead of only when it is shown.
    auto elsewhere = ui::View::create(gfx::Rect(0, 0, 10, 10));
    elsewhere->addSubview(newView);
    PelinorAnimator::verticalFlipFromView_toView_withParentView(oldView, newView, parent);
    EXPECT_FALSE(newView->superview()) << "taken out first";
    // A quarter turn about x has cosine 0 in m22 and sine 1 in m23. This is the model value, set
    // as soon as the first half starts.
    EXPECT_NEAR(oldView->transform3D().m22, 0, 1e-9) << "edge-on about the x axis";
    EXPECT_NEAR(oldView->transform3D().m23, 1, 1e-9);
    // The views change places at 0.5 s: at 0.49 s the old one is still in the parent, at 0.51 s
    // the new one has taken over. The second half ends by 1.01 s.
    run(0.49);
    EXPECT_EQ(oldView->superview(), parent);
    run(0.02);
    EXPECT_FALSE(oldView->superview());
    EXPECT_EQ(newView->superview(), parent);
    EXPECT_EQ(newView->transform3D(), gfx::Transform3D::identity());
    EXPECT_TRUE(newView->layer()->hasAnimations()) << "turning in";
    run(0.5);
    EXPECT_FALSE(newView->layer()->hasAnimations());
}

TEST_F(AnimatorAndMessageTest, BeamFromBottomKeepsTheLowerEdgeAndPinsTheContent) {
    auto container = box(gfx::Rect(100, 100, 200, 100));
    auto content = ui::View::create(gfx::Rect(0, 0, 200, 50));
    bool done = false;
    PelinorAnimator::beamFromBottom_contentView_duration_targetSize_completion(
        container, content, 5.0, gfx::Size(240, 300), [&] { done = true; });
    EXPECT_TRUE(container->clipsToBounds());
    EXPECT_EQ(content->superview(), container);
    // The content is 50 high and its lower edge meets the container's at 100, so its centre is at
    // 100 - 25 = 75.
    EXPECT_EQ(content->center(), gfx::Point(100, 75)) << "on the container's lower edge";
    // The bounds origin moves to 100 - 300 = -200, so the bounds still end at 100. The content
    // keeps its coordinates and stays on the lower edge while the room above it grows.
    EXPECT_EQ(container->bounds(), gfx::Rect(0, -200, 240, 300));
    EXPECT_DOUBLE_EQ(container->frame().maxY(), 200) << "the lower edge stays";
    EXPECT_DOUBLE_EQ(container->frame().height(), 300);
    run(0.69);
    EXPECT_FALSE(done) << "always 0.7 s, whatever duration is passed";
    run(0.02);
    EXPECT_TRUE(done);
}

TEST_F(AnimatorAndMessageTest, FloatingNoticeSinksRisesFadesAndGoes) {
    bool done = false;
    const gfx::Font font = gfx::Font::boldSystemFont(40);
    PelinorAnimator::showInfoInScreenCenterWithText_textColor_font_completion(
        "+5", gfx::Color::white(), font, [&] { done = true; });
    std::shared_ptr<ui::Label> label;
    // The call hands back no view, so the label is found in the window by its text. The pointer
    // kept here also lets the label be examined after its removal.
    for (const auto& sub : window->subviews())
        if (auto l = std::dynamic_pointer_cast<ui::Label>(sub); l && l->text() == "+5") label = l;
    ASSERT_TRUE(label);
    EXPECT_EQ(label->center(),
              gfx::Point(window->bounds().width() / 2, window->bounds().height() / 2));
    EXPECT_EQ(label->shadowColor(), gfx::Color::black());
    EXPECT_EQ(label->shadowOffset(), gfx::Size(2, 2));
    EXPECT_EQ(label->transform(), gfx::AffineTransform::makeScale(0.99, 0.99));
    window->setBackgroundColor(gfx::Color::fromRGB255(120, 170, 210));
    ui::testing::UIDriver driver(window);
    EXPECT_TRUE(driver.screenshot(ui::testing::screenshotPath("floating-notice.png")));
    // Just past 0.5 s the sinking is over and the second leg has begun. Its model values, shifted
    // up and transparent, can be read although that leg ends only at about 1 s.
    run(0.51);
    EXPECT_NEAR(label->transform().ty, -50 * 0.99, 1e-9) << "50 points up in its own scale";
    EXPECT_DOUBLE_EQ(label->alpha(), 0);
    EXPECT_FALSE(done);
    run(0.5);
    EXPECT_TRUE(done);
    EXPECT_FALSE(label->superview()) << "removed before the completion";
}

TEST_F(AnimatorAndMessageTest, LayerLoopsUseTheirKeysAndValues) {
    auto view = box();
    // The angle is the full swing, shared equally between the two sides: pi/64 becomes -pi/128 to
    // pi/128. The 3 s passed here does not become the length of a swing, as the duration check
    // below shows.
    PelinorAnimator::shakeView_withAngle_duration(view, float(M_PI / 64), 3.0f);
    auto shake = std::dynamic_pointer_cast<const gfx::BasicAnimation>(
        view->layer()->animationForKey(PelinorAnimator::kIconShakeAnimationKey));
    ASSERT_TRUE(shake);
    EXPECT_EQ(shake->keyPath(), "transform.rotation");
    EXPECT_NEAR(shake->fromValue().number(), -M_PI / 128, 1e-6);
    EXPECT_NEAR(shake->toValue().number(), M_PI / 128, 1e-6);
    EXPECT_DOUBLE_EQ(shake->duration(), 0.2) << "every wobble swings at the same pace";
    EXPECT_TRUE(shake->autoreverses());
    // A huge count stands for a shake without an end.
    EXPECT_GT(shake->repeatCount(), 1e18);
    // Uses the same key as the endless shake above. The key being free after 0.81 s shows that
    // this call replaced that shake instead of adding to it.
    PelinorAnimator::shakeView_withAngle_duration_repeatCount(view, 0.1f, 0.2f, 2);
    run(0.81);
    EXPECT_FALSE(view->layer()->animationForKey(PelinorAnimator::kIconShakeAnimationKey))
        << "two repeats of a swing there and back end after 0.8 s";

    PelinorAnimator::scaleView_from_to(view, 1.0, 1.2);
    auto zoom = view->layer()->animationForKey(PelinorAnimator::kZoomAnimationKey);
    ASSERT_TRUE(zoom);
    run(0.3);
    // A second call with a different end scale leaves the zoom in progress untouched: the same
    // object is still under the key.
    PelinorAnimator::scaleView_from_to(view, 1.0, 3.0);
    EXPECT_EQ(view->layer()->animationForKey(PelinorAnimator::kZoomAnimationKey), zoom);

    auto dim = box();
    PelinorAnimator::blink_opacity_duration(dim, 0.3, 0.5);
    run(0.5);
    EXPECT_NEAR(dim->layer()->presentationValue("opacity").number(), 0.3, 1e-6);

    // The angle is in degrees: 30 becomes pi/6 in the expected values.
    PelinorAnimator::rotateViewYAixs_byAngle(view, 30);
    const gfx::Transform3D t = view->transform3D();
    // The perspective term is multiplied by the cosine of the turn, giving about -0.00173. Setting
    // m34 on a finished rotation would leave the plain -0.002.
    EXPECT_NEAR(t.m34, -0.002 * std::cos(M_PI / 6), 1e-9) << "perspective after the turn";
    EXPECT_NEAR(t.m11, std::cos(M_PI / 6), 1e-9);
    EXPECT_NEAR(t.m13, -std::sin(M_PI / 6), 1e-9);
}

TEST_F(AnimatorAndMessageTest, ChangeImageFadesToTheNewPictureAfterStoppingTheRest) {
    auto imageView = ui::ImageView::create(gfx::Rect(0, 0, 50, 50));
    parent->addSubview(imageView);
    // Gives the view an endless animation first, so there is something for the image change to
    // clear away.
    PelinorAnimator::blink(imageView);
    auto picture = gfx::Image::imageNamed("server");
    ASSERT_TRUE(picture);
    PelinorAnimator::changeImageEaseInEaseOutWithImageView_image(imageView, picture);
    EXPECT_EQ(imageView->image(), picture);
    const auto keys = imageView->layer()->animationKeys();
    ASSERT_EQ(keys.size(), 1u) << "the blink was removed";
    // The cast gives null for any other kind of animation, so the assertion also checks that the
    // change is a layer transition.
    auto fade = std::dynamic_pointer_cast<const gfx::Transition>(
        imageView->layer()->animationForKey(keys.front()));
    ASSERT_TRUE(fade);
    EXPECT_EQ(fade->type(), gfx::TransitionType::Fade);
    EXPECT_DOUBLE_EQ(fade->duration(), 1.0);
    run(1.01);
    EXPECT_FALSE(imageView->layer()->hasAnimations());
}

TEST_F(AnimatorAndMessageTest, MoveFromBottomCentredAndFlyOutOfTheLeftEdge) {
    auto rising = ui::View::create(gfx::Rect(0, 0, 40, 20));
    PelinorAnimator::moveFromBottom_withParentView_toPosition_duration(rising, parent,
                                                                       gfx::Point(300, 200), 0.5);
    // Without an offset the view starts centred below the parent: x is 800 / 2 = 400, and y is 600
    // plus half its height, 610.
    EXPECT_EQ(rising->layer()->presentationValue("position").point(), gfx::Point(400, 610));
    run(0.51);
    EXPECT_EQ(rising->center(), gfx::Point(300, 200));

    PelinorAnimator::flyOutofLeftEdge_duration(rising, 0.5);
    run(0.51);
    // The centre ends half the width beyond the edge, 0 - 20 = -20, so the right side of the view
    // just touches x = 0. The height is unchanged.
    EXPECT_EQ(rising->center(), gfx::Point(-20, 200));
    EXPECT_EQ(rising->superview(), parent) << "it stays in its superview";

    const gfx::Point start = rising->center();
    PelinorAnimator::jump_withOffset(rising, 30);
    run(0.1);
    EXPECT_DOUBLE_EQ(rising->center().y, start.y - 30);
    // 0.1 + 0.31 = 0.41 s, just past a single jump of 0.4 s.
    run(0.31);
    EXPECT_EQ(rising->center(), start);
    EXPECT_FALSE(rising->layer()->hasAnimations()) << "one jump only";
}

}  // namespace
