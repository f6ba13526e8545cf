// The teacher's bookshelf: whose books are whose (owner without letter case), which locks the
// teacher's stored verification mark lifts (held offline too), where the adder goes and where it
// does not, a practice book made on the local service and inserted where the adder stood, the
// shelf after a deletion, and the picture of a shelf with the adder and an own practice book.

#include "src/library/TeacherBookShelfView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>

#include "../net/NetTestWorld.h"
#include "base/FileManager.h"
#include "base/Json.h"
#include "src/Common/state/CommonGlobal.h"
#include "src/Common/state/FirstTimeGuideManager.h"
#include "src/Common/state/PathTools.h"
#include "src/Common/state/TeacherGlobal.h"
#include "src/library/BookCatalogInfo.h"
#include "src/library/PracticeBookManager.h"
#include "src/library/TeacherBookView.h"
#include "src/storage/Book.h"
#include "src/storage/TeacherCourseInfoCacheManager.h"
#include "src/storage/TeacherStorageWrapper.h"
#include "src/tracking/PLEDataCollectorGlobal.h"
#include "testing/AlertDriver.h"
#include "testing/ScreenshotPath.h"
#include "testing/UIDriver.h"
#include "ui/DeviceProfile.h"
#include "ui/ImageView.h"
#include "ui/ScrollView.h"
#include "ui/ViewController.h"

namespace teacher_shelf_test {

using base::Value;

// The extras are written after the three basic keys, so an extra with the same key replaces the
// basic value. Without extras the record has no lock, owner or type.
Value record(const std::string& id, const std::string& name, Value catalogs, Value extra = {}) {
    Value r = Value::dictionary({{"id", id}, {"name", name}, {"catalogs", catalogs}});
    for (const auto& [k, v] : extra.entries()) r.set(k, v);
    return r;
}

// A teacher-made book is a record of type "CUSTOM" in the practice catalog. The leading "!!!"
// belongs to the record's catalog text; the shelf's own catalog names come without it, as the
// adder's "练习册" shows.
Value practiceBook(const std::string& id, const std::string& name, const std::string& owner) {
    return record(id, name, Value::array({"!!!练习册"}),
                  Value::dictionary({{"type", "CUSTOM"}, {"owner", owner}}));
}

// Puts a teacher's shelf into the test window and offers ways to find its views. Tests differ in
// the catalog, the user name and the flags, which live in singletons and have to be set before the
// shelf is built.
class TeacherBookShelfViewTest : public nettest::NetUIWorld {
  protected:
    void SetUp() override {
        NetUIWorld::SetUp();
        TeacherStorageWrapper::sharedInstance()->initStorage();
        // Catalog 101 lets teachers make practice books.
        TeacherCourseInfoCacheManager::sharedInstance()->setCurrentCatalogId(101);
        // Marks the first-shelf hint as seen for the signed-in user, so its alert does not come up
        // in tests about other things. The hint test changes to another user name to get it back.
        FirstTimeGuideManager::hasEnterd(TeacherBookShelfView::kHasShownBookShelfKey);
        // Counts the posts that carry no object; a post aimed at a particular object is ignored.
        // The removal test reads this count.
        tokens_.push_back(base::NotificationCenter::defaultCenter().addObserver(
            BookView::kMsgShowDeleteBookButton, [this](const base::Notification& n) {
                if (n.object.isNil()) ++showDeletePosts_;
            }));
    }
    void TearDown() override {
        // The observer captures this fixture, so it is dropped before anything else is taken down.
        // The shelf goes next, while the window it sits in still exists.
        tokens_.clear();
        shelf_.reset();
        NetUIWorld::TearDown();
    }

    // Replaces the shelf of an earlier call, so a test may loop over cases with one shelf in the
    // window at a time. The records must be in place before the books are put, and the call
    // returns after the books are on the shelf.
    std::shared_ptr<TeacherBookShelfView> shelfWith(Value records) {
        if (shelf_) shelf_->removeFromSuperview();
        shelf_ = TeacherBookShelfView::createWithFrame(window_->bounds());
        window_->addSubview(shelf_);
        shelf_->setBookInfoArray(records);
        shelf_->putBooksToShelfWithCoverCheck();
        // Covers come from the local service before the books are put.
        EXPECT_TRUE(runUntil([this] { return shelf_->isBooksPut(); }));
        driver_.runFor(1);
        return shelf_;
    }
    // The placed view of a book by its id text (ids here are not all numbers).
    std::shared_ptr<BookView> viewWithId(const std::string& id) const {
        for (const auto& v : shelf_->bookViewArray)
            if (v->book()->bookId == id) return v;
        return nullptr;
    }
    // Writes the adder as "+", so a single comparison covers the books, their order and the
    // adder's place among them.
    std::vector<std::string> viewIds() const {
        std::vector<std::string> ids;
        for (const auto& v : shelf_->bookViewArray)
            ids.push_back(v->book()->isAdder ? "+" : v->book()->bookId);
        return ids;
    }

