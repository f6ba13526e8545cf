/*
 * Declares an object with two faces: the stores call it as a StoreRequest, and the communicator
 * calls it as its delegate. Both sides rely on shared ownership, so instances are made through
 * create() and held by shared_ptr.
 */
#pragma once
// StoreRequestCommunicator: the stores' requests (StoreRequest) sent through a ServerCommunicator,
// whose delegate it is; it hands the delegate calls on to the store's callbacks.

#include <memory>

#include "src/net/ServerCommunicatorDelegate.h"
#include "src/storage/StoreRequest.h"

// A forward declaration is enough, as the header holds just a shared_ptr to it.
class ServerCommunicator;

class StoreRequestCommunicator : public StoreRequest,
                                 public ServerCommunicatorDelegate,
                                 public std::enable_shared_from_this<StoreRequestCommunicator> {
  public:
    // nullptr for a missing communicator.
    static std::shared_ptr<StoreRequestCommunicator> create(
        std::shared_ptr<ServerCommunicator> communicator, Callbacks callbacks);
    // Lets the stores make requests with the edition's communicator (set at launch).
    static void registerStoreRequests();
    // Clears the communicator's environment, so dropping the last reference to the request also
    // winds up its communicator.
    ~StoreRequestCommunicator() override;

    void prepare() override;
    void setTag(std::int64_t tag) override;
    void cancelRequest() override;
    void clearEnvironment() override;
    std::string downloadDestinationPath() const override;

    void getBookshelfInfoByCatalog_etag(std::int64_t catalogId,
                                        const std::optional<std::string>& etag) override;
    void getExamInfoByCategoryId_etag(const std::string& courseId,
                                      const std::optional<std::string>& etag) override;
    void getResourceData_withCategoryId(const std::string& resourceId,
                                        const std::optional<std::string>& categoryId) override;
    // This post and the sync call need the student communicator, the two between them the teacher
    // one; otherwise they return false.
    bool postUserBehavior_infoId(const std::string& jsonString, const std::string& infoId) override;
    bool postLessonWordsInfoWithJsonString_infoId(const std::string& jsonString,
                                                  const std::string& infoId) override;
    bool postStarsWithJsonString_infoId(const std::string& jsonString,
                                        const std::string& infoId) override;
    bool syncronizeWordInfo_localCachedInfo(std::int64_t lastUpdateTime,
                                            const std::string& localCachedInfo) override;

    void handleReceivedResponseHeaders(net::HttpRequest& request) override;
    void handleRequestCompletion(net::HttpRequest& request) override;
    void handleRequestFail(net::HttpRequest& request) override;
    // Lets the caller find out beforehand whether a failure would reach anyone: true exactly when
    // the store supplied onFailure.
    bool respondsToRequestFail() const override { return static_cast<bool>(callbacks_.onFailure); }
    void handleRequestUnauthorized(net::HttpRequest& request) override;

  private:
    // Private because an object built directly would not yet be the communicator's delegate;
    // create() does both steps.
    StoreRequestCommunicator(std::shared_ptr<ServerCommunicator> communicator, Callbacks callbacks);

    // Not null for the life of the object, which the destructor and the forwarding calls depend
    // on.
    std::shared_ptr<ServerCommunicator> communicator_;
    // Any of these may be empty and is tested before it is called.
    Callbacks callbacks_;
};
