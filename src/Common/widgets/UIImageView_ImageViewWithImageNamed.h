#pragma once
// UIImageView_ImageViewWithImageNamed: an image view of a bundle picture at the picture's own
// size (in points, so a double-resolution picture shows at half its pixels), in one line.

#include <memory>
#include <string_view>

namespace ui {
class ImageView;
}

namespace UIImageView_ImageViewWithImageNamed {

// An empty image view (zero size, no image) when the bundle has no such picture.
std::shared_ptr<ui::ImageView> imageViewWithImageNamed(std::string_view name);

}  // namespace UIImageView_ImageViewWithImageNamed
