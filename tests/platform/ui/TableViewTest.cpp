// Table views: section and row geometry (plain and grouped, headers, footers, variable
// heights), cell reuse while scrolling, row and section updates with their bookkeeping, and the
// cell styles' layout.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "base/RunLoop.h"
#include "testing/TestWorld.h"
#include "ui/Application.h"
#include "ui/DeviceProfile.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/ListUpdate.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"

using namespace ui;
using gfx::Point;
using gfx::Rect;

namespace {

// A table model: rows per section as texts, optional titles and row heights; counts the cells it
// makes and the reuse it sees.
struct Model : TableViewDataSource, TableViewDelegate {
    std::vector<std::vector<std::string>> rows;
    std::map<std::size_t, std::string> headers, footers;
    std::map<IndexPath, double> heights;
    std::optional<double> headerHeightAnswer;
    int cellsMade = 0;
    std::vector<IndexPath> displayed;
    TableViewCellStyle style = TableViewCellStyle::Default;

    std::size_t numberOfSectionsInTableView(TableView&) override { return rows.size(); }
    std::size_t tableView_numberOfRowsInSection(TableView&, std::size_t s) override {
        return rows[s].size();
    }
    std::shared_ptr<TableViewCell> tableView_cellForRowAtIndexPath(TableView& t,
                                                                   const IndexPath& p) override {
        auto cell = t.dequeueReusableCellWithIdentifier("Cell");
        if (!cell) {
            cell = TableViewCell::create(style, "Cell");
            ++cellsMade;
        }
        cell->textLabel()->setText(rows[p.section][p.row]);
        return cell;
    }
    std::optional<std::string> tableView_titleForHeaderInSection(TableView&,
                                                                 std::size_t s) override {
        if (auto it = headers.find(s); it != headers.end()) return it->second;
        return std::nullopt;
    }
    std::optional<std::string> tableView_titleForFooterInSection(TableView&,
                                                                 std::size_t s) override {
        if (auto it = footers.find(s); it != footers.end()) return it->second;
        return std::nullopt;
    }
    std::optional<double> tableView_heightForRowAtIndexPath(TableView&,
                                                            const IndexPath& p) override {
        if (auto it = heights.find(p); it != heights.end()) return it->second;
        return std::nullopt;
    }
    std::optional<double> tableView_heightForHeaderInSection(TableView&, std::size_t) override {
        return headerHeightAnswer;
    }
    void tableView_willDisplayCell_forRowAtIndexPath(TableView&, TableViewCell&,
                                                     const IndexPath& p) override {
        displayed.push_back(p);
    }
};

std::vector<std::string> numbered(int n, const std::string& prefix = "Row ") {
    std::vector<std::string> v;
    for (int i = 0; i < n; ++i) v.push_back(prefix + std::to_string(i));
    return v;
}

struct TableViewTest : TestWorld {
    void SetUp() override {
        TestWorld::SetUp();
        model = std::make_shared<Model>();
    }
    std::shared_ptr<TableView> makeTable(TableViewStyle style, Rect frame = {0, 0, 320, 440}) {
        auto t = TableView::create(frame, style);
        t->setDataSource(model);
        t->setDelegate(model);
        return t;
    }
    std::shared_ptr<Model> model;
};

TEST_F(TableViewTest, GeometryOfPlainAndGroupedTables) {
    // Section 0: titled header, rows 44 / 60 / 44; section 1: no titles, one row of 30;
    // section 2: footer title only, two rows.
    model->rows = {{"a", "b", "c"}, {"d"}, {"e", "f"}};
    model->headers = {{0, "First"}};
    model->footers = {{2, "The end"}};
    model->heights = {{{0, 1}, 60}, {{1, 0}, 30}};

    struct Case {
        const char* name;
        TableViewStyle style;
        double headerViewHeight;
        Rect s0, s0header, row01, s1, row10, s2footer, row21;
        double contentHeight;
    } cases[] = {
        // Plain: headers and footers only where titled (22 each).
        {"plain",
         TableViewStyle::Plain,
         0,
         {0, 0, 320, 22 + 148},
         {0, 0, 320, 22},
         {0, 66, 320, 60},
         {0, 170, 320, 30},
         {0, 170, 320, 30},
         {0, 288, 320, 22},
         {0, 244, 320, 44},
         310},
        // A table header view pushes everything down by its height.
        {"plain with table header",
         TableViewStyle::Plain,
         50,
         {0, 50, 320, 170},
         {0, 50, 320, 22},
         {0, 116, 320, 60},
         {0, 220, 320, 30},
         {0, 220, 320, 30},
         {0, 338, 320, 22},
         {0, 294, 320, 44},
         360},
        // Grouped: every section has a 35 header and a 17 footer (35 with a title).
        {"grouped",
         TableViewStyle::Grouped,
         0,
         {0, 0, 320, 35 + 148 + 17},
         {0, 0, 320, 35},
         {0, 79, 320, 60},
         {0, 200, 320, 35 + 30 + 17},
         {0, 235, 320, 30},
         {0, 405, 320, 35},
         {0, 361, 320, 44},
         440},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        auto t = makeTable(k.style);
        if (k.headerViewHeight > 0)
            t->setTableHeaderView(View::create({0, 0, 100, k.headerViewHeight}));
        EXPECT_EQ(t->rectForSection(0), k.s0);
        EXPECT_EQ(t->rectForHeaderInSection(0), k.s0header);
        EXPECT_EQ(t->rectForRowAtIndexPath({0, 1}), k.row01);
        EXPECT_EQ(t->rectForSection(1), k.s1);
        EXPECT_EQ(t->rectForRowAtIndexPath({1, 0}), k.row10);
        EXPECT_EQ(t->rectForFooterInSection(2), k.s2footer);
        EXPECT_EQ(t->rectForRowAtIndexPath({2, 1}), k.row21);
        t->layoutIfNeeded();
        EXPECT_EQ(t->contentSize().height, k.contentHeight);
        if (k.headerViewHeight > 0) {
            EXPECT_EQ(t->tableHeaderView()->frame(), Rect(0, 0, 320, k.headerViewHeight));
        }
        // Rows that do not exist have no rectangle.
        EXPECT_EQ(t->rectForRowAtIndexPath({1, 1}), Rect());
        EXPECT_EQ(t->rectForSection(3), Rect());
    }

    // The delegate's header height wins over the style's default, even without a title.
    model->headerHeightAnswer = 10;
    auto t = makeTable(TableViewStyle::Plain);
    EXPECT_EQ(t->rectForHeaderInSection(1), Rect(0, 10 + 148, 320, 10));
    // A fixed rowHeight applies where the delegate does not answer.
    model->headerHeightAnswer.reset();
    t->setRowHeight(50);
    EXPECT_EQ(t->rectForRowAtIndexPath({0, 2}), Rect(0, 22 + 50 + 60, 320, 50));
}

TEST_F(TableViewTest, IndexPathForPointFindsRowsButNotHeadersOrGaps) {
    model->rows = {{"a", "b"}, {"c"}};
    model->headers = {{0, "H0"}, {1, "H1"}};
    auto t = makeTable(TableViewStyle::Plain);
    struct Case {
        Point p;
        std::optional<IndexPath> want;
    } cases[] = {
        {{10, 5}, std::nullopt},                                     // header of section 0
        {{10, 22}, IndexPath{0, 0}},                                 // first point of the first row
        {{10, 65.9}, IndexPath{0, 0}}, {{10, 66}, IndexPath{0, 1}},  // rows are half open
        {{10, 115}, std::nullopt},                                   // header of section 1
        {{10, 140}, IndexPath{1, 0}},  {{10, 400}, std::nullopt},    // below the content
        {{-1, 30}, std::nullopt},                                    // left of the table
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(::testing::Message() << k.p);
        EXPECT_EQ(t->indexPathForRowAtPoint(k.p), k.want);
    }
}

// The rows in a rect are found by binary search over kept row tops; every window slid over the
// content, its edges landing on row boundaries, inside rows, in headers and in an empty
// section, must give exactly the rows whose rects it overlaps (zero-height rows never).
TEST_F(TableViewTest, RowsInARectAreExactlyTheRowsItOverlaps) {
    model->rows = {numbered(7), {}, numbered(5), numbered(3)};
    model->headers = {{0, "A"}, {1, "Empty"}, {2, "C"}};
    model->footers = {{3, "End"}};
    model->heights = {{{0, 2}, 0}, {{0, 3}, 80}, {{0, 4}, 12.5},
                      {{2, 0}, 0}, {{2, 1}, 30}, {{3, 2}, 100}};
    auto t = makeTable(TableViewStyle::Plain);
    const double content = t->rectForSection(3).maxY();
    int checked = 0;
    for (double height : {0.5, 22.0, 44.0, 150.0}) {
        for (double y = -10; y <= content + 10; y += 2.5) {
            const Rect r{0, y, 320, height};
            std::vector<IndexPath> want;
            for (std::size_t s = 0; s < model->rows.size(); ++s)
                for (std::size_t row = 0; row < model->rows[s].size(); ++row) {
                    Rect rr = t->rectForRowAtIndexPath({s, row});
                    if (rr.height() > 0 && rr.minY() < r.maxY() && rr.maxY() > r.minY())
                        want.push_back({s, row});
                }
            ASSERT_EQ(t->indexPathsForRowsInRect(r), want)
                << "rect at " << y << " height " << height;
            ++checked;
        }
    }
    EXPECT_GT(checked, 100);
    // Heights changed by the delegate take effect at the next reload.
    model->heights[{0, 0}] = 200;
    t->reloadData();
    EXPECT_EQ(t->rectForRowAtIndexPath({0, 1}), Rect(0, 22 + 200, 320, 44));
    EXPECT_EQ(t->indexPathsForRowsInRect({0, 21, 320, 202}),
              (std::vector<IndexPath>{{0, 0}, {0, 1}}));
}

TEST_F(TableViewTest, ScrollingReusesABoundedNumberOfCells) {
    model->rows = {numbered(200)};
    auto t = makeTable(TableViewStyle::Plain);  // 440 high: ten 44-point rows
    t->layoutIfNeeded();
    EXPECT_EQ(t->indexPathsForVisibleRows().size(), 10u);
    auto firstCell = t->cellForRowAtIndexPath({0, 0});
    ASSERT_TRUE(firstCell);
    EXPECT_EQ(firstCell->textLabel()->text(), "Row 0");
    EXPECT_EQ(t->cellForRowAtIndexPath({0, 10}), nullptr);  // not on screen

    std::set<const TableViewCell*> instances;
    for (double y = 0; y <= t->maximumContentOffset().y; y += 13) {
        t->setContentOffset({0, y});
        // The visible rows are exactly those the bounds cross, each with its own text.
        auto want = t->indexPathsForRowsInRect(t->bounds());
        ASSERT_EQ(t->indexPathsForVisibleRows(), want) << "offset " << y;
        for (auto& p : want) {
            auto c = t->cellForRowAtIndexPath(p);
            ASSERT_EQ(c->textLabel()->text(), "Row " + std::to_string(p.row));
            EXPECT_EQ(c->frame(), t->rectForRowAtIndexPath(p));
            EXPECT_EQ(c->superview(), t);
            instances.insert(c.get());
        }
    }
    // At most eleven rows are ever partly visible; a spare may wait in the pool.
    EXPECT_LE(model->cellsMade, 12);
    EXPECT_EQ(instances.size(), std::size_t(model->cellsMade));
    EXPECT_EQ(t->cellForRowAtIndexPath({0, 199})->textLabel()->text(), "Row 199");
    // The first cell was handed out again for a later row.
    EXPECT_NE(t->indexPathForCell(*firstCell), std::optional<IndexPath>(IndexPath{0, 0}));
    EXPECT_EQ(t->contentSize().height, 200 * 44);
}

TEST_F(TableViewTest, PlainHeaderStaysPinnedWhileItsSectionScrolls) {
    model->rows = {numbered(20), numbered(20)};
    model->headers = {{0, "A"}, {1, "B"}};
    auto t = makeTable(TableViewStyle::Plain);
    t->setContentOffset({0, 300});
    auto h0 = t->headerViewForSection(0);
    ASSERT_TRUE(h0);
    EXPECT_EQ(h0->frame().y(), 300);
    // Near the end of section 0 its header is pushed up by the next one.
    double end0 = t->rectForSection(0).maxY();
    t->setContentOffset({0, end0 - 10});
    EXPECT_EQ(t->headerViewForSection(0)->frame().maxY(), end0);
    EXPECT_EQ(t->headerViewForSection(1)->frame().y(), end0);
}

TEST_F(TableViewTest, ListUpdateMapsOldPositions) {
    ListUpdate u;
    u.deleteRows = {{0, 1}, {0, 3}};
    u.insertRows = {{1, 0}};  // insertions count in the new sections
    u.reloadRows = {{0, 5}};
    u.deleteSections = {1};
    u.insertSections = {0};
    struct Case {
        IndexPath old;
        std::optional<IndexPath> now;
    } cases[] = {
        {{0, 0}, IndexPath{1, 1}},  // section 0 moves to 1; a row is inserted above
        {{0, 1}, std::nullopt},     // deleted
        {{0, 2}, IndexPath{1, 2}},  // one deleted above, one inserted above
        {{0, 4}, IndexPath{1, 3}},  // two deleted above, one inserted above
        {{0, 5}, std::nullopt},     // reloaded: made again
        {{1, 0}, std::nullopt},     // its section was deleted
        {{2, 7}, IndexPath{2, 7}},  // one section deleted before, one inserted
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(::testing::Message() << k.old);
        EXPECT_EQ(u.mapOld(k.old), k.now);
    }
}

TEST_F(TableViewTest, UpdatesMoveCellsAndSelectionAndAreRecorded) {
    model->rows = {numbered(6), numbered(2, "B")};
    auto t = makeTable(TableViewStyle::Plain);
    t->layoutIfNeeded();
    auto cell4 = t->cellForRowAtIndexPath({0, 4});
    auto cell1 = t->cellForRowAtIndexPath({0, 1});
    t->selectRowAtIndexPath_animated_scrollPosition(IndexPath{0, 4}, false,
                                                    TableViewScrollPosition::None);

    // Delete row 1 and insert a new first row in one batch.
    model->rows[0].erase(model->rows[0].begin() + 1);
    model->rows[0].insert(model->rows[0].begin(), "New");
    t->beginUpdates();
    t->deleteRowsAtIndexPaths_withRowAnimation({{0, 1}}, TableViewRowAnimation::Fade);
    t->insertRowsAtIndexPaths_withRowAnimation({{0, 0}}, TableViewRowAnimation::Automatic);
    t->endUpdates();

    EXPECT_EQ(t->lastUpdateError(), "");
    EXPECT_EQ(t->numberOfRowsInSection(0), 6u);
    EXPECT_EQ(t->cellForRowAtIndexPath({0, 4}), cell4);  // old row 4 is row 4 again (-1 +1)
    EXPECT_EQ(cell4->frame(), t->rectForRowAtIndexPath({0, 4}));
    EXPECT_EQ(t->indexPathForSelectedRow(), std::optional<IndexPath>(IndexPath{0, 4}));
    EXPECT_EQ(t->cellForRowAtIndexPath({0, 0})->textLabel()->text(), "New");
    // The deleted row's cell went back to the pool and came out again for the new row.
    EXPECT_EQ(t->cellForRowAtIndexPath({0, 0}), cell1);

    // Deleting a section moves the selection of nothing else and shifts nothing before it.
    model->rows.erase(model->rows.begin() + 1);
    t->deleteSections_withRowAnimation({1}, TableViewRowAnimation::Fade);
    EXPECT_EQ(t->lastUpdateError(), "");
    EXPECT_EQ(t->numberOfSections(), 1u);

    const auto& log = t->recordedRowUpdates();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].kind, TableView::RowUpdate::Kind::Delete);
    EXPECT_EQ(log[0].indexPath, (IndexPath{0, 1}));
    EXPECT_EQ(log[0].animation, TableViewRowAnimation::Fade);
    EXPECT_EQ(log[1].kind, TableView::RowUpdate::Kind::Insert);
    EXPECT_EQ(log[1].animation, TableViewRowAnimation::Automatic);
    EXPECT_TRUE(log[2].section);
}

