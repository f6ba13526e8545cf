/*
 * Loads a picture into an image view while a table, keyed by the view's address, remembers the
 * request still running for it. A new load first cancels the old one, then shows the placeholder
 * and asks the image cache. The answer clears the table entry and sets the picture if the view is
 * still alive.
 */
#include "src/Common/UIImageView_WebCache.h"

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
}  // namespace

void cancelCurrentImageLoad(const ui::ImageView* imageView) {
    auto& requests = pending();
    auto it = requests.find(imageView);
    if (it == requests.end()) return;
    if (it->second) it->second->cancel();
    requests.erase(it);
}

void setImageWithURL_placeholderImage(const std::shared_ptr<ui::ImageView>& imageView,
                                      const std::string& url,
                                      std::shared_ptr<const gfx::Image> placeholder) {
    if (!imageView) return;
    cancelCurrentImageLoad(imageView.get());
    // Set before the load starts, so a picture answered at once replaces the placeholder instead
    // of being covered by it.
    imageView->setImage(std::move(placeholder));
    if (url.empty()) return;
    std::weak_ptr<ui::ImageView> weak = imageView;
    const ui::ImageView* key = imageView.get();
    // Shared with the callback, which may run inside loadImage. Without it a finished request
    // would be entered after its own erase and stay in the table.
    auto answered = std::make_shared<bool>(false);
    auto operation = net::ImageCache::sharedImageCache().loadImage(
        url, {}, [weak, key, answered](net::ImageCache::ImageData data, const std::string&, bool) {
            *answered = true;
            pending().erase(key);
            auto view = weak.lock();
            // Missing or undecodable data leaves the placeholder up.
            if (!view || !data) return;
            if (auto image = gfx::Image::fromData(*data, 1)) view->setImage(image);
        });
    // A cached picture is answered before loadImage returns; only a running request is kept.
    if (operation && !*answered) pending()[key] = operation;
}

}  // namespace UIImageView_WebCache
