// The grid view: how many rows the cells need, where a grid row puts its cells, how a reused row
// is cleared, taps in and out of toggle mode (also through a button inside a cell), and its look.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <utility>
#include <vector>

#include "base/RunLoop.h"
#include "gfx/Canvas.h"
#include "gfx/Font.h"
#include "src/Common/widgets/Cellarium.h"
#include "src/Common/widgets/CellariumCell.h"
#include "src/Common/widgets/CellariumRow.h"
#include "testing/GestureInput.h"
#include "testing/ScreenshotPath.h"
#include "testing/TestWorld.h"
#include "testing/UIDriver.h"
#include "ui/Button.h"
#include "ui/DeviceProfile.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Window.h"

namespace {

// Counts how often the grid newly puts it into a row.
class CountingCell : public CellariumCell {
  public:
    using CellariumCell::CellariumCell;
    void addFuncControls() override { ++placed; }
    int placed = 0;
};

// A grid delegate that hands out the same cell object for a place every time, remembers which
// places it was asked for and which cells were tapped.
class GridSource : public CellariumDelegate {
  public:
    // Seven cells in three columns fill rows of 3, 3 and 1, so the last row has two empty places.
    std::int64_t cells = 7;
    std::int64_t columns = 3;
    double width = 300;
    // The row height includes the vertical gap: with showGrid's default gap of 20 a cell is 225
    // high. The width leaves its gap out, so columns start 310 apart.
    double height = 245;
    // Keyed by {row, column}. The map owns the cells, which keeps the raw pointers in tapped valid
    // as long as the source lives.
    std::map<std::pair<int, int>, std::shared_ptr<CountingCell>> made;
    std::vector<std::pair<int, int>> asked;
    std::vector<CellariumCell*> tapped;
    // Called for every cell the first time it is made.
    std::function<void(CountingCell&)> dress;

    double gridView_widthForColumnAt(Cellarium&, int) override { return width; }
    double gridView_heightForRowAt(Cellarium&, int) override { return height; }
    std::int64_t numberOfColumnsOfGridView(Cellarium&) override { return columns; }
    std::int64_t numberOfCellsOfGridView(Cellarium&) override { return cells; }
    std::shared_ptr<CellariumCell> gridView_cellForRowAt_AndColumnAt(Cellarium&, int row,
                                                                     int column) override {
        // Noted before the range check, so places that turn out empty are listed too.
        asked.emplace_back(row, column);
        // Places count from the left, row by row: {2, 0} is index 6 and holds the seventh cell,
        // {2, 1} is index 7 and stays empty.
        if (row * columns + column >= cells) return nullptr;
        // A reference into the map, so the assignment below stores the new cell. Looking up only
        // after the range check keeps empty places out of the map.
        auto& cell = made[{row, column}];
        if (!cell) {
            cell = CellariumCell::make<CountingCell>();
            // Runs before the grid gets hold of the cell, so whatever it adds or sets is there
            // before the cell is sized and placed.
            if (dress) dress(*cell);
        }
        return cell;
    }
    void gridView_didSelectCell(Cellarium&, CellariumCell& cell) override {
        tapped.push_back(&cell);
    }
};

class CellariumTest : public TestWorld {
  protected:
    void SetUp() override {
        TestWorld::SetUp();
        open("tablet");
    }
    // The profile is chosen before the window is created. The gesture input is tied to one window,
    // so both are replaced together; a test may call this again to change device.
    void open(const char* profile) {
        ui::DeviceProfile::select(profile);
        window = ui::Window::create();
        window->setBackgroundColor(gfx::Color::white());
        window->makeKeyAndVisible();
        input = std::make_unique<ui::testing::GestureInput>(window);
    }
    // Shows a grid fed by whatever source holds at the time of the call, so a test must adjust or
    // replace the source first. The gaps and the delegate are set before the reload, and the short
    // run of the loop lets the rows appear before the test looks at them.
    std::shared_ptr<Cellarium> showGrid(const gfx::Rect& frame, float hSpan = 10,
                                        float vSpan = 20) {
        auto grid = Cellarium::create(frame);
        grid->setHorizontalCellSpan(hSpan);
        grid->setVerticalCellSpan(vSpan);
        grid->setCellariumDelegate(source);
        window->addSubview(grid);
        grid->reloadData();
        run(0.1);
        return grid;
    }
    void run(double seconds) { base::RunLoop::main().runFor(seconds); }
    gfx::Point centreOf(const std::shared_ptr<ui::View>& view) {
        return view->convertPoint_toView(view->bounds().center(), nullptr);
    }

