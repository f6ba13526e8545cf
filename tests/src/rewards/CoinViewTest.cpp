// The coin rain: eight coins drop one every third tick from their start points and land at the
// device's heights; the delegate hears the end once.

#include <gtest/gtest.h>

#include "base/Clock.h"
#include "base/RunLoop.h"
#include "src/rewards/CoinView.h"
#include "testing/ScreenshotPath.h"
#include "testing/TestWorld.h"
#include "testing/UIDriver.h"
#include "ui/DeviceProfile.h"
#include "ui/Screen.h"
#include "ui/Window.h"

namespace {

struct CountingDelegate : CoinViewDelegate {
    int finished = 0;
    void coinAnimationFinished() override { ++finished; }
};

class CoinViewTest : public TestWorld {
  protected:
    void SetUp() override {
        TestWorld::SetUp();
        ASSERT_TRUE(ui::DeviceProfile::select("phone-4.7"));
        window = ui::Window::create();
        window->makeKeyAndVisible();
        window->setBackgroundColor(gfx::Color::fromRGB255(40, 60, 110));
    }
    std::shared_ptr<ui::Window> window;
};

TEST_F(CoinViewTest, EightCoinsDropFromTheirStartsAndTheEndIsToldOnce) {
    const gfx::Rect bounds = ui::Screen::mainScreen().bounds();
    auto rain = CoinView::initWithFrame_withNum(bounds, 3);
    auto delegate = std::make_shared<CountingDelegate>();
    rain->setCoindelegate(delegate);
    window->addSubview(rain);

    // Two ticks pass before the first coin; it starts at (width / 2 - 20, 200) and falls 12.
    base::RunLoop::main().runFor(CoinView::kTickSeconds * 3 + 0.001);
    ASSERT_EQ(rain->images().size(), 1u);
    EXPECT_EQ(rain->images()[0]->frame().origin, (gfx::Point{bounds.width() / 2 - 20, 212}));
    EXPECT_EQ(rain->images()[0]->frame().size, (gfx::Size{29, 32}));
    // The next coin starts at (W - 150) / 2 plus the first coin's step.
    EXPECT_EQ(rain->coinPoint(), (gfx::Point{(bounds.width() - 150) / 2 + 23, 200}));
    base::RunLoop::main().runFor(CoinView::kTickSeconds * 3);
    ASSERT_EQ(rain->images().size(), 2u);
    EXPECT_EQ(rain->images()[1]->frame().origin.x, (bounds.width() - 150) / 2 + 23);

    base::RunLoop::main().runFor(0.6);
    ui::testing::UIDriver().screenshot(ui::testing::screenshotPath("coin_rain_frame.png"));

    base::RunLoop::main().runFor(10);
    EXPECT_EQ(delegate->finished, 1);
    EXPECT_FALSE(rain->isRunning());
    EXPECT_EQ(rain->curCoinNum(), 8);
    // Every coin rests just below its landing height and stays in the view.
    const double heights[] = {406, 392, 390, 396, 386, 402, 397, 400};
    std::vector<std::shared_ptr<CoinImageView>> coins;
    for (const auto& v : rain->subviews())
        if (auto coin = std::dynamic_pointer_cast<CoinImageView>(v)) coins.push_back(coin);
    ASSERT_EQ(coins.size(), 8u);
    for (int k = 0; k < 8; ++k) {
        EXPECT_GT(coins[k]->frame().minY(), heights[k]) << k;
        EXPECT_LE(coins[k]->frame().minY(), heights[k] + 12) << k;
        EXPECT_TRUE(coins[k]->image()) << k;
    }
}

TEST_F(CoinViewTest, ACoinShowsNoPictureUntilItsFirstStep) {
    auto rain = CoinView::initWithFrame_withNum(ui::Screen::mainScreen().bounds(), 8);
    rain->creatimage_height({10, 200}, 400);
    auto coin = rain->images().back();
    EXPECT_FALSE(coin->image());
    EXPECT_TRUE(coin->coinImage());
    coin->tick();
    EXPECT_TRUE(coin->image());
    EXPECT_EQ(coin->frame().origin.y, 212);
}

}  // namespace
