// Navigation stacks: appearance order through push and pop, the bar's back button and items,
// bar hiding and the orientation wishes of the top controller.

#include <algorithm>

#include "ControllerFixture.h"
#include "ui/BarButtonItem.h"
#include "ui/BarButtonView.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/SystemText.h"

using ui::NavigationController;

namespace {

// Drives a navigation controller's stack and checks the order of the hooks it calls, the bar and
// toolbar it shows, and the frames it gives its content. The recording controllers and this
// delegate write into one shared log, so their calls can be compared as a single sequence, and
// take() hands over what has come in since it was last called. Animated transitions advance only
// as a test calls wait(), which lets a check look at the state before, during and after one. The
// swipe tests build on the same fixture and add a finger drag sent through the touch router.
class NavLog : public ui::NavigationControllerDelegate {
  public:
    explicit NavLog(Log* log) : log_(log) {}
    void navigationController_willShowViewController_animated(NavigationController&,
                                                              ui::ViewController& vc,
                                                              bool) override {
        log_->push_back("nav.willShow:" + vc.title());
    }
    void navigationController_didShowViewController_animated(NavigationController&,
                                                             ui::ViewController& vc,
                                                             bool) override {
        log_->push_back("nav.didShow:" + vc.title());
    }
    ui::InterfaceOrientationMask navigationControllerSupportedInterfaceOrientations(
        NavigationController&) override {
        return mask;
    }
    // Zero leaves the decision to the top controller; any orientations set here win over that
    // controller's own. The orientation test goes through both.
    ui::InterfaceOrientationMask mask = 0;

  private:
    // Borrowed, not owned: the log must live at least as long as the delegate.
    Log* log_;
};

}  // namespace

class NavigationControllerTest : public ControllerFixture {
  protected:
    // The delegate is attached before the window gets its root, and the closing take() throws away
    // the calls made while setting up, so each test starts with an empty log.
    void SetUp() override {
        ControllerFixture::SetUp();
        root = make("R");
        nav = NavigationController::create(root);
        delegate = std::make_shared<NavLog>(&log);
        nav->setDelegate(delegate);
        window->setRootViewController(nav);
        take();
    }
    std::shared_ptr<RecordingController> root;
    std::shared_ptr<NavigationController> nav;
    // Kept as a member so that a test can change the delegate's mask later.
    std::shared_ptr<NavLog> delegate;
};

TEST_F(NavigationControllerTest, AnimatedPushAndPopCallHooksInOrderOnTheClock) {
    auto b = make("B");
    nav->pushViewController_animated(b, true);
    // The first half runs inside the push call itself. B's view is loaded only when it is needed,
    // after R is told it will disappear and before B is told it will appear.
    EXPECT_EQ(take(),
              (Log{"B.willMoveTo", "nav.willShow:B", "R.willDisappear", "B.load", "B.willAppear"}));
    EXPECT_TRUE(nav->isTransitioning());
    EXPECT_EQ(nav->topViewController(), b);
    // Stops 0.01 short of the end, where nothing more may have been called; the next wait goes
    // 0.01 past it and lets the second half through.
    wait(NavigationController::kTransitionDuration - 0.01);
    EXPECT_TRUE(take().empty());
    wait(0.02);
    EXPECT_EQ(take(), (Log{"R.didDisappear", "B.didAppear", "B.didMoveTo", "nav.didShow:B"}));
    EXPECT_EQ(b->navigationController(), nav);
    EXPECT_EQ(b->parentViewController(), nav);
    EXPECT_EQ(root->viewIfLoaded()->superview(), nullptr)
        << "the covered view leaves the container";
    EXPECT_EQ(b->view()->frame(), nav->contentFrameFor(*b));

    // The popped controller is returned at once, although it keeps its place in the view tree
    // until the transition is over.
    auto popped = nav->popViewControllerAnimated(true);
    EXPECT_EQ(popped, b);
    // There is no load entry this time, because R kept its view while it was covered.
    EXPECT_EQ(take(),
              (Log{"B.willMoveToNull", "nav.willShow:R", "B.willDisappear", "R.willAppear"}));
    wait(NavigationController::kTransitionDuration + 0.01);
    EXPECT_EQ(take(), (Log{"B.didDisappear", "R.didAppear", "B.didMoveToNull", "nav.didShow:R"}));
    EXPECT_EQ(b->parentViewController(), nullptr);
    EXPECT_EQ(b->viewIfLoaded()->superview(), nullptr);
    EXPECT_EQ(root->view()->superview(), nav->view());
    EXPECT_EQ(nav->popViewControllerAnimated(false), nullptr) << "the root stays";
}

