/*
 * Checks how a course page's video moves between full screen, its small place on the page and
 * lying sideways when the device turns. The fixture downloads the sample video, notes six bar and
 * progress-line notifications in posts_, and fakes a turn of the device by posting one itself.
 * Tests clear posts_ just before an action and then compare it with the names that action should
 * post, next to frames, transforms and callbacks. Animations and playback advance only while a
 * test runs the main loop.
 */
#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "MediaWorld.h"
#include "base/NotificationCenter.h"
#include "media/MoviePlayerController.h"
#include "src/Common/state/StudentGlobal.h"
#include "src/media/FullScreenMoviePlayerHelper.h"
#include "src/media/MoviePlayerView.h"
#include "src/media/VideoRotationManager.h"
#include "ui/Button.h"
#include "ui/DeviceProfile.h"
#include "ui/Screen.h"

namespace {

class FullScreenMoviePlayerTest : public mediatest::MediaWorld {
  protected:
    // download() waits for the transfer to end, so the video is in the resource cache before a
    // test body builds a player from its id.
    void SetUp() override {
        MediaWorld::SetUp();
        video_ = sample("video");
        download({video_});
        auto& center = base::NotificationCenter::defaultCenter();
        // Only these six names are recorded, so an exact comparison with posts_ says nothing about
        // other notifications.
        for (const char* name :
             {"MsgHideCourseVCNavigationBar", "HideProgressLine", "MsgShowCourseVCNavigationBar",
              "ShowProgressLine", "HideNavigationBar", "ShowNavigationBar"}) {
            tokens_.push_back(center.addObserver(
                name, [this](const base::Notification& n) { posts_.push_back(n.name); }));
        }
    }
    void run(double seconds) { base::RunLoop::main().runFor(seconds); }
    std::shared_ptr<ui::View> container(const gfx::Rect& frame) {
        auto view = ui::View::create(frame);
        window_->addSubview(view);
        return view;
    }
    // Only the notification is sent; the device profile keeps its own orientation. In the tables
    // below 1 is upright, 3 left and 4 right.
    void turn(int orientation) {
        base::NotificationCenter::defaultCenter().post(
            "MsgDeviceOrientation", {},
            base::Value::dictionary({{"DeviceOrientationKey", orientation}}));
    }
    // A rotation by r has a = cos r and b = sin r, so atan2(b, a) gives the signed angle: a left
    // turn (a 0, b 1) reads as pi/2, a right turn (a 0, b -1) as -pi/2.
    static double angleOf(const ui::View& view) {
        const auto t = view.transform();
        return std::atan2(t.b, t.a);
    }
    // For frames that come out of a rotation and so carry rounding; unrotated frames are compared
    // exactly.
    static bool near(const gfx::Rect& a, const gfx::Rect& b) {
        return std::abs(a.minX() - b.minX()) < 1e-6 && std::abs(a.minY() - b.minY()) < 1e-6 &&
               std::abs(a.width() - b.width()) < 1e-6 && std::abs(a.height() - b.height()) < 1e-6;
    }
    static std::shared_ptr<ui::View> fullScreenButton(const MoviePlayerView& view) {
        return view.player()->view()->viewWithTag(
            media::MoviePlayerController::kFullScreenButtonTag);
    }

