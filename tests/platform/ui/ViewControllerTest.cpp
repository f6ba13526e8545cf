// View controller life cycle, containment, modal presentation, rotation and the scene registry.

#include <algorithm>

#include "ControllerFixture.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/ViewControllerAnimatedTransitioning.h"
#include "ui/ViewControllerContextTransitioning.h"
#include "ui/ViewControllerTransitioningDelegate.h"

using ui::ModalPresentationStyle;

namespace {

// Tests for a loaded view first and then reads it without loading, because a plain call to view()
// would load it and add a load entry to the log under test.
bool inWindow(const std::shared_ptr<ui::ViewController>& vc) {
    return vc->isViewLoaded() && vc->viewIfLoaded()->window() != nullptr;
}

}  // namespace

using ViewControllerTest = ControllerFixture;

TEST_F(ViewControllerTest, ViewLoadsOnceAndJoinsTheResponderChain) {
    auto a = make("A");
    // Making a controller does not make its view. The first call to view() does, and the second
    // returns the same object, so the log holds a single load.
    EXPECT_FALSE(a->isViewLoaded());
    auto v1 = a->view();
    auto v2 = a->view();
    EXPECT_EQ(v1, v2);
    EXPECT_TRUE(a->isViewLoaded());
    EXPECT_EQ(take(), (Log{"A.load"}));
    // The view passes events to its controller; the shown controller passes them to the window.
    EXPECT_EQ(v1->nextResponder(), a);
    // Being the window's root links the controller to the window in the responder chain and
    // stretches its view to the window's bounds.
    window->setRootViewController(a);
    EXPECT_EQ(a->nextResponder(), window);
    EXPECT_EQ(v1->frame(), window->bounds());
}

TEST_F(ViewControllerTest, WindowRootAppearsAndIsReplaced) {
    auto a = make("A");
    auto b = make("B");
    window->setRootViewController(a);
    EXPECT_EQ(take(), (Log{"A.load", "A.willAppear", "A.didAppear"}));
    EXPECT_TRUE(a->isVisible());
    window->setRootViewController(b);
    // The old root goes through its whole disappearance before the new root even loads its view.
    // The calls of the two do not interleave here, unlike in a presentation.
    EXPECT_EQ(take(),
              (Log{"A.willDisappear", "A.didDisappear", "B.load", "B.willAppear", "B.didAppear"}));
    EXPECT_FALSE(a->isVisible());
    EXPECT_FALSE(inWindow(a));
}

TEST_F(ViewControllerTest, ChildContainmentCallsAndAppearance) {
    auto parent = make("P");
    auto child = make("C");
    window->setRootViewController(parent);
    // Drops the calls logged so far, so that the next check sees only what the following steps
    // cause. The other tests use a bare take in the same way.
    take();

    // Added to a parent on screen: the child appears once its view is in and it moved.
    parent->addChildViewController(child);
    // Adding the child gives it the first move call by itself. The second one, and the appearance
    // with it, wait until didMoveToParentViewController is called by hand.
    EXPECT_EQ(take(), (Log{"C.willMoveTo"}));
    EXPECT_EQ(child->parentViewController(), parent);
    parent->view()->addSubview(child->view());
    // This must come after the subview is added. The log shows that putting the view in only loads
    // it, and the appearance follows the did-move call.
    child->didMoveToParentViewController(parent.get());
    EXPECT_EQ(take(), (Log{"C.load", "C.didMoveTo", "C.willAppear", "C.didAppear"}));

    // The parent's appearance passes to the child.
    window->setRootViewController(nullptr);
    // Parent and child go step by step together: both hear that they will disappear before either
    // hears that it did, with the parent first each time.
    EXPECT_EQ(take(),
              (Log{"P.willDisappear", "C.willDisappear", "P.didDisappear", "C.didDisappear"}));
    window->setRootViewController(parent);
    EXPECT_EQ(take(), (Log{"P.willAppear", "C.willAppear", "P.didAppear", "C.didAppear"}));

    // Taking it out: disappears with the removal, and hears the moves.
    child->willMoveToParentViewController(nullptr);
    child->view()->removeFromSuperview();
    child->removeFromParentViewController();
    EXPECT_EQ(take(),
              (Log{"C.willMoveToNull", "C.willDisappear", "C.didDisappear", "C.didMoveToNull"}));
    EXPECT_EQ(child->parentViewController(), nullptr);
    EXPECT_TRUE(parent->childViewControllers().empty());

    // Adding to a parent that is not shown calls no appearance hooks; moving to another parent
    // leaves the first.
    auto other = make("O");
    other->addChildViewController(child);
    parent->addChildViewController(child);
    // The first entry belongs to the parent that is not shown. The other three come from the
    // second add: the child is first taken out of its old parent, with both move calls, and only
    // then told of the new one.
    EXPECT_EQ(take(), (Log{"C.willMoveTo", "C.willMoveToNull", "C.didMoveToNull", "C.willMoveTo"}));
    EXPECT_TRUE(other->childViewControllers().empty());
    EXPECT_EQ(parent->childViewControllers().size(), 1u);
}

