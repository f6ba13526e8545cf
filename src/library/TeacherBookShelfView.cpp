/*
 * Lays out the teacher's bookshelf, refreshes it from the server and lets the teacher add practice
 * books. A refresh goes through the shared coordinator, whose callbacks store record versions,
 * reload the cached list and end the refresh. The adder entry is kept last in the book list, and
 * its view is remembered after a layout because new books and the hint are placed by it. A tap on
 * it arrives as a notification and leads through the cover choice to a create request; the answer
 * inserts the book while a background fetch renews the cache. Removal rebuilds the shelf from its
 * records.
 */
#include "src/library/TeacherBookShelfView.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "base/NotificationCenter.h"
#include "base/Strings.h"
#include "net/HttpRequest.h"
#include "src/Common/state/CommonGlobal.h"
#include "src/Common/state/FirstTimeGuideManager.h"
#include "src/Common/state/TeacherGlobal.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/Notifications.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/Common/widgets/AutoRemoveMessageView.h"
#include "src/Common/widgets/PLEUICreator.h"
#include "src/library/BookCategoryUpdateChecker.h"
#include "src/library/PracticeBookManager.h"
#include "src/library/TeacherBookInfoCoordinator.h"
#include "src/library/TeacherBookView.h"
#include "src/net/NetworkTools.h"
#include "src/net/TeacherServerCommunicator.h"
#include "src/storage/Book.h"
#include "src/storage/TeacherCourseInfoCacheManager.h"
#include "src/storage/TeacherGlobal_Stores.h"
#include "src/storage/TeacherStorageWrapper.h"
#include "ui/AlertView.h"
#include "ui/ImageView.h"

namespace {

// A book id as the shelf keys it: text as it is, a number in decimal with every digit.
std::string shelfBookIdText(const base::Value& id) {
    if (id.isString()) return id.stringValue();
    // Integers are tested first because a detour through double would lose digits above 2^53. A
    // double is cut to its whole part, so 12.0 and 12 both give "12". Other kinds give empty text,
    // which updateBookInfo and the create answer take as no id.
    if (id.isInt()) return std::to_string(id.longLongValue());
    if (id.isNumber()) return std::to_string(static_cast<long long>(id.doubleValue()));
    return {};
}

base::Value shelfViewObject(const std::shared_ptr<ui::View>& view) {
    return base::Value(std::static_pointer_cast<base::Object>(view));
}

std::int64_t shelfCatalogId() {
    return TeacherCourseInfoCacheManager::sharedInstance()->currentCatalogId();
}

// The hint beside the adder, "book_adder_helper" at half size, shrunk further on phones.
std::shared_ptr<ui::View> makeAdderHint(bool pad) {
    auto picture = PLEUICreator::createImageViewFromImagename_use2X("book_adder_helper", true);
    if (!picture || !picture->image()) return nullptr;
    if (!pad) {
        const gfx::Rect f = picture->frame();
        // On a phone the hint keeps three quarters of its size, so a picture of 200 by 120 becomes
        // 150 by 90.
        picture->setFrame(gfx::Rect{0, 0, f.width() * 0.75, f.height() * 0.75});
    }
    picture->setUserInteractionEnabled(false);
    return picture;
}

}  // namespace

TeacherBookShelfView::~TeacherBookShelfView() {
    // The shared coordinator can outlive this view, so its running request and its callbacks are
    // dropped here. The create request has a communicator of its own, which is let go separately.
    TeacherBookInfoCoordinator::sharedInstance()->clear();
    if (serverCommunicator_) serverCommunicator_->clearEnvironment();
    serverCommunicator_.reset();
    base::NotificationCenter::defaultCenter().removeObserver(this);
}

// The first-time flag doubles as the verification mark: the account counts as verified once
// isFirstEnterVerified() turns false. getBook() relies on this to unlock books.
bool TeacherBookShelfView::isAccountVerified() {
    return !FirstTimeGuideManager::isFirstEnterVerified();
}

// --- Overrides ----------------------------------------------------------------------------------

