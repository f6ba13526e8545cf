// Popovers: placement and arrows, outside taps with the delegate and passthrough views,
// dismissal from code, the popover presentation style and bar button anchors.

#include "ControllerFixture.h"
#include "ui/BarButtonItem.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/PopoverController.h"

using ui::PopoverController;
namespace Arrow = ui::PopoverArrow;

namespace {

// Counts the touches that reach it.
class TouchCounter : public ui::View {
  public:
    using View::View;
    // Counts at touch-down, so a touch that began here but never ended would still show up; a
    // count of 0 means nothing was delivered at all.
    void touchesBegan(const ui::TouchSet&, ui::Event*) override { ++touches; }
    void touchesEnded(const ui::TouchSet&, ui::Event*) override {}
    int touches = 0;
};

// Writes into the same log as the recording controllers, so one list shows the order of delegate
// calls relative to appear and disappear callbacks.
class PopoverLog : public ui::PopoverControllerDelegate {
  public:
    // The pointer is not owned: the log has to outlive this delegate.
    explicit PopoverLog(Log* log) : log_(log) {}
    // Logged before the answer is given, so a refusal leaves a trace too.
    bool popoverControllerShouldDismissPopover(PopoverController&) override {
        log_->push_back("pop.should");
        return allow;
    }
    void popoverControllerDidDismissPopover(PopoverController&) override {
        log_->push_back("pop.did");
    }
    bool allow = true;

  private:
    Log* log_;
};

}  // namespace

// Both touch counters lie far to the lower right of the rectangle that show() points at, so a tap
// on either one is outside the bubble. They differ only in that passthrough is registered with the
// popover.
class PopoverControllerTest : public ControllerFixture {
  protected:
    void SetUp() override {
        ControllerFixture::SetUp();
        root = make("Root");
        window->setRootViewController(root);
        passthrough = ui::View::make<TouchCounter>(gfx::Rect{900, 600, 80, 80});
        plain = ui::View::make<TouchCounter>(gfx::Rect{600, 600, 80, 80});
        root->view()->addSubview(passthrough);
        root->view()->addSubview(plain);
        content = make("Content");
        content->setPreferredContentSize({300, 200});
        popover = PopoverController::create(content);
        delegate = std::make_shared<PopoverLog>(&log);
        popover->setDelegate(delegate);
        popover->setPassthroughViews({passthrough});
        // Drops whatever installing the root controller logged, so each test compares only its own
        // entries.
        take();
    }
    // Presents with animation: willAppear is logged at once, while didAppear needs the clock to
    // run.
    void show() {
        popover->presentPopoverFromRect_inView_permittedArrowDirections_animated(
            {100, 100, 50, 40}, root->view(), Arrow::Any, true);
    }

    std::shared_ptr<RecordingController> root, content;
    std::shared_ptr<TouchCounter> passthrough, plain;
    std::shared_ptr<PopoverController> popover;
    std::shared_ptr<PopoverLog> delegate;
};

TEST_F(PopoverControllerTest, ShowsBelowTheAnchorWithinTheWindow) {
    show();
    EXPECT_TRUE(popover->isPopoverVisible());
    // The direction is the way the arrow points, not the side the bubble is on: Up means the
    // bubble hangs below its anchor.
    EXPECT_EQ(popover->popoverArrowDirection(), Arrow::Up);
    // The anchor's middle is x = 100 + 25 = 125, so a centred bubble 300 wide would start at -25
    // and is moved right to the margin. Its top is the anchor's bottom edge, 100 + 40 = 140.
    auto bubble = popover->popoverView();
    ASSERT_NE(bubble, nullptr);
    // Centred under the anchor, but kept inside the window's margin.
    EXPECT_EQ(bubble->frame(), (gfx::Rect{PopoverController::kScreenMargin, 140, 300,
                                          200 + PopoverController::kArrowHeight}));
    EXPECT_EQ(content->view()->superview(), bubble);
    // The arrow's height is added to the bubble and not taken from the content, which keeps its
    // preferred size.
    EXPECT_EQ(content->view()->frame().size, (gfx::Size{300, 200}));
    // The load entry appears here because setting up the popover does not load the content's view;
    // presenting does.
    EXPECT_EQ(take(), (Log{"Content.load", "Content.willAppear"}));
    wait(PopoverController::kAnimationDuration + 0.01);
    EXPECT_EQ(take(), (Log{"Content.didAppear"}));
}