TEST_F(ViewControllerTest, AnimatedFullScreenPresentAndDismissRunOnTheClock) {
    auto a = make("A");
    auto b = make("B");
    window->setRootViewController(a);
    take();
    int presented = 0, dismissed = 0;

    a->presentViewController(b, true, [&] { ++presented; });
    // At the start only the "will" half is called, for both controllers, and the new view is
    // loaded between the two. The "did" half waits for the end of the transition.
    EXPECT_EQ(take(), (Log{"A.willDisappear", "B.load", "B.willAppear"}));
    EXPECT_TRUE(b->isBeingPresented());
    EXPECT_EQ(a->presentedViewController(), b);
    EXPECT_EQ(b->presentingViewController(), a);
    // Stops 0.01 s short of the end, where neither the completion nor any further call may have
    // happened. The next wait goes 0.01 s past it, which pins the end to the constant.
    wait(ui::ViewController::kModalTransitionDuration - 0.01);
    EXPECT_EQ(presented, 0);
    EXPECT_TRUE(take().empty());
    wait(0.02);
    EXPECT_EQ(presented, 1);
    EXPECT_EQ(take(), (Log{"A.didDisappear", "B.didAppear"}));
    EXPECT_FALSE(inWindow(a)) << "a full-screen presentation takes the presenter out";
    EXPECT_TRUE(inWindow(b));
    EXPECT_EQ(b->view()->frame(), window->bounds());

    // Dismissed from the presented controller itself.
    b->dismissViewControllerAnimated(true, [&] { ++dismissed; });
    EXPECT_EQ(take(), (Log{"B.willDisappear", "A.willAppear"}));
    EXPECT_TRUE(inWindow(a)) << "the presenter is back under the leaving view";
    EXPECT_TRUE(b->isBeingDismissed());
    wait(ui::ViewController::kModalTransitionDuration + 0.01);
    EXPECT_EQ(dismissed, 1);
    EXPECT_EQ(take(), (Log{"B.didDisappear", "A.didAppear"}));
    EXPECT_FALSE(inWindow(b));
    EXPECT_EQ(a->presentedViewController(), nullptr);
    EXPECT_EQ(b->presentingViewController(), nullptr);
    // The presenter's view is again the first subview of the window, as it was before the
    // presentation.
    EXPECT_EQ(window->subviews().front(), a->view());
}

