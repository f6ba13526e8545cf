// What the damage tracker says must be drawn again after each kind of change to a small screen,
// and that drawing only there onto the kept frame gives the same pixels as drawing the whole
// screen afresh.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "base/RunLoop.h"
#include "gfx/AttributedString.h"
#include "gfx/BasicAnimation.h"
#include "gfx/Bitmap.h"
#include "gfx/Canvas.h"
#include "gfx/DamageTracker.h"
#include "gfx/Font.h"
#include "gfx/Layer.h"
#include "gfx/Renderer.h"
#include "gfx/ShapeLayer.h"
#include "gfx/Transition.h"
#include "testing/TestWorld.h"

using namespace gfx;

namespace {

// Layers are laid out in points, while the tracker's areas are in pixels: at scale 2 this screen
// is 800 by 600.
constexpr Size kScreen{400, 300};
constexpr double kScale = 2;

// Plays the part of a screen that keeps its last frame. update() asks the tracker what changed,
// and drawAndCompare() paints just that onto `frame` and checks it against a full drawing. The
// frame carries over between calls, so an area the tracker misses leaves stale pixels that the
// comparison finds. Areas reported by an update must therefore be drawn before the next
// comparison.
struct DamageTrackerTest : TestWorld {
    void SetUp() override {
        TestWorld::SetUp();
        root = box({0, 0, 400, 300}, Color::white());
        text = box({20, 20, 120, 30}, Color::clear());
        // The hook reads `caption` each time it draws. Assigning a new caption changes no layer
        // property, so the layer also needs setNeedsDisplay() for the change to be noticed.
        text->setDrawHook([this](Canvas& c, const Rect& b) {
            TextAttributes a;
            a.font = Font::systemFont(16);
            a.foregroundColor = Color::black();
            c.drawText(caption, b, a);
        });
        square = box({200, 100, 80, 80}, Color::blue());
        shadowed = box({40, 200, 60, 40}, Color::red());
        shadowed->setShadowOpacity(0.8);
        shadowed->setShadowRadius(6);
        shadowed->setShadowOffset({0, 4});
        // A container with a child that sticks out of it, below and to the right.
        container = box({300, 20, 40, 40}, Color::green());
        sticking = box({30, 30, 50, 50}, Color(1, 0.5, 0));
        container->addSublayer(sticking);
        for (auto& l : {text, square, shadowed, container}) root->addSublayer(l);
    }
    static std::shared_ptr<Layer> box(Rect frame, Color color) {
        auto l = Layer::create();
        l->setFrame(frame);
        l->setBackgroundColor(color);
        return l;
    }
    // Each call also becomes the baseline for the next one, so a change is reported once and a
    // second call straight away returns nothing.
    std::vector<Rect> update() { return tracker.update({root.get()}, kScreen, kScale); }
    // Shared by the partial and the whole drawing, so that their pixels can be compared byte for
    // byte.
    Renderer::Options options() const {
        Renderer::Options o;
        o.scale = kScale;
        o.opaque = true;
        return o;
    }
    // Draws the areas onto the kept frame, then checks it against a whole fresh drawing.
    void drawAndCompare(const std::vector<Rect>& areas) {
        Renderer::renderStackInto(frame, {root.get()}, kScreen, areas, options());
        auto whole = Renderer::renderStack({root.get()}, kScreen, options());
        ASSERT_TRUE(whole);
        const Bitmap& fresh = whole->bitmap();
        ASSERT_EQ(frame.width(), fresh.width());
        ASSERT_EQ(frame.height(), fresh.height());
        // Counts rows, not pixels. The row offsets step in pixels of the bitmap's data, while the
        // compared length, the stride, is in bytes.
        int differing = 0;
        for (int y = 0; y < fresh.height(); ++y)
            differing += std::memcmp(frame.data() + std::size_t(y) * frame.width(),
                                     fresh.data() + std::size_t(y) * fresh.width(),
                                     std::size_t(fresh.stride())) != 0;
        EXPECT_EQ(differing, 0) << "rows that differ from a whole drawing";
    }
    // Every pixel of `points` (screen points) lies in one of the areas.
    static bool covers(const std::vector<Rect>& areas, Rect points) {
        // Scales to pixels and rounds to whole ones, to match the units of the areas.
        Rect px = Rect{points.minX() * kScale, points.minY() * kScale, points.width() * kScale,
                       points.height() * kScale}
                      .integral();
        for (int y = int(px.minY()); y < int(px.maxY()); ++y)
            for (int x = int(px.minX()); x < int(px.maxX()); ++x) {
                // Tests the pixel's centre against every area, so a rectangle may be covered by
                // several areas together and need not fit inside one.
                bool in = false;
                for (const auto& a : areas) in = in || a.contains(Point{x + 0.5, y + 0.5});
                if (!in) return false;
            }
        return true;
    }
    // True when no area overlaps the rectangle, given in screen points. Areas that merely share an
    // edge with it have an intersection of zero width or height and are allowed.
    static bool avoids(const std::vector<Rect>& areas, Rect points) {
        Rect px{points.minX() * kScale, points.minY() * kScale, points.width() * kScale,
                points.height() * kScale};
        for (const auto& a : areas)
            if (a.intersects(px) && a.intersection(px).width() > 0 &&
                a.intersection(px).height() > 0)
                return false;
        return true;
    }

