#pragma once
// UIImage(BoxBlur): a soft, opaque copy of a picture (a blurred cover behind a title), made with
// a square box filter run three times, which comes close to a Gaussian blur.

#include <memory>
#include <optional>

namespace gfx {
struct Color;
class Image;
}  // namespace gfx

namespace UIImage_BoxBlur {

// The box size for a blur amount meant from 0 to 1: amount × 40 truncated, or 20 for an amount
// outside 0..1 (or not a number), made odd (0 → 1, 20 → 21, 40 → 41).
int boxSizeForBlur(double blur);

// The blurred copy: same pixel size and scale, opaque (the colour bytes are kept, the alpha is
// dropped), edges extended. Null for a null or empty image.
std::shared_ptr<const gfx::Image> boxblurImageWithBlur(
    const std::shared_ptr<const gfx::Image>& image, double blur);
// The same, then the whole picture covered with the tint (its alpha sets the strength).
std::shared_ptr<const gfx::Image> boxblurImageWithBlur_withTintColor(
    const std::shared_ptr<const gfx::Image>& image, double blur,
    const std::optional<gfx::Color>& tintColor);

// A blur of the given radius in points (a Gaussian of about that reach, made with three box
// passes scaled to the picture's pixels), opaque, with no tint. Null for a null or empty image.
std::shared_ptr<const gfx::Image> blurredImageWithRadius(
    const std::shared_ptr<const gfx::Image>& image, double radius);

}  // namespace UIImage_BoxBlur
