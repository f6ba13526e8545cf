/*
 * Builds a scrolling shelf of book views from an array of book records and fills the cache with
 * the books' lesson lists. Records come from the cache, from favourite books or from a caller's
 * setter; they wait for a cover check, become books and catalog groups, and then go to the placer,
 * which lays them out. The booksPut_ flag lets one set of records be put only once, so
 * initBookShelf has to reset the shelf before it can be filled again. The first successful put
 * also starts a queue of lesson-list requests. That queue and the user's own choice of a book
 * share one communicator, and the request tag tells their answers apart.
 */
#include "src/library/BookShelfView.h"

#include <algorithm>
#include <cstdlib>

#include "base/Json.h"
#include "base/NotificationCenter.h"
#include "base/Strings.h"
#include "net/HttpRequest.h"
#include "src/Common/state/CommonGlobal.h"
#include "src/Common/state/PathTools.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/widgets/AutoRemoveMessageView.h"
#include "src/Common/widgets/PLEUICreator.h"
#include "src/library/BookCatalogInfo.h"
#include "src/library/BookPlacer.h"
#include "src/net/NetworkTools.h"
#include "src/net/ResourceUpdateManager.h"
#include "src/net/ServerCommunicator.h"
#include "src/net/TeacherServerCommunicator.h"
#include "src/storage/Book.h"
#include "src/storage/NewInfoChecker.h"
#include "src/storage/TeacherCourseInfoCacheManager.h"
#include "src/storage/TeacherStorageWrapper.h"
#include "ui/Application.h"
#include "ui/ImageView.h"
#include "ui/RefreshControl.h"
#include "ui/ScrollView.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/Touch.h"
#include "ui/Window.h"

namespace {

// The shelves whose cover check has not finished yet. The resource manager keeps a single
// finishing callback, so every waiting shelf is put when it runs, not only the last one that
// asked: an earlier shelf would otherwise stay empty.
std::vector<std::weak_ptr<BookShelfView>>& waitingShelves() {
    // Weak entries let a shelf be destroyed while it waits; putWaitingShelves skips those that no
    // longer lock.
    static std::vector<std::weak_ptr<BookShelfView>> shelves;
    return shelves;
}

// A text read as an integer the way the server's ids are compared: leading digits (with a
// sign), 0 when there are none.
std::int64_t integerOf(const base::Value& value) {
    if (value.isInt() || value.isDouble()) return value.longLongValue();
    if (value.isString()) {
        const std::string text = value.stringValue();
        // strtoll stops at the first character that is no digit and clamps a number too large for
        // the type, so "12a" gives 12 and "abc" gives 0. Two different texts can therefore give
        // the same integer.
        return std::strtoll(text.c_str(), nullptr, 10);
    }
    return 0;
}

// Gives the id in the text form used as queue entry and cache key. Anything but a string or an
// integer, a double included, gives empty text, which beginCacheCategoryInfo leaves out of the
// queue.
std::string idTextOf(const base::Value& id) {
    if (id.isString()) return id.stringValue();
    if (id.isInt()) return std::to_string(id.longLongValue());
    return {};
}

}  // namespace

BookShelfView::BookShelfView(const gfx::Rect& frame) : ui::View(frame) {}

// Both helpers may be null here: the communicator is made by the first lesson-list request and the
// checker by setUp. The communicator was given this shelf as its delegate, so its environment is
// cleared before the shelf goes.
BookShelfView::~BookShelfView() {
    base::NotificationCenter::defaultCenter().removeObserver(this);
    if (categoryCommunicator_) categoryCommunicator_->clearEnvironment();
    if (newInfoChecker_) newInfoChecker_->clear();
}

namespace {
// The shelf's own tap is for its background: a touch on a book is the book's alone. An own practice
// book waits to see whether a second tap follows, and the shelf's tap, recognised meanwhile, would
// otherwise cancel the book's single tap.
class ShelfBackgroundTap final : public ui::GestureRecognizerDelegate {
  public:
    bool gestureRecognizer_shouldReceiveTouch(ui::GestureRecognizer&, ui::Touch& touch) override {
        // The touch may land on a view nested inside a book view, so the whole chain of superviews
        // is searched, not just the touched view.
        for (auto view = touch.view(); view; view = view->superview())
            if (dynamic_cast<BookView*>(view.get())) return false;
        return true;
    }
};
}  // namespace

