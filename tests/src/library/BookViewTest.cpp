// Books from shelf records (ids of every size, flags, owners), cover and band sizes per device,
// the one-second tap guard and edit mode on the virtual clock, the cache size text, clearing a
// book's cache (and saying so only when it was cleared), cover names that would leave their
// folder, and the shelf picture of book views in each state.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "../storage/StorageTestSupport.h"
#include "base/FileManager.h"
#include "base/NotificationCenter.h"
#include "base/RunLoop.h"
#include "db/Database.h"
#include "gfx/Layer.h"
#include "src/Common/state/CommonGlobal.h"
#include "src/Common/state/PathTools.h"
#include "src/library/BookView.h"
#include "src/storage/Book.h"
#include "src/storage/TeacherCourseInfoCacheManager.h"
#include "src/storage/TeacherStorageWrapper.h"
#include "testing/ScreenshotPath.h"
#include "testing/TestWorld.h"
#include "testing/UIDriver.h"
#include "ui/Button.h"
#include "ui/DeviceProfile.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TextView.h"
#include "ui/Window.h"

namespace {

using base::Value;

// Each test gets a reset storage world, the shared store, a key window and a running count of
// book-selected posts. The tests drive views through their public calls and read the outcome from
// the view, the store or this count.
class BookViewTest : public TestWorld {
  protected:
    void SetUp() override {
        TestWorld::SetUp();
        // The reset comes before the store is fetched and initialised, so initStorage starts from
        // the reset state rather than from what an earlier test saved.
        storagetest::resetWorld();
        store = TeacherStorageWrapper::sharedInstance();
        store->initStorage();
        window_ = ui::Window::create();
        window_->makeKeyAndVisible();
        // The callback captures this, so the token in selected_ must not outlive the fixture.
        selected_ = base::NotificationCenter::defaultCenter().addObserver(
            BookView::kBookIsSelected, [this](const base::Notification&) { ++selectedPosts_; });
    }
    void TearDown() override {
        // The observer goes first, so no post made while the window and the base world are torn
        // down can reach this fixture.
        selected_.reset();
        window_.reset();
        TestWorld::TearDown();
    }

    // Builds a view the way a shelf would: parse the record, set both ownership flags, then hand
    // the book over. The flags are assigned after parsing, so they override whatever fromRecord
    // set, and before initWithBookInfo, so the view sees them from the start. The view stays in
    // window_ until a test removes it.
    std::shared_ptr<BookView> view(Value record, bool own = false, bool adder = false) {
        auto book = Book::fromRecord(record);
        book->isBelongToCurrentUser = own;
        book->isAdder = adder;
        auto v = BookView::initWithBookInfo(book);
        window_->addSubview(v);
        return v;
    }
    // A missing button and a hidden one count the same, because a tile with nothing to do may have
    // no button object at all.
    static bool buttonShown(const BookView& v) {
        return v.closeButton() && !v.closeButton()->isHidden();
    }

