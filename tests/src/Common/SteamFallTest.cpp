// A score falling onto a line with a puff of steam: the fall and its bounce on the clock, when
// the steam shows and fades, where it sits on the tablet and on a phone, and the emitter line
// that follows the steam view's size. Writes one frame for review.

#include <gtest/gtest.h>

#include "CommonTestWorld.h"
#include "base/RunLoop.h"
#include "gfx/EmitterLayer.h"
#include "gfx/Layer.h"
#include "gfx/Renderer.h"
#include "src/Common/widgets/MCSteamView.h"
#include "src/Common/widgets/PelinorAnimator_English.h"
#include "testing/ScreenshotPath.h"
#include "ui/Label.h"

namespace {

class SteamFallTest : public commontest::TabletWindowWorld {
  protected:
    // Finds the steam view among the direct subviews, since the animator's call is not used here
    // to hand it back. Gives the first match, or null when there is none, so callers assert before
    // use.
    std::shared_ptr<MCSteamView> steamIn(const std::shared_ptr<ui::View>& parent) {
        for (const auto& sub : parent->subviews())
            if (auto steam = std::dynamic_pointer_cast<MCSteamView>(sub)) return steam;
        return nullptr;
    }
    // Reads the presentation layer, which holds the position on screen in the middle of an
    // animation. The view's own frame holds the model value and says nothing about the way there.
    static double shownTop(const ui::View& view) {
        return view.layer()->presentationLayer()->frame().y();
    }
    static double shownAlpha(const ui::View& view) {
        return view.layer()->presentationLayer()->opacity();
    }
    void run(double seconds) { base::RunLoop::main().runFor(seconds); }
};

TEST_F(SteamFallTest, FallsBouncesAndLandsWhileTheSteamPuffs) {
    auto score = ui::View::create({0, 0, 100, 40});
    int calls = 0;
    bool finishedFlag = false;
    // The completion captures locals by reference, so the animation has to end before this test
    // returns; the last step of the table, at 1.45, takes care of that.
    PelinorAnimator_English::fallWithSteamView_superView_from_to_completion(
        score, window, 0, 200, [&](bool finished) {
            ++calls;
            finishedFlag = finished;
        });
    // The score was never added by the test; the animator puts it into the given parent and
    // centres it there, moving its x from 0 to 512 - 50 = 462.
    ASSERT_EQ(score->superview(), window);
    EXPECT_DOUBLE_EQ(score->frame().midX(), window->bounds().midX());
    auto steam = steamIn(window);
    ASSERT_TRUE(steam);
    // As wide as the screen, its top at the score's height + 200 - 15 on the tablet.
    EXPECT_EQ(steam->frame(), gfx::Rect(0, 40 + 200 - 15, 1024, 100));

    // One look at the animation. A negative top or alpha means that value is not checked at that
    // moment.
    struct Step {
        double at;  // clock time since the start
        double top, steamAlpha;
    };
    // The bounce takes the top from 200 to 194 and back, 0.2 seconds after landing and 0.1 seconds
    // later.
    const Step steps[] = {
        {0.0, 0, 0},    {0.3, -1, 0},    // falling; the steam not yet there
        {0.45, -1, 1},                   // shown whole as the score lands
        {0.5, 200, -1}, {0.7, 194, -1},  // landed, then up 6 on the bounce
        {0.8, 200, -1}, {1.45, 200, 0},  // back on the line; the steam gone
    };
    double now = 0;
    for (const auto& s : steps) {
        // Each look comes a microsecond after the listed time, so a phase that ends exactly then
        // is over. From 0.3 to 0.45 the loop runs 0.15, because now already holds the extra
        // microsecond, and so the offset does not add up.
        run(s.at - now + 1e-6);
        now = s.at + 1e-6;
        if (s.top >= 0) {
            EXPECT_NEAR(shownTop(*score), s.top, 0.01) << s.at;
        }
        if (s.steamAlpha >= 0) {
            EXPECT_NEAR(shownAlpha(*steam), s.steamAlpha, 0.01) << s.at;
        }
    }
    // Exactly one call over the whole run, not one for each phase of the movement.
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(finishedFlag);
    EXPECT_EQ(score->frame().y(), 200);
    EXPECT_EQ(steam->superview(), window) << "the steam view stays, invisible";
    EXPECT_EQ(steam->alpha(), 0);
}

TEST_F(SteamFallTest, SteamSitsHigherOnPhones) {
    // The profile is chosen before the new window is made. The fixture's own window dates from
    // before and is not used here.
    ui::DeviceProfile::select("phone-4.7");
    auto phone = ui::Window::create();
    auto score = ui::View::create({0, 0, 80, 30});
    PelinorAnimator_English::fallWithSteamView_superView_from_to_completion(score, phone, 0, 300,
                                                                            nullptr);
    auto steam = steamIn(phone);
    ASSERT_TRUE(steam);
    // The lift is 125 on the phone and 15 on the tablet, so the steam starts at 30 + 300 - 125 =
    // 205, or 110 points higher than the tablet rule would put it.
    EXPECT_EQ(steam->frame(), gfx::Rect(0, 30 + 300 - 125, 375, 100));
}

TEST_F(SteamFallTest, EmitterLineFollowsTheLowerEdge) {
    auto steam = MCSteamView::create({0, 0, 320, 100});
    gfx::EmitterLayer& emitter = steam->emitterLayer();
    // The emitter is the view's own layer and not a sublayer, so this reference stays good through
    // the frame changes below.
    EXPECT_EQ(steam->layer().get(), &emitter);
    EXPECT_EQ(emitter.emitterShape(), gfx::EmitterShape::Line);
    EXPECT_EQ(emitter.renderMode(), gfx::EmitterRenderMode::Additive);
    // The middle of the lower edge: half of 320, and the full height of 100. Together with a size
    // of no height this makes a line along the bottom.
    EXPECT_EQ(emitter.emitterPosition(), gfx::Point(160, 100));
    EXPECT_EQ(emitter.emitterSize(), gfx::Size(320, 0));
    ASSERT_EQ(emitter.emitterCells().size(), 2u);
    const auto& white = *emitter.emitterCells()[0];
    const auto& grey = *emitter.emitterCells()[1];
    EXPECT_EQ(white.name, "steam");
    EXPECT_EQ(grey.name, "steam");
    EXPECT_TRUE(white.contents) << "steam-particle.png";
    EXPECT_EQ(white.xAcceleration, 100);
    EXPECT_EQ(grey.xAcceleration, -100) << "the two drift apart";
    EXPECT_EQ(white.birthRate, 100);
    EXPECT_EQ(white.lifetime, 3);

    // The first frame does not start at (0, 0), which shows that the position is in the layer's
    // own coordinates: it must be (250, 60), without the 10 and 20 of the origin.
    for (const gfx::Rect& frame : {gfx::Rect(10, 20, 500, 60), gfx::Rect(0, 0, 200, 150)}) {
        steam->setFrame(frame);
        EXPECT_EQ(emitter.emitterPosition(), gfx::Point(frame.width() / 2, frame.height()));
        EXPECT_EQ(emitter.emitterSize(), gfx::Size(frame.width(), 0));
    }
}

TEST_F(SteamFallTest, OneFrameForReview) {
    window->setBackgroundColor(gfx::Color::fromRGB255(36, 52, 80));
    // The line lies at 330 because the score is 90 high and lands with its top at 240, so its
    // lower edge just touches the line.
    auto line = ui::View::create({0, 330, 1024, 2});
    line->setBackgroundColor(gfx::Color::fromRGB255(120, 140, 170));
    window->addSubview(line);
    auto score = ui::Label::create({0, 0, 160, 90});
    score->setText("98");
    score->setFont(gfx::Font::boldSystemFont(80));
    score->setTextColor(gfx::Color::fromRGB255(255, 204, 64));
    score->setTextAlignment(gfx::TextAlignment::Center);
    PelinorAnimator_English::fallWithSteamView_superView_from_to_completion(score, window, 20, 240,
                                                                            nullptr);
    // At 0.6 seconds the score has landed and is on its way up in the bounce, with the steam
    // already shown.
    run(0.6);
    auto shot = gfx::Renderer::render(*window->layer(), 1);
    ASSERT_TRUE(shot);
    EXPECT_TRUE(shot->writePng(ui::testing::screenshotPath("steam_fall_frame.png")));
}

}  // namespace