// Runs after construction because sharedAs needs an object already owned by a shared pointer and
// the steps below are virtual. The scroll view must come before initBookShelf, which uses
// scrollView_ without a null check.
void BookShelfView::setUp() {
    ui::View::setUp();
    newInfoChecker_ = createNewInfoChecker();
    bookPlacer_ = std::make_shared<BookPlacer>(sharedAs<BookShelfView>());
    setBackgroundColor(gfx::Color(222.0 / 255, 222.0 / 255, 222.0 / 255, 1));
    initScrollView();
    initBookShelf();
    addObservers();
    // The recogniser belongs to this view, so a strong capture in its action would keep the shelf
    // alive through itself.
    std::weak_ptr<BookShelfView> weak = sharedAs<BookShelfView>();
    auto tap = std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer&) {
        if (auto shelf = weak.lock()) shelf->handleTapped();
    });
    // The member keeps the delegate alive as long as the shelf, whatever kind of reference the
    // recogniser holds.
    shelfTapDelegate_ = std::make_shared<ShelfBackgroundTap>();
    tap->setDelegate(shelfTapDelegate_);
    addGestureRecognizer(tap);
}

// ---- Edition products ------------------------------------------------------------------------

std::shared_ptr<ServerCommunicator> BookShelfView::createServerCommunicator() {
    return std::make_shared<TeacherServerCommunicator>();
}

std::shared_ptr<PLECourseInfoCacheManager> BookShelfView::courseInfoCacheManager() {
    return TeacherCourseInfoCacheManager::sharedInstance();
}

std::shared_ptr<StorageWrapperBase> BookShelfView::storageWrapper() {
    return TeacherStorageWrapper::sharedInstance();
}

std::shared_ptr<NewInfoChecker> BookShelfView::createNewInfoChecker() {
    return NewInfoChecker::create();
}

// ---- Overridable operations ------------------------------------------------------------------

void BookShelfView::addObservers() {}

void BookShelfView::handleTapped() {
    base::NotificationCenter::defaultCenter().post(BookView::kMsgHideDeleteBookButton);
}

// initBookShelf calls this on every reset. Clearing booksPut_ here is what lets putBooksToShelf
// run again, so an override that leaves it out would leave the emptied shelf empty.
void BookShelfView::initVariables() {
    backViewOffset = 0;
    bookNumberPerLayer = 3;
    booksPut_ = false;
}

// Read once, when initScrollView creates the scroll view; a later change of the bounds does not
// reach the scroll view through this method. A shelf 480 high gives 416.
double BookShelfView::getScrollViewHeight() {
    return bounds().size.height - 20 - 44;
}

void BookShelfView::addPullRefreshAction() {
    updateShelf();
}

void BookShelfView::updateShelf() {
    // Online, the shelf is emptied at once and filling it is left to the edition's fetch. Offline,
    // no reset is needed here because getCachedBookshelfInfo does its own; the refresh is told to
    // stop first, as that reset reads the scroll view's top inset.
    if (NetworkTools::isNetConnected()) {
        initBookShelf();
        getBookshelfInfoFromServer();
    } else {
        endRefreshing();
        getCachedBookshelfInfo();
    }
}

void BookShelfView::addExtraFuncBook() {}

void BookShelfView::handleNoBook() {
    AutoRemoveMessageView::show_withContainerView_duration_completion(
        kNoBookMessage, sharedAs<ui::View>(), AutoRemoveMessageView::kDefaultDuration, {});
}

void BookShelfView::placeFavoriteHelpImageView(const std::shared_ptr<ui::ImageView>&) {}

void BookShelfView::showFavoriteHelp() {
    // A help view from an earlier call is taken off first, so repeated calls do not stack them.
    if (favoriteHelpView_) favoriteHelpView_->removeFromSuperview();
    favoriteHelpView_ = ui::ImageView::create(frame());
    favoriteHelpView_->setBackgroundColor(gfx::Color::white());
    auto picture = PLEUICreator::createImageViewFromImagename_use2X(favoriteHelpImageName, true);
    // On phones the picture is shown at half its frame size: 640 by 400 becomes 320 by 200.
    if (picture && DeviceTools::isPhone()) {
        gfx::Rect f = picture->frame();
        f.size.width *= 0.5;
        f.size.height *= 0.5;
        picture->setFrame(f);
    }
    // The base hook adds nothing, so the picture appears only if an override places it in the help
    // view. Without a picture the help view is plain white.
    if (picture) placeFavoriteHelpImageView(picture);
    addSubview(favoriteHelpView_);
    // The view was created with the shelf's frame, which is in the superview's coordinates.
    // Centring it on the bounds puts it over the shelf even when the shelf's origin is not zero.
    favoriteHelpView_->setCenter(gfx::Point{bounds().size.width / 2, bounds().size.height / 2});
}