    std::shared_ptr<TeacherStorageWrapper> store;
    std::shared_ptr<ui::Window> window_;
    ui::testing::UIDriver driver_;
    base::ObserverToken selected_;
    // Never reset within a test, so expectations compare running totals.
    int selectedPosts_ = 0;
};

TEST_F(BookViewTest, RecordsBecomeBooks) {
    struct Case {
        const char* what;
        Value record;
        std::string id, title, cover, owner;
        bool custom, locked;
    };
    // The numeric ids sit where narrowing would show. 4294967297 is 2^32 + 1 and would become 1 in
    // 32 bits; 1234567890123456789 is above 2^53, so a trip through a double would lose digits.
    // 8589934592.0 must come out as plain digits, with no fraction or exponent.
    const Case cases[] = {
        {"text id",
         Value::dictionary({{"id", "b7"}, {"name", "Book 7"}, {"cover_v2", "cover/7.jpg"}}), "b7",
         "Book 7", "cover/7.jpg", "", false, false},
        {"small number", Value::dictionary({{"id", 42}, {"type", "CUSTOM"}, {"locked", true}}),
         "42", "", "", "", true, true},
        // Past 32 bits: every digit is kept, or two books would share one cache folder.
        {"64-bit number", Value::dictionary({{"id", std::int64_t(4294967297)}}), "4294967297", "",
         "", "", false, false},
        {"large number", Value::dictionary({{"id", std::int64_t(1234567890123456789)}}),
         "1234567890123456789", "", "", "", false, false},
        {"number parsed as double", Value::dictionary({{"id", 8589934592.0}}), "8589934592", "", "",
         "", false, false},
        {"null cover, other type",
         Value::dictionary({{"id", "x"}, {"cover_v2", Value::null()}, {"type", "OFFICIAL"}}), "x",
         "", "", "", false, false},
        {"owner as text", Value::dictionary({{"id", "o"}, {"owner", "mrs_li"}}), "o", "", "",
         "mrs_li", false, false},
        {"owner as dictionary",
         Value::dictionary({{"id", "o"}, {"owner", Value::dictionary({{"username", "mr_wu"}})}}),
         "o", "", "", "mr_wu", false, false},
        {"not a dictionary", Value::array({1, 2}), "", "", "", "", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Even a record that is not a dictionary must give a book, with empty texts and false
        // flags, so callers get an object rather than null.
        auto book = Book::fromRecord(c.record);
        ASSERT_TRUE(book);
        EXPECT_EQ(book->bookId, c.id);
        EXPECT_EQ(book->title, c.title);
        EXPECT_EQ(book->bookCoverImageName, c.cover);
        EXPECT_EQ(book->owner, c.owner);
        EXPECT_EQ(book->isCustomizedBook, c.custom);
        EXPECT_EQ(book->isLocked, c.locked);
        EXPECT_FALSE(book->isAdder);
        EXPECT_TRUE(book->catalogsInBookshelf.empty());
    }
    // Catalogs act as an ordered set: three adds with one repeat leave two names, in the order
    // they first came.
    auto book = Book::fromRecord(Value::dictionary({{"id", "c"}}));
    book->addCatalogToCatalogsInBookshelf("人教版");
    book->addCatalogToCatalogsInBookshelf("人教版");
    book->addCatalogToCatalogsInBookshelf("练习册");
    EXPECT_EQ(book->catalogsInBookshelf, (std::vector<std::string>{"人教版", "练习册"}));
}

TEST_F(BookViewTest, CoverAndBandSizesFollowTheDevice) {
    struct Case {
        const char* profile;
        bool favourites;
        double width, height, band;
    };
    // Of the two profiles tried both ways, only phone-5.5 changes with favourites: the tile grows
    // from 110x147 to 140x187 while its band stays 96 wide. The tablet tile is the same in both.
    const Case cases[] = {
        {"tablet", false, 159, 212, 138},   {"tablet", true, 159, 212, 138},
        {"phone-5.5", false, 110, 147, 96}, {"phone-4.7", false, 124.338, 164.8065, 105.57},
        {"phone-4", false, 106, 140.5, 90}, {"phone-5.5", true, 140, 187, 96},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.profile) + (c.favourites ? " favourites" : ""));
        ASSERT_TRUE(ui::DeviceProfile::select(c.profile));
        // The flag lives in a shared object, so each case sets it explicitly, false included,
        // before its view is created; otherwise the previous case would decide the size.
        CommonGlobal::sharedInstance().setIsForFavoriteShow(c.favourites);
        auto v = view(Value::dictionary({{"id", "1"}, {"name", "Go"}}));
        EXPECT_DOUBLE_EQ(v->frame().width(), c.width);
        EXPECT_DOUBLE_EQ(v->frame().height(), c.height);
        ASSERT_TRUE(v->titleBand());
        EXPECT_DOUBLE_EQ(v->titleBand()->frame().width(), c.band);
        v->removeFromSuperview();
    }
}

