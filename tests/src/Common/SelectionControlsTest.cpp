// Selection rows: single-choice groups kept apart by group ids, multi-select rows, the layout of
// plain and bordered items and the course screen's title row.

#include <gtest/gtest.h>

#include "CommonTestWorld.h"
#include "base/RunLoop.h"
#include "gfx/Color.h"
#include "gfx/Layer.h"
#include "gfx/TextMeasurer.h"
#include "src/Common/widgets/ESMultiSelectControl.h"
#include "src/Common/widgets/ESSegmentedControl.h"
#include "src/Common/widgets/ESSelectItem.h"
#include "ui/Label.h"

namespace {

// Taps go through the inherited `input` to items placed in the inherited window, so the checks
// cover the way from touch to selection and on to the callbacks, not just the selection calls.
class SelectionControlsTest : public commontest::TabletWindowWorld {
  protected:
    // A single-choice row of bordered items, added to the window at `y`.
    std::shared_ptr<ESSegmentedControl> segmentedRow(const std::vector<std::string>& titles,
                                                     double y) {
        // The row is 300 wide and its items 80 each, so the three titles used below take 240 and
        // stay inside the row.
        auto row = ESSegmentedControl::initWithFrame({20, y, 300, 40});
        for (const auto& t : titles) {
            auto item =
                ESSelectItem::initWithWidth_container_title_hasBorder(80, row.get(), t, true);
            item->setIsSegmentedControlItem(true);
            row->addItem(item);
        }
        // The row has to be in the window before a tap can find its items.
        window->addSubview(row);
        return row;
    }
    // Reads the flags in item order, so entry i belongs to `itemArray()[i]`. An empty row gives an
    // empty vector.
    static std::vector<bool> selection(const ESMultiSelectControl& row) {
        std::vector<bool> out;
        for (const auto& item : row.itemArray()) out.push_back(item->selected());
        return out;
    }
    // A failed ASSERT returns from this helper only: the test is marked as failed, but its next
    // statement still runs.
    void tapItem(const std::shared_ptr<ESSelectItem>& item) {
        ASSERT_TRUE(input->tap(item));
        // The run loop gets 0.4 seconds to deliver the tap and what follows from it before the
        // caller checks anything.
        base::RunLoop::main().runFor(0.4);
    }
};

TEST_F(SelectionControlsTest, SingleChoiceGroupsShareTapsOnlyWithoutGroupIds) {
    // The same taps are made twice, first with rows that have no id and then with an id on each
    // row, so the two sets of expectations differ only by the ids.
    for (bool grouped : {false, true}) {
        auto first = segmentedRow({"A", "B", "C"}, 100);
        auto second = segmentedRow({"X", "Y"}, 200);
        std::vector<std::int64_t> firstHeard, secondHeard;
        first->setWhenSelectSegment([&](std::int64_t i) { firstHeard.push_back(i); });
        second->setWhenSelectSegment([&](std::int64_t i) { secondHeard.push_back(i); });
        if (grouped) {
            // The id becomes the suffix of the message name, whether it is a number or a string.
            // It is set after the items were added, and the first item already answers with the
            // new name.
            first->setMsgId(base::Value(1));
            second->setMsgId(base::Value("two"));
            EXPECT_EQ(first->itemArray()[0]->msg(), "MsgESSelectItemIsTapped-1");
            EXPECT_EQ(second->msg(), "MsgESSelectItemIsTapped-two");
        }
        // The second row chooses first so that it has a choice to lose. The next tap is on index
        // 2, which the two-item second row does not have: without ids its selection ends as
        // {false, false}, with ids it stays {false, true}.
        tapItem(second->itemArray()[1]);
        tapItem(first->itemArray()[2]);
        EXPECT_EQ(selection(*first), (std::vector<bool>{false, false, true})) << grouped;
        // Without ids the second row heard the first row's tap and let go of its choice.
        EXPECT_EQ(selection(*second), (std::vector<bool>{false, grouped})) << grouped;
        // A tap on the chosen item keeps it and tells the block again.
        tapItem(first->itemArray()[2]);
        EXPECT_EQ(selection(*first), (std::vector<bool>{false, false, true})) << grouped;
        // Ungrouped, the 1 comes from the tap on "Y" in the other row, and the two 2s come from
        // this row's own taps on "C".
        EXPECT_EQ(firstHeard,
                  (grouped ? std::vector<std::int64_t>{2, 2} : std::vector<std::int64_t>{1, 2, 2}))
            << "ungrouped rows also run their block for the other row's item index";
        // Ungrouped, this two-item row is handed index 2 twice, so a block on a row without an id
        // must expect indexes beyond its own items.
        EXPECT_EQ(secondHeard,
                  (grouped ? std::vector<std::int64_t>{1} : std::vector<std::int64_t>{1, 2, 2}));
        // The next round puts its rows at the same places, so the old ones must leave the window
        // or they could take part in the new taps.
        first->removeFromSuperview();
        second->removeFromSuperview();
    }
}

TEST_F(SelectionControlsTest, MultiSelectTapFlipsOnlyTheTappedItemAndListsInItemOrder) {
    auto row = ESMultiSelectControl::create({20, 100, 400, 40});
    for (const char* t : {"red", "green", "blue", "grey"})
        row->addItem(ESSelectItem::initWithWidth_container_title_hasBorder(70, row.get(), t, true));
    window->addSubview(row);
    // The taps go to blue, red, grey and grey again. Blue is chosen before red, which lets the
    // list below show that item order counts and not tap order.
    tapItem(row->itemArray()[2]);
    tapItem(row->itemArray()[0]);
    tapItem(row->itemArray()[3]);
    tapItem(row->itemArray()[3]);  // taken back
    // No property object has been set yet, so the titles are what gets listed.
    EXPECT_EQ(row->getSelectedProperties(), base::Value::array({"red", "blue"}));
    EXPECT_EQ(row->itemArray()[0]->backgroundColor(), gfx::Color::fromRGB255(50, 50, 50));
    EXPECT_EQ(row->itemArray()[1]->backgroundColor(), gfx::Color::clear());
    EXPECT_EQ(row->itemArray()[0]->textColor(), gfx::Color::white());

    // A property object replaced by the caller is what gets listed; a nil one is left out.
    row->itemArray()[0]->setPropertyObject(base::Value(7));
    row->itemArray()[2]->setPropertyObject(base::Value());
    EXPECT_EQ(row->getSelectedProperties(), base::Value::array({7}));

    // An index outside the row is ignored on either side, which is how a case asks for only one of
    // the two changes.
    struct Case {
        int select, unselect;
        std::vector<bool> expected;
    };
    // The cases build on each other, starting from {true, false, true, false} as the taps left it.
    // The first selects an item that is already selected, so selecting must set the flag and not
    // flip it. The last works only if selecting runs before unselecting; the other order would
    // leave item 1 selected.
    const Case cases[] = {
        {2, -1, {true, false, true, false}},  // only the third item changes
        {9, 0, {false, false, true, false}},  // beyond the count: ignored
        {-3, 2, {false, false, false, false}},
        {1, 1, {false, false, false, false}},  // selected, then unselected
    };
    for (const auto& c : cases) {
        row->selectByIndex_unSelectByIndex(c.select, c.unselect);
        EXPECT_EQ(selection(*row), c.expected) << c.select << "," << c.unselect;
    }
}

TEST_F(SelectionControlsTest, PlainItemsTakeTheirTextWidthPlusFiveEachSideAndGrowTheRow) {
    // Every character 10 points wide at the tablet's 20-point item font.
    gfx::ScopedTextMeasurer measurer{std::make_shared<gfx::FixedAdvanceMeasurer>(0.5, 1.2)};
    // The row starts with no width, so all of its later width comes from the items added.
    auto row = ESMultiSelectControl::create({10, 50, 0, 30});
    struct Case {
        const char* title;
        double width, centreX, rowWidth;
    };
    // Each item takes its text width plus 10. "abcd" fills 0 to 50 with its centre at 5 + 20 = 25;
    // "abcdef" starts at 50, so its centre is 50 + 5 + 30 = 85 and the row ends at 120; "abcde"
    // has its centre at 120 + 5 + 25 = 150 and the row ends at 180.
    const Case cases[] = {{"abcd", 40, 25, 50}, {"abcdef", 60, 85, 120}, {"abcde", 50, 150, 180}};
    for (const auto& c : cases) {
        auto item =
            ESSelectItem::initWithWidth_container_title_hasBorder(0, row.get(), c.title, false);
        row->addItem(item);
        EXPECT_DOUBLE_EQ(item->frame().width(), c.width) << c.title;
        EXPECT_DOUBLE_EQ(item->center().x, c.centreX) << c.title;
        EXPECT_DOUBLE_EQ(item->center().y, 15) << c.title;
        EXPECT_DOUBLE_EQ(row->frame().width(), c.rowWidth) << c.title;
    }
    EXPECT_EQ(row->frame().origin, gfx::Point(10, 50));

    // Bordered items sit edge to edge; the row keeps its frame.
    auto boxes = ESMultiSelectControl::create({0, 0, 500, 40});
    for (double w : {40.0, 60.0, 50.0})
        boxes->addItem(
            ESSelectItem::initWithWidth_container_title_hasBorder(w, boxes.get(), "b", true));
    // With widths 40, 60 and 50 the items start at 0, 40 and 100, which puts the centres at 20, 40
    // + 30 and 100 + 25.
    EXPECT_DOUBLE_EQ(boxes->itemArray()[0]->center().x, 20);
    EXPECT_DOUBLE_EQ(boxes->itemArray()[1]->center().x, 70);
    EXPECT_DOUBLE_EQ(boxes->itemArray()[2]->center().x, 125);
    EXPECT_DOUBLE_EQ(boxes->frame().width(), 500);
    EXPECT_EQ(boxes->itemArray()[2]->index(), 2);
    EXPECT_DOUBLE_EQ(boxes->itemArray()[0]->layerRef().borderWidth(), 1);
}

TEST_F(SelectionControlsTest, ColourSetOnTheRowShowsAtEachItemsNextChangeOfLook) {
    auto row = ESMultiSelectControl::create({0, 0, 300, 40});
    for (const char* t : {"a", "b"})
        row->addItem(
            ESSelectItem::initWithWidth_container_title_hasBorder(60, row.get(), t, false));
    const gfx::Color grey = gfx::Color::fromRGB255(50, 50, 50);
    const gfx::Color green = gfx::Color::fromRGB255(0, 160, 0);
    // The row passes the colour to the items it holds now, but their visible text keeps the old
    // colour until `select` or `unSelect` runs.
    row->setUnSelectedTextColor(green);
    EXPECT_EQ(row->itemArray()[0]->textColor(), grey);
    // The item is not selected at this point, yet `unSelect` still applies the look again, and
    // that brings out the new colour.
    row->itemArray()[0]->unSelect();
    EXPECT_EQ(row->itemArray()[0]->textColor(), green);
    EXPECT_EQ(row->itemArray()[1]->textColor(), grey);
    row->itemArray()[1]->select();
    EXPECT_EQ(row->itemArray()[1]->textColor(), gfx::Color::fromRGB255(0, 68, 254));
    // Plain items never fill their background.
    EXPECT_EQ(row->itemArray()[1]->backgroundColor(), gfx::Color::clear());

    // Items added after the call keep their defaults.
    auto late = ESSelectItem::initWithWidth_container_title_hasBorder(60, row.get(), "c", false);
    row->addItem(late);
    late->unSelect();
    EXPECT_EQ(late->textColor(), grey);
}

TEST_F(SelectionControlsTest, CourseTitleRowReportsOnlyAChangeOfChoice) {
    // Three items of 120 make the row 360 wide, and the last argument is the index chosen at the
    // start.
    auto row = ESSegmentedControl::create({"讲解", "练习", "测验"}, 120, 30, 14, 1);
    window->addSubview(row);
    row->setCenter({512, 100});
    EXPECT_EQ(row->numberOfSegments(), 3u);
    EXPECT_EQ(row->titleForSegmentAtIndex(2).value_or(""), "测验");
    // An index past the last title gives an empty optional, not an empty string.
    EXPECT_FALSE(row->titleForSegmentAtIndex(3));
    EXPECT_EQ(row->selectedSegmentIndex(), 1);
    EXPECT_DOUBLE_EQ(row->frame().width(), 360);
    std::vector<int> chosen;
    row->setDidSelectItem([&](int i) { chosen.push_back(i); });
    // Item 1 is already chosen, so this tap reports nothing and only the 2 is recorded. The block
    // set with `setWhenSelectSegment` differs: it runs again for a repeated tap.
    tapItem(row->itemArray()[1]);
    tapItem(row->itemArray()[2]);
    EXPECT_EQ(chosen, std::vector<int>{2});
    EXPECT_EQ(row->selectedSegmentIndex(), 2);

    // A second title row (another screen) never hears this one's taps.
    auto other = ESSegmentedControl::create({"x", "y"}, 60, 30, 14, 0);
    window->addSubview(other);
    tapItem(row->itemArray()[0]);
    EXPECT_EQ(other->selectedSegmentIndex(), 0);
    EXPECT_EQ(row->selectedSegmentIndex(), 0);
}

}  // namespace