bool BookShelfView::canPutBookToShelf() {
    return hasRecords();
}

void BookShelfView::createBookArray() {
    for (const base::Value& record : bookInfoArray_.items()) {
        auto book = getBook(record);
        if (!book) continue;
        // Only bookArray drops a repeated id, keeping the first record's book. The groups are
        // offered the book of every usable record, so a second record for the same book can still
        // bring it into another catalog.
        if (!isBookHasAdded(*book)) bookArray.push_back(book);
        addBookToBookCatalog(book);
    }
    for (auto& group : bookShelfCatalogInfoArray) {
        // The sort runs after all records are in, and being stable it keeps books with equal
        // titles in record order. Only the groups are sorted; bookArray stays in record order.
        std::stable_sort(group->bookInfoArray.begin(), group->bookInfoArray.end(),
                         [](const std::shared_ptr<Book>& a, const std::shared_ptr<Book>& b) {
                             return isTitleOrderedBefore(a->title, b->title);
                         });
    }
}

void BookShelfView::putBooksToShelf() {
    // Several paths may ask for a put, such as a cover check that finishes late. Once the books
    // are placed, further calls do nothing until the flag is cleared.
    if (booksPut_) return;
    initBookParameters();
    bookShelfCatalogInfoArray.clear();
    bookArray.clear();
    if (canPutBookToShelf()) {
        createBookArray();
        // Clearing the arrays only lets go of the references. Layers leave the scroll view through
        // removeBooksFromShelf, which initBookShelf runs before a fresh put.
        bookLayerArray.clear();
        bookViewArray.clear();
        placeBooks();
        booksPut_ = true;
        // Background caching starts once in the life of a shelf: cachingBegun_ is not reset by
        // initBookShelf, so a refresh does not queue all the books again.
        if (hasRecords() && !cachingBegun_) beginCacheCategoryInfo(bookInfoArray_);
    } else if (CommonGlobal::sharedInstance().isForFavoriteShow()) {
        showFavoriteHelp();
    }
}

// The spans and firstBookLeftTopPoint must be set before this runs, since the offset and layer
// height are worked out from them. With a first book at y 50 and a vertical span of 30,
// backViewOffset is 20; a cover 100 high gives layers 130 high.
void BookShelfView::initBookParameters() {
    backViewOffset = firstBookLeftTopPoint.y - bookSpanY;
    layerHeight = Book::coverSizeForDevice().height + bookSpanY;
    bookTitleFontSize = 16;
    bookTitleColor = gfx::Color(135.0 / 255, 135.0 / 255, 134.0 / 255, 1);
    if (DeviceTools::isPad())
        bookSpanForFixColumn = 81.5;
    else if (DeviceTools::is5p5InchPhone())
        bookSpanForFixColumn = 53;
    else if (DeviceTools::is4p7InchPhone())
        bookSpanForFixColumn = 27.5655;
    else
        bookSpanForFixColumn = 23.5;
}

std::shared_ptr<Book> BookShelfView::getBook(const base::Value& record) {
    if (!record.isDictionary()) return nullptr;
    auto book = Book::fromRecord(record);
    updateBookCatalogsInBookshelf_byBookInfo(*book, record);
    return book;
}

gfx::Rect BookShelfView::getBackViewFrame() {
    return {};
}

void BookShelfView::getBookshelfInfoFromServer() {}

void BookShelfView::didBookViewIsSelected(BookView& bookView) {
    // The delegate is held weakly, so a choice made after the owner has gone is dropped.
    if (auto owner = delegate()) owner->didBookViewIsSelected(bookView);
}

void BookShelfView::didLockedBookViewIsSelected(const std::string& bookId) {
    if (auto owner = delegate()) owner->didLockedBookViewIsSelected(bookId);
}

