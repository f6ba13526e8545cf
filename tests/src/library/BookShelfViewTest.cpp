// The bookshelf: records to books and catalog groups (the third-level rule, practice books, the
// default catalog, one book per id), the group order of "catalog/catalog.json", titles sorted
// with their numbers read by value, the placer's arithmetic in both layouts, the catalog strip's
// tilt, the background lesson-list queue against the local service (cached books skipped, a
// failed book kept first until the next success, a chosen book moved to the front), two shelves
// waiting on one cover download, pull to refresh, and pictures of a titled and a fixed-column
// shelf.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "../EditionTestSupport.h"
#include "../net/NetTestWorld.h"
#include "base/FileManager.h"
#include "base/NotificationCenter.h"
#include "base/RunLoop.h"
#include "gfx/Transform3D.h"
#include "src/Common/state/CommonGlobal.h"
#include "src/Common/state/PathTools.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/Common/widgets/PelinorAnimator.h"
#include "src/library/BookCatalogInfo.h"
#include "src/library/BookPlacer.h"
#include "src/library/BookShelfView.h"
#include "src/library/PLShelfScrollView.h"
#include "src/net/ResourceUpdateManager.h"
#include "src/storage/Book.h"
#include "src/storage/TeacherCourseInfoCacheManager.h"
#include "src/storage/TeacherStorageWrapper.h"
#include "testing/ScreenshotPath.h"
#include "testing/UIDriver.h"
#include "ui/ActivityIndicatorView.h"
#include "ui/DeviceProfile.h"
#include "ui/Label.h"
#include "ui/RefreshControl.h"
#include "ui/ScrollView.h"

namespace {

using base::Value;
using devserver::RouteOverride;

// A shelf with the teacher's spans, so the layouts have room between and above their books.
class SpacedShelf : public BookShelfView {
  public:
    using BookShelfView::BookShelfView;
    // To be changed before put, which makes the shelf take the number over into
    // bookNumberPerLayer.
    int perLayer = 3;
    int refreshes = 0;
    // The base goes first, so that its own number per layer is overwritten and not the other way
    // round.
    void initVariables() override {
        BookShelfView::initVariables();
        bookNumberPerLayer = perLayer;
    }
    // Here the base goes last, so that it finds the spans already set. The positions checked in
    // the tests, such as 55 and 159 + 74, are these values at a scale of 1.
    void initBookParameters() override {
        const double s = DeviceTools::getUIScale();
        bookSpanX = 74 * s;
        bookSpanY = 67.5 * s;
        spanBetweenTitleAndBook = 18.5 * s;
        spanBetweenTitleAndLeftBookshelfBorder = 55 * s;
        firstBookLeftTopPoint = gfx::Point{55 * s, 58.5 * s};
        BookShelfView::initBookParameters();
    }
    gfx::Rect getBackViewFrame() override {
        const double s = DeviceTools::getUIScale();
        return gfx::Rect{0, 0, 1000 * s, 231 * s};
    }
    // Counts the call and sends nothing. A refresh therefore stays open until the test ends it
    // itself.
    void getBookshelfInfoFromServer() override { ++refreshes; }
    int failedFetches = 0;
    // Counts after the base has dealt with the failure, so a test that waits for the count finds
    // the queue already in its new state.
    void handleRequestFail_additionalInfo(net::HttpRequest& request, const Value& info) override {
        BookShelfView::handleRequestFail_additionalInfo(request, info);
        ++failedFetches;
    }
    int backgroundTaps = 0;
    void handleTapped() override {
        BookShelfView::handleTapped();
        ++backgroundTaps;
    }
};

// Leaves "catalogs" and "type" out altogether when they are not given, which is how a record
// without a catalog looks. The id may be a number or text.
Value shelfRecord(Value id, const std::string& name, std::vector<Value> catalogs = {},
                  const char* type = nullptr) {
    Value record = Value::dictionary({{"id", std::move(id)}, {"name", name}});
    if (!catalogs.empty()) record.set("catalogs", Value::array(std::move(catalogs)));
    if (type) record.set("type", type);
    return record;
}

std::vector<std::string> groupNames(const BookShelfView& shelf) {
    std::vector<std::string> names;
    for (const auto& g : shelf.bookShelfCatalogInfoArray) names.push_back(g->catalog);
    return names;
}

std::vector<std::string> titlesOf(const BookCatalogInfo& group) {
    std::vector<std::string> titles;
    for (const auto& b : group.bookInfoArray) titles.push_back(b->title);
    return titles;
}

// Opens catalog 101 for the shared cache, so lesson lists cached by a test belong to it until the
// test switches. Shelves go into one window, and the group order file and the covers lie under the
// updatable resource folder.
class BookShelfTest : public nettest::NetUIWorld {
  protected:
    void SetUp() override {
        NetUIWorld::SetUp();
        TeacherStorageWrapper::sharedInstance()->initStorage();
        TeacherCourseInfoCacheManager::sharedInstance()->setCurrentCatalogId(101);
        TeacherCourseInfoCacheManager::sharedInstance()->createSubRootPathByCatalogId(101);
        updatable_ = PathTools::getUpdatableResourcePath();
    }
    void TearDown() override {
        // The manager is a shared instance, so a callback left by this test's shelf must not be
        // run in a later one.
        ResourceUpdateManager::sharedInstance()->setDidUpdateResourceFinished(nullptr);
        NetUIWorld::TearDown();
    }