TEST_F(BookViewTest, TitleBandHasAFloorAndLongTitlesAreClipped) {
    for (const char* profile : {"tablet", "phone-4.7"}) {
        SCOPED_TRACE(profile);
        ASSERT_TRUE(ui::DeviceProfile::select(profile));
        // Vertical measures are given in tablet points and halved on phones, so the 59 floor
        // becomes 29.5 there.
        const double scale = ui::DeviceProfile::current().isPad() ? 1.0 : 0.5;
        auto shortTitle = view(Value::dictionary({{"id", "s"}, {"name", "A"}}));
        // The band takes the larger of the floor and the text height, so a one-letter title still
        // gets a band of at least 59 * scale.
        EXPECT_DOUBLE_EQ(shortTitle->titleBand()->frame().height(),
                         std::max(59 * scale, shortTitle->titleText()->frame().height()));
        EXPECT_GE(shortTitle->titleBand()->frame().height(), 59 * scale);
        std::string longName;
        // Sixty copies of a 20-character phrase make 1200 characters, enough to overflow the tile
        // on both profiles and reach the clipping limit.
        for (int i = 0; i < 60; ++i) longName += "Reading and Writing ";
        auto longTitle = view(Value::dictionary({{"id", "l"}, {"name", longName}}));
        // Clipped text fills the tile except for a margin of 25 * scale: on the 212-high tablet
        // tile that leaves 187.
        EXPECT_DOUBLE_EQ(longTitle->titleText()->frame().height(),
                         longTitle->bounds().height() - 25 * scale);
        // This top offset is 12 on both profiles; unlike the other measures here it is not scaled.
        EXPECT_DOUBLE_EQ(longTitle->titleBand()->frame().minY(), 12);
    }
}

TEST_F(BookViewTest, TapsActOnceASecondAndLockedBooksAreNeverSelected) {
    auto open = view(Value::dictionary({{"id", "1"}}));
    open->handleTap();
    open->handleTap();
    EXPECT_EQ(selectedPosts_, 1);
    // The refused tap at 0.9 s must not restart the guard. The next one comes at 1.1 s, more than
    // a second after the first tap but only 0.2 s after the refused one, and it has to count.
    driver_.runFor(0.9);
    open->handleTap();
    EXPECT_EQ(selectedPosts_, 1);
    driver_.runFor(0.2);
    EXPECT_TRUE(open->canTap());
    open->handleTap();
    EXPECT_EQ(selectedPosts_, 2);

    auto locked = view(Value::dictionary({{"id", "2"}, {"locked", true}}));
    EXPECT_TRUE(locked->lockMark());
    // The total staying at 2 shows that the tap on a locked book posts nothing.
    locked->handleTap();
    EXPECT_EQ(selectedPosts_, 2);
    EXPECT_FALSE(open->lockMark());
}

TEST_F(BookViewTest, DelayedCoverIsBuiltHalfASecondLaterAndThenJoinsEditMode) {
    auto other = view(Value::dictionary({{"id", "o"}}));
    // The second argument asks for the delayed cover. The view helper has no such parameter, so
    // this view is created and added to the window by hand.
    auto delayed =
        BookView::initWithBookInfo(Book::fromRecord(Value::dictionary({{"id", "d"}})), true);
    window_->addSubview(delayed);
    EXPECT_FALSE(delayed->isCoverBuilt());
    // The checks at 0.4 s and 0.6 s bracket the half-second delay without depending on the exact
    // tick.
    driver_.runFor(0.4);
    EXPECT_FALSE(delayed->isCoverBuilt());
    driver_.runFor(0.2);
    EXPECT_TRUE(delayed->isCoverBuilt());
    EXPECT_TRUE(delayed->titleBand());
    // The long press lands on the other view, so the delayed one can only start shaking through
    // the edit-mode post that all views share.
    other->handleLongPress();
    EXPECT_TRUE(delayed->isShaking());
}