std::shared_ptr<BookView> BookShelfView::getBookView(const std::shared_ptr<Book>& book) {
    return getBookView_isDelayShow(book, false);
}

std::shared_ptr<BookView> BookShelfView::getBookView_isDelayShow(const std::shared_ptr<Book>& book,
                                                                 bool isDelayShow) {
    return BookView::initWithBookInfo(book, isDelayShow);
}

// ---- Building --------------------------------------------------------------------------------

void BookShelfView::initScrollView() {
    // The guard keeps a second call from adding another scroll view over the first.
    if (scrollView_) return;
    scrollView_ =
        ui::ScrollView::create(gfx::Rect{0, 0, bounds().size.width, getScrollViewHeight()});
    scrollView_->setContentSize(scrollView_->frame().size);
    scrollView_->setUserInteractionEnabled(true);
    addSubview(scrollView_);
    // A favourites shelf gets no refresh control, which is why endRefreshing checks for null.
    if (!CommonGlobal::sharedInstance().isForFavoriteShow()) makeRefreshControl();
}

void BookShelfView::makeRefreshControl() {
    refreshControl_ = ui::RefreshControl::create();
    refreshControl_->attachToScrollView(scrollView_);
    // The shelf owns the refresh control, so its action holds the shelf weakly to avoid a
    // reference cycle.
    std::weak_ptr<BookShelfView> weak = sharedAs<BookShelfView>();
    refreshControl_->addAction(
        [weak](ui::Control&) {
            if (auto shelf = weak.lock()) shelf->addPullRefreshAction();
        },
        ui::ControlEvent::ValueChanged);
}

void BookShelfView::endRefreshing() {
    if (refreshControl_) refreshControl_->endRefreshing();
}

void BookShelfView::initBookShelf() {
    bookShelfCatalogInfoArray.clear();
    bookArray.clear();
    // Layers have to be detached while bookLayerArray still lists them; after the array is cleared
    // the shelf has no handle on them.
    removeBooksFromShelf();
    scrollView_->setShowsHorizontalScrollIndicator(false);
    scrollView_->setShowsVerticalScrollIndicator(false);
    scrollView_->setScrollEnabled(true);
    // The top, below a refresh that is still turning.
    scrollView_->setContentOffset(gfx::Point{0, -scrollView_->contentInset().top});
    // The help view covers the shelf, so a reset takes it away before books may be put;
    // putBooksToShelf shows it again if there are still none.
    if (favoriteHelpView_) {
        favoriteHelpView_->removeFromSuperview();
        favoriteHelpView_.reset();
    }
    initVariables();
}

void BookShelfView::removeBooksFromShelf() {
    for (auto& layer : bookLayerArray) layer->removeFromSuperview();
    bookLayerArray.clear();
    bookViewArray.clear();
}

// ---- Loading and putting ---------------------------------------------------------------------

void BookShelfView::getBookshelfInfo() {
    getCachedBookshelfInfo();
    // Cached records without any third-level catalog are not taken as enough: they are still put
    // on the shelf, but the server is asked as well.
    if (hasRecords() && hasThirdLevelCatalogInBookInfo(bookInfoArray_)) {
        if (newInfoChecker_) newInfoChecker_->checkNewInfo();
        return;
    }
    // The cached shelf may already have been put, so the flag is cleared to let the server's
    // records be put after it.
    booksPut_ = false;
    getBookshelfInfoFromServer();
}

void BookShelfView::getCachedBookshelfInfo() {
    makeCachedBookshelfInfo();
    initBookShelf();
    putBooksToShelfWithCoverCheck();
}

void BookShelfView::makeCachedBookshelfInfo() {
    auto cache = courseInfoCacheManager();
    // With nothing cached, or with a cached value that is no array, the present records stay as
    // they are, and getCachedBookshelfInfo then puts those.
    if (!cache || !cache->hasCachedBookShelfInfo()) return;
    base::Value cached = cache->getCachedBookShelfInfo();
    if (cached.isArray()) bookInfoArray_ = std::move(cached);
}

