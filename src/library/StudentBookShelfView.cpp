/*
 * Fills the shelf with the current catalog's books and adds the student's helper pictures and
 * gestures to BookShelfView. getBookshelfInfoFromServer starts a request whose answer arrives in
 * handleRequestCompletion; a list then goes on to handleAllInfoUpdated, which caches it, records
 * versions and rebuilds the shelf, while a failure falls back to the cached list. versionTag_
 * carries the answer's Etag between these steps and is cleared before each request. Taps, updates
 * and book selections first or last clear the helper pictures through hideHelpers.
 */
#include "src/library/StudentBookShelfView.h"

#include <cstdlib>

#include "base/NotificationCenter.h"
#include "base/Settings.h"
#include "gfx/Color.h"
#include "gfx/Layer.h"
#include "net/HttpRequest.h"
#include "src/Common/state/CommonGlobal.h"
#include "src/Common/state/FirstTimeGuideManager.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/Notifications.h"
#include "src/Common/widgets/PLEUICreator.h"
#include "src/library/StudentBookView.h"
#include "src/net/ServerCommunicator.h"
#include "src/net/StudentServerCommunicator.h"
#include "src/storage/StorageEnvironment.h"
#include "src/storage/StudentCourseInfoCacheManager.h"
#include "src/storage/StudentStorageWrapper.h"
#include "ui/ImageView.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/Window.h"

namespace {
// Ids may come as text or as numbers: 42 and "42" both give "42", so they name the same version
// entry. Other kinds give nullopt, and the caller skips that book's version.
std::optional<std::string> bookIdText(const base::Value& id) {
    if (id.isString()) return id.stringValue();
    if (id.isNumber()) return std::to_string(id.longLongValue());
    return std::nullopt;
}
}  // namespace

StudentBookShelfView::~StudentBookShelfView() {
    // The communicator was prepared with this shelf as its delegate, so its environment is cleared
    // before the shelf goes away.
    if (serverCommunicator_) serverCommunicator_->clearEnvironment();
}

void StudentBookShelfView::setUp() {
    BookShelfView::setUp();
    if (!base::Settings::get(kStatisticsSetting).boolValue()) return;
    // The shelf owns the recognizer and the recognizer owns this closure; a strong pointer here
    // would form a cycle and keep the shelf alive forever. sharedAs also needs the shelf to be
    // held by a shared_ptr already, so this cannot move into a constructor.
    std::weak_ptr<StudentBookShelfView> weak = sharedAs<StudentBookShelfView>();
    doubleTap_ = std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer&) {
        if (auto shelf = weak.lock()) shelf->handleDoubleTap();
    });
    doubleTap_->setNumberOfTapsRequired(2);
    addGestureRecognizer(doubleTap_);
}

std::shared_ptr<ServerCommunicator> StudentBookShelfView::createServerCommunicator() {
    return std::make_shared<StudentServerCommunicator>();
}

std::shared_ptr<PLECourseInfoCacheManager> StudentBookShelfView::courseInfoCacheManager() {
    return StudentCourseInfoCacheManager::sharedInstance();
}

std::shared_ptr<StorageWrapperBase> StudentBookShelfView::storageWrapper() {
    return StudentStorageWrapper::sharedInstance();
}

void StudentBookShelfView::initVariables() {
    // The base runs first so that the values set below replace its own.
    BookShelfView::initVariables();
    // A rebuilt shelf starts without the empty-favourites picture.
    if (favoriteFish_) favoriteFish_->removeFromSuperview();
    favoriteFish_.reset();
    favoriteHelpImageName = DeviceTools::isPad() ? "favorite_help.png" : "favorite_help_iPhone.png";
    backViewOffset = DeviceTools::isPad() ? -7 : 4.75;
}

void StudentBookShelfView::initBookParameters() {
    if (CommonGlobal::sharedInstance().isForFavoriteShow()) {
        // Favourites come from the local store, without a request to the service.
        if (auto store = storageWrapper()) getFavoriteBooksInfo(store->getFavoriteBooks());
    }
    if (DeviceTools::isPad()) {
        bookSpanX = 66;
        bookSpanY = 86;
        spanBetweenTitleAndBook = 20;
        spanBetweenTitleAndLeftBookshelfBorder = 46.5;
        firstBookLeftTopPoint = gfx::Point{46.5, 77};
    } else {
        if (DeviceTools::is5p5InchPhone()) {
            bookSpanX = 40;
            bookSpanY = 42.5;
        } else if (DeviceTools::is4p7InchPhone()) {
            bookSpanX = 33.4305;
            bookSpanY = 59.2365;
        } else {
            bookSpanX = 28.5;
            bookSpanY = 50.5;
        }
        spanBetweenTitleAndBook = 11;
        spanBetweenTitleAndLeftBookshelfBorder = 20;
        firstBookLeftTopPoint = gfx::Point{20, 41};
        bookNumberPerLayer = 2;
        // Comes after the choice by screen size, so that its 22 replaces whichever bookSpanY was
        // picked above.
        if (CommonGlobal::sharedInstance().isForFavoriteShow()) {
            bookSpanY = 22;
            firstBookLeftTopPoint = gfx::Point{13.5, 22.5};
        }
    }
    // Carried across the base call, which may set bookSpanY itself, and put back on the last line.
    // A 4.7-inch phone thus ends with 59.2365, or with 22 when showing favourites.
    const double spanY = bookSpanY;
    BookShelfView::initBookParameters();
    if (!DeviceTools::isPad()) {
        // Set after the base call so that the base cannot overwrite it.
        bookTitleFontSize = 15;
        if (CommonGlobal::sharedInstance().isForFavoriteShow()) bookSpanForFixColumn = 6;
    }
    bookSpanY = spanY;
}