TEST_F(ViewControllerTest, UnanimatedPresentationCompletesAtOnceAndSecondPresentIsIgnored) {
    auto a = make("A");
    auto b = make("B");
    auto c = make("C");
    window->setRootViewController(a);
    take();
    int done = 0;
    a->presentViewController(b, false, [&] { ++done; });
    // No wait comes before this check, so the completion and all five appearance calls happened
    // inside the call.
    EXPECT_EQ(done, 1);
    EXPECT_EQ(take(),
              (Log{"A.willDisappear", "B.load", "B.willAppear", "A.didDisappear", "B.didAppear"}));

    int ignored = 0;
    // A is already presenting B, so this request is dropped whole: its completion is not called, B
    // stays and the view of C is not even loaded.
    a->presentViewController(c, false, [&] { ++ignored; });
    EXPECT_EQ(ignored, 0);
    EXPECT_EQ(a->presentedViewController(), b);
    EXPECT_FALSE(c->isViewLoaded());

    // Asked of the presenter this time. It dismisses what it has presented, just as asking the
    // presented controller does.
    a->dismissViewControllerAnimated(false, [&] { ++done; });
    EXPECT_EQ(done, 2);
    // Nothing left to dismiss: the completion still runs.
    a->dismissViewControllerAnimated(false, [&] { ++done; });
    EXPECT_EQ(done, 3);
}

TEST_F(ViewControllerTest, PresentationStylesPlaceTheViewAndKeepOrDropThePresenter) {
    struct Case {
        const char* profile;
        ModalPresentationStyle style;
        bool presenterStays;
        gfx::Rect frame;  // empty: the window's bounds
    };
    // The form sheet is 540 by 620 and sits in the middle of the 1024 by 768 tablet window: (1024
    // - 540) / 2 = 242 and (768 - 620) / 2 = 74. On the phone the same style fills the window and
    // takes the presenter out, as full screen does.
    const Case cases[] = {
        {"tablet", ModalPresentationStyle::FormSheet, true, {242, 74, 540, 620}},
        {"tablet", ModalPresentationStyle::OverCurrentContext, true, {}},
        {"tablet", ModalPresentationStyle::OverFullScreen, true, {}},
        {"tablet", ModalPresentationStyle::FullScreen, false, {}},
        {"phone-4.7", ModalPresentationStyle::FormSheet, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.profile) + " style " + std::to_string(int(c.style)));
        // The profile is chosen before the window is made, because the window gets no frame of its
        // own and its size comes from the device.
        ui::DeviceProfile::select(c.profile);
        window = ui::Window::create();
        window->makeKeyAndVisible();
        auto a = make("A");
        auto b = make("B");
        window->setRootViewController(a);
        b->setModalPresentationStyle(c.style);
        take();
        a->presentViewController(b, false);
        EXPECT_EQ(b->view()->frame(), c.frame.isEmpty() ? window->bounds() : c.frame);
        EXPECT_EQ(inWindow(a), c.presenterStays);
        auto calls = take();
        // A presenter that stays visible must not be told that it disappears, so this call has to
        // be missing exactly where its view stays in the window.
        bool presenterHeard =
            std::find(calls.begin(), calls.end(), "A.willDisappear") != calls.end();
        EXPECT_EQ(presenterHeard, !c.presenterStays);
        a->dismissViewControllerAnimated(false);
        EXPECT_TRUE(inWindow(a));
        EXPECT_FALSE(inWindow(b));
        // Only the root's view may remain, so whatever a style adds around the presented view has
        // to go with it.
        EXPECT_EQ(window->subviews().size(), 1u) << "no dimming view is left behind";
    }
}