void BookShelfView::putBooksToShelfWithCoverCheck() {
    auto& waiting = waitingShelves();
    // Drops this shelf's earlier entry along with dead ones, so a shelf that asks twice is put
    // once.
    std::erase_if(waiting, [this](const std::weak_ptr<BookShelfView>& w) {
        auto shelf = w.lock();
        return !shelf || shelf.get() == this;
    });
    waiting.push_back(sharedAs<BookShelfView>());
    auto manager = ResourceUpdateManager::sharedInstance();
    // Both the waiting entry and the callback are in place before the download starts, so a check
    // that finishes at once still finds them. The callback captures no shelf and reads the shared
    // list instead.
    manager->setDidUpdateResourceFinished([] { putWaitingShelves(); });
    std::vector<std::string> covers;
    for (const base::Value& record : bookInfoArray_.items()) {
        if (record.isDictionary() && record["cover_v2"].isString())
            covers.push_back(record["cover_v2"].stringValue());
    }
    manager->downloadCoverResourceByPathArray_hud(covers,
                                                  ui::Application::sharedApplication().keyWindow());
}

void BookShelfView::putWaitingShelves() {
    std::vector<std::weak_ptr<BookShelfView>> shelves;
    // The list is emptied before any shelf is put. A shelf that asks for another cover check while
    // being put then joins a fresh list and does not change the one being walked.
    shelves.swap(waitingShelves());
    for (auto& weak : shelves)
        if (auto shelf = weak.lock()) shelf->putBooksToShelf();
}

void BookShelfView::placeBooks() {
    // No groups at all also takes the catalog path; only exactly one group gives fixed columns.
    if (bookShelfCatalogInfoArray.size() == 1)
        bookPlacer_->placeBookLayerForFixColumn();
    else
        bookPlacer_->placeBookLayerByCatalog();
}

void BookShelfView::getFavoriteBooksInfo(const std::vector<std::shared_ptr<Book>>& books) {
    // Builds records in the shape getBook reads, so favourites pass through the same steps as
    // server records. They carry no "catalogs" key; the "CUSTOM" type is what sends a practice
    // book to its own catalog. Null books are skipped, and an empty list leaves an empty array,
    // for which hasRecords is false.
    base::Value records = base::Value::array();
    for (const auto& book : books) {
        if (!book) continue;
        base::Value record = base::Value::dictionary({{"lock", 0},
                                                      {"id", book->bookId},
                                                      {"name", book->title},
                                                      {"cover_v2", book->bookCoverImageName}});
        if (book->categoryArray.isArray()) record.set("list", book->categoryArray);
        if (book->isCustomizedBook) record.set("type", "CUSTOM");
        if (!book->owner.empty()) record.set("owner", book->owner);
        records.append(std::move(record));
    }
    bookInfoArray_ = std::move(records);
}

// ---- Books and catalogs ----------------------------------------------------------------------

std::shared_ptr<BookView> BookShelfView::getBookViewByBookId(const base::Value& bookId) const {
    // Both ids are compared as integers, so the text "0123" finds the book with id 123. Ids
    // without leading digits all read as 0 and match each other.
    const std::int64_t wanted = integerOf(bookId);
    for (const auto& view : bookViewArray) {
        if (view && view->book() && integerOf(base::Value(view->book()->bookId)) == wanted)
            return view;
    }
    return nullptr;
}

bool BookShelfView::isBookHasAdded(const Book& book) const {
    // Ids are compared here as exact text, unlike in getBookViewByBookId.
    return std::any_of(bookArray.begin(), bookArray.end(),
                       [&](const std::shared_ptr<Book>& b) { return b->bookId == book.bookId; });
}

bool BookShelfView::isThirdLevelCatalog(const std::string& catalogName) {
    // Exactly three marks are wanted, and "!!!!X" also begins with "!!!", hence the second test.
    return base::hasPrefix(catalogName, "!!!") && !base::hasPrefix(catalogName, "!!!!");
}

bool BookShelfView::hasThirdLevelCatalogInBookInfo(const base::Value& records) {
    for (const base::Value& record : records.items()) {
        if (!record.isDictionary()) continue;
        for (const base::Value& name : record["catalogs"].items())
            if (name.isString() && isThirdLevelCatalog(name.stringValue())) return true;
    }
    return false;
}

