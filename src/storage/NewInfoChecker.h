#pragma once
// NewInfoChecker: asks the server whether information the app showed from its cache has changed.
// Each check sends the version tag stored with the cached copy as "If-None-Match" and compares
// the answer's "Etag" with the tag stored under the information's id in the edition's store. A
// changed bookshelf of the current catalog is announced with "MsgNeedUpdateBookInfo".
//
// The checker never replaces a stored tag: only the first tag seen for an id is stored (as the
// state of what is cached); whoever fetches the changed information stores its new tag.
//
// Request tags: 0 the bookshelf check, 1 the exam check (TeacherNewInfoChecker). A new check
// cancels the running one of its kind, whose answer then never arrives. Main thread; make it
// with create() (its requests call back through a weak pointer to it).

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "src/Common/tools/Notifications.h"
#include "src/storage/StoreRequest.h"

class PLECourseInfoCacheManager;
class StorageWrapperBase;

class NewInfoChecker : public std::enable_shared_from_this<NewInfoChecker> {
  public:
    static constexpr std::int64_t kBookShelfCheckTag = 0;
    static constexpr std::int64_t kExamCheckTag = 1;
    static constexpr const char* kMsgNeedUpdateBookInfo = notify::kMsgNeedUpdateBookInfo;

    static std::shared_ptr<NewInfoChecker> create();
    virtual ~NewInfoChecker();

    void checkNewInfo();
    void checkNewBookShelfInfo();
    // No for the same tag; yes for a different stored tag; with none stored, stores this one and
    // answers no.
    bool isInfoNeedUpdateByInfoId_versionTag(const std::optional<std::string>& infoId,
                                             const std::optional<std::string>& versionTag);
    // Ends the running checks without callbacks and stops being their delegate.
    virtual void clear();

    // Hooks of the editions.
    virtual std::optional<std::string> getExamVersionId() { return std::nullopt; }
    virtual void handleExamInfoNeedUpdate() {}
    virtual void checkNewRelationShip() {}

    // The answers of the running check.
    void handleReceivedResponseHeaders(net::HttpRequest& request);
    void handleRequestCompletion(net::HttpRequest& request);
    void handleRequestFail(net::HttpRequest& request);

  protected:
    NewInfoChecker() = default;

    // What the edition's factory makes (the installed EditionProducts): its communicator, its
    // course-information cache (whose current catalog names the bookshelf) and its store (which
    // keeps the tags).
    virtual std::shared_ptr<StoreRequest> createServerCommunicator();
    // The callbacks of this checker's requests.
    StoreRequest::Callbacks requestCallbacks();
    virtual std::shared_ptr<PLECourseInfoCacheManager> editionCourseInfoCacheManager();
    virtual std::shared_ptr<StorageWrapperBase> editionStore();

    std::shared_ptr<StoreRequest> _serverCommunicatorForBookInfo;

  private:
    std::mutex lock_;
};