    std::shared_ptr<ui::Window> window;
    std::unique_ptr<ui::testing::GestureInput> input;
    std::shared_ptr<GridSource> source = std::make_shared<GridSource>();
};

TEST_F(CellariumTest, RowsHoldEveryCellAndNoColumnsMakeNoRows) {
    // A partly filled row counts as a whole one: 7 cells in 3 columns need 3 rows, 6 need 2. Zero
    // or negative counts on either side give no rows, which also rules out dividing by zero
    // columns.
    struct Case {
        std::int64_t cells, columns;
        std::size_t rows;
    } cases[] = {{7, 3, 3}, {6, 3, 2}, {1, 3, 1},  {3, 1, 3},
                 {0, 3, 0}, {5, 0, 0}, {-4, 3, 0}, {5, -2, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(Cellarium::numberOfRowsForCells_columns(c.cells, c.columns), c.rows)
            << c.cells << " cells in " << c.columns << " columns";

    auto grid = showGrid(gfx::Rect(0, 0, 1000, 700));
    EXPECT_EQ(grid->numberOfRowsInSection(0), 3u);
    // Rows follow each other at exactly the delegate's height, so row 2 starts at 490. The
    // vertical gap is not added a second time.
    EXPECT_DOUBLE_EQ(grid->rectForRowAtIndexPath({0, 2}).minY(), 2 * 245);

    source->columns = 0;
    grid->reloadData();
    run(0.1);
    EXPECT_EQ(grid->numberOfRowsInSection(0), 0u);
    EXPECT_TRUE(grid->visibleCells().empty());

    auto orphan = showGrid(gfx::Rect(0, 0, 300, 300));
    orphan->setCellariumDelegate({});
    orphan->reloadData();
    run(0.1);
    EXPECT_EQ(orphan->numberOfRowsInSection(0), 0u);
}

TEST_F(CellariumTest, RowPlacesCellsSideBySideWithGapsAndSkipsEmptyPlaces) {
    auto grid = showGrid(gfx::Rect(0, 0, 1000, 700));
    // Set before the row is requested, because cells take over the mode while their row is being
    // filled.
    grid->setIsToggle(true);
    source->asked.clear();
    // Asks the grid for the row directly, as its table would, so the result can be examined apart
    // from scrolling and layout.
    auto row = grid->tableView_cellForRowAtIndexPath(*grid, {0, 0});
    ASSERT_TRUE(std::dynamic_pointer_cast<CellariumRow>(row));
    EXPECT_EQ(row->reuseIdentifier(), "CellariumRow");
    // 3 * (300 + 10) = 930: the last cell has a gap after it as well.
    EXPECT_DOUBLE_EQ(row->frame().width(), 930) << "every cell width and one gap per cell";
    EXPECT_DOUBLE_EQ(row->frame().height(), 245);
    const auto& placed = row->contentView()->subviews();
    ASSERT_EQ(placed.size(), 3u);
    for (int c = 0; c < 3; ++c) {
        auto cell = std::dynamic_pointer_cast<CellariumCell>(placed[c]);
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->frame(), gfx::Rect(310.0 * c, 0, 300, 225)) << "column " << c;
        EXPECT_EQ(cell->rowIndex(), 0);
        EXPECT_EQ(cell->colIndex(), c);
        EXPECT_TRUE(cell->isToggle()) << "the grid's mode is copied into each cell";
        // The cast gives the grid's address as a CellariumCellDelegate, the type the cell holds,
        // so that like pointers are compared.
        EXPECT_EQ(cell->delegate().get(), static_cast<CellariumCellDelegate*>(grid.get()));
    }

    // The last row: asked for every column, two of them empty, which do not move x on.
    source->asked.clear();
    // The path is {section, row}. Only {2, 0} has a cell, so the row is one cell and one gap wide,
    // 310.
    auto last = grid->tableView_cellForRowAtIndexPath(*grid, {0, 2});
    EXPECT_EQ(source->asked, (std::vector<std::pair<int, int>>{{2, 0}, {2, 1}, {2, 2}}));
    ASSERT_EQ(last->contentView()->subviews().size(), 1u);
    EXPECT_DOUBLE_EQ(last->frame().width(), 310);

    // In the window the table shows the three rows with the cells at the same places.
    ASSERT_EQ(grid->visibleCells().size(), 3u);
    // Row 1 was not requested directly above, so its cells still sit in the table's own row.
    // Column 2 starts at 2 * 310 = 620 and row 1 at 245.
    auto corner = source->made.at({1, 2});
    EXPECT_EQ(corner->convertRect_toView(corner->bounds(), grid.get()),
              gfx::Rect(620, 245, 300, 225));
}

TEST_F(CellariumTest, ReusedRowsCarryOnlyTheirOwnCells) {
    source->cells = 30;  // ten rows, of which about two fit
    auto grid = showGrid(gfx::Rect(0, 0, 1000, 400));
    // Jumps to rows 4 and 8 and back to the top. Each jump passes all rows shown before, so their
    // row views become free for reuse.
    for (double offset : {245.0 * 4, 245.0 * 8, 0.0}) {
        grid->setContentOffset({0, offset});
        run(0.1);
        for (const auto& row : grid->visibleCells()) {
            auto path = grid->indexPathForCell(*row);
            ASSERT_TRUE(path);
            const auto& placed = row->contentView()->subviews();
            // A reused row that kept its former cells would hold more than three here.
            EXPECT_EQ(placed.size(), 3u) << "row " << path->row;
            for (const auto& v : placed)
                EXPECT_EQ(std::static_pointer_cast<CellariumCell>(v)->rowIndex(), int(path->row));
        }
    }
    // Row 0 left the screen and came back: its cells were put in again and told so.
    EXPECT_GE(source->made.at({0, 0})->placed, 2);
}

TEST_F(CellariumTest, TapsToggleTheVeilOnlyInToggleModeAndAlwaysReachTheDelegate) {
    struct Case {
        bool toggle;
        int taps;
        bool selected;
    } cases[] = {{true, 1, true}, {true, 2, false}, {false, 1, false}, {false, 2, false}};
    for (const auto& c : cases) {
        // Cells live on in their source together with their selection, so each case needs a fresh
        // one to start unselected and with no recorded taps.
        source = std::make_shared<GridSource>();
        auto grid = showGrid(gfx::Rect(0, 0, 1000, 700));
        grid->setIsToggle(c.toggle);
        // The cells were placed while the grid was first shown. Reloading places them again, and
        // that hands them the new mode.
        grid->reloadData();
        run(0.1);
        auto cell = source->made.at({1, 1});
        for (int i = 0; i < c.taps; ++i) {
            ASSERT_TRUE(input->tap(centreOf(cell)));
            run(0.5);
        }
        SCOPED_TRACE(testing::Message() << "toggle " << c.toggle << ", " << c.taps << " taps");
        // One entry per tap, all for the same cell: two taps expect {cell, cell}, whether or not
        // the mode is on.
        EXPECT_EQ(source->tapped, std::vector<CellariumCell*>(c.taps, cell.get()));
        EXPECT_EQ(cell->isSelected(), c.selected);
        // The cell may keep its veil after taking it down, so having one is not enough: it counts
        // as shown only while it is a subview of this cell.
        const bool veiled = cell->maskView() && cell->maskView()->superview().get() == cell.get();
        EXPECT_EQ(veiled, c.selected);
        if (c.selected) {
            const auto& veil = cell->maskView();
            EXPECT_EQ(cell->subviews().back(), veil) << "the veil lies on top";
            EXPECT_EQ(veil->frame(), cell->bounds());
            EXPECT_DOUBLE_EQ(veil->alpha(), CellariumCell::kVeilAlpha);
            EXPECT_EQ(veil->backgroundColor(), gfx::Color::black());
        }
        grid->removeFromSuperview();
    }
}

TEST_F(CellariumTest, AButtonInsideACellLeavesTheTapToTheCell) {
    int buttonPresses = 0;
    // Must be set before showGrid, which is when the cells are made and dressed.
    source->dress = [&](CountingCell& cell) {
        auto button = ui::Button::create(gfx::Rect(20, 20, 200, 120));
        button->addAction([&](ui::Control&) { ++buttonPresses; }, ui::ControlEvent::TouchUpInside);
        cell.addSubview(button);
    };
    auto grid = showGrid(gfx::Rect(0, 0, 1000, 700));
    auto cell = source->made.at({0, 0});
    auto button = cell->subviews().front();
    // Once the cell is in the grid its button no longer takes touches. That is why the tap at the
    // button's centre, (120, 80) in the cell, goes to the cell.
    EXPECT_FALSE(button->isUserInteractionEnabled());
    ASSERT_TRUE(input->tap(centreOf(button)));
    run(0.5);
    EXPECT_EQ(buttonPresses, 0);
    EXPECT_EQ(source->tapped, std::vector<CellariumCell*>{cell.get()});
}

TEST_F(CellariumTest, VeilShownBeforeTheGridSizedTheCellCoversItAfterwards) {
    // A cell presented as already chosen while it is made, before the grid gives it a size.
    source->dress = [](CountingCell& cell) {
        // The cell was made without a frame, so the veil goes up before there is a proper size to
        // cover. It has to follow when the grid sets the cell to 300 by 225.
        cell.setIsSelected(true);
        cell.showVeil();
    };
    auto grid = showGrid(gfx::Rect(0, 0, 1000, 700));
    auto cell = source->made.at({0, 1});
    ASSERT_TRUE(cell->maskView());
    EXPECT_EQ(cell->maskView()->frame(), gfx::Rect(0, 0, 300, 225));
    grid->setIsToggle(true);
    // The source returns the same cell without dressing it again, so the selection survives the
    // reload and the tap below turns it off.
    grid->reloadData();
    run(0.1);
    ASSERT_TRUE(input->tap(centreOf(cell)));
    run(0.5);
    EXPECT_FALSE(cell->isSelected());
    // The veil is detached but the cell still holds it, so the pointer can be followed here.
    EXPECT_FALSE(cell->maskView()->superview());
}

// ---- Look ----

// A removed course page as a thumbnail: a white sheet with a title bar and lines of text.
gfx::ImagePtr pageThumbnail(gfx::Size size, int seed) {
    gfx::Canvas canvas(size, false, 2);
    canvas.setFillColor(gfx::Color::fromRGB255(226, 232, 240));
    canvas.fillRect(gfx::Rect(gfx::Point(0, 0), size));
    const gfx::Rect sheet(8, 8, size.width - 16, size.height - 16);
    canvas.setShadow({0, 2}, 4, gfx::Color::fromRGB255(0, 0, 0, 0.25));
    canvas.setFillColor(gfx::Color::white());
    canvas.beginPath();
    canvas.addRoundedRect(sheet, 6);
    canvas.fillPath();
    // Only the sheet casts a shadow; left on, it would also fall behind the title bar and each
    // text line.
    canvas.clearShadow();
    const gfx::Color accents[] = {gfx::Color::fromRGB255(79, 142, 220),
                                  gfx::Color::fromRGB255(236, 139, 76),
                                  gfx::Color::fromRGB255(99, 178, 120)};
    canvas.setFillColor(accents[seed % 3]);
    canvas.fillRect(gfx::Rect(sheet.minX() + 12, sheet.minY() + 12, sheet.width() * 0.6, 12));
    canvas.setFillColor(gfx::Color::fromRGB255(200, 205, 212));
    for (int line = 0; line < 6; ++line) {
        const double y = sheet.minY() + 40 + line * 16;
        // Keeps the foot of the sheet free for the page label. At a height of 120 the sheet ends
        // at 112 and the limit is 82, so lines ending at 56 and 72 are drawn and the one ending at
        // 88 is not.
        if (y + 8 > sheet.maxY() - 30) break;
        const double w = (sheet.width() - 24) * (line % 3 == 2 ? 0.55 : 0.9);
        canvas.fillRect(gfx::Rect(sheet.minX() + 12, y, w, 7));
    }
    return canvas.makeImage();
}

class ThumbnailCell : public CountingCell {
  public:
    using CountingCell::CountingCell;
    // The picture is stored before setBackgroundImage is called to show it, and the label is added
    // last so that it lies above. Call it once per cell, as each call adds another label.
    void showPage(int number, gfx::Size size) {
        backgroundImage_ = pageThumbnail(size, number);
        setBackgroundImage();
        auto label = ui::Label::create(gfx::Rect(0, size.height - 30, size.width - 14, 20));
        label->setText("第" + std::to_string(number) + "页");
        label->setFont(gfx::Font::systemFont(13));
        label->setTextColor(gfx::Color::fromRGB255(90, 98, 110));
        label->setTextAlignment(gfx::TextAlignment::Right);
        addSubview(label);
    }
};

// Serves ready-made pages in place of the made map, so asked and dress play no part. Sizes, counts
// and the record of taps are inherited.
class ThumbnailSource : public GridSource {
  public:
    std::vector<std::shared_ptr<ThumbnailCell>> pages;
    std::shared_ptr<CellariumCell> gridView_cellForRowAt_AndColumnAt(Cellarium&, int row,
                                                                     int column) override {
        const auto index = std::size_t(row * columns + column);
        // Eight pages in three columns leave place {2, 2}, index 8, empty.
        if (index >= pages.size()) return nullptr;
        return pages[index];
    }
};

TEST_F(CellariumTest, GridPictureOnTabletAndPhone) {
    struct Case {
        const char* profile;
        int columns;
        const char* file;
    } cases[] = {{"tablet", 3, "cellarium-grid-tablet.png"},
                 {"phone-4.7", 2, "cellarium-grid-phone.png"}};
    for (const auto& c : cases) {
        open(c.profile);
        const gfx::Rect screen = window->bounds();
        auto thumbs = std::make_shared<ThumbnailSource>();
        thumbs->columns = c.columns;
        const double hSpan = 12, vSpan = 12, margin = 16;
        // The columns and the gaps between them fill the screen inside the margins: 375 points
        // with two columns give (375 - 32 - 12) / 2 = 165.5. Rows also count a gap after the last
        // cell, so they are 12 points wider than the grid.
        thumbs->width = (screen.width() - 2 * margin - hSpan * (c.columns - 1)) / c.columns;
        thumbs->height = thumbs->width * 0.66 + vSpan;
        // Takes the gap off again, so that the pages are drawn at the size the grid will give
        // their cells.
        const gfx::Size size(thumbs->width, thumbs->height - vSpan);
        for (int i = 0; i < 8; ++i) {
            auto cell = CellariumCell::make<ThumbnailCell>(gfx::Rect(gfx::Point(0, 0), size));
            cell->showPage(i + 1, size);
            thumbs->pages.push_back(cell);
        }
        // Must match the number of pages, as the grid works out its rows from it.
        thumbs->cells = std::int64_t(thumbs->pages.size());
        auto grid = Cellarium::create(
            gfx::Rect(margin, 64, screen.width() - 2 * margin, screen.height() - 64));
        grid->setHorizontalCellSpan(float(hSpan));
        grid->setVerticalCellSpan(float(vSpan));
        grid->setIsToggle(true);
        grid->setCellariumDelegate(thumbs);
        auto title = ui::Label::create(gfx::Rect(0, 20, screen.width(), 36));
        title->setText("已删除的页面");
        title->setFont(gfx::Font::boldSystemFont(18));
        title->setTextAlignment(gfx::TextAlignment::Center);
        window->setBackgroundColor(gfx::Color::fromRGB255(244, 246, 249));
        window->addSubview(title);
        window->addSubview(grid);
        grid->reloadData();
        run(0.1);
        // These are places {0, 1} and {1, 0} on the tablet, {0, 1} and {1, 1} on the phone. Page 0
        // stays untouched for the checks on its subviews.
        for (int i : {1, 3}) {
            ASSERT_TRUE(input->tap(centreOf(thumbs->pages[std::size_t(i)])));
            run(0.5);
        }
        EXPECT_TRUE(thumbs->pages[1]->isSelected());
        auto picture =
            std::dynamic_pointer_cast<ui::ImageView>(thumbs->pages[0]->subviews().front());
        ASSERT_TRUE(picture) << "the page picture lies behind the label";
        EXPECT_EQ(picture->frame(), thumbs->pages[0]->bounds());
        EXPECT_EQ(thumbs->tapped.size(), 2u);
        ui::testing::UIDriver driver(window);
        EXPECT_TRUE(driver.screenshot(ui::testing::screenshotPath(c.file)));
        // Takes this device's window off the screen before the next round opens its own.
        window->setHidden(true);
    }
}

}  // namespace
