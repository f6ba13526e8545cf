// gfx::decodePvrtc: compressed texture data of the reward effects. The first byte picks the
// sides (powers of two from 8 to 256 wide and high, some out of range) and the bits a pixel;
// the rest is the data. A texture decodes to exactly width x height RGBA pixels or to nothing.
#include "gfx/Pvrtc.h"
#include "FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const std::uint32_t width = 1u << (data[0] & 0x7);  // 1 .. 128
    const std::uint32_t height = 1u << ((data[0] >> 3) & 0x7);
    const auto bits = data[0] & 0x40 ? gfx::PvrtcBits::Two : gfx::PvrtcBits::Four;
    const std::span<const std::uint8_t> texture(data + 1, size - 1);
    const auto length = gfx::pvrtcDataLength(width, height, bits);
    const auto pixels = gfx::decodePvrtc(texture, width, height, bits);
    fuzz::check(!pixels || (length && texture.size() >= *length), "decodes only whole data");
    if (pixels)
        fuzz::check(pixels->size() == std::size_t(width) * height * 4, "width x height pixels");
    // Odd sides that are no power of two are refused.
    fuzz::check(!gfx::decodePvrtc(texture, width + 3, height, bits), "a side of 2^n + 3");
    return 0;
}
