/*
 * Refreshes the cached bookshelf of the current catalog in one or two requests. getBookInfo starts
 * the book list request; the header callback notes its Etag, and the completion callback caches
 * the list or, where the catalog allows practice books, holds it and asks for those too. The
 * request's tag tells the completion callback which reply it has. The Etag and the held list are
 * shared between the callbacks, and a failed request drops both.
 */
#include "src/library/BookUpdateNotificationManager.h"

#include "net/HttpRequest.h"
#include "src/Common/state/TeacherGlobal.h"
#include "src/library/TeacherBookInfoCoordinator.h"
#include "src/net/TeacherServerCommunicator.h"
#include "src/storage/TeacherCourseInfoCacheManager.h"
#include "src/storage/TeacherGlobal_Stores.h"

std::shared_ptr<BookUpdateNotificationManager> BookUpdateNotificationManager::create() {
    // The constructor is protected, so std::make_shared can't reach it.
    return std::shared_ptr<BookUpdateNotificationManager>(new BookUpdateNotificationManager());
}

BookUpdateNotificationManager::~BookUpdateNotificationManager() {
    if (serverCommunicator_) serverCommunicator_->clearEnvironment();
}

void BookUpdateNotificationManager::getBookInfo() {
    if (!serverCommunicator_) serverCommunicator_ = std::make_shared<TeacherServerCommunicator>();
    // An earlier fetch is cancelled before the state is reset, so two rounds don't mix their Etag
    // and books.
    serverCommunicator_->cancelRequest();
    serverCommunicator_->prepare_loadingInView(weak_from_this(), nullptr);
    serverCommunicator_->setTag(kBookShelfTag);
    pendingBookshelfTag_.reset();
    bookInfoArray_ = base::Value();
    serverCommunicator_->getBookshelfInfoByCatalog(
        TeacherCourseInfoCacheManager::sharedInstance()->currentCatalogId());
}

void BookUpdateNotificationManager::handleReceivedResponseHeaders(net::HttpRequest& request) {
    if (request.tag() == kBookShelfTag)
        pendingBookshelfTag_ = request.responseHeaders().get("Etag");
}

// The tag marks the cached shelf as current, so it is stored only with the shelf it describes:
// the service's books, merged with the practice books where the catalog has them.
void BookUpdateNotificationManager::handleRequestCompletion(net::HttpRequest& request) {
    const base::Value reply = TeacherServerCommunicator::parseObjectFromRequest(request);
    if (request.tag() == kBookShelfTag) {
        if (!reply.isArray()) {
            pendingBookshelfTag_.reset();
            return;
        }
        if (TeacherGlobal_Stores::isCanCreateCutomizeBook()) {
            // The noted Etag stays pending through the second request, whose own headers are
            // ignored because its tag differs.
            bookInfoArray_ = reply.copy();
            serverCommunicator_->setTag(kCustomizedBooksTag);
            serverCommunicator_->getCustomizedBooks(std::to_string(
                TeacherCourseInfoCacheManager::sharedInstance()->currentCatalogId()));
            return;
        }
        const std::optional<std::string> tag = std::move(pendingBookshelfTag_);
        // Moving from an optional leaves it engaged, so it needs this reset to become empty.
        pendingBookshelfTag_.reset();
        TeacherBookInfoCoordinator::cacheBookShelfInfo_versionTag(reply, tag);
    } else if (request.tag() == kCustomizedBooksTag) {
        const std::optional<std::string> tag = std::move(pendingBookshelfTag_);
        pendingBookshelfTag_.reset();
        const base::Value books = std::move(bookInfoArray_);
        bookInfoArray_ = base::Value();
        // Without both lists nothing is cached, and the earlier shelf keeps its own tag.
        if (!reply.isArray() || !books.isArray()) return;
        TeacherBookInfoCoordinator::cacheBookShelfInfo_versionTag(
            TeacherBookInfoCoordinator::mergeBookInfo_withCustomizedBooks(books, reply), tag);
    }
}

void BookUpdateNotificationManager::handleRequestFail(net::HttpRequest&) {
    pendingBookshelfTag_.reset();
    bookInfoArray_ = base::Value();
}
