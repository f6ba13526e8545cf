// The first-login coin gift against the local service: the scene over the student's screen, the
// coin total from the reply, the completion after the scene, and the screen's bar back after it.

#include <gtest/gtest.h>

#include "../net/NetTestWorld.h"
#include "src/Common/state/CommonGlobal.h"
#include "src/rewards/CoinView.h"
#include "src/rewards/SendGoldenCoinsManager.h"
#include "testing/ScreenshotPath.h"
#include "testing/UIDriver.h"
#include "ui/DeviceProfile.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"

namespace {

class CoinGiftTest : public nettest::NetUIWorld {
  protected:
    void SetUp() override {
        NetUIWorld::SetUp();
        ASSERT_TRUE(ui::DeviceProfile::select("phone-4.7"));
        window_ = ui::Window::create();
        window_->makeKeyAndVisible();
        CommonGlobal::sharedInstance().setCurrentUsername(std::string("newstudent"));
        CommonInfoPersistenceManager::saveTokenId(server_.issueToken("newstudent"));
        screen_ = ui::ViewController::create();
        screen_->view()->setBackgroundColor(gfx::Color::fromRGB255(90, 160, 220));
        nav_ = ui::NavigationController::create(screen_);
        window_->setRootViewController(nav_);
    }
    std::shared_ptr<ui::ViewController> screen_;
    std::shared_ptr<ui::NavigationController> nav_;
    ui::testing::UIDriver driver_;
};

TEST_F(CoinGiftTest, AFirstLoginShowsTheGiftAndTheCoinRainThenGivesTheBarBack) {
    auto manager = std::make_shared<SendGoldenCoinsManager>();
    int finished = 0;
    manager->getGoldenCountOnView_withCallBack(screen_, [&] { ++finished; });
    ASSERT_TRUE(runUntil([&] { return manager->displayView() != nullptr; }));
    EXPECT_EQ(server_.requestsTo("/user/first_login").size(), 1u);
    EXPECT_TRUE(nav_->isNavigationBarHidden());
    EXPECT_EQ(manager->coinCountString(), "20");  // a first login is given 20 coins
    // The coin rain over the scene.
    auto rain = CoinView::initWithFrame_withNum(ui::Screen::mainScreen().bounds(), 8);
    window_->addSubview(rain);
    driver_.runFor(1.2);
    EXPECT_TRUE(driver_.hasText("梦想启动基金"));
    EXPECT_TRUE(driver_.screenshot(ui::testing::screenshotPath("coin_gift_scene.png")));
    EXPECT_EQ(finished, 0);
    driver_.runFor(4);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(manager->displayView());
    EXPECT_FALSE(driver_.hasText("梦想启动基金"));
    EXPECT_FALSE(nav_->isNavigationBarHidden());
}

TEST_F(CoinGiftTest, AFailedRequestEndsAtOnceWithNothingShown) {
    server_.setOverride("/user/first_login", devserver::RouteOverride::answering(500));
    auto manager = std::make_shared<SendGoldenCoinsManager>();
    int finished = 0;
    manager->getGoldenCountOnView_withCallBack(screen_, [&] { ++finished; });
    ASSERT_TRUE(runUntil([&] { return finished == 1; }));
    EXPECT_FALSE(manager->displayView());
    EXPECT_FALSE(nav_->isNavigationBarHidden());
}

}  // namespace
