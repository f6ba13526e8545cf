// Scroll, table and collection views driven by real touches: drags with deceleration and
// paging on the manual clock (with the delegate's call order), row selection, swipe to delete,
// accessory taps, item selection, and a rendered grouped table.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/RunLoop.h"
#include "gfx/Canvas.h"
#include "gfx/Image.h"
#include "testing/ListDriver.h"
#include "testing/TestWorld.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/CollectionView.h"
#include "ui/CollectionViewFlowLayout.h"
#include "ui/DeviceProfile.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/ScrollView.h"
#include "ui/SwipeGestureRecognizer.h"
#include "ui/TableView.h"
#include "ui/TouchRouter.h"
#include "ui/Window.h"

using namespace ui;
using gfx::Point;
using ui::testing::ListDriver;

namespace {

// Records the delegate calls of a scroll view by name.
struct ScrollLog : ScrollViewDelegate {
    std::vector<std::string> calls;
    Point velocity, target;
    // When set, replaces the resting point the scroll view proposes.
    std::optional<Point> overrideTarget;
    // Merges a run of "scroll" into one entry, because their number depends on the steps and
    // frames of a motion. Three scrolls followed by an end leave two entries. Other calls are kept
    // even when they repeat.
    void note(const std::string& c) {
        if (calls.empty() || calls.back() != c || c != "scroll") calls.push_back(c);
    }
    void scrollViewDidScroll(ScrollView&) override { note("scroll"); }
    void scrollViewWillBeginDragging(ScrollView&) override { note("willBeginDragging"); }
    // The target is passed by reference, so writing to it moves the resting point. It is recorded
    // after the override, and so holds the point finally asked for.
    void scrollViewWillEndDragging_withVelocity_targetContentOffset(ScrollView&, Point v,
                                                                    Point& t) override {
        note("willEndDragging");
        velocity = v;
        if (overrideTarget) t = *overrideTarget;
        target = t;
    }
    void scrollViewDidEndDragging_willDecelerate(ScrollView&, bool d) override {
        note(d ? "didEndDragging(decelerate)" : "didEndDragging(stop)");
    }
    void scrollViewWillBeginDecelerating(ScrollView&) override { note("willBeginDecelerating"); }
    void scrollViewDidEndDecelerating(ScrollView&) override { note("didEndDecelerating"); }
};

// Serves as both the data source and the delegate of a table of strings, and logs the selection,
// deletion and accessory calls with their row numbers.
struct Rows : TableViewDataSource, TableViewDelegate {
    std::vector<std::string> rows;
    std::vector<std::string> calls;
    bool refuseRow2 = false;
    bool editable = true;
    std::size_t tableView_numberOfRowsInSection(TableView&, std::size_t) override {
        return rows.size();
    }
    std::shared_ptr<TableViewCell> tableView_cellForRowAtIndexPath(TableView& t,
                                                                   const IndexPath& p) override {
        auto cell = t.dequeueReusableCellWithIdentifier("c");
        if (!cell) cell = TableViewCell::create(TableViewCellStyle::Default, "c");
        // Text and accessory are set every time, since a reused cell still carries those of the
        // row it showed before. Only row 1 has a detail button.
        cell->textLabel()->setText(rows[p.row]);
        cell->setAccessoryType(p.row == 1 ? TableViewCellAccessoryType::DetailButton
                                          : TableViewCellAccessoryType::None);
        return cell;
    }
    // Row 0 can never be edited; the tests use it as the row whose swipe must not open.
    std::optional<bool> tableView_canEditRowAtIndexPath(TableView&, const IndexPath& p) override {
        return editable && p.row != 0;
    }
    bool respondsToCommitEditingStyle() const override { return true; }
    void tableView_commitEditingStyle_forRowAtIndexPath(TableView& t,
                                                        TableViewCellEditingStyle style,
                                                        const IndexPath& p) override {
        calls.push_back("commit " + std::to_string(p.row) +
                        (style == TableViewCellEditingStyle::Delete ? " delete" : ""));
        // The string is erased before the table is told, so the row count it asks for next already
        // matches the deletion: 30 rows become 29.
        rows.erase(rows.begin() + long(p.row));
        t.deleteRowsAtIndexPaths_withRowAnimation({p}, TableViewRowAnimation::Fade);
    }
    std::optional<std::string> tableView_titleForDeleteConfirmationButtonForRowAtIndexPath(
        TableView&, const IndexPath&) override {
        return "删除";
    }
    // The call is logged before the decision, so a refused row leaves "willSelect" with no
    // "didSelect" after it.
    std::optional<IndexPath> tableView_willSelectRowAtIndexPath(TableView&,
                                                                const IndexPath& p) override {
        calls.push_back("willSelect " + std::to_string(p.row));
        if (refuseRow2 && p.row == 2) return std::nullopt;
        return p;
    }
    void tableView_didSelectRowAtIndexPath(TableView&, const IndexPath& p) override {
        calls.push_back("didSelect " + std::to_string(p.row));
    }
    void tableView_didDeselectRowAtIndexPath(TableView&, const IndexPath& p) override {
        calls.push_back("didDeselect " + std::to_string(p.row));
    }
    void tableView_accessoryButtonTappedForRowWithIndexPath(TableView&,
                                                            const IndexPath& p) override {
        calls.push_back("accessory " + std::to_string(p.row));
    }
};

// Gives each test an empty key window of 320 by 480 points. Its origin is (0, 0), so a view that
// fills it has the same coordinates as the window.
struct ListDriverTest : TestWorld {
    void SetUp() override {
        TestWorld::SetUp();
        window = Window::create({0, 0, 320, 480});
        window->makeKeyAndVisible();
    }
    std::shared_ptr<Window> window;
    ListDriver driver;
};

TEST_F(ListDriverTest, FlickDeceleratesOnTheClockWithDelegateCallsInOrder) {
    auto scroll = ScrollView::create({0, 0, 320, 480});
    scroll->setContentSize({320, 5000});
    auto log = std::make_shared<ScrollLog>();
    scroll->setDelegate(log);
    window->addSubview(scroll);

    // 200 points in 0.1 seconds is 2 points per millisecond, enough for a flick. With settle off,
    // the call returns at the moment of release, while the content is still moving.
    ASSERT_TRUE(driver.drag(*scroll, {0, -200}, 0.1, 5, /*settle=*/false));
    EXPECT_TRUE(scroll->isDecelerating());
    EXPECT_FALSE(scroll->isDragging());
    double atRelease = scroll->contentOffset().y;
    EXPECT_NEAR(atRelease, 200, 1e-6);  // the content followed the finger exactly
    EXPECT_GT(log->velocity.y, 1.0);    // points per millisecond, upward flick grows the offset
    base::RunLoop::main().runFor(10);   // let it coast to rest on the clock
    EXPECT_FALSE(scroll->isDecelerating());
    // The content must rest exactly on the point announced at release, not just near it.
    EXPECT_EQ(scroll->contentOffset(), log->target);
    EXPECT_GT(scroll->contentOffset().y, atRelease + 500);  // it coasted on

    // Each "scroll" stands for a whole run, first under the finger and then while coasting.
    std::vector<std::string> want{
        "willBeginDragging",     "scroll", "willEndDragging",   "didEndDragging(decelerate)",
        "willBeginDecelerating", "scroll", "didEndDecelerating"};
    // Guards the comparison below, which would read past the end of a shorter log. Only the first
    // seven entries are compared.
    ASSERT_GE(log->calls.size(), want.size());
    EXPECT_EQ(std::vector<std::string>(log->calls.begin(), log->calls.begin() + long(want.size())),
              want);

    // The delegate may move the resting point.
    log->calls.clear();
    log->overrideTarget = Point{0, 1000};
    // Settling is left at its default, so the drag returns once the content has come to rest.
    driver.drag(*scroll, {0, -100}, 0.1, 5);
    EXPECT_EQ(scroll->contentOffset(), Point(0, 1000));
    EXPECT_EQ(log->calls.back(), "didEndDecelerating");
}

TEST_F(ListDriverTest, AFingerOnCoastingContentStopsIt) {
    auto scroll = ScrollView::create({0, 0, 320, 480});
    scroll->setContentSize({320, 5000});
    window->addSubview(scroll);
    ASSERT_TRUE(driver.drag(*scroll, {0, -200}, 0.1, 5, /*settle=*/false));
    ASSERT_TRUE(scroll->isDecelerating());
    // Lets it coast for a moment, so the finger comes down on moving content.
    base::RunLoop::main().runFor(0.1);
    ASSERT_TRUE(driver.drag(*scroll, {0, 0}, 0, 1, /*settle=*/false));  // touch and lift in place
    EXPECT_FALSE(scroll->isDecelerating());
    // Two more seconds on the clock must not move the offset at all, so the comparison is exact.
    const double stopped = scroll->contentOffset().y;
    base::RunLoop::main().runFor(2);
    EXPECT_EQ(scroll->contentOffset().y, stopped);
}

TEST_F(ListDriverTest, PullingPastTheEdgeBouncesBackOrIsHeld) {
    // Each round builds its own scroll view and removes it at the end, so the drag of the second
    // round cannot reach the first one's.
    for (bool bounces : {true, false}) {
        SCOPED_TRACE(bounces);
        auto scroll = ScrollView::create({0, 0, 320, 480});
        scroll->setContentSize({320, 2000});
        scroll->setBounces(bounces);
        window->addSubview(scroll);
        auto log = std::make_shared<ScrollLog>();
        scroll->setDelegate(log);
        // Pulls down by 100 points from the very top, where there is no content to reveal. With
        // bouncing the offset goes to -50; without it, it stays at 0.
        ASSERT_TRUE(driver.drag(*scroll, {0, 100}, 0.5, 10, false));
        // Rubber band: half the pull while bouncing; nothing at all without.
        EXPECT_NEAR(scroll->contentOffset().y, bounces ? -50 : 0, 1e-6);
        // Time for the band to spring back; without bouncing there is nothing to undo.
        driver.driver().runFor(3);
        EXPECT_EQ(scroll->contentOffset().y, 0);
        EXPECT_FALSE(scroll->isDecelerating());
        scroll->removeFromSuperview();
    }
}

TEST_F(ListDriverTest, PagingSnapsToPagesByDistanceAndFlick) {
    // Pages are 320 points wide. A quick drag of 60 points in 0.1 seconds covers only 0.19 of a
    // page but turns it by its speed. The slow ones are judged by distance: 140/320 = 0.44 goes
    // back and 200/320 = 0.63 goes on. A positive dx moves towards page 0, and the last of five
    // pages is number 4.
    struct Case {
        const char* name;
        double startPage;
        double dx, seconds;
        int steps;
        double page;
    } cases[] = {
        {"quick flick goes to the next page", 0, -60, 0.1, 4, 1},
        {"slow short drag snaps back", 0, -140, 2, 20, 0},
        {"slow drag past half goes on", 0, -200, 2, 20, 1},
        {"flick back", 2, 60, 0.1, 4, 1},
        {"flick before the first page stays", 0, 80, 0.1, 4, 0},
        {"flick after the last page stays", 4, -80, 0.1, 4, 4},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        auto scroll = ScrollView::create({0, 0, 320, 480});
        scroll->setContentSize({320 * 5, 480});
        scroll->setPagingEnabled(true);
        // Set before the delegate is attached, so this jump does not reach the log.
        scroll->setContentOffset({320 * k.startPage, 0});
        auto log = std::make_shared<ScrollLog>();
        scroll->setDelegate(log);
        window->addSubview(scroll);
        ASSERT_TRUE(driver.drag(*scroll, {k.dx, 0}, k.seconds, k.steps));
        EXPECT_EQ(scroll->contentOffset(), Point(320 * k.page, 0));
        // The snapped page was already the target at release; the content did not coast elsewhere
        // and get corrected later.
        EXPECT_EQ(log->target, Point(320 * k.page, 0));
        EXPECT_EQ(scroll->contentOffset().y, 0);  // nothing to scroll vertically
        scroll->removeFromSuperview();
    }
}

struct TableDriverTest : ListDriverTest {
    void SetUp() override {
        // The base class makes the window that the table is added to, so its SetUp has to run
        // first.
        ListDriverTest::SetUp();
        rows = std::make_shared<Rows>();
        // The rows exist before the table gets its data source, so the first count it asks for is
        // already 30.
        for (int i = 0; i < 30; ++i) rows->rows.push_back("Row " + std::to_string(i));
        table = TableView::create({0, 0, 320, 480});
        table->setDataSource(rows);
        table->setDelegate(rows);
        window->addSubview(table);
        // Makes the table create its visible cells, which the tests look up by index path.
        driver.driver().layout();
    }
    std::shared_ptr<Rows> rows;
    std::shared_ptr<TableView> table;
};

TEST_F(TableDriverTest, TappingRowsSelectsThemThroughTheDelegate) {
    ASSERT_TRUE(driver.tapRow(*table, {0, 3}));
    EXPECT_EQ(table->indexPathForSelectedRow(), std::optional<IndexPath>(IndexPath{0, 3}));
    EXPECT_TRUE(table->cellForRowAtIndexPath({0, 3})->isSelected());
    // The highlight belongs to the touch and must be gone when the finger has lifted, while the
    // selection stays.
    EXPECT_FALSE(table->cellForRowAtIndexPath({0, 3})->isHighlighted());
    ASSERT_TRUE(driver.tapRow(*table, {0, 5}));
    // In single selection the new row is asked about first, then the old one is deselected, and
    // only then is the new one reported as selected.
    EXPECT_EQ(rows->calls, (std::vector<std::string>{"willSelect 3", "didSelect 3", "willSelect 5",
                                                     "didDeselect 3", "didSelect 5"}));
    // The delegate can refuse a row.
    rows->refuseRow2 = true;
    rows->calls.clear();
    driver.tapRow(*table, {0, 2});
    EXPECT_EQ(rows->calls, (std::vector<std::string>{"willSelect 2"}));
    // A refusal leaves the earlier selection as it was: row 5 was not deselected to make way.
    EXPECT_EQ(table->indexPathForSelectedRow(), std::optional<IndexPath>(IndexPath{0, 5}));

    // A drag across rows scrolls and selects nothing.
    rows->calls.clear();
    // The finger comes down on a row, but the movement turns the touch into a scroll, so not even
    // willSelect is called.
    driver.drag(*table, {0, -100}, 0.3, 10);
    EXPECT_TRUE(rows->calls.empty());
    EXPECT_GT(table->contentOffset().y, 0);

    // Multiple selection toggles rows.
    table->setAllowsMultipleSelection(true);
    auto p = driver.tapRowWithText(*table, "Row 27");  // off screen until the driver scrolls
    ASSERT_EQ(p, std::optional<IndexPath>(IndexPath{0, 27}));
    // Row 5 is still selected from before the switch to multiple selection, and picking row 27 no
    // longer clears it.
    EXPECT_EQ(table->indexPathsForSelectedRows(), (std::vector<IndexPath>{{0, 5}, {0, 27}}));
    // A second tap on a selected row deselects it.
    driver.tapRow(*table, {0, 27});
    EXPECT_EQ(table->indexPathsForSelectedRows(), (std::vector<IndexPath>{{0, 5}}));
    EXPECT_EQ(rows->calls.back(), "didDeselect 27");
    // With no match the driver returns an empty optional instead of a path.
    EXPECT_FALSE(driver.tapRowWithText(*table, "No such row"));
}

TEST_F(TableDriverTest, SwipeToDeleteShowsTheButtonAndCommits) {
    ASSERT_TRUE(driver.swipeRowToDelete(*table, {0, 2}));
    // The cell is fetched after the swipe; its button exists because the row is now open.
    auto cell = table->cellForRowAtIndexPath({0, 2});
    auto button = cell->deleteConfirmationButton();
    ASSERT_TRUE(button);
    EXPECT_EQ(button->accessibilityText(), "删除");
    EXPECT_LT(cell->contentView()->frame().minX(), 0);  // the content slid left
    EXPECT_EQ(table->contentOffset().y, 0);             // the swipe did not scroll
    ASSERT_TRUE(driver.tapDeleteConfirmation(*table));
    EXPECT_EQ(rows->calls, (std::vector<std::string>{"commit 2 delete"}));
    EXPECT_EQ(table->numberOfRowsInSection(0), 29u);
    EXPECT_EQ(table->lastUpdateError(), "");
    // The rows below have moved up: index 2 now shows what was the fourth string, "Row 3".
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 2})->textLabel()->text(), "Row 3");
    EXPECT_FALSE(table->swipedIndexPath());

    // A tap elsewhere closes an open button without selecting anything.
    ASSERT_TRUE(driver.swipeRowToDelete(*table, {0, 4}));
    rows->calls.clear();
    // The first tap outside an open row is spent on closing it, so row 8 is not even asked about.
    driver.tapRow(*table, {0, 8});
    EXPECT_FALSE(table->swipedIndexPath());
    EXPECT_TRUE(rows->calls.empty());
    EXPECT_FALSE(table->cellForRowAtIndexPath({0, 4})->showingDeleteConfirmation());

    // Rows that cannot be edited do not open.
    EXPECT_FALSE(driver.swipeRowToDelete(*table, {0, 0}));

    // A sideways swipe the table does not use (a row that cannot be deleted, or rightwards)
    // goes to a swipe of the view behind it, as a page turn; one that opens a row does not.
    int swipes = 0;
    // Sits on the window, behind the table, and so counts only the swipes that the table leaves
    // alone.
    auto swipe = std::make_shared<SwipeGestureRecognizer>([&](GestureRecognizer&) { ++swipes; });
    swipe->setDirection(SwipeDirection::Left | SwipeDirection::Right);
    window->addGestureRecognizer(swipe);
    const Rect row0 = table->rectForRowAtIndexPath({0, 0});
    // The row's rectangle is in content coordinates; taking off the scroll offset gives its place
    // in the window, which the table fills from the top.
    const double y = row0.midY() - table->contentOffset().y;
    ASSERT_TRUE(driver.driver().swipe({300, y}, {100, y}));
    EXPECT_EQ(swipes, 1);
    ASSERT_TRUE(driver.driver().swipe({100, y}, {300, y}));
    EXPECT_EQ(swipes, 2);
    ASSERT_TRUE(driver.swipeRowToDelete(*table, {0, 3}));
    // Still 2: the swipe that opened row 3 was used up by the table.
    EXPECT_EQ(swipes, 2);
    // The handler refers to a local counter, while the window lives on until the fixture is gone.
    window->removeGestureRecognizer(swipe);
}

