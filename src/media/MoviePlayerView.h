#pragma once
// MoviePlayerView: the video player of course pages. It holds one media::MoviePlayerController
// for the video of a page record ("video", else "file"), clipped to the record's "start" and
// "end" seconds. Downloaded resources are stored without a suffix and the player wants one, so
// the first use of a video leaves a ".mp4" copy beside the stored file. The view plays embedded
// or full screen, follows the page engine's and the chat screens' notifications, counts pauses
// and forward seeks for the behaviour data, and tells its owner through blocks when playback
// starts and when the learner seeks backward.
//
// Only its own player's notices (state, finish, duration, full screen) move its counters and its
// clip; every observation ends when the view goes away. Without a video file the view stays empty
// and every forwarding operation does nothing. A video file the player cannot play (damaged, cut
// short) says so over the player's picture (kUnplayableMessage) instead of staying black. Main
// thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "base/Value.h"
#include "ui/GestureRecognizer.h"
#include "ui/View.h"

namespace base {
struct Notification;
}
namespace media {
class MoviePlayerController;
}
namespace ui {
class Label;
class PinchGestureRecognizer;
}  // namespace ui

class MoviePlayerView : public ui::View, public ui::GestureRecognizerDelegate {
  public:
    using Block = std::function<void()>;
    // Adds the page-turn swipes to a view (the page engine registers it at launch); used while the
    // video fills the screen so that a swipe still turns the page.
    using SwipeGestureHook = std::function<void(const std::shared_ptr<ui::View>&)>;
    static void setAddSwipeGestureHook(SwipeGestureHook hook);

    static constexpr const char* kMissingVideoMessage = "未发现视频资源";
    static constexpr const char* kUnplayableMessage = "视频无法播放";

    // The movie player view of the current page (the page owns it; none once it has gone).
    static std::shared_ptr<MoviePlayerView> currentMoviePlayer();
    static void setCurrentMoviePlayer(const std::shared_ptr<MoviePlayerView>& player);

    // Autoplay on, controls shown.
    static std::shared_ptr<MoviePlayerView> createWithFrame_withInfo(const gfx::Rect& frame,
                                                                     const base::Value& info);
    static std::shared_ptr<MoviePlayerView> createWithFrame_withInfo_autoplay_showControl(
        const gfx::Rect& frame, const base::Value& info, bool autoplay, bool showControl);

    MoviePlayerView(const gfx::Rect& frame, base::Value info, bool autoplay, bool showControl);
    ~MoviePlayerView() override;
    std::string className() const override { return "MoviePlayerView"; }

    // The ".mp4" path of a resource id, making the copy from the stored resource when only that
    // exists; nullopt for an empty id or one that is not 32 hex digits. The path is answered
    // whether or not a file is there; a missing video is reported.
    std::optional<std::string> getVideoPathWithResourseId(const base::Value& resourceId);
    // Another video in the same player (stopped, not started); nothing when it cannot be found.
    void changeContentWithResourseId(const base::Value& resourceId);

    void play();
    void pause();
    void stop();
    void restart();
    void setFullScreen();
    void setFullScreenWithAnimation();
    void setSmallScreen();
    void setSmallScreenWithAnimated(bool animated);
    bool isFullScreen() const;
    void setCanFullScreen();
    void setCannotFullScreen();
    // The full-screen button (15 points wide) and the pinch, on or off, over the tree of
    // `superView`.
    void setFullScreenEnabled_superView(bool enabled, const std::shared_ptr<ui::View>& superView);
    void resize(const gfx::Rect& frame);

    double getRealListenedDuration() const;
    double getCurrentPlaybackTime() const;
    double getVideoTotalDuration() const;

    // A "resourceMonitor" app event for the video of `resourceId`.
    void reportResourceProblem_operation_operationResult_messsage(const std::string& resourceId,
                                                                  std::int64_t operation,
                                                                  std::int64_t operationResult,
                                                                  const std::string& message);

    const std::shared_ptr<media::MoviePlayerController>& player() const { return player_; }
    const base::Value& info() const { return info_; }
    const std::shared_ptr<ui::PinchGestureRecognizer>& pinch() const { return pinch_; }
    // The notice over a video that cannot be played (nullptr while none is shown).
    const std::shared_ptr<ui::Label>& unplayableLabel() const { return unplayableLabel_; }
    std::int64_t originalControlStyle() const { return originalControlStyle_; }
    bool isPlayingWhenSendToTeacher() const { return isPlayingWhenSendToTeacher_; }
    double duration() const { return duration_; }
    void setDuration(double v) { duration_ = v; }
    const Block& movieDidBegan() const { return movieDidBegan_; }
    void setMovieDidBegan(Block block) { movieDidBegan_ = std::move(block); }
    const Block& movieDidSoughtBackward() const { return movieDidSoughtBackward_; }
    void setMovieDidSoughtBackward(Block block) { movieDidSoughtBackward_ = std::move(block); }
    std::int64_t pausedTimes() const { return pausedTimes_; }
    void setPausedTimes(std::int64_t v) { pausedTimes_ = v; }
    std::int64_t changedPosition() const { return changedPosition_; }
    void setChangedPosition(std::int64_t v) { changedPosition_ = v; }

    // Gesture delegate: every touch, together with the other recognisers.
    bool gestureRecognizer_shouldReceiveTouch(ui::GestureRecognizer&, ui::Touch&) override {
        return true;
    }
    bool gestureRecognizer_shouldRecognizeSimultaneouslyWithGestureRecognizer(
        ui::GestureRecognizer&, ui::GestureRecognizer&) override {
        return true;
    }

  protected:
    void setUp() override;

  private:
    void setPlaybackTime();
    void addPlayObserver();
    // Puts kUnplayableMessage over the player's picture (once).
    void showUnplayable();
    void playerPlayStateDidChange(const base::Notification&);
    void durationAvailable(const base::Notification&);
    void addSwipesToFullScreenWindow();
    void walkFullScreenEnabled(bool enabled, const std::shared_ptr<ui::View>& view);

    base::Value info_;
    bool autoplay_ = true;
    bool showControl_ = true;
    std::shared_ptr<media::MoviePlayerController> player_;
    std::shared_ptr<ui::PinchGestureRecognizer> pinch_;
    std::shared_ptr<ui::Label> unplayableLabel_;
    std::int64_t originalControlStyle_ = 1;
    bool isPlayingWhenSendToTeacher_ = false;
    double duration_ = 0;
    Block movieDidBegan_;
    Block movieDidSoughtBackward_;
    std::int64_t pausedTimes_ = 0;
    std::int64_t changedPosition_ = 0;
};