TEST_F(ViewControllerTest, ChildPresentsThroughItsRootAndNestedPresentationsGoTogether) {
    auto root = make("R");
    auto nav = ui::NavigationController::create(root);
    window->setRootViewController(nav);
    auto b = make("B");
    auto c = make("C");
    take();

    // Root sits inside the navigation controller, so the presentation is carried out by nav. Both
    // report B as presented, but B names nav as its presenter.
    root->presentViewController(b, false);
    EXPECT_EQ(nav->presentedViewController(), b);
    EXPECT_EQ(root->presentedViewController(), b);
    EXPECT_EQ(b->presentingViewController(), nav);
    b->presentViewController(c, false);
    EXPECT_EQ(c->presentingViewController(), b);
    take();

    int done = 0;
    // B has presented C, so dismissing B takes both down in a single transition with one
    // completion. B is out of the window at once and has no entry in the log, while C stays until
    // the transition ends.
    root->dismissViewControllerAnimated(true, [&] { ++done; });
    // B, covered by C, goes unseen; C is what the user sees leave.
    EXPECT_EQ(take(), (Log{"C.willDisappear", "R.willAppear"}));
    EXPECT_FALSE(inWindow(b));
    EXPECT_TRUE(inWindow(c));
    // Long enough for the built-in transition to end, after which neither presentation may leave a
    // link or a view behind.
    wait(0.5);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(take(), (Log{"C.didDisappear", "R.didAppear"}));
    EXPECT_EQ(nav->presentedViewController(), nullptr);
    EXPECT_EQ(c->presentingViewController(), nullptr);
    EXPECT_TRUE(inWindow(nav));
    EXPECT_FALSE(inWindow(b));
    EXPECT_FALSE(inWindow(c));
}

namespace {

// Animates nothing. It notes what the context offers at the start and ends the transition itself
// after 0.5 s on the main loop, so a test can check both the hand-over and who decides the end.
class SlideAnimator : public ui::ViewControllerAnimatedTransitioning {
  public:
    double transitionDuration(const ui::ViewControllerContextTransitioning&) const override {
        return 0.5;
    }
    void animateTransition(
        const std::shared_ptr<ui::ViewControllerContextTransitioning>& ctx) override {
        from = ctx->viewControllerForKey(ui::TransitionContextKey::From);
        to = ctx->viewControllerForKey(ui::TransitionContextKey::To);
        container = ctx->containerView();
        auto toView = ctx->viewForKey(ui::TransitionContextKey::To);
        // Records whether the incoming view was already in the container when the animator was
        // called, which tells an animator whether it has to add it.
        toViewInContainer = toView && toView->superview() == container;
        // The task holds the context by value, which keeps it alive until the transition is
        // completed.
        base::RunLoop::main().postDelayed(0.5, [ctx] { ctx->completeTransition(true); });
    }
    // Adds 1 for a completed end and 100 for a cancelled one, so a total of 1 means exactly one
    // call, and that a completed one.
    void animationEnded(bool completed) override { ended += completed ? 1 : 100; }

    std::shared_ptr<ui::ViewController> from, to;
    std::shared_ptr<ui::View> container;
    bool toViewInContainer = false;
    int ended = 0;
};

// Gives out the same two animators each time, one per direction, so the test can look into them
// after the transition. With new ones per call, what they recorded would be lost to the test.
class Transitions : public ui::ViewControllerTransitioningDelegate {
  public:
    std::shared_ptr<ui::ViewControllerAnimatedTransitioning>
    animationControllerForPresentedController_presentingController_sourceController(
        ui::ViewController&, ui::ViewController&, ui::ViewController&) override {
        return present;
    }
    std::shared_ptr<ui::ViewControllerAnimatedTransitioning>
    animationControllerForDismissedController(ui::ViewController&) override {
        return dismiss;
    }
    std::shared_ptr<SlideAnimator> present = std::make_shared<SlideAnimator>();
    std::shared_ptr<SlideAnimator> dismiss = std::make_shared<SlideAnimator>();
};

}  // namespace