gfx::Rect StudentBookShelfView::getBackViewFrame() {
    return gfx::Rect{0, 0, 608, 231};
}

void StudentBookShelfView::getBookshelfInfoFromServer() {
    // The earlier communicator is let go before a new one takes its place, since both would have
    // this shelf as delegate.
    if (serverCommunicator_) serverCommunicator_->clearEnvironment();
    serverCommunicator_ = std::make_shared<StudentServerCommunicator>();
    // The waiting message covers the whole window when the shelf is in one, otherwise just the
    // shelf.
    serverCommunicator_->prepare_loadingInView_waitingMessage(
        std::static_pointer_cast<ServerCommunicatorDelegate>(sharedAs<StudentBookShelfView>()),
        window() ? std::static_pointer_cast<ui::View>(window()) : sharedAs<ui::View>(),
        std::string(kWaitingMessage));
    // Tag 0 marks the bookshelf request; both answer handlers ignore a communicator with another
    // tag.
    serverCommunicator_->setTag(0);
    // Keeps the tag of an earlier answer from being stored with the list this request brings.
    versionTag_.reset();
    serverCommunicator_->getBookshelfInfoByCatalog(
        StudentCourseInfoCacheManager::sharedInstance()->currentCatalogId());
}

// Only a list moves the shelf on; its body is cached before any tag names it.
void StudentBookShelfView::handleRequestCompletion(net::HttpRequest& request) {
    if (serverCommunicator_ && serverCommunicator_->tag() != 0) return;
    const std::string etag = request.responseHeaders().value("Etag");
    // An answer without the header leaves the tag unset; its books are still cached and shown, but
    // no shelf tag is stored.
    if (!etag.empty()) versionTag_ = etag;
    base::Value reply = ServerCommunicator::parseObjectFromRequest(request);
    if (!reply.isArray()) {
        // The Etag just read belongs to an answer that is not used, so it must not stay behind.
        versionTag_.reset();
        endRefreshing();
        return;
    }
    // The reply is moved from here on; later steps read the books through bookInfoArray().
    setBookInfoArray(std::move(reply));
    handleAllInfoUpdated();
}

void StudentBookShelfView::handleAllInfoUpdated() {
    auto cache = courseInfoCacheManager();
    if (cache) cache->createSubRootPathByCatalogId(cache->currentCatalogId());
    // False without a cache manager or when caching fails. Versions and the notification are then
    // skipped, but the shelf is still rebuilt from the list in memory.
    const bool cached = cache && cache->cacheBookShelfInfo(bookInfoArray());
    if (cached) {
        if (auto store = storageWrapper()) {
            for (const auto& book : bookInfoArray().items()) {
                const auto id = bookIdText(book.get("id"));
                const base::Value modified = book.get("lastModified");
                // A book lacking a usable id or date is passed over alone; the others still get
                // their versions.
                if (id && !modified.isNilOrNull())
                    store->setInfoVersionByInfoId_versionTag(*id, modified.stringValue());
            }
            if (versionTag_)
                store->setInfoVersionByInfoId_versionTag(
                    StorageEnvironment::getBookShelfInfoVersionId(), versionTag_);
        }
        // Needs a cached list that came with an Etag, but not a store.
        if (versionTag_)
            base::NotificationCenter::defaultCenter().post(notify::kMsgNeedUpdateBookInfoDone);
    }
    initBookShelf();
    putBooksToShelfWithCoverCheck();
    endRefreshing();
}

void StudentBookShelfView::handleRequestFail(net::HttpRequest&) {
    if (serverCommunicator_ && serverCommunicator_->tag() != 0) return;
    // The books shown next come from the cache, so versionTag() must not name an answer from the
    // service.
    versionTag_.reset();
    getCachedBookshelfInfo();
    endRefreshing();
}

void StudentBookShelfView::handleNoBook() {
    // An empty favourites shelf has its own picture, see showFavoriteHelp, so the base's handling
    // is left out.
    if (CommonGlobal::sharedInstance().isForFavoriteShow()) return;
    BookShelfView::handleNoBook();
}

void StudentBookShelfView::showFavoriteHelp() {
    setBackgroundColor(gfx::Color::white());
    // Keeps repeated calls from stacking one fish on another.
    if (favoriteFish_) favoriteFish_->removeFromSuperview();
    const bool pad = DeviceTools::isPad();
    favoriteFish_ = createFavoriteFish(bounds(), pad ? 168 : 31, pad ? 206 : 163);
    if (favoriteFish_) addSubview(favoriteFish_);
}