void BookShelfView::updateBookCatalogsInBookshelf_byBookInfo(Book& book,
                                                             const base::Value& record) {
    // A custom book goes to the practice catalog alone; the early return means its "catalogs"
    // names are not read.
    if (record["type"].isString() && record["type"].stringValue() == "CUSTOM") {
        book.isCustomizedBook = true;
        book.addCatalogToCatalogsInBookshelf(kPracticeBookCatalog);
        return;
    }
    for (const base::Value& name : record["catalogs"].items()) {
        if (!name.isString()) continue;
        const std::string text = name.stringValue();
        // The three marks are cut off, so "!!!Level 1" becomes the group name "Level 1", while
        // "!!!!Level 1" and plain "Level 1" are passed over.
        if (isThirdLevelCatalog(text)) book.addCatalogToCatalogsInBookshelf(text.substr(3));
    }
    if (book.catalogsInBookshelf.empty()) book.addCatalogToCatalogsInBookshelf(kDefaultCatalog);
}

void BookShelfView::addBookToBookCatalog(const std::shared_ptr<Book>& book) {
    bool taken = false;
    for (auto& group : bookShelfCatalogInfoArray) {
        const auto& names = book->catalogsInBookshelf;
        if (std::find(names.begin(), names.end(), group->catalog) != names.end()) {
            group->bookInfoArray.push_back(book);
            taken = true;
        }
    }
    // New groups are made only when none of the book's catalogs has a group yet. A book in several
    // existing groups is added to each of them.
    if (taken) return;
    for (const std::string& name : book->catalogsInBookshelf) {
        auto group = std::make_shared<BookCatalogInfo>(name);
        group->bookInfoArray.push_back(book);
        addThirdCatalog(group);
    }
}

const std::optional<std::vector<std::string>>& BookShelfView::orderedThirdCatalogs() {
    if (orderRead_) return orderedThirdCatalogs_;
    // Set before the reading, so a missing or malformed file is tried only once and later calls
    // return nullopt at once.
    orderRead_ = true;
    const auto path =
        PathTools::getUpdatableResourcePathBySubpath(std::optional<std::string>(kCatalogOrderFile));
    if (!path) return orderedThirdCatalogs_;
    const base::JsonResult parsed = base::Json::readFile(*path);
    if (!parsed.ok() || !parsed.value["third"].isArray()) return orderedThirdCatalogs_;
    std::vector<std::string> order;
    // An entry that is no string still takes a slot, so the positions of the names after it do not
    // shift.
    for (const base::Value& name : parsed.value["third"].items())
        order.push_back(name.isString() ? name.stringValue() : std::string());
    orderedThirdCatalogs_ = std::move(order);
    return orderedThirdCatalogs_;
}

void BookShelfView::addThirdCatalog(const std::shared_ptr<BookCatalogInfo>& catalogInfo) {
    auto& groups = bookShelfCatalogInfoArray;
    const auto& order = orderedThirdCatalogs();
    // Without an order list, or for a name the list does not hold, groups stand in the order in
    // which they first turned up.
    if (!order) return groups.push_back(catalogInfo);
    const auto positionInOrder = [&](const std::string& name) -> std::ptrdiff_t {
        const auto it = std::find(order->begin(), order->end(), name);
        return it == order->end() ? -1 : it - order->begin();
    };
    const auto groupOf = [&](const std::string& name) {
        return std::find_if(
            groups.begin(), groups.end(),
            [&](const std::shared_ptr<BookCatalogInfo>& g) { return g->catalog == name; });
    };
    const std::ptrdiff_t k = positionInOrder(catalogInfo->catalog);
    if (k < 0) return groups.push_back(catalogInfo);
    // The direct neighbours in the order are tried first: behind the predecessor, else in front of
    // the successor. With order A, B, C, D and groups A, D, adding C finds no B but finds D,
    // giving A, C, D.
    if (k > 0) {
        if (auto it = groupOf((*order)[k - 1]); it != groups.end()) {
            groups.insert(it + 1, catalogInfo);
            return;
        }
    }
    if (static_cast<std::size_t>(k + 1) < order->size()) {
        if (auto it = groupOf((*order)[k + 1]); it != groups.end()) {
            groups.insert(it, catalogInfo);
            return;
        }
    }
    // With neither neighbour present, the group goes before the first one that comes later in the
    // order. With order A to E and groups A, E, adding C puts it before E. Unlisted groups have
    // position -1 and are never chosen; if no later group exists, the new one goes to the end.
    const auto later =
        std::find_if(groups.begin(), groups.end(), [&](const std::shared_ptr<BookCatalogInfo>& g) {
            return positionInOrder(g->catalog) >= k;
        });
    groups.insert(later, catalogInfo);
}

