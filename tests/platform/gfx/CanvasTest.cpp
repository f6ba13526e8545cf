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
    expectColorNear(at(b, 0.5, 15), Color::red());   // the left cap stays one point wide
    expectColorNear(at(b, 15, 15), Color::blue());   // the centre stretches
    expectColorNear(at(b, 29.5, 29.5), Color::red());
    expectColorNear(at(b, 3, 15), Color::blue(), 0.1);

    auto tmpl = gfx::Image::fromBitmap(px)->withRenderingMode(gfx::ImageRenderingMode::AlwaysTemplate);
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