std::shared_ptr<ui::ImageView> StudentBookShelfView::createFavoriteFish(const gfx::Rect& in,
                                                                        double left,
                                                                        double bottom) {
    // The remainder is 0 or 1, giving for instance "favorite_fish_1.png" on a pad.
    const std::string name = "favorite_fish_" + std::to_string(std::rand() % 2) +
                             (DeviceTools::isPad() ? ".png" : "_iPhone.png");
    auto fish = PLEUICreator::createImageViewFromImagename_use2X(name, true);
    if (!fish || !fish->image()) return nullptr;
    const gfx::Size size = fish->frame().size;
    // The top edge is worked out from the bottom: in a view 1000 high, with bottom 206 and a
    // picture 100 high, y is 694. The origin of the given rectangle is not added, so pass bounds
    // that start at 0, 0.
    fish->setFrame(gfx::Rect{left, in.height() - bottom - size.height, size.width, size.height});
    // The space above the fish takes up changes in height, so its distance from the bottom stays
    // the same.
    fish->setAutoresizingMask(ui::Autoresizing::FlexibleTopMargin);
    // Touches on the picture go through to the shelf beneath it.
    fish->setUserInteractionEnabled(false);
    return fish;
}

void StudentBookShelfView::placeFavoriteHelpImageView(
    const std::shared_ptr<ui::ImageView>& imageView) {
    const auto& help = favoriteHelpView();
    if (!help || !imageView) return;
    help->addSubview(imageView);
    // A subview's centre is given in its parent's own coordinates, hence the bounds and not the
    // frame: a help view of 200 by 100 puts it at 100, 50.
    const gfx::Rect b = help->bounds();
    imageView->setCenter(gfx::Point{b.width() / 2, b.height() / 2});
}

void StudentBookShelfView::addPullRefreshAction() {
    BookShelfView::addPullRefreshAction();
    hidePullHelp();
}

void StudentBookShelfView::handleTapped() {
    BookShelfView::handleTapped();
    hideHelpers();
}

void StudentBookShelfView::updateShelf() {
    hideHelpers();
    BookShelfView::updateShelf();
}

void StudentBookShelfView::didBookViewIsSelected(BookView& bookView) {
    // Done before the base acts on the selection, so no helper is left over whatever that opens.
    hideHelpers();
    BookShelfView::didBookViewIsSelected(bookView);
}

std::shared_ptr<BookView> StudentBookShelfView::getBookView_isDelayShow(
    const std::shared_ptr<Book>& book, bool isDelayShow) {
    if (!book) return nullptr;
    auto view = StudentBookView::createWithBook(book, isDelayShow);
    if (view)
        view->setDelegate(
            std::static_pointer_cast<BookViewDelegate>(sharedAs<StudentBookShelfView>()));
    return view;
}

void StudentBookShelfView::hideHelpers() {
    // The notification lets observers elsewhere hide their helpers; this shelf removes its own
    // pull help directly.
    base::NotificationCenter::defaultCenter().post(notify::kMsgTapShelfViewToHideHelpers);
    hidePullHelp();
}

void StudentBookShelfView::hidePullHelp() {
    // Does no harm when no picture is showing, so callers need not check first.
    if (pullHelp_) pullHelp_->removeFromSuperview();
    pullHelp_.reset();
}

void StudentBookShelfView::checkShowPullHelp() {
    if (!FirstTimeGuideManager::isFirstEnterPullHelp()) return;
    pullHelp_ = PLEUICreator::createImageViewFromImagename(
        DeviceTools::isPad() ? "book_shelf_pull_help.png" : "book_shelf_pull_help_iPhone.png");
    // Leaves before hasEnterdPullHelp is called, so a picture that failed to load is not recorded
    // as shown.
    if (!pullHelp_ || !pullHelp_->image()) {
        pullHelp_.reset();
        return;
    }
    const gfx::Size s = pullHelp_->frame().size;
    // Centred along the top edge: a shelf 768 wide and a picture 300 wide give x 234.
    pullHelp_->setFrame(gfx::Rect{(bounds().width() - s.width) / 2, 0, s.width, s.height});
    addSubview(pullHelp_);
    FirstTimeGuideManager::hasEnterdPullHelp();
}

void StudentBookShelfView::handleDoubleTap() {
    // Read again although setUp checked it, since this method is public and the setting may have
    // changed since.
    if (!base::Settings::get(kStatisticsSetting).boolValue()) return;
    auto& global = CommonGlobal::sharedInstance();
    // The flag lives in CommonGlobal, not in this view, so it outlasts the shelf; the border below
    // is drawn from the flag's new value.
    global.setCanShowStatisticData(!global.canShowStatisticData());
    // The width alone turns the border on and off; the red is set either way.
    layerRef().setBorderWidth(global.canShowStatisticData() ? 2 : 0);
    layerRef().setBorderColor(gfx::Color(1, 0, 0, 1));
}
