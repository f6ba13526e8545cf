/*
 * Looks a bundle picture up by name and wraps it in an image view in one call.
 */
#include "src/Common/widgets/UIImageView_ImageViewWithImageNamed.h"

#include "gfx/Image.h"
#include "ui/ImageView.h"

namespace UIImageView_ImageViewWithImageNamed {

std::shared_ptr<ui::ImageView> imageViewWithImageNamed(std::string_view name) {
    return ui::ImageView::create(gfx::Image::imageNamed(name));
}

}  // namespace UIImageView_ImageViewWithImageNamed