bool BookShelfView::isTitleOrderedBefore(const std::string& a, const std::string& b) {
    return base::compare(a, b, base::NumericCompare) < 0;
}

// ---- Lesson lists ----------------------------------------------------------------------------

base::Value BookShelfView::getCachedBookCategoryInfoByBookId(const std::string& bookId) {
    auto cache = courseInfoCacheManager();
    if (!cache) return {};
    const base::Value reply = cache->getCachedBookCategoryInfoByBookId(bookId);
    // A nil value stands for no cache or an unusable reply, so callers test for an array before
    // using the result.
    return reply.isDictionary() ? reply["list"] : base::Value();
}

bool BookShelfView::hasCachedCategoryFileByBookId(const std::string& bookId) {
    auto cache = courseInfoCacheManager();
    return cache && cache->hasCachedBookCategoryInfoByBookId(bookId);
}

void BookShelfView::showCategoryByBook(BookView& bookView) {
    const std::string bookId = bookView.book() ? bookView.book()->bookId : std::string();
    // Checked before the cache: a list that needs updating is fetched anew even if a cached copy
    // exists.
    if (bookView.needUpdateBookCategoryInfo()) {
        getCategoryInfoFromServerByBookId_isUserSelectedBook(bookId, true);
        return;
    }
    const base::Value list = getCachedBookCategoryInfoByBookId(bookId);
    if (list.isArray() && !list.empty())
        tryToShowCategory();
    else
        getCategoryInfoFromServerByBookId_isUserSelectedBook(bookId, true);
}

void BookShelfView::beginCacheCategoryInfo(const base::Value& records) {
    cachingBegun_ = true;
    for (const base::Value& record : records.items()) {
        if (!record.isDictionary()) continue;
        const std::string id = idTextOf(record["id"]);
        if (!id.empty()) uncachedQueue_.push_back(id);
    }
    getCategoryInfo();
}

void BookShelfView::getCategoryInfo() {
    // Walks past books already cached and stops at the first that is not. That id stays at the
    // front while its request runs; the completion handler removes it and calls back here, so
    // background requests go one after another.
    while (!uncachedQueue_.empty()) {
        const std::string first = uncachedQueue_.front();
        if (!hasCachedCategoryFileByBookId(first)) {
            getCategoryInfoFromServerByBookId_isUserSelectedBook(first, false);
            return;
        }
        uncachedQueue_.erase(uncachedQueue_.begin());
    }
}

void BookShelfView::getCategoryInfoFromServerByBookId_isUserSelectedBook(const std::string& bookId,
                                                                         bool isUserSelectedBook) {
    const auto it = std::find(uncachedQueue_.begin(), uncachedQueue_.end(), bookId);
    // A chosen book further back in the queue takes the front place, and the running request is
    // cancelled for it. With queue 5, 8, 9, choosing 9 gives 9, 8, 5: the displaced book 5 stays
    // queued and gets its turn later.
    if (it != uncachedQueue_.end() && it != uncachedQueue_.begin()) {
        if (categoryCommunicator_) categoryCommunicator_->cancelRequest();
        std::iter_swap(it, uncachedQueue_.begin());
    }
    if (!categoryCommunicator_) categoryCommunicator_ = createServerCommunicator();
    std::weak_ptr<ServerCommunicatorDelegate> self = sharedAs<BookShelfView>();
    if (isUserSelectedBook) {
        categoryCommunicator_->setTag(kChosenBookTag);
        categoryCommunicator_->prepare_loadingInView_waitingMessage(self, sharedAs<ui::View>(),
                                                                    kGettingCategoryMessage);
    } else {
        categoryCommunicator_->setTag(kBackgroundTag);
        categoryCommunicator_->prepare_loadingInView(self, nullptr);
    }
    // The completion handler learns which book an answer belongs to from its info argument, so the
    // id is sent along in its text form; the request itself takes the integer.
    categoryCommunicator_->setAdditionalInfo(base::Value(bookId));
    categoryCommunicator_->getBookCategoryInfo(integerOf(base::Value(bookId)));
}

