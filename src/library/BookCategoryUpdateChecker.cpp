#include "src/library/BookCategoryUpdateChecker.h"

#include <algorithm>
#include <charconv>
#include <optional>

#include "base/TestReset.h"
#include "net/HttpRequest.h"
#include "src/net/TeacherServerCommunicator.h"
#include "src/storage/TeacherCourseInfoCacheManager.h"
#include "src/storage/TeacherStorageWrapper.h"

namespace {

std::shared_ptr<BookCategoryUpdateChecker>& instanceSlot() {
    static std::shared_ptr<BookCategoryUpdateChecker> instance;
    return instance;
}

const base::TestResetRegistration checkerReset("BookCategoryUpdateChecker", base::ResetLayer::App,
                                               [] {
                                                   BookCategoryUpdateChecker::resetForTesting();
                                               });

// The book id the lesson-list route takes: decimal digits only.
std::optional<std::int64_t> requestableId(const std::string& text) {
    if (text.empty()) return std::nullopt;
    std::int64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end || value < 0) return std::nullopt;
    return value;
}

}  // namespace

std::shared_ptr<BookCategoryUpdateChecker> BookCategoryUpdateChecker::sharedInstance() {
    auto& slot = instanceSlot();
    if (!slot) slot.reset(new BookCategoryUpdateChecker());
    return slot;
}

void BookCategoryUpdateChecker::resetForTesting() {
    instanceSlot().reset();
}

BookCategoryUpdateChecker::~BookCategoryUpdateChecker() {
    if (serverCommunicator_) serverCommunicator_->clearEnvironment();
}

// The lesson lists are cached in the current catalog's folder, so only books of the list given
// (the shelf now shown) stay queued: a book of another catalog, or one the service removed, would
// otherwise be fetched into the wrong folder or hold up the queue.
void BookCategoryUpdateChecker::checkByBookList(const base::Value& bookList) {
    const std::vector<std::string> candidates = getUpdateCandidateBookId(bookList);
    std::erase_if(updateCandidatedBookList_, [&](const std::string& id) {
        return std::find(candidates.begin(), candidates.end(), id) == candidates.end();
    });
    for (const std::string& id : candidates) {
        if (std::find(updateCandidatedBookList_.begin(), updateCandidatedBookList_.end(), id) ==
            updateCandidatedBookList_.end())
            updateCandidatedBookList_.push_back(id);
    }
    getBookCategoryInfoFromServer();
}

std::vector<std::string> BookCategoryUpdateChecker::getUpdateCandidateBookId(
    const base::Value& bookList) {
    std::vector<std::string> ids;
    for (const base::Value& book : bookList.items()) {
        if (!book.isDictionary() || !book.has("id")) continue;
        const base::Value id = book.get("id");
        if (!requestableId(id.stringValue())) continue;
        if (checkIsBookCategoryNeedUpdate(id)) ids.push_back(id.stringValue());
    }
    return ids;
}

// Books whose lesson list was never cached are fetched when opened, not here.
bool BookCategoryUpdateChecker::checkIsBookCategoryNeedUpdate(const base::Value& bookId) {
    const std::string id = bookId.stringValue();
    auto cache = TeacherCourseInfoCacheManager::sharedInstance();
    if (!cache->hasCachedBookCategoryInfoByBookId(id)) return false;
    const base::Value cached = cache->getCachedBookCategoryInfoByBookId(id);
    if (!cached.isDictionary()) return true;
    return TeacherStorageWrapper::sharedInstance()->isInfoNeedUpdateByInfoId_versionTag(
        id, cached.get("lastModified").stringValue());
}

void BookCategoryUpdateChecker::getBookCategoryInfoFromServer() {
    if (updateCandidatedBookList_.empty()) return;
    const auto id = requestableId(updateCandidatedBookList_.front());
    if (!id) return;
    if (!serverCommunicator_) serverCommunicator_ = std::make_shared<TeacherServerCommunicator>();
    serverCommunicator_->prepare_loadingInView(weak_from_this(), nullptr);
    serverCommunicator_->getBookCategoryInfo(*id);
}

void BookCategoryUpdateChecker::handleRequestCompletion(net::HttpRequest& request) {
    const base::Value reply = TeacherServerCommunicator::parseObjectFromRequest(request);
    if (updateCandidatedBookList_.empty()) return;
    if (!reply.isDictionary()) return handleRequestFail(request);
    const std::string id = updateCandidatedBookList_.front();
    if (!TeacherCourseInfoCacheManager::sharedInstance()->cacheBookCategoryInfo_byBookId(reply, id))
        return;
    updateCandidatedBookList_.erase(updateCandidatedBookList_.begin());
    getBookCategoryInfoFromServer();
}

// The book stays queued, behind the others: one book the service cannot answer for must not keep
// the rest of the shelf from being renewed. The next check goes on from there.
void BookCategoryUpdateChecker::handleRequestFail(net::HttpRequest&) {
    if (updateCandidatedBookList_.size() < 2) return;
    std::rotate(updateCandidatedBookList_.begin(), updateCandidatedBookList_.begin() + 1,
                updateCandidatedBookList_.end());
}