TEST_F(TableDriverTest, AccessoryButtonReportsItsRow) {
    // Row 1 is the one row that Rows gives a detail button.
    ASSERT_TRUE(driver.tapAccessoryButton(*table, {0, 1}));
    EXPECT_EQ(rows->calls, (std::vector<std::string>{"accessory 1"}));  // not a selection
    EXPECT_FALSE(table->indexPathForSelectedRow());
}

struct Tiles : CollectionViewDataSource, CollectionViewDelegate {
    std::vector<std::string> calls;
    std::size_t collectionView_numberOfItemsInSection(CollectionView&, std::size_t) override {
        return 40;
    }
    std::shared_ptr<CollectionViewCell> collectionView_cellForItemAtIndexPath(
        CollectionView& cv, const IndexPath& p) override {
        // Cells come from the class registered under "t" and get no content, as only the selection
        // is of interest here.
        return cv.dequeueReusableCellWithReuseIdentifier_forIndexPath("t", p);
    }
    // Item 1 is always refused.
    bool collectionView_shouldSelectItemAtIndexPath(CollectionView&, const IndexPath& p) override {
        return p.row != 1;
    }
    void collectionView_didSelectItemAtIndexPath(CollectionView&, const IndexPath& p) override {
        calls.push_back("select " + std::to_string(p.row));
    }
    void collectionView_didDeselectItemAtIndexPath(CollectionView&, const IndexPath& p) override {
        calls.push_back("deselect " + std::to_string(p.row));
    }
};

