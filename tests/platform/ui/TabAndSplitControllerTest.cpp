// Tab bar and split view controllers: switching, the delegate, bar hiding, replaceable columns.

#include <algorithm>

#include "ControllerFixture.h"
#include "ui/NavigationController.h"
#include "ui/SplitViewController.h"
#include "ui/TabBar.h"
#include "ui/TabBarButton.h"
#include "ui/TabBarController.h"
#include "ui/TabBarItem.h"

using ui::TabBarController;

namespace {

// Checks container controllers by the exact order of the calls they cause. Child controllers and
// this delegate write into one log, so questions to the delegate, moves between parents and
// appearance calls can be compared as a single sequence. Tests read it through take(), and a bare
// take() drops the entries of the preparation so that the next comparison starts clean. Taps go
// through the tab bar's buttons, while other steps call the controllers directly, and the two
// paths are expected to differ in delegate calls.
class TabLog : public ui::TabBarControllerDelegate {
  public:
    explicit TabLog(Log* log) : log_(log) {}
    bool tabBarController_shouldSelectViewController(TabBarController&,
                                                     ui::ViewController& vc) override {
        log_->push_back("tab.should:" + vc.title());
        // The question is logged before the answer is given, so a refused tap still leaves its
        // "tab.should" entry.
        return vc.title() != refuse;
    }
    void tabBarController_didSelectViewController(TabBarController&,
                                                  ui::ViewController& vc) override {
        log_->push_back("tab.did:" + vc.title());
    }
    std::string refuse;

  private:
    Log* log_;
};

}  // namespace

class TabBarControllerTest : public ControllerFixture {
  protected:
    void SetUp() override {
        ControllerFixture::SetUp();
        a = make("A");
        b = make("B");
        c = make("C");
        tab = TabBarController::create();
        delegate = std::make_shared<TabLog>(&log);
        // Set before the controllers, yet the first log holds no "tab." entry: the initial
        // selection does not consult the delegate.
        tab->setDelegate(delegate);
        tab->setViewControllers({a, b, c});
        // Comes last, so the children are moved to their parent before A's view is loaded and
        // appears.
        window->setRootViewController(tab);
    }
    std::shared_ptr<ui::TabBarButton> button(std::size_t i) {
        return tab->tabBar()->buttons().at(i);
    }

    std::shared_ptr<RecordingController> a, b, c;
    std::shared_ptr<TabBarController> tab;
    std::shared_ptr<TabLog> delegate;
};

TEST_F(TabBarControllerTest, UserTapAsksSwitchesAndTellsInOrder) {
    EXPECT_EQ(take(), (Log{"A.willMoveTo", "B.willMoveTo", "C.willMoveTo", "A.didMoveTo",
                           "B.didMoveTo", "C.didMoveTo", "A.load", "A.willAppear", "A.didAppear"}));
    EXPECT_EQ(tab->selectedIndex(), 0);
    EXPECT_EQ(a->tabBarController(), tab);
    // The bar takes the bottom kHeight points of the 1024 by 768 window, and the selected view
    // gets the rest.
    EXPECT_EQ(tab->tabBar()->frame(),
              (gfx::Rect{0, 768 - ui::TabBar::kHeight, 1024, ui::TabBar::kHeight}));
    EXPECT_EQ(a->view()->frame(), (gfx::Rect{0, 0, 1024, 768 - ui::TabBar::kHeight}));
    EXPECT_EQ(button(1)->accessibilityText(), "B");

    tapView(button(1));
    // B's view is loaded only now, on its first selection, and the delegate hears of the change
    // after both appearance pairs are complete.
    EXPECT_EQ(take(), (Log{"tab.should:B", "A.willDisappear", "B.load", "B.willAppear",
                           "A.didDisappear", "B.didAppear", "tab.did:B"}));
    EXPECT_EQ(tab->selectedViewController(), b);
    EXPECT_TRUE(button(1)->isSelected());
    EXPECT_FALSE(button(0)->isSelected());
    // viewIfLoaded() looks at A's view without loading it: the view still exists but has left the
    // hierarchy.
    EXPECT_EQ(a->viewIfLoaded()->superview(), nullptr);

    delegate->refuse = "C";
    tapView(button(2));
    EXPECT_EQ(take(), (Log{"tab.should:C"}));
    EXPECT_EQ(tab->selectedIndex(), 1);

    // From code: no delegate calls, same appearance calls.
    tab->setSelectedIndex(2);
    EXPECT_EQ(take(),
              (Log{"B.willDisappear", "C.load", "C.willAppear", "B.didDisappear", "C.didAppear"}));
    // With three controllers index 7 is out of range, and the selection stays at 2.
    tab->setSelectedIndex(7);
    EXPECT_EQ(tab->selectedIndex(), 2);
}