// The adder's board, the marks and the edit-mode buttons are their bundle pictures at half size,
// each in its corner of the tile.
TEST_F(BookViewTest, MarksAndButtonsAreTheirPicturesInTheirCorners) {
    struct Case {
        const char* profile;
        double scale;
        gfx::Size clearButton;
    };
    // The clear button has its own size per device, as 70x24 is not half of 100x32. The scale is
    // used only for its gap to the bottom edge.
    const Case cases[] = {{"tablet", 1, {100, 32}}, {"phone-4.7", 0.5, {70, 24}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.profile);
        ASSERT_TRUE(ui::DeviceProfile::select(c.profile));
        auto locked = view(Value::dictionary({{"id", "l"}, {"locked", true}}));
        const gfx::Rect tile = locked->bounds();
        auto lock = std::dynamic_pointer_cast<ui::ImageView>(locked->lockMark());
        ASSERT_TRUE(lock && lock->image());
        // The lock is 30x30 and keeps 10 points from the right and bottom edges, hence the 40. On
        // a 159x212 tile its origin is (119, 172).
        EXPECT_EQ(lock->frame(), gfx::Rect(tile.width() - 40, tile.height() - 40, 30, 30));
        locked->setBookSelect();
        auto select = std::dynamic_pointer_cast<ui::ImageView>(locked->selectMark());
        ASSERT_TRUE(select && select->image());
        // The select mark sits flush in the bottom left corner, with no margin.
        EXPECT_EQ(select->frame(), gfx::Rect(0, tile.height() - 30, 30, 30));

        auto clear = locked->closeButton();
        ASSERT_TRUE(clear && clear->backgroundImageForState(ui::ControlState::Normal));
        EXPECT_EQ(clear->frame().size, c.clearButton);
        EXPECT_DOUBLE_EQ(clear->frame().center().x, tile.width() / 2);
        // The gap below the button is 27 on the tablet and 13.5 on the phone.
        EXPECT_DOUBLE_EQ(clear->frame().maxY(), tile.height() - 27 * c.scale);

        auto own = view(Value::dictionary({{"id", "o"}}), true);
        auto remove = own->closeButton();
        ASSERT_TRUE(remove && remove->backgroundImageForState(ui::ControlState::Normal));
        // The delete button sticks out 4 points above and to the right of the tile: for a width of
        // 159 it starts at x = 133 and ends at 163.
        EXPECT_EQ(remove->frame(), gfx::Rect(own->bounds().width() + 4 - 30, -4, 30, 30));

        auto adder = view(Value::dictionary({{"id", "add"}}), false, true);
        ASSERT_TRUE(adder->coverImage() && adder->coverImage()->image());
        EXPECT_NEAR(adder->coverImage()->frame().height(), adder->bounds().height(), 1e-3);
        // The record has no name, so this title comes from the adder flag.
        EXPECT_EQ(adder->titleLabel()->text(), "创建练习册");
        // The window is reused for the next profile, so tiles sized for this one must leave it.
        for (const auto& v : {locked, own, adder}) v->removeFromSuperview();
    }
}

TEST_F(BookViewTest, SelectMarkStaysOnTheLastTappedBook) {
    auto a = view(Value::dictionary({{"id", "a"}}));
    auto b = view(Value::dictionary({{"id", "b"}}));
    a->setBookSelect();
    EXPECT_TRUE(a->isSelectMarkShown());
    // The mark is exclusive: once b is tapped and selected, a must lose its mark although nothing
    // was called on a itself.
    b->handleTap();
    b->setBookSelect();
    EXPECT_FALSE(a->isSelectMarkShown());
    EXPECT_TRUE(b->isSelectMarkShown());
}

TEST_F(BookViewTest, EditModeShakesEveryBookAndShowsButtonsWhereThereIsSomethingToDo) {
    const std::string bigId = "4294967297";
    // The size is saved under the id as text while the record below carries it as a number. The
    // two meet only if the book keeps every digit.
    ASSERT_TRUE(store->saveResourceId_withSize_bookId(std::string(32, 'a'), 1536, bigId));
    auto sized = view(Value::dictionary({{"id", std::int64_t(4294967297)}}));
    auto empty = view(Value::dictionary({{"id", "nothing"}}));
    auto own = view(Value::dictionary({{"id", "mine"}}), true);
    auto adder = view(Value::dictionary({{"id", "add"}}), false, true);
    const std::vector<std::shared_ptr<BookView>> all = {sized, empty, own, adder};

    // A long press on the adder and a post without a book view change nothing.
    adder->handleLongPress();
    // This post carries no sender, so a view must check for one before it enters edit mode.
    base::NotificationCenter::defaultCenter().post(BookView::kMsgShowDeleteBookButton);
    for (const auto& v : all) EXPECT_FALSE(v->isShaking());
    // The adder has no button object at all here, not merely a hidden one.
    EXPECT_FALSE(adder->closeButton());

    // One press on a book with neither cache nor owner rights puts every tile into edit mode, the
    // adder included, yet that book shows no button itself.
    empty->handleLongPress();
    for (const auto& v : all) EXPECT_TRUE(v->isShaking());
    EXPECT_TRUE(buttonShown(*sized));
    EXPECT_FALSE(sized->sizeLabel()->isHidden());
    // Sizes are stored in KB and shown in MB: 1536 / 1024 = 1.50.
    EXPECT_EQ(sized->sizeLabel()->text(), "本地缓存:1.50MB");
    EXPECT_FALSE(buttonShown(*empty));
    EXPECT_TRUE(buttonShown(*own));
    // The user's own book gets its button from ownership, not from cached data, so no size label
    // is made.
    EXPECT_FALSE(own->sizeLabel());

    // Any tap on a book ends edit mode everywhere.
    own->handleTap();
    for (const auto& v : all) {
        EXPECT_FALSE(v->isShaking());
        EXPECT_FALSE(buttonShown(*v));
    }
}