void TeacherBookShelfView::addObservers() {
    BookShelfView::addObservers();
    auto self = sharedAs<TeacherBookShelfView>();
    auto& center = base::NotificationCenter::defaultCenter();
    center.addObserver(self, BookView::kBookIsSelected,
                       &TeacherBookShelfView::handleBookIsSelected);
    center.addObserver(self, TeacherBookView::kMsgBookIsRemoved,
                       &TeacherBookShelfView::handleBookIsRemoved);
    std::weak_ptr<TeacherBookShelfView> weak = self;
    // This handler is registered under the raw pointer, the same key that the destructor passes to
    // removeObserver; the weak pointer guards the call itself.
    center.addObserver(this, TeacherBookView::kMsgUpdateCachedBookInfo,
                       [weak](const base::Notification&) {
                           if (auto shelf = weak.lock()) shelf->makeCachedBookshelfInfo();
                       });
    center.addObserver(self, kMsgDidHasVerify, &TeacherBookShelfView::handleMsgDidHasVerify);
}

void TeacherBookShelfView::handleTapped() {
    BookShelfView::handleTapped();
    hideBookAdderHelper();
}

void TeacherBookShelfView::initVariables() {
    BookShelfView::initVariables();
    backViewOffset = 24;
    bookNumberPerLayer = DeviceTools::isPad() ? 4 : 2;
    setBooksPut(false);
    canAddCustomBook_ = true;
    favoriteHelpImageName = "teacher_favorite_help_" + std::to_string(std::rand() % 2) + ".png";
    // The shelf is made the scroll delegate here only while the practice-book hint is still to be
    // shown, since its scroll handler serves just that hint.
    if (FirstTimeGuideManager::isFirstEnterPracticeBookPosition() && scrollView())
        scrollView()->setDelegate(
            std::static_pointer_cast<ui::ScrollViewDelegate>(sharedAs<TeacherBookShelfView>()));
}

void TeacherBookShelfView::initBookParameters() {
    const double s = DeviceTools::getUIScale();
    // These are base measures multiplied by the device's scale: at a scale of 0.5 the horizontal
    // gap is 37 and the first book starts at (27.5, 29.25). They are assigned before the base step
    // runs, so that step already finds them.
    bookSpanX = 74 * s;
    bookSpanY = 67.5 * s;
    spanBetweenTitleAndBook = 18.5 * s;
    spanBetweenTitleAndLeftBookshelfBorder = 55 * s;
    firstBookLeftTopPoint = gfx::Point{55 * s, 58.5 * s};
    BookShelfView::initBookParameters();
}

double TeacherBookShelfView::getScrollViewHeight() {
    return bounds().height();
}

void TeacherBookShelfView::placeFavoriteHelpImageView(
    const std::shared_ptr<ui::ImageView>& imageView) {
    const auto& help = favoriteHelpView();
    if (!help || !imageView) return;
    help->addSubview(imageView);
    const gfx::Rect area = help->bounds();
    const gfx::Rect f = imageView->frame();
    // The picture keeps 72 points free on the right and 85 below. In an area of 1024 by 700, a
    // picture of 200 by 100 lands at (752, 515).
    imageView->setFrame(gfx::Rect{area.width() - 72 - f.width(), area.height() - 85 - f.height(),
                                  f.width(), f.height()});
}

bool TeacherBookShelfView::canPutBookToShelf() {
    // A catalog that allows practice books gets its shelf laid out even when the base class sees
    // no reason to, because the adder alone needs a place on it.
    return BookShelfView::canPutBookToShelf() || TeacherGlobal_Stores::isCanCreateCutomizeBook();
}

std::shared_ptr<Book> TeacherBookShelfView::getBook(const base::Value& record) {
    auto book = BookShelfView::getBook(record);
    if (!book) return book;
    // The owner comes either as a dictionary with a "username" or as plain text. Names are
    // compared in lower case, so "TeacherA" and "teachera" are the same owner.
    const base::Value owner = record.get("owner");
    if (owner.isDictionary())
        book->owner = owner.get("username").stringValue();
    else if (owner.isString())
        book->owner = owner.stringValue();
    else
        book->owner.clear();
    // A book without an owner belongs to nobody, even while no user name is known.
    const auto& user = CommonGlobal::sharedInstance().currentUsername();
    book->isBelongToCurrentUser =
        !book->owner.empty() && user && base::lowercased(book->owner) == base::lowercased(*user);
    // The lock is lifted while the book is made from its record, so a book made before the account
    // was verified keeps its lock until it is made again.
    if (book->isLocked && isAccountVerified()) book->isLocked = false;
    return book;
}

gfx::Rect TeacherBookShelfView::getBackViewFrame() {
    const double s = DeviceTools::getUIScale();
    return gfx::Rect{0, 0, 1000 * s, 231 * s};
}

