#include "src/Common/widgets/UIImageView_WebCache.h"

#include <cstdint>
#include <unordered_map>

#include "gfx/Image.h"
#include "net/ImageCache.h"
#include "ui/ImageView.h"

namespace UIImageView_WebCache {

namespace {
// The pending request of each view, by the view's address; removed when answered or replaced.
std::unordered_map<const ui::ImageView*, std::shared_ptr<net::ImageCache::Operation>>& pending() {
    static std::unordered_map<const ui::ImageView*, std::shared_ptr<net::ImageCache::Operation>>
        requests;
    return requests;
}

// The load each view shows last, by the view's address. Pictures are decoded on a worker, so a
// decode that finishes after the view was given another address (or was cancelled) must not be
// shown: numbers come from one counter and are never reused.
std::unordered_map<const ui::ImageView*, std::uint64_t>& currentLoads() {
    static std::unordered_map<const ui::ImageView*, std::uint64_t> loads;
    return loads;
}
std::uint64_t startLoad(const ui::ImageView* imageView) {
    static std::uint64_t counter = 0;
    return currentLoads()[imageView] = ++counter;
}
// Whether `load` is still the view's current one; it ends either way.
bool finishLoad(const ui::ImageView* imageView, std::uint64_t load) {
    auto it = currentLoads().find(imageView);
    if (it == currentLoads().end() || it->second != load) return false;
    currentLoads().erase(it);
    return true;
}
}  // namespace

void cancelCurrentImageLoad(const ui::ImageView* imageView) {
    currentLoads().erase(imageView);
    auto& requests = pending();
    auto it = requests.find(imageView);
    if (it == requests.end()) return;
    if (it->second) it->second->cancel();
    requests.erase(it);
}

void setImageWithURL_placeholderImage(const std::shared_ptr<ui::ImageView>& imageView,
                                      const std::string& url,
                                      std::shared_ptr<const gfx::Image> placeholder) {
    setImageWithURL_placeholderImage_completed(imageView, url, std::move(placeholder), {});
}

void setImageWithURL_placeholderImage_completed(
    const std::shared_ptr<ui::ImageView>& imageView, const std::string& url,
    std::shared_ptr<const gfx::Image> placeholder,
    std::function<void(const std::shared_ptr<const gfx::Image>&)> completed) {
    if (!imageView) return;
    cancelCurrentImageLoad(imageView.get());
    imageView->setImage(std::move(placeholder));
    if (url.empty()) return;
    std::weak_ptr<ui::ImageView> weak = imageView;
    const ui::ImageView* key = imageView.get();
    const std::uint64_t load = startLoad(key);
    auto answered = std::make_shared<bool>(false);
    auto operation = net::ImageCache::sharedImageCache().loadImage(
        url, {},
        [weak, key, answered, load, completed = std::move(completed)](
            net::ImageCache::ImageData data, const std::string&, bool) {
            *answered = true;
            pending().erase(key);
            if (!data || weak.expired()) {
                finishLoad(key, load);
                return;
            }
            gfx::Image::decodeAsync(*data, 1, [weak, key, load, completed](gfx::ImagePtr image) {
                if (!finishLoad(key, load)) return;
                auto view = weak.lock();
                if (!view || !image) return;
                view->setImage(image);
                if (completed) completed(image);
            });
        });
    // A cached picture is answered before loadImage returns; only a running request is kept.
    if (operation && !*answered) pending()[key] = operation;
}

}  // namespace UIImageView_WebCache