TEST_F(NavigationControllerTest, PopToRootOnlyTheShownControllersAppearOrDisappear) {
    auto b = make("B");
    auto c = make("C");
    nav->pushViewController_animated(b, false);
    nav->pushViewController_animated(c, false);
    // Both pushes ran to their end without the clock, so this drops all of their calls and leaves
    // only those of the pop.
    take();

    auto popped = nav->popToRootViewControllerAnimated(false);
    // The removed controllers come back in stack order, the lowest first.
    EXPECT_EQ(popped, (std::vector<std::shared_ptr<ui::ViewController>>{b, c}));
    // B was buried under C, so it hears only that its parent changes. The appearance calls go to
    // C, which was on screen, and to R, which comes back.
    EXPECT_EQ(take(), (Log{"B.willMoveToNull", "C.willMoveToNull", "nav.willShow:R",
                           "C.willDisappear", "R.willAppear", "C.didDisappear", "R.didAppear",
                           "B.didMoveToNull", "C.didMoveToNull", "nav.didShow:R"}));
    EXPECT_EQ(nav->viewControllers().size(), 1u);
    EXPECT_TRUE(nav->popToRootViewControllerAnimated(false).empty());
    EXPECT_TRUE(nav->popToViewController_animated(b, false).empty()) << "not in the stack";
}

TEST_F(NavigationControllerTest, PushWhileAnimatingFinishesTheRunningTransitionFirst) {
    auto b = make("B");
    auto c = make("C");
    nav->pushViewController_animated(b, true);
    nav->pushViewController_animated(b, true);  // already in the stack: ignored
    nav->pushViewController_animated(c, true);
    auto calls = take();
    // No time passes between the pushes, yet B's closing calls stand before C's first one: the
    // second push ends the running transition on the spot. The repeated push of B leaves no trace.
    Log expected{"B.willMoveTo",  "nav.willShow:B", "R.willDisappear", "B.load",
                 "B.willAppear",  "R.didDisappear", "B.didAppear",     "B.didMoveTo",
                 "nav.didShow:B", "C.willMoveTo",   "nav.willShow:C",  "B.willDisappear",
                 "C.load",        "C.willAppear"};
    EXPECT_EQ(calls, expected);
    wait(1);
    EXPECT_EQ(take(), (Log{"B.didDisappear", "C.didAppear", "C.didMoveTo", "nav.didShow:C"}));
    EXPECT_EQ(nav->viewControllers().size(), 3u);
}

TEST_F(NavigationControllerTest, SetViewControllersReplacesTheStack) {
    auto b = make("B");
    auto c = make("C");
    nav->setViewControllers_animated({b, c}, false);
    EXPECT_EQ(nav->viewControllers(), (std::vector<std::shared_ptr<ui::ViewController>>{b, c}));
    // R is not in the new list, so it loses its parent as if it had been popped.
    EXPECT_EQ(root->parentViewController(), nullptr);
    EXPECT_TRUE(c->isVisible());
    EXPECT_FALSE(b->isViewLoaded()) << "a buried controller loads lazily";
    // The bar has an item for the buried controller too and takes the back title from it without
    // loading its view.
    EXPECT_EQ(nav->navigationBar()->items().size(), 2u);
    EXPECT_EQ(nav->navigationBar()->backButtonTitle(), "B");
}