TEST_F(ViewControllerTest, CustomAnimatorDecidesWhenTheTransitionEnds) {
    auto a = make("A");
    auto b = make("B");
    window->setRootViewController(a);
    // The test keeps its own reference to the delegate until the end, since it reads the animators
    // after each transition.
    auto transitions = std::make_shared<Transitions>();
    b->setModalPresentationStyle(ModalPresentationStyle::Custom);
    b->setTransitioningDelegate(transitions);
    take();

    int done = 0;
    a->presentViewController(b, true, [&] { ++done; });
    // The animator has been called by the time the present call returns, with no turn of the loop
    // in between.
    EXPECT_EQ(transitions->present->from, a);
    EXPECT_EQ(transitions->present->to, b);
    EXPECT_EQ(transitions->present->container, window);
    EXPECT_TRUE(transitions->present->toViewInContainer);
    // The animator completes at 0.5 s. At 0.4 s nothing may have ended, and at 0.6 s the
    // completion must have run once.
    wait(0.4);
    EXPECT_EQ(done, 0) << "the built-in duration does not end a custom transition";
    wait(0.2);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(transitions->present->ended, 1);
    EXPECT_TRUE(inWindow(a)) << "a custom presentation keeps the presenter";
    // A is missing from the log because its view never left the window, so it has nothing to hear
    // about.
    EXPECT_EQ(take(), (Log{"B.load", "B.willAppear", "B.didAppear"}));

    b->dismissViewControllerAnimated(true, [&] { ++done; });
    // The roles are swapped for the way back: B is now the one leaving and A the one shown. A
    // second animator is used, so the values kept from the presentation stay untouched.
    EXPECT_EQ(transitions->dismiss->from, b);
    EXPECT_EQ(transitions->dismiss->to, a);
    wait(0.6);
    EXPECT_EQ(done, 2);
    EXPECT_FALSE(inWindow(b));
    EXPECT_EQ(take(), (Log{"B.willDisappear", "B.didDisappear"}));
}

TEST_F(ViewControllerTest, RotationFollowsTheDecidingControllersMask) {
    auto a = make("A");
    window->setRootViewController(a);
    take();
    // The rest depends on this starting point: the refused turns must be real changes, and the log
    // below names the orientation that was left.
    ASSERT_EQ(ui::Application::sharedApplication().statusBarOrientation(),
              ui::InterfaceOrientation::LandscapeLeft);

    // Two separate reasons to refuse portrait: first the mask leaves it out, then the mask allows
    // it but the controller does not autorotate. Neither attempt may call a rotation hook.
    a->mask = ui::OrientationMask::Landscape;
    EXPECT_FALSE(
        ui::ViewController::rotateInterfaceToOrientation(ui::InterfaceOrientation::Portrait));
    a->mask = ui::OrientationMask::All;
    a->autorotate = false;
    EXPECT_FALSE(
        ui::ViewController::rotateInterfaceToOrientation(ui::InterfaceOrientation::Portrait));
    EXPECT_TRUE(take().empty());

    a->autorotate = true;
    EXPECT_TRUE(
        ui::ViewController::rotateInterfaceToOrientation(ui::InterfaceOrientation::Portrait));
    // The digits are the orientation values: 1 is the portrait being entered and 4 the landscape
    // left being left. The first hook gets the new orientation and the second gets the old one.
    EXPECT_EQ(take(), (Log{"A.willRotate1", "A.didRotateFrom4"}));
    EXPECT_EQ(window->bounds().size, (gfx::Size{768, 1024}));
    EXPECT_EQ(a->view()->frame().size, (gfx::Size{768, 1024}));
    EXPECT_EQ(a->interfaceOrientation(), ui::InterfaceOrientation::Portrait);

    // The device's own orientation: landscape right on the device is landscape left on screen.
    ui::DeviceProfile::current().setOrientation(ui::DeviceOrientation::LandscapeRight);
    // The interface is in portrait after the turn above, so following the device is a real change
    // and the call reports it.
    EXPECT_TRUE(ui::ViewController::attemptRotationToDeviceOrientation());
    EXPECT_EQ(a->interfaceOrientation(), ui::InterfaceOrientation::LandscapeLeft);
}

