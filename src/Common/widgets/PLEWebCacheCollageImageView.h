#pragma once
// PLEWebCacheCollageImageView: an image view showing one picture made from several downloaded
// pictures (the covers of the books in a collection). Every address is downloaded, each picture
// shrunk to half its size, and when all have arrived they are composed into one collage (one
// filled, two stacked, three as one above two, four two by two). A finished collage can be kept
// in the image cache under a key of the caller's, and is then shown at once next time without
// downloading anything, even when the addresses have changed since.
//
// Each request replaces the one before: its downloads are cancelled, its count starts at 0.
// A download that fails is not counted, so that request's collage never comes and the view keeps
// its previous picture. Main thread.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/ImageView.h"

class PLEWebCacheCollageImageView : public ui::ImageView {
  public:
    // The key the running downloads are registered under on the view.
    static constexpr const char* kCoverImagesOperationKey = "PELiNORUIImageViewCoverImages";

    static std::shared_ptr<PLEWebCacheCollageImageView> create(const gfx::Rect& frame = {}) {
        return make<PLEWebCacheCollageImageView>(frame);
    }
    explicit PLEWebCacheCollageImageView(const gfx::Rect& frame = {}) : ui::ImageView(frame) {}
    ~PLEWebCacheCollageImageView() override;
    std::string className() const override { return "PLEWebCacheCollageImageView"; }

    void ple_setCollageImagesWithURLs_size(const std::vector<std::string>& urls, gfx::Size size);
    void ple_setCollageImagesWithURLs_size_storeKey(const std::vector<std::string>& urls,
                                                    gfx::Size size,
                                                    const std::optional<std::string>& storeKey);

    std::int64_t pleDownloadedImageCount() const { return pleDownloadedImageCount_; }
    const std::vector<std::string>& pleDownloadedImageViews() const {
        return pleDownloadedImageViews_;
    }
    const std::map<std::string, gfx::ImagePtr>& pleDownloadedImageViewsInfo() const {
        return pleDownloadedImageViewsInfo_;
    }
    const std::optional<std::string>& pleImageStoreKey() const { return pleImageStoreKey_; }

  private:
    void imageArrived(std::uint64_t request, const std::string& url, gfx::Size size,
                      gfx::ImagePtr image);

    std::int64_t pleDownloadedImageCount_ = 0;
    std::vector<std::string> pleDownloadedImageViews_;
    std::map<std::string, gfx::ImagePtr> pleDownloadedImageViewsInfo_;
    std::optional<std::string> pleImageStoreKey_;
    // Pictures decode on a worker: one decoded for an older request is dropped by this number.
    std::uint64_t request_ = 0;
};
