#pragma once
// DownloadManager: fetches a list of course resources by identifier with parallel workers (eight
// unless the online parameter "UmDownloadWorkerCount" says otherwise), checks every file against
// its identifier (the MD5 of its bytes), stores the valid ones in the resource cache, records
// them in the user's store, and reports progress and speed through notifications:
//   "UpdateDownloadSingleFileInfo" {SingleFileDownloadProgress, FileDownloadSpeed,
//   DownloadWorkerTag} "UpdateDownloadInfo" {TotalDownloadResourceNumber, DownloadedResourceNumber}
//   "UpdateSpeed" {DownloadSpeed} (average of 100 samples taken every 0.01 s)
// The delegate hears once when the run ends: didDownloadFinished, or didDownloadFailed when any
// request failed. "CancelRequest" (logout) cancels the run. Every resource that could not be
// fetched is reported as a "resourceMonitor" app event (operation 0, result 1).
//
// A file that fails its check is fetched again, at most kMaxAttemptsPerResource times in all; a
// 401 answer ends the run as failed. Identifiers that are not 32 hex digits are never fetched.
// A file's MD5 is computed on the global queue, its worker staying busy until the result is
// back on the main loop; after cancelDownload() no result is acted on and nothing is reported.
// Main thread only. Make one with create<...>(list, courseId) and keep it alive while it runs.

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "src/net/ServerCommunicatorDelegate.h"
#include "src/tracking/DownloadResourceInfo.h"

namespace base {
class Timer;
}
class ServerCommunicator;
class StorageWrapperBase;

// What the owner of a download run hears; both optional.
class DownloadManagerDelegate {
  public:
    virtual ~DownloadManagerDelegate() = default;
    virtual void didDownloadFinished() {}
    virtual void didDownloadFailed() {}
};

class DownloadManager : public ServerCommunicatorDelegate,
                        public std::enable_shared_from_this<DownloadManager> {
  public:
    static constexpr int kDefaultWorkerCount = 8;
    static constexpr int kMaxAttemptsPerResource = 3;

    template <class T = DownloadManager>
    static std::shared_ptr<T> create(const std::vector<std::string>& resourceList,
                                     const std::optional<std::string>& categoryId = std::nullopt) {
        std::shared_ptr<T> manager(new T());
        // Through the base: an edition may offer a factory of the same name.
        static_cast<DownloadManager*>(manager.get())
            ->initWithResourceList_categoryId(resourceList, categoryId);
        return manager;
    }
    DownloadManager() = default;  // use create(), which runs the set-up
    ~DownloadManager() override;

    // --- Properties ---
    std::int64_t workerCount() const { return workerCount_; }
    void setWorkerCount(std::int64_t count) { workerCount_ = count; }
    // The identifiers still to fetch, in order.
    std::vector<std::string> targetResources() const {
        return {targetResources_.begin(), targetResources_.end()};
    }
    void setTargetResources(const std::vector<std::string>& list) {
        targetResources_.assign(list.begin(), list.end());
    }
    void setDelegate(std::weak_ptr<DownloadManagerDelegate> delegate) {
        delegate_ = std::move(delegate);
    }
    std::int64_t totalDownloadResourceNumber() const { return totalDownloadResourceNumber_; }
    std::int64_t currentDownloadedResourceNumber() const {
        return currentDownloadedResourceNumber_;
    }
    const std::optional<std::string>& categoryId() const { return categoryId_; }
    const std::optional<std::string>& currentDownloadBookId() const {
        return currentDownloadBookId_;
    }
    void setCurrentDownloadBookId(std::optional<std::string> id) {
        currentDownloadBookId_ = std::move(id);
    }
    bool everDownloadFailed() const { return everDownloadFailed_; }
    const std::vector<std::shared_ptr<ServerCommunicator>>& serverCommunicatorArray() const {
        return workers_;
    }
    // Identifiers whose download failed in this run, in order (for the failure report).
    const std::vector<std::string>& failedResourceIds() const { return failedResourceIds_; }

    // --- Operations ---
    void initServerCommunicatorArray();
    virtual std::shared_ptr<ServerCommunicator> createServerCommunicator();
    bool download();
    bool downloadResourceWithCategoryId(const std::optional<std::string>& categoryId);
    void getResourceDataWithCategoryId(const std::optional<std::string>& categoryId);
    void cancelDownload();
    void clear();
    std::vector<std::string> getUnDownloadResources() const { return targetResources(); }
    static std::vector<std::string> getUnDownloadedResources(const std::vector<std::string>& list);
    // Edition hook for the failure report: the editions add their role and course; the base
    // returns the record unchanged (role 0, no course).
    virtual DownloadResourceInfo getFailedDownloadResourceInfo(DownloadResourceInfo info) const;

    // --- Worker callbacks ---
    void handleProgressedBytes_totalBytes_speed_tag(std::uint64_t bytes, std::uint64_t total,
                                                    float speed, std::int64_t tag) override;
    void handleRequestCompletion_additionalInfo(net::HttpRequest& request,
                                                const base::Value& info) override;
    void handleRequestFail_additionalInfo(net::HttpRequest& request,
                                          const base::Value& info) override;
    bool respondsToRequestFail_additionalInfo() const override { return true; }
    bool respondsToProgressedBytes_totalBytes_speed_tag() const override { return true; }
    void handleRequestUnauthorized(net::HttpRequest& request) override;

  protected:
    void initWithResourceList_categoryId(const std::vector<std::string>& list,
                                         const std::optional<std::string>& categoryId);
    virtual void initVariables();
    virtual std::shared_ptr<StorageWrapperBase> createStorageWrapper();

    std::optional<std::string> currentDownloadBookId_;

  private:
    ServerCommunicator* workerForTag(std::int64_t tag) const;
    void finishWorker(std::int64_t tag);
    void checkDownloadedFile(std::int64_t tag, const std::string& id, std::string path,
                             const std::string& suffix, bool valid);
    void recordStoredFile(const std::string& path);
    void handleInvalidFile(const std::string& resourceId, const std::string& path);
    void recordFailure(const std::string& resourceId,
                       const std::optional<std::string>& message = std::nullopt);
    void sampleSpeed();
    void stopTimer();

    std::int64_t totalDownloadResourceNumber_ = 0;
    std::int64_t currentDownloadedResourceNumber_ = 0;
    std::optional<std::string> categoryId_;
    std::vector<std::shared_ptr<ServerCommunicator>> workers_;
    std::shared_ptr<StorageWrapperBase> storageWrapper_;
    std::vector<float> progressArray_;
    bool everDownloadFailed_ = false;
    std::shared_ptr<base::Timer> timer_;
    std::int64_t currentSpeedCount_ = 0;
    std::int64_t refAverageCount_ = 100;
    double tempTotalSpeed_ = 0;
    std::int64_t workerCount_ = kDefaultWorkerCount;
    std::deque<std::string> targetResources_;  // taken from the front, retried at the back
    // Raised by cancelDownload(): a file check still running for an older run is dropped.
    std::uint64_t runGeneration_ = 0;
    std::weak_ptr<DownloadManagerDelegate> delegate_;
    std::map<std::string, int> attempts_;
    std::vector<std::string> failedResourceIds_;
};
