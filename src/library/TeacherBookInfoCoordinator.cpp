/*
 * Fetches the bookshelf list in one or two requests and writes it to the cache together with its
 * version tag. The headers of an answer only park the "Etag"; the body decides whether it is
 * stored. Where practice books are possible, the first reply is cached and kept in memory, a
 * second request follows, and its reply is merged into the kept list. A counter that grows with a
 * new fetch or a clear lets the chain notice that a callback has replaced it. The failure path
 * drops the parked tags and leaves the cache alone.
 */
#include "src/library/TeacherBookInfoCoordinator.h"

#include <charconv>

#include "base/NotificationCenter.h"
#include "base/TestReset.h"
#include "net/HttpRequest.h"
#include "src/Common/state/CommonGlobal.h"
#include "src/Common/state/TeacherGlobal.h"
#include "src/net/TeacherServerCommunicator.h"
#include "src/storage/TeacherCourseInfoCacheManager.h"
#include "src/storage/TeacherGlobal_Stores.h"
#include "src/storage/TeacherStorageWrapper.h"
#include "ui/View.h"

namespace {

std::shared_ptr<TeacherBookInfoCoordinator>& instanceSlot() {
    static std::shared_ptr<TeacherBookInfoCoordinator> instance;
    return instance;
}

const base::TestResetRegistration coordinatorReset(
    "TeacherBookInfoCoordinator", base::ResetLayer::App,
    [] { TeacherBookInfoCoordinator::resetForTesting(); });

// The integer a book id stands for: a number, or text of decimal digits only (an optional
// leading "-"). Other ids ("cb1") have none.
std::optional<std::int64_t> integerOfId(const base::Value& id) {
    if (id.isInt()) return id.longLongValue();
    if (id.isDouble()) return static_cast<std::int64_t>(id.doubleValue());
    if (!id.isString()) return std::nullopt;
    const std::string& text = id.string();
    if (text.empty()) return std::nullopt;
    std::int64_t value = 0;
    const char* end = text.data() + text.size();
    // The whole text has to be consumed: "12" and "012" both give 12, while "12a" stops early and
    // "+5" fails at once, so those compare as text. Digits beyond the 64-bit range fail too and
    // are also left to the text comparison.
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

}  // namespace

std::shared_ptr<TeacherBookInfoCoordinator> TeacherBookInfoCoordinator::sharedInstance() {
    auto& slot = instanceSlot();
    if (!slot) slot = create();
    return slot;
}

void TeacherBookInfoCoordinator::resetForTesting() {
    instanceSlot().reset();
}

std::shared_ptr<TeacherBookInfoCoordinator> TeacherBookInfoCoordinator::create() {
    return std::shared_ptr<TeacherBookInfoCoordinator>(new TeacherBookInfoCoordinator());
}

TeacherBookInfoCoordinator::~TeacherBookInfoCoordinator() {
    if (serverCommunicator_) serverCommunicator_->clearEnvironment();
}

std::shared_ptr<TeacherServerCommunicator> TeacherBookInfoCoordinator::serverCommunicator() {
    if (!serverCommunicator_) serverCommunicator_ = std::make_shared<TeacherServerCommunicator>();
    return serverCommunicator_;
}

void TeacherBookInfoCoordinator::setHudContainer(std::shared_ptr<ui::View> view) {
    // Only a weak reference is kept, so the coordinator does not prolong the life of the view; if
    // the view is gone when a request starts, there is no overlay.
    hudContainer_ = view;
}

void TeacherBookInfoCoordinator::getBookshelfInfoFromServerByCatalogId(std::int64_t catalogId) {
    requestBookshelf(catalogId, true);
}

void TeacherBookInfoCoordinator::getBookshelfInfoFromServerBackgroundByCatalogId(
    std::int64_t catalogId) {
    // Clearing comes first because it also removes the callbacks, which requestBookshelf on its
    // own would leave in place.
    clear();
    requestBookshelf(catalogId, false);
}

void TeacherBookInfoCoordinator::requestBookshelf(std::int64_t catalogId, bool withOverlay) {
    auto communicator = serverCommunicator();
    // The earlier chain is ended before anything new is set up. Its parked tags and kept list go
    // too, since a leftover tag could otherwise be stored with a list it does not describe.
    communicator->cancelRequest();
    ++requestGeneration_;
    pendingBookshelfTag_.reset();
    pendingCustomizedTag_.reset();
    bookInfoArray_ = base::Value();
    communicator->prepare_loadingInView(weak_from_this(),
                                        withOverlay ? hudContainer_.lock() : nullptr);
    communicator->setTag(kBookShelfTag);
    communicator->getBookshelfInfoByCatalog(catalogId);
}

void TeacherBookInfoCoordinator::requestCustomizedBooks() {
    auto communicator = serverCommunicator();
    communicator->setTag(kCustomizedBooksTag);
    pendingCustomizedTag_.reset();
    const std::int64_t catalogId =
        TeacherCourseInfoCacheManager::sharedInstance()->currentCatalogId();
    communicator->getCustomizedBooks(std::to_string(catalogId));
}

void TeacherBookInfoCoordinator::clear() {
    if (serverCommunicator_) serverCommunicator_->cancelRequest();
    ++requestGeneration_;
    pendingBookshelfTag_.reset();
    pendingCustomizedTag_.reset();
    bookInfoArray_ = base::Value();
    didGetBookInfo_ = nullptr;
    didGetBookInfoFailed_ = nullptr;
    didGetAllBookInfo_ = nullptr;
}

void TeacherBookInfoCoordinator::handleReceivedResponseHeaders(net::HttpRequest& request) {
    handleResponseHeaders(request);
}

// The tag is only noted here: the headers come before the body, and a tag stored now would mark
// the cached shelf current even when the body that follows is refused.
void TeacherBookInfoCoordinator::handleResponseHeaders(net::HttpRequest& request) {
    const auto etag = request.responseHeaders().get("Etag");
    if (request.tag() == kBookShelfTag) {
        pendingBookshelfTag_ = etag;
    } else if (request.tag() == kCustomizedBooksTag) {
        pendingCustomizedTag_ = etag;
    }
}

void TeacherBookInfoCoordinator::handleRequestCompletion(net::HttpRequest& request) {
    const base::Value reply = TeacherServerCommunicator::parseObjectFromRequest(request);
    if (request.tag() == kBookShelfTag) {
        if (!reply.isArray()) {
            pendingBookshelfTag_.reset();
            return;
        }
        auto cache = TeacherCourseInfoCacheManager::sharedInstance();
        const bool withPracticeBooks = TeacherGlobal_Stores::isCanCreateCutomizeBook();
        if (withPracticeBooks) {
            // The service's books are cached at once, so the shelf has them even when the
            // practice books do not come; the tag waits for the merged shelf it describes.
            cache->cacheBookShelfInfo(reply);
        } else {
            const std::optional<std::string> tag = std::move(pendingBookshelfTag_);
            // Moving from an optional leaves it engaged with a moved-from string, so the reset is
            // what really leaves no tag behind.
            pendingBookshelfTag_.reset();
            if (cacheBookShelfInfo_versionTag(reply, tag) && tag) bookshelfVersionTag_ = tag;
        }
        // The callback may clear this coordinator or start another fetch: keep it alive, and let
        // a fetch started meanwhile run on its own.
        auto self = shared_from_this();
        // The counter is read before the callback and compared after it. If it is 4 here and the
        // callback calls clear(), it becomes 5, and this chain stops without asking for practice
        // books or announcing the shelf.
        const std::uint64_t generation = requestGeneration_;
        if (didGetBookInfo_) {
            // The callback is copied because it may call clear(), which would otherwise destroy
            // the function object while it is still running.
            auto callback = didGetBookInfo_;
            callback(reply);
        }
        if (generation != requestGeneration_) return;
        if (withPracticeBooks) {
            bookInfoArray_ = reply.copy();
            requestCustomizedBooks();
        } else {
            base::NotificationCenter::defaultCenter().post(kMsgNeedUpdateBookInfoDone);
            dealWithGetAllBookInfo();
        }
    } else if (request.tag() == kCustomizedBooksTag) {
        if (!reply.isArray() || !bookInfoArray_.isArray()) {
            pendingCustomizedTag_.reset();
            pendingBookshelfTag_.reset();
            return;
        }
        const base::Value merged = mergeBookInfo_withCustomizedBooks(bookInfoArray_, reply);
        bookInfoArray_ = merged;
        const std::optional<std::string> tag = std::move(pendingBookshelfTag_);
        pendingBookshelfTag_.reset();
        if (cacheBookShelfInfo_versionTag(merged, tag) && tag) bookshelfVersionTag_ = tag;
        if (pendingCustomizedTag_) customizedBooksVersionTag_ = std::move(pendingCustomizedTag_);
        pendingCustomizedTag_.reset();
        auto self = shared_from_this();
        base::NotificationCenter::defaultCenter().post(kMsgNeedUpdateBookInfoDone);
        dealWithGetAllBookInfo();
    }
}

void TeacherBookInfoCoordinator::handleRequestFail(net::HttpRequest&) {
    // In a two-step fetch the service's books may already be cached at this point. With their
    // parked tag dropped, no version is recorded for a shelf that was never merged.
    pendingBookshelfTag_.reset();
    pendingCustomizedTag_.reset();
    auto self = shared_from_this();
    if (didGetBookInfoFailed_) {
        auto callback = didGetBookInfoFailed_;
        callback();
    }
}

void TeacherBookInfoCoordinator::dealWithGetAllBookInfo() {
    if (didGetAllBookInfo_) {
        auto callback = didGetAllBookInfo_;
        callback();
    }
}

bool TeacherBookInfoCoordinator::isSameBookId(const base::Value& a, const base::Value& b) {
    if (a.isNilOrNull() || b.isNilOrNull()) return false;
    const auto ia = integerOfId(a);
    const auto ib = integerOfId(b);
    // As soon as one id is an integer, both must be: 12 and "12" match, 12 and "cb1" do not. Text
    // is compared only when neither id is an integer.
    if (ia || ib) return ia && ib && *ia == *ib;
    return a.isString() && b.isString() && a.string() == b.string();
}

base::Value TeacherBookInfoCoordinator::mergeBookInfo_withCustomizedBooks(
    const base::Value& bookInfoArray, const base::Value& customizedBooks) {
    base::Value merged = base::Value::array(bookInfoArray.items());
    for (const base::Value& book : customizedBooks.items()) {
        const base::Value id = book.get("id");
        bool replaced = false;
        // The search also covers practice books appended earlier in this loop, so a repeated
        // practice id replaces its entry instead of appearing twice. Service ids 1 and 2 with
        // practice ids "2" and 9 give 1, "2", 9: a replacement keeps its position. A book without
        // an id matches nothing and is appended.
        for (std::size_t i = 0; i < merged.count(); ++i) {
            if (isSameBookId(merged.at(i).get("id"), id)) {
                merged.setAt(i, book);
                replaced = true;
                break;
            }
        }
        if (!replaced) merged.append(book);
    }
    return merged;
}

bool TeacherBookInfoCoordinator::cacheBookShelfInfo_versionTag(
    const base::Value& books, const std::optional<std::string>& versionTag) {
    // True means that the list was cached, even when no tag was given or the catalog has no info
    // id. The version is written after the list, so it is not recorded for a list that failed to
    // reach the cache.
    if (!TeacherCourseInfoCacheManager::sharedInstance()->cacheBookShelfInfo(books)) return false;
    if (!versionTag) return true;
    const auto infoId = CommonGlobal::sharedInstance().getBookShelfInfoVersionId();
    if (!infoId) return true;
    TeacherStorageWrapper::sharedInstance()->setInfoVersionByInfoId_versionTag(infoId, versionTag);
    base::NotificationCenter::defaultCenter().post(kMsgNeedUpdateBookInfoDone);
    return true;
}
