// Collection views with the flow layout: item and supplementary positions in both scroll
// directions, delegate-sized items, reuse while scrolling and checked item updates.

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "base/RunLoop.h"
#include "testing/TestWorld.h"
#include "ui/Application.h"
#include "ui/CollectionView.h"
#include "ui/CollectionViewFlowLayout.h"
#include "ui/DeviceProfile.h"

using namespace ui;
using gfx::Rect;
using gfx::Size;

namespace {

// Serves as both data source and layout delegate. Tests change counts and sizes directly, and the
// view sees the new values the next time it asks.
struct Items : CollectionViewDataSource, CollectionViewDelegateFlowLayout {
    std::vector<std::size_t> counts{5};
    // Only items with their own size need an entry; the others use the layout's item size.
    std::map<IndexPath, Size> sizes;
    // Raised by the cell factory in make(), not by the data source, so it counts cells built
    // rather than cells handed out.
    int cellsMade = 0;
    std::size_t numberOfSectionsInCollectionView(CollectionView&) override { return counts.size(); }
    std::size_t collectionView_numberOfItemsInSection(CollectionView&, std::size_t s) override {
        // There is no range check: s must be below counts.size(), the number of sections reported
        // above.
        return counts[s];
    }
    std::shared_ptr<CollectionViewCell> collectionView_cellForItemAtIndexPath(
        CollectionView& cv, const IndexPath& p) override {
        auto cell = cv.dequeueReusableCellWithReuseIdentifier_forIndexPath("Item", p);
        // The tag encodes the index path, so section 1, row 2 gives 1002. It is unique only while
        // rows stay below 1000. Setting it on each request replaces the tag a reused cell still
        // carries.
        cell->setTag(int(p.section * 1000 + p.row));
        return cell;
    }
    std::shared_ptr<CollectionReusableView>
    collectionView_viewForSupplementaryElementOfKind_atIndexPath(CollectionView& cv,
                                                                 const std::string& kind,
                                                                 const IndexPath& p) override {
        // "Header" is registered in make() for section headers only, so this works for that kind
        // and no other.
        return cv.dequeueReusableSupplementaryViewOfKind_withReuseIdentifier_forIndexPath(
            kind, "Header", p);
    }
    std::optional<Size> collectionView_layout_sizeForItemAtIndexPath(CollectionView&,
                                                                     CollectionViewLayout&,
                                                                     const IndexPath& p) override {
        if (auto it = sizes.find(p); it != sizes.end()) return it->second;
        return std::nullopt;
    }
};

struct CollectionViewTest : TestWorld {
    // Also called by hand for each case of the position test, to replace items and layout with
    // fresh ones.
    void SetUp() override {
        TestWorld::SetUp();
        items = std::make_shared<Items>();
        layout = std::make_shared<CollectionViewFlowLayout>();
    }
    // Registers the factories before setting the data source, because the data source dequeues by
    // these identifiers. Tests set counts before calling this, so the first layout sees the right
    // data.
    std::shared_ptr<CollectionView> make(Rect frame) {
        auto cv = CollectionView::create(frame, layout);
        cv->registerClass_forCellWithReuseIdentifier(
            [this] {
                ++items->cellsMade;
                return CollectionViewCell::create();
            },
            "Item");
        cv->registerClass_forSupplementaryViewOfKind_withReuseIdentifier(
            [] { return View::make<CollectionReusableView>(); }, CollectionElementKindSectionHeader,
            "Header");
        // One object fills both roles, and the fixture's own pointer keeps it alive for as long as
        // the test runs.
        cv->setDataSource(items);
        cv->setDelegate(items);
        return cv;
    }
    std::shared_ptr<Items> items;
    std::shared_ptr<CollectionViewFlowLayout> layout;
};

TEST_F(CollectionViewTest, FlowLayoutPositionsInBothDirections) {
    struct Case {
        const char* name;
        CollectionViewScrollDirection dir;
        Rect frame;
        std::vector<std::size_t> counts;
        gfx::EdgeInsets inset;
        Size header;
        std::map<IndexPath, Size> sizes;
        // First case: the inner width is 320 - 20 = 300, two items take 200, and the remaining 100
        // goes between them, so the second starts at 10 + 100 + 100 = 210. Second case: the first
        // line is 60 high below a header of 30, so the 40-high item sits at 30 + (60 - 40) / 2 =
        // 40.
        std::vector<std::pair<IndexPath, Rect>> want;
        // First case: the last line starts at 130, and 130 + 50 + 10 of bottom inset gives 190.
        // Horizontal case: section 0 ends at 80 + 50 = 130, the next header takes 20, and the item
        // at 150 ends at 200.
        Size content;
    } cases[] = {
        // 100 wide items in a 320 view with insets 10: two fit (100+10+100 <= 300); the full line
        // spreads them to the edges, the last line keeps the minimum spacing.
        {"vertical, justified full lines",
         CollectionViewScrollDirection::Vertical,
         {0, 0, 320, 400},
         {5},
         {10, 10, 10, 10},
         {},
         {{{0, 0}, {100, 50}},
          {{0, 1}, {100, 50}},
          {{0, 2}, {100, 50}},
          {{0, 3}, {100, 50}},
          {{0, 4}, {100, 50}}},
         {{{0, 0}, {10, 10, 100, 50}},
          {{0, 1}, {210, 10, 100, 50}},
          {{0, 2}, {10, 70, 100, 50}},
          {{0, 3}, {210, 70, 100, 50}},
          {{0, 4}, {10, 130, 100, 50}}},
         {320, 190}},
        // Items of different heights are centred on their line; a header comes first.
        {"vertical, header and mixed heights",
         CollectionViewScrollDirection::Vertical,
         {0, 0, 320, 400},
         {3},
         {},
         {0, 30},
         {{{0, 0}, {150, 40}}, {{0, 1}, {150, 60}}, {{0, 2}, {320, 20}}},
         {{{0, 0}, {0, 40, 150, 40}}, {{0, 1}, {170, 30, 150, 60}}, {{0, 2}, {0, 100, 320, 20}}},
         {320, 120}},
        // Horizontal: columns down the height, sections side by side; the header is a column.
        {"horizontal, two sections",
         CollectionViewScrollDirection::Horizontal,
         {0, 0, 300, 120},
         {3, 1},
         {},
         {20, 0},
         {},
         {{{0, 0}, {20, 0, 50, 50}},
          {{0, 1}, {20, 70, 50, 50}},
          {{0, 2}, {80, 0, 50, 50}},
          {{1, 0}, {150, 0, 50, 50}}},
         {200, 120}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        // Fresh items and layout keep one case's sizes, insets and header from leaking into the
        // next.
        SetUp();
        items->counts = k.counts;
        items->sizes = k.sizes;
        layout->setScrollDirection(k.dir);
        layout->setSectionInset(k.inset);
        layout->setHeaderReferenceSize(k.header);
        auto cv = make(k.frame);
        for (auto& [p, r] : k.want) {
            auto a = cv->layoutAttributesForItemAtIndexPath(p);
            // The attributes are dereferenced below, so a null must stop here. ASSERT leaves the
            // whole test function, which also skips the remaining cases.
            ASSERT_TRUE(a) << p;
            EXPECT_EQ(a->frame, r) << p;
        }
        EXPECT_EQ(cv->contentSize(), k.content);
        // A header gives only its extent along the scroll direction: {0, 30} is a row 30 high
        // across the full width, {20, 0} a column 20 wide down the full height. The first case has
        // no header and skips this block.
        if (k.header.height > 0 || k.header.width > 0) {
            auto h = cv->layoutAttributesForSupplementaryElementOfKind_atIndexPath(
                CollectionElementKindSectionHeader, {0, 0});
            ASSERT_TRUE(h);
            EXPECT_EQ(h->frame, k.dir == CollectionViewScrollDirection::Vertical
                                    ? Rect(0, 0, k.frame.width(), 30)
                                    : Rect(0, 0, 20, k.frame.height()));
            EXPECT_TRUE(cv->supplementaryViewForElementKind_atIndexPath(
                CollectionElementKindSectionHeader, {0, 0}));
        }
        // An index past the section's count gives null attributes rather than a made-up frame.
        EXPECT_FALSE(cv->layoutAttributesForItemAtIndexPath({0, 99}));
    }
}

TEST_F(CollectionViewTest, ReusesCellsAndFindsItemsByPoint) {
    items->counts = {300};  // 50x50 items: five across 320 (spread 17.5 apart), rows every 60
    auto cv = make({0, 0, 320, 300});
    cv->layoutIfNeeded();
    // Five items of 50 leave 70 of the 320, which makes four gaps of 17.5. The second item starts
    // at 67.5, so x = 70 hits it while x = 60 falls in the gap from 50 to 67.5.
    EXPECT_EQ(cv->indexPathForItemAtPoint({70, 5}), std::optional<IndexPath>(IndexPath{0, 1}));
    EXPECT_EQ(cv->indexPathForItemAtPoint({60, 5}), std::nullopt);  // the gap between items
    // Steps of 17 do not divide the row pitch of 60, so rows are cut at many different heights as
    // they enter and leave.
    for (double y = 0; y <= cv->maximumContentOffset().y; y += 17) {
        cv->setContentOffset({0, y});
        for (auto& p : cv->indexPathsForVisibleItems()) {
            auto c = cv->cellForItemAtIndexPath(p);
            // There is one section, so the tag is simply the row. A cell reused without being set
            // up again would show its old row here.
            ASSERT_EQ(c->tag(), int(p.row));
            ASSERT_EQ(c->frame(), cv->layoutAttributesForItemAtIndexPath(p)->frame);
        }
    }
    // At most six rows of five show at once (300 / 60, plus one cut row).
    EXPECT_LE(items->cellsMade, 35);
    EXPECT_EQ(cv->visibleCells().size(), cv->indexPathsForVisibleItems().size());
}

TEST_F(CollectionViewTest, ItemUpdatesAreCheckedAgainstTheDataSource) {
    items->counts = {4};
    auto cv = make({0, 0, 320, 300});
    cv->layoutIfNeeded();
    // The cell at row 3, the last of the four. It is kept to show that the same object survives
    // the deletion.
    auto third = cv->cellForItemAtIndexPath({0, 3});
    // The data changes before the view is told. The view then checks that the old 4 minus 1
    // deleted gives the 3 now reported.
    items->counts = {3};
    cv->deleteItemsAtIndexPaths({{0, 1}});
    EXPECT_EQ(cv->lastUpdateError(), "");
    // Deleting row 1 moves the later cells up by one, so the cell from row 3 is now found at row
    // 2.
    EXPECT_EQ(cv->indexPathForCell(*third), std::optional<IndexPath>(IndexPath{0, 2}));
    EXPECT_EQ(cv->visibleCells().size(), 3u);

    // Inserting two where the data grew by one is refused and the view reloads.
    items->counts = {4};
    // Starts true, so the check for false also fails if the completion is never called.
    bool completed = true;
    cv->performBatchUpdates_completion(
        [&] {
            cv->insertItemsAtIndexPaths({{0, 0}, {0, 1}});
        },
        [&](bool finished) { completed = finished; });
    // The view had 3 items, so two inserts call for 5 while the data source reports 4.
    EXPECT_NE(cv->lastUpdateError().find("invalid number of items in section 0"), std::string::npos)
        << cv->lastUpdateError();
    // The completion is read only after the run loop has drained, since it may arrive after the
    // batch call returns.
    base::RunLoop::main().runUntilIdle();
    EXPECT_FALSE(completed);
    // After the reload the view follows the data source, not the refused inserts.
    EXPECT_EQ(cv->numberOfItemsInSection(0), 4u);
    EXPECT_EQ(cv->visibleCells().size(), 4u);
}

}  // namespace
