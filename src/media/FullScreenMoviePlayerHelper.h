#pragma once
// FullScreenMoviePlayerHelper: how student pages that open with a video show it. The video fills
// the screen as soon as the page has turned, and afterwards sits in a small frame at the top of
// the page. The helper makes the MoviePlayerView, works out both frames from the page view, hides
// the course screen's navigation bar and progress line until the full-screen start, makes the
// VideoRotationManager for the small video and forwards the player's events to the page.
//
// The page owns the helper; the helper owns the player and the rotation manager and holds the
// page view weakly. Main thread only.

#include <functional>
#include <memory>

#include "base/Value.h"
#include "gfx/Geometry.h"

class MoviePlayerView;
class VideoRotationManager;
namespace ui {
class View;
}

class FullScreenMoviePlayerHelper
    : public std::enable_shared_from_this<FullScreenMoviePlayerHelper> {
  public:
    using Block = std::function<void()>;

    static std::shared_ptr<FullScreenMoviePlayerHelper> createWithContainerView(
        const std::shared_ptr<ui::View>& containerView);
    explicit FullScreenMoviePlayerHelper(const std::shared_ptr<ui::View>& containerView);
    ~FullScreenMoviePlayerHelper();

    // Makes the page's player in videoFrame(), adds it to the page view and registers it as the
    // student's current movie player.
    std::shared_ptr<MoviePlayerView> createFullScreenMoviePlayerWithInfo(const base::Value& info);
    // Full screen and playing; the bars shown again; the small frame waiting for the exit.
    void actionsWhenPageTransitionFinished();
    void addRotateObserver();
    void removeRotateObserver();

    const std::shared_ptr<MoviePlayerView>& moviePlayer() const { return moviePlayer_; }
    const std::shared_ptr<VideoRotationManager>& videoRotationManager() const {
        return videoRotationManager_;
    }
    std::shared_ptr<ui::View> containerView() const { return containerView_.lock(); }
    const gfx::Rect& smallVideoFrame() const { return smallVideoFrame_; }
    void setSmallVideoFrame(const gfx::Rect& frame) { smallVideoFrame_ = frame; }
    const gfx::Rect& videoFrame() const { return videoFrame_; }
    void setVideoFrame(const gfx::Rect& frame) { videoFrame_ = frame; }
    const Block& movieDidSoughtBackward() const { return movieDidSoughtBackward_; }
    void setMovieDidSoughtBackward(Block block) { movieDidSoughtBackward_ = std::move(block); }
    const Block& movieDidExitFullscrren() const { return movieDidExitFullscrren_; }
    void setMovieDidExitFullscrren(Block block) { movieDidExitFullscrren_ = std::move(block); }

  private:
    void handleMoviePlayerSoughtBackward();
    void handleMoviePlayerDidExitFullscrren();

    std::shared_ptr<MoviePlayerView> moviePlayer_;
    std::shared_ptr<VideoRotationManager> videoRotationManager_;
    std::weak_ptr<ui::View> containerView_;
    Block movieDidSoughtBackward_;
    Block movieDidExitFullscrren_;
    gfx::Rect smallVideoFrame_;
    gfx::Rect videoFrame_;
};