    // The fixture keeps its own references, so a layer taken out of the tree stays alive for the
    // rest of the test.
    std::shared_ptr<Layer> root, text, square, shadowed, container, sticking;
    std::string caption = "Page one";
    DamageTracker tracker;
    Bitmap frame;
};

// The cases run in order on the same tree and each starts from what the previous one left. The
// move sets the square's centre to (250, 150), which puts its 80-point frame at (210, 110), and
// the later cases expect it there. Reordering or dropping a case means working out the rectangles
// again.
TEST_F(DamageTrackerTest, OnlyWhatChangedIsDrawnAgainAndMatchesAWholeDrawing) {
    // The first frame is the whole screen; with nothing changed the next is nothing.
    auto first = update();
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0], (Rect{0, 0, 800, 600}));
    drawAndCompare(first);
    EXPECT_TRUE(update().empty());

    struct Case {
        const char* change;
        std::function<void()> apply;
        std::vector<Rect> mustCover;  // screen points
        Rect untouched;               // screen points that must not be drawn
    };
    // Created before the cases because a lambda captures it by reference. It joins the tree only
    // when its own case is applied.
    auto moving = box({120, 240, 30, 30}, Color::black());
    // Moves must cover both the old and the new place. The fading parent must cover its child as
    // well, which reaches beyond the parent's frame. The shadow case asks for 4 points more than
    // the bounds at each side and 12 below.
    const Case cases[] = {
        {"a drawn text asks to be redrawn",
         [&] {
             caption = "Page two";
             text->setNeedsDisplay();
         },
         {{20, 20, 120, 30}},
         {200, 100, 80, 80}},
        {"a square moves",
         [&] {
             square->setPosition({250, 150});
         },
         {{200, 100, 80, 80}, {210, 110, 80, 80}},
         {20, 20, 120, 30}},
        {"a colour changes",
         [&] { square->setBackgroundColor(Color::red()); },
         {{210, 110, 80, 80}},
         {40, 200, 60, 40}},
        {"a shadow grows past the bounds",
         [&] { shadowed->setShadowRadius(12); },
         {{36, 200, 68, 52}},
         {200, 100, 80, 80}},
        {"a parent fades with its child sticking out",
         [&] { container->setOpacity(0.5); },
         {{300, 20, 40, 40}, {330, 50, 50, 50}},
         {20, 20, 120, 30}},
        {"a layer comes",
         [&] { root->addSublayer(moving); },
         {{120, 240, 30, 30}},
         {200, 100, 80, 80}},
        {"two layers swap places",
         [&] { root->insertSublayerBelow(square, text); },
         {{210, 110, 80, 80}},
         {300, 20, 40, 40}},
        {"a layer goes",
         [&] { square->removeFromSuperlayer(); },
         {{210, 110, 80, 80}},
         {40, 200, 60, 40}},
        {"a layer hides", [&] { text->setHidden(true); }, {{20, 20, 120, 30}}, {300, 20, 40, 40}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        c.apply();
        auto areas = update();
        ASSERT_FALSE(areas.empty());
        for (const auto& r : c.mustCover)
            EXPECT_TRUE(covers(areas, r)) << r.minX() << "," << r.minY();
        EXPECT_TRUE(avoids(areas, c.untouched));
        drawAndCompare(areas);
        // Also makes sure that nothing left over from this case can pass for damage in the next.
        EXPECT_TRUE(update().empty()) << "a change is drawn once";
    }
}