TEST_F(NavigationControllerTest, BackButtonTitles) {
    struct Case {
        const char* name;
        // Runs when the stack is already in place, so the bar has to follow later changes to
        // either item, not just read them at the push.
        std::function<void(ui::NavigationItem& below, ui::NavigationItem& top)> setUp;
        std::string expected;  // empty: no back button
    };
    const Case cases[] = {
        {"previous title", [](auto&, auto&) {}, "Below"},
        {"back item",
         [](auto& below, auto&) {
             below.setBackBarButtonItem(ui::BarButtonItem::create("Return"));
         },
         "Return"},
        {"untitled previous", [](auto& below, auto&) { below.setTitle(""); }, "返回"},
        {"hidden", [](auto&, auto& top) { top.setHidesBackButton(true); }, ""},
        {"left item replaces",
         [](auto&, auto& top) { top.setLeftBarButtonItem(ui::BarButtonItem::create("Menu")); }, ""},
        {"left item beside",
         [](auto&, auto& top) {
             top.setLeftBarButtonItem(ui::BarButtonItem::create("Menu"));
             top.setLeftItemsSupplementBackButton(true);
         },
         "Below"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto below = make("Below");
        auto top = make("Top");
        // Each case replaces the whole stack with a new pair, so no setting carries over from the
        // case before.
        nav->setViewControllers_animated({below, top}, false);
        c.setUp(*below->navigationItem(), *top->navigationItem());
        auto bar = nav->navigationBar();
        EXPECT_EQ(bar->backButtonTitle(), c.expected);
        auto back = bar->backButtonView();
        EXPECT_EQ(back != nullptr, !c.expected.empty());
        // In the cases without a back button there is no view to ask for its text.
        if (back) {
            EXPECT_EQ(back->text(), c.expected);
        }
    }
    auto bar = nav->navigationBar();
    // The last case left two controllers in the stack; this removes the upper one, and the lower
    // has nothing to go back to.
    nav->popToRootViewControllerAnimated(false);
    EXPECT_EQ(bar->backButtonView(), nullptr) << "no back button on the root";
}

TEST_F(NavigationControllerTest, BarShowsTheTopItemAndItsButtonsWork) {
    auto b = make("B");
    int taps = 0;
    auto done = ui::BarButtonItem::createWithBarButtonSystemItem(
        ui::BarButtonSystemItem::Done, [&](ui::BarButtonItem&) { ++taps; });
    auto space =
        ui::BarButtonItem::createWithBarButtonSystemItem(ui::BarButtonSystemItem::FixedSpace);
    space->setWidth(30);
    auto edit = ui::BarButtonItem::create("Edit");
    // The first item in the list sits outermost: Done at the right edge, then the 30-point space,
    // then Edit.
    b->navigationItem()->setRightBarButtonItems({done, space, edit});
    nav->pushViewController_animated(b, false);
    auto bar = nav->navigationBar();
    // The bar starts 20 points down and ends at 20 + 44 = 64, the line where content begins when
    // it does not extend under the bar.
    EXPECT_EQ(bar->frame(), (gfx::Rect{0, 20, 1024, 44}));

    auto doneView = done->view();
    auto editView = edit->view();
    ASSERT_NE(doneView, nullptr);
    ASSERT_NE(editView, nullptr);
    EXPECT_EQ(doneView->accessibilityText(), ui::systemText("Done"));
    // Right items run from the edge inwards, with the fixed space between them.
    EXPECT_NEAR(doneView->frame().maxX(), 1024 - ui::NavigationBar::kEdgeMargin, 0.01);
    // The gap is the fixed space alone, with no extra spacing added on either side of it.
    EXPECT_NEAR(doneView->frame().minX() - editView->frame().maxX(), 30, 0.01);

    tapView(doneView);
    EXPECT_EQ(taps, 1);
    done->setEnabled(false);
    // Asks the item for its view again instead of using doneView, so the tap reaches whichever
    // view the item has after the change.
    tapView(done->view());
    EXPECT_EQ(taps, 1) << "a disabled item does nothing";

    // Title changes show at once; a title view replaces the text.
    b->setTitle("Renamed");
    auto title = std::dynamic_pointer_cast<ui::BarButtonView>(bar->titleContentView());
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), "Renamed");
    auto custom = ui::View::create({0, 0, 100, 30});
    b->navigationItem()->setTitleView(custom);
    EXPECT_EQ(bar->titleContentView(), custom);
    EXPECT_EQ(custom->superview(), bar);
    // Centred on the whole bar, 1024 / 2 = 512, even though there are buttons on both sides.
    EXPECT_NEAR(custom->frame().midX(), 512, 0.5);

    // The back button, tapped as a user does, pops.
    tapView(bar->backButtonView());
    // Gives the pop time to finish before the stack is read.
    wait(1);
    EXPECT_EQ(nav->topViewController(), root);
}

