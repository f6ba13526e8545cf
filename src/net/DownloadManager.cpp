/*
 * Runs a download as a loop around download(): it hands waiting identifiers to idle workers, and
 * each worker callback settles one file, frees its worker and calls download() again. The run ends
 * in the call that finds the queue empty and no worker busy, and only there is the delegate told.
 * A worker's tag ties a callback to its slot in workers_ and progressArray_, while runGeneration_
 * ties a background file check to the run that started it. A separate repeating timer samples the
 * workers' speeds until the run ends or is cancelled.
 */
#include "src/net/DownloadManager.h"

#include <algorithm>

#include "base/DispatchQueue.h"
#include "base/FileManager.h"
#include "base/NotificationCenter.h"
#include "base/RunLoop.h"
#include "base/Timer.h"
#include "net/HttpRequest.h"
#include "src/Common/state/CommonInfoPersistenceManager.h"
#include "src/Common/state/PathTools.h"
#include "src/Common/tools/Notifications.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/net/OnlineConfigParameters.h"
#include "src/net/ServerCommunicator.h"
#include "src/net/ServerManager.h"
#include "src/net/StudyResourceChecker.h"
#include "src/net/TeacherServerCommunicator.h"
#include "src/storage/TeacherStorageWrapper.h"
#include "src/tracking/EventReporter.h"

