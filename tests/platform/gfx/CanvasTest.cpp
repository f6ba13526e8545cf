#include <gtest/gtest.h>

#include <cmath>

#include "gfx/Canvas.h"
#include "gfx/TextLayout.h"

using gfx::Canvas;
using gfx::Color;
using gfx::Point;
using gfx::Rect;

namespace {
void expectColorNear(Color a, Color b, double tol = 0.02) {
    EXPECT_NEAR(a.r, b.r, tol);
    EXPECT_NEAR(a.g, b.g, tol);
    EXPECT_NEAR(a.b, b.b, tol);
    EXPECT_NEAR(a.a, b.a, tol);
}
// Pixel colour at a point of a canvas at scale s.
Color at(const gfx::Bitmap& b, double x, double y, double s = 1) {
    return b.pixel(static_cast<int>(x * s), static_cast<int>(y * s));
}
}  // namespace

TEST(Canvas, FillsAtScaleWithTransformAndStateStack) {
    Canvas c({20, 10}, false, 2);
    EXPECT_EQ(c.pixelWidth(), 40);
    c.setFillColor(Color::red());
    c.save();
    c.translate(10, 0);
    c.fillRect({0, 0, 5, 5});
    EXPECT_EQ(c.ctm(), gfx::AffineTransform::makeTranslation(10, 0));
    c.restore();
    EXPECT_TRUE(c.ctm().isIdentity());
    c.fillRect({0, 5, 2, 2});
    auto img = c.makeImage();
    EXPECT_EQ(img->size(), gfx::Size(20, 10));
    auto b = c.bitmap();
    expectColorNear(at(b, 12, 2, 2), Color::red());
    expectColorNear(at(b, 2, 2, 2), Color::clear());
    expectColorNear(at(b, 1, 6, 2), Color::red());
    c.restore();  // unbalanced: ignored
}

TEST(Canvas, FillRulesStrokesAndClips) {
    Canvas c({40, 40});
    // Two nested squares: non-zero fills the hole, even-odd leaves it.
    gfx::Path p = gfx::Path::rect({0, 0, 20, 20});
    p.addRect({5, 5, 10, 10});
    c.setFillColor(Color::blue());
    c.fill(p, gfx::FillRule::EvenOdd);
    c.setFillColor(Color::green());
    c.fill(p.transformed(gfx::AffineTransform::makeTranslation(20, 0)), gfx::FillRule::NonZero);
    auto b = c.bitmap();
    expectColorNear(at(b, 2, 2), Color::blue());
    expectColorNear(at(b, 10, 10), Color::clear());
    expectColorNear(at(b, 30, 10), Color::green());

    Canvas s({40, 40});
    s.setStrokeColor(Color::black());
    s.setLineWidth(4);
    s.strokeLine({0, 20}, {40, 20});
    s.save();
    s.clipToRect({0, 30, 20, 10});
    s.setFillColor(Color::red());
    s.fillRect({0, 0, 40, 40});
    s.restore();
    s.fillEllipse({30, 0, 10, 10});  // clip gone after restore; fill colour restored to black
    auto sb = s.bitmap();
    expectColorNear(at(sb, 10, 19), Color::black());
    expectColorNear(at(sb, 10, 25), Color::clear());
    expectColorNear(at(sb, 10, 35), Color::red());
    expectColorNear(at(sb, 30, 35), Color::clear());
    expectColorNear(at(sb, 35, 5), Color::black());
    expectColorNear(at(sb, 30.5, 0.5), Color::clear(), 0.3);  // outside the circle
}