TEST_F(NavigationControllerTest, BarHidingAndExtendedEdgesDecideTheContentFrame) {
    // Reads the frame afresh at each call, because every step below changes it.
    auto frame = [&] { return root->view()->frame(); };
    EXPECT_EQ(frame(), (gfx::Rect{0, 0, 1024, 768})) << "under the translucent bar by default";
    root->setEdgesForExtendedLayout(ui::RectEdges::None);
    nav->view()->layoutIfNeeded();
    // Marks the view as needing layout once more, so the frame checked next comes from a pass made
    // with the new edges.
    nav->view()->setNeedsLayout();
    nav->view()->layoutIfNeeded();
    // The content starts below the bar, at 20 + 44 = 64, and keeps 768 - 64 = 704 points of
    // height.
    EXPECT_EQ(frame(), (gfx::Rect{0, 64, 1024, 704}));

    nav->setNavigationBarHidden_animated(true, true);
    // The content takes the full height at once, while the bar is still on its way out and not yet
    // marked hidden.
    EXPECT_EQ(frame(), (gfx::Rect{0, 0, 1024, 768}));
    EXPECT_FALSE(nav->navigationBar()->isHidden()) << "slides away first";
    wait(0.3);
    EXPECT_TRUE(nav->navigationBar()->isHidden());

    nav->setNavigationBarHidden(false);
    nav->setToolbarHidden(false);
    EXPECT_FALSE(nav->navigationBar()->isHidden());
    EXPECT_FALSE(nav->toolbar()->isHidden());
    // The toolbar takes its height from the bottom; the top edge stays at 64.
    EXPECT_EQ(frame(), (gfx::Rect{0, 64, 1024, 704 - NavigationController::kToolbarHeight}));
}

TEST_F(NavigationControllerTest, OrientationWishesAreTheTopControllers) {
    auto portrait = make("P");
    portrait->mask = ui::OrientationMask::Portrait;
    // The delegate's mask is still zero here, so this is the answer of R.
    EXPECT_EQ(nav->supportedInterfaceOrientations(), ui::OrientationMask::All);
    nav->pushViewController_animated(portrait, false);
    EXPECT_EQ(nav->supportedInterfaceOrientations(), ui::OrientationMask::Portrait);
    EXPECT_EQ(nav->preferredInterfaceOrientationForPresentation(),
              ui::InterfaceOrientation::Portrait);
    // The turn is refused because the portrait controller on top does not allow landscape.
    EXPECT_FALSE(
        ui::ViewController::rotateInterfaceToOrientation(ui::InterfaceOrientation::LandscapeRight));
    portrait->autorotate = false;
    EXPECT_FALSE(nav->shouldAutorotate());
    portrait->autorotate = true;
    EXPECT_TRUE(
        ui::ViewController::rotateInterfaceToOrientation(ui::InterfaceOrientation::Portrait));
    // Only the shown controllers hear it.
    auto calls = take();
    auto has = [&](const char* call) {
        return std::find(calls.begin(), calls.end(), call) != calls.end();
    };
    EXPECT_TRUE(has("P.willRotate1"));
    EXPECT_TRUE(has("P.didRotateFrom4"));
    EXPECT_FALSE(has("R.willRotate1"));
    // P on top still asks for portrait only, so a landscape answer can come from nowhere but the
    // delegate.
    delegate->mask = ui::OrientationMask::Landscape;
    EXPECT_EQ(nav->supportedInterfaceOrientations(), ui::OrientationMask::Landscape)
        << "the delegate decides first";
}

// ---- The toolbar ----

