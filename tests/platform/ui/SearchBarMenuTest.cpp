// The search bar's delegate calls and cancel button, and the shared edit menu.

#include <memory>

#include "TextTestSupport.h"
#include "ui/Button.h"
#include "ui/MenuController.h"
#include "ui/SearchBar.h"
#include "ui/TextField.h"

using namespace ui;
using texttest::NotificationLog;

namespace {

// Two tests drive text controls and compare whole recorded sequences, so an extra or reordered
// call fails them. The first sends text and a button event to a search bar and reads its
// delegate's log once, near the end. The second shows the shared menu and keeps two records: what
// the item actions wrote, and which show and hide notifications were posted. Steps inside each
// test build on one another, so moving one changes what later expectations see.
struct SearchBarMenuTest : texttest::TextInputFixture {};

struct BarDelegate : SearchBarDelegate {
    bool searchBarShouldBeginEditing(SearchBar&) override {
        // push_back returns nothing, so the comma operator supplies the true that lets editing
        // begin.
        return log.push_back("should-begin"), true;
    }
    void searchBarTextDidBeginEditing(SearchBar&) override { log.push_back("began"); }
    void searchBar_textDidChange(SearchBar&, const std::string& t) override {
        log.push_back("text:" + t);
    }
    void searchBarSearchButtonClicked(SearchBar&) override { log.push_back("search"); }
    // Logs before it touches the bar, which is why "cancel" comes ahead of the "text:" entry for
    // the cleared field. Ending the editing is done here too, and the test relies on it when it
    // checks isEditing() afterwards.
    void searchBarCancelButtonClicked(SearchBar& bar) override {
        log.push_back("cancel");
        bar.setText("");
        bar.resignFirstResponder();
    }
    std::vector<std::string> log;
};

TEST_F(SearchBarMenuTest, SearchBarReportsTypingSearchAndCancel) {
    auto bar = SearchBar::create({0, 0, 320, 44});
    auto d = std::make_shared<BarDelegate>();
    bar->setDelegate(d);
    bar->setPlaceholder("Search words");
    EXPECT_EQ(bar->searchField()->placeholder(), "Search words");
    EXPECT_EQ(bar->searchField()->returnKeyType(), ReturnKeyType::Search);

    bar->setShowsCancelButton(true);
    bar->layoutIfNeeded();
    EXPECT_FALSE(bar->cancelButton()->isHidden());
    EXPECT_LE(bar->searchField()->frame().maxX(), bar->cancelButton()->frame().minX());
    // Kept for the last check: once the button is gone, the field must be wider than this.
    double narrow = bar->searchField()->frame().width();

    ASSERT_TRUE(bar->becomeFirstResponder());
    bar->searchField()->insertText("c");
    bar->searchField()->insertText("at");
    bar->searchField()->deleteBackward();
    // The newline acts as the Search key: it is logged as "search" and adds no character, so the
    // text stays "ca" ("c", then "cat", then one character deleted).
    bar->searchField()->insertText("\n");
    EXPECT_EQ(bar->text(), "ca");
    bar->cancelButton()->sendActionsForControlEvents(ControlEvent::TouchUpInside);
    EXPECT_EQ(d->log, (std::vector<std::string>{"should-begin", "began", "text:c", "text:cat",
                                                "text:ca", "search", "cancel", "text:"}));
    EXPECT_FALSE(bar->searchField()->isEditing());

    bar->setShowsCancelButton_animated(false, true);
    bar->layoutIfNeeded();
    EXPECT_TRUE(bar->cancelButton()->isHidden());
    EXPECT_GT(bar->searchField()->frame().width(), narrow);
}

TEST_F(SearchBarMenuTest, MenuShowsItemsAndRunsTheChosenOneAfterHiding) {
    auto& menu = MenuController::sharedMenuController();
    auto root = View::create({0, 0, 1024, 768});
    auto host = View::create({100, 50, 300, 300});
    root->addSubview(host);
    std::vector<std::string> log;
    NotificationLog posted(
        {MenuControllerWillShowMenuNotification, MenuControllerDidShowMenuNotification,
         MenuControllerWillHideMenuNotification, MenuControllerDidHideMenuNotification});
    menu.setMenuItems(
        {{"Define",
          [&] {
              log.push_back(std::string("define, visible=") +
                            (MenuController::sharedMenuController().isMenuVisible() ? "1" : "0"));
          }},
         {"Note", [&] { log.push_back("note"); }}});
    menu.setTargetRect_inView({10, 20, 30, 10}, host);
    // The rect is given in the host's coordinates and the host sits at (100, 50), so 100 + 10 =
    // 110 and 50 + 20 = 70; the size is unchanged.
    EXPECT_EQ(menu.targetRectInWindow(), (gfx::Rect{110, 70, 30, 10}));
    EXPECT_FALSE(menu.performItemWithTitle("Define"));  // hidden: nothing to press

    menu.setMenuVisible_animated(true, true);
    menu.setMenuVisible(true);  // already shown: no second announcement
    EXPECT_TRUE(menu.isMenuVisible());
    EXPECT_EQ(menu.visibleTitles(), (std::vector<std::string>{"Define", "Note"}));
    // An unknown title is refused and leaves the menu up, otherwise the next call could not
    // succeed.
    EXPECT_FALSE(menu.performItemWithTitle("Copy"));
    EXPECT_TRUE(menu.performItemWithTitle("Define"));
    // The action itself read the visibility, so the 0 proves the menu was already hidden when it
    // ran.
    EXPECT_EQ(log, (std::vector<std::string>{"define, visible=0"}));
    EXPECT_EQ(posted.names(),
              (std::vector<std::string>{
                  MenuControllerWillShowMenuNotification, MenuControllerDidShowMenuNotification,
                  MenuControllerWillHideMenuNotification, MenuControllerDidHideMenuNotification}));

    // Both steps are needed to let the view go: the parent holds one reference and the local
    // variable another.
    host->removeFromSuperview();
    host.reset();  // the target view is held weakly
    EXPECT_TRUE(menu.targetRectInWindow().isNull());
}

}  // namespace
