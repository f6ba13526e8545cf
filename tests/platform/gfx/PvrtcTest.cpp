// Software PVRTC decoding: block order, colour layouts, the interpolation between block centres
// and the modulation modes of both bit rates.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "gfx/Pvrtc.h"

using gfx::PvrtcBits;

namespace {

// Opaque colour words: A keeps 4 bits of blue (its lowest bit is the modulation mode), B 5.
std::uint32_t opaqueA(int r, int g, int b4, bool mode = false) {
    return 0x8000u | (r << 10) | (g << 5) | (b4 << 1) | (mode ? 1u : 0u);
}
std::uint32_t opaqueB(int r, int g, int b) {
    return 0x8000u | (r << 10) | (g << 5) | b;
}

struct Texture {
    std::vector<std::uint8_t> bytes;
    void setBlock(std::size_t index, std::uint32_t modulation, std::uint32_t a, std::uint32_t b) {
        if (bytes.size() < (index + 1) * 8) bytes.resize((index + 1) * 8);
        const std::uint32_t colour = a | (b << 16);
        for (int i = 0; i < 4; ++i) {
            bytes[index * 8 + i] = static_cast<std::uint8_t>(modulation >> (8 * i));
            bytes[index * 8 + 4 + i] = static_cast<std::uint8_t>(colour >> (8 * i));
        }
    }
};

std::array<int, 4> pixel(const std::vector<std::uint8_t>& rgba, std::uint32_t width, int x, int y) {
    const std::size_t at = (static_cast<std::size_t>(y) * width + x) * 4;
    return {rgba[at], rgba[at + 1], rgba[at + 2], rgba[at + 3]};
}

}  // namespace

TEST(Pvrtc, BlocksAreReadInMortonOrderAndCentresKeepTheirColour) {
    // 16 x 8 at 4 bits: 4 x 2 blocks; the row's bit is the lowest of a block's index, the column
    // beyond the shorter side comes last. Block index -> (column, row).
    struct Case {
        std::size_t index;
        int column, row;
        std::array<int, 4> rgba;
        std::uint32_t colourA;
    } cases[] = {
        {0, 0, 0, {255, 0, 0, 255}, opaqueA(31, 0, 0)},
        {1, 0, 1, {0, 255, 0, 255}, opaqueA(0, 31, 0)},
        {2, 1, 0, {0, 0, 255, 255}, opaqueA(0, 0, 15)},
        {3, 1, 1, {255, 255, 255, 255}, opaqueA(31, 31, 15)},
        {4, 2, 0, {0, 0, 0, 255}, opaqueA(0, 0, 0)},
        {5, 2, 1, {255, 0, 255, 255}, opaqueA(31, 0, 15)},
        {6, 3, 0, {0, 255, 255, 255}, opaqueA(0, 31, 15)},
        {7, 3, 1, {255, 255, 0, 255}, opaqueA(31, 31, 0)},
    };
    Texture t;
    for (const auto& c : cases) t.setBlock(c.index, 0, c.colourA, opaqueB(0, 0, 0));
    const auto rgba = gfx::decodePvrtc(t.bytes, 16, 8, PvrtcBits::Four);
    ASSERT_TRUE(rgba);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(pixel(*rgba, 16, c.column * 4 + 2, c.row * 4 + 2), c.rgba);
    }
    // Half way between two centres the colours mix; before the first column it wraps to the last
    // (red and cyan), above the first row to the last (cyan and yellow).
    EXPECT_EQ(pixel(*rgba, 16, 4, 2), (std::array<int, 4>{128, 0, 128, 255}));
    EXPECT_EQ(pixel(*rgba, 16, 0, 2), (std::array<int, 4>{128, 128, 128, 255}));
    EXPECT_EQ(pixel(*rgba, 16, 14, 0), (std::array<int, 4>{128, 255, 128, 255}));
}

