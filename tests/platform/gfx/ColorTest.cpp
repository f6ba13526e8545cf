/*
 * Checks how colours are built from hex text, byte values and out-of-range components, and how
 * they compare and pack. Malformed text must give no value, except through the variant that falls
 * back to black.
 */
#include <gtest/gtest.h>

#include "gfx/Color.h"

using gfx::Color;

// Short forms double each digit, so the 8 in "#F80" becomes 0x88 = 136. Eight digits end with
// alpha: 0x80 is 128 / 255.
TEST(Color, HexParsing) {
    struct Case {
        const char* text;
        std::optional<Color> expected;
    } cases[] = {
        {"#FF8000", Color(1, 128 / 255.0, 0)},
        {"ff8000", Color(1, 128 / 255.0, 0)},
        {"  #00ff00 ", Color(0, 1, 0)},
        {"0x0000FF", Color(0, 0, 1)},
        {"#F80", Color(1, 136 / 255.0, 0)},
        {"#FF000080", Color(1, 0, 0, 128 / 255.0)},
        {"", std::nullopt},
        {"#", std::nullopt},
        {"#12345", std::nullopt},
        {"#GG0000", std::nullopt},
        {"#1234567890", std::nullopt},
        {"red", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto got = Color::fromHex(c.text);
        ASSERT_EQ(got.has_value(), c.expected.has_value());
        // Rejected texts stop here, as there is no value to dereference.
        if (got) {
            EXPECT_EQ(*got, *c.expected);
        }
    }
    EXPECT_EQ(Color::fromHex("#FFFFFF", 0.5)->a, 0.5);
    EXPECT_EQ(Color::fromHexOrBlack("nonsense"), Color::black());
}

TEST(Color, ConstructionClampsAndCompares) {
    EXPECT_EQ(Color::fromRGB255(255, 0, 0), Color::red());
    EXPECT_EQ(Color(2, -1, 0.5, 3), Color(1, 0, 0.5, 1));
    EXPECT_EQ(Color::fromWhite(0.5), Color::gray());
    EXPECT_EQ(Color::white().withAlpha(0.25).a, 0.25);
    EXPECT_TRUE(Color::clear().isClear());
    EXPECT_NE(Color::clear(), Color::black());
    // Packed with red in the top byte and alpha in the lowest: 18, 52, 86 are 0x12, 0x34, 0x56.
    EXPECT_EQ(Color::fromRGB255(18, 52, 86, 1).rgba8(), 0x123456FFu);
    EXPECT_LT(Color::darkGray().r, Color::gray().r);
    EXPECT_GT(Color::lightGray().r, Color::gray().r);
}
