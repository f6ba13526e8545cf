/*
 * Asks the server whether the bookshelf information has changed, using only the version tag in the
 * response headers. checkNewBookShelfInfo() sends the request with the stored tag;
 * handleReceivedResponseHeaders() compares the answer's tag with the store and posts a
 * notification when an update is needed. The communicator is made on first use and kept, while the
 * store and the cache are fetched from EditionProducts at each use.
 */
#include "src/storage/NewInfoChecker.h"

#include "base/NotificationCenter.h"
#include "net/HttpRequest.h"
#include "src/Common/state/CommonGlobal.h"
#include "src/storage/EditionProducts.h"
#include "src/storage/PLECourseInfoCacheManager.h"
#include "src/storage/StorageEnvironment.h"
#include "src/storage/StorageWrapperBase.h"

// The object has to be owned by a shared_ptr from the start: requestCallbacks() uses
// weak_from_this(), which would otherwise be empty, and every callback would do nothing.
std::shared_ptr<NewInfoChecker> NewInfoChecker::create() {
    return std::shared_ptr<NewInfoChecker>(new NewInfoChecker());
}

NewInfoChecker::~NewInfoChecker() {
    if (_serverCommunicatorForBookInfo) _serverCommunicatorForBookInfo->clearEnvironment();
}

// The edition's products come from its factory. The student edition has none, so there the
// checker has no communicator and checks nothing.
std::shared_ptr<StoreRequest> NewInfoChecker::createServerCommunicator() {
    auto* products = EditionProducts::current();
    return products ? products->createServerCommunicator(requestCallbacks()) : nullptr;
}

StoreRequest::Callbacks NewInfoChecker::requestCallbacks() {
    // Weak, because the checker owns the communicator that is given these callbacks; a strong
    // reference would keep both alive.
    std::weak_ptr<NewInfoChecker> weak = weak_from_this();
    StoreRequest::Callbacks callbacks;
    callbacks.onHeaders = [weak](net::HttpRequest& r) {
        if (auto self = weak.lock()) self->handleReceivedResponseHeaders(r);
    };
    callbacks.onCompletion = [weak](net::HttpRequest& r) {
        if (auto self = weak.lock()) self->handleRequestCompletion(r);
    };
    callbacks.onFailure = [weak](net::HttpRequest& r) {
        if (auto self = weak.lock()) self->handleRequestFail(r);
    };
    return callbacks;
}

std::shared_ptr<PLECourseInfoCacheManager> NewInfoChecker::editionCourseInfoCacheManager() {
    auto* products = EditionProducts::current();
    return products ? products->createCourseInfoCacheManager() : nullptr;
}

std::shared_ptr<StorageWrapperBase> NewInfoChecker::editionStore() {
    auto* products = EditionProducts::current();
    return products ? products->createStorageWrapper() : nullptr;
}

void NewInfoChecker::checkNewInfo() {
    checkNewBookShelfInfo();
}

void NewInfoChecker::checkNewBookShelfInfo() {
    if (_serverCommunicatorForBookInfo) {
        // A new check replaces one still under way, so the communicator serves one bookshelf
        // request at a time.
        _serverCommunicatorForBookInfo->cancelRequest();
    } else {
        _serverCommunicatorForBookInfo = createServerCommunicator();
        // The pointer stays null, so the next check asks for a communicator again and works once
        // the products are installed.
        if (!_serverCommunicatorForBookInfo) return;
    }
    _serverCommunicatorForBookInfo->prepare();
    // handleReceivedResponseHeaders() chooses the version id and the reaction by this tag.
    _serverCommunicatorForBookInfo->setTag(kBookShelfCheckTag);
    const auto infoId = StorageEnvironment::getBookShelfInfoVersionId();
    auto store = editionStore();
    // Without a store there is no tag to send, and without a cache the catalog id is 0; the
    // request goes out in both cases.
    const auto etag = store ? store->getVersionTagByInfoId(infoId) : std::nullopt;
    auto cache = editionCourseInfoCacheManager();
    _serverCommunicatorForBookInfo->getBookshelfInfoByCatalog_etag(
        cache ? cache->currentCatalogId() : 0, etag);
}

bool NewInfoChecker::isInfoNeedUpdateByInfoId_versionTag(
    const std::optional<std::string>& infoId, const std::optional<std::string>& versionTag) {
    auto store = editionStore();
    // Without a store the answer is no, so no notification is posted.
    return store &&
           store->isInfoNeedUpdateByInfoId_versionTag_updateWhenEmpty(infoId, versionTag, false);
}

void NewInfoChecker::handleReceivedResponseHeaders(net::HttpRequest& request) {
    std::lock_guard hold(lock_);
    const auto etag = request.responseHeaders().get("Etag");
    // An answer without the header leaves nothing to compare and counts as no news.
    if (!etag) return;
    std::optional<std::string> infoId;
    switch (request.tag()) {
        case kBookShelfCheckTag:
            infoId = StorageEnvironment::getBookShelfInfoVersionId();
            break;
        case kExamCheckTag:
            infoId = getExamVersionId();
            break;
        default:
            // An unknown tag gets an empty id, but neither branch at the end matches it, so
            // nothing follows whatever the store answers.
            infoId = std::string();
            break;
    }
    if (!isInfoNeedUpdateByInfoId_versionTag(infoId, etag)) return;
    if (request.tag() == kBookShelfCheckTag) {
        base::NotificationCenter::defaultCenter().post(kMsgNeedUpdateBookInfo);
    } else if (request.tag() == kExamCheckTag) {
        handleExamInfoNeedUpdate();
    }
}

// Only the headers matter; the body itself is not needed.
void NewInfoChecker::handleRequestCompletion(net::HttpRequest&) {}

// A failed check changes nothing stored, so the next one compares against the same version tag.
void NewInfoChecker::handleRequestFail(net::HttpRequest&) {}

void NewInfoChecker::clear() {
    // The communicator is kept, so a later check reuses it through the cancelRequest() branch.
    if (_serverCommunicatorForBookInfo) _serverCommunicatorForBookInfo->clearEnvironment();
}
