#pragma once
// UIImageView(WebCache): shows a picture from a URL in an image view through the shared image
// download cache, with a placeholder until it arrives. A newer request for the same view replaces
// an older one, so a late answer never overwrites a newer picture. Main thread.

#include <functional>
#include <memory>
#include <string>

namespace gfx {
class Image;
}
namespace ui {
class ImageView;
}

namespace UIImageView_WebCache {

// The placeholder is shown at once; the downloaded (or cached) picture replaces it when it decodes.
// An empty URL leaves the placeholder.
void setImageWithURL_placeholderImage(const std::shared_ptr<ui::ImageView>& imageView,
                                      const std::string& url,
                                      std::shared_ptr<const gfx::Image> placeholder);
// The same; `completed` runs with the picture once it is shown in the view (never for a load that
// failed, was replaced or whose view went away).
void setImageWithURL_placeholderImage_completed(
    const std::shared_ptr<ui::ImageView>& imageView, const std::string& url,
    std::shared_ptr<const gfx::Image> placeholder,
    std::function<void(const std::shared_ptr<const gfx::Image>&)> completed);
// Drops the view's pending request, if any.
void cancelCurrentImageLoad(const ui::ImageView* imageView);

}  // namespace UIImageView_WebCache