    // The window keeps the shelf as a subview even after the caller lets go of it, so tests that
    // make several remove each one when done with it.
    std::shared_ptr<SpacedShelf> shelf(double width = 1024, double height = 704) {
        auto s = ui::View::make<SpacedShelf>(gfx::Rect{0, 0, width, height});
        window_->addSubview(s);
        return s;
    }
    // Puts the records at once (no cover needs fetching in these tests).
    static void put(BookShelfView& s, Value records) {
        // The records have to be set first, then the shelf is prepared, then the books are placed.
        // This path leaves out the check for missing covers.
        s.setBookInfoArray(std::move(records));
        s.initBookShelf();
        s.putBooksToShelf();
    }
    // Called before the shelf is filled, since the groups are ordered as the records are sorted
    // into them. A failed assertion ends only this helper.
    void writeOrder(const std::string& json) {
        ASSERT_TRUE(PLECommonTools::saveData_toFile(base::Bytes(json.begin(), json.end()),
                                                    updatable_ + "/catalog/catalog.json"));
    }
    std::vector<std::string> lessonListRequests() {
        std::vector<std::string> paths;
        // The closing slash in the prefix leaves out the shelf request "/book" itself and keeps
        // paths such as "/book/7", in the order they arrived.
        for (const auto& r : server_.requests())
            if (r.path.rfind("/book/", 0) == 0) paths.push_back(r.path);
        return paths;
    }

