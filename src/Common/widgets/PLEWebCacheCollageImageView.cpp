/*
 * Turns a list of addresses into one picture. A request first tries the collage stored under its
 * key; failing that, it starts a download per address, and each result is decoded and handed to
 * imageArrived, which gathers the shrunk pictures until their count matches the list. The last
 * arrival composes the collage, stores it if there is a key, and shows it. The members describe
 * the newest request only, and the request number ties each callback to the list it was started
 * for.
 */
#include "src/Common/widgets/PLEWebCacheCollageImageView.h"

#include "gfx/Image.h"
#include "net/ImageCache.h"
#include "src/Common/tools/PLEImageProcessTools.h"
#include "src/Common/widgets/PLEUICreator.h"
#include "src/Common/widgets/UIView_WebCacheOperation.h"
#include "ui/Screen.h"

PLEWebCacheCollageImageView::~PLEWebCacheCollageImageView() {
    // The callbacks hold the view weakly and cope with its end by themselves; this stops downloads
    // whose result has nowhere to go.
    UIView_WebCacheOperation::cancelImageLoadOperationWithKey(this, kCoverImagesOperationKey);
}

void PLEWebCacheCollageImageView::ple_setCollageImagesWithURLs_size(
    const std::vector<std::string>& urls, gfx::Size size) {
    ple_setCollageImagesWithURLs_size_storeKey(urls, size, std::nullopt);
}

void PLEWebCacheCollageImageView::ple_setCollageImagesWithURLs_size_storeKey(
    const std::vector<std::string>& urls, gfx::Size size,
    const std::optional<std::string>& storeKey) {
    UIView_WebCacheOperation::cancelImageLoadOperationWithKey(this, kCoverImagesOperationKey);
    // Raised before the disk is tried, so a request answered from there also makes older decodes
    // stale.
    const std::uint64_t request = ++request_;
    pleDownloadedImageViews_ = urls;
    pleDownloadedImageViewsInfo_.clear();
    pleDownloadedImageCount_ = 0;
    pleImageStoreKey_ = storeKey;

    auto& cache = net::ImageCache::sharedImageCache();
    if (storeKey) {
        if (auto data = cache.imageDataFromDiskForKey(*storeKey)) {
            // Kept at the screen's scale when it was made; a damaged file is downloaded anew.
            if (auto kept = gfx::Image::fromData(*data, ui::Screen::mainScreen().scale())) {
                setImage(std::move(kept));
                setNeedsDisplay();
                return;
            }
        }
    }

    auto self = sharedAs<PLEWebCacheCollageImageView>();
    // A strong pointer in the callbacks could keep the view alive while its downloads run, and the
    // destructor that cancels them would have to wait.
    std::weak_ptr<PLEWebCacheCollageImageView> weak = self;
    UIView_WebCacheOperation::Operations operations;
    net::ImageCache::Options options;
    options.cacheMemoryOnly = true;
    // An empty list starts nothing, so imageArrived is not called for it and the present picture
    // stays.
    for (const std::string& url : urls) {
        operations.push_back(cache.loadImage(
            url, options,
            [weak, request, url, size](net::ImageCache::ImageData data, const std::string&, bool) {
                if (!data || weak.expired()) return;
                gfx::Image::decodeAsync(*data, 1, [weak, request, url, size](gfx::ImagePtr image) {
                    if (auto view = weak.lock())
                        view->imageArrived(request, url, size, std::move(image));
                });
            }));
    }
    UIView_WebCacheOperation::setImageLoadOperations_forKey(self, std::move(operations),
                                                            kCoverImagesOperationKey);
}

void PLEWebCacheCollageImageView::imageArrived(std::uint64_t request, const std::string& url,
                                               gfx::Size size, gfx::ImagePtr image) {
    if (request != request_) return;
    auto shrunk = PLEUICreator::getScaledImage_scale(image, 0.5);
    // Leaving before the count means that one picture which cannot be shrunk holds back the whole
    // collage of this request.
    if (!shrunk || url.empty()) return;
    pleDownloadedImageViewsInfo_[url] = std::move(shrunk);
    // Arrivals are counted, not map entries, because an address may occur twice: a, b, a makes
    // three arrivals but two entries, and the map's size would never reach 3.
    ++pleDownloadedImageCount_;
    if (pleDownloadedImageCount_ != static_cast<std::int64_t>(pleDownloadedImageViews_.size()))
        return;

    std::vector<gfx::ImagePtr> images;
    // Follows the list, not the order of arrival, so the layout does not depend on which download
    // was quickest. A repeated address gives its picture again.
    for (const std::string& address : pleDownloadedImageViews_) {
        auto it = pleDownloadedImageViewsInfo_.find(address);
        if (it != pleDownloadedImageViewsInfo_.end()) images.push_back(it->second);
    }
    auto collage = PLEImageProcessTools::getFitableImageWithViewSize_imageArray(size, images);
    if (!collage) return;
    if (pleImageStoreKey_) {
        // Encoded before the collage is moved into the view below. If encoding gives nothing, the
        // collage is still shown but not stored.
        auto png = collage->pngData();
        if (!png.empty())
            net::ImageCache::sharedImageCache().storeImageData(*pleImageStoreKey_, std::move(png));
    }
    setImage(std::move(collage));
    setNeedsDisplay();
}