namespace {
// The texts of the toolbar's buttons, left to right.
std::vector<std::string> toolbarTexts(const NavigationController& nav) {
    // Works on its own copy, so sorting does not disturb the toolbar, and goes by position on
    // screen because the order of the subviews need not match it.
    auto subs = nav.toolbar()->subviews();
    std::sort(subs.begin(), subs.end(),
              [](auto& a, auto& b) { return a->frame().minX() < b->frame().minX(); });
    std::vector<std::string> out;
    // Views without a text, if there are any, are left out, so the result lists labelled buttons
    // only.
    for (auto& v : subs)
        if (!v->accessibilityText().empty()) out.push_back(v->accessibilityText());
    return out;
}
}  // namespace

TEST_F(NavigationControllerTest, ToolbarLaysOutTheTopControllersItemsAndTheyWork) {
    std::vector<std::string> tapped;
    auto item = [&](const std::string& title) {
        // The title is copied into the callback, which runs long after this call has returned; the
        // list of taps is shared by reference.
        return ui::BarButtonItem::create(
            title, ui::BarButtonItemStyle::Plain,
            [&tapped, title](ui::BarButtonItem&) { tapped.push_back(title); });
    };
    auto add = item("Add"), share = item("Share"), edit = item("Edit");
    auto flexible =
        ui::BarButtonItem::createWithBarButtonSystemItem(ui::BarButtonSystemItem::FlexibleSpace);
    auto fixed =
        ui::BarButtonItem::createWithBarButtonSystemItem(ui::BarButtonSystemItem::FixedSpace);
    fixed->setWidth(40);
    root->setToolbarItems({add, flexible, fixed, share});
    nav->setToolbarHidden(false);
    EXPECT_EQ(nav->toolbar()->frame(), (gfx::Rect{0, 768 - 44, 1024, 44}));
    // The two spaces take up room but add no text.
    EXPECT_EQ(toolbarTexts(*nav), (std::vector<std::string>{"Add", "Share"}));
    // The flexible space pushes Share to the right edge; the fixed space keeps its width.
    auto addView = add->view(), shareView = share->view();
    ASSERT_NE(addView, nullptr);
    ASSERT_NE(shareView, nullptr);
    // The left margin is measured rather than assumed, and the right side is then expected to
    // mirror it.
    double margin = addView->frame().minX();
    EXPECT_GT(margin, 0);
    EXPECT_NEAR(shareView->frame().maxX(), 1024 - margin, 0.01);
    // The bracketed term is the width given to the flexible space: the distance between the two
    // buttons less the fixed 40.
    EXPECT_NEAR(nav->toolbar()->bounds().width() - 2 * margin,
                addView->frame().width() + shareView->frame().width() + 40 +
                    (shareView->frame().minX() - 40 - addView->frame().maxX()),
                0.01);
    // The buttons are more than 40 apart, so the flexible space got some width of its own.
    EXPECT_GT(shareView->frame().minX() - 40, addView->frame().maxX());

    tapView(shareView);
    EXPECT_EQ(tapped, (std::vector<std::string>{"Share"}));

    // Pushing and popping show the new top controller's items.
    auto b = make("B");
    b->setToolbarItems({edit});
    nav->pushViewController_animated(b, false);
    EXPECT_EQ(toolbarTexts(*nav), (std::vector<std::string>{"Edit"}));
    tapView(edit->view());
    EXPECT_EQ(tapped, (std::vector<std::string>{"Share", "Edit"}));
    b->setToolbarItems({});
    EXPECT_TRUE(toolbarTexts(*nav).empty()) << "a change on the top controller shows at once";
    // This pop is animated, so the clock has to run before R's items are read from the toolbar.
    nav->popViewControllerAnimated(true);
    wait(1);
    EXPECT_EQ(toolbarTexts(*nav), (std::vector<std::string>{"Add", "Share"}));
    // Edit was shown for B before and now serves R. The order on screen follows the order of the
    // new list.
    root->setToolbarItems({edit, add});
    EXPECT_EQ(toolbarTexts(*nav), (std::vector<std::string>{"Edit", "Add"}));
}

// ---- The edge swipe ----