TEST_F(PopoverControllerTest, ArrowDirectionFollowsRoomAndPermission) {
    struct Case {
        gfx::Rect anchor;
        ui::PopoverArrowDirection permitted;
        ui::PopoverArrowDirection expected;
    };
    // With only left and right allowed, an anchor at x = 100 has too little room on its left for
    // 300 points of content, so the bubble goes right and the arrow points left. At x = 900 a
    // bubble on the right would reach from 940 to at least 1240, so the sides swap.
    const Case cases[] = {
        {{500, 100, 40, 40}, Arrow::Any, Arrow::Up},
        {{500, 700, 40, 40}, Arrow::Any, Arrow::Down},   // no room below
        {{500, 100, 40, 40}, Arrow::Down, Arrow::Down},  // only above is allowed: best effort
        {{100, 300, 40, 40}, Arrow::Left | Arrow::Right, Arrow::Left},
        {{900, 300, 40, 40}, Arrow::Left | Arrow::Right, Arrow::Right},
        {{500, 300, 40, 40}, Arrow::None, Arrow::None},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.anchor.x() << "," << c.anchor.y() << " permitted " << c.permitted);
        popover->presentPopoverFromRect_inView_permittedArrowDirections_animated(
            c.anchor, root->view(), c.permitted, false);
        EXPECT_EQ(popover->popoverArrowDirection(), c.expected);
        gfx::Rect frame = popover->popoverView()->frame();
        EXPECT_TRUE(window->bounds().contains(frame));
        // Without an arrow the bubble has no side of the anchor to keep to, so only that case may
        // overlap it.
        EXPECT_TRUE(frame.intersection(c.anchor).isNull() || c.expected == Arrow::None)
            << "never covers its anchor";
        // Unanimated, so the same popover is free for the next case without running the clock.
        popover->dismissPopoverAnimated(false);
    }
    // The log is not taken inside the loop, so this count covers the dismissals of all the cases.
    EXPECT_EQ(std::count(log.begin(), log.end(), "pop.should"), 0)
        << "dismissing from code asks nobody";
}

TEST_F(PopoverControllerTest, OutsideTapAsksThenDismissesAndPassthroughGoesThrough) {
    show();
    // Lets the showing animation end, so didAppear is discarded below and cannot mix with what the
    // taps log.
    wait(1);
    take();

    // A passthrough view gets the touch; the popover stays and the delegate hears nothing.
    tapView(passthrough);
    EXPECT_EQ(passthrough->touches, 1);
    EXPECT_TRUE(popover->isPopoverVisible());
    EXPECT_TRUE(take().empty());

    // A tap inside the popover is the popover's.
    tapView(content->view());
    EXPECT_TRUE(popover->isPopoverVisible());
    EXPECT_TRUE(take().empty());

    // Elsewhere: asked; a refusal keeps it and the touch goes nowhere.
    delegate->allow = false;
    tapView(plain);
    // No willDisappear follows the question: a refusal stops the dismissal before the content
    // hears of it.
    EXPECT_EQ(take(), (Log{"pop.should"}));
    EXPECT_TRUE(popover->isPopoverVisible());
    EXPECT_EQ(plain->touches, 0);

    delegate->allow = true;
    tapView(plain);
    EXPECT_EQ(take(), (Log{"pop.should", "Content.willDisappear"}));
    // Visibility ends as soon as the dismissal starts, although the closing animation is still to
    // run.
    EXPECT_FALSE(popover->isPopoverVisible());
    wait(PopoverController::kAnimationDuration + 0.01);
    // The delegate's final call waits for the animation and comes after the content's own
    // didDisappear.
    EXPECT_EQ(take(), (Log{"Content.didDisappear", "pop.did"}));
    EXPECT_EQ(content->view()->window(), nullptr);
    EXPECT_EQ(window->subviews().size(), 1u) << "bubble and catcher are gone";

    // The count was still 0 before this tap, so a result of 1 also proves that the tap which
    // dismissed the popover was swallowed.
    tapView(plain);
    EXPECT_EQ(plain->touches, 1) << "touches reach the screen again";
}

