// How running transitions are drawn: the old content, pictured when the transition is added,
// and the new content composited inside the layer's bounds on the virtual clock (a genie
// reaching out to its rectangle), for each kind drawn mid-way; the end state is the plain
// drawing exactly; the picture goes when it ends.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "base/ConcurrentFor.h"
#include "base/RunLoop.h"
#include "gfx/AttributedString.h"
#include "gfx/Bitmap.h"
#include "gfx/Canvas.h"
#include "gfx/DamageTracker.h"
#include "gfx/Font.h"
#include "gfx/Image.h"
#include "gfx/Layer.h"
#include "gfx/Renderer.h"
#include "gfx/Transition.h"
#include "testing/TestWorld.h"

using namespace gfx;

namespace {

struct TransitionRenderTest : TestWorld {
    // A white root with a 100 x 60 page at (10, 10), red with a green right half; once the
    // transition is added the page turns blue with a yellow right half.
    void SetUp() override {
        TestWorld::SetUp();
        build();
    }
    void build() {
        root = box({0, 0, 120, 80}, Color::white());
        page = box({10, 10, 100, 60}, Color::red());
        half = box({50, 0, 50, 60}, Color::green());
        page->addSublayer(half);
        root->addSublayer(page);
    }
    static std::shared_ptr<Layer> box(Rect frame, Color color) {
        auto l = Layer::create();
        l->setFrame(frame);
        l->setBackgroundColor(color);
        return l;
    }
    void turn(Transition t) {
        t.setDuration(1);
        page->addAnimation(t, Transition::Key);
        page->setBackgroundColor(Color::blue());
        half->setBackgroundColor(Color::yellow());
    }
    // The colour at a point of the page (page coordinates) in a frame drawn at scale 1.
    Color at(const ImagePtr& img, Point p) const {
        return img->bitmap().pixel(10 + int(p.x), 10 + int(p.y));
    }
    static bool looksLike(Color got, Color want) {
        auto close = [](double a, double b) { return std::abs(a - b) <= 3.0 / 255; };
        return close(got.r, want.r) && close(got.g, want.g) && close(got.b, want.b) &&
               close(got.a, want.a);
    }
    static std::string screenshotPath(const std::string& name) {
        const char* dir = std::getenv("PELINOR_BINARY_DIR");
        const std::filesystem::path folder =
            std::filesystem::path(dir ? dir : std::filesystem::temp_directory_path().string()) /
            "screenshots";
        std::filesystem::create_directories(folder);
        return (folder / name).string();
    }