TEST(Canvas, AlphaGradientShadowAndMask) {
    Canvas c({40, 20});
    c.setAlpha(0.5);
    c.setFillColor(Color::red());
    c.fillRect({0, 0, 10, 10});
    c.setAlpha(1);
    c.save();
    c.clipToRect({20, 0, 20, 20});  // an extended gradient fills the whole clip
    c.drawLinearGradient({{Color::black(), Color::white()}, {}}, {20, 0}, {40, 0}, true, true);
    c.restore();
    auto b = c.bitmap();
    expectColorNear(at(b, 5, 5), Color(1, 0, 0, 0.5));
    EXPECT_LT(at(b, 21, 5).r, 0.1);
    EXPECT_GT(at(b, 39, 5).r, 0.9);
    EXPECT_NEAR(at(b, 30, 5).r, 0.5, 0.06);

    Canvas sh({40, 40});
    sh.setShadow({10, 10}, 0, Color::black());
    sh.setFillColor(Color::white());
    sh.fillRect({0, 0, 10, 10});
    auto sb = sh.bitmap();
    expectColorNear(at(sb, 5, 5), Color::white());
    expectColorNear(at(sb, 15, 15), Color::black());  // the shadow, moved by its offset
    expectColorNear(at(sb, 25, 25), Color::clear());

    // A grey mask: black hides, white shows.
    gfx::Bitmap maskPixels(2, 1);
    maskPixels.setPixel(0, 0, Color::black());
    maskPixels.setPixel(1, 0, Color::white());
    auto mask = gfx::Image::fromBitmap(maskPixels);
    Canvas m({20, 10});
    m.clipToMask({0, 0, 20, 10}, *mask);
    m.setFillColor(Color::red());
    m.fillRect({0, 0, 20, 10});
    auto mb = m.bitmap();
    EXPECT_LT(at(mb, 2, 5).a, 0.05);
    EXPECT_GT(at(mb, 18, 5).a, 0.95);
}

TEST(Canvas, DrawsImagesWithCapsAndTemplates) {
    // 3x3 image: a red border around a blue centre, caps of 1 on every side.
    gfx::Bitmap px(3, 3);
    px.fill(Color::red());
    px.setPixel(1, 1, Color::blue());
    auto img = gfx::Image::fromBitmap(px)->resizable({1, 1, 1, 1});
    Canvas c({30, 30});
    c.drawImage(*img, Rect(0, 0, 30, 30));
    auto b = c.bitmap();
    expectColorNear(at(b, 0.5, 15), Color::red());  // the left cap stays one point wide
    expectColorNear(at(b, 15, 15), Color::blue());  // the centre stretches
    expectColorNear(at(b, 29.5, 29.5), Color::red());
    expectColorNear(at(b, 3, 15), Color::blue(), 0.1);

    auto tmpl =
        gfx::Image::fromBitmap(px)->withRenderingMode(gfx::ImageRenderingMode::AlwaysTemplate);
    Canvas t({3, 3});
    t.drawImage(*tmpl, Rect(0, 0, 3, 3), 1, Color::green());
    expectColorNear(t.bitmap().pixel(1, 1), Color::green());
}

TEST(Canvas, DrawsChineseAndLatinText) {
    Canvas c({200, 60}, false, 2);
    gfx::TextAttributes a;
    a.font = gfx::Font("PingFangSC-Regular", 24);
    a.foregroundColor = Color::black();
    Rect used = c.drawText("你好 Hello", Rect(0, 0, 200, 60), a);
    EXPECT_GT(used.width(), 50);
    auto b = c.bitmap();
    int inked = 0, inkedRight = 0;
    for (int y = 0; y < b.height(); ++y)
        for (int x = 0; x < b.width(); ++x)
            if ((b.argb(x, y) >> 24) > 128) {
                ++inked;
                if (x > (used.maxX() + 4) * 2) ++inkedRight;
            }
    EXPECT_GT(inked, 200);
    EXPECT_EQ(inkedRight, 0);  // nothing drawn past the measured width

    // Truncation draws an ellipsis within the width.
    Canvas t({60, 30});
    a.font = gfx::Font("Helvetica", 14);
    Rect cut = t.drawText("a long line that does not fit", Rect(0, 0, 60, 30), a,
                          gfx::LineBreakMode::TruncateTail);
    EXPECT_LE(cut.width(), 60);
    EXPECT_LE(cut.height(), 20);
}

