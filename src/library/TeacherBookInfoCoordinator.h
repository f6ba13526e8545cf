#pragma once
// TeacherBookInfoCoordinator: the process-wide fetcher of the teacher's bookshelf. It asks for the
// service's books of a catalog (tag 0) and, where the catalog lets teachers make practice books,
// for the teacher's practice books (tag 1); it merges them, caches the list as the current
// catalog's bookshelf, records the list's version tag and tells the bookshelf through its three
// callbacks and "MsgNeedUpdateBookInfoDone".
//
// The book list's "Etag" is kept only together with the list it came with: it is read from the
// headers but stored (and announced) once the whole shelf it describes is in the cache. A failed
// request, a body that is not a list or a cache that could not be written leaves the stored tag
// alone, so the new-information check keeps offering a refresh instead of trusting a stale shelf.
//
// A practice book replaces the entry whose "id" is the same book (numbers and their decimal text
// compare as integers, other ids as text); other practice books follow the service's books.
//
// Main thread; requests answer on it. One request at a time on its own communicator.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "base/Value.h"
#include "src/Common/tools/Notifications.h"
#include "src/net/ServerCommunicatorDelegate.h"

class TeacherServerCommunicator;
namespace ui {
class View;
}

class TeacherBookInfoCoordinator : public ServerCommunicatorDelegate,
                                   public std::enable_shared_from_this<TeacherBookInfoCoordinator> {
  public:
    static constexpr std::int64_t kBookShelfTag = 0;
    static constexpr std::int64_t kCustomizedBooksTag = 1;
    static constexpr const char* kMsgNeedUpdateBookInfoDone = notify::kMsgNeedUpdateBookInfoDone;
    static constexpr const char* kBookShelfVersionInfo = "BookShelfVersionInfo";

    using BookInfoCallback = std::function<void(const base::Value& books)>;
    using Callback = std::function<void()>;

    static std::shared_ptr<TeacherBookInfoCoordinator> sharedInstance();
    static void resetForTesting();
    // A coordinator of its own, not the shared one (tests; fetches that must not disturb the
    // shelf's callbacks).
    static std::shared_ptr<TeacherBookInfoCoordinator> create();
    ~TeacherBookInfoCoordinator() override;

    // --- Callbacks (kept until clear() or a background fetch) -----------------------------------
    // The service's books arrived (before any practice books).
    void setDidGetBookInfo(BookInfoCallback callback) { didGetBookInfo_ = std::move(callback); }
    // A request failed (either tag); the cache keeps its earlier list.
    void setDidGetBookInfoFailed(Callback callback) { didGetBookInfoFailed_ = std::move(callback); }
    // The merged list is cached.
    void setDidGetAllBookInfo(Callback callback) { didGetAllBookInfo_ = std::move(callback); }
    // The view that shows the request's progress overlay; nullptr shows none.
    void setHudContainer(std::shared_ptr<ui::View> view);

    // --- Requests ---------------------------------------------------------------------------
    // The book list of the catalog (tag 0), then the practice books when the catalog has them.
    void getBookshelfInfoFromServerByCatalogId(std::int64_t catalogId);
    // The same without overlay and without callbacks (clear() first): only the cache, the tag
    // and the notification are renewed.
    void getBookshelfInfoFromServerBackgroundByCatalogId(std::int64_t catalogId);
    // Cancels the running request and drops the three callbacks.
    void clear();

    // --- State --------------------------------------------------------------------------------
    // The last book-list "Etag" that was stored with its list; none before.
    const std::optional<std::string>& bookshelfVersionTag() const { return bookshelfVersionTag_; }
    // The last practice-book "Etag" that came with an accepted list (kept only).
    const std::optional<std::string>& customizedBooksVersionTag() const {
        return customizedBooksVersionTag_;
    }
    // The service's books being merged with the practice books (nil outside a merge).
    const base::Value& bookInfoArray() const { return bookInfoArray_; }
    // Made on first use.
    std::shared_ptr<TeacherServerCommunicator> serverCommunicator();

    // --- Delegate operations ------------------------------------------------------------------
    void handleReceivedResponseHeaders(net::HttpRequest& request) override;
    // Notes the answer's "Etag" for the request's tag until its body is accepted.
    void handleResponseHeaders(net::HttpRequest& request);
    void handleRequestCompletion(net::HttpRequest& request) override;
    void handleRequestFail(net::HttpRequest& request) override;
    bool respondsToRequestFail() const override { return true; }
    // Calls didGetAllBookInfo when set.
    void dealWithGetAllBookInfo();

    // --- Shared with BookUpdateNotificationManager ---------------------------------------------
    // The service's books with the practice books merged in (a new array; inputs unchanged).
    static base::Value mergeBookInfo_withCustomizedBooks(const base::Value& bookInfoArray,
                                                         const base::Value& customizedBooks);
    // Whether two book ids name the same book.
    static bool isSameBookId(const base::Value& a, const base::Value& b);
    // Caches the list as the current catalog's bookshelf and, when that worked and a tag is
    // given, stores it under the catalog's bookshelf info id (none for catalog 0 or less) and
    // posts "MsgNeedUpdateBookInfoDone". False when nothing was cached.
    static bool cacheBookShelfInfo_versionTag(const base::Value& books,
                                              const std::optional<std::string>& versionTag);

  protected:
    TeacherBookInfoCoordinator() = default;

  private:
    void requestBookshelf(std::int64_t catalogId, bool withOverlay);
    void requestCustomizedBooks();

    std::shared_ptr<TeacherServerCommunicator> serverCommunicator_;
    std::weak_ptr<ui::View> hudContainer_;
    std::optional<std::string> bookshelfVersionTag_;
    std::optional<std::string> customizedBooksVersionTag_;
    // Tags read from the headers of the running chain, not yet stored.
    std::optional<std::string> pendingBookshelfTag_;
    std::optional<std::string> pendingCustomizedTag_;
    base::Value bookInfoArray_;
    std::uint64_t requestGeneration_ = 0;  // a new fetch or clear() ends the running chain
    BookInfoCallback didGetBookInfo_;
    Callback didGetBookInfoFailed_;
    Callback didGetAllBookInfo_;
};
