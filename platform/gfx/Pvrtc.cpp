#include "gfx/Pvrtc.h"

#include <array>

namespace gfx {
namespace {

// A block colour in the precision the format interpolates in: 5 bits for red, green and blue,
// 4 bits for alpha.
struct BlockColour {
    int r = 0, g = 0, b = 0, a = 0;
};

struct Block {
    BlockColour colourA, colourB;
    std::uint32_t modulation = 0;
    bool modulationMode = false;
};

int widen4To5(int v) {
    return (v << 1) | (v >> 3);
}

// Colour B: the upper half of the colour word (5:5:5 when opaque, 3:4:4:4 otherwise).
BlockColour colourB(std::uint32_t word) {
    const std::uint32_t half = word >> 16;
    if (half & 0x8000u)
        return {static_cast<int>((half >> 10) & 31), static_cast<int>((half >> 5) & 31),
                static_cast<int>(half & 31), 15};
    return {widen4To5(static_cast<int>((half >> 8) & 15)),
            widen4To5(static_cast<int>((half >> 4) & 15)), widen4To5(static_cast<int>(half & 15)),
            static_cast<int>((half >> 12) & 7) << 1};
}

// Colour A: the lower half, whose lowest bit is the modulation mode, so blue has a bit less
// (5:5:4 when opaque, 3:4:4:3 otherwise).
BlockColour colourA(std::uint32_t word) {
    const std::uint32_t half = word & 0xFFFFu;
    if (half & 0x8000u)
        return {static_cast<int>((half >> 10) & 31), static_cast<int>((half >> 5) & 31),
                widen4To5(static_cast<int>((half >> 1) & 15)), 15};
    const int blue3 = static_cast<int>((half >> 1) & 7);
    return {widen4To5(static_cast<int>((half >> 8) & 15)),
            widen4To5(static_cast<int>((half >> 4) & 15)), (blue3 << 2) | (blue3 >> 1),
            static_cast<int>((half >> 12) & 7) << 1};
}

// Blocks are stored in Morton order: the bits of the block's row and column interleaved (the
// row's bit lowest) as far as the smaller side reaches, the rest of the longer side's position
// above them.
std::size_t mortonIndex(std::uint32_t column, std::uint32_t row, std::uint32_t columns,
                        std::uint32_t rows) {
    const std::uint32_t smaller = columns < rows ? columns : rows;
    std::size_t index = 0;
    int shift = 0;
    for (std::uint32_t bit = 1; bit < smaller; bit <<= 1, ++shift) {
        if (row & bit) index |= std::size_t{1} << (2 * shift);
        if (column & bit) index |= std::size_t{1} << (2 * shift + 1);
    }
    const std::uint32_t rest = (columns > rows ? column : row) >> shift;
    return index | (static_cast<std::size_t>(rest) << (2 * shift));
}

bool validSide(std::uint32_t v) {
    return v >= 8 && (v & (v - 1)) == 0;
}

// The blend weights (in eighths of colour B) of the four stored modulation values.
constexpr std::array<int, 4> kWeights{0, 3, 5, 8};

}  // namespace

std::optional<std::size_t> pvrtcDataLength(std::uint32_t width, std::uint32_t height,
                                           PvrtcBits bits) {
    if (!validSide(width) || !validSide(height)) return std::nullopt;
    const std::size_t pixels = static_cast<std::size_t>(width) * height;
    return bits == PvrtcBits::Four ? pixels / 2 : pixels / 4;
}

std::optional<std::vector<std::uint8_t>> decodePvrtc(std::span<const std::uint8_t> data,
                                                     std::uint32_t width, std::uint32_t height,
                                                     PvrtcBits bits) {
    const auto length = pvrtcDataLength(width, height, bits);
    if (!length || data.size() < *length) return std::nullopt;
    const std::size_t pixels = static_cast<std::size_t>(width) * height;

    const std::uint32_t blockWidth = bits == PvrtcBits::Four ? 4 : 8;
    const std::uint32_t columns = width / blockWidth;
    const std::uint32_t rows = height / 4;
    std::vector<Block> blocks(static_cast<std::size_t>(columns) * rows);
    for (std::uint32_t row = 0; row < rows; ++row) {
        for (std::uint32_t column = 0; column < columns; ++column) {
            const std::uint8_t* p = data.data() + 8 * mortonIndex(column, row, columns, rows);
            const std::uint32_t modulation =
                p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
            const std::uint32_t colour =
                p[4] | (p[5] << 8) | (p[6] << 16) | (static_cast<std::uint32_t>(p[7]) << 24);
            blocks[static_cast<std::size_t>(row) * columns + column] = {
                colourA(colour), colourB(colour), modulation, (colour & 1u) != 0};
        }
    }
    const auto blockOf = [&](std::uint32_t x, std::uint32_t y) -> const Block& {
        return blocks[static_cast<std::size_t>(y / 4) * columns + x / blockWidth];
    };

    // Each pixel's weight of colour B in eighths; -1 where the 2-bit interpolated mode leaves the
    // value to be worked out from the neighbours.
    std::vector<int> weight(pixels, 0);
    std::vector<bool> punchThrough(pixels, false);
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width; ++x) {
            const Block& block = blockOf(x, y);
            const std::uint32_t lx = x % blockWidth, ly = y % 4;
            const std::size_t at = static_cast<std::size_t>(y) * width + x;
            if (bits == PvrtcBits::Four) {
                const int value = static_cast<int>((block.modulation >> (2 * (ly * 4 + lx))) & 3);
                if (!block.modulationMode) {
                    weight[at] = kWeights[value];
                } else {
                    weight[at] = value == 0 ? 0 : value == 3 ? 8 : 4;
                    punchThrough[at] = value == 2;
                }
            } else if (!block.modulationMode) {
                weight[at] = (block.modulation >> (ly * 8 + lx)) & 1 ? 8 : 0;
            } else if (((lx ^ ly) & 1) == 0) {
                const std::uint32_t index = ly * 4 + lx / 2;
                int value = static_cast<int>((block.modulation >> (2 * index)) & 3);
                // The low bits of two values say how the others are interpolated; those two
                // keep only their high bit.
                const bool stolen = index == 0 || (index == 10 && (block.modulation & 1u) != 0);
                if (stolen) value = (value & 2) ? 3 : 0;
                weight[at] = kWeights[value];
            } else {
                weight[at] = -1;
            }
        }
    }
    if (bits == PvrtcBits::Two) {
        const auto stored = [&](std::int64_t x, std::int64_t y) {
            const auto wx = static_cast<std::uint32_t>((x + width) % width);
            const auto wy = static_cast<std::uint32_t>((y + height) % height);
            return weight[static_cast<std::size_t>(wy) * width + wx];
        };
        for (std::uint32_t y = 0; y < height; ++y) {
            for (std::uint32_t x = 0; x < width; ++x) {
                const std::size_t at = static_cast<std::size_t>(y) * width + x;
                if (weight[at] >= 0) continue;
                const std::uint32_t flags = blockOf(x, y).modulation;
                const std::int64_t sx = x, sy = y;
                const int left = stored(sx - 1, sy), right = stored(sx + 1, sy);
                const int up = stored(sx, sy - 1), down = stored(sx, sy + 1);
                if (!(flags & 1u))
                    weight[at] = (left + right + up + down + 2) / 4;
                else if (!(flags & (1u << 20)))
                    weight[at] = (left + right + 1) / 2;
                else
                    weight[at] = (up + down + 1) / 2;
            }
        }
    }

    // Block colours sit at block centres; a pixel takes the bilinear mix of the four nearest.
    std::vector<std::uint8_t> rgba(pixels * 4);
    const int span = static_cast<int>(blockWidth) * 4;  // the sum of the four mixing weights
    for (std::uint32_t y = 0; y < height; ++y) {
        const std::int64_t py = static_cast<std::int64_t>(y) + height - 2;
        const auto row0 = static_cast<std::uint32_t>((py / 4) % rows);
        const auto row1 = (row0 + 1) % rows;
        const int fy = static_cast<int>(py % 4);
        for (std::uint32_t x = 0; x < width; ++x) {
            const std::int64_t px = static_cast<std::int64_t>(x) + width - blockWidth / 2;
            const auto column0 = static_cast<std::uint32_t>((px / blockWidth) % columns);
            const auto column1 = (column0 + 1) % columns;
            const int fx = static_cast<int>(px % blockWidth);
            const Block& p = blocks[static_cast<std::size_t>(row0) * columns + column0];
            const Block& q = blocks[static_cast<std::size_t>(row0) * columns + column1];
            const Block& r = blocks[static_cast<std::size_t>(row1) * columns + column0];
            const Block& s = blocks[static_cast<std::size_t>(row1) * columns + column1];
            const int wp = (static_cast<int>(blockWidth) - fx) * (4 - fy);
            const int wq = fx * (4 - fy);
            const int wr = (static_cast<int>(blockWidth) - fx) * fy;
            const int ws = fx * fy;
            const auto mix = [&](int BlockColour::*channel, BlockColour Block::*which) {
                return (p.*which).*channel * wp + (q.*which).*channel * wq +
                       (r.*which).*channel * wr + (s.*which).*channel * ws;
            };
            const std::size_t at = static_cast<std::size_t>(y) * width + x;
            const int w = weight[at];
            // Blend A and B by the modulation and scale to 8 bits, rounding.
            const auto channel = [&](int BlockColour::*c, int maximum) {
                const long blended = static_cast<long>(mix(c, &Block::colourA)) * (8 - w) +
                                     static_cast<long>(mix(c, &Block::colourB)) * w;
                const long denominator = static_cast<long>(span) * 8 * maximum;
                return static_cast<std::uint8_t>((blended * 255 + denominator / 2) / denominator);
            };
            std::uint8_t* out = rgba.data() + at * 4;
            out[0] = channel(&BlockColour::r, 31);
            out[1] = channel(&BlockColour::g, 31);
            out[2] = channel(&BlockColour::b, 31);
            out[3] = punchThrough[at] ? 0 : channel(&BlockColour::a, 15);
        }
    }
    return rgba;
}

}  // namespace gfx
