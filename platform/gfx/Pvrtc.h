#pragma once
// Software decoding of PVRTC (version 1) texture data, for OpenGL ES drivers without the
// compressed formats (Mesa has none). The data is a power-of-two grid of 64-bit blocks in
// Morton order: 4x4 pixels a block at 4 bits a pixel, 8x4 at 2 bits. Each block carries two
// colours and a modulation value for each pixel; a pixel's two colours are interpolated from the
// four nearest block centres (the texture wraps at its edges) and blended by its modulation.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace gfx {

enum class PvrtcBits { Four, Two };

// The bytes the data of a width x height texture holds: width x height / 2 at 4 bits a pixel,
// / 4 at 2 bits; nullopt when a side is not a power of two of at least 8.
std::optional<std::size_t> pvrtcDataLength(std::uint32_t width, std::uint32_t height,
                                           PvrtcBits bits);

// RGBA bytes (8 bits a channel, straight alpha, rows top to bottom) of a width x height texture;
// nullopt when a side is not a power of two of at least 8 or the data is shorter than the
// texture needs (width x height / 2 bytes at 4 bits, / 4 at 2 bits).
std::optional<std::vector<std::uint8_t>> decodePvrtc(std::span<const std::uint8_t> data,
                                                     std::uint32_t width, std::uint32_t height,
                                                     PvrtcBits bits);

}  // namespace gfx