TEST(Pvrtc, ModulationBlendsTheTwoColours) {
    // Every block black (A) and white (B); one block's modulation chooses the blend.
    const auto decodeWith = [](std::uint32_t modulation, bool punchThroughMode) {
        Texture t;
        for (std::size_t i = 0; i < 4; ++i)
            t.setBlock(i, modulation, opaqueA(0, 0, 0, punchThroughMode), opaqueB(31, 31, 31));
        return *gfx::decodePvrtc(t.bytes, 8, 8, PvrtcBits::Four);
    };
    struct Case {
        std::uint32_t value;
        bool punchThroughMode;
        int grey, alpha;
    } cases[] = {
        {0, false, 0, 255}, {1, false, 96, 255}, {2, false, 159, 255}, {3, false, 255, 255},
        {0, true, 0, 255},  {1, true, 128, 255}, {2, true, 128, 0},    {3, true, 255, 255},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " " << c.punchThroughMode);
        std::uint32_t all = 0;
        for (int i = 0; i < 16; ++i) all |= c.value << (2 * i);
        EXPECT_EQ(pixel(decodeWith(all, c.punchThroughMode), 8, 5, 3),
                  (std::array<int, 4>{c.grey, c.grey, c.grey, c.alpha}));
    }
    // A translucent colour: 3 bits of alpha, 4 of each colour.
    Texture t;
    const std::uint32_t halfRed = (3u << 12) | (15u << 8);
    for (std::size_t i = 0; i < 4; ++i) t.setBlock(i, 0, halfRed, opaqueB(0, 0, 0));
    EXPECT_EQ(pixel(*gfx::decodePvrtc(t.bytes, 8, 8, PvrtcBits::Four), 8, 1, 1),
              (std::array<int, 4>{255, 0, 0, 102}));
}

TEST(Pvrtc, TwoBitModes) {
    // 16 x 8 at 2 bits: 2 x 2 blocks of 8 x 4, black and white.
    const auto decodeWith = [](std::uint32_t modulation, bool interpolated) {
        Texture t;
        for (std::size_t i = 0; i < 4; ++i)
            t.setBlock(i, modulation, opaqueA(0, 0, 0, interpolated), opaqueB(31, 31, 31));
        return *gfx::decodePvrtc(t.bytes, 16, 8, PvrtcBits::Two);
    };
    // Direct mode: a bit a pixel, first row white, the rest black.
    auto direct = decodeWith(0xFFu, false);
    EXPECT_EQ(pixel(direct, 16, 3, 0)[0], 255);
    EXPECT_EQ(pixel(direct, 16, 3, 1)[0], 0);
    // Interpolated mode: every stored value 3 except the first, whose low bit says "average all
    // four neighbours"; its high bit alone gives 0 (black) here.
    auto averaged = decodeWith(0xFFFFFFFCu, true);
    EXPECT_EQ(pixel(averaged, 16, 0, 0)[0], 0);    // stored, stolen bit
    EXPECT_EQ(pixel(averaged, 16, 2, 0)[0], 255);  // stored
    EXPECT_EQ(pixel(averaged, 16, 1, 0)[0], 191);  // neighbours 0, 8, 8, 8 eighths -> 6
    // The first value's low bit set: bit 20 chooses the left and right neighbours (clear) or
    // those above and below (set). The value left of pixel (1, 0) is black, the others white.
    auto horizontal = decodeWith(0xFFEFFFFDu, true);
    EXPECT_EQ(pixel(horizontal, 16, 0, 0)[0], 0);
    EXPECT_EQ(pixel(horizontal, 16, 1, 0)[0], 128);
    auto vertical = decodeWith(0xFFFFFFFDu, true);
    EXPECT_EQ(pixel(vertical, 16, 1, 0)[0], 255);
}

TEST(Pvrtc, RefusesSizesAndShortData) {
    const std::vector<std::uint8_t> bytes(32, 0);
    EXPECT_TRUE(gfx::decodePvrtc(bytes, 8, 8, PvrtcBits::Four));
    EXPECT_FALSE(gfx::decodePvrtc(bytes, 16, 8, PvrtcBits::Four));  // needs 64 bytes
    EXPECT_TRUE(gfx::decodePvrtc(bytes, 16, 8, PvrtcBits::Two));
    EXPECT_FALSE(gfx::decodePvrtc(bytes, 12, 8, PvrtcBits::Four));
    EXPECT_FALSE(gfx::decodePvrtc(bytes, 4, 4, PvrtcBits::Four));
    EXPECT_FALSE(gfx::decodePvrtc({}, 8, 8, PvrtcBits::Two));
}
