#pragma once
// media::MoviePlayerController: the movie player model course pages embed. It plays one video
// file with its sound on the main run loop's clock. The sound track (ffmpeg, resampled) plays on
// the shared AudioOutput and is the film's clock: the playhead, the picture chosen, the end and
// the played time all follow the sound's position, which runs with clock time. Frames are
// decoded into the layer of view() as the clock moves, and the end comes at the exact clock time
// of the clip's end. A film without a sound track keeps the same clock by itself. Headless, the
// sound is decoded and consumed as the clock moves and heard by nothing (or by a capture).
//
// Notifications are posted on the default centre with the player as sender (object), so an
// observer can tell its own player from others: playback state changed, playback did finish
// (user info kFinishReasonKey: 0 ended, 1 error, 2 user exited), duration available, and will/did
// enter/exit full screen. A file that is missing or cannot be decoded is a player that posts
// did-finish with reason 1 when asked to prepare or play, and never crashes.
//
// view() holds the picture and a 15-point full-screen button (tag kFullScreenButtonTag) in its
// bottom-right corner while the control style is Embedded; full screen moves the view into a
// window of its own covering the screen and back. Main thread only.

#include <memory>
#include <string>

#include "base/RunLoop.h"
#include "base/Value.h"
#include "gfx/Geometry.h"
#include "gfx/Image.h"

namespace ui {
class View;
class Window;
class Button;
}  // namespace ui

namespace media {

namespace detail {
class MovieSound;
}

enum class MoviePlaybackState {
    Stopped,
    Playing,
    Paused,
    Interrupted,
    SeekingForward,
    SeekingBackward
};
enum class MovieControlStyle { None = 0, Embedded = 1, Fullscreen = 2 };
enum class MovieRepeatMode { None, One };
enum class MovieFinishReason { PlaybackEnded = 0, PlaybackError = 1, UserExited = 2 };

class MoviePlayerController : public base::Object,
                              public std::enable_shared_from_this<MoviePlayerController> {
  public:
    static constexpr const char* kPlaybackStateDidChangeNotification =
        "MoviePlayerPlaybackStateDidChangeNotification";
    static constexpr const char* kPlaybackDidFinishNotification =
        "MoviePlayerPlaybackDidFinishNotification";
    static constexpr const char* kDurationAvailableNotification =
        "MovieDurationAvailableNotification";
    static constexpr const char* kWillEnterFullscreenNotification =
        "MoviePlayerWillEnterFullscreenNotification";
    static constexpr const char* kDidEnterFullscreenNotification =
        "MoviePlayerDidEnterFullscreenNotification";
    static constexpr const char* kWillExitFullscreenNotification =
        "MoviePlayerWillExitFullscreenNotification";
    static constexpr const char* kDidExitFullscreenNotification =
        "MoviePlayerDidExitFullscreenNotification";
    static constexpr const char* kFinishReasonKey = "MoviePlayerPlaybackDidFinishReasonUserInfoKey";
    static constexpr int kFullScreenButtonTag = 9527;
    static constexpr double kFullScreenButtonSize = 15;
    static constexpr double kMaxFramesPerSecond = 30;

    static std::shared_ptr<MoviePlayerController> create(const std::string& path);
    // The live player whose picture view is `view` or lies inside it (a movie-player view of a
    // page), nullptr when none does.
    static std::shared_ptr<MoviePlayerController> playerShowingIn(const ui::View& view);
    ~MoviePlayerController() override;

    const std::string& contentURL() const { return path_; }
    // Stops, and loads another file (prepared again on the next prepare or play).
    void setContentURL(const std::string& path);

    void prepareToPlay();
    bool isPreparedToPlay() const { return prepared_; }
    void play();
    void pause();
    void stop();  // back to the initial playback time
    void beginSeekingForward();
    void beginSeekingBackward();
    void endSeeking();

    MoviePlaybackState playbackState() const { return state_; }
    double duration() const { return duration_; }  // of the whole file; 0 until prepared
    double currentPlaybackTime() const;
    void setCurrentPlaybackTime(double seconds);
    double initialPlaybackTime() const { return initial_; }
    void setInitialPlaybackTime(double seconds);
    double endPlaybackTime() const { return end_; }  // -1: the file's end
    void setEndPlaybackTime(double seconds);
    gfx::Size naturalSize() const { return natural_; }

    MovieControlStyle controlStyle() const { return controlStyle_; }
    void setControlStyle(MovieControlStyle style);
    MovieRepeatMode repeatMode() const { return repeatMode_; }
    void setRepeatMode(MovieRepeatMode mode) { repeatMode_ = mode; }
    bool shouldAutoplay() const { return autoplay_; }
    void setShouldAutoplay(bool autoplay) { autoplay_ = autoplay; }

    std::shared_ptr<ui::View> view() const { return view_; }
    std::shared_ptr<ui::View> backgroundView() const { return backgroundView_; }
    bool isFullscreen() const { return fullscreen_; }
    void setFullscreen(bool fullscreen, bool animated = false);
    std::shared_ptr<ui::Window> fullscreenWindow() const { return window_; }

    // The picture now shown (nullptr before the first frame).
    gfx::ImagePtr currentFrame() const;
    int framesShown() const { return framesShown_; }
    // Whether the file's sound track plays (false for a silent film).
    bool hasSound() const { return sound_ != nullptr; }

    struct Decoder;

  private:
    explicit MoviePlayerController(std::string path);
    void setUpView();
    void setState(MoviePlaybackState state);
    void postFinish(MovieFinishReason reason);
    double clipEnd() const;
    void reanchor(double position);
    void schedule();
    void scheduleFrame();
    void unschedule();
    void onEnd();
    void showFrame();
    void layoutButton();

    std::string path_;
    std::unique_ptr<Decoder> decoder_;
    std::shared_ptr<detail::MovieSound> sound_;
    bool prepared_ = false;
    bool failed_ = false;
    MoviePlaybackState state_ = MoviePlaybackState::Stopped;
    double duration_ = 0;
    double fps_ = 25;
    gfx::Size natural_;
    double initial_ = 0;
    double end_ = -1;
    double anchorClock_ = 0;
    double anchorPosition_ = 0;
    MovieControlStyle controlStyle_ = MovieControlStyle::Embedded;
    MovieRepeatMode repeatMode_ = MovieRepeatMode::None;
    bool autoplay_ = true;
    bool fullscreen_ = false;
    std::shared_ptr<ui::View> view_;
    std::shared_ptr<ui::View> backgroundView_;
    std::shared_ptr<ui::Button> fullscreenButton_;
    std::shared_ptr<ui::Window> window_;
    std::weak_ptr<ui::View> embeddedSuperview_;
    gfx::Rect embeddedFrame_;
    gfx::Size embeddedSuperviewSize_;
    base::TaskId endTask_ = 0;
    base::TaskId frameTask_ = 0;
    int framesShown_ = 0;
};

}  // namespace media