    std::shared_ptr<Layer> root, page, half;
};

TEST_F(TransitionRenderTest, EachKindShowsOldThenBothThenNew) {
    struct Probe {
        Point at;  // page coordinates
        Color want;
        bool paper = false;  // instead of `want`: the pale back of a curling page
    };
    struct Case {
        const char* type;
        const char* subtype;
        double progress;  // linear time, 0..1 of the duration
        std::vector<Probe> probes;
    };
    const Color red = Color::red(), green = Color::green(), blue = Color::blue(),
                yellow = Color::yellow(), white = Color::white();
    const Point left{25, 30}, right{75, 30}, upper{25, 15}, lower{25, 45};
    const std::vector<Probe> old = {{left, red}, {right, green}};
    const Case cases[] = {
        {TransitionType::Fade, "", 0, old},
        {TransitionType::Fade, "", 0.5, {{left, {0.5, 0, 0.5, 1}}, {right, {0.5, 1, 0, 1}}}},
        // Push: the old content leaves as the new one comes in from the named side.
        {TransitionType::Push, TransitionSubtype::FromRight, 0, old},
        {TransitionType::Push, TransitionSubtype::FromRight, 0.5, {{left, green}, {right, blue}}},
        {TransitionType::Push, "", 0.5, {{left, yellow}, {right, red}}},  // from the left
        {TransitionType::Push, TransitionSubtype::FromTop, 0.5, {{upper, blue}, {lower, red}}},
        {TransitionType::Push, TransitionSubtype::FromBottom, 0.5, {{upper, red}, {lower, blue}}},
        // Move in: the old content stays put under the new. Reveal: the new stays put.
        {TransitionType::MoveIn, TransitionSubtype::FromRight, 0.5, {{left, red}, {right, blue}}},
        {TransitionType::Reveal,
         TransitionSubtype::FromRight,
         0.5,
         {{left, green}, {right, yellow}}},
        // Flips: the old face turns away about the middle, is edge-on half way, then the new
        // face turns in; what is under the layer shows beside the face. In perspective: the
        // edge coming towards the eye keeps the full height, the far edge is shorter.
        {TransitionType::FlipFromLeft, "", 0, old},
        {TransitionType::FlipFromLeft,
         "",
         0.25,
         {{{20, 3}, red}, {{70, 3}, white}, {{70, 30}, green}, {{95, 30}, white}}},
        {TransitionType::FlipFromRight, "", 0.25, {{{80, 3}, green}, {{30, 3}, white}}},
        {TransitionType::FlipFromRight, "", 0.25, {{{5, 30}, white}, {left, red}}},
        {TransitionType::FlipFromLeft, "", 0.5, {{left, white}, {right, white}}},
        {TransitionType::FlipFromRight, "", 0.75, {{{5, 30}, white}, {left, blue}}},
        {TransitionType::FlipFromBottom, "", 0.25, {{{25, 3}, white}, {left, red}}},
        {TransitionType::FlipFromTop, "", 0.5, {{left, white}}},
        // Curls: the old page lifts from its bottom right corner, the new page shows behind
        // it, the lifted part lies folded over as pale paper. Uncurling is the same backwards.
        {TransitionType::CurlUp, "", 0, old},
        {TransitionType::CurlUp, "", 0.5, {{{3, 3}, red}, {{97, 57}, yellow}, {{80, 8}, {}, true}}},
        {TransitionType::CurlDown, "", 0, old},
        {TransitionType::CurlDown,
         "",
         0.5,
         {{{3, 3}, blue}, {{97, 57}, green}, {{80, 8}, {}, true}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.subtype + " at " + std::to_string(c.progress));
        build();
        turn(Transition(c.type, c.subtype));
        base::RunLoop::main().runFor(c.progress);
        auto img = Renderer::render(*root, 1);
        ASSERT_TRUE(img);
        for (const auto& probe : c.probes) {
            const Color got = at(img, probe.at);
            const bool pale = got.r > 0.6 && got.g > 0.6 && got.b > 0.6 && got.a == 1;
            EXPECT_TRUE(probe.paper ? pale : looksLike(got, probe.want))
                << "at " << probe.at.x << "," << probe.at.y << " got " << std::hex << got.rgba8()
                << " want " << probe.want.rgba8();
        }
        // Outside the page the root shows, untouched.
        EXPECT_EQ(img->bitmap().pixel(3, 3), white);
        EXPECT_EQ(img->bitmap().pixel(115, 75), white);
    }
}

TEST_F(TransitionRenderTest, ACurlingPageThatLetsLightThroughShowsThePageBeneathItsFlatPart) {
    page->setBackgroundColor(Color::red().withAlpha(0.5));
    turn(Transition(TransitionType::CurlUp));
    base::RunLoop::main().runFor(0.5);
    auto img = Renderer::render(*root, 1);
    ASSERT_TRUE(img);
    // Half red over the blue page beneath, not over the white behind both.
    const Color got = at(img, {3, 3});
    EXPECT_TRUE(looksLike(got, {0.5, 0, 0.5, 1})) << got.r << " " << got.g << " " << got.b;
}

TEST_F(TransitionRenderTest, AGeniePullsTheContentIntoItsRectangle) {
    // The rectangle sits above the page's right end (root coordinates); the page goes in
    // through its bottom edge.
    const Rect target{100, 0, 10, 5};
    auto genie = [&](const char* type, double progress) {
        build();
        Transition t(type, TransitionSubtype::FromBottom);
        t.setGenieRect(target);
        turn(t);
        base::RunLoop::main().runFor(progress);
        return Renderer::render(*root, 1);
    };
    auto white = [](Color c) { return c == Color::white(); };
    // Early on the sides bend in towards the rectangle: the top left of the page is bare, the
    // bottom keeps almost its width and shows the content, which then slides along.
    auto bent = genie(TransitionType::GenieInto, 0.5);
    EXPECT_TRUE(white(at(bent, {5, 15})));
    EXPECT_TRUE(looksLike(at(bent, {30, 45}), Color::blue()));
    EXPECT_TRUE(white(at(bent, {30, 58}))) << "the content has begun to slide up";
    // Near the end what is left is squeezed next to the rectangle, outside the page's bounds.
    auto late = genie(TransitionType::GenieInto, 0.9);
    EXPECT_TRUE(white(at(late, {30, 30})));
    EXPECT_TRUE(white(at(late, {90, 55})));
    EXPECT_FALSE(white(late->bitmap().pixel(105, 8))) << "the content reaches the rectangle";
    // Growing out of the rectangle is the same backwards.
    auto early = genie(TransitionType::GenieOutOf, 0.1);
    EXPECT_TRUE(white(at(early, {30, 30})));
    EXPECT_FALSE(white(early->bitmap().pixel(105, 8)));
    // The part of the screen to draw again reaches the rectangle too.
    build();
    Transition t(TransitionType::GenieInto, TransitionSubtype::FromBottom);
    t.setGenieRect(target);
    turn(t);
    base::RunLoop::main().runFor(0.5);
    DamageTracker tracker;
    std::vector<const Layer*> layers{root.get()};
    tracker.update(layers, {120, 80}, 1);
    base::RunLoop::main().runFor(0.1);
    bool reaches = false;
    for (const Rect& r : tracker.update(layers, {120, 80}, 1))
        reaches = reaches || (r.minY() <= 2 && r.maxX() >= 108);
    EXPECT_TRUE(reaches);
}

TEST_F(TransitionRenderTest, TheEndStateIsThePlainDrawingExactly) {
    auto plain = [] {
        auto r = box({0, 0, 120, 80}, Color::white());
        auto p = box({10, 10, 100, 60}, Color::blue());
        p->addSublayer(box({50, 0, 50, 60}, Color::yellow()));
        r->addSublayer(p);
        return r;
    };
    for (const char* type : {TransitionType::Fade, TransitionType::Push, TransitionType::Reveal,
                             TransitionType::FlipFromLeft, TransitionType::CurlUp,
                             TransitionType::CurlDown, TransitionType::GenieInto}) {
        SCOPED_TRACE(type);
        build();
        turn(Transition(type, TransitionSubtype::FromBottom));
        base::RunLoop::main().runFor(1);
        EXPECT_FALSE(page->presentationTransition());
        for (double scale : {1.0, 2.0}) {
            auto got = Renderer::render(*root, scale), want = Renderer::render(*plain(), scale);
            ASSERT_TRUE(got && want);
            const Bitmap &a = got->bitmap(), &b = want->bitmap();
            ASSERT_EQ(a.width(), b.width());
            ASSERT_EQ(a.height(), b.height());
            bool same = true;
            for (int y = 0; y < a.height() && same; ++y)
                for (int x = 0; x < a.width() && same; ++x) same = a.pixel(x, y) == b.pixel(x, y);
            EXPECT_TRUE(same);
        }
    }
}

TEST_F(TransitionRenderTest, TheOldContentIsPicturedWhenAddedAndLetGoAtTheEnd) {
    Transition fade(TransitionType::Fade);
    fade.setRemovedOnCompletion(false);  // so the layer's copy can be looked at after the end
    turn(fade);
    auto kept = std::dynamic_pointer_cast<const Transition>(page->animationForKey(Transition::Key));
    ASSERT_TRUE(kept);
    ASSERT_TRUE(kept->snapshot());
    // The picture is of the page before it turned blue, at the device's scale.
    EXPECT_EQ(kept->snapshot()->pixelWidth(), int(100 * Image::preferredScale()));
    EXPECT_EQ(kept->snapshot()->colorAt({10, 30}), Color::red());
    EXPECT_EQ(kept->snapshot()->colorAt({90, 30}), Color::green());

    base::RunLoop::main().runFor(0.5);
    EXPECT_TRUE(kept->snapshot());
    base::RunLoop::main().runFor(0.6);
    EXPECT_EQ(page->animationForKey(Transition::Key), kept);
    EXPECT_FALSE(kept->snapshot()) << "the picture is let go when the transition ends";
    EXPECT_FALSE(page->presentationTransition());

    // A picture handed over by the caller is the one used.
    Canvas c({100, 60}, false, 1);
    c.setFillColor(Color::magenta());
    c.fillRect({0, 0, 100, 60});
    Transition given(TransitionType::Fade);
    given.setSnapshot(c.makeImage());
    given.setDuration(1);
    page->addAnimation(given, Transition::Key);
    EXPECT_EQ(at(Renderer::render(*root, 1), {25, 30}), Color::magenta());
}

// Flips, genies and curls spread their strips and rows over several cores when the frame is
// drawn in areas; the pixels are those one core draws.
TEST_F(TransitionRenderTest, TurnsDrawnOnSeveralCoresMatchOneCore) {
    struct Case {
        const char* type;
        const char* subtype;
        double progress;
    };
    const Case cases[] = {
        {TransitionType::FlipFromLeft, "", 0.3},
        {TransitionType::FlipFromBottom, "", 0.7},
        {TransitionType::GenieInto, TransitionSubtype::FromBottom, 0.3},
        {TransitionType::GenieInto, TransitionSubtype::FromRight, 0.7},
        {TransitionType::CurlUp, "", 0.5},
        {TransitionType::CurlDown, "", 0.35},
    };
    Renderer::Options o;
    o.scale = 2;
    o.opaque = true;
    // Two areas, one cutting through the page, as damage gives them.
    const std::vector<Rect> areas{{0, 0, 240, 70}, {0, 70, 240, 90}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.subtype);
        build();
        Transition t(c.type, c.subtype);
        t.setGenieRect({100, 2, 6, 6});
        turn(t);
        base::RunLoop::main().runFor(c.progress);
        const std::vector<const Layer*> stack{root.get()};
        Bitmap several, one;
        Renderer::renderStackInto(several, stack, {120, 80}, areas, o);
        base::runConcurrentForAloneForTesting(true);
        Renderer::renderStackInto(one, stack, {120, 80}, areas, o);
        base::runConcurrentForAloneForTesting(false);
        EXPECT_EQ(several, one);
        base::RunLoop::main().runFor(1);
    }
}

TEST_F(TransitionRenderTest, MidwayPageTurnsArePictured) {
    // Two pages of text, turned on a grey desk, written as pictures to look at.
    auto desk = box({0, 0, 480, 340}, Color::fromWhite(0.55));
    auto sheet = box({40, 20, 400, 300}, Color::white());
    std::string text = "Page one";
    Color ink = Color::fromRGB255(40, 60, 140);
    sheet->setDrawHook([&](Canvas& c, const Rect& b) {
        c.setFillColor(ink);
        c.fillRect({b.minX(), b.minY(), b.width(), 40});
        TextAttributes a;
        a.font = Font::systemFont(28);
        a.foregroundColor = Color::black();
        c.drawText(text, {b.minX() + 24, b.minY() + 70, b.width() - 48, 40}, a);
        a.font = Font::systemFont(15);
        for (int i = 0; i < 6; ++i)
            c.drawText("The quick brown fox jumps over the lazy dog.",
                       {b.minX() + 24, b.minY() + 130 + 24.0 * i, b.width() - 48, 20}, a);
    });
    desk->addSublayer(sheet);
    struct Shot {
        const char* type;
        const char* subtype;
        double progress;
        const char* file;
    };
    const Shot shots[] = {
        {TransitionType::Push, TransitionSubtype::FromRight, 0.5, "transition-push-midway.png"},
        {TransitionType::CurlUp, "", 0.5, "transition-curl-up-midway.png"},
        {TransitionType::CurlDown, "", 0.35, "transition-curl-down-midway.png"},
        {TransitionType::FlipFromLeft, "", 0.3, "transition-flip-midway.png"},
        {TransitionType::FlipFromBottom, "", 0.7, "transition-flip-vertical-midway.png"},
        {TransitionType::CurlUp, "", 0.2, "transition-curl-up-start.png"},
        {TransitionType::GenieInto, TransitionSubtype::FromBottom, 0.3,
         "transition-genie-bending.png"},
        {TransitionType::GenieInto, TransitionSubtype::FromBottom, 0.7,
         "transition-genie-midway.png"},
        {TransitionType::Fade, "", 0.5, "transition-fade-midway.png"},
    };
    for (const auto& s : shots) {
        SCOPED_TRACE(s.file);
        text = "Page one";
        ink = Color::fromRGB255(40, 60, 140);
        sheet->setNeedsDisplay();
        sheet->setBackgroundColor(Color::white());
        Transition t(s.type, s.subtype);
        t.setGenieRect({440, 6, 8, 8});  // the desk's top right corner
        t.setDuration(1);
        sheet->addAnimation(t, Transition::Key);
        text = "Page two";
        ink = Color::fromRGB255(170, 60, 40);
        sheet->setNeedsDisplay();
        sheet->setBackgroundColor(Color::fromRGB255(255, 248, 225));
        base::RunLoop::main().runFor(s.progress);
        Renderer::Options o;
        o.scale = 2;
        EXPECT_TRUE(Renderer::renderToPng(*desk, screenshotPath(s.file), o));
        base::RunLoop::main().runFor(1);
    }
    // The page itself turned in perspective, as a tilted book is.
    Transform3D eye;
    eye.m34 = -1.0 / 600;
    sheet->setTransform(eye.rotated(35 * M_PI / 180, 0, 1, 0));
    Renderer::Options o;
    o.scale = 2;
    EXPECT_TRUE(Renderer::renderToPng(*desk, screenshotPath("layer-turned-in-perspective.png"), o));
}

}  // namespace