TEST_F(ListDriverTest, TappingItemsSelectsThemUnlessRefused) {
    auto layout = std::make_shared<CollectionViewFlowLayout>();
    layout->setItemSize({100, 100});
    auto cv = CollectionView::create({0, 0, 320, 480}, layout);
    // Registered before the layout pass below, which is when the data source starts asking for
    // cells under this name.
    cv->registerClass_forCellWithReuseIdentifier([] { return CollectionViewCell::create(); }, "t");
    auto tiles = std::make_shared<Tiles>();
    cv->setDataSource(tiles);
    cv->setDelegate(tiles);
    window->addSubview(cv);
    driver.driver().layout();
    ASSERT_TRUE(driver.tapItem(*cv, {0, 0}));
    ASSERT_TRUE(driver.tapItem(*cv, {0, 1}));   // refused
    // Three items of 100 points fit across 320, so item 35 is in the twelfth row, at least 1100
    // points down and well outside the 480 that show.
    ASSERT_TRUE(driver.tapItem(*cv, {0, 35}));  // scrolled to first
    // The refused item 1 leaves no entry and does not clear item 0, which is deselected only when
    // item 35 is accepted.
    EXPECT_EQ(tiles->calls, (std::vector<std::string>{"select 0", "deselect 0", "select 35"}));
    EXPECT_EQ(cv->indexPathsForSelectedItems(), (std::vector<IndexPath>{{0, 35}}));
    EXPECT_TRUE(cv->cellForItemAtIndexPath({0, 35})->isSelected());
}