void BookShelfView::getUncachedCategoryInfoByBookId(const std::string& bookId) {
    // Removes every copy of the id, since repeated records can queue it twice. It also goes when
    // its reply could not be used: nothing was cached then, and getCategoryInfo would otherwise
    // ask for the same book over and over.
    std::erase(uncachedQueue_, bookId);
    if (!uncachedQueue_.empty()) getCategoryInfo();
}

void BookShelfView::tryToShowCategory() {
    if (didWantToShowCategory) didWantToShowCategory();
}

void BookShelfView::handleRequestCompletion_additionalInfo(net::HttpRequest& request,
                                                           const base::Value& info) {
    // Holds the shelf until the method ends, because the owner's callback run below may let go of
    // its last other reference.
    auto keep = sharedAs<BookShelfView>();
    const std::string bookId = info.isString() ? info.stringValue() : idTextOf(info);
    const base::Value reply = ServerCommunicator::parseObjectFromRequest(request);
    // A reply that is no dictionary is neither cached nor shown, but the queue still moves on
    // below.
    if (reply.isDictionary()) {
        if (request.tag() == kChosenBookTag)
            handleGetCategorySuccess_bookId(reply, bookId);
        else if (request.tag() == kBackgroundTag)
            handleBackgroundGetCategorySuccess_bookId(reply, bookId);
    }
    getUncachedCategoryInfoByBookId(bookId);
}

void BookShelfView::handleRequestFail_additionalInfo(net::HttpRequest& request,
                                                     const base::Value&) {
    auto keep = sharedAs<BookShelfView>();
    // The failed book stays where it is in the queue, so an offline pass loses no book: the
    // queue rests until the next successful answer takes it up again.
    if (request.tag() == kChosenBookTag) handleGetCategoryFailed();
}

void BookShelfView::handleGetCategorySuccess_bookId(const base::Value& reply,
                                                    const std::string& bookId) {
    // Caching comes first, so the list is already stored when the owner is asked to show it.
    handleBackgroundGetCategorySuccess_bookId(reply, bookId);
    tryToShowCategory();
}

void BookShelfView::handleBackgroundGetCategorySuccess_bookId(const base::Value& reply,
                                                              const std::string& bookId) {
    if (auto cache = courseInfoCacheManager()) cache->cacheBookCategoryInfo_byBookId(reply, bookId);
    if (auto store = storageWrapper()) {
        // Written as the book view reads it back when it decides whether the list is current.
        const base::Value stamp = reply["lastModified"];
        std::optional<std::string> version;
        // A reply without a "lastModified" value stores no version rather than an empty one.
        if (!stamp.isNilOrNull()) version = stamp.stringValue();
        store->setInfoVersionByInfoId_versionTag(bookId, version);
    }
}

void BookShelfView::handleGetCategoryFailed() {
    // The owner is asked to show the book after a failure too, so it must cope with finding an old
    // list in the cache or none.
    tryToShowCategory();
}

// ---- Layout ----------------------------------------------------------------------------------

gfx::Point BookShelfView::getBookCenterForFixColumn(int column) const {
    const float W = static_cast<float>(bounds().size.width);
    const float n = static_cast<float>(bookNumberPerLayer);
    gfx::Size cover = Book::coverSizeForDevice();
    // The column also indexes bookArray, so the cover measured is that of one of the first books,
    // whichever layer is being laid out. An index out of range or a null book falls back to the
    // device's cover size.
    if (column >= 0 && static_cast<std::size_t>(column) < bookArray.size() && bookArray[column])
        cover = bookArray[column]->coverSize;
    const float w = static_cast<float>(cover.width);
    const float h = static_cast<float>(cover.height);
    const float g = static_cast<float>(bookSpanForFixColumn);
    // Centres n covers and the n - 1 gaps between them, then steps to the middle of the column.
    // With W 320, n 3, w 80 and g 23.5 the margin is 16.5, so column 1 gives 16.5 + 103.5 + 40 =
    // 160, the middle of the shelf.
    const float x = (W - n * w - (n - 1) * g) / 2 + static_cast<float>(column) * (g + w) + w / 2;
    // The cover's lower edge rests on the bottom of the layer: a layer 130 high with a cover 100
    // high gives y 80, leaving 30 free above the book.
    const float y = static_cast<float>(layerHeight) - h / 2;
    return gfx::Point{x, y};
}