    // The newest shelf, which viewWithId and viewIds search. Tests that build a shelf without
    // shelfWith therefore store it here too.
    std::shared_ptr<TeacherBookShelfView> shelf_;
    // Holding a token keeps its observer registered; TearDown clears them.
    std::vector<base::ObserverToken> tokens_;
    ui::testing::UIDriver driver_;
    ui::testing::AlertDriver alerts_;
    int showDeletePosts_ = 0;
};

TEST_F(TeacherBookShelfViewTest, OwnersCompareWithoutCaseAndTheVerifiedMarkLiftsLocks) {
    struct Case {
        const char* what;
        const char* user;  // nullptr: nobody known
        Value owner;
        bool locked, certified, verifiedMark;
        bool own, lockedAfter;
    };
    // The cases that set the mark come last: it stays set for the user.
    const Case cases[] = {
        {"same name", "teacher", Value("teacher"), false, false, false, true, false},
        {"other case", "teacher", Value("TeAcher"), false, false, false, true, false},
        {"owner as dictionary", "Teacher", Value::dictionary({{"username", "TEACHER"}}), false,
         false, false, true, false},
        {"another teacher", "teacher", Value("teacher2"), false, false, false, false, false},
        {"no owner, no user name", nullptr, Value(), false, false, false, false, false},
        {"owner a number", "teacher", Value(7), false, false, false, false, false},
        {"locked, unverified", "teacher", Value(), true, false, false, false, true},
        // The account answer's certification alone does not open books: the mark does.
        {"locked, certified account, no mark", "teacher", Value(), true, true, false, false, true},
        {"locked, verified mark", "teacher", Value(), true, false, true, false, false},
    };
    // One empty shelf serves the whole table, because getBook turns a record into a book without
    // placing it.
    auto shelf = shelfWith(Value::array());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // With no user name and no owner, two absent values meet. They must not count as a match,
        // or books without an owner would belong to somebody not signed in.
        CommonGlobal::sharedInstance().setCurrentUsername(
            c.user ? std::optional<std::string>(c.user) : std::nullopt);
        PLEDataCollectorGlobal::sharedInstance().setIsCertifiedTeacher(c.certified);
        if (c.verifiedMark) FirstTimeGuideManager::hasPassedVerified();
        Value r =
            record("b1", "Book", Value::array({"!!!A"}), Value::dictionary({{"locked", c.locked}}));
        // A nil owner leaves the key out altogether, so these cases test a record that does not
        // mention an owner.
        if (!c.owner.isNil()) r.set("owner", c.owner);
        // Ownership and lock are worked out during this call from the user name and the
        // verification mark, so the case's state has to be set above it.
        auto book = shelf->getBook(r);
        ASSERT_TRUE(book);
        EXPECT_EQ(book->isBelongToCurrentUser, c.own);
        EXPECT_EQ(book->isLocked, c.lockedAfter);
    }
}

