#pragma once
// PNG and JPEG reading and writing for gfx::Image (libpng, libjpeg). Decoders return nothing
// for damaged or unsupported input; they never abort the process. Under DecodeLimits with a box
// a large picture is scaled down row by row as it is read (each output pixel the average of the
// source pixels it covers), so what decoding holds is the box's pixels and a row or two.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "gfx/Bitmap.h"
#include "gfx/Image.h"

namespace gfx {

// What decoding a picture may cost, for pictures from outside the app. A picture larger than the
// box (pixels) is scaled down while it is decoded, proportions kept, to the smallest size that
// still covers the box (with `fit`, the largest that fits inside it): its full-size pixels are
// never held. A picture of more than `maxSourcePixels` pixels is refused, as unreadable input is.
struct DecodeLimits {
    int maxPixelWidth = 0;  // 0 (either side): no box, the picture's own size
    int maxPixelHeight = 0;
    bool fit = false;
    long long maxSourcePixels = 0;  // 0: only the decoder's own limit (16384 pixels a side)
};

// Image::fromData, fromFile and fromFileAsync under limits. The image keeps the picture's size in
// points: decoded smaller, its scale drops with its pixels.
ImagePtr imageFromData(const void* bytes, size_t size, double scale, const DecodeLimits& limits);
ImagePtr imageFromFile(const std::string& path, double scale, const DecodeLimits& limits);
void imageFromFileAsync(std::string path, double scale, const DecodeLimits& limits,
                        std::function<void(ImagePtr)> done);

}  // namespace gfx

namespace gfx::codec {

struct Decoded {
    Bitmap pixels;
    ImageOrientation orientation = ImageOrientation::Up;
    int sourceWidth = 0;  // the picture's own size in pixels, as stored (before `limits`)
    int sourceHeight = 0;
};

std::optional<Decoded> decode(const uint8_t* bytes, size_t size, const DecodeLimits& limits = {});
std::vector<uint8_t> encodePng(const Bitmap& pixels);
std::vector<uint8_t> encodeJpeg(const Bitmap& pixels, int quality /* 1..100 */);

}  // namespace gfx::codec