TEST_F(BookViewTest, CacheSizeText) {
    const struct {
        double kb;
        const char* text;
    } cases[] = {{0, "本地缓存:0.00MB"}, {512, "本地缓存:0.50MB"}, {10240, "本地缓存:10.00MB"}};
    // The text is KB divided by 1024 with two decimals, so 512 gives 0.50 and an empty cache still
    // reads 0.00.
    for (const auto& c : cases) EXPECT_EQ(BookView::cacheSizeText(c.kb), c.text);
}

TEST_F(BookViewTest, ClearingSaysDoneOnlyWhenTheStoreCleared) {
    const std::string bigId = "4294967297";
    ASSERT_TRUE(store->saveResourceId_withSize_bookId(std::string(32, 'a'), 2048, bigId));
    auto v = view(Value::dictionary({{"id", std::int64_t(4294967297)}}));
    v->handleLongPress();
    ASSERT_TRUE(buttonShown(*v));
    v->clearBook();
    driver_.runFor(0.1);
    EXPECT_TRUE(driver_.hasText("清理完成"));
    EXPECT_EQ(store->getBookSizeKbByBookId(bigId), 0);
    // Three seconds on the virtual clock let the message run its course before the end of edit
    // mode is checked.
    driver_.runFor(3);
    EXPECT_FALSE(v->isShaking());
    EXPECT_FALSE(buttonShown(*v));

    // A store that refuses the update keeps the book's size: the view says so and stays in
    // edit mode with the size the book still has.
    ASSERT_TRUE(store->saveResourceId_withSize_bookId(std::string(32, 'b'), 1024, "b2"));
    {
        // A second connection to the store's own database file plants the trigger. It lives only
        // in this block, so it is gone before the store is used again.
        db::Database database(*PathTools::getUserStorageInfoPath() + "/courseInfo.db");
        ASSERT_TRUE(database.open());
        // The trigger aborts every UPDATE on BookInfo. The size of b2 is saved beforehand, since
        // that save might itself need an update.
        ASSERT_TRUE(
            database.executeUpdate("CREATE TRIGGER refuse BEFORE UPDATE ON BookInfo BEGIN SELECT "
                                   "RAISE(ABORT, 'no'); END"));
    }
    auto refused = view(Value::dictionary({{"id", "b2"}}));
    refused->handleLongPress();
    refused->clearBook();
    driver_.runFor(0.1);
    EXPECT_FALSE(driver_.hasText("清理完成"));
    EXPECT_TRUE(driver_.hasText("清理失败"));
    // The size read back from the store is unchanged, so the failure message matches what is
    // really kept.
    EXPECT_EQ(store->getBookSizeKbByBookId("b2"), 1024);
    driver_.runFor(3);
    EXPECT_TRUE(buttonShown(*refused));
    EXPECT_EQ(refused->sizeLabel()->text(), "本地缓存:1.00MB");
}

TEST_F(BookViewTest, LessonListIsFetchedUnlessTheCachedReplyIsCurrent) {
    auto cache = TeacherCourseInfoCacheManager::sharedInstance();
    auto v = view(Value::dictionary({{"id", "77"}}));
    // A fetch is skipped only when a reply is cached and its lastModified equals the version
    // stored for the same id. The steps below add one condition at a time: 1500 against 1500 needs
    // no fetch, 1500 against 1600 does.
    EXPECT_TRUE(v->needUpdateBookCategoryInfo());  // nothing cached
    ASSERT_TRUE(cache->cacheBookCategoryInfo_byBookId(
        Value::dictionary({{"lastModified", "1500"}, {"list", Value::array()}}), "77"));
    EXPECT_TRUE(v->needUpdateBookCategoryInfo());  // no stored version yet
    ASSERT_TRUE(store->setInfoVersionByInfoId_versionTag(std::string("77"), std::string("1500")));
    EXPECT_FALSE(v->needUpdateBookCategoryInfo());
    ASSERT_TRUE(store->setInfoVersionByInfoId_versionTag(std::string("77"), std::string("1600")));
    EXPECT_TRUE(v->needUpdateBookCategoryInfo());
}