class EdgeSwipeTest : public NavigationControllerTest {
  protected:
    // A finger drag along y = 400 in `steps` moves over `seconds`, then (after `hold` seconds
    // without moving) lifted. Returns the top view's x just before the lift.
    double drag(double fromX, double toX, double seconds, int steps = 8, double hold = 0) {
        auto& r = ui::TouchRouter::shared();
        r.dispatch(*window, {{1, ui::TouchPhase::Began, {fromX, 400}, 1}});
        for (int i = 1; i <= steps; ++i) {
            // Waiting before each move spreads the drag evenly over its time, which sets the
            // finger's speed: from 5 to 200 in 0.1 seconds is 1950 points a second, in 2 seconds
            // only 97.5.
            wait(seconds / steps);
            // Step i covers i / steps of the way, so the last move lands exactly on toX and the
            // lift does not jump.
            r.dispatch(*window,
                       {{1, ui::TouchPhase::Moved, {fromX + (toX - fromX) * i / steps, 400}, 1}});
        }
        wait(hold);
        // Must be read before the lift, after which the view moves on to its resting place, or the
        // top controller may be another one.
        double x = nav->topViewController()->view()->frame().minX();
        r.dispatch(*window, {{1, ui::TouchPhase::Ended, {toX, 400}, 1}});
        // Lets the pop or the slide back finish, so callers see the settled state.
        wait(1);
        return x;
    }
};

TEST_F(EdgeSwipeTest, SwipeFromTheLeftEdgePopsPastHalfwayOrWhenFlung) {
    struct Case {
        const char* what;
        // With a width of 1024, half is 512: the first drag covers 695 points and pops by distance
        // alone. The second and third both cover 195, and only their speed makes the outcome
        // differ.
        double fromX, toX, seconds;
        bool pops;
    } cases[] = {
        {"slow, past half the width", 5, 700, 2, true},
        {"short but flung to the right", 5, 200, 0.1, true},
        {"short and slow", 5, 200, 2, false},
        {"begins away from the edge", 100, 900, 0.3, false},
    };
    for (const auto& c : cases) {
        auto b = make("B");
        nav->pushViewController_animated(b, false);
        double during = drag(c.fromX, c.toX, c.seconds);
        // A drag that starts within the edge zone moves the top view by as much as the finger, 700
        // - 5 = 695 in the first case. One that starts at 100 must not move it at all.
        if (c.fromX <= NavigationController::kPopEdgeWidth)
            EXPECT_NEAR(during, c.toX - c.fromX, 0.01)
                << c.what << ": the top view follows the finger";
        else
            EXPECT_EQ(during, 0) << c.what;
        EXPECT_EQ(nav->topViewController() == root, c.pops) << c.what;
        // After a swipe that did not pop, B is still on the stack and has to be removed here, so
        // that the next case starts from the root again.
        if (!c.pops) {
            EXPECT_EQ(b->view()->frame().minX(), 0) << c.what << ": back in place";
            EXPECT_EQ(root->view()->superview(), nullptr)
                << c.what << ": the view under it left again";
            nav->popViewControllerAnimated(false);
        } else {
            EXPECT_EQ(b->view()->superview(), nullptr) << c.what;
        }
        take();
    }
}

TEST_F(EdgeSwipeTest, NoPopWithOnlyTheRootOrWhenDisabled) {
    // A drag of 795 points is far past halfway, so it is only the lack of anything to pop that
    // keeps the root in place.
    drag(5, 800, 0.3);
    EXPECT_EQ(nav->viewControllers().size(), 1u);
    EXPECT_EQ(root->view()->frame().minX(), 0) << "the root does not move";

    auto b = make("B");
    nav->pushViewController_animated(b, false);
    nav->interactivePopGestureRecognizer()->setEnabled(false);
    drag(5, 800, 0.3);
    EXPECT_EQ(nav->topViewController(), b);
    // The same drag pops once the recognizer is on again, which shows that the switch was what
    // stopped it before.
    nav->interactivePopGestureRecognizer()->setEnabled(true);
    drag(5, 800, 0.3);
    EXPECT_EQ(nav->topViewController(), root);
}