TEST_F(TeacherBookShelfViewTest, PassedVerificationRebuildsTheShelfWithoutLocks) {
    // Leaves the stored mark as the one thing that can lift the lock in this test.
    PLEDataCollectorGlobal::sharedInstance().setIsCertifiedTeacher(false);
    auto shelf = shelfWith(Value::array(
        {record("1", "Locked", Value::array({"!!!A"}), Value::dictionary({{"locked", true}})),
         record("2", "Open", Value::array({"!!!A"}))}));
    // Held until the end, which keeps the old view alive. A different address after the rebuild
    // then proves that a new view was made, since the old address cannot have been reused.
    auto lockedView = shelf->getBookViewByBookId(Value("1"));
    ASSERT_TRUE(lockedView);
    EXPECT_TRUE(lockedView->book()->isLocked);

    auto& center = base::NotificationCenter::defaultCenter();
    // A denied verification goes out under the same message name, so the shelf has to look at the
    // type and keep the lock.
    center.post(TeacherBookShelfView::kMsgDidHasVerify,
                Value::dictionary({{"type", "VERIFY_DENY"}}));
    driver_.runFor(1);
    EXPECT_TRUE(shelf->getBookViewByBookId(Value("1"))->book()->isLocked);

    // The notice's receiver marks the user verified before it posts the notice.
    FirstTimeGuideManager::hasPassedVerified();
    center.post(TeacherBookShelfView::kMsgDidHasVerify,
                Value::dictionary({{"type", "VERIFY_PASS"}, {"id", 9}}));
    driver_.runFor(1);
    auto rebuilt = shelf->getBookViewByBookId(Value("1"));
    ASSERT_TRUE(rebuilt);
    EXPECT_NE(rebuilt.get(), lockedView.get());
    EXPECT_FALSE(rebuilt->book()->isLocked);
    EXPECT_FALSE(rebuilt->lockMark());
    EXPECT_TRUE(TeacherBookShelfView::isAccountVerified());
}

