// The section index strip of a table: shown only when the data source gives titles, pinned to
// the right edge while the rows scroll, and a touch on a title scrolls to its section.

#include "TouchFixture.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "ui/Label.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"

using namespace ui;

namespace {

// Feeds a table six sections of eight rows, with index titles and title-to-section answers that
// each test sets. show() stores the titles and reloads, since the table has to ask for them again.
// tapTitle() then touches a title in the strip, and offsetOfSection() works out where the table
// should have ended up. Answers can change without a reload, as the touch test does between taps.
struct IndexedModel : TableViewDataSource {
    std::size_t sections = 6;
    std::optional<std::vector<std::string>> titles;
    std::map<std::size_t, std::size_t> answers;  // index -> section, when answered
    std::size_t numberOfSectionsInTableView(TableView&) override { return sections; }
    std::size_t tableView_numberOfRowsInSection(TableView&, std::size_t) override { return 8; }
    std::shared_ptr<TableViewCell> tableView_cellForRowAtIndexPath(TableView& t,
                                                                   const IndexPath& p) override {
        auto cell = t.dequeueReusableCellWithIdentifier_forIndexPath("Cell", p);
        cell->textLabel()->setText("Row " + std::to_string(p.section) + "." +
                                   std::to_string(p.row));
        return cell;
    }
    std::optional<std::string> tableView_titleForHeaderInSection(TableView&,
                                                                 std::size_t s) override {
        return "Section " + std::to_string(s);
    }
    std::optional<std::vector<std::string>> sectionIndexTitlesForTableView(TableView&) override {
        return titles;
    }
    std::optional<std::size_t> tableView_sectionForSectionIndexTitle_atIndex(
        TableView&, const std::string&, std::size_t index) override {
        // An index without an entry gives no answer, and the table then uses the title's own
        // index. With {1, 4}, "B" at index 1 leads to section 4 while "D" at index 3 still leads
        // to section 3.
        if (auto it = answers.find(index); it != answers.end()) return it->second;
        return std::nullopt;
    }
};

class TableSectionIndexTest : public TouchFixture {
  protected:
    void SetUp() override {
        TouchFixture::SetUp();
        model = std::make_shared<IndexedModel>();
        table = TableView::create({0, 0, 320, 300}, TableViewStyle::Plain);
        table->setDataSource(model);
        window->addSubview(table);
    }
    void show(std::optional<std::vector<std::string>> titles) {
        model->titles = std::move(titles);
        table->reloadData();
        // Lays out at once, so the strip's state and frame can be checked as soon as show()
        // returns.
        table->layoutIfNeeded();
    }
    // The strip's label showing `title`.
    std::shared_ptr<View> titleView(const std::string& title) const {
        // Needs an existing strip, so call it only after show() was given titles; an unknown title
        // yields nullptr.
        for (auto& v : table->sectionIndexView()->subviews())
            if (v->accessibilityText() == title) return v;
        return nullptr;
    }
    void tapTitle(const std::string& title) {
        auto v = titleView(title);
        ASSERT_NE(v, nullptr) << title;
        // The title's centre is converted out of its own coordinates because tap() works on the
        // window. The wait lets the scrolling end before the offset is read.
        tap(v->convertPoint_toView(v->bounds().center(), nullptr));
        wait(0.5);
    }
    double offsetOfSection(std::size_t s) const {
        double top = table->rectForSection(s).minY();
        // A section near the end may be too short to reach the top. If the last one were 200 high
        // in this 300-high table, scrolling would stop 100 above its start.
        return std::min(top, table->maximumContentOffset().y);
    }
    std::shared_ptr<IndexedModel> model;
    std::shared_ptr<TableView> table;
};

}  // namespace

TEST_F(TableSectionIndexTest, StripShowsOnlyWithTitlesAndStaysAtTheRightEdge) {
    show(std::nullopt);
    auto strip = table->sectionIndexView();
    // Either no strip at all or a hidden one is accepted, which is why it is fetched again after
    // titles are given.
    EXPECT_TRUE(!strip || strip->isHidden()) << "no titles, no strip";

    show(std::vector<std::string>{"A", "B", "C", "D", "E", "F"});
    strip = table->sectionIndexView();
    ASSERT_NE(strip, nullptr);
    EXPECT_FALSE(strip->isHidden());
    EXPECT_EQ(strip->superview(), table);
    EXPECT_EQ(strip->frame(), (gfx::Rect{320 - TableView::kSectionIndexWidth, 0,
                                         TableView::kSectionIndexWidth, 300}));
    // Titles from top to bottom.
    double lastY = -1;
    // Starting lastY at -1 lets the first title sit at 0; each later one must lie strictly lower.
    for (std::string t : {"A", "B", "C", "D", "E", "F"}) {
        auto v = titleView(t);
        ASSERT_NE(v, nullptr) << t;
        EXPECT_GT(v->frame().minY(), lastY) << t;
        lastY = v->frame().minY();
    }
    table->setContentOffset({0, 500});
    // Frames are in content coordinates, so to stay still on screen the strip must move down by
    // the same 500 as the offset.
    EXPECT_EQ(strip->frame().minY(), 500) << "pinned while the rows move";
    EXPECT_EQ(table->subviews().back(), strip) << "above the cells";

    show(std::vector<std::string>{});
    EXPECT_TRUE(strip->isHidden()) << "an empty list hides it again";
}

TEST_F(TableSectionIndexTest, TouchingATitleScrollsToItsSection) {
    struct Case {
        const char* what;
        std::map<std::size_t, std::size_t> answers;
        std::string title;
        std::size_t section;
    } cases[] = {
        {"same index when not answered", {}, "C", 2},
        {"the data source's answer", {{1, 4}}, "B", 4},
        {"an answer for another title does not matter", {{1, 4}}, "D", 3},
        {"the last section, as far as the content goes", {}, "F", 5},
        {"back to the first", {}, "A", 0},
    };
    show(std::vector<std::string>{"A", "B", "C", "D", "E", "F"});
    // The offset is not reset between cases: each tap starts where the last one ended, so
    // returning to "A" after "F" needs a real scroll upwards.
    for (const auto& c : cases) {
        model->answers = c.answers;
        tapTitle(c.title);
        EXPECT_EQ(table->contentOffset().y, offsetOfSection(c.section)) << c.what;
    }
    // An answer past the last section leaves the table where it is.
    table->setContentOffset({0, 300});
    // There are six sections, so 99 names none. Starting at 300 tells the ignored touch apart from
    // a scroll to section 0, which would end at 0.
    model->answers = {{0, 99}};
    tapTitle("A");
    EXPECT_EQ(table->contentOffset().y, 300);
}