TEST_F(ViewControllerTest, APresentationAskedForDuringADismissalComesOnceItHasEnded) {
    auto a = make("A");
    window->setRootViewController(a);
    auto b = make("B");
    a->presentViewController(b, false);
    // Animated and with no wait after it, so the dismissal is still under way when the next
    // presentation is asked for.
    b->dismissViewControllerAnimated(true);
    // A child of the root asks, as a screen inside a tab does.
    auto child = make("Child");
    a->addChildViewController(child);
    a->view()->addSubview(child->view());
    child->didMoveToParentViewController(a.get());
    auto c = make("C");
    int done = 0;
    // This is put off, not dropped as a second presentation over a settled one would be. Even
    // though it is not animated, it has to wait for B to be gone, and its completion waits with
    // it.
    child->presentViewController(c, false, [&] { ++done; });
    EXPECT_EQ(a->presentedViewController(), b) << "B is still leaving";
    // Covers the rest of the dismissal. C then comes up without being asked for again.
    wait(0.6);
    EXPECT_EQ(a->presentedViewController(), c);
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(c->view()->window());
}

TEST_F(ViewControllerTest, AFullScreenPresentationOpensInAnOrientationItSupports) {
    // The profile is selected before the window is made so that the window has the phone's size,
    // 375 by 667 in portrait.
    ui::DeviceProfile::select("phone-4.7");
    auto& app = ui::Application::sharedApplication();
    auto phone = ui::Window::create();
    phone->makeKeyAndVisible();
    auto a = make("A");
    a->mask = ui::OrientationMask::Portrait;
    phone->setRootViewController(a);
    ASSERT_EQ(app.statusBarOrientation(), ui::InterfaceOrientation::Portrait);
    take();

    // A landscape screen that never autorotates still opens in landscape, at full size.
    auto b = make("B");
    b->mask = ui::OrientationMask::Landscape;
    b->autorotate = false;
    // The screen's mask has no portrait in it, so the interface turns as part of presenting,
    // although autorotate is off. That switch only holds back turns that follow the device.
    a->presentViewController(b, false);
    EXPECT_EQ(app.statusBarOrientation(), ui::InterfaceOrientation::LandscapeLeft);
    // The phone's 375 by 667 with its sides swapped. The window and the view must both have it, or
    // the screen would open in landscape with a portrait size.
    EXPECT_EQ(b->view()->frame().size, (gfx::Size{667, 375}));
    EXPECT_EQ(phone->bounds().size, (gfx::Size{667, 375}));

    // Uncovered, the portrait screen turns back.
    b->dismissViewControllerAnimated(false);
    // A supports portrait only, so showing it again turns the interface back, in the same call
    // since nothing is animated.
    EXPECT_EQ(app.statusBarOrientation(), ui::InterfaceOrientation::Portrait);
    EXPECT_EQ(a->view()->frame().size, (gfx::Size{375, 667}));

    // A screen that supports the current orientation changes nothing.
    auto c = make("C");
    a->presentViewController(c, false);
    EXPECT_EQ(app.statusBarOrientation(), ui::InterfaceOrientation::Portrait);
}

TEST_F(ViewControllerTest, DefaultOrientationMasksFollowTheDevice) {
    auto vc = ui::ViewController::create();
    // The mask is a sum of bits, one per orientation: 30 is 2 + 4 + 8 + 16, all four. On the phone
    // it is 26, which is 2 for portrait and 24 for landscape, without the 4.
    EXPECT_EQ(vc->supportedInterfaceOrientations(), 30u);
    // The same controller is asked again after the profile changes, so the default has to be
    // worked out on each call and not kept from when it was made.
    ui::DeviceProfile::select("phone-4");
    EXPECT_EQ(vc->supportedInterfaceOrientations(), 26u);
    EXPECT_EQ(ui::OrientationMask::Portrait, 2u);
    EXPECT_EQ(ui::OrientationMask::Landscape, 24u);
}

