// The progress overlay: showing and hiding on the clock (grace time, minimum show time,
// delayed hide), the end-of-life reports, removal on hide, touch pass-through and box layout.

#include <gtest/gtest.h>

#include "base/RunLoop.h"
#include "testing/TestWorld.h"
#include "ui/Application.h"
#include "ui/DeviceProfile.h"
#include "ui/ProgressHUD.h"
#include "ui/Window.h"

using namespace ui;

namespace {

struct HiddenCounter : ProgressHUDDelegate {
    int hidden = 0;
    void hudWasHidden(ProgressHUD&) override { ++hidden; }
};

// Shared by all tests: a 400 by 300 host view whose centre, (200, 150), is where a box without
// offsets is expected.
struct ProgressHUDTest : TestWorld {
    void SetUp() override {
        TestWorld::SetUp();
        window = Window::create();
        window->makeKeyAndVisible();
        screen = View::create({0, 0, 400, 300});
        window->addSubview(screen);
        counter = std::make_shared<HiddenCounter>();
    }
    void run(double seconds) { base::RunLoop::main().runFor(seconds); }
    // Returns a HUD that is in the view but not yet shown. All HUDs made here report to the same
    // two counters, so in a test with several of them the counts add up. The completion block
    // captures the fixture, which must still exist when it runs.
    std::shared_ptr<ProgressHUD> makeHUD() {
        auto hud = ProgressHUD::createWithView(screen);
        screen->addSubview(hud);
        hud->setDelegate(counter);
        hud->setCompletionBlock([this] { ++completions; });
        return hud;
    }

