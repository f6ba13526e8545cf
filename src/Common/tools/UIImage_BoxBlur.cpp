#include "src/Common/tools/UIImage_BoxBlur.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "gfx/Bitmap.h"
#include "gfx/Canvas.h"
#include "gfx/Color.h"
#include "gfx/Image.h"

namespace UIImage_BoxBlur {

int boxSizeForBlur(double blur) {
    const int base = (std::isnan(blur) || blur < 0 || blur > 1) ? 20 : static_cast<int>(blur * 40);
    return base | 1;
}

namespace {
// Three passes of a box that reaches `reach` pixels to each side; opaque.
std::shared_ptr<const gfx::Image> boxblurred(const std::shared_ptr<const gfx::Image>& image,
                                             const std::function<int(double scale)>& reach) {
    if (!image) return nullptr;
    auto upright = image->upright();
    if (!upright || upright->bitmap().empty()) return nullptr;
    gfx::Bitmap pixels = upright->bitmap();
    pixels.boxBlur(reach(upright->scale()), 3);
    // Opaque: the colour bytes stay as they are, only the alpha byte is set.
    uint32_t* p = pixels.data();
    for (std::size_t i = 0, n = std::size_t(pixels.width()) * pixels.height(); i < n; ++i)
        p[i] |= 0xFF000000u;
    return gfx::Image::fromBitmap(std::move(pixels), upright->scale());
}
}  // namespace

std::shared_ptr<const gfx::Image> boxblurImageWithBlur(
    const std::shared_ptr<const gfx::Image>& image, double blur) {
    // A box of odd size b reaches (b - 1) / 2 pixels to each side.
    return boxblurred(image, [blur](double) { return boxSizeForBlur(blur) / 2; });
}

std::shared_ptr<const gfx::Image> blurredImageWithRadius(
    const std::shared_ptr<const gfx::Image>& image, double radius) {
    return boxblurred(image, [radius](double scale) {
        // Three boxes of size d come close to a Gaussian of sigma r when d = r * 3 * sqrt(2 pi)
        // / 4, rounded.
        const double pixels = std::max(0.0, radius) * (scale > 0 ? scale : 1);
        const int d = static_cast<int>(std::floor(pixels * 3 * std::sqrt(2 * M_PI) / 4 + 0.5));
        return std::max(1, d) / 2;
    });
}

std::shared_ptr<const gfx::Image> boxblurImageWithBlur_withTintColor(
    const std::shared_ptr<const gfx::Image>& image, double blur,
    const std::optional<gfx::Color>& tintColor) {
    auto blurred = boxblurImageWithBlur(image, blur);
    if (!blurred || !tintColor) return blurred;
    gfx::Canvas canvas(blurred->size(), false, blurred->scale());
    canvas.drawImage(*blurred, gfx::Rect({0, 0}, blurred->size()));
    canvas.setFillColor(*tintColor);
    canvas.fillRect(gfx::Rect({0, 0}, blurred->size()));
    return canvas.takeImage();
}

}  // namespace UIImage_BoxBlur
