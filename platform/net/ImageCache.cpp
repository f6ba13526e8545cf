/*
 * Serves encoded picture bytes by URL, looking in a memory list, then in a folder on disk, then
 * fetching over HTTP. Callers asking for a URL that is already being fetched join one shared
 * entry; when the request ends, that entry is taken out, the bytes are checked and stored, and the
 * waiters are answered. Outside handles and request hooks reach the cache only through a weak
 * pointer, so they may outlive it. Nothing here locks, and request hooks run on the main loop, so
 * calls belong on that thread.
 */
#include "net/ImageCache.h"

#include <cstring>

#include "base/Crypto.h"
#include "base/FileManager.h"
#include "base/Sandbox.h"
#include "base/TestReset.h"
#include "net/HttpRequest.h"

namespace net {

namespace {

std::unique_ptr<ImageCache>& sharedStorage() {
    static std::unique_ptr<ImageCache> cache;
    return cache;
}

// The size test comes first, so short data gives false instead of a read past the end: "WEBP" at
// offset 8 needs at least 12 bytes.
bool startsWith(const ImageCache::Bytes& data, std::string_view prefix, std::size_t offset = 0) {
    return data.size() >= offset + prefix.size() &&
           std::memcmp(data.data() + offset, prefix.data(), prefix.size()) == 0;
}

}  // namespace

// Harmless to repeat, or to call after the cache is gone (the lock then fails) or after the answer
// has been delivered (the waiter's id is no longer found).
void ImageCache::Operation::cancel() {
    if (cancelled_) return;
    cancelled_ = true;
    if (auto cache = cache_.lock()) (*cache)->cancelWaiter(url_, id_);
}

ImageCache& ImageCache::sharedImageCache() {
    auto& cache = sharedStorage();
    if (!cache) cache = std::make_unique<ImageCache>();
    return *cache;
}

void ImageCache::resetForTesting() {
    sharedStorage().reset();
}
static const base::TestResetRegistration imageCacheReset("ImageCache", base::ResetLayer::Services,
                                                         [] { ImageCache::resetForTesting(); });

ImageCache::ImageCache(std::string folderName)
    : folderName_(std::move(folderName)), self_(std::make_shared<ImageCache*>(this)) {}

ImageCache::~ImageCache() {
    // Expires the weak pointers first, so no operation or hook can reach a cache being destroyed.
    // Remaining waiters are dropped without an answer.
    self_.reset();
    for (auto& [url, download] : downloads_) {
        // cancel() also fires the completion hook, so the hook is cleared before it.
        download.request->setCompletionHook(nullptr);
        download.request->cancel();
    }
}

std::string ImageCache::folderPath() const {
    return base::joinPath(base::Sandbox::cachesPath(), folderName_);
}

std::string ImageCache::cachePathForKey(std::string_view url) const {
    return base::joinPath(folderPath(), base::crypto::md5Hex(url));
}

bool ImageCache::looksLikeImage(const Bytes& data) {
    // A RIFF container carries a four-byte size after its tag, which is why the WebP mark is
    // looked for at offset 8.
    return startsWith(data, "\x89PNG\r\n\x1a\n") || startsWith(data, "\xFF\xD8\xFF") ||
           startsWith(data, "GIF87a") || startsWith(data, "GIF89a") ||
           (startsWith(data, "RIFF") && startsWith(data, "WEBP", 8)) || startsWith(data, "BM");
}

void ImageCache::setMemoryLimit(std::size_t bytes) {
    memoryLimit_ = bytes;
    // Evicts from the old end until the total fits: with a limit of 100 and entries of 60 (oldest)
    // and 50, the 60 goes and 50 remains. The map entry is erased before pop_back() because the
    // key passed to it lives in that list node.
    while (memoryCost_ > memoryLimit_ && !lru_.empty()) {
        memoryCost_ -= lru_.back().second->size();
        memory_.erase(lru_.back().first);
        lru_.pop_back();
    }
}

void ImageCache::rememberInMemory(const std::string& url, ImageData data) {
    // An older copy is taken out first, so its size is not counted twice. This happens even when
    // the new data then proves too large to keep.
    if (auto it = memory_.find(url); it != memory_.end()) {
        memoryCost_ -= it->second->second->size();
        lru_.erase(it->second);
        memory_.erase(it);
    }
    if (data->size() > memoryLimit_) return;  // would push out everything else
    lru_.emplace_front(url, data);
    memory_[url] = lru_.begin();
    memoryCost_ += data->size();
    // Setting the same limit again runs the eviction loop. The new entry sits at the front and
    // fits by itself, so only older ones are dropped.
    setMemoryLimit(memoryLimit_);
}

ImageCache::ImageData ImageCache::imageDataFromMemory(std::string_view url) {
    auto it = memory_.find(std::string(url));
    if (it == memory_.end()) return nullptr;
    // splice() relinks the node without invalidating iterators, so the one stored in memory_ stays
    // good.
    lru_.splice(lru_.begin(), lru_, it->second);
    return it->second->second;
}

ImageCache::ImageData ImageCache::imageDataForKey(std::string_view url) {
    if (auto data = imageDataFromMemory(url)) return data;
    auto bytes = base::FileManager::readFile(cachePathForKey(url));
    // An empty file counts as absent.
    if (!bytes || bytes->empty()) return nullptr;
    auto data = std::make_shared<const Bytes>(std::move(*bytes));
    rememberInMemory(std::string(url), data);
    return data;
}

// Neither consults nor fills the memory part, so reading this way evicts nothing.
ImageCache::ImageData ImageCache::imageDataFromDiskForKey(std::string_view key) {
    auto bytes = base::FileManager::readFile(cachePathForKey(key));
    if (!bytes || bytes->empty()) return nullptr;
    return std::make_shared<const Bytes>(std::move(*bytes));
}

void ImageCache::storeImageData(std::string_view url, Bytes data, bool toDisk) {
    auto shared = std::make_shared<const Bytes>(std::move(data));
    rememberInMemory(std::string(url), shared);
    if (toDisk) base::FileManager::writeFileAtomically(cachePathForKey(url), *shared);
}

void ImageCache::removeImageForKey(std::string_view url) {
    if (auto it = memory_.find(std::string(url)); it != memory_.end()) {
        memoryCost_ -= it->second->second->size();
        lru_.erase(it->second);
        memory_.erase(it);
    }
    base::FileManager::remove(cachePathForKey(url));
}

// Data already handed out stays valid, since callers share ownership of the bytes.
void ImageCache::clearMemory() {
    lru_.clear();
    memory_.clear();
    memoryCost_ = 0;
}

void ImageCache::clearDisk() {
    base::FileManager::remove(folderPath());
}

std::shared_ptr<ImageCache::Operation> ImageCache::loadImage(const std::string& url,
                                                             const Options& options,
                                                             Completion completion) {
    auto operation = std::make_shared<Operation>();
    operation->cache_ = self_;
    operation->url_ = url;
    operation->id_ = nextWaiterId_++;

    if (!options.refreshCached) {
        if (auto data = imageDataForKey(url)) {
            // Runs before the caller has received the operation, so a completion must not rely on
            // having it.
            if (completion) completion(data, {}, true);
            return operation;
        }
    }
    auto [it, isNew] = downloads_.try_emplace(url);
    Download& download = it->second;
    download.waiters.push_back({operation->id_, std::move(completion)});
    // A later caller only joins the running download; the time-out and disk choice of the first
    // caller stay in force.
    if (!isNew) return operation;

    download.cacheMemoryOnly = options.cacheMemoryOnly;
    download.request = HttpRequest::create(url);
    download.request->setTimeOutSeconds(options.timeoutSeconds);
    std::weak_ptr<ImageCache*> weak = self_;
    download.request->setCompletionHook([weak, url](HttpRequest& request) {
        if (auto cache = weak.lock()) (*cache)->downloadEnded(url, request);
    });
    download.request->startAsynchronous();
    return operation;
}

void ImageCache::cancelWaiter(const std::string& url, std::uint64_t id) {
    auto it = downloads_.find(url);
    if (it == downloads_.end()) return;
    std::erase_if(it->second.waiters, [id](const Waiter& w) { return w.id == id; });
    if (!it->second.waiters.empty()) return;
    // Keeps the request alive after its entry, which may hold the last other reference, is erased.
    auto request = it->second.request;
    downloads_.erase(it);
    request->setCompletionHook(nullptr);
    request->cancel();
}

void ImageCache::downloadEnded(const std::string& url, HttpRequest& request) {
    auto it = downloads_.find(url);
    // Matching the request as well as the URL keeps a late ending of an earlier request from
    // consuming a newer download of the same URL.
    if (it == downloads_.end() || it->second.request.get() != &request) return;
    // The entry leaves the map before any completion runs, so a completion may call loadImage()
    // for the same URL without joining a finished download. The moved copy also keeps the request
    // alive until the end of this method.
    Download download = std::move(it->second);
    downloads_.erase(it);
    if (request.error() == HttpError::Cancelled) return;

    ImageData data;
    std::string error;
    if (request.error() != HttpError::None) {
        error = request.errorText();
    } else if (request.responseStatus() < 200 || request.responseStatus() >= 300) {
        error = "The image server answered " + std::to_string(request.responseStatus());
    } else if (!looksLikeImage(request.responseData())) {
        error = "The answer is not an image";
    } else {
        // Reached only with a 2xx picture, so a failed refresh leaves the earlier copies in place.
        // Storing comes before the completions, and all waiters share this one buffer.
        data = std::make_shared<const Bytes>(request.responseData());
        rememberInMemory(url, data);
        if (!download.cacheMemoryOnly)
            base::FileManager::writeFileAtomically(cachePathForKey(url), *data);
    }
    for (auto& waiter : download.waiters)
        if (waiter.completion) waiter.completion(data, error, false);
}

}  // namespace net