    std::shared_ptr<Window> window;
    std::shared_ptr<View> screen;
    std::shared_ptr<HiddenCounter> counter;
    int completions = 0;
};

TEST_F(ProgressHUDTest, AddedHUDShowsAndLeavesItsViewWhenHidden) {
    auto hud = ProgressHUD::showHUDAddedTo_animated(screen, true);
    // Early enough although the HUD is already showing, because the report is only sent on hiding.
    hud->setDelegate(counter);
    hud->setLabelText("Loading");
    EXPECT_EQ(hud->frame(), screen->bounds());
    EXPECT_TRUE(hud->isVisibleNow());
    EXPECT_EQ(ProgressHUD::HUDForView(screen), hud);
    // Gets no delegate, so hiding it below leaves the counter at 0 and the later count of 1
    // belongs to the first HUD alone.
    auto second = ProgressHUD::showHUDAddedTo_animated(screen, false);
    EXPECT_EQ(ProgressHUD::allHUDsForView(screen).size(), 2u);
    EXPECT_EQ(ProgressHUD::HUDForView(screen), second) << "the topmost one";

    // Takes away just the topmost HUD, and without animation it has left the view by the time the
    // call returns.
    EXPECT_TRUE(ProgressHUD::hideHUDForView_animated(screen, false));
    EXPECT_EQ(ProgressHUD::allHUDsForView(screen),
              (std::vector<std::shared_ptr<ProgressHUD>>{hud}));
    EXPECT_EQ(ProgressHUD::hideAllHUDsForView_animated(screen, true), 1u);
    EXPECT_EQ(hud->superview(), screen) << "still there during the hiding animation";
    run(ProgressHUD::kAnimationDuration + 0.01);
    EXPECT_EQ(hud->superview(), nullptr);
    EXPECT_EQ(counter->hidden, 1);
    EXPECT_FALSE(hud->isVisibleNow());
    // The result says whether there was a HUD to hide; by now the view has none.
    EXPECT_FALSE(ProgressHUD::hideHUDForView_animated(screen, false));
    EXPECT_EQ(ProgressHUD::hideAllHUDsForView_animated(nullptr, false), 0u);
}

TEST_F(ProgressHUDTest, GraceTimeShowsOnlyIfStillWanted) {
    // Hidden within the grace time: never drawn, but still reported as gone.
    auto quick = makeHUD();
    quick->setGraceTime(0.5);
    quick->show(false);
    run(0.3);
    EXPECT_FALSE(quick->isVisibleNow());
    EXPECT_EQ(quick->alpha(), 0);
    quick->hide(false);
    // Runs from 0.3 s to 1.3 s, well past the 0.5 s mark, to show that the waiting show was
    // cancelled and does not fire late.
    run(1);
    EXPECT_FALSE(quick->isVisibleNow());
    EXPECT_EQ(counter->hidden, 1);
    EXPECT_EQ(completions, 1);

    auto slow = makeHUD();
    slow->setGraceTime(0.5);
    slow->show(false);
    // The two runs straddle the grace time: 0.49 s is just short of it, 0.51 s just past.
    run(0.49);
    EXPECT_FALSE(slow->isVisibleNow());
    run(0.02);
    EXPECT_TRUE(slow->isVisibleNow());
    EXPECT_EQ(slow->alpha(), 1);
}

TEST_F(ProgressHUDTest, MinShowTimeHoldsAnEarlyHide) {
    auto hud = makeHUD();
    hud->setMinShowTime(1.0);
    hud->show(false);
    run(0.2);
    // Asked for at 0.2 s but held until 1.0 s: the checks fall at 0.2 + 0.7 = 0.9 s and at 1.01 s.
    hud->hide(false);
    run(0.7);
    EXPECT_TRUE(hud->isVisibleNow()) << "shown for 0.9 s of the 1 s minimum";
    EXPECT_EQ(counter->hidden, 0);
    run(0.11);
    EXPECT_FALSE(hud->isVisibleNow());
    EXPECT_EQ(counter->hidden, 1);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(hud->superview(), screen) << "removeFromSuperViewOnHide is off";

    // A hide after the minimum is immediate.
    hud->show(false);
    // Longer than the 1 s minimum counted from this second show, so the hide takes effect without
    // running the clock again.
    run(1.5);
    hud->hide(false);
    EXPECT_FALSE(hud->isVisibleNow());
}

TEST_F(ProgressHUDTest, HideAfterDelayRunsOnTheClockAndAShowCancelsIt) {
    auto hud = makeHUD();
    hud->setRemoveFromSuperViewOnHide(true);
    hud->show(false);
    hud->hide_afterDelay(true, 2.0);
    run(1.9);
    EXPECT_TRUE(hud->isVisibleNow());
    // The first 0.1 s reaches the 2 s delay, where the animated hide only begins; the rest covers
    // the animation with a little to spare.
    run(0.1 + ProgressHUD::kAnimationDuration + 0.01);
    EXPECT_FALSE(hud->isVisibleNow());
    EXPECT_EQ(hud->superview(), nullptr);
    EXPECT_EQ(counter->hidden, 1);

    auto again = makeHUD();
    again->show(false);
    again->hide_afterDelay(false, 1.0);
    run(0.5);
    again->show(false);  // wanted again: the pending hide is dropped
    // Runs to 2.5 s, past the 1 s at which the dropped hide was due.
    run(2);
    EXPECT_TRUE(again->isVisibleNow());
    // Still the one report from the first HUD.
    EXPECT_EQ(counter->hidden, 1);
}

TEST_F(ProgressHUDTest, ShowDuringTheHidingAnimationKeepsTheHUD) {
    auto hud = makeHUD();
    hud->setAnimationType(ProgressHUDAnimation::Zoom);
    hud->show(false);
    hud->hide(true);
    // Stops halfway, so the next show arrives while the hiding animation still has its end to
    // come.
    run(ProgressHUD::kAnimationDuration / 2);
    hud->show(true);
    // Long enough for both the interrupted hide and the new show to have finished, so a late
    // ending would be seen here.
    run(1);
    EXPECT_TRUE(hud->isVisibleNow());
    EXPECT_EQ(hud->alpha(), 1);
    EXPECT_EQ(counter->hidden, 0) << "the stale hiding animation must not finish the HUD";
}

TEST_F(ProgressHUDTest, TouchesPassThroughOnlyWhenInteractionIsOff) {
    auto below = View::create({0, 0, 400, 300});
    // Added before the HUD and therefore beneath it; hit testing looks at the front view first.
    screen->addSubview(below);
    auto hud = makeHUD();
    hud->show(false);
    gfx::Point p{200, 150};
    EXPECT_EQ(screen->hitTest_withEvent(p, nullptr), hud);
    hud->setUserInteractionEnabled(false);
    EXPECT_EQ(screen->hitTest_withEvent(p, nullptr), below);
}

TEST_F(ProgressHUDTest, BoxIsCentredWithOffsetsAndHonoursSquareAndMinSize) {
    auto hud = makeHUD();
    hud->setMode(ProgressHUDMode::Determinate);
    hud->show(false);
    gfx::Rect box = hud->boxRect();
    EXPECT_NEAR(box.midX(), 200, 1);
    EXPECT_NEAR(box.midY(), 150, 1);
    EXPECT_DOUBLE_EQ(box.width(), 37 + 2 * hud->margin()) << "indicator plus margins";

    hud->setXOffset(30);
    hud->setYOffset(-40);
    // The box is a copy, so it has to be read again after each change. The offsets shift the
    // centre to 200 + 30 = 230 and 150 - 40 = 110.
    box = hud->boxRect();
    EXPECT_NEAR(box.midX(), 230, 1);
    EXPECT_NEAR(box.midY(), 110, 1);

    hud->setMode(ProgressHUDMode::Text);
    hud->setLabelText("Saved to the class library");
    box = hud->boxRect();
    EXPECT_GT(box.width(), box.height());
    hud->setSquare(true);
    box = hud->boxRect();
    EXPECT_DOUBLE_EQ(box.width(), box.height());
    // Square is still on, so the two sides may exceed the minimum; hence lower bounds instead of
    // exact sizes.
    hud->setMinSize({300, 250});
    box = hud->boxRect();
    EXPECT_GE(box.width(), 300);
    EXPECT_GE(box.height(), 250);

    // Progress is kept within 0 to 1: 1.7 becomes 1, and -0.5 becomes 0.
    hud->setProgress(1.7);
    EXPECT_EQ(hud->progress(), 1);
    hud->setProgress(-0.5);
    EXPECT_EQ(hud->progress(), 0);
}

}  // namespace