// The square's centre starts at x = 240, the from value, so its left edge goes from 200 to 225,
// 250 and 275 in steps of 0.25 s. Each frame has to cover the new place and the previous one, or a
// trail would stay on the kept frame.
TEST_F(DamageTrackerTest, ARunningAnimationDamagesItsPathFrameByFrame) {
    drawAndCompare(update());
    BasicAnimation slide("position.x");
    slide.setFromValue(240.0);
    slide.setToValue(340.0);
    slide.setDuration(1);
    square->addAnimation(slide, "slide");
    auto& loop = base::RunLoop::main();
    // The model frame is what the first drawing showed; later rounds compare with the animated
    // frame drawn before.
    Rect last = square->frame();
    for (int step = 1; step <= 3; ++step) {
        loop.runFor(0.25);
        SCOPED_TRACE(step);
        // The model frame stays put while the animation runs, so the position on screen has to
        // come from the presentation layer.
        const Rect now = square->presentationLayer()->frame();
        EXPECT_GT(now.minX(), last.minX());
        auto areas = update();
        EXPECT_TRUE(covers(areas, now));
        EXPECT_TRUE(covers(areas, last));
        EXPECT_TRUE(avoids(areas, {20, 20, 120, 30}));
        drawAndCompare(areas);
        last = now;
    }
}

TEST_F(DamageTrackerTest, ARunningTransitionDamagesItsLayerEachFrameAndOnceAfter) {
    drawAndCompare(update());
    // The container's child sticks out of its bounds; the transition cuts it off while it runs.
    Transition push(TransitionType::Push, TransitionSubtype::FromRight);
    push.setDuration(1);
    container->addAnimation(push, Transition::Key);
    container->setBackgroundColor(Color::blue());
    auto& loop = base::RunLoop::main();
    // Step 0 looks before any time has passed, then come 0.25, 0.5 and 0.75 s of the one-second
    // transition. The extra 0.26 s afterwards goes just past its end.
    for (int step = 0; step <= 3; ++step) {
        SCOPED_TRACE(step);
        if (step > 0) loop.runFor(0.25);
        // Guards the premise of each round: without a running transition the damage below would
        // prove nothing about one.
        ASSERT_TRUE(container->presentationTransition());
        auto areas = update();
        EXPECT_TRUE(covers(areas, {300, 20, 40, 40}));
        EXPECT_TRUE(avoids(areas, {200, 100, 80, 80}));
        drawAndCompare(areas);
    }
    loop.runFor(0.26);  // past the end: the transition is gone
    ASSERT_FALSE(container->presentationTransition());
    auto after = update();
    EXPECT_TRUE(covers(after, {300, 20, 40, 40}));
    EXPECT_TRUE(covers(after, {330, 50, 50, 50})) << "the child sticking out shows again";
    drawAndCompare(after);
    EXPECT_TRUE(update().empty()) << "damaged once after the end";
}

TEST_F(DamageTrackerTest, ShapesRedrawEachFrameAndANewSizeIsTheWholeScreen) {
    auto shape = ShapeLayer::create();
    shape->setFrame({100, 60, 40, 40});
    root->addSublayer(shape);
    // Uses up the whole-screen damage of the first frame, so the next update shows only what the
    // shape causes by itself.
    update();
    // Its path and colours are not digested: it is drawn whenever the screen is looked at.
    auto areas = update();
    EXPECT_TRUE(covers(areas, {100, 60, 40, 40}));
    EXPECT_TRUE(avoids(areas, {200, 100, 80, 80}));

    // Width and height are swapped for the same tracker, and the answer is one area of 600 by 800
    // pixels, not the layers that changed.
    auto turned = tracker.update({root.get()}, {300, 400}, kScale);
    ASSERT_EQ(turned.size(), 1u);
    EXPECT_EQ(turned[0], (Rect{0, 0, 600, 800}));
    tracker.reset();
    auto afresh = update();
    ASSERT_EQ(afresh.size(), 1u);
    EXPECT_EQ(afresh[0], (Rect{0, 0, 800, 600}));
}