TEST_F(TabBarControllerTest, ReplacingTheControllersKeepsOrMovesTheSelection) {
    tab->setSelectedIndex(1);
    take();
    // B is in both lists and remains selected, so only the dropped A gets calls; C merely changes
    // place and logs nothing.
    tab->setViewControllers({c, b});
    EXPECT_EQ(tab->selectedViewController(), b) << "the selected controller stays selected";
    EXPECT_EQ(tab->selectedIndex(), 1);
    EXPECT_EQ(take(), (Log{"A.willMoveToNull", "A.didMoveToNull"}));

    tab->setViewControllers({a});
    EXPECT_EQ(tab->selectedViewController(), a);
    auto calls = take();
    // Every "will" move comes first, then the switch from B to A, then the "did" moves. A logs no
    // load because its view was loaded when the window first showed it.
    EXPECT_EQ(calls, (Log{"C.willMoveToNull", "B.willMoveToNull", "A.willMoveTo", "B.willDisappear",
                          "B.didDisappear", "A.willAppear", "A.didAppear", "C.didMoveToNull",
                          "B.didMoveToNull", "A.didMoveTo"}));
    EXPECT_EQ(tab->tabBar()->items().size(), 1u);
}

TEST_F(TabBarControllerTest, PushedControllerCanHideTheTabBarAndSelectedTabPopsToRoot) {
    auto root = make("NavRoot");
    auto nav = ui::NavigationController::create(root);
    nav->setTitle("Nav");
    tab->setViewControllers({nav, b});
    EXPECT_EQ(tab->selectedViewController(), nav);
    auto full = make("Full");
    // The flag belongs to the pushed controller, so the bar goes with the push and returns with
    // the pop.
    full->setHidesBottomBarWhenPushed(true);
    nav->pushViewController_animated(full, false);
    EXPECT_TRUE(tab->tabBar()->isHidden());
    EXPECT_EQ(nav->view()->frame(), window->bounds());
    nav->popViewControllerAnimated(false);
    EXPECT_FALSE(tab->tabBar()->isHidden());
    EXPECT_EQ(nav->view()->frame().height(), 768 - ui::TabBar::kHeight);

    nav->pushViewController_animated(make("Deep"), false);
    take();
    // Nav is already selected, so this tap pops its stack to the root instead of switching tabs.
    // The wait gives the pop time to finish.
    tapView(button(0));
    wait(1);
    EXPECT_EQ(nav->topViewController(), root);
    auto calls = take();
    EXPECT_EQ(calls.front(), "tab.should:Nav");
    EXPECT_NE(std::find(calls.begin(), calls.end(), "tab.did:Nav"), calls.end());

    tab->setTabBarHidden(true, true);
    EXPECT_FALSE(tab->tabBar()->isHidden()) << "slides away first";
    // isHidden() turns true only after the slide, so the state is checked both before and after
    // this wait.
    wait(0.5);
    EXPECT_TRUE(tab->tabBar()->isHidden());
    EXPECT_EQ(nav->view()->frame(), window->bounds());
}

TEST_F(TabBarControllerTest, TabItemsFollowTheirControllers) {
    auto item = ui::TabBarItem::create("Lessons", nullptr);
    b->setTabBarItem(item);
    EXPECT_EQ(button(1)->accessibilityText(), "Lessons");
    item->setBadgeValue("3");
    EXPECT_EQ(tab->tabBar()->items()[1]->badgeValue(), "3");
    // C was given no item of its own here, so its new title must reach the existing button.
    c->setTitle("Renamed");
    EXPECT_EQ(button(2)->accessibilityText(), "Renamed");
}

using SplitViewControllerTest = ControllerFixture;

TEST_F(SplitViewControllerTest, ColumnsAndReplaceableChildren) {
    auto master = make("M");
    auto detail = make("D");
    auto split = ui::SplitViewController::create();
    split->setViewControllers({master, detail});
    window->setRootViewController(split);
    take();
    EXPECT_EQ(master->splitViewController(), split);
    EXPECT_EQ(split->displayMode(), ui::SplitViewControllerDisplayMode::AllVisible)
        << "landscape tablet";
    EXPECT_EQ(master->view()->frame(), (gfx::Rect{0, 0, 320, 768}));
    // One point separates the columns: the detail starts at 320 + 1 = 321 and is 1024 - 321 = 703
    // wide.
    EXPECT_EQ(detail->view()->frame(), (gfx::Rect{321, 0, 703, 768}));

    auto other = make("D2");
    split->setDetailViewController(other);
    // Only the two detail controllers log anything; the master stays in place untouched.
    EXPECT_EQ(take(), (Log{"D.willMoveToNull", "D2.willMoveTo", "D.willDisappear", "D2.load",
                           "D2.willAppear", "D.didDisappear", "D2.didAppear", "D.didMoveToNull",
                           "D2.didMoveTo"}));
    EXPECT_EQ(detail->parentViewController(), nullptr);
    EXPECT_EQ(split->viewControllers(),
              (std::vector<std::shared_ptr<ui::ViewController>>{master, other}));

    split->setPreferredPrimaryColumnWidthFraction(0.5);
    // Half of the 1024-point width.
    EXPECT_EQ(master->view()->frame().width(), 512);
    split->setPreferredDisplayMode(ui::SplitViewControllerDisplayMode::PrimaryHidden);
    // Hiding the column makes only the master disappear; the detail is resized to the whole window
    // without appearance calls.
    EXPECT_EQ(take(), (Log{"M.willDisappear", "M.didDisappear"}));
    EXPECT_EQ(other->view()->frame(), window->bounds());
}