    std::string video_;
    std::vector<std::string> posts_;
    // The observers write into posts_ through this fixture. Declared after posts_, the tokens are
    // destroyed before it.
    std::vector<base::ObserverToken> tokens_;
};

TEST_F(FullScreenMoviePlayerTest, FramesComeFromTheDeviceAndThePageView) {
    struct Case {
        const char* profile;
        gfx::Rect container;
        gfx::Rect small;
        gfx::Rect video;
    };
    // The small frame is in the container's own coordinates: a container at y 64 still gives y 7.
    // On the tablet it is centred across, (1024 - 686) / 2 = 169; on the phones it takes the full
    // width. The video frame ignores the container's height: 704 still gives 768.
    const Case cases[] = {
        {"tablet", {0, 0, 1024, 704}, {169, 14, 686, 428}, {0, 0, 1024, 768}},
        {"phone-4.7", {0, 64, 375, 600}, {0, 7, 375, 240}, {0, 0, 375, 667}},
        {"phone-4", {0, 0, 320, 500}, {0, 7, 320, 200}, {0, 0, 320, 568}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.profile);
        ASSERT_TRUE(ui::DeviceProfile::select(c.profile));
        auto helper =
            FullScreenMoviePlayerHelper::createWithContainerView(ui::View::create(c.container));
        EXPECT_EQ(helper->smallVideoFrame(), c.small);
        EXPECT_EQ(helper->videoFrame(), c.video);
    }
}

TEST_F(FullScreenMoviePlayerTest, ThePageVideoGoesFullScreenAfterTheTurnAndLandsSmall) {
    auto page = container({0, 0, 1024, 704});
    auto helper = FullScreenMoviePlayerHelper::createWithContainerView(page);
    int exits = 0, backward = 0;
    // Starts as true so that the later check passes only if the callback ran and saw the small
    // screen.
    bool fullScreenAtBackward = true;
    helper->setMovieDidExitFullscrren([&] { ++exits; });

    auto player =
        helper->createFullScreenMoviePlayerWithInfo(base::Value::dictionary({{"video", video_}}));
    ASSERT_TRUE(player && player->player());
    helper->setMovieDidSoughtBackward([&] {
        ++backward;
        fullScreenAtBackward = player->isFullScreen();
    });
    EXPECT_EQ(posts_,
              (std::vector<std::string>{"MsgHideCourseVCNavigationBar", "HideProgressLine"}));
    EXPECT_EQ(player->superview(), page);
    // The player is laid out at full size first, 768 high in a page of 704, and shrinks only when
    // the page transition has finished.
    EXPECT_EQ(player->frame(), helper->videoFrame());
    EXPECT_EQ(StudentGlobal::sharedInstance().currentMoviePlayer(), player);
    ASSERT_TRUE(helper->videoRotationManager());
    // The rotation manager gets the small frame because that is where a turn back to upright puts
    // the video.
    EXPECT_EQ(helper->videoRotationManager()->videoFrame(), helper->smallVideoFrame());

    posts_.clear();
    helper->actionsWhenPageTransitionFinished();
    EXPECT_TRUE(player->isFullScreen());
    EXPECT_EQ(player->player()->playbackState(), media::MoviePlaybackState::Playing);
    EXPECT_EQ(posts_,
              (std::vector<std::string>{"MsgShowCourseVCNavigationBar", "ShowProgressLine"}));
    // The view takes its small frame while the film is still full screen, so the picture has its
    // place ready when full screen ends.
    EXPECT_EQ(player->frame(), helper->smallVideoFrame());

    // Seeking backward leaves full screen first; the page hears of it afterwards.
    run(1);
    player->player()->beginSeekingBackward();
    EXPECT_EQ(backward, 1);
    EXPECT_FALSE(fullScreenAtBackward);
    EXPECT_EQ(exits, 1);
    // The picture fills the small frame it landed in.
    EXPECT_EQ(player->player()->view()->superview(), player);
    // Same size as the small frame, but with origin 0, 0, since the picture is placed inside the
    // player view.
    EXPECT_EQ(player->player()->view()->frame(), gfx::Rect(0, 0, 686, 428));

    // Another player leaving full screen is none of this page's business.
    auto other = MoviePlayerView::createWithFrame_withInfo(
        {0, 0, 100, 80}, base::Value::dictionary({{"video", video_}}));
    other->setFullScreen();
    other->setSmallScreen();
    EXPECT_EQ(exits, 1);

    // The test still holds the player, so what is posted from here on comes from the helper going
    // away.
    posts_.clear();
    helper.reset();  // the rotation manager goes with it and gives the bar back
    EXPECT_EQ(posts_, std::vector<std::string>{"ShowNavigationBar"});
}

TEST_F(FullScreenMoviePlayerTest, TurningTheDeviceTurnsTheSmallVideoAndBack) {
    ASSERT_TRUE(ui::DeviceProfile::select("phone-4.7"));
    const gfx::Rect screen = ui::Screen::mainScreen().bounds();
    ASSERT_EQ(screen, gfx::Rect(0, 0, 375, 667));
    const gfx::Rect small{0, 7, 375, 240};

    struct Step {
        int orientation;
        bool fullScreen;   // the video is full screen when the turn comes
        double angle;      // NAN: unchanged (no turn)
        const char* post;  // what the turn posts at once, "" for nothing
    };
    struct Case {
        const char* name;
        ui::DeviceOrientation lyingAtStart;
        std::vector<Step> steps;
    };
    const double nan = NAN;
    const Case cases[] = {
        {"left, then upright",
         ui::DeviceOrientation::Portrait,
         {{3, false, M_PI / 2, "HideNavigationBar"}, {1, false, 0, "ShowNavigationBar"}}},
        {"left, then right re-turns",
         ui::DeviceOrientation::Portrait,
         {{3, false, M_PI / 2, "HideNavigationBar"}, {4, false, -M_PI / 2, "HideNavigationBar"}}},
        {"the same turn twice acts once",
         ui::DeviceOrientation::Portrait,
         {{4, false, -M_PI / 2, "HideNavigationBar"}, {4, false, nan, ""}}},
        {"full screen: nothing turns",
         ui::DeviceOrientation::Portrait,
         {{3, true, nan, ""}, {4, true, nan, ""}}},
        {"upside down, face up and unknown are ignored",
         ui::DeviceOrientation::Portrait,
         {{2, false, nan, ""}, {5, false, nan, ""}, {0, false, nan, ""}}},
        {"made lying left: left is no news until another turn",
         ui::DeviceOrientation::LandscapeLeft,
         {{3, false, nan, ""},
          {1, false, 0, "ShowNavigationBar"},
          {3, false, M_PI / 2, "HideNavigationBar"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Must come before the manager is made, which takes the device's orientation as its
        // starting point. Made lying left, it ignores a first 3, but after a 1 the next 3 counts
        // again.
        ui::DeviceProfile::current().setOrientation(c.lyingAtStart);
        auto page = container({0, 64, 375, 603});
        auto player = MoviePlayerView::createWithFrame_withInfo(
            small, base::Value::dictionary({{"video", video_}}));
        page->addSubview(player);
        // Gives the player its full-screen button and pinch; without them the checks for their
        // absence while sideways would prove nothing.
        player->setCanFullScreen();
        auto manager =
            VideoRotationManager::createWithVideoFrame_moviePlayer_superView(small, player, page);
        EXPECT_EQ(manager->currentOrientation(), static_cast<int>(c.lyingAtStart));
        double lastAngle = 0;
        for (const auto& step : c.steps) {
            SCOPED_TRACE(step.orientation);
            if (step.fullScreen) player->setFullScreen();
            // Cleared after setFullScreen(), so that neither its posts nor those of the previous
            // case's manager going away count as the turn's.
            posts_.clear();
            turn(step.orientation);
            if (std::string(step.post).empty()) {
                EXPECT_TRUE(posts_.empty());
            } else {
                // Only the first post is compared here, as a turn may post more: turning upright
                // starts with ShowNavigationBar and ends with ShowProgressLine.
                ASSERT_FALSE(posts_.empty());
                EXPECT_EQ(posts_.front(), step.post);
            }
            run(0.6);  // the turn's animation ends
            if (step.fullScreen) player->setSmallScreen();
            // A step without a turn must leave the last angle standing: for 4 followed by 4 the
            // second step still expects -pi/2.
            const double angle = std::isnan(step.angle) ? lastAngle : step.angle;
            EXPECT_NEAR(angleOf(*player), angle, 1e-9);
            lastAngle = angle;
            // An exact comparison is enough, because the angle comes from the table and not from
            // the measured transform.
            const bool sideways = angle != 0;
            const auto button = fullScreenButton(*player);
            // Full screen is forbidden while the video lies sideways.
            EXPECT_EQ(button->isHidden(), sideways);
            EXPECT_EQ(player->gestureRecognizers().empty(), sideways);
            if (sideways) {
                // It fills the screen across, over the page whose height is the screen's.
                EXPECT_TRUE(near(player->frame(), screen)) << player->frame().width();
                // Bounds are measured before the rotation: 667 by 375 turned a quarter gives a
                // frame of 375 by 667, the screen.
                EXPECT_EQ(player->bounds().size, gfx::Size(667, 375));
                EXPECT_EQ(page->frame().height(), 667);
            } else if (!std::isnan(step.angle)) {
                // Reached only by a step that really turned the video upright. An ignored step
                // leaves posts_ empty, where back() must not be called.
                EXPECT_EQ(player->frame(), small);
                EXPECT_EQ(player->superview(), page);
                EXPECT_EQ(page->frame().height(), 667 - 64);
                EXPECT_EQ(posts_.back(), "ShowProgressLine");
            }
        }
        // The window outlives the case, so the page is taken out by hand before the next one is
        // added.
        player->removeFromSuperview();
        page->removeFromSuperview();
    }
}

TEST_F(FullScreenMoviePlayerTest, RotationHandlingCanPauseAndResumeWithoutDoubling) {
    auto page = container({0, 0, 1024, 704});
    auto helper = FullScreenMoviePlayerHelper::createWithContainerView(page);
    auto player =
        helper->createFullScreenMoviePlayerWithInfo(base::Value::dictionary({{"video", video_}}));
    // The helper listens for turns as soon as it has made the player, so the observer is there to
    // be removed.
    helper->removeRotateObserver();
    posts_.clear();
    turn(3);
    EXPECT_TRUE(posts_.empty());
    helper->addRotateObserver();
    helper->addRotateObserver();
    // The 3 sent while nobody listened was not remembered, so it is still news now. Adding the
    // observer twice must not handle it twice.
    turn(3);
    EXPECT_EQ(std::count(posts_.begin(), posts_.end(), "HideNavigationBar"), 1);
}

}  // namespace