TEST_F(PopoverControllerTest, DismissFromCodeCallsNoDelegate) {
    show();
    // Dismissed while the showing animation is still running, which is why the expected log goes
    // from willAppear straight to willDisappear with no didAppear.
    popover->dismissPopoverAnimated(true);
    wait(1);
    EXPECT_FALSE(popover->isPopoverVisible());
    EXPECT_EQ(take(), (Log{"Content.load", "Content.willAppear", "Content.willDisappear",
                           "Content.didDisappear"}));
}

TEST_F(PopoverControllerTest, PopoverPresentationStyleDismissesThroughThePresenter) {
    auto shown = make("Shown");
    shown->setModalPresentationStyle(ui::ModalPresentationStyle::Popover);
    shown->setPreferredContentSize({200, 100});
    // Fetched and filled in before presenting; the same object then reports the arrow and the
    // bubble once the controller is shown.
    auto settings = shown->popoverPresentationController();
    settings->setSourceView(plain);
    // The rectangle is in the source view's own coordinates, so its bounds make the whole view the
    // anchor.
    settings->setSourceRect(plain->bounds());
    settings->setPermittedArrowDirections(Arrow::Down);
    settings->setDelegate(delegate);
    settings->setPassthroughViews({passthrough});
    take();

    root->presentViewController(shown, false);
    EXPECT_EQ(root->presentedViewController(), shown);
    EXPECT_EQ(settings->contentViewController(), shown);
    EXPECT_TRUE(shown->view()->window() != nullptr);
    EXPECT_TRUE(root->view()->window() != nullptr) << "the presenter stays";
    EXPECT_EQ(settings->popoverArrowDirection(), Arrow::Down);
    // A Down arrow puts the bubble above its anchor, so its bottom edge meets the top of the plain
    // view at y = 600.
    EXPECT_EQ(settings->popoverView()->frame().maxY(), 600);

    tapView(passthrough);
    EXPECT_EQ(root->presentedViewController(), shown);
    tapView(window->subviews().front());  // the root view, outside the bubble
    wait(1);
    EXPECT_EQ(root->presentedViewController(), nullptr);
    EXPECT_EQ(shown->view()->window(), nullptr);
    // Nothing was taken since before presenting, so this is the whole life of the controller. The
    // single pop.should shows that the passthrough tap asked nothing.
    EXPECT_EQ(take(), (Log{"Shown.load", "Shown.willAppear", "Shown.didAppear", "pop.should",
                           "Shown.willDisappear", "Shown.didDisappear", "pop.did"}));
}

TEST_F(PopoverControllerTest, PointsAtABarButtonItem) {
    auto top = make("Top");
    auto item = ui::BarButtonItem::create("Share");
    top->navigationItem()->setRightBarButtonItem(item);
    auto nav = ui::NavigationController::create(top);
    // Replaces the fixture's root, so the item sits in a navigation bar that is in the window and
    // has a view to point at.
    window->setRootViewController(nav);
    popover->presentPopoverFromBarButtonItem_permittedArrowDirections_animated(item, Arrow::Any,
                                                                               false);
    ASSERT_TRUE(popover->isPopoverVisible());
    auto itemView = item->view();
    // Converting to a null view gives window coordinates, the space in which the popover reports
    // its anchor.
    EXPECT_EQ(popover->anchorRectInWindow(),
              itemView->convertRect_toView(itemView->bounds(), nullptr));
    EXPECT_EQ(popover->popoverArrowDirection(), Arrow::Up);
    EXPECT_EQ(popover->popoverView()->frame().minY(), popover->anchorRectInWindow().maxY());
    EXPECT_GT(popover->anchorRectInWindow().minY(), 20) << "the bar sits under the status bar";
}
