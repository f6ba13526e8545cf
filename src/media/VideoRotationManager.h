#pragma once
// VideoRotationManager: while a page's video sits small on the page, turning the device to
// landscape turns the video to fill the screen sideways (the navigation bar hidden, full screen
// forbidden), and turning it upright puts the video back into its portrait frame. The turns come
// as "MsgDeviceOrientation" with the device orientation under "DeviceOrientationKey" (1 portrait,
// 3 landscape left, 4 landscape right; others are ignored, as is a repeat of the last one).
// Nothing happens while the video is full screen. Holds the player and the page view weakly.

#include <cstdint>
#include <memory>

#include "gfx/Geometry.h"

class MoviePlayerView;
namespace base {
struct Notification;
}
namespace ui {
class View;
}

class VideoRotationManager : public std::enable_shared_from_this<VideoRotationManager> {
  public:
    static std::shared_ptr<VideoRotationManager> createWithVideoFrame_moviePlayer_superView(
        const gfx::Rect& videoFrame, const std::shared_ptr<MoviePlayerView>& moviePlayer,
        const std::shared_ptr<ui::View>& superView);
    VideoRotationManager(const gfx::Rect& videoFrame, std::weak_ptr<MoviePlayerView> moviePlayer,
                         std::weak_ptr<ui::View> superView);
    // Shows the navigation bar again and stops observing.
    ~VideoRotationManager();

    void addRotateObserver();
    void removeRotateObserver();
    void handleDeviceRotate(const base::Notification& notification);
    // Turns the player by `angle` (radians) to fill the screen sideways.
    void setHorizontalMovie(double angle);

    std::shared_ptr<ui::View> superView() const { return superView_.lock(); }
    void setSuperView(const std::shared_ptr<ui::View>& view) { superView_ = view; }
    const gfx::Rect& videoFrame() const { return videoFrame_; }
    void setVideoFrame(const gfx::Rect& frame) { videoFrame_ = frame; }
    std::int64_t currentOrientation() const { return currentOrientation_; }

  private:
    void turnUpright();
    void turnSideways(std::int64_t orientation, double angle);

    std::weak_ptr<MoviePlayerView> moviePlayer_;
    std::weak_ptr<ui::View> superView_;
    gfx::Rect videoFrame_;
    std::int64_t currentOrientation_ = 0;
};