// An adder appears when the catalog allows practice books, the user is not "test" and the shelf is
// not showing favourites. The last three cases each break one of these conditions.
TEST_F(TeacherBookShelfViewTest, TheAdderEndsThePracticeBooksWhereBooksMayBeMade) {
    struct Case {
        const char* what;
        std::int64_t catalog;
        const char* user;
        bool favourites;
        Value records;
        std::vector<std::string> views;
    };
    const Case cases[] = {
        {"catalog with books",
         101,
         "teacher",
         false,
         Value::array({record("1", "Unit 2", Value::array({"!!!A"})),
                       practiceBook("p1", "我的书", "teacher")}),
         {"1", "p1", "+"}},
        {"no book yet: the adder alone", 101, "teacher", false, Value::array(), {"+"}},
        {"the test user makes no books",
         101,
         "test",
         false,
         Value::array({practiceBook("p1", "我的书", "test")}),
         {"p1"}},
        {"favourites",
         101,
         "teacher",
         true,
         Value::array({record("1", "Unit 2", Value::array({"!!!A"}))}),
         {"1"}},
        {"catalog without practice books",
         555,
         "teacher",
         false,
         Value::array({record("1", "Unit 2", Value::array({"!!!A"}))}),
         {"1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Catalog, user and favourites flag are read while the shelf is being built and filled, so
        // they are set first.
        TeacherCourseInfoCacheManager::sharedInstance()->setCurrentCatalogId(c.catalog);
        CommonGlobal::sharedInstance().setCurrentUsername(std::string(c.user));
        CommonGlobal::sharedInstance().setIsForFavoriteShow(c.favourites);
        // The shelf gets its own copy of the records, so nothing it does to them can change the
        // table.
        auto shelf = shelfWith(c.records.copy());
        EXPECT_EQ(viewIds(), c.views);
        // Derived from the expected views, so the list and adderView() are held to the same
        // answer: a final "+" means there must be an adder.
        const bool hasAdder = !c.views.empty() && c.views.back() == "+";
        EXPECT_EQ(shelf->adderView() != nullptr, hasAdder);
        if (hasAdder) {
            EXPECT_TRUE(shelf->bookArray.back()->isAdder);
            EXPECT_EQ(shelf->adderView()->book()->catalogsInBookshelf,
                      std::vector<std::string>{"练习册"});
        }
    }
    // The flag sits in a shared object and would otherwise turn the next shelf into a favourites
    // shelf.
    CommonGlobal::sharedInstance().setIsForFavoriteShow(false);
}

TEST_F(TeacherBookShelfViewTest, AMadeBookTakesTheAddersPlaceAndTheAdderMovesOn) {
    auto shelf = shelfWith(Value::array(
        {record("1", "Unit 2", Value::array({"!!!A"})), practiceBook("p1", "我的书", "teacher")}));
    auto adder = shelf->adderView();
    ASSERT_TRUE(adder);
    // Position and view count are taken before the request, because creating the book moves the
    // adder and adds a view.
    const gfx::Point adderWas = adder->center();
    const std::size_t placed = shelf->bookViewArray.size();

    // The dictionary's keys are not the form's: "cover_title" is sent as "name", and the number 3
    // of "cover_index" as the text "3" in "cover".
    shelf->requireAddBook_showLoadingOnView(
        Value::dictionary({{"cover_title", "新练习册"}, {"cover_index", 3}}), shelf);
    // There is no new book view until the service has answered and the book is inserted, so its
    // presence shows that the whole exchange is done.
    ASSERT_TRUE(runUntil([&] { return shelf->newBookView() != nullptr; }));
    const auto posts = server_.requestsTo("/pebase/book");
    ASSERT_FALSE(posts.empty());
    EXPECT_EQ(posts.back().method, "POST");
    EXPECT_EQ(posts.back().formValue("name"), "新练习册");
    EXPECT_EQ(posts.back().formValues("catalogs"), std::vector<std::string>{"!!!练习册"});
    EXPECT_EQ(posts.back().formValue("cover"), "3");

    auto made = shelf->newBookView();
    // The service's text id is kept as it is.
    EXPECT_EQ(made->book()->bookId.rfind("nb", 0), 0u);
    EXPECT_EQ(made->book()->title, "新练习册");
    EXPECT_TRUE(made->book()->isBelongToCurrentUser);
    EXPECT_TRUE(made->doubleTap());
    EXPECT_EQ(made->center(), adderWas);
    EXPECT_EQ(made->superview(), adder->superview());
    // The new view takes the next free index: with views for book 1, p1 and the adder already
    // placed, the count was 3 and the new index is 3.
    EXPECT_EQ(made->index, static_cast<int>(placed));
    // The adder stands one book gap to the right of the new book. Half its own width is added
    // because the comparison is between centres, not edges.
    EXPECT_DOUBLE_EQ(adder->center().x,
                     made->frame().maxX() + shelf->bookSpanX + adder->frame().width() / 2);
    EXPECT_DOUBLE_EQ(adder->center().y, adderWas.y);
    ASSERT_GE(shelf->bookArray.size(), 2u);
    // In the book array the made book goes in just before the adder, which has to stay last.
    EXPECT_EQ(shelf->bookArray[shelf->bookArray.size() - 2], made->book());
    EXPECT_TRUE(shelf->bookArray.back()->isAdder);
    // The records have no entry for the adder, so here the made book is the very last one.
    EXPECT_EQ(shelf->bookInfoArray().at(shelf->bookInfoArray().count() - 1).get("id").stringValue(),
              made->book()->bookId);
    // Applies where the row scrolls. The content must reach the adder's right edge after the move,
    // or the adder could not be scrolled fully into view.
    if (auto strip = std::dynamic_pointer_cast<ui::ScrollView>(adder->superview())) {
        EXPECT_GE(strip->contentSize().width, adder->frame().maxX());
    }
}

TEST_F(TeacherBookShelfViewTest, AFailedCreationLeavesTheShelfAndSaysSo) {
    auto shelf = shelfWith(Value::array({practiceBook("p1", "我的书", "teacher")}));
    const auto before = viewIds();
    // The service refuses a book without a name.
    shelf->requireAddBook_showLoadingOnView(Value::dictionary({{"cover_index", 1}}), shelf);
    // The failure text marks the end of the request. Comparing the shelf any earlier would prove
    // nothing, since it is unchanged while the request runs.
    ASSERT_TRUE(runUntil([&] { return driver_.hasText(TeacherBookShelfView::kRequestFailed); }));
    EXPECT_EQ(viewIds(), before);
    EXPECT_FALSE(shelf->newBookView());
}

TEST_F(TeacherBookShelfViewTest, ARemovedBookLeavesTheRecordsAndTheShelf) {
    auto shelf = shelfWith(Value::array({practiceBook("p1", "第一本", "teacher"),
                                         practiceBook("p2", "第二本", "teacher"),
                                         record("1", "Unit 2", Value::array({"!!!A"}))}));
    auto removed = viewWithId("p1");
    ASSERT_TRUE(removed);
    // The notice carries the view itself. A Value holds a base::Object pointer, so the view is
    // cast up in two steps, by way of ui::View.
    base::NotificationCenter::defaultCenter().post(
        TeacherBookView::kMsgBookIsRemoved,
        Value(std::static_pointer_cast<base::Object>(std::static_pointer_cast<ui::View>(removed))));
    driver_.runFor(1);
    auto ids = viewIds();
    // Sorted because this test asks which books are left and not where they stand.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (std::vector<std::string>{"+", "1", "p2"}));
    // Three records less the removed one leave two, while the shelf still has three views: the
    // adder is a view without a record.
    EXPECT_EQ(shelf->bookInfoArray().count(), 2u);
    // The removal is followed by one post without an object, which is what the observer in SetUp
    // counts.
    EXPECT_EQ(showDeletePosts_, 1);
}

TEST_F(TeacherBookShelfViewTest, TappingTheAdderOpensThePracticeBookScreen) {
    auto root = ui::ViewController::create();
    // The same controller is the window's root and the teacher's main controller, so the screen
    // that opens can be looked up as what it presents.
    window_->setRootViewController(root);
    TeacherGlobal::sharedInstance().setMainViewController(root);
    auto shelf = shelfWith(Value::array({practiceBook("p1", "我的书", "teacher")}));
    ASSERT_TRUE(shelf->adderView());
    // Another shelf's adder is not this shelf's business.
    auto stray = TeacherBookView::createWithBook([] {
        auto b = std::make_shared<Book>();
        b->isAdder = true;
        return b;
    }());
    // The notice reaches whichever shelves listen, so a shelf has to compare the view with its own
    // adder before it acts.
    base::NotificationCenter::defaultCenter().post(
        BookView::kBookIsSelected,
        Value(std::static_pointer_cast<base::Object>(std::static_pointer_cast<ui::View>(stray))));
    // The book manager is made when the shelf's own adder is chosen, so a null one shows that the
    // stray notice was ignored.
    EXPECT_FALSE(shelf->bookManager());

    ASSERT_TRUE(driver_.tap(shelf->adderView()));
    driver_.runFor(1);
    ASSERT_TRUE(shelf->bookManager());
    EXPECT_TRUE(shelf->bookManager()->bookViewController());
    EXPECT_EQ(root->presentedViewController(), shelf->bookManager()->bookViewController());
    // The adder acts as a button: after opening the screen it must not stay marked as a selected
    // book.
    EXPECT_FALSE(shelf->adderView()->isSelectMarkShown());
}

TEST_F(TeacherBookShelfViewTest, FirstTimeHintsShowOncePerTeacher) {
    // The pull-to-refresh alert: on the first shelf only.
    const char* fresh = TeacherBookShelfView::kHasShownBookShelfKey;
    // The seen marks are kept per user name. SetUp marked the signed-in teacher, so a new name is
    // needed for the hint to be fresh.
    CommonGlobal::sharedInstance().setCurrentUsername(std::string("teacher3"));
    ASSERT_TRUE(FirstTimeGuideManager::isFirstTimeByKey(fresh));
    shelfWith(Value::array({record("1", "Unit 1", Value::array({"!!!A"}))}));
    ASSERT_TRUE(alerts_.frontAlert());
    EXPECT_EQ(alerts_.frontAlert()->message, TeacherBookShelfView::kPullHelpMessage);
    // Closed before the next shelf is built, so that an alert found afterwards could come from
    // that second shelf alone.
    alerts_.pressButtonAtIndex(0);
    shelfWith(Value::array({record("1", "Unit 1", Value::array({"!!!A"}))}));
    EXPECT_FALSE(alerts_.frontAlert());

    // The adder hint: once the adder scrolls into view, for a teacher without practice books.
    struct Case {
        const char* what;
        Value records;
        bool hint;
    };
    // The case that shows the hint comes first, because showing it uses it up for this teacher.
    const Case cases[] = {
        {"no practice book yet", Value::array({record("1", "Unit 1", Value::array({"!!!A"}))}),
         true},
        {"already has one", Value::array({practiceBook("p1", "我的书", "teacher3")}), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto shelf = shelfWith(c.records.copy());
        ASSERT_TRUE(shelf->adderView());
        EXPECT_EQ(shelf->canShowAdderHint(), c.hint);
        // A scroll of a single point is enough: the hint is made in answer to scrolling, not when
        // the books are put.
        shelf->scrollView()->setContentOffset(gfx::Point{0, 1});
        EXPECT_EQ(shelf->adderHint() != nullptr, c.hint);
        if (c.hint) {
            // The hint shares the adder's superview, so the two frames can be compared directly
            // and the picture scrolls along with the adder. It begins at or beyond the adder's
            // right edge.
            EXPECT_EQ(shelf->adderHint()->superview(), shelf->adderView()->superview());
            EXPECT_GE(shelf->adderHint()->frame().x(), shelf->adderView()->frame().maxX());
            auto picture = std::dynamic_pointer_cast<ui::ImageView>(shelf->adderHint());
            ASSERT_TRUE(picture && picture->image());
            // A tap on the shelf takes the hint away.
            shelf->handleTapped();
            EXPECT_FALSE(shelf->adderHint());
        }
    }
    // Seen once: a new shelf offers it no more.
    EXPECT_FALSE(FirstTimeGuideManager::isFirstEnterPracticeBookPosition());
    auto later = shelfWith(Value::array({record("1", "Unit 1", Value::array({"!!!A"}))}));
    EXPECT_FALSE(later->canShowAdderHint());
}

TEST_F(TeacherBookShelfViewTest, AnEmptyFetchedShelfSaysSoAndAsksForAnUpdate) {
    // A catalog the service has no books for, where teachers make no practice books.
    TeacherCourseInfoCacheManager::sharedInstance()->setCurrentCatalogId(555);
    TeacherCourseInfoCacheManager::sharedInstance()->createSubRootPathByCatalogId(555);
    int updatePosts = 0;
    auto token = base::NotificationCenter::defaultCenter().addObserver(
        TeacherBookShelfView::kMsgNeedUpdateBookInfo,
        [&](const base::Notification&) { ++updatePosts; });
    // Built without shelfWith, since that helper supplies the records itself and here they have to
    // come from the service.
    shelf_ = TeacherBookShelfView::createWithFrame(window_->bounds());
    window_->addSubview(shelf_);
    shelf_->getBookshelfInfoFromServer();
    ASSERT_TRUE(runUntil([&] { return updatePosts > 0; }));
    // The wait ends at the first post; this line then rules out that the same empty answer asked
    // for the update twice.
    EXPECT_EQ(updatePosts, 1);
    EXPECT_TRUE(driver_.hasText(BookShelfView::kNoBookMessage));
    EXPECT_TRUE(shelf_->bookViewArray.empty());
    // The message removes itself after kNoBookSeconds. The extra second leaves room for it to go.
    driver_.runFor(TeacherBookShelfView::kNoBookSeconds + 1);
    EXPECT_FALSE(driver_.hasText(BookShelfView::kNoBookMessage));
}

TEST_F(TeacherBookShelfViewTest, FetchedShelfWithTheAdderAndAnOwnPracticeBook) {
    ASSERT_TRUE(ui::DeviceProfile::select("tablet"));
    PLEDataCollectorGlobal::sharedInstance().setIsCertifiedTeacher(false);
    // The sample catalog whose shelf holds service books, the teacher's practice books and a
    // colleague's; its quizzes let teachers make practice books.
    TeacherCourseInfoCacheManager::sharedInstance()->setCurrentCatalogId(301);
    TeacherCourseInfoCacheManager::sharedInstance()->setHasQuiz(true);
    TeacherCourseInfoCacheManager::sharedInstance()->createSubRootPathByCatalogId(301);
    // The service's resource list, as the start-up check leaves it: the shelf's cover check
    // then fetches the covers over the asset server.
    std::filesystem::create_directories(PathTools::getUpdatableResourcePath());
    // Copies the test server's own resource list into the user's folder, so the names the shelf
    // looks up are ones the asset server can deliver.
    ASSERT_TRUE(base::FileManager::writeFileAtomically(
        PathTools::getUpdatableResourcePath() + "/res.json",
        *base::FileManager::readText(server_.contentRoot() + "/assets/res/res.json")));
    shelf_ = TeacherBookShelfView::createWithFrame(window_->bounds());
    window_->addSubview(shelf_);
    shelf_->getBookshelfInfoFromServer();
    ASSERT_TRUE(runUntil([this] { return viewWithId("pb1") != nullptr; }, 30));
    const auto ids = viewIds();
    ASSERT_FALSE(ids.empty());
    // The fetched shelf brings practice books of several owners, yet there must be a single adder
    // for all of them.
    EXPECT_EQ(std::count(ids.begin(), ids.end(), "+"), 1) << ::testing::PrintToString(ids);
    driver_.runFor(1);

    auto own = viewWithId("pb1");  // owner "Teacher"
    ASSERT_TRUE(own);
    EXPECT_TRUE(own->book()->isBelongToCurrentUser);
    // The double-tap setting is read from the teacher's own tile class, so the cast also proves
    // that the shelf made such a tile. The text after the checks is printed when one fails.
    auto ownTile = std::dynamic_pointer_cast<TeacherBookView>(own);
    ASSERT_TRUE(ownTile) << own->className();
    EXPECT_TRUE(ownTile->doubleTap()) << own->book()->isAdder << own->book()->title;
    auto colleagues = viewWithId("pb2");
    ASSERT_TRUE(colleagues);
    EXPECT_FALSE(colleagues->book()->isBelongToCurrentUser);
    EXPECT_TRUE(colleagues->book()->isLocked);
    // The service's books show their downloaded covers, each made for its own book: two books
    // of different titles never show the same cover picture.
    std::map<std::string, std::string> titleOfCover;
    // Looks at the service's books alone: the adder, teacher-made books and books of other owners
    // are passed over.
    for (const auto& view : shelf_->bookViewArray) {
        const auto& book = *view->book();
        if (book.isAdder || book.isCustomizedBook || book.owner != "pelinor") continue;
        EXPECT_FALSE(view->isShownWithDefaultCover()) << book.title;
        const auto path = view->getBookCoverImagePath();
        ASSERT_TRUE(path) << book.title;
        const auto picture = base::FileManager::readFile(*path);
        ASSERT_TRUE(picture) << *path;
        // The key is the cover file's full content and the value is the first title seen with it.
        // When a later book has the same bytes, emplace keeps the first title and fresh is false,
        // so the check passes just when both titles are equal.
        const auto [seen, fresh] =
            titleOfCover.emplace(std::string(picture->begin(), picture->end()), book.title);
        EXPECT_TRUE(fresh || seen->second == book.title)
            << book.title << " shows the cover of " << seen->second;
    }
    // Keeps the loop from passing with nothing examined: at least four different pictures must
    // have been collected.
    EXPECT_GE(titleOfCover.size(), 4u);
    EXPECT_TRUE(driver_.screenshot(ui::testing::screenshotPath("bookshelf-teacher.png")));

    // A single tap on the own book selects it once it is clear that no second tap follows.
    ASSERT_TRUE(driver_.tap(own));
    driver_.runFor(1);
    EXPECT_TRUE(own->isSelectMarkShown());
}

TEST_F(TeacherBookShelfViewTest, FavouritesWithoutBooksShowTheHelpPictureBottomRight) {
    ASSERT_TRUE(ui::DeviceProfile::select("tablet"));
    // A catalog without practice books: with no favourite there is nothing to put.
    TeacherCourseInfoCacheManager::sharedInstance()->setCurrentCatalogId(555);
    CommonGlobal::sharedInstance().setIsForFavoriteShow(true);
    shelf_ = TeacherBookShelfView::createWithFrame(window_->bounds());
    window_->addSubview(shelf_);
    // An empty list of favourites is given, and putting the books then has to bring up the help
    // view in place of books.
    shelf_->getFavoriteBooksInfo({});
    shelf_->putBooksToShelf();
    driver_.runFor(1);
    auto help = shelf_->favoriteHelpView();
    ASSERT_TRUE(help);
    ASSERT_EQ(help->subviews().size(), 1u);
    auto picture = std::dynamic_pointer_cast<ui::ImageView>(help->subviews().front());
    ASSERT_TRUE(picture);
    // One of the two pictures, at half its pixel size.
    ASSERT_TRUE(picture->image());
    const gfx::Rect f = picture->frame();
    // Half the pixel size, so a picture of 640 by 400 pixels takes up 320 by 200 points.
    EXPECT_DOUBLE_EQ(f.width(), 320);
    EXPECT_DOUBLE_EQ(f.height(), 200);
    // The margins are measured from the right and bottom edges, so the picture keeps its corner at
    // other screen sizes. Its origin is therefore the width less 392 (320 + 72) and the height
    // less 285 (200 + 85).
    EXPECT_DOUBLE_EQ(help->bounds().width() - f.maxX(), 72);
    EXPECT_DOUBLE_EQ(help->bounds().height() - f.maxY(), 85);
    EXPECT_TRUE(
        driver_.screenshot(ui::testing::screenshotPath("bookshelf-teacher-favourites.png")));
    // Put back by hand, because the flag is shared and the fixture's own TearDown does not touch
    // it.
    CommonGlobal::sharedInstance().setIsForFavoriteShow(false);
}

}  // namespace teacher_shelf_test