// Emoji are drawn in colour from the colour emoji font, a skin tone and a flag each as one
// picture: a thumb with a medium skin tone, the Chinese flag (red with yellow stars), drawn in
// black text among Chinese.
TEST(Canvas, DrawsEmojiInColour) {
    struct Case {
        const char* text;
        int chinese;  // characters before the emoji
        const char* what;
        bool (*tone)(Color);
    };
    const Case cases[] = {
        {"好👍🏽", 1, "a brown thumb", [](Color c) { return c.r > c.b + 0.15 && c.g > c.b; }},
        {"中国🇨🇳", 2, "a red flag", [](Color c) { return c.r > 0.7 && c.g < 0.3 && c.b < 0.3; }},
        {"🇨🇳", 0, "yellow stars", [](Color c) { return c.r > 0.8 && c.g > 0.7 && c.b < 0.3; }},
    };
    for (const auto& k : cases) {
        Canvas c({160, 60}, false, 2);
        gfx::TextAttributes a;
        a.font = gfx::Font("PingFangSC-Regular", 36);
        a.foregroundColor = Color::black();
        const Rect used = c.drawText(k.text, Rect(0, 0, 160, 60), a);
        auto b = c.bitmap();
        int toned = 0;
        for (int y = 0; y < b.height(); ++y)
            for (int x = 0; x < b.width(); ++x)
                if (b.pixel(x, y).a > 0.9 && k.tone(b.pixel(x, y))) ++toned;
        EXPECT_GT(toned, 40) << k.text << ": " << k.what;
        // One picture per emoji: a thumb and a separate tone swatch would take two widths.
        EXPECT_LT(used.width(), 36 * k.chinese + 58) << k.text;
    }
}

// A frame handed over without a copy stays as it was drawn while the next frame of the same
// size (which may reuse released storage) is drawn.
TEST(Canvas, TakenImagesKeepTheirPixelsWhileTheNextFrameIsDrawn) {
    using namespace gfx;
    const Size big{600, 500};  // large enough for its storage to be reused
    Canvas first(big, false, 1);
    first.setFillColor(Color::red());
    first.fillRect({0, 0, 600, 500});
    ImagePtr kept = first.takeImage();
    ASSERT_TRUE(kept);
    EXPECT_EQ(first.pixelWidth(), 0);
    first.fillRect({0, 0, 10, 10});  // lands nowhere

    for (int i = 0; i < 3; ++i) {
        Canvas next(big, false, 1);
        EXPECT_EQ(next.bitmap().pixel(300, 250), Color::clear()) << "a fresh frame starts clear";
        next.setFillColor(Color::blue());
        next.fillRect({0, 0, 600, 500});
        next.takeImage();  // released at once: its storage goes back for the next round
    }
    EXPECT_EQ(kept->bitmap().pixel(300, 250).rgba8(), 0xFF0000FFu);
}

// Shadows are worked out over the drawn area only. Along the canvas edge the blur repeats the
// edge pixels, as it does over a whole canvas: a drawing at the corner of a large canvas and the
// same drawing on a small one agree where the small one's far edges are out of the blur's reach.
TEST(Canvas, ShadowsMatchTheSameDrawingOnASmallCanvas) {
    using namespace gfx;
    auto draw = [](Canvas& c) {
        c.setShadow({3, 2}, 4, Color(0, 0, 0, 0.7));
        c.setFillColor(Color(0.2, 0.4, 0.9, 1));
        c.fillRect({-2, -2, 12, 8});  // past the top-left corner
        c.setAlpha(0.5);
        c.fillEllipse({14, 0, 10, 10});
    };
    Canvas small({30, 20}, false, 2);
    draw(small);
    Canvas large({300, 200}, false, 2);
    draw(large);
    Bitmap s = small.bitmap(), l = large.bitmap();
    int diffs = 0;
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 40; ++x) diffs += s.argb(x, y) != l.argb(x, y);
    EXPECT_EQ(diffs, 0);
    EXPECT_GT(l.pixel(2 * 26, 2 * 11).a, 0.0) << "the ellipse's shadow falls below-right";
    EXPECT_EQ(l.pixel(2 * 60, 2 * 40).a, 0.0) << "and nowhere far from it";
}
