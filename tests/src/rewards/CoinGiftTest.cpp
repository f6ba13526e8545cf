// The first-login coin gift against the local service: the scene over the student's screen, the
// coin total from the reply, the completion after the scene, and the screen's bar back after it.

#include <gtest/gtest.h>

#include "../net/NetTestWorld.h"
#include "base/Sandbox.h"
#include "gfx/Image.h"
#include "media/AudioPlayer.h"
#include "src/Common/state/CommonGlobal.h"
#include "src/Common/state/StudentGlobal.h"
#include "src/Common/tools/BundleSounds.h"
#include "src/account/UserEntryViewController.h"
#include "src/rewards/CoinView.h"
#include "src/rewards/SendGoldenCoinsManager.h"
#include "testing/ScreenshotPath.h"
#include "testing/UIDriver.h"
#include "ui/DeviceProfile.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"

namespace {

// A student home that keeps the entry screen's background as its mask.
class MaskedHome : public ui::ViewController, public EntryBackgroundFollower {
  public:
    // Stays null until a test fills mask. The pointer is shared, so whoever asks sees the very
    // view the test set up.
    std::shared_ptr<ui::ImageView> maskImageView() const override { return mask; }
    std::shared_ptr<ui::ImageView> mask;
};

// Puts one signed-in student on a screen inside a navigation controller, since the tests follow
// that controller's bar as the gift hides it and gives it back.
class CoinGiftTest : public nettest::NetUIWorld {
  protected:
    void SetUp() override {
        // The base goes first: the lines below replace its window and ask its server for a token.
        NetUIWorld::SetUp();
        // The device is chosen before the window is made, so the window is laid out for it. A
        // fatal failure here also keeps the test body from running.
        ASSERT_TRUE(ui::DeviceProfile::select("phone-4.7"));
        window_ = ui::Window::create();
        window_->makeKeyAndVisible();
        CommonGlobal::sharedInstance().setCurrentUsername(std::string("newstudent"));
        // The token must belong to the same account as the user name above, because the service
        // answers for the token's student, and the first test expects that student's 20 coins.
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
    // The callback counts its calls instead of setting a flag, so a second completion would show
    // up as 2.
    manager->getGoldenCountOnView_withCallBack(screen_, [&] { ++finished; });
    // The reply comes later than the call, and a non-null displayView is the sign that the scene
    // is up. The checks below make sense only after that.
    ASSERT_TRUE(runUntil([&] { return manager->displayView() != nullptr; }));
    EXPECT_EQ(server_.requestsTo("/user/first_login").size(), 1u);
    EXPECT_TRUE(nav_->isNavigationBarHidden());
    EXPECT_EQ(manager->coinCountString(), "20");  // a first login is given 20 coins
    // The coin rain over the scene.
    auto rain = CoinView::initWithFrame_withNum(ui::Screen::mainScreen().bounds(), 8);
    // The test adds this rain to the window itself and sets no delegate on it, so the end of the
    // gift is judged by finished alone.
    window_->addSubview(rain);
    // At 1.2 seconds the scene must still be running; the 4 seconds further down bring the total
    // to about 5.2, by which time it must have ended and called back.
    driver_.runFor(1.2);
    EXPECT_TRUE(driver_.hasText("梦想启动基金"));
    EXPECT_TRUE(driver_.screenshot(ui::testing::screenshotPath("coin_gift_scene.png")));
    EXPECT_EQ(finished, 0);
    driver_.runFor(4);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(manager->displayView());
    // Looks at the screen itself: a null displayView alone would not show that the scene's views
    // are gone from it.
    EXPECT_FALSE(driver_.hasText("梦想启动基金"));
    EXPECT_FALSE(nav_->isNavigationBarHidden());
}

TEST_F(CoinGiftTest, AFailedRequestEndsAtOnceWithNothingShown) {
    server_.setOverride("/user/first_login", devserver::RouteOverride::answering(500));
    auto manager = std::make_shared<SendGoldenCoinsManager>();
    int finished = 0;
    manager->getGoldenCountOnView_withCallBack(screen_, [&] { ++finished; });
    // With no scene to wait for, the callback is the only signal. It has to come on failure too,
    // or a caller waiting for it would never go on.
    ASSERT_TRUE(runUntil([&] { return finished == 1; }));
    EXPECT_FALSE(manager->displayView());
    EXPECT_FALSE(nav_->isNavigationBarHidden());
}

// Under the veil lies a copy of the home screen's mask picture, and the coins are heard falling.
TEST_F(CoinGiftTest, TheSceneShowsTheHomeMaskUnderItsVeilWithTheFallingCoins) {
    auto home = ui::ViewController::make<MaskedHome>();
    home->mask = ui::ImageView::create(window_->bounds());
    home->mask->setImage(gfx::Image::imageNamed("student_entry_Background_1_iPhone"));
    // Without this check a missing picture would leave both images null, and comparing the copy
    // with the mask below would pass with nothing shown.
    ASSERT_TRUE(home->mask->image());
    home->mask->setContentMode(ui::ContentMode::ScaleAspectFill);
    // The manager is handed only screen_, so the home has to be reachable through the global
    // before the gift starts.
    StudentGlobal::sharedInstance().setHomeViewController(home);
    // Stands in for the player and writes down each name in order, so the comparison below catches
    // a missing, an extra or a repeated sound.
    struct Heard : BundleSounds {
        std::vector<std::string> names;
        void playBundleSound(const std::string& name, bool) override { names.push_back(name); }
    };
    auto heard = std::make_shared<Heard>();
    BundleSounds::install(heard);
    // The reference stays good for the whole test because heard keeps the recorder alive.
    const auto& sounds = heard->names;

    auto manager = std::make_shared<SendGoldenCoinsManager>();
    manager->getGoldenCountOnView_withCallBack(screen_, [] {});
    ASSERT_TRUE(runUntil([&] { return manager->displayView() != nullptr; }));
    const auto copy = manager->loginImageView();
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->image(), home->mask->image());
    // Equal rectangles mean the copy has the mask's size and starts at the same origin within the
    // scene.
    EXPECT_EQ(copy->frame(), home->mask->bounds());
    const auto& layers = manager->displayView()->subviews();
    // front() on an empty list is undefined, so the test has to stop here if the scene has no
    // layers.
    ASSERT_FALSE(layers.empty());
    EXPECT_EQ(layers.front(), copy) << "the copy lies under the veil and everything else";
    EXPECT_EQ(sounds, (std::vector<std::string>{"goldsFall.mp3"}));
    driver_.runFor(1.2);
    EXPECT_TRUE(driver_.screenshot(ui::testing::screenshotPath("coin_gift_with_mask.png")));
    driver_.runFor(4);
    EXPECT_FALSE(manager->displayView());
    // The global outlives this test, so it must not go on holding the test's home.
    StudentGlobal::sharedInstance().setHomeViewController(nullptr);
}

// On every device the coin sits beside the amount without touching it, the box stands whole on
// the screen and its light rises out of it.
TEST_F(CoinGiftTest, ThePicturesFitTogetherOnEveryDevice) {
    // Each pass builds its own window, screen and manager after choosing the device, so nothing
    // laid out for the previous size is measured.
    for (const char* device : {"phone-4", "phone-5.5", "tablet"}) {
        SCOPED_TRACE(device);
        ASSERT_TRUE(ui::DeviceProfile::select(device));
        // The orientation is fixed because the checks below compare heights and widths of an
        // upright screen.
        ui::DeviceProfile::current().setOrientation(ui::DeviceOrientation::Portrait);
        window_ = ui::Window::create();
        window_->makeKeyAndVisible();
        auto screen = ui::ViewController::create();
        screen->view()->setBackgroundColor(gfx::Color::fromRGB255(90, 160, 220));
        window_->setRootViewController(ui::NavigationController::create(screen));
        auto manager = std::make_shared<SendGoldenCoinsManager>();
        manager->getGoldenCountOnView_withCallBack(screen, [] {});
        ASSERT_TRUE(runUntil([&] { return manager->displayView() != nullptr; }));
        driver_.runFor(1.2);
        EXPECT_TRUE(driver_.screenshot(
            ui::testing::screenshotPath(std::string("coin_gift_") + device + ".png")));

        const gfx::Rect bounds = manager->displayView()->bounds();
        const auto& row = manager->coinView()->subviews();
        // The coin comes first and the amount second; the size is asserted before both are
        // indexed.
        ASSERT_EQ(row.size(), 2u);
        const gfx::Rect coin = row[0]->frame(), amount = row[1]->frame();
        EXPECT_GT(coin.width(), 20.0);
        // The frames may share an edge but not overlap: a coin ending at x = 40 allows an amount
        // starting at 40.
        EXPECT_LE(coin.maxX(), amount.minX());
        const gfx::Rect box = manager->coinBox()->frame();
        const gfx::Rect light = manager->lightImageView()->frame();
        EXPECT_GT(box.width(), bounds.width() / 4);
        EXPECT_GE(box.minY(), bounds.height() / 2);
        EXPECT_LE(box.maxY(), bounds.height());
        // y grows downwards, so this line and the next together say that the light crosses the
        // box's top edge, beginning above it and ending below it.
        EXPECT_LT(light.minY(), box.minY());
        EXPECT_GT(light.maxY(), box.minY());
        EXPECT_NEAR(light.midX(), box.midX(), 20);
        // Lets the scene finish before the next device is selected.
        driver_.runFor(4);
        EXPECT_FALSE(manager->displayView());
    }
}

// The reward sounds the gift scene and the result page's score count-up play by name are in the
// bundle and decode to sounds of a plausible length.
TEST(RewardSoundsTest, TheGiftAndScoreSoundsAreInTheBundle) {
    const struct {
        const char* name;
        double shortest, longest;
    } sounds[] = {{"goldsFall.mp3", 1.0, 3.0}, {"statistic_credits.wav", 0.3, 2.0}};
    for (const auto& sound : sounds) {
        const std::string path = base::Bundle::main().pathForResource(sound.name, {}, "sounds");
        // A fatal check leaves the whole test, so a missing first sound also ends the loop before
        // the second one is tried.
        ASSERT_FALSE(path.empty()) << sound.name;
        auto player = media::AudioPlayer::createWithContentsOfFile(path);
        ASSERT_TRUE(player) << sound.name;
        EXPECT_GT(player->duration(), sound.shortest) << sound.name;
        EXPECT_LT(player->duration(), sound.longest) << sound.name;
    }
}

}  // namespace
