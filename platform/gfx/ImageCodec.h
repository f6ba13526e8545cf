#pragma once
// PNG and JPEG reading and writing for gfx::Image (libpng, libjpeg). Decoders return nothing
// for damaged or unsupported input; they never abort the process.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "gfx/Bitmap.h"
#include "gfx/Image.h"

namespace gfx::codec {

struct Decoded {
    Bitmap pixels;
    ImageOrientation orientation = ImageOrientation::Up;
};

std::optional<Decoded> decode(const uint8_t* bytes, size_t size);
std::vector<uint8_t> encodePng(const Bitmap& pixels);
std::vector<uint8_t> encodeJpeg(const Bitmap& pixels, int quality /* 1..100 */);

}  // namespace gfx::codec