TEST_F(TableViewTest, UpdatesThatDoNotMatchTheDataSourceAreRefused) {
    struct Case {
        const char* name;
        std::function<void(Model&, TableView&)> act;
        const char* errorPart;
    } cases[] = {
        {"delete without changing the data",
         [](Model&, TableView& t) {
             t.deleteRowsAtIndexPaths_withRowAnimation({{0, 0}}, TableViewRowAnimation::Fade);
         },
         "invalid number of rows in section 0. The number of rows contained in an existing section "
         "after the "
         "update (3) must be equal to the number of rows contained in that section before the "
         "update (3), plus or "
         "minus the number of rows inserted or deleted from that section (0 inserted, 1 deleted)"},
        {"insert counted twice",
         [](Model& m, TableView& t) {
             m.rows[0].push_back("x");
             t.insertRowsAtIndexPaths_withRowAnimation({{0, 3}, {0, 1}},
                                                       TableViewRowAnimation::Fade);
         },
         "(2 inserted, 0 deleted)"},
        {"delete a row that is not there",
         [](Model& m, TableView& t) {
             m.rows[0].pop_back();
             t.deleteRowsAtIndexPaths_withRowAnimation({{0, 7}}, TableViewRowAnimation::Fade);
         },
         "attempt to delete row 7 from section 0, which only contains 3 rows before the update"},
        {"section added without telling",
         [](Model& m, TableView& t) {
             m.rows.push_back({"y"});
             m.rows[0].pop_back();
             t.deleteRowsAtIndexPaths_withRowAnimation({{0, 2}}, TableViewRowAnimation::Fade);
         },
         "invalid number of sections"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        model->rows = {{"a", "b", "c"}};
        auto t = makeTable(TableViewStyle::Plain);
        t->layoutIfNeeded();
        k.act(*model, *t);
        EXPECT_NE(t->lastUpdateError().find(k.errorPart), std::string::npos)
            << t->lastUpdateError();
        // The table fell back to the data source's truth and shows it.
        EXPECT_EQ(t->numberOfSections(), model->rows.size());
        EXPECT_EQ(t->numberOfRowsInSection(0), model->rows[0].size());
        EXPECT_EQ(t->visibleCells().size(),
                  model->rows[0].size() + (model->rows.size() > 1 ? 1 : 0));
    }
}

TEST_F(TableViewTest, CellStylesPlaceTheirLabels) {
    for (auto style : {TableViewCellStyle::Default, TableViewCellStyle::Value1,
                       TableViewCellStyle::Value2, TableViewCellStyle::Subtitle}) {
        SCOPED_TRACE(int(style));
        auto cell = TableViewCell::create(style, "id");
        cell->setFrame({0, 0, 320, 44});
        cell->textLabel()->setText("Title");
        if (cell->detailTextLabel()) cell->detailTextLabel()->setText("Detail");
        cell->setAccessoryType(TableViewCellAccessoryType::DisclosureIndicator);
        cell->layoutIfNeeded();
        Rect content = cell->contentView()->frame();
        Rect chevron = cell->currentAccessoryView()->frame();
        EXPECT_EQ(chevron.maxX(), 320 - TableViewCell::kMargin);
        EXPECT_LE(content.maxX(), chevron.minX());
        Rect text = cell->textLabel()->frame();
        EXPECT_EQ(text.minX(), TableViewCell::kMargin);
        switch (style) {
            case TableViewCellStyle::Default:
                EXPECT_EQ(cell->detailTextLabel(), nullptr);
                break;
            case TableViewCellStyle::Value1: {
                Rect d = cell->detailTextLabel()->frame();
                EXPECT_DOUBLE_EQ(d.maxX(),
                                 content.width() - TableViewCell::kAccessoryGap);  // right-aligned
                EXPECT_LT(text.maxX(), d.minX());
                break;
            }
            case TableViewCellStyle::Value2: {
                Rect d = cell->detailTextLabel()->frame();
                EXPECT_EQ(text.width(), 67);
                EXPECT_GT(d.minX(), text.maxX());
                break;
            }
            case TableViewCellStyle::Subtitle: {
                Rect d = cell->detailTextLabel()->frame();
                EXPECT_EQ(d.minY(), text.maxY());  // below the title
                EXPECT_NEAR(text.minY() - 0, (content.height() - d.maxY()),
                            1.0);  // the pair is centred
                break;
            }
        }
        // Indentation moves the text right.
        cell->setIndentationLevel(2);
        cell->layoutIfNeeded();
        EXPECT_EQ(cell->textLabel()->frame().minX(), TableViewCell::kMargin + 20);
    }
}

TEST_F(TableViewTest, SelectionFromCodeAndReloadClearsIt) {
    model->rows = {numbered(3)};
    auto t = makeTable(TableViewStyle::Plain);
    t->layoutIfNeeded();
    t->selectRowAtIndexPath_animated_scrollPosition(IndexPath{0, 1}, false,
                                                    TableViewScrollPosition::None);
    t->selectRowAtIndexPath_animated_scrollPosition(IndexPath{0, 2}, false,
                                                    TableViewScrollPosition::None);
    EXPECT_EQ(t->indexPathsForSelectedRows(),
              (std::vector<IndexPath>{{0, 2}}));  // single selection
    EXPECT_FALSE(t->cellForRowAtIndexPath({0, 1})->isSelected());
    EXPECT_TRUE(t->cellForRowAtIndexPath({0, 2})->isSelected());
    // An animated deselection fades the selected background on the clock.
    auto cell = t->cellForRowAtIndexPath({0, 2});
    auto bg = cell->selectedBackgroundView();
    t->deselectRowAtIndexPath_animated({0, 2}, true);
    EXPECT_EQ(bg->superview(), cell);
    base::RunLoop::main().runFor(0.3);
    EXPECT_EQ(bg->superview(), nullptr);
    t->setAllowsMultipleSelection(true);
    t->selectRowAtIndexPath_animated_scrollPosition(IndexPath{0, 0}, false,
                                                    TableViewScrollPosition::None);
    t->selectRowAtIndexPath_animated_scrollPosition(IndexPath{0, 2}, false,
                                                    TableViewScrollPosition::None);
    EXPECT_EQ(t->indexPathsForSelectedRows().size(), 2u);
    t->reloadData();
    EXPECT_EQ(t->indexPathForSelectedRow(), std::nullopt);
}

TEST_F(TableViewTest, ScrollToRowPositions) {
    model->rows = {numbered(50)};
    auto t = makeTable(TableViewStyle::Plain);
    struct Case {
        TableViewScrollPosition pos;
        IndexPath row;
        double offset;
    } cases[] = {
        {TableViewScrollPosition::Top, {0, 10}, 440},
        {TableViewScrollPosition::Middle, {0, 10}, 440 + 22 - 220},
        {TableViewScrollPosition::Bottom, {0, 10}, 440 + 44 - 440},
        {TableViewScrollPosition::Top, {0, 49}, 50 * 44 - 440},  // clamped to the end
    };
    for (const auto& k : cases) {
        t->setContentOffset({0, 0});
        t->scrollToRowAtIndexPath_atScrollPosition_animated(k.row, k.pos, false);
        EXPECT_EQ(t->contentOffset().y, k.offset) << int(k.pos) << " " << k.row;
    }
    // None scrolls the least: already visible rows do not move the table.
    t->setContentOffset({0, 100});
    t->scrollToRowAtIndexPath_atScrollPosition_animated({0, 5}, TableViewScrollPosition::None,
                                                        false);
    EXPECT_EQ(t->contentOffset().y, 100);
    t->scrollToRowAtIndexPath_atScrollPosition_animated({0, 20}, TableViewScrollPosition::None,
                                                        false);
    EXPECT_EQ(t->contentOffset().y, 21 * 44 - 440);
}

}  // namespace