TEST_F(BookViewTest, CoverNamesStayBelowTheResourceFolder) {
    const std::string root = PathTools::getUpdatableResourcePath();
    std::filesystem::create_directories(root + "/cover");
    const std::string shot = root + "/cover/7.png";
    // The screenshot serves as a real picture file, so the one valid name has something to find.
    ASSERT_TRUE(driver_.screenshot(shot));
    // The name with the double slash would normally resolve to the existing file, yet it must be
    // refused: the form of the name is checked, not just whether a file is there.
    const struct {
        const char* name;
        bool found;
    } cases[] = {{"cover/7.png", true},    {"../cover/7.png", false}, {"/etc/passwd", false},
                 {"cover/../../x", false}, {"cover//7.png", false},   {"", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto v = view(Value::dictionary({{"id", "7"}, {"cover_v2", c.name}}));
        const auto path = v->getBookCoverImagePath();
        EXPECT_EQ(path.has_value(), c.found);
        if (path) {
            // rfind with position 0 can match only at the start, so this is a prefix test: the
            // path must begin with the resource folder.
            EXPECT_EQ(path->rfind(root, 0), 0u);
        }
        EXPECT_EQ(v->isShownWithDefaultCover(), !c.found);
    }
}

TEST_F(BookViewTest, ShelfPicture) {
    for (const char* profile : {"tablet", "phone-4.7"}) {
        SCOPED_TRACE(profile);
        ASSERT_TRUE(ui::DeviceProfile::select(profile));
        // A new window is made after the profile is selected, so its bounds belong to that device.
        window_ = ui::Window::create();
        window_->makeKeyAndVisible();
        window_->setBackgroundColor(gfx::Color(0.55, 0.4, 0.28, 1));
        // The size must be stored before the long press, or the cached book would have no button
        // in the picture.
        ASSERT_TRUE(store->saveResourceId_withSize_bookId(std::string(32, 'c'), 3072, "sized"));
        auto normal = view(Value::dictionary({{"id", "n"}, {"name", "English Book 1"}}));
        auto locked =
            view(Value::dictionary({{"id", "l"}, {"name", "Locked Book"}, {"locked", true}}));
        auto selected = view(Value::dictionary({{"id", "s"}, {"name", "Chosen Book"}}));
        auto sized = view(Value::dictionary({{"id", "sized"}, {"name", "Cached Book"}}));
        auto own = view(
            Value::dictionary({{"id", "o"}, {"name", "我的练习册"}, {"type", "CUSTOM"}}), true);
        auto adder = view(Value::dictionary({{"id", "a"}}), false, true);
        const bool pad = ui::DeviceProfile::current().isPad();
        const double w = normal->frame().width();
        const double h = normal->frame().height();
        const double gapX = pad ? 60 : 36, gapY = pad ? 90 : 50;
        const std::vector<std::shared_ptr<BookView>> all = {normal, locked, selected,
                                                            sized,  own,    adder};
        // The left margin is half a gap and each tile takes its width plus a full gap. A width of
        // 768 with 159-wide tiles gives (768 - 30) / 219 = 3.37, cut to 3. The window must fit at
        // least one tile, because perRow is a divisor below.
        const auto perRow = std::size_t((window_->bounds().width() - gapX / 2) / (w + gapX));
        // The remainder gives the column and the whole quotient the row: with three per row, index
        // 4 lands in the second column of the second row.
        for (std::size_t i = 0; i < all.size(); ++i)
            all[i]->setFrame(gfx::Rect{gapX / 2 + double(i % perRow) * (w + gapX),
                                       60 + double(i / perRow) * (h + gapY), w, h});
        selected->setBookSelect();
        sized->handleLongPress();
        // The shake is a forever animation: the picture shows the tiles at rest with their
        // edit-mode buttons.
        for (const auto& v : all) v->layer()->removeAllAnimations();
        driver_.runFor(0.1);
        // The profile is part of the file name, so the second pass does not overwrite the first
        // picture.
        ASSERT_TRUE(driver_.screenshot(
            ui::testing::screenshotPath(std::string("book-views-") + profile + ".png")));
        // Removing the animations must not have ended edit mode: the buttons are still there after
        // the picture is taken.
        EXPECT_TRUE(buttonShown(*sized));
        EXPECT_TRUE(buttonShown(*own));
        for (const auto& v : all) v->removeFromSuperview();
    }
}

}  // namespace