// A grouped settings-like table with one row of each cell style and accessory.
struct Showcase : TableViewDataSource {
    gfx::ImagePtr icon;
    std::size_t numberOfSectionsInTableView(TableView&) override { return 2; }
    std::size_t tableView_numberOfRowsInSection(TableView&, std::size_t s) override {
        // The four rows of the first section match the four entries of the style and name tables
        // below; a larger count would read past their end.
        return s == 0 ? 4 : 2;
    }
    std::optional<std::string> tableView_titleForHeaderInSection(TableView&,
                                                                 std::size_t s) override {
        return s == 0 ? "Cell styles" : "Accessories";
    }
    std::optional<std::string> tableView_titleForFooterInSection(TableView&,
                                                                 std::size_t s) override {
        if (s == 1) return "Footer text under the last section.";
        // An empty optional means the section has no footer.
        return std::nullopt;
    }
    std::shared_ptr<TableViewCell> tableView_cellForRowAtIndexPath(TableView&,
                                                                   const IndexPath& p) override {
        static const TableViewCellStyle styles[] = {
            TableViewCellStyle::Default, TableViewCellStyle::Value1, TableViewCellStyle::Value2,
            TableViewCellStyle::Subtitle};
        static const char* names[] = {"Default", "Value1", "Value2", "Subtitle"};
        if (p.section == 0) {
            auto cell = TableViewCell::create(styles[p.row], names[p.row]);
            cell->textLabel()->setText(names[p.row]);
            // Not each style has a detail label, so the pointer is checked before use.
            if (cell->detailTextLabel()) cell->detailTextLabel()->setText("Detail text");
            if (p.row == 0) cell->imageView()->setImage(icon);
            if (p.row == 1) cell->setAccessoryType(TableViewCellAccessoryType::DisclosureIndicator);
            return cell;
        }
        auto cell = TableViewCell::create(TableViewCellStyle::Default, "acc");
        cell->textLabel()->setText(p.row == 0 ? "Checked" : "More info");
        cell->setAccessoryType(p.row == 0 ? TableViewCellAccessoryType::Checkmark
                                          : TableViewCellAccessoryType::DetailDisclosureButton);
        // Set on the cell itself, so it is drawn as selected without a tap or a delegate.
        if (p.row == 0) cell->setSelected(true);
        return cell;
    }
};