TEST_F(DamageTrackerTest, ALayerTurnedInPerspectiveIsDamagedWhereItIsSeen) {
    drawAndCompare(update());
    // Turned towards the eye, the square's near edge reaches beyond its flat frame.
    Transform3D eye;
    eye.m34 = -1.0 / 150;
    square->setTransform(eye.rotated(M_PI / 4, 0, 1, 0));
    auto areas = update();
    // The near edge lies 40 × sin 45° ≈ 28.3 towards the eye and is enlarged by 1 / (1 − 28.3 /
    // 150) ≈ 1.23. Its half height grows from 40 to about 49, so around the centre at y = 140 it
    // spans roughly 91 to 189. The rectangle asked for, 92 to 188, lies just inside.
    EXPECT_TRUE(covers(areas, {200, 92, 80, 96}));  // the old frame and the taller near edge
    drawAndCompare(areas);
    // Turned back flat: where it was seen is drawn again.
    square->setTransform({});
    drawAndCompare(update());
}

// Areas start black unless the first thing drawn fills them opaquely; what the kept frame held
// there before never shows.
TEST_F(DamageTrackerTest, WhatTheFrameHeldShowsNowhereTheFirstFillLeavesOpen) {
    const Rect screen{0, 0, 400, 300};
    auto emptyDrawing = [](Canvas&, const Rect&) {};
    auto inkedDrawing = [](Canvas& c, const Rect&) {
        c.setFillColor(Color::black());
        c.fillRect({10, 10, 20, 20});
    };
    // Holds a factory, so each layer tree is built only when its case runs.
    struct Case {
        const char* name;
        std::function<std::shared_ptr<Layer>()> make;
    };
    // The first cases fill the screen in full, directly or through a child. The others leave
    // something open: the right half, a strip of 50 points on the left, a see-through fill or the
    // four corners. All must match a fresh drawing.
    const Case cases[] = {
        {"an opaque screen", [&] { return box(screen, Color::white()); }},
        {"an opaque screen under a layer that draws nothing",
         [&] {
             auto top = box(screen, Color::clear());
             top->setDrawHook(emptyDrawing);
             top->addSublayer(box(screen, Color::white()));
             return top;
         }},
        {"an opaque screen under a layer that draws",
         [&] {
             auto top = box(screen, Color::clear());
             top->setDrawHook(inkedDrawing);
             top->addSublayer(box(screen, Color::white()));
             return top;
         }},
        {"an opaque half under a clear screen",
         [&] {
             auto top = box(screen, Color::clear());
             top->addSublayer(box({0, 0, 200, 300}, Color::white()));
             return top;
         }},
        {"a screen moved aside", [&] { return box(screen.offsetBy(50, 0), Color::white()); }},
        {"a screen half faded",
         [&] {
             auto top = box(screen, Color::white());
             top->setOpacity(0.5);
             return top;
         }},
        {"a screen with round corners",
         [&] {
             auto top = box(screen, Color::white());
             top->setCornerRadius(30);
             return top;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The tracker is not asked in this test. The area is passed by hand, so the outcome rests
        // on the renderer alone.
        root = c.make();
        // Twice: the second time, the kept drawings of the first are known.
        for (int pass = 0; pass < 2; ++pass) {
            // Refilled on every pass, because drawAndCompare() has just painted over it. None of
            // the trees uses red, so any that shows through makes its row differ.
            frame = Bitmap(800, 600, {}, 0xffff0000u);  // red, left from an earlier frame
            drawAndCompare({Rect{0, 0, 800, 600}});
        }
    }
}

}  // namespace