namespace {
// Takes the text after the last slash up to the first dot, so "/cache/ab12.mp4" and "/cache/ab12"
// both give "ab12". A stored sound or video thus still leads back to its identifier after its
// suffix has been added.
std::string lastComponentWithoutExtension(const std::string& path) {
    const auto slash = path.rfind('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const auto dot = name.find('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}
}  // namespace

// The notification centre knows this object by its plain address, so the registration has to go
// before the memory does.
DownloadManager::~DownloadManager() {
    stopTimer();
    for (auto& worker : workers_) worker->clearEnvironment();
    base::NotificationCenter::defaultCenter().removeObserver(this);
}

// Needs a shared_ptr to own the object already: weak_from_this() would be empty inside a
// constructor, and the timer and observer blocks would then do nothing. The virtual
// initVariables() also reaches a subclass's version only after construction.
void DownloadManager::initWithResourceList_categoryId(
    const std::vector<std::string>& list, const std::optional<std::string>& categoryId) {
    initVariables();
    categoryId_ = categoryId;
    setTargetResources(getUnDownloadedResources(list));
    // Counted after filtering, so the progress total covers only what this run has to fetch: 20
    // listed with 15 already stored gives 5.
    totalDownloadResourceNumber_ = static_cast<std::int64_t>(targetResources_.size());
    std::weak_ptr<DownloadManager> weakSelf = weak_from_this();
    base::NotificationCenter::defaultCenter().addObserver(this, notify::kCancelRequest,
                                                          [weakSelf](const base::Notification&) {
                                                              if (auto self = weakSelf.lock())
                                                                  self->cancelDownload();
                                                          });
}

std::vector<std::string> DownloadManager::getUnDownloadedResources(
    const std::vector<std::string>& list) {
    // Only real identifiers become cache paths; anything else could never be stored.
    std::vector<std::string> missing;
    for (const auto& id : StudyResourceChecker::getUnDownloadedResources(list)) {
        if (PathTools::isValidResourceId(id)) missing.push_back(id);
    }
    return missing;
}

// Returns null outside the teacher version unless a subclass overrides it; recordStoredFile() then
// records nothing.
std::shared_ptr<StorageWrapperBase> DownloadManager::createStorageWrapper() {
    if (PLECommonTools::isTeacherVersion()) return TeacherStorageWrapper::sharedInstance();
    return nullptr;
}

void DownloadManager::initVariables() {
    storageWrapper_ = createStorageWrapper();
    currentSpeedCount_ = 0;
    refAverageCount_ = 100;
    everDownloadFailed_ = false;
    const auto count = OnlineConfigParameters::integerValue("UmDownloadWorkerCount");
    // An absent, zero or negative setting falls back to the default, so there is at least one
    // worker to drain the queue.
    workerCount_ = count && *count > 0 ? *count : kDefaultWorkerCount;
    initServerCommunicatorArray();
    // One progress slot for each worker, indexed by its tag.
    progressArray_.assign(static_cast<std::size_t>(workerCount_), 0.0f);
    std::weak_ptr<DownloadManager> weakSelf = weak_from_this();
    // A second set-up would otherwise leave the earlier timer running beside the new one.
    stopTimer();
    timer_ = base::Timer::scheduledTimer(0.01, true, [weakSelf](base::Timer& timer) {
        auto self = weakSelf.lock();
        // The block holds the manager weakly, so the timer does not keep it alive and stops itself
        // once the manager is gone.
        if (!self) return timer.invalidate();
        self->sampleSpeed();
    });
}

std::shared_ptr<ServerCommunicator> DownloadManager::createServerCommunicator() {
    if (PLECommonTools::isTeacherVersion()) return std::make_shared<TeacherServerCommunicator>();
    return std::make_shared<ServerCommunicator>();
}

// Can be called again to rebuild the workers, for example after setWorkerCount(). The old ones are
// cleared before they are released.
void DownloadManager::initServerCommunicatorArray() {
    for (auto& worker : workers_) worker->clearEnvironment();
    workers_.clear();
    for (std::int64_t i = 0; i < workerCount_; ++i) {
        auto worker = createServerCommunicator();
        if (!worker) continue;
        worker->prepare_loadingInView(weak_from_this(), nullptr);
        // The tag comes back with the callbacks and serves as the index into workers_ and
        // progressArray_.
        worker->setTag(i);
        workers_.push_back(std::move(worker));
    }
}

bool DownloadManager::download() {
    return downloadResourceWithCategoryId(categoryId_);
}

// Starts what it can and returns true while a request is under way after that. It is called once
// by the owner and then again after each settled file. With nothing to fetch at the start it
// reports didDownloadFinished at once and returns false.
bool DownloadManager::downloadResourceWithCategoryId(const std::optional<std::string>& categoryId) {
    auto keep = shared_from_this();  // the delegate may let go of the manager when told
    if (!targetResources_.empty()) {
        getResourceDataWithCategoryId(categoryId);
        for (auto& worker : workers_) {
            if (!worker->isIdle()) return true;
        }
        // Nothing could be sent (no saved token): every identifier has failed, and no answer
        // will come to end the run, so it ends here.
    }
    // The queue is empty here, but a busy worker still has an answer to come. Its callback calls
    // download() again, so the last worker to settle ends the run and the delegate is not told
    // early.
    for (auto& worker : workers_) {
        if (!worker->isIdle()) return false;
    }
    for (auto& worker : workers_) worker->clearEnvironment();
    // Sampling stops before the delegate is told, so no speed update from this run follows its
    // end.
    stopTimer();
    if (auto d = delegate_.lock()) {
        if (everDownloadFailed_) {
            d->didDownloadFailed();
        } else {
            d->didDownloadFinished();
        }
    }
    return false;
}

// Fills the idle workers from the front of the queue. With 8 workers and 10 identifiers, 8 go out
// and 2 wait until a worker is free again.
void DownloadManager::getResourceDataWithCategoryId(const std::optional<std::string>& categoryId) {
    for (auto& worker : workers_) {
        // A worker that could not send (no saved token) stays idle and takes the next one.
        while (worker->isIdle() && !targetResources_.empty()) {
            const std::string id = targetResources_.front();
            targetResources_.pop_front();
            worker->prepare_loadingInView(weak_from_this(), nullptr);
            // The identifier travels with the request, and the completion and failure callbacks
            // read it back to know which resource they settle.
            worker->setAdditionalInfo(base::Value(id));
            // Counted before sending, so the attempt whose answer is being judged is already
            // included in handleInvalidFile().
            ++attempts_[id];
            worker->getResourceData_withCategoryId(id, categoryId);
            if (worker->isIdle()) recordFailure(id, std::string("request not sent"));
        }
    }
}

// Returns null for a tag outside the array; callers must check for it.
ServerCommunicator* DownloadManager::workerForTag(std::int64_t tag) const {
    if (tag < 0 || static_cast<std::size_t>(tag) >= workers_.size()) return nullptr;
    return workers_[static_cast<std::size_t>(tag)].get();
}

// Must run before the download() that follows a settled file. Otherwise the worker still counts as
// busy, gets no new file and keeps the run from ending.
void DownloadManager::finishWorker(std::int64_t tag) {
    if (tag >= 0 && static_cast<std::size_t>(tag) < progressArray_.size())
        progressArray_[tag] = 0.0f;
    if (ServerCommunicator* worker = workerForTag(tag)) {
        worker->setIsIdle(true);
        worker->setSpeed(0);
    }
}

// First half of settling an arrived file: it copies what the check needs out of the worker,
// verifies the bytes in the background, and leaves the rest to checkDownloadedFile() on the main
// loop.
void DownloadManager::handleRequestCompletion_additionalInfo(net::HttpRequest& request,
                                                             const base::Value& info) {
    auto keep = shared_from_this();
    const std::int64_t tag = request.tag();
    ServerCommunicator* worker = workerForTag(tag);
    if (!worker) {
        download();
        return;
    }
    const std::string suffix = worker->getResourceSuffix();
    const std::string path = worker->downloadDestinationPath();
    const std::string id = info.isString() ? info.string() : lastComponentWithoutExtension(path);
    // Without a path there is nothing to hash, so the answer goes straight on as an invalid file
    // and is retried or recorded as failed.
    if (path.empty()) return checkDownloadedFile(tag, id, path, suffix, false);
    // Hashing a video takes long enough to stall the screen: it runs off the main loop while the
    // worker stays busy, so the run cannot end and the worker is not handed another file.
    std::weak_ptr<DownloadManager> weakSelf = weak_from_this();
    // Captured now and compared when the result returns; cancelDownload() raises the number, so a
    // late result no longer matches.
    const std::uint64_t generation = runGeneration_;
    base::DispatchQueue::global().async([weakSelf, generation, tag, id, path, suffix] {
        const bool valid =
            StudyResourceChecker::isValidResourceFile(path, lastComponentWithoutExtension(path));
        // Back to the main loop, because the queue, workers and counters are used there without
        // locks.
        base::RunLoop::main().post([weakSelf, generation, tag, id, path, suffix, valid] {
            auto self = weakSelf.lock();
            if (!self || self->runGeneration_ != generation) {
                // Cancelled meanwhile: a file that failed its check must still not stay behind.
                if (!valid) base::FileManager::remove(path);
                return;
            }
            self->checkDownloadedFile(tag, id, path, suffix, valid);
        });
    });
}

// Second half of settling a file: put it in its final place, record or reject it, then free the
// worker and go on. Other suffixes than the two below stay at the download path.
void DownloadManager::checkDownloadedFile(std::int64_t tag, const std::string& id, std::string path,
                                          const std::string& suffix, bool valid) {
    auto keep = shared_from_this();
    if (valid && (suffix == "mp4" || suffix == "mp3")) {
        // Sounds and videos are stored with their suffix; a stale copy there gives way first.
        const std::string target = path + "." + suffix;
        if (base::FileManager::exists(target) && !base::FileManager::remove(target)) {
            PLECommonTools::sendUmengEvent("UmRemoveInvalidDownloadFileFailed");
            valid = false;
        } else if (base::FileManager::move(path, target)) {
            // The size is read from this path later, so it has to follow the file.
            path = target;
        } else {
            // The path still names the fresh download here, so handleInvalidFile() deletes that
            // file and decides about another attempt.
            valid = false;
        }
    }
    if (valid) {
        recordStoredFile(path);
        ++currentDownloadedResourceNumber_;
        const std::uint64_t generation = runGeneration_;
        base::NotificationCenter::defaultCenter().post(
            notify::kUpdateDownloadInfo, {},
            base::Value::dictionary(
                {{"TotalDownloadResourceNumber", totalDownloadResourceNumber_},
                 {"DownloadedResourceNumber", currentDownloadedResourceNumber_}}));
        // An observer may have cancelled the run (the user left the screen): nothing more starts.
        if (generation != runGeneration_) return;
    } else {
        // Comes before download() below, so an identifier put back in the queue is seen there and
        // the run does not end without it.
        handleInvalidFile(id, path);
    }
    finishWorker(tag);
    download();
}

// A failed request is recorded at once and not tried again; only files that arrive but fail their
// check get further attempts.
void DownloadManager::handleRequestFail_additionalInfo(net::HttpRequest& request,
                                                       const base::Value& info) {
    auto keep = shared_from_this();
    const std::int64_t tag = request.tag();
    // A failing answer status carries no error text; the report then has no message.
    std::optional<std::string> message;
    if (request.error() != net::HttpError::None) {
        message = request.errorText().empty() ? std::string("request failed") : request.errorText();
    }
    recordFailure(info.isString() ? info.string() : std::string(), message);
    if (ServerCommunicator* worker = workerForTag(tag)) {
        const std::string path = worker->downloadDestinationPath();
        // Removes whatever the failed request left at the destination, so it cannot be taken for a
        // stored resource.
        if (!path.empty() && base::FileManager::exists(path)) base::FileManager::remove(path);
    }
    finishWorker(tag);
    download();
}

void DownloadManager::handleRequestUnauthorized(net::HttpRequest& request) {
    // The login has ended: nothing else can be fetched, and the run must still end once.
    auto keep = shared_from_this();
    // With the queue emptied first, the download() below starts nothing new. The run then ends as
    // failed once the other busy workers have settled.
    for (const auto& id : targetResources_) recordFailure(id, std::string("login expired"));
    targetResources_.clear();
    const ServerCommunicator* worker = workerForTag(request.tag());
    recordFailure(worker && worker->additionalInfo().isString() ? worker->additionalInfo().string()
                                                                : std::string(),
                  std::string("login expired"));
    finishWorker(request.tag());
    download();
}

// Records only when there is both a store and a current book. The size is saved in units of 1024
// bytes, so 2048 bytes become 2.0, and an unknown size becomes 0.
void DownloadManager::recordStoredFile(const std::string& path) {
    if (!storageWrapper_ || !currentDownloadBookId_) return;
    const auto size = base::FileManager::fileSize(path);
    storageWrapper_->saveResourceId_withSize_bookId(lastComponentWithoutExtension(path),
                                                    static_cast<double>(size.value_or(0)) / 1024.0,
                                                    *currentDownloadBookId_);
}

void DownloadManager::handleInvalidFile(const std::string& resourceId, const std::string& path) {
    PLECommonTools::sendUmengEvent("UmFoundInvalidDownloadFile");
    if (!path.empty() && base::FileManager::exists(path) && !base::FileManager::remove(path)) {
        PLECommonTools::sendUmengEvent("UmRemoveInvalidDownloadFileFailed");
    }
    // A server that keeps sending a damaged file must not keep the run going for ever.
    if (attempts_[resourceId] >= kMaxAttemptsPerResource) {
        recordFailure(resourceId, std::string("invalid resource file"));
        return;
    }
    // An identifier already waiting is not queued twice.
    if (std::find(targetResources_.begin(), targetResources_.end(), resourceId) ==
        targetResources_.end()) {
        targetResources_.push_back(resourceId);
    }
}

void DownloadManager::recordFailure(const std::string& resourceId,
                                    const std::optional<std::string>& message) {
    // Set even when the identifier is unknown: the run must still end with didDownloadFailed,
    // although there is nothing to list or report.
    everDownloadFailed_ = true;
    if (resourceId.empty()) return;
    failedResourceIds_.push_back(resourceId);

    DownloadResourceInfo info;
    info.setResourceId(resourceId);
    const base::Value userId = CommonInfoPersistenceManager::getSavedUserId();
    if (!userId.isNilOrNull()) info.setUserId(userId.stringValue());
    info.setOperation(0);
    info.setOperationResult(1);
    info.setServerAddress(ServerManager::sharedInstance().getHost());
    info.setMessage(message);
    // The record passes through the virtual hook last, so a subclass sees the filled-in fields and
    // can add its own.
    EventReporter::sharedInstance()->reportDownloadResourceInfo(
        getFailedDownloadResourceInfo(std::move(info)));
}

DownloadResourceInfo DownloadManager::getFailedDownloadResourceInfo(
    DownloadResourceInfo info) const {
    return info;
}

// Adds each call's share to the worker's running progress: two calls of 256 bytes out of 1024 give
// 0.25 and then 0.5. finishWorker() sets it back to 0 for the next file. An unknown total of 0 is
// skipped, as it cannot be divided by.
void DownloadManager::handleProgressedBytes_totalBytes_speed_tag(std::uint64_t bytes,
                                                                 std::uint64_t total, float speed,
                                                                 std::int64_t tag) {
    if (tag < 0 || static_cast<std::size_t>(tag) >= progressArray_.size() || total == 0) return;
    float& progress = progressArray_[static_cast<std::size_t>(tag)];
    progress += static_cast<float>(bytes) / static_cast<float>(total);
    base::NotificationCenter::defaultCenter().post(
        notify::kUpdateDownloadSingleFileInfo, {},
        base::Value::dictionary({{"SingleFileDownloadProgress", progress},
                                 {"FileDownloadSpeed", speed},
                                 {"DownloadWorkerTag", tag}}));
}

// Each tick adds the combined speed of all workers. After 100 ticks the next one posts the average
// and starts over without adding its own reading: a sum of 5000 is posted as 50.
void DownloadManager::sampleSpeed() {
    double sum = 0;
    for (const auto& worker : workers_) sum += worker->speed();
    if (currentSpeedCount_ < refAverageCount_) {
        ++currentSpeedCount_;
        tempTotalSpeed_ += sum;
        return;
    }
    base::NotificationCenter::defaultCenter().post(
        notify::kUpdateSpeed, {},
        base::Value::dictionary(
            {{"DownloadSpeed", static_cast<float>(tempTotalSpeed_ / refAverageCount_)}}));
    currentSpeedCount_ = 0;
    tempTotalSpeed_ = 0;
}

// Can be called repeatedly; once the pointer is reset there is nothing left to invalidate.
void DownloadManager::stopTimer() {
    if (timer_) timer_->invalidate();
    timer_.reset();
}

void DownloadManager::cancelDownload() {
    // Raised first, so file checks already under way find a different number when they return and
    // leave the run alone.
    ++runGeneration_;
    stopTimer();
    for (auto& worker : workers_) {
        const std::string path =
            worker->isIdle() ? std::string() : worker->downloadDestinationPath();
        worker->cancelRequest();
        // A body that arrived just before the cancel is already in place, but its completion is
        // dropped with the request, so nobody would check it: check it off the main loop and
        // drop it when it fails.
        if (path.empty()) continue;
        // The block copies only the path, so it can finish after the manager is gone.
        base::DispatchQueue::global().async([path] {
            if (base::FileManager::exists(path) && !StudyResourceChecker::isValidResourceFile(
                                                       path, lastComponentWithoutExtension(path)))
                base::FileManager::remove(path);
        });
    }
}

// The delegate is dropped before the cancel, so the owner hears nothing more from this manager.
// Removing the observer also ends its reaction to later cancel notifications.
void DownloadManager::clear() {
    delegate_.reset();
    cancelDownload();
    base::NotificationCenter::defaultCenter().removeObserver(this);
}
