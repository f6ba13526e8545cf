// Pixels of small layer trees: background, nesting with bounds origin, corner radius clipping,
// group opacity, transforms, border, hidden, masks, shapes, gradients, shadows, the draw hook
// and presentation values.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "base/RunLoop.h"
#include "gfx/BasicAnimation.h"
#include "gfx/Canvas.h"
#include "gfx/GradientLayer.h"
#include "gfx/Layer.h"
#include "gfx/Path.h"
#include "gfx/Renderer.h"
#include "gfx/ShapeLayer.h"
#include "testing/TestWorld.h"

using namespace gfx;

namespace {

struct RendererTest : TestWorld {
    static std::shared_ptr<Layer> box(Rect frame, Color color) {
        auto l = Layer::create();
        l->setFrame(frame);
        l->setBackgroundColor(color);
        return l;
    }
    // Colour of the pixel at (x, y) in the image, 8-bit components for readable failures.
    static uint32_t px(const ImagePtr& img, int x, int y) {
        return img->bitmap().pixel(x, y).rgba8();
    }
    static constexpr uint32_t kRed = 0xFF0000FF, kBlue = 0x0000FFFF, kWhite = 0xFFFFFFFF,
                              kClear = 0x00000000, kGreen = 0x00FF00FF;
};

TEST_F(RendererTest, BackgroundsNestingAndScale) {
    auto root = box({0, 0, 20, 10}, Color::white());
    root->addSublayer(box({5, 2, 4, 4}, Color::red()));
    auto img = Renderer::render(*root, 2);
    ASSERT_TRUE(img);
    EXPECT_EQ(img->pixelWidth(), 40);
    EXPECT_EQ(img->pixelHeight(), 20);
    EXPECT_EQ(px(img, 11, 5), kRed);     // inside (5.5, 2.5)
    EXPECT_EQ(px(img, 9, 5), kWhite);    // left of it
    EXPECT_EQ(px(img, 18, 12), kWhite);  // below-right (9, 6)

    // Moving the bounds origin of the parent scrolls its content.
    root->setBounds({3, 0, 20, 10});
    img = Renderer::render(*root, 1);
    // The root is drawn from its bounds origin: sublayer now at x 2..6.
    EXPECT_EQ(px(img, 2, 3), kRed);
    EXPECT_EQ(px(img, 6, 3), kWhite);
}

TEST_F(RendererTest, HiddenOpacityAndBorder) {
    auto root = box({0, 0, 10, 10}, Color::white());
    auto hidden = box({0, 0, 5, 5}, Color::red());
    hidden->setHidden(true);
    root->addSublayer(hidden);
    auto faded = box({5, 5, 5, 5}, Color::blue());
    faded->setOpacity(0.5);
    root->addSublayer(faded);
    auto bordered = box({0, 5, 5, 5}, Color::white());
    bordered->setBorderWidth(1);
    bordered->setBorderColor(Color::red());
    root->addSublayer(bordered);
    auto img = Renderer::render(*root, 1);
    EXPECT_EQ(px(img, 2, 2), kWhite);
    Color c = img->bitmap().pixel(7, 7);
    EXPECT_NEAR(c.b, 1.0, 0.01);
    EXPECT_NEAR(c.r, 0.5, 0.02);       // half blue over white
    EXPECT_EQ(px(img, 0, 7), kRed);    // border pixel
    EXPECT_EQ(px(img, 2, 7), kWhite);  // inside the border
}

TEST_F(RendererTest, CornerRadiusClipsWithMasksToBounds) {
    auto root = box({0, 0, 20, 20}, Color::clear());
    auto card = box({0, 0, 20, 20}, Color::clear());
    card->setCornerRadius(8);
    card->setMasksToBounds(true);
    card->addSublayer(box({0, 0, 20, 20}, Color::red()));
    root->addSublayer(card);
    auto img = Renderer::render(*root, 1);
    EXPECT_EQ(px(img, 0, 0), kClear);  // corner cut away
    EXPECT_EQ(px(img, 10, 10), kRed);
    EXPECT_EQ(px(img, 10, 0), kRed);  // straight edge kept

    card->setMasksToBounds(false);
    img = Renderer::render(*root, 1);
    EXPECT_EQ(px(img, 0, 0), kRed);
}

TEST_F(RendererTest, TransformsRotateAndScaleAboutTheAnchor) {
    auto root = box({0, 0, 30, 30}, Color::white());
    auto bar = box({5, 13, 20, 4}, Color::red());  // horizontal bar through the centre
    bar->setAffineTransform(AffineTransform::makeRotation(M_PI / 2));
    root->addSublayer(bar);
    auto img = Renderer::render(*root, 1);
    EXPECT_EQ(px(img, 15, 7), kRed);  // now vertical
    EXPECT_EQ(px(img, 7, 15), kWhite);

    bar->setAffineTransform(AffineTransform::makeScale(0.5, 1));
    img = Renderer::render(*root, 1);
    EXPECT_EQ(px(img, 12, 15), kRed);
    EXPECT_EQ(px(img, 7, 15), kWhite);  // shrunk towards the centre

    // A sublayer transform applies to children about the parent's anchor.
    bar->setAffineTransform({});
    root->setSublayerTransform(Transform3D::makeRotation(M_PI / 2, 0, 0, 1));
    img = Renderer::render(*root, 1);
    EXPECT_EQ(px(img, 15, 7), kRed);
}

TEST_F(RendererTest, ShapeGradientMaskShadowAndDrawHook) {
    auto root = box({0, 0, 40, 20}, Color::white());
    auto shape = ShapeLayer::create();
    shape->setFrame({0, 0, 20, 20});
    shape->setPath(std::make_shared<Path>(Path::ellipse({0, 0, 20, 20})));
    shape->setFillColor(Color::blue());
    root->addSublayer(shape);
    auto grad = GradientLayer::create();
    grad->setFrame({20, 0, 20, 20});
    grad->setColors({Color::red(), Color::green()});
    grad->setStartPoint({0, 0.5});
    grad->setEndPoint({1, 0.5});
    root->addSublayer(grad);
    auto img = Renderer::render(*root, 1);
    EXPECT_EQ(px(img, 10, 10), kBlue);
    EXPECT_EQ(px(img, 1, 1), kWhite);  // outside the circle
    EXPECT_GT(img->bitmap().pixel(21, 10).r, 0.9);
    EXPECT_GT(img->bitmap().pixel(38, 10).g, 0.9);

    // A mask keeps only where the mask layer is opaque.
    auto masked = box({0, 0, 40, 20}, Color::red());
    masked->setMask(box({0, 0, 10, 20}, Color::black()));
    auto root2 = box({0, 0, 40, 20}, Color::white());
    root2->addSublayer(masked);
    img = Renderer::render(*root2, 1);
    EXPECT_EQ(px(img, 5, 5), kRed);
    EXPECT_EQ(px(img, 30, 5), kWhite);

    // Shadow falls outside the layer, offset down.
    auto root3 = box({0, 0, 40, 40}, Color::white());
    auto card = box({10, 10, 20, 20}, Color::white());
    card->setShadowOpacity(1);
    card->setShadowRadius(0);
    card->setShadowOffset({0, 5});
    root3->addSublayer(card);
    img = Renderer::render(*root3, 1);
    EXPECT_EQ(px(img, 20, 32), 0x000000FFu);
    EXPECT_EQ(px(img, 20, 5), kWhite);

    // The draw hook paints the layer's own content, clipped to its bounds.
    auto drawn = Layer::create();
    drawn->setFrame({5, 5, 10, 10});
    drawn->setDrawHook([](Canvas& c, const Rect& b) {
        c.setFillColor(Color::green());
        c.fillRect(b.insetBy(-5, -5));  // spills out, must be clipped
    });
    auto root4 = box({0, 0, 20, 20}, Color::white());
    root4->addSublayer(drawn);
    img = Renderer::render(*root4, 1);
    EXPECT_EQ(px(img, 10, 10), kGreen);
    EXPECT_EQ(px(img, 2, 2), kWhite);
}

TEST_F(RendererTest, DrawsPresentationValuesOfRunningAnimations) {
    auto root = box({0, 0, 10, 10}, Color::white());
    auto dot = box({0, 0, 10, 10}, Color::red());
    root->addSublayer(dot);
    BasicAnimation fade("opacity");
    fade.setFromValue(0.0);
    fade.setToValue(1.0);
    fade.setDuration(1);
    dot->addAnimation(fade, "fade");
    base::RunLoop::main().runFor(0.5);
    auto img = Renderer::render(*root, 1);
    EXPECT_NEAR(img->bitmap().pixel(5, 5).g, 0.5, 0.02);
    Renderer::Options model;
    model.presentation = false;
    img = Renderer::render(*root, model);
    EXPECT_EQ(px(img, 5, 5), kRed);
}

// A layer's drawing is kept between frames: the hook runs again only when the layer asks for it
// or its bounds or the render scale change, and a kept drawing gives the pixels a fresh one does
// (here at a position that falls inside a pixel).
TEST_F(RendererTest, KeepsDrawnContentUntilTheLayerAsksToBeRedrawn) {
    int runs = 0;
    Color ink = Color::red();
    auto drawn = Layer::create();
    drawn->setFrame({3.25, 2.5, 9.5, 6});
    drawn->setDrawHook([&](Canvas& c, const Rect& b) {
        ++runs;
        c.setFillColor(ink);
        c.fillEllipse(b.insetBy(1, 1));
    });
    auto root = box({0, 0, 20, 12}, Color::white());
    root->addSublayer(drawn);

    auto first = Renderer::render(*root, 2);
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(drawn->needsDisplay());
    auto again = Renderer::render(*root, 2);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(again->bitmap(), first->bitmap());

    // Redrawn when asked: the new colour shows.
    ink = Color::blue();
    EXPECT_EQ(px(Renderer::render(*root, 2), 16, 10), kRed);  // not asked yet: kept
    drawn->setNeedsDisplay();
    EXPECT_TRUE(drawn->needsDisplay());
    EXPECT_EQ(px(Renderer::render(*root, 2), 16, 10), kBlue);
    EXPECT_EQ(runs, 2);

    struct Case {
        const char* what;
        std::function<void()> change;
        double scale;
    };
    const Case cases[] = {
        {"another scale", [] {}, 1},
        {"new bounds",
         [&] {
             drawn->setBounds({0, 0, 9.5, 7});
         },
         1},
        // Smaller: drawn on the last drawing's storage, which must start clear again.
        {"smaller bounds",
         [&] {
             drawn->setBounds({0, 0, 8.5, 6});
         },
         1},
        {"moved by part of a pixel",
         [&] {
             drawn->setPosition({8.1, 6.3});
         },
         1},
    };
    for (const auto& c : cases) {
        int before = runs;
        c.change();
        auto kept = Renderer::render(*root, c.scale);
        EXPECT_EQ(runs, before + 1) << c.what;
        // The same tree with the drawing forced afresh gives the same pixels.
        drawn->setNeedsDisplay();
        EXPECT_EQ(Renderer::render(*root, c.scale)->bitmap(), kept->bitmap()) << c.what;
    }
    // Moving by whole pixels reuses the drawing.
    int before = runs;
    drawn->setPosition({drawn->position().x + 2, drawn->position().y + 1});
    Renderer::render(*root, 1);
    EXPECT_EQ(runs, before);
}

// A frame drawn only in some areas draws no layer lying wholly outside them: such a layer keeps
// asking to be drawn and is drawn, exactly as a whole frame shows it, once an area reaches it.
TEST_F(RendererTest, DrawsOnlyTheLayersTheRedrawnAreasReach) {
    int leftRuns = 0, rightRuns = 0;
    auto drawnAt = [](Rect frame, int& runs) {
        auto l = Layer::create();
        l->setFrame(frame);
        l->setDrawHook([&runs](Canvas& c, const Rect& b) {
            ++runs;
            c.setFillColor(Color::red());
            c.fillEllipse(b.insetBy(0.5, 0.5));
        });
        return l;
    };
    auto root = box({0, 0, 40, 20}, Color::white());
    root->addSublayer(drawnAt({2.25, 2, 10, 10}, leftRuns));
    auto right = drawnAt({24.5, 4, 10, 10}, rightRuns);
    root->addSublayer(right);
    const std::vector<const Layer*> stack{root.get()};
    Renderer::Options o;
    o.scale = 2;
    o.opaque = true;
    Bitmap frame;
    Renderer::renderStackInto(frame, stack, {40, 20}, {{0, 0, 80, 40}}, o);  // the whole frame
    ASSERT_EQ(leftRuns, 1);
    ASSERT_EQ(rightRuns, 1);
    const Bitmap whole = frame;

    right->setNeedsDisplay();
    // The left half up to a device pixel short of the right layer: it is not drawn.
    Renderer::renderStackInto(frame, stack, {40, 20}, {{0, 0, 48, 40}}, o);
    EXPECT_EQ(rightRuns, 1);
    EXPECT_TRUE(right->needsDisplay());
    // An area touching its first column of pixels draws it.
    Renderer::renderStackInto(frame, stack, {40, 20}, {{48, 10, 2, 2}}, o);
    EXPECT_EQ(rightRuns, 2);
    Renderer::renderStackInto(frame, stack, {40, 20}, {{40, 0, 40, 40}}, o);
    EXPECT_EQ(rightRuns, 2);  // kept, composited
    EXPECT_EQ(frame, whole);
    EXPECT_EQ(leftRuns, 1);
}

// Layer kinds draw themselves through draw(); their values of the moment are drawn each frame.
TEST_F(RendererTest, ShapeLayersDrawTheirCurrentValuesEveryFrame) {
    auto shape = ShapeLayer::create();
    shape->setFrame({0, 0, 10, 10});
    shape->setPath(std::make_shared<Path>(Path::rect({0, 0, 10, 10})));
    shape->setFillColor(Color::red());
    auto root = box({0, 0, 10, 10}, Color::white());
    root->addSublayer(shape);
    EXPECT_EQ(px(Renderer::render(*root, 1), 5, 5), kRed);
    shape->setFillColor(Color::blue());
    EXPECT_EQ(px(Renderer::render(*root, 1), 5, 5), kBlue);
}

TEST_F(RendererTest, PerspectiveTransformsDrawTheNearEdgeLargerThanTheFar) {
    // A 60 x 40 red card in the middle of a white square, turned 50 degrees with the eye 80
    // points away: each corner lies where the transform's divide by w puts it, so the near edge
    // stands taller (or wider) than the far one, which a flat drawing would not show.
    struct Case {
        const char* name;
        double x, y;  // rotation axis
        double degrees;
    };
    const Case cases[] = {
        {"about y", 0, 1, 50}, {"about y, the other way", 0, 1, -50}, {"about x", 1, 0, 50}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto root = box({0, 0, 100, 100}, Color::white());
        auto card = box({20, 30, 60, 40}, Color::red());
        Transform3D eye;
        eye.m34 = -1.0 / 80;
        const Transform3D t = eye.rotated(c.degrees * M_PI / 180, c.x, c.y, 0);
        card->setTransform(t);
        root->addSublayer(card);
        auto img = Renderer::render(*root, 2);
        // (x, y) of the card relative to its centre, as seen; `k` moves it in or out.
        auto at = [&](double x, double y, double k) {
            auto q = t.apply(x, y);
            return std::pair{int(std::floor((50 + q.x * k) * 2)),
                             int(std::floor((50 + q.y * k) * 2))};
        };
        for (auto [x, y] : {std::pair{-30.0, -20.0}, {30, -20}, {30, 20}, {-30, 20}}) {
            SCOPED_TRACE(testing::Message() << "corner " << x << ", " << y);
            auto [ix, iy] = at(x, y, 0.8);
            EXPECT_EQ(px(img, ix, iy), kRed);
            auto [ox, oy] = at(x, y, 1.1);
            EXPECT_EQ(px(img, ox, oy), kWhite);
        }
    }
}

}  // namespace