TEST_F(ListDriverTest, RendersAGroupedTableWithEveryCellStyle) {
    auto showcase = std::make_shared<Showcase>();
    // The icon is 29 points square, drawn at scale 2 to match the screenshot.
    gfx::Canvas canvas({29, 29}, false, 2);
    canvas.setFillColor(gfx::Color::fromRGB255(255, 149, 0));
    canvas.addRoundedRect({0, 0, 29, 29}, 6);
    canvas.fillPath();
    showcase->icon = canvas.makeImage();
    auto table = TableView::create({0, 0, 320, 480}, TableViewStyle::Grouped);
    table->setDataSource(showcase);
    window->addSubview(table);
    auto dir = std::filesystem::temp_directory_path() / "pelinor-lists";
    std::filesystem::create_directories(dir);
    auto path = (dir / "grouped-table.png").string();
    // Written to disk for a person to look at; the checks below use a second screenshot kept in
    // memory.
    ASSERT_TRUE(driver.driver().screenshot(path, 2));
    auto shot = driver.driver().screenshot(2);
    ASSERT_TRUE(shot);
    // 320 by 480 points at scale 2.
    EXPECT_EQ(shot->pixelWidth(), 640);
    EXPECT_EQ(shot->pixelHeight(), 960);
    // Grouped background in the first header, white in a row, the icon's orange in row 0.
    auto at = [&](Point p) { return shot->colorAt(p); };
    // Both points lie near the right edge, clear of the titles: y = 5 falls in the first header
    // and y = 60 in the first row. The header's grey, 239/255, is about 0.94, so the tolerance of
    // 0.02 still tells it from white.
    EXPECT_NEAR(at({300, 5}).r, 239 / 255.0, 0.02);
    EXPECT_NEAR(at({300, 60}).r, 1.0, 0.02);
    // Converting to a null view gives window coordinates, the ones the screenshot is sampled in.
    gfx::Rect icon = table->cellForRowAtIndexPath({0, 0})->imageView()->convertRect_toView(
        table->cellForRowAtIndexPath({0, 0})->imageView()->bounds(), nullptr);
    // The centre is far from the icon's rounded corners, where the background shows through.
    auto orange = at(icon.center());
    EXPECT_NEAR(orange.r, 1.0, 0.05);
    // White has as much red as the icon's orange, so it is the missing blue that shows the icon
    // was drawn.
    EXPECT_NEAR(orange.b, 0.0, 0.05);
}

}  // namespace
