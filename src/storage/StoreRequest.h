#pragma once
// StoreRequest: one server conversation of a store: the upload of a queued record, the check of a
// cached copy's version tag, the download of a catalog picture. The stores sit below the server
// client, so they ask for their requests through this interface and net answers it with its
// communicators (StoreRequestCommunicator::registerStoreRequests, called at launch). Until then
// make() answers nullptr and the stores act as when nothing can be sent: no request goes out and
// queued records stay.
//
// The callbacks arrive on the main thread as the communicator's delegate would hear them, and none
// after clearEnvironment(). One running request per object; cancelRequest() ends it silently.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace net {
class HttpRequest;
}

class StoreRequest {
  public:
    // Whose communicator sends: the common one, the teacher edition's or the student edition's.
    enum class Edition { Common, Teacher, Student };
    struct Callbacks {
        std::function<void(net::HttpRequest&)> onHeaders;
        std::function<void(net::HttpRequest&)> onCompletion;
        std::function<void(net::HttpRequest&)> onFailure;
        std::function<void(net::HttpRequest&)> onUnauthorized;
    };
    using Maker = std::function<std::shared_ptr<StoreRequest>(Edition, Callbacks)>;

    static void setMaker(Maker maker);
    static std::shared_ptr<StoreRequest> make(Edition edition, Callbacks callbacks);

    virtual ~StoreRequest() = default;

    // Makes the callbacks the receivers of the next request (as a communicator's prepare step).
    virtual void prepare() = 0;
    virtual void setTag(std::int64_t tag) = 0;
    virtual void cancelRequest() = 0;
    virtual void clearEnvironment() = 0;
    // Where the last download was written; "" before one.
    virtual std::string downloadDestinationPath() const = 0;

    // The requests of the stores. The posts answer false when nothing was sent (no access token
    // saved, or the wrong edition's communicator).
    virtual void getBookshelfInfoByCatalog_etag(std::int64_t catalogId,
                                                const std::optional<std::string>& etag) = 0;
    virtual void getExamInfoByCategoryId_etag(const std::string& courseId,
                                              const std::optional<std::string>& etag) = 0;
    virtual void getResourceData_withCategoryId(const std::string& resourceId,
                                                const std::optional<std::string>& categoryId) = 0;
    virtual bool postUserBehavior_infoId(const std::string& jsonString,
                                         const std::string& infoId) = 0;
    virtual bool postLessonWordsInfoWithJsonString_infoId(const std::string& jsonString,
                                                          const std::string& infoId) = 0;
    virtual bool postStarsWithJsonString_infoId(const std::string& jsonString,
                                                const std::string& infoId) = 0;
    // The student's word synchronisation: the queued learning statistics (a JSON text) with the
    // time of the last synchronisation. False when nothing was sent (no access token saved, or not
    // the student edition's communicator); then no callback follows.
    virtual bool syncronizeWordInfo_localCachedInfo(std::int64_t lastUpdateTime,
                                                    const std::string& localCachedInfo) = 0;
};