std::shared_ptr<BookView> TeacherBookShelfView::getBookView_isDelayShow(
    const std::shared_ptr<Book>& book, bool isDelayShow) {
    auto view = TeacherBookView::createWithBook(book, isDelayShow);
    view->setDelegate(std::static_pointer_cast<BookViewDelegate>(sharedAs<TeacherBookShelfView>()));
    return view;
}

void TeacherBookShelfView::getBookshelfInfoFromServer() {
    auto coordinator = TeacherBookInfoCoordinator::sharedInstance();
    // Clearing must come before the setters, since it drops the callbacks as well as the running
    // request. The callbacks hold the shelf weakly because the coordinator can outlive it.
    coordinator->clear();
    coordinator->setHudContainer(sharedAs<TeacherBookShelfView>());
    std::weak_ptr<TeacherBookShelfView> weak = sharedAs<TeacherBookShelfView>();
    coordinator->setDidGetBookInfo([weak](const base::Value& books) {
        if (auto shelf = weak.lock()) shelf->updateBookInfo(books);
    });
    coordinator->setDidGetBookInfoFailed([weak] {
        if (auto shelf = weak.lock()) shelf->confirmUpdateFinished();
    });
    coordinator->setDidGetAllBookInfo([weak] {
        if (auto shelf = weak.lock()) {
            shelf->confirmUpdateFinished();
            shelf->checkBookCategoryUpdate();
        }
    });
    coordinator->getBookshelfInfoFromServerByCatalogId(shelfCatalogId());
}

void TeacherBookShelfView::updateBookInfo(const base::Value& records) {
    setBookInfoArray(records);
    if (!records.isArray()) return;
    if (records.empty())
        AutoRemoveMessageView::show_withContainerView_duration_completion(
            kNoBookMessage, sharedAs<TeacherBookShelfView>(), kNoBookSeconds, nullptr);
    auto store = TeacherStorageWrapper::sharedInstance();
    for (const base::Value& record : records.items()) {
        if (!record.isDictionary()) continue;
        const std::string id = shelfBookIdText(record.get("id"));
        const base::Value stamp = record.get("lastModified");
        // A record without an id or a stamp has no version to store and is passed over; the others
        // are stored under the book's own id, apart from the tag of the whole list.
        if (id.empty() || stamp.isNilOrNull()) continue;
        store->setInfoVersionByInfoId_versionTag(id, stamp.stringValue());
    }
}

void TeacherBookShelfView::confirmUpdateFinished() {
    // The cache is read before the test, so after a failed fetch the shelf falls back to the
    // earlier list. An update is asked for only when that list is empty too and the network is
    // there; the refresh ends in either case.
    getCachedBookshelfInfo();
    const base::Value& records = bookInfoArray();
    const bool noRecords = !records.isArray() || records.empty();
    if (NetworkTools::isNetConnected() && noRecords)
        base::NotificationCenter::defaultCenter().post(kMsgNeedUpdateBookInfo);
    endRefreshing();
}

void TeacherBookShelfView::checkBookCategoryUpdate() {
    BookCategoryUpdateChecker::sharedInstance()->checkByBookList(bookInfoArray());
}

bool TeacherBookShelfView::canAddExtraBook() const {
    return canAddCustomBook_ && TeacherGlobal_Stores::isCanCreateCutomizeBook() &&
           !CommonGlobal::sharedInstance().isTestUser();
}

void TeacherBookShelfView::addExtraFuncBook() {
    if (CommonGlobal::sharedInstance().isForFavoriteShow()) return;
    auto adder = std::make_shared<Book>();
    adder->isAdder = true;
    adder->title = kAdderTitle;
    // The adder has to stay the last entry: putBooksToShelf() looks for its view at the end, and
    // createNewBookView() inserts a new book just before the last entry.
    bookArray.push_back(adder);
    adder->addCatalogToCatalogsInBookshelf(kPracticeBookCatalog);
    addBookToBookCatalog(adder);
}

void TeacherBookShelfView::createBookArray() {
    BookShelfView::createBookArray();
    if (canAddExtraBook()) addExtraFuncBook();
}

