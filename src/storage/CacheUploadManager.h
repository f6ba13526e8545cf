#pragma once
// CacheUploadManager: records (JSON texts) that stay on the device until the server accepts
// them, kept in one queue file (a keyed archive of [{"infoId", "json"}], oldest first). A run
// sends the records stored when it began, newest first, one at a time, each with its record id
// in "Request-ID"; a record goes from the file when its upload succeeded and stays when it failed.
// When the run is over the delegate hears didAllCachedDataUploaded() once, also when the run ends
// early because the server refused the login (401) or no access token is saved, so that whoever
// waits for the run (a background task) is not left waiting; the unsent records stay queued.
//
// Types: 0 learned words of a lesson, 1 stars given to students, 2 behaviour intervals.
// Main thread only. Make it with initWithPath_type() (its requests call back through a weak
// pointer to it).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "base/Value.h"
#include "src/storage/StoreRequest.h"

class CacheUploadManagerDelegate {
  public:
    virtual ~CacheUploadManagerDelegate() = default;
    virtual void didAllCachedDataUploaded() {}
};

class CacheUploadManager : public std::enable_shared_from_this<CacheUploadManager> {
  public:
    static std::shared_ptr<CacheUploadManager> initWithPath_type(std::string path,
                                                                 std::int32_t type);
    ~CacheUploadManager();

    // Appends a record with a new id; false when nothing was given or the file was not written.
    bool saveJsonString(const std::optional<std::string>& jsonString);
    // The stored list; nil when the file is missing or unreadable.
    base::Value getAllWaitUploadRecorder();
    void deleteUploadSuccessedInfoById(const std::string& infoId);

    void uploadAllCachedInfo();
    void beginBackgroundUpdateTask() { uploadAllCachedInfo(); }
    void endBackgroundUpdateTask() { cancelAllRequest(); }
    void cancelAllRequest();

    std::shared_ptr<CacheUploadManagerDelegate> delegate() const { return _delegate.lock(); }
    void setDelegate(std::weak_ptr<CacheUploadManagerDelegate> delegate) {
        _delegate = std::move(delegate);
    }
    bool isRunning() const { return running_; }

    // The answers of the running upload.
    void handleRequestCompletion(net::HttpRequest& request);
    void handleRequestFail(net::HttpRequest& request);
    void handleRequestUnauthorized(net::HttpRequest& request);

  private:
    CacheUploadManager(std::string path, std::int32_t type);
    void sendNext();
    void finishRun();
    bool writeList(const base::Value& list);
    StoreRequest::Callbacks requestCallbacks();

    std::string _path;
    std::int32_t _type;
    std::shared_ptr<StoreRequest> _tServer;  // the teacher edition's uploads (types 0 and 1)
    std::shared_ptr<StoreRequest> _sServer;  // the student edition's (type 2)
    base::Value _cacheArray;
    std::int64_t _currentInfoIndex = -1;
    std::string _currentInfoId;
    std::weak_ptr<CacheUploadManagerDelegate> _delegate;
    bool running_ = false;
};
