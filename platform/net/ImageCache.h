#pragma once
// net::ImageCache: pictures downloaded by URL, kept in memory (least recently used out first,
// within a byte limit) and on disk under Library/Caches/<folder>/ with the MD5 of the URL as the
// file name. The core keeps encoded bytes (PNG, JPEG, ...); decoding into an image and showing
// it in a view with a placeholder is the UI layer's part, built on loadImage().
//
// loadImage() answers a cached picture before it returns; otherwise it downloads once per URL,
// however many callers wait for it, and answers each on the main loop. A caller that no longer
// wants the picture (a reused cell) cancels its operation; the download stops when nobody waits.
// Only answers that look like a picture are kept, so an error page served with 200 is not
// cached as one.

#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace net {

class HttpRequest;

class ImageCache {
  public:
    using Bytes = std::vector<std::uint8_t>;
    using ImageData = std::shared_ptr<const Bytes>;

    struct Options {
        bool refreshCached = false;    // download even when cached (and replace the copy)
        bool cacheMemoryOnly = false;  // do not write the download to disk
        double timeoutSeconds = 30;
    };
    // data is null on failure, with a readable error.
    using Completion =
        std::function<void(ImageData data, const std::string& error, bool fromCache)>;

    // What loadImage() returns: cancel() drops this caller's completion.
    class Operation {
      public:
        void cancel();
        bool isCancelled() const { return cancelled_; }
        const std::string& url() const { return url_; }

      private:
        friend class ImageCache;
        std::weak_ptr<ImageCache*> cache_;
        std::string url_;
        std::uint64_t id_ = 0;
        bool cancelled_ = false;
    };

    static ImageCache& sharedImageCache();  // folder "ImageCache"
    static void resetForTesting();          // a fresh shared cache (the memory part is emptied)

    explicit ImageCache(std::string folderName = "ImageCache");
    ~ImageCache();
    ImageCache(const ImageCache&) = delete;
    ImageCache& operator=(const ImageCache&) = delete;

    std::shared_ptr<Operation> loadImage(const std::string& url, const Options& options,
                                         Completion completion);

    // Memory first, then disk (what is read from disk is kept in memory too). Null when absent.
    ImageData imageDataForKey(std::string_view url);
    ImageData imageDataFromMemory(std::string_view url);
    // Only what is on disk under the key (a picture kept for a later run); null when absent.
    ImageData imageDataFromDiskForKey(std::string_view key);
    void storeImageData(std::string_view url, Bytes data, bool toDisk = true);
    void removeImageForKey(std::string_view url);
    void clearMemory();
    void clearDisk();

    std::string folderPath() const;
    std::string cachePathForKey(std::string_view url) const;
    std::size_t memoryLimit() const { return memoryLimit_; }
    void setMemoryLimit(std::size_t bytes);
    std::size_t memoryCost() const { return memoryCost_; }

    // PNG, JPEG, GIF, WebP or BMP by their signatures.
    static bool looksLikeImage(const Bytes& data);

  private:
    struct Waiter {
        std::uint64_t id;
        Completion completion;
    };
    struct Download {
        std::shared_ptr<HttpRequest> request;
        std::vector<Waiter> waiters;
        bool cacheMemoryOnly = false;
    };
    void rememberInMemory(const std::string& url, ImageData data);
    void cancelWaiter(const std::string& url, std::uint64_t id);
    void downloadEnded(const std::string& url, HttpRequest& request);

    std::string folderName_;
    std::size_t memoryLimit_ = 48u * 1024 * 1024;
    std::size_t memoryCost_ = 0;
    std::list<std::pair<std::string, ImageData>> lru_;  // most recent first
    std::unordered_map<std::string, std::list<std::pair<std::string, ImageData>>::iterator> memory_;
    std::map<std::string, Download> downloads_;
    std::uint64_t nextWaiterId_ = 1;
    std::shared_ptr<ImageCache*> self_;  // operations hold it weakly to find the cache
};

}  // namespace net
