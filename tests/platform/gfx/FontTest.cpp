/*
 * Checks how a requested font name resolves to a family, an installed face, a weight and a slant,
 * and how sizes and line metrics follow from the font. Names run through a table of expected
 * results, and the factory functions are judged by the properties of the fonts they return.
 * Metrics are checked first as relations between values, then as exact numbers once a fixed
 * measurer is in place. The substitute faces are spelled out literally, so a change to the mapping
 * has to be matched here.
 */
#include <gtest/gtest.h>

#include "gfx/Font.h"
#include "gfx/TextMeasurer.h"

using gfx::Font;
using gfx::FontWeight;

TEST(Font, NamesMapToInstalledFaces) {
    // family is what the name itself says, face the substitute it resolves to. A style suffix
    // counts only for a known family: Helvetica-Bold splits into Helvetica and Bold, while
    // NoSuchFont-Bold stays whole as its own family, keeps Regular and lands on DejaVu Sans.
    struct Case {
        const char* name;
        const char* family;
        const char* face;
        FontWeight weight;
        bool italic;
    } cases[] = {
        {"PingFang SC", "PingFang SC", "WenQuanYi Micro Hei", FontWeight::Regular, false},
        {"PingFangSC-Regular", "PingFang SC", "WenQuanYi Micro Hei", FontWeight::Regular, false},
        {"PingFangSC-Medium", "PingFang SC", "WenQuanYi Micro Hei", FontWeight::Medium, false},
        {"PingFangSC-Semibold", "PingFang SC", "WenQuanYi Micro Hei", FontWeight::Semibold, false},
        {"PingFangSC-Light", "PingFang SC", "WenQuanYi Micro Hei", FontWeight::Light, false},
        {"Heiti SC", "Heiti SC", "WenQuanYi Micro Hei", FontWeight::Regular, false},
        {"STHeitiSC-Light", "Heiti SC", "WenQuanYi Micro Hei", FontWeight::Light, false},
        {"STHeitiSC-Medium", "Heiti SC", "WenQuanYi Micro Hei", FontWeight::Medium, false},
        {"FZXiYuan-M01S", "FZXiYuan-M01S", "WenQuanYi Micro Hei", FontWeight::Regular, false},
        {"Helvetica", "Helvetica", "DejaVu Sans", FontWeight::Regular, false},
        {"Helvetica-Bold", "Helvetica", "DejaVu Sans", FontWeight::Bold, false},
        {"HelveticaNeue-Thin", "Helvetica Neue", "DejaVu Sans", FontWeight::Thin, false},
        {"HelveticaNeue-Light", "Helvetica Neue", "DejaVu Sans", FontWeight::Light, false},
        {"Helvetica Neue", "Helvetica Neue", "DejaVu Sans", FontWeight::Regular, false},
        {"GillSans-Bold", "Gill Sans", "DejaVu Sans", FontWeight::Bold, false},
        {"Gill Sans", "Gill Sans", "DejaVu Sans", FontWeight::Regular, false},
        {"ChalkboardSE-Light", "Chalkboard SE", "DejaVu Sans", FontWeight::Light, false},
        {"MyriadSetPro-Semibold", "Myriad Set Pro", "DejaVu Sans", FontWeight::Semibold, false},
        {"ArialRoundedMTBold", "Arial Rounded MT Bold", "DejaVu Sans", FontWeight::Bold, false},
        {"Arial-BoldMT", "Arial", "DejaVu Sans", FontWeight::Bold, false},
        {"georgia", "Georgia", "DejaVu Serif", FontWeight::Regular, false},
        {"Georgia-Italic", "Georgia", "DejaVu Serif", FontWeight::Regular, true},
        {"Georgia Bold", "Georgia", "DejaVu Serif", FontWeight::Bold, false},
        {"Cochin", "Cochin", "DejaVu Serif", FontWeight::Regular, false},
        {"palatino", "Palatino", "DejaVu Serif", FontWeight::Regular, false},
        {"TimesNewRomanPS-BoldMT", "Times New Roman", "DejaVu Serif", FontWeight::Bold, false},
        {"Courier", "Courier", "DejaVu Sans Mono", FontWeight::Regular, false},
        {"NoSuchFont-Bold", "NoSuchFont-Bold", "DejaVu Sans", FontWeight::Regular, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Font f(c.name, 15);
        // The requested spelling survives untouched: georgia is still georgia here, though
        // familyName() gives Georgia.
        EXPECT_EQ(f.fontName(), c.name);
        EXPECT_EQ(f.familyName(), c.family);
        EXPECT_EQ(f.installedFamily(), c.face);
        EXPECT_EQ(f.weight(), c.weight);
        EXPECT_EQ(f.isItalic(), c.italic);
        EXPECT_EQ(f.pointSize(), 15);
    }
    // An unknown name still builds a usable font, as the last table row shows, so this query is
    // what tells the two apart.
    EXPECT_FALSE(Font::isKnownName("NoSuchFont"));
    EXPECT_TRUE(Font::isKnownName("PingFangSC-Thin"));
}

TEST(Font, SystemFontsAndSizes) {
    EXPECT_EQ(Font::systemFont(14).weight(), FontWeight::Regular);
    EXPECT_EQ(Font::boldSystemFont(14).weight(), FontWeight::Bold);
    EXPECT_EQ(Font::systemFont(14, FontWeight::Light).weight(), FontWeight::Light);
    EXPECT_TRUE(Font::italicSystemFont(14).isItalic());
    EXPECT_EQ(Font::systemFont(14).installedFamily(), "DejaVu Sans");
    EXPECT_EQ(Font("Helvetica", 12).withSize(20).pointSize(), 20);
    EXPECT_EQ(Font("Helvetica", -3).pointSize(), 17);  // nonsense sizes fall back
}

TEST(Font, PangoMetricsAreSaneAndScale) {
    for (const char* name : {"Helvetica", "PingFangSC-Regular", "Georgia"}) {
        SCOPED_TRACE(name);
        Font small(name, 10), big(name, 20);
        EXPECT_GT(small.ascender(), 5);
        EXPECT_LT(small.descender(), 0);
        EXPECT_GE(small.leading(), 0);
        // The descender is negative, so subtracting it adds the depth below the baseline.
        EXPECT_NEAR(small.lineHeight(), small.ascender() - small.descender() + small.leading(),
                    1e-9);
        // Doubling the size must double the line height, but only to within 0.2, unlike the
        // near-exact sum above.
        EXPECT_NEAR(big.lineHeight(), 2 * small.lineHeight(), 0.2);
    }
}

TEST(Font, FixedMeasurerDrivesMetrics) {
    gfx::ScopedTextMeasurer scoped(std::make_shared<gfx::FixedAdvanceMeasurer>(0.5, 1.25));
    Font f("Helvetica", 16);
    // The 1.25 alone explains these results: 16 * 1.25 = 20 for the line, 16 above the baseline
    // and the remaining 4 below it, as a negative number.
    EXPECT_DOUBLE_EQ(f.lineHeight(), 20);
    EXPECT_DOUBLE_EQ(f.ascender(), 16);
    EXPECT_DOUBLE_EQ(f.descender(), -4);
}