void TeacherBookShelfView::putBooksToShelf() {
    BookShelfView::putBooksToShelf();
    // The view remembered from the previous layout is dropped first. If the last view is not an
    // adder, none is remembered, and insertNewBook() then takes the rebuild path.
    adderView_.reset();
    if (canAddExtraBook() && !bookViewArray.empty() && bookViewArray.back()->book()->isAdder)
        adderView_ = bookViewArray.back();
    canShowAdderHint_ = false;
    if (FirstTimeGuideManager::isFirstEnterPracticeBookPosition()) {
        // The hint is meant for a teacher without a practice book of their own. Another teacher's
        // practice book does not count, and an empty list allows the hint.
        canShowAdderHint_ = std::none_of(bookArray.begin(), bookArray.end(), [](const auto& book) {
            return book->isCustomizedBook && book->isBelongToCurrentUser;
        });
    }
    // The wish to scroll is used up only when the books are really placed; otherwise the flag
    // stays set for a later layout.
    if (scrollToBottomWhenPut_ && isBooksPut()) {
        scrollToBottomWhenPut_ = false;
        scrollToBottom();
    }
    if (FirstTimeGuideManager::isFirstTimeByKey(kHasShownBookShelfKey)) {
        PLECommonTools::showMsgBox(kPullHelpMessage);
        FirstTimeGuideManager::hasEnterd(kHasShownBookShelfKey);
    }
}

void TeacherBookShelfView::didBookViewIsSelected(BookView& bookView) {
    // The adder has no book to open, so the base selection is skipped for it. Its own action runs
    // from the selection notification, in handleBookIsSelected().
    if (bookView.book()->isAdder) {
        hideBookAdderHelper();
        return;
    }
    BookShelfView::didBookViewIsSelected(bookView);
}

void TeacherBookShelfView::didLockedBookViewIsSelected(const std::string& bookId) {
    if (auto owner = delegate()) owner->didLockedBookViewIsSelected(bookId);
}

// --- Practice books -----------------------------------------------------------------------------

bool TeacherBookShelfView::isPlacedHere(const BookView& view) const {
    return std::any_of(bookViewArray.begin(), bookViewArray.end(),
                       [&view](const auto& placed) { return placed.get() == &view; });
}

void TeacherBookShelfView::handleBookIsSelected(const base::Notification& notification) {
    auto view = notification.object.objectAs<BookView>();
    // Other shelves' adders are theirs to answer.
    if (!view || !view->book()->isAdder || !isPlacedHere(*view)) return;
    if (!TeacherGlobal_Stores::isCanCreateCutomizeBook()) return;
    // The manager is kept as a member because it is needed again when the create request answers,
    // to report success or failure.
    if (!bookManager_) bookManager_ = std::make_shared<PracticeBookManager>();
    std::weak_ptr<TeacherBookShelfView> weak = sharedAs<TeacherBookShelfView>();
    bookManager_->showSelectBookCoverOn_withCancelCall_andOk(
        TeacherGlobal::sharedInstance().mainViewController(), [] {},
        [weak](const base::Value& info, const std::shared_ptr<ui::View>& loadingView) {
            if (auto shelf = weak.lock())
                shelf->requireAddBook_showLoadingOnView(info, loadingView);
        });
}

void TeacherBookShelfView::requireAddBook_showLoadingOnView(const base::Value& info,
                                                            const std::shared_ptr<ui::View>& view) {
    // This communicator is separate from the coordinator's, so a shelf refresh, which cancels the
    // coordinator's running request, does not cancel the creation of a book.
    if (!serverCommunicator_) serverCommunicator_ = std::make_shared<TeacherServerCommunicator>();
    serverCommunicator_->prepare_loadingInView(
        std::static_pointer_cast<ServerCommunicatorDelegate>(sharedAs<TeacherBookShelfView>()),
        view);
    // The tag is set before the request is sent, because both answer handlers ignore requests with
    // another tag.
    serverCommunicator_->setTag(kCreateBookTag);
    const std::string cover = shelfBookIdText(info.get("cover_index"));
    serverCommunicator_->createOneBookWithName_catalogs_cover_summary(
        info.get("cover_title").stringValue(), std::vector<std::string>{kPracticeBookServerCatalog},
        cover.empty() ? std::nullopt : std::optional<std::string>(cover), std::nullopt);
}

