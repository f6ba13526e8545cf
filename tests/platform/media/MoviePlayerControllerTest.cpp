/*
 * Plays a short encoded clip with MoviePlayerController on the manual clock and checks position,
 * frames, state changes, failures and the move to full screen and back. SetUp makes the clip and
 * registers one handler for five notifications, which turns each into a Post; tests pick these out
 * with postsNamed. For state changes and finishes, the text after the colon is the state or the
 * finish reason as a number. The list is shared by the players in a test, so the sender field is
 * what separates them.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "MediaTestSupport.h"
#include "base/NotificationCenter.h"
#include "gfx/Layer.h"
#include "media/MediaEncoder.h"
#include "media/MoviePlayerController.h"
#include "ui/Button.h"
#include "ui/View.h"
#include "ui/Window.h"

namespace media {
namespace {

using testing::MediaTest;
using Player = MoviePlayerController;

class MoviePlayerControllerTest : public MediaTest {
  protected:
    void SetUp() override {
        MediaTest::SetUp();
        // The default centre is shared between tests, so it is reset before this test adds its
        // observers.
        base::NotificationCenter::resetForTesting();
        start = clock->now();
        // Course videos are stored without a suffix.
        ASSERT_TRUE(MediaEncoder::writeVideo(path("clip.mp4"), 160, 120, 10, 2.0));
        // The encoder needs the suffix to pick a container; after the rename the player has only
        // the content to go by.
        ASSERT_EQ(std::rename(path("clip.mp4").c_str(), path("clip").c_str()), 0);
        for (const char* name :
             {Player::kPlaybackStateDidChangeNotification, Player::kPlaybackDidFinishNotification,
              Player::kDurationAvailableNotification, Player::kDidEnterFullscreenNotification,
              Player::kDidExitFullscreenNotification})
            tokens.push_back(base::NotificationCenter::defaultCenter().addObserver(
                name, [this](const base::Notification& n) {
                    // The state is read from the sender while the notification is being delivered,
                    // so the player must have changed its state before it posts.
                    auto sender = n.object.objectAs<Player>();
                    std::string what = n.name;
                    if (n.name == Player::kPlaybackStateDidChangeNotification && sender)
                        what += ":" + std::to_string(int(sender->playbackState()));
                    if (n.name == Player::kPlaybackDidFinishNotification)
                        what +=
                            ":" + std::to_string(n.userInfo[Player::kFinishReasonKey].intValue());
                    posts.push_back({what, sender.get(), clock->now() - start});
                }));
    }
    void TearDown() override {
        // The handlers hold a pointer to this fixture, so their tokens are dropped first.
        tokens.clear();
        MediaTest::TearDown();
    }
    struct Post {
        std::string what;
        // Kept for comparing addresses only; it does not keep the player alive, so it must not be
        // followed after the player is gone.
        const Player* sender;
        double at;
    };
    std::vector<Post> postsNamed(const std::string& prefix) const {
        std::vector<Post> out;
        // Matches the start of the text because some entries carry a colon and a number after the
        // name. The order of posting is kept.
        for (const auto& p : posts)
            if (p.what.rfind(prefix, 0) == 0) out.push_back(p);
        return out;
    }
    double start = 0;
    std::vector<base::ObserverToken> tokens;
    std::vector<Post> posts;
};

TEST_F(MoviePlayerControllerTest, PlaysAClipOnTheClockAndDrawsFramesIntoItsView) {
    auto player = Player::create(path("clip"));
    // Autoplay is on by default and would start the clip inside prepareToPlay, so the Stopped
    // check below needs it off.
    player->setShouldAutoplay(false);
    player->prepareToPlay();
    ASSERT_TRUE(player->isPreparedToPlay());
    EXPECT_NEAR(player->duration(), 2.0, 0.15);
    EXPECT_EQ(player->naturalSize().width, 160);
    ASSERT_EQ(postsNamed(Player::kDurationAvailableNotification).size(), 1u);
    EXPECT_EQ(postsNamed(Player::kDurationAvailableNotification)[0].sender, player.get());
    EXPECT_EQ(player->playbackState(), MoviePlaybackState::Stopped);

    player->setInitialPlaybackTime(0.5);
    player->setEndPlaybackTime(1.5);
    // The start position is also set directly, so play covers 0.5 to 1.5, which is one second of a
    // two-second clip.
    player->setCurrentPlaybackTime(0.5);
    player->play();
    EXPECT_EQ(player->playbackState(), MoviePlaybackState::Playing);
    run(0.5);
    // Started at 0.5 and ran for 0.5 s.
    EXPECT_NEAR(player->currentPlaybackTime(), 1.0, 1e-6);
    ASSERT_TRUE(player->currentFrame());
    EXPECT_EQ(player->currentFrame()->pixelWidth(), 160);
    // The layer must show the very image that currentFrame returns, which ties the drawing to the
    // player's own state.
    EXPECT_EQ(player->view()->layer()->contents(), player->currentFrame());
    int framesAtHalf = player->framesShown();
    EXPECT_GE(framesAtHalf, 4);
    // Playing time reaches 1.1 s, past the one-second window, but the finish must still be stamped
    // 1.0.
    run(0.6);
    // The clip ends at its end time, exactly one clock second after play.
    auto finishes = postsNamed(Player::kPlaybackDidFinishNotification);
    ASSERT_EQ(finishes.size(), 1u);
    // Reason 0 is an ordinary end; the damaged-file test expects 1 for an error.
    EXPECT_EQ(finishes[0].what, std::string(Player::kPlaybackDidFinishNotification) + ":0");
    EXPECT_NEAR(finishes[0].at, 1.0, 1e-6);
    EXPECT_EQ(finishes[0].sender, player.get());
    EXPECT_EQ(player->playbackState(), MoviePlaybackState::Stopped);
    EXPECT_GT(player->framesShown(), framesAtHalf);
}

TEST_F(MoviePlayerControllerTest, StatesArePostedWithThePlayerAsSender) {
    auto a = Player::create(path("clip"));
    auto b = Player::create(path("clip"));
    a->setShouldAutoplay(false);
    // There is no prepareToPlay call before this, so play has to prepare the clip itself.
    a->play();
    run(0.3);
    a->pause();
    EXPECT_NEAR(a->currentPlaybackTime(), 0.3, 1e-6);
    run(1);
    EXPECT_NEAR(a->currentPlaybackTime(), 0.3, 1e-6);
    // Seeking starts from the paused state, and endSeeking must return to paused rather than to
    // playing, as the expected list shows.
    a->beginSeekingForward();
    a->endSeeking();
    a->beginSeekingBackward();
    a->endSeeking();
    a->stop();
    EXPECT_EQ(a->currentPlaybackTime(), 0.0);
    b->prepareToPlay();  // autoplay is on by default
    EXPECT_EQ(b->playbackState(), MoviePlaybackState::Playing);

    std::vector<std::string> statesOfA;
    for (const auto& p : postsNamed(Player::kPlaybackStateDidChangeNotification))
        if (p.sender == a.get()) statesOfA.push_back(p.what.substr(p.what.find(':') + 1));
    // Playing, paused, seeking forward, paused, seeking backward, paused, stopped.
    EXPECT_EQ(statesOfA, (std::vector<std::string>{"1", "2", "4", "2", "5", "2", "0"}));
    int ofB = 0;
    for (const auto& p : postsNamed(Player::kPlaybackStateDidChangeNotification))
        ofB += p.sender == b.get();
    // Only its own change to Playing: the seven changes of a must not be posted with b as sender.
    EXPECT_EQ(ofB, 1);
}

TEST_F(MoviePlayerControllerTest, DamagedOrMissingVideosFinishWithAnError) {
    {
        std::ofstream out(path("broken"), std::ios::binary);
        std::string bytes =
            "\0\0\0\x18"
            "ftypmp42" +
            std::string(5000, '\x7f');
        out << bytes;
    }
    auto bytes = readFileBytes(path("clip"));
    {
        std::ofstream out(path("cut"), std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes->data()), std::streamsize(bytes->size() / 3));
    }
    for (const char* name : {"broken", "cut", "missing"}) {
        SCOPED_TRACE(name);
        // Starts each file with an empty list, so finishes[0] belongs to the player under test.
        posts.clear();
        auto player = Player::create(path(name));
        player->play();
        // Longer than the whole two-second clip, so a cut file that opens and plays also has time
        // to finish.
        run(3);
        auto finishes = postsNamed(Player::kPlaybackDidFinishNotification);
        ASSERT_FALSE(finishes.empty());
        // A cut file may still open (its index sits at the end): then it must play what it has.
        if (!player->isPreparedToPlay()) {
            EXPECT_EQ(finishes[0].what, std::string(Player::kPlaybackDidFinishNotification) + ":1");
        }
        // Holds on both paths: after a failed open and after playing what was left.
        EXPECT_NE(player->playbackState(), MoviePlaybackState::Playing);
    }
}

TEST_F(MoviePlayerControllerTest, FullScreenMovesTheViewIntoItsOwnWindowAndBack) {
    auto player = Player::create(path("clip"));
    auto page = ui::View::create({{0, 0}, {1024, 768}});
    player->view()->setFrame({{100, 100}, {400, 300}});
    page->addSubview(player->view());
    auto button = std::dynamic_pointer_cast<ui::Button>(
        player->view()->viewWithTag(Player::kFullScreenButtonTag));
    // Null if the tag is not found or the view is not a Button, so the test stops here before
    // using it.
    ASSERT_TRUE(button);
    EXPECT_EQ(button->frame().size.width, 15);
    // The view got its 400-point width after the player was created, so the button must have
    // followed the right edge: 400 - 15 = 385.
    EXPECT_EQ(button->frame().origin.x, 400 - 15);

    // Goes through the button's action instead of calling setFullscreen, so the wiring between the
    // two is tested as well.
    button->sendActionsForControlEvents(ui::ControlEvent::TouchUpInside);
    ASSERT_TRUE(player->isFullscreen());
    ASSERT_TRUE(player->fullscreenWindow());
    EXPECT_EQ(player->view()->superview(), player->fullscreenWindow());
    EXPECT_EQ(player->view()->frame(), player->fullscreenWindow()->bounds());
    // No clock time passes before the checks below, so the view must be back in its page by the
    // time this call returns.
    player->setFullscreen(false, true);
    EXPECT_FALSE(player->isFullscreen());
    EXPECT_EQ(player->view()->superview(), page);
    // Full screen resized the view to the window's bounds, so the player has to remember the
    // earlier frame as well as the earlier superview.
    EXPECT_EQ(player->view()->frame(), (gfx::Rect{{100, 100}, {400, 300}}));
    EXPECT_EQ(postsNamed(Player::kDidEnterFullscreenNotification).size(), 1u);
    EXPECT_EQ(postsNamed(Player::kDidExitFullscreenNotification).size(), 1u);

    player->setControlStyle(MovieControlStyle::None);
    // The button is hidden through the same object found earlier, so a change of style must not
    // replace it with a new one.
    EXPECT_TRUE(button->isHidden());
}

}  // namespace
}  // namespace media