    ui::testing::UIDriver driver_;
    std::string updatable_;
};

TEST_F(BookShelfTest, RecordsBecomeBooksInTheirShelfCatalogs) {
    struct Case {
        const char* what;
        Value records;
        std::vector<std::string> bookIds;
        std::vector<std::string> groups;
    };
    // Exactly three exclamation marks make a group, named by what follows them: "!!!A" gives "A",
    // while "!!B", "!!!!X" and plain "C" give none. In the case of A and B, book 5 has already
    // made A, so book 6 joins it and B is never created.
    const Case cases[] = {
        {"a third-level name counts, a fourth-level one does not",
         Value::array({shelfRecord(1, "A1", {"!!!A", "!!!!X"})}),
         {"1"},
         {"A"}},
        {"no third-level name: the default catalog",
         Value::array({shelfRecord(2, "D", {"!!B", "!!!!X", "C"})}),
         {"2"},
         {"默认分类"}},
        {"no catalogs at all", Value::array({shelfRecord("3", "N")}), {"3"}, {"默认分类"}},
        {"a practice book goes to its own catalog only",
         Value::array({shelfRecord(4, "P", {"!!!A"}, "CUSTOM")}),
         {"4"},
         {"练习册"}},
        {"the same id as number and text is one book",
         Value::array({shelfRecord(7, "Seven", {"!!!A"}), shelfRecord("7", "Seven", {"!!!A"})}),
         {"7"},
         {"A"}},
        {"a book of A and B joins the A that exists and makes no B",
         Value::array({shelfRecord(5, "A5", {"!!!A"}), shelfRecord(6, "AB6", {"!!!A", "!!!B"})}),
         {"5", "6"},
         {"A"}},
        {"records that are no books are skipped",
         Value::array({Value(3), Value::dictionary({{"id", 8}, {"name", "E"}})}),
         {"8"},
         {"默认分类"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto s = shelf();
        put(*s, c.records);
        std::vector<std::string> ids;
        for (const auto& b : s->bookArray) ids.push_back(b->bookId);
        EXPECT_EQ(ids, c.bookIds);
        EXPECT_EQ(groupNames(*s), c.groups);
        // Takes the shelf out of the window, so the next case starts without it.
        s->removeFromSuperview();
    }
    auto s = shelf();
    put(*s, Value::array({shelfRecord(4, "P", {"!!!A"}, "CUSTOM")}));
    // The record's type decides this, not its catalog: it names "!!!A" and is still a practice
    // book.
    EXPECT_TRUE(s->bookArray[0]->isCustomizedBook);
    EXPECT_TRUE(BookShelfView::isThirdLevelCatalog("!!!练习册"));
    EXPECT_FALSE(BookShelfView::isThirdLevelCatalog("!!!!练习册"));
    // Neither element counts: the first has four marks, and the second is bare text and not a book
    // record, although the text itself would qualify.
    EXPECT_FALSE(BookShelfView::hasThirdLevelCatalogInBookInfo(
        Value::array({shelfRecord(1, "x", {"!!!!A"}), Value("!!!A")})));
}

TEST_F(BookShelfTest, CachedShelfShowsAtOnceAndOnlyCatalogShelvesSkipTheFetch) {
    auto cache = TeacherCourseInfoCacheManager::sharedInstance();
    struct Case {
        const char* what;
        std::optional<Value> cached;
        int fetches;
        std::size_t views;
        bool put;
    };
    // A cached shelf with catalog books is put for good without a fetch. One without them still
    // shows its book view, but does not count as put, because the fetched list is expected to
    // replace it.
    const Case cases[] = {
        {"catalog books: only a version check", Value::array({shelfRecord(1, "A", {"!!!A"})}), 0, 1,
         true},
        {"no catalog books: shown, then fetched", Value::array({shelfRecord(2, "D")}), 1, 1, false},
        {"nothing cached: fetched", std::nullopt, 1, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The shelf cached by the case before would otherwise still be there for the case that has
        // nothing cached.
        cache->clearCachedBookShelfInfo();
        if (c.cached) ASSERT_TRUE(cache->cacheBookShelfInfo(*c.cached));
        auto s = shelf();
        s->getBookshelfInfo();
        EXPECT_EQ(s->refreshes, c.fetches);
        EXPECT_EQ(s->bookViewArray.size(), c.views);
        EXPECT_EQ(s->isBooksPut(), c.put);
        s->removeFromSuperview();
    }
    // Favourites with no book show the help picture instead.
    CommonGlobal::sharedInstance().setIsForFavoriteShow(true);
    // The favourites flag is global and is set before this shelf is made, so the shelf starts out
    // as a favourites shelf.
    auto favourites = shelf();
    favourites->getFavoriteBooksInfo({});
    favourites->putBooksToShelf();
    EXPECT_TRUE(favourites->favoriteHelpView());
    auto b = Book::fromRecord(Value::dictionary({{"id", 3}, {"name", "Mine"}, {"type", "CUSTOM"}}));
    favourites->getFavoriteBooksInfo({b});
    // The books are turned back into records for the shelf; the type must survive this, or the
    // practice book would be placed like an ordinary one.
    EXPECT_EQ(favourites->bookInfoArray()[0]["type"].stringValue(), "CUSTOM");
    EXPECT_EQ(favourites->bookInfoArray()[0]["lock"].intValue(), 0);
    // Shared by all shelves, so it must not stay on for those made later.
    CommonGlobal::sharedInstance().setIsForFavoriteShow(false);
}

TEST_F(BookShelfTest, GroupsFollowTheOrderFileAndTitlesSortByTheirNumbers) {
    struct Case {
        const char* what;
        std::optional<std::string> orderFile;
        // The catalog names in the order their first books come in, which is the order the groups
        // are made.
        std::vector<const char*> arriving;
        std::vector<std::string> shelfOrder;
    };
    // In the case of A to D, D arrives first and A goes in before it. C finds no B on the shelf
    // and goes before D, the first later name present, which gives A, C, D. X is not in the file,
    // so it keeps the place at the end where it arrived.
    const Case cases[] = {
        {"two catalogs reversed", R"({"third":["B","A"]})", {"A", "B"}, {"B", "A"}},
        {"three arriving out of order",
         R"({"third":["A","B","C"]})",
         {"C", "A", "B"},
         {"A", "B", "C"}},
        {"an unknown catalog stays where it arrived",
         R"({"third":["A","B","C"]})",
         {"C", "X", "A"},
         {"A", "C", "X"}},
        {"no neighbour on the shelf: before the first later one",
         R"({"third":["A","B","C","D"]})",
         {"D", "A", "C"},
         {"A", "C", "D"}},
        {"no list in the file: arrival order", R"({"other":[]})", {"B", "A"}, {"B", "A"}},
        {"a damaged file: arrival order", R"({"third":[)", {"B", "A"}, {"B", "A"}},
        {"no file: arrival order", std::nullopt, {"B", "A"}, {"B", "A"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The file of the last case would otherwise still order the groups of the case that has
        // none.
        base::FileManager::remove(updatable_ + "/catalog/catalog.json");
        if (c.orderFile) writeOrder(*c.orderFile);
        Value records = Value::array();
        // Each record needs its own id, because records with the same id become one book.
        int id = 1;
        for (const char* name : c.arriving)
            records.append(shelfRecord(id++, name, {std::string("!!!") + name}));
        auto s = shelf();
        put(*s, records);
        EXPECT_EQ(groupNames(*s), c.shelfOrder);
        s->removeFromSuperview();
    }

    auto s = shelf();
    put(*s, Value::array({shelfRecord(1, "Unit 10", {"!!!A"}), shelfRecord(2, "Unit 2", {"!!!A"}),
                          shelfRecord(3, "Unit 1", {"!!!A"}), shelfRecord(4, "Book", {"!!!B"})}));
    ASSERT_EQ(groupNames(*s).size(), 2u);
    // Compared as plain text, "Unit 10" would come before "Unit 2"; read by value, 2 is less than
    // 10.
    EXPECT_EQ(titlesOf(*s->bookShelfCatalogInfoArray[0]),
              (std::vector<std::string>{"Unit 1", "Unit 2", "Unit 10"}));
}

TEST_F(BookShelfTest, FixedColumnsForOneCatalog) {
    auto s = shelf();
    Value records = Value::array();
    // None of the books has a catalog, so they all fall into the default group, and a single group
    // is laid out in fixed columns.
    for (int i = 1; i <= 7; ++i) records.append(shelfRecord(i, "Book " + std::to_string(i)));
    put(*s, records);
    // Seven books at three per layer fill two layers and leave one book for a third.
    ASSERT_EQ(s->bookLayerArray.size(), 3u);
    ASSERT_EQ(s->bookViewArray.size(), 7u);
    std::vector<std::size_t> perLayer;
    for (const auto& layer : s->bookLayerArray) perLayer.push_back(layer->subviews().size());
    EXPECT_EQ(perLayer, (std::vector<std::size_t>{3, 3, 1}));
    const auto& last = s->bookViewArray[6];
    // Index 6 at three per layer: row 6 / 3 = 2, column 6 % 3 = 0.
    EXPECT_EQ(last->rowIndex, 2);
    EXPECT_EQ(last->colIndex, 0);
    EXPECT_EQ(last->index, 6);
    // The centre is relative to the layer and not to the shelf, so it depends on the column alone.
    EXPECT_EQ(last->center(), s->getBookCenterForFixColumn(0));
    // Layers stack by their height from the first one's offset; no titles in this layout.
    for (std::size_t r = 0; r < 3; ++r)
        EXPECT_DOUBLE_EQ(s->bookLayerArray[r]->frame().minY(),
                         static_cast<double>(r) * s->layerHeight + s->backViewOffset);
    for (const auto& layer : s->bookLayerArray)
        for (const auto& sub : layer->subviews())
            EXPECT_FALSE(std::dynamic_pointer_cast<ui::Label>(sub));
    // Below the screen: the last layer's bottom and 69 points.
    EXPECT_DOUBLE_EQ(s->scrollView()->contentSize().height,
                     s->bookLayerArray[2]->frame().maxY() + BookShelfView::kBottomRoom);

    // Four per layer on a tablet 1024 wide: (1024 − 4 × 159 − 3 × 81.5) / 2 + 79.5.
    auto wide = shelf();
    wide->perLayer = 4;
    put(*wide, records);
    // 1024 − 636 − 244.5 leaves 143.5, half of it, 71.75, lies left of the first cover, and 79.5
    // more reaches its centre. Each further column adds the cover width of 159 and the gap of
    // 81.5.
    EXPECT_FLOAT_EQ(static_cast<float>(wide->getBookCenterForFixColumn(0).x), 151.25f);
    EXPECT_FLOAT_EQ(static_cast<float>(wide->getBookCenterForFixColumn(3).x),
                    151.25f + 3 * (81.5f + 159));
    // A cover is 212 high and stands on the floor of its layer, so its centre is half of that
    // above the floor.
    EXPECT_DOUBLE_EQ(wide->getBookCenterForFixColumn(0).y, wide->layerHeight - 212.0 / 2);

    // Many books, one catalog: still fixed columns. One short layer: the shelf still scrolls 40.
    auto one = shelf();
    put(*one, Value::array({shelfRecord(1, "Only")}));
    EXPECT_EQ(one->bookLayerArray.size(), 1u);
    EXPECT_DOUBLE_EQ(one->scrollView()->contentSize().height,
                     one->bounds().height() + BookShelfView::kPullRoom);
}

TEST_F(BookShelfTest, CatalogStripsWithTitlesAndLateCovers) {
    // How many covers are built at once depends on the edition, and the five expected below are
    // the teacher edition's.
    ASSERT_TRUE(PLECommonTools::isTeacherVersion());
    auto s = shelf();
    Value records = Value::array();
    // With book 8 in a second catalog there are two groups, so the shelf uses one titled strip per
    // group instead of fixed columns.
    for (int i = 1; i <= 7; ++i) records.append(shelfRecord(i, "A" + std::to_string(i), {"!!!A"}));
    records.append(shelfRecord(8, "B", {"!!!B"}));
    put(*s, records);
    ASSERT_EQ(s->bookLayerArray.size(), 2u);
    ASSERT_EQ(s->bookViewArray.size(), 8u);

    std::vector<bool> built;
    for (int i = 0; i < 7; ++i) built.push_back(s->bookViewArray[i]->isCoverBuilt());
    // The first five covers are built straight away and the other two of this strip are put off.
    EXPECT_EQ(built, (std::vector<bool>{true, true, true, true, true, false, false}));
    driver_.runFor(BookView::kDelayedCoverSeconds + 0.1);
    EXPECT_TRUE(s->bookViewArray[5]->isCoverBuilt());

    // The title stands spanBetweenTitleAndBook above the covers, which stand on the layer floor.
    const auto& layer = s->bookLayerArray[0];
    std::shared_ptr<ui::Label> title;
    std::shared_ptr<PLShelfScrollView> strip;
    // The layer holds the title and the strip among its subviews, so each is found by its type and
    // not by its position.
    for (const auto& sub : layer->subviews()) {
        if (auto l = std::dynamic_pointer_cast<ui::Label>(sub)) title = l;
        if (auto p = std::dynamic_pointer_cast<PLShelfScrollView>(sub)) strip = p;
    }
    ASSERT_TRUE(title && strip);
    EXPECT_EQ(title->text(), "A");
    EXPECT_DOUBLE_EQ(title->frame().minX(), 55);
    // Counted up from the floor: 212 for the cover, then the 18.5 between title and book.
    EXPECT_DOUBLE_EQ(title->frame().maxY(), s->layerHeight - 212 - 18.5);
    EXPECT_DOUBLE_EQ(strip->frame().minX(), 55);
    // The strip reaches 20 below the layer's floor, while the covers in it still end at the floor,
    // as the check of the first one shows.
    EXPECT_DOUBLE_EQ(strip->frame().height(), s->layerHeight + 20);
    EXPECT_EQ(strip->itemList().size(), 7u);
    const auto& first = s->bookViewArray[0];
    // Positions of the books are relative to the strip, which itself starts at 55, so the first
    // one stands at 0.
    EXPECT_DOUBLE_EQ(first->frame().minX(), 0);
    EXPECT_DOUBLE_EQ(first->frame().maxY(), s->layerHeight);
    // Each cover starts 159 + 74 = 233 after the one before, so the seventh starts at 1398 and
    // ends at 1557, well past the edge of the screen.
    EXPECT_DOUBLE_EQ(s->bookViewArray[1]->frame().minX(), 159 + 74);
    // Seven covers overflow the strip: it scrolls to 20 points past the last one. One fits.
    EXPECT_DOUBLE_EQ(strip->contentSize().width, s->bookViewArray[6]->frame().maxX() + 20);
    std::shared_ptr<PLShelfScrollView> shortStrip;
    for (const auto& sub : s->bookLayerArray[1]->subviews())
        if (auto p = std::dynamic_pointer_cast<PLShelfScrollView>(sub)) shortStrip = p;
    ASSERT_TRUE(shortStrip);
    // A width of 0 gives the strip nothing to scroll.
    EXPECT_DOUBLE_EQ(shortStrip->contentSize().width, 0);
    // The index runs on through the groups and does not start again at 0 in the second layer.
    EXPECT_EQ(s->bookViewArray[7]->index, 7);
}

TEST_F(BookShelfTest, DelayThresholdFollowsTheEdition) {
    struct Case {
        int appType;
        const char* profile;
        int threshold;
    };
    // Both edition and device count: the same tablet gives 5 or 4 by edition, and within one
    // edition a phone gives fewer than a tablet.
    for (const Case& c : {Case{1, "tablet", 5}, Case{0, "tablet", 4}, Case{0, "phone-4.7", 3}}) {
        SCOPED_TRACE(std::string(c.profile) + " " + std::to_string(c.appType));
        editiontest::useEdition(c.appType);
        ASSERT_TRUE(ui::DeviceProfile::select(c.profile));
        EXPECT_EQ(BookPlacer::delayThreshold(), c.threshold);
    }
}

TEST_F(BookShelfTest, StripTiltsWhileDraggedAndStraightensWhenReleased) {
    auto strip = PLShelfScrollView::create(gfx::Rect{0, 0, 300, 200});
    strip->setContentSize(gfx::Size{1000, 200});
    window_->addSubview(strip);
    std::vector<std::shared_ptr<ui::View>> items;
    for (int i = 0; i < 3; ++i) {
        auto item = ui::View::create(gfx::Rect{i * 120.0, 0, 100, 150});
        strip->addSubview(item);
        strip->addToItemList(item);
        // Added a second time on purpose; the list must still hold each item once, as the count
        // below checks.
        strip->addToItemList(item);
        items.push_back(item);
    }
    EXPECT_EQ(strip->itemList().size(), 3u);
    // Gets the expected transform by turning a fresh view with the same animator call, so the two
    // can be compared for equality without spelling out the matrix.
    const auto tilt = [](double degrees) {
        auto probe = ui::View::create();
        PelinorAnimator::rotateViewYAixs_byAngle(probe, degrees);
        return probe->transform3D();
    };
    const auto allAre = [&](const gfx::Transform3D& t) {
        return std::all_of(items.begin(), items.end(),
                           [&](const auto& v) { return v->transform3D() == t; });
    };
    const gfx::Transform3D straight = gfx::Transform3D::identity();
    struct Step {
        double offset;
        int direction;
        gfx::Transform3D expected;
    };
    // The first event of a direction only records it; the next ones tilt towards it.
    const Step steps[] = {
        {10, PLShelfScrollView::kIncreasing, straight},
        {20, PLShelfScrollView::kIncreasing, tilt(15)},
        {30, PLShelfScrollView::kIncreasing, tilt(15)},
        {25, PLShelfScrollView::kDecreasing, tilt(15)},
        {15, PLShelfScrollView::kDecreasing, tilt(-15)},
        {15, PLShelfScrollView::kDecreasing, tilt(-15)},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.offset);
        // Setting the offset is enough to make the strip handle a scroll event. From 30 to 25 the
        // direction turns, which is only noted, so the tilt stays at 15; the move to 15 then tilts
        // to −15. Setting 15 once more changes neither direction nor tilt.
        strip->setContentOffset(gfx::Point{step.offset, 0});
        EXPECT_EQ(strip->scrollDirection(), step.direction);
        EXPECT_TRUE(allAre(step.expected));
    }
    // Called by hand, as no finger drags here. Letting go straightens the items, and the start of
    // deceleration makes the strip skip the scroll events that follow.
    strip->scrollViewDidEndDragging_willDecelerate(*strip, true);
    strip->scrollViewWillBeginDecelerating(*strip);
    EXPECT_TRUE(allAre(straight));
    // Deceleration moves the strip without tilting it.
    strip->setContentOffset(gfx::Point{5, 0});
    strip->setContentOffset(gfx::Point{2, 0});
    EXPECT_TRUE(allAre(straight));
    EXPECT_TRUE(strip->isSkippingScrollAction());
    // Only the end of deceleration lets scroll events tilt the items again.
    strip->scrollViewDidEndDecelerating(*strip);
    EXPECT_FALSE(strip->isSkippingScrollAction());
    strip->setContentOffset(gfx::Point{1, 0});
    strip->setContentOffset(gfx::Point{0, 0});
    EXPECT_TRUE(allAre(tilt(-15)));

    strip->setContentOffset(gfx::Point{0, 0});
    strip->makeItemBig();  // the strip's centre (150) is over the second item
    // The items cover 0 to 100, 120 to 220 and 240 to 340, so 150 falls on the second one, index
    // 1, and that one is enlarged.
    EXPECT_EQ(strip->hitIndex(), 1);
    EXPECT_DOUBLE_EQ(items[1]->transform().xScale(), 1.1);
    EXPECT_DOUBLE_EQ(items[0]->transform().xScale(), 1.0);
}

TEST_F(BookShelfTest, BackgroundQueueSkipsCachedBooksKeepsAFailedBookAndPutsTheChosenFirst) {
    auto cache = TeacherCourseInfoCacheManager::sharedInstance();
    // Book 8's list is cached already; book 99 is unknown to the service (404) at first.
    ASSERT_TRUE(cache->cacheBookCategoryInfo_byBookId(
        Value::dictionary(
            {{"list", Value::array({Value::dictionary({{"id", "c"}})})}, {"lastModified", 5}}),
        "8"));
    auto s = shelf();
    put(*s, Value::array({shelfRecord(99, "Ninety-nine"), shelfRecord(8, "Eight"),
                          shelfRecord(7, "Seven")}));
    EXPECT_TRUE(s->isCachingBegun());
    // A failed fetch leaves its book first and the queue rests: nothing is lost offline.
    ASSERT_TRUE(runUntil([&] { return s->failedFetches == 1; }));
    // Gives a further request the time to go out, so that the check for a single one is not simply
    // made too early.
    driver_.runUntilIdle();
    // The queue keeps its order, with book 8 still in it: its cached list is only noticed when the
    // queue goes on, and it rests after the failure.
    EXPECT_EQ(s->uncachedCategoryQueue(), (std::vector<std::string>{"99", "8", "7"}));
    EXPECT_EQ(lessonListRequests(), (std::vector<std::string>{"/book/99"}));
    // The next successful answer takes the queue up again, the failed book first (still
    // unknown to the service, so it stays).
    int shownFirst = 0;
    s->didWantToShowCategory = [&] { ++shownFirst; };
    s->showCategoryByBook(*s->getBookViewByBookId(Value(7)));
    ASSERT_TRUE(runUntil([&] { return s->failedFetches == 2; }));
    driver_.runUntilIdle();
    // Only the chosen book asks to be shown; the failure of book 99 in the background does not.
    EXPECT_EQ(shownFirst, 1);
    // Book 7 was fetched because it was chosen, and its success set the queue going again with
    // book 99. Book 8 was never asked for, as its list was cached.
    EXPECT_EQ(lessonListRequests(), (std::vector<std::string>{"/book/99", "/book/7", "/book/99"}));
    EXPECT_EQ(s->uncachedCategoryQueue(), (std::vector<std::string>{"99"}));
    EXPECT_TRUE(cache->hasCachedBookCategoryInfoByBookId("7"));
    // The lastModified of the fetched list is stored as the book's version tag, under the bare
    // book id.
    EXPECT_EQ(TeacherStorageWrapper::sharedInstance()->getVersionTagByInfoId(std::string("7")),
              std::optional<std::string>("1700000000"));

    // A chosen book waiting in the queue is fetched at once; the queue then goes on.
    // Another catalog, whose cache is empty; book 9's list comes late.
    cache->setCurrentCatalogId(201);
    server_.clearRequests();
    RouteOverride slowEmptyList = RouteOverride::answeringJson(R"({"list":[],"lastModified":1})");
    // Keeps the queue busy with book 9 while book 7 is chosen, so book 7 is still waiting at that
    // moment.
    slowEmptyList.delaySeconds = 0.5;
    server_.setOverride("/book/9", slowEmptyList);
    int shown = 0;
    auto again = shelf();
    again->didWantToShowCategory = [&] { ++shown; };
    put(*again,
        Value::array({shelfRecord(9, "Nine"), shelfRecord(8, "Eight"), shelfRecord(7, "Seven")}));
    // Looked up by text although the record's id is a number; the lookup treats the two as the
    // same book.
    auto chosen = again->getBookViewByBookId(Value("7"));
    ASSERT_TRUE(chosen);
    again->showCategoryByBook(*chosen);
    // Moved forward within the call itself, before any answer has come.
    EXPECT_EQ(again->uncachedCategoryQueue().front(), "7");
    ASSERT_TRUE(runUntil([&] { return shown == 1; }));
    EXPECT_TRUE(cache->hasCachedBookCategoryInfoByBookId("7"));
    ASSERT_TRUE(runUntil([&] { return again->uncachedCategoryQueue().empty(); }));
    const auto paths = lessonListRequests();
    ASSERT_FALSE(paths.empty());
    EXPECT_EQ(paths.back(), "/book/9");  // swapped to where 7 waited
    EXPECT_TRUE(cache->hasCachedBookCategoryInfoByBookId("8"));

    // A chosen book whose cached list is empty is fetched again; a failure still asks to show.
    server_.clearRequests();
    // The late answer cached an empty list for book 9, which does not count as something to show.
    chosen = again->getBookViewByBookId(Value(9));
    ASSERT_TRUE(chosen);
    server_.setOverride("/book/9", RouteOverride::answering(500));
    again->showCategoryByBook(*chosen);
    ASSERT_TRUE(runUntil([&] { return shown == 2; }));
    // A single request: the failure is not tried again, and the queue, which is empty, adds
    // nothing.
    EXPECT_EQ(lessonListRequests(), (std::vector<std::string>{"/book/9"}));
}

TEST_F(BookShelfTest, TwoShelvesWaitingOnCoversAreBothPut) {
    const auto list = base::FileManager::readFile(server_.contentRoot() + "/assets/res/res.json");
    ASSERT_TRUE(list);
    // The resource list has to be in place before the shelves check which covers they lack.
    ASSERT_TRUE(PLECommonTools::saveData_toFile(*list, updatable_ + "/res.json"));
    // Holds back the first shelf's cover, so that it is still waiting when the second shelf begins
    // its own check.
    server_.setOverride("/assets/res/cover/book_7.png", RouteOverride::delayed(0.3));
    auto first = shelf();
    first->setBookInfoArray(Value::array(
        {Value::dictionary({{"id", 7}, {"name", "Seven"}, {"cover_v2", "cover/book_7.png"}})}));
    first->putBooksToShelfWithCoverCheck();
    EXPECT_FALSE(first->isBooksPut());
    auto second = shelf();
    second->setBookInfoArray(Value::array(
        {Value::dictionary({{"id", 8}, {"name", "Eight"}, {"cover_v2", "cover/book_8.png"}})}));
    second->putBooksToShelfWithCoverCheck();
    // Both shelves hang on the same shared download, so the second one starting to wait must not
    // take the first one's place in hearing that it has ended.
    ASSERT_TRUE(runUntil([&] { return first->isBooksPut() && second->isBooksPut(); }));
    EXPECT_EQ(first->bookViewArray.size(), 1u);
    EXPECT_EQ(second->bookViewArray.size(), 1u);
}

TEST_F(BookShelfTest, PullingTheShelfDownRefreshes) {
    auto s = shelf();
    put(*s, Value::array({shelfRecord(1, "One", {"!!!A"}), shelfRecord(2, "Two", {"!!!B"})}));
    ASSERT_TRUE(s->refreshControl());
    // A pull of 220 points, well beyond the 30 of the short one further down.
    ASSERT_TRUE(driver_.swipe(gfx::Point{500, 300}, gfx::Point{500, 520}, 0.4, 12));
    driver_.runFor(0.5);
    EXPECT_EQ(s->refreshes, 1);
    EXPECT_TRUE(s->refreshControl()->isRefreshing());
    // The emptied shelf rests below the turning spinner until the fetch ends.
    EXPECT_DOUBLE_EQ(s->scrollView()->contentOffset().y, -ui::RefreshControl::kHeight);
    EXPECT_TRUE(s->refreshControl()->spinner()->isAnimating());
    driver_.layout();
    EXPECT_TRUE(driver_.screenshot(ui::testing::screenshotPath("bookshelf-refreshing.png")));
    // The counting override fetches nothing, so the end that an answer would bring is called here.
    s->endRefreshing();
    driver_.runFor(0.5);
    EXPECT_FALSE(s->refreshControl()->isRefreshing());
    EXPECT_DOUBLE_EQ(s->scrollView()->contentOffset().y, 0);

    // Offline the cached shelf comes back and the pull ends at once.
    NetworkTools::setLinkProbeForTesting([] { return false; });
    s->refreshControl()->beginRefreshing();
    // Without a link the shelf starts no fetch, so nothing would end the pull later; it has to end
    // within this call, and the count stays at 1.
    s->updateShelf();
    EXPECT_FALSE(s->refreshControl()->isRefreshing());
    EXPECT_EQ(s->refreshes, 1);
    // Back on before the short pull, or the unchanged count there could come from being offline
    // and not from the short distance.
    NetworkTools::setLinkProbeForTesting([] { return true; });

    // A short pull does nothing; favourites get no refresh control.
    ASSERT_TRUE(driver_.swipe(gfx::Point{500, 300}, gfx::Point{500, 330}, 0.3, 6));
    driver_.runFor(0.5);
    EXPECT_EQ(s->refreshes, 1);
    CommonGlobal::sharedInstance().setIsForFavoriteShow(true);
    // The flag is read when the shelf is made, so it is set just before and taken back right
    // after.
    EXPECT_FALSE(shelf()->refreshControl());
    CommonGlobal::sharedInstance().setIsForFavoriteShow(false);
}

TEST_F(BookShelfTest, ChosenBooksGoToTheDelegateAndBackgroundTapsHideDeleteButtons) {
    struct Owner : BookViewDelegate {
        std::vector<std::string> chosen;
        std::vector<std::string> locked;
        void didBookViewIsSelected(BookView& v) override { chosen.push_back(v.book()->bookId); }
        void didLockedBookViewIsSelected(const std::string& id) override { locked.push_back(id); }
    };
    auto owner = std::make_shared<Owner>();
    auto s = shelf();
    s->setDelegate(owner);
    // 4294967297 is 2^32 + 1; cut to 32 bits it would become 1 and lead to the wrong book.
    put(*s, Value::array({shelfRecord(4294967297LL, "Big"), shelfRecord(2, "Two")}));
    s->didBookViewIsSelected(*s->bookViewArray[0]);
    s->didLockedBookViewIsSelected("2");
    EXPECT_EQ(owner->chosen, std::vector<std::string>{"4294967297"});
    EXPECT_EQ(owner->locked, std::vector<std::string>{"2"});
    EXPECT_EQ(s->getBookViewByBookId(Value(4294967297LL)), s->bookViewArray[0]);
    EXPECT_EQ(s->getBookViewByBookId(Value("2")), s->bookViewArray[1]);
    // An id that is not on the shelf gives null, so callers have to check before they use the
    // view.
    EXPECT_FALSE(s->getBookViewByBookId(Value(3)));

    int hides = 0;
    auto token = base::NotificationCenter::defaultCenter().addObserver(
        BookView::kMsgHideDeleteBookButton, [&](const base::Notification&) { ++hides; });
    // Called directly this once, which also counts as the first background tap in the checks
    // below.
    s->handleTapped();
    EXPECT_EQ(hides, 1);

    // Real taps: a book's tap is the book's alone; the shelf's background tap works between them.
    int selections = 0;
    auto selected = base::NotificationCenter::defaultCenter().addObserver(
        BookView::kBookIsSelected, [&](const base::Notification&) { ++selections; });
    ASSERT_TRUE(driver_.tap(s->bookViewArray[1]));
    driver_.runFor(0.5);
    EXPECT_EQ(selections, 1);
    // Still the 1 from the direct call: the tap on the book did not reach the background as well.
    EXPECT_EQ(s->backgroundTaps, 1);
    // A point away from both covers, so the tap falls to the shelf itself and no book is selected.
    ASSERT_TRUE(driver_.tapAt(gfx::Point{1000, 600}));
    driver_.runFor(0.5);
    EXPECT_EQ(s->backgroundTaps, 2);
    EXPECT_EQ(selections, 1);
}

TEST_F(BookShelfTest, ShelfPictures) {
    // The covers are copied before any shelf is made, so they are found on disk and nothing has to
    // be downloaded.
    base::FileManager::createDirectory(updatable_ + "/cover");
    for (const char* name : {"book_7.png", "book_8.png", "custom_1.png"})
        base::FileManager::copy(server_.contentRoot() + "/assets/res/cover/" + name,
                                updatable_ + "/cover/" + name);
    // Every other book has a cover picture (which carries its own title); the rest show the
    // plain board with the title band.
    const char* covers[] = {"cover/book_7.png", "cover/book_8.png", "cover/custom_1.png"};
    const auto record = [&](int id, const std::string& name, const char* catalog) {
        Value r = shelfRecord(id, name, {std::string(catalog)});
        // Odd ids get a picture, taken in turn: id 1 the first, 3 the second, 5 the third, and 7
        // the first again, as 7 / 2 = 3 and 3 % 3 = 0.
        if (id % 2) r.set("cover_v2", covers[(id / 2) % 3]);
        return r;
    };
    window_->setBackgroundColor(gfx::Color::white());

    auto titled = shelf(1024, 768);
    put(*titled,
        Value::array(
            {record(1, "Unit 1 Fruit", "!!!人教版"), record(2, "Unit 2 Animals", "!!!人教版"),
             record(3, "Unit 10 Sports", "!!!人教版"), record(4, "Unit 3 Family", "!!!人教版"),
             record(5, "Unit 4 Weather", "!!!人教版"), record(6, "Unit 5 School", "!!!人教版"),
             record(7, "Colourful English", "!!!外研版"),
             record(8, "Fun English 1", "!!!外研版")}));
    // The first group has six books, one more than are built at once, so the last cover needs this
    // time to appear before the picture is taken.
    driver_.runFor(1.0);
    ASSERT_EQ(titled->bookLayerArray.size(), 2u);
    // Checks only that a picture could be taken, not what it shows.
    ASSERT_TRUE(driver_.screenshot(ui::testing::screenshotPath("bookshelf.png")));
    // Otherwise the first shelf would still be in the window for the second picture.
    titled->removeFromSuperview();

    auto fixed = shelf(1024, 768);
    fixed->perLayer = 4;
    Value records = Value::array();
    // All six books share one catalog, so this shelf takes the fixed columns, and at four per
    // layer they need two layers.
    for (int i = 1; i <= 6; ++i) records.append(record(i, "Book " + std::to_string(i), "!!!A"));
    put(*fixed, records);
    driver_.runFor(1.0);
    ASSERT_EQ(fixed->bookLayerArray.size(), 2u);
    ASSERT_TRUE(driver_.screenshot(ui::testing::screenshotPath("bookshelf-fixed-columns.png")));
}

}  // namespace