void TeacherBookShelfView::handleRequestCompletion(net::HttpRequest& request) {
    if (request.tag() != kCreateBookTag) return;
    const base::Value reply = ServerCommunicator::parseObjectFromRequest(request);
    if (bookManager_) bookManager_->addNewBookSuccessed();
    // The background fetch renews the cached shelf without calling this view back, so the new book
    // is put in by hand below.
    TeacherBookInfoCoordinator::sharedInstance()->getBookshelfInfoFromServerBackgroundByCatalogId(
        shelfCatalogId());
    const std::string bookId =
        reply.isDictionary() ? shelfBookIdText(reply.get("id")) : std::string();
    // An answer that names no book leaves the book to the refresh just asked for.
    if (bookId.empty()) return;
    insertNewBook(reply);
    if (!bookManager_) return;
    bookManager_->showAddNewCatagoryAfterCreateBookWithId_cancelCall_andOk(
        bookId, [] {},
        [](const base::Value& info, const std::shared_ptr<ui::View>& hud) {
            base::NotificationCenter::defaultCenter().post(
                notify::kCreateCategory, base::Value(),
                base::Value::dictionary(
                    {{"PracticeInfo", info}, {"PracticeHudContainer", shelfViewObject(hud)}}));
        });
}

void TeacherBookShelfView::handleRequestFail(net::HttpRequest& request) {
    if (request.tag() != kCreateBookTag) return;
    if (bookManager_) bookManager_->addNewBookFailed();
    // A 403 answer can carry the server's own explanation in "msg", which is shown in an alert;
    // failures with another status get the general message.
    if (request.responseStatus() == 403) {
        const base::Value reply = ServerCommunicator::parseObjectFromRequest(request);
        const base::Value message = reply.isDictionary() ? reply.get("msg") : base::Value();
        if (message.isString())
            ui::AlertView::create("提示", message.stringValue(), {}, std::string("OK"))->show();
        return;
    }
    AutoRemoveMessageView::show(kRequestFailed);
}

void TeacherBookShelfView::insertNewBook(const base::Value& reply) {
    auto book = std::make_shared<Book>();
    book->isBelongToCurrentUser = true;
    book->isCustomizedBook = true;
    book->owner = CommonGlobal::sharedInstance().currentUsername().value_or("");
    const std::string name = reply.get("name").stringValue();
    if (!name.empty()) book->title = name;
    const std::string cover = reply.get("cover_v2").stringValue();
    if (!cover.empty()) book->bookCoverImageName = cover;
    // The id as the server gave it: a text id stays text, a number keeps every digit.
    book->bookId = shelfBookIdText(reply.get("id"));
    book->addCatalogToCatalogsInBookshelf(kPracticeBookCatalog);

    // The reply is added to the records because a rebuild works from them; a book present only as
    // a view would be lost with the next one. A shelf that has no list yet starts with an empty
    // one.
    base::Value records = bookInfoArray().isArray() ? bookInfoArray() : base::Value::array();
    records.append(reply);
    setBookInfoArray(records);

    auto holder = adderView_ ? adderView_->superview() : nullptr;
    if (!holder) {
        // No adder on the shelf's last layer: the book takes its sorted place in a rebuild.
        rebuildFromRecords();
        return;
    }
    auto view = createNewBookView(book);
    holder->addSubview(view);
    const gfx::Rect placed = view->frame();
    const gfx::Rect adder = adderView_->frame();
    // The new book stands where the adder stood, and the adder moves one gap to its right. With
    // the book ending at 300, a gap of 74 and an adder 150 wide, the centre is 300 + 74 + 75 =
    // 449, so the adder spans 374 to 524.
    const double adderCenterX = placed.maxX() + bookSpanX + adder.width() / 2;
    auto strip = std::dynamic_pointer_cast<ui::ScrollView>(holder);
    if (!strip && adderCenterX + adder.width() / 2 > holder->bounds().width()) {
        // A fixed-column layer has no room past its last column: place by a rebuild instead.
        view->removeFromSuperview();
        rebuildFromRecords();
        return;
    }
    adderView_->setCenter(gfx::Point{adderCenterX, adderView_->center().y});
    if (strip) {
        const double right = adderView_->frame().maxX();
        gfx::Size size = strip->contentSize();
        // The strip's content only grows: an adder ending at 524 widens a content of 500 to 524
        // and leaves one of 600 as it is. Without this the adder could lie beyond the scrollable
        // range.
        if (right > size.width) {
            size.width = right;
            strip->setContentSize(size);
        }
    }
}

std::shared_ptr<TeacherBookView> TeacherBookShelfView::createNewBookView(
    const std::shared_ptr<Book>& book) {
    auto view = TeacherBookView::createWithBook(book);
    view->setDelegate(std::static_pointer_cast<BookViewDelegate>(sharedAs<TeacherBookShelfView>()));
    // The new view copies the adder's centre and row, so this has to run before insertNewBook()
    // moves the adder aside.
    if (adderView_) {
        view->setCenter(adderView_->center());
        view->rowIndex = adderView_->rowIndex;
    }
    view->index = static_cast<int>(bookViewArray.size());
    bookViewArray.push_back(view);
    // The book goes before the last entry to keep the adder at the end: A, B, adder becomes A, B,
    // new, adder. An empty list has no last entry to insert before, so the book is simply
    // appended.
    if (bookArray.empty())
        bookArray.push_back(book);
    else
        bookArray.insert(bookArray.end() - 1, book);
    newBookView_ = view;
    return view;
}