TEST_F(ViewControllerTest, StoryboardScenesAreBuiltFreshByName) {
    int built = 0;
    // Registering only stores the builder. It runs when a scene is instantiated, so built counts
    // the scenes really made.
    ui::Storyboard::registerScene("SettingStoryboard", "SettingTable", [&] {
        ++built;
        return make("Table");
    });
    // The last argument marks this scene as the one that instantiateInitialViewController makes,
    // as the check on its title shows.
    ui::Storyboard::registerScene(
        "SettingStoryboard", "SplitSetting",
        [&] {
            ++built;
            return std::static_pointer_cast<ui::ViewController>(
                ui::NavigationController::create(make("Split")));
        },
        true);

    EXPECT_EQ(ui::Storyboard::storyboardWithName("Nothing"), nullptr);
    auto sb = ui::Storyboard::storyboardWithName("SettingStoryboard");
    ASSERT_NE(sb, nullptr);
    auto one = sb->instantiateViewControllerWithIdentifier("SettingTable");
    auto two = sb->instantiateViewControllerWithIdentifier("SettingTable");
    ASSERT_NE(one, nullptr);
    // Two requests for one name must give two objects, so that a screen opened twice shares no
    // state.
    EXPECT_NE(one, two);
    EXPECT_EQ(one->storyboard(), sb);
    // An unknown scene gives null and runs no builder, so the count at the end is 3: two tables
    // and the initial scene.
    EXPECT_EQ(sb->instantiateViewControllerWithIdentifier("Missing"), nullptr);
    auto initial =
        std::dynamic_pointer_cast<ui::NavigationController>(sb->instantiateInitialViewController());
    ASSERT_NE(initial, nullptr);
    EXPECT_EQ(initial->topViewController()->title(), "Split");
    EXPECT_EQ(built, 3);
}

TEST_F(ViewControllerTest, StatusBarFollowsTheTopController) {
    // Asks for values that differ from the application's defaults, so the test can tell whether
    // they were taken over.
    class Light : public ui::ViewController {
      public:
        ui::StatusBarStyle preferredStatusBarStyle() const override {
            return ui::StatusBarStyle::LightContent;
        }
        bool prefersStatusBarHidden() const override { return true; }
    };
    auto top = ui::ViewController::make<Light>();
    auto nav = ui::NavigationController::create(top);
    window->setRootViewController(nav);
    auto& app = ui::Application::sharedApplication();
    EXPECT_EQ(app.statusBarStyle(), ui::StatusBarStyle::Default)
        << "only an explicit update applies";
    // Called on the inner controller, while the window's root is the navigation controller around
    // it. The style applied is that of the inner one.
    top->setNeedsStatusBarAppearanceUpdate();
    EXPECT_EQ(app.statusBarStyle(), ui::StatusBarStyle::LightContent);
    EXPECT_TRUE(app.isStatusBarHidden());
}

TEST_F(ViewControllerTest, LayoutPassRunsTheLayoutHooksAroundTheChildren) {
    class Laid : public ui::ViewController {
      public:
        void viewWillLayoutSubviews() override { calls.push_back("will"); }
        void viewDidLayoutSubviews() override { calls.push_back("did"); }
        Log calls;
    };
    auto vc = ui::ViewController::make<Laid>();
    window->setRootViewController(vc);
    // Becoming the root may already have brought a layout pass. Clearing the list makes the count
    // start with the pass asked for below.
    vc->calls.clear();
    // The view has to be marked, because layoutIfNeeded passes over views that need nothing. It is
    // called on the window and reaches the marked view below it.
    vc->view()->setNeedsLayout();
    window->layoutIfNeeded();
    EXPECT_EQ(vc->calls, (Log{"will", "did"}));
    // The first pass used up the mark, so this one calls neither hook and the list stays at two
    // entries.
    window->layoutIfNeeded();
    EXPECT_EQ(vc->calls.size(), 2u) << "only when marked";
}