void TeacherBookShelfView::rebuildFromRecords() {
    initBookShelf();
    putBooksToShelfWithCoverCheck();
}

// --- Notifications ------------------------------------------------------------------------------

void TeacherBookShelfView::handleBookIsRemoved(const base::Notification& notification) {
    auto view = notification.object.objectAs<BookView>();
    if (!view) return;
    const std::string removedId = view->book()->bookId;
    base::Value records = bookInfoArray();
    if (records.isArray()) {
        base::Value kept = base::Value::array();
        // The count stands for "not found", as no index reaches it, and then every record is kept.
        // If several records share the id, only the last one goes: removing 7 from 7, 9, 7 leaves
        // 7, 9.
        std::size_t last = records.count();
        for (std::size_t i = 0; i < records.count(); ++i) {
            const base::Value record = records.at(i);
            if (record.isDictionary() && shelfBookIdText(record.get("id")) == removedId) last = i;
        }
        for (std::size_t i = 0; i < records.count(); ++i)
            if (i != last) kept.append(records.at(i));
        setBookInfoArray(kept);
    }
    // The rebuilt shelf is put once its covers are checked: it is scrolled to its end then, when
    // its height is known.
    scrollToBottomWhenPut_ = true;
    rebuildFromRecords();
    base::NotificationCenter::defaultCenter().post(BookView::kMsgShowDeleteBookButton);
}

void TeacherBookShelfView::handleMsgDidHasVerify(const base::Notification& notification) {
    if (!notification.object.isDictionary()) return;
    if (notification.object.get("type").stringValue() != kVerifyPass) return;
    // The notice's receiver has marked the user verified; the books made anew follow that mark.
    removeBooksFromShelf();
    setBooksPut(false);
    putBooksToShelfWithCoverCheck();
}

void TeacherBookShelfView::scrollToBottom() {
    auto scroll = scrollView();
    if (!scroll) return;
    // The offset leaves kBottomRoom of the content's end out of view. When the content is no
    // taller than the viewport plus that room, the difference is not positive and the offset is
    // held at 0.
    const double y =
        std::max(0.0, scroll->contentSize().height - kBottomRoom - scroll->bounds().height());
    scroll->setContentOffset_animated(gfx::Point{0, y}, false);
}

// --- The adder hint -----------------------------------------------------------------------------

void TeacherBookShelfView::hideBookAdderHelper() {
    if (adderHint_) adderHint_->removeFromSuperview();
    adderHint_.reset();
}

void TeacherBookShelfView::scrollViewDidScroll(ui::ScrollView& scrollView) {
    // This runs with each scroll event, so it leaves early when the hint is not wanted, when the
    // last layout found no adder, or when a hint is already up; the last test prevents a second
    // one.
    if (!canShowAdderHint_ || !adderView_ || adderHint_) return;
    auto holder = adderView_->superview();
    if (!holder) return;
    const gfx::Rect adderInShelf = holder->convertRect_toView(adderView_->frame(), this);
    if (scrollView.contentOffset().y + scrollView.bounds().height() < adderInShelf.y()) return;
    const bool pad = DeviceTools::isPad();
    adderHint_ = makeAdderHint(pad);
    // Without a picture nothing is recorded as shown, so the hint can still appear another time.
    if (!adderHint_) return;
    const gfx::Rect adder = adderView_->frame();
    const gfx::Rect hint = adderHint_->frame();
    // The hint starts 10 points right of the adder on a tablet and overlaps it by 36 on a phone,
    // centred on its height: an adder at y 40 with height 200 puts a hint 120 high at y 80.
    adderHint_->setFrame(gfx::Rect{adder.maxX() + (pad ? 10 : -36),
                                   adder.y() + (adder.height() - hint.height()) / 2, hint.width(),
                                   hint.height()});
    holder->addSubview(adderHint_);
    // The hint is recorded as shown only once it is in the view; the next layout reads that mark
    // and turns the hint off.
    FirstTimeGuideManager::hasEnterdPracticeBookPosition();
}
