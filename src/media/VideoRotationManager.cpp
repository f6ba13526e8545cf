/*
 * Turns a small page video between its portrait frame and a sideways full-screen layout as the
 * device turns. Each orientation notification reaches handleDeviceRotate, which filters it and
 * hands it to turnUpright or turnSideways; the latter animates setHorizontalMovie.
 * currentOrientation_ is the shared memory of the last turn accepted. The two directions mirror
 * each other: each sets the player's transform and frame, the page's height, the navigation bar
 * and the full-screen permission, so a change to one usually needs its counterpart in the other.
 */
#include "src/media/VideoRotationManager.h"

#include <cmath>

#include "base/NotificationCenter.h"
#include "src/Common/tools/Notifications.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/media/MoviePlayerView.h"
#include "ui/Application.h"
#include "ui/DeviceProfile.h"
#include "ui/Screen.h"
#include "ui/Window.h"

namespace {
namespace video_rotation_manager {

constexpr const char* kDeviceOrientation = notify::kMsgDeviceOrientation;
constexpr const char* kOrientationKey = "DeviceOrientationKey";
constexpr std::int64_t kPortrait = 1;
constexpr std::int64_t kLandscapeLeft = 3;
constexpr std::int64_t kLandscapeRight = 4;
constexpr double kTurnSeconds = 0.5;
constexpr double kNavigationBarHeight = 64;  // status bar and navigation bar
constexpr int kHeightOption = 3;

}  // namespace video_rotation_manager
}  // namespace

namespace vrm = video_rotation_manager;

std::shared_ptr<VideoRotationManager>
VideoRotationManager::createWithVideoFrame_moviePlayer_superView(
    const gfx::Rect& videoFrame, const std::shared_ptr<MoviePlayerView>& moviePlayer,
    const std::shared_ptr<ui::View>& superView) {
    auto manager = std::make_shared<VideoRotationManager>(videoFrame, moviePlayer, superView);
    // Observing starts here and not in the constructor because addRotateObserver() calls
    // shared_from_this(), which needs a shared_ptr that already owns the manager.
    manager->addRotateObserver();
    return manager;
}

// Starts from the device's present orientation, so a first notification that merely confirms it
// changes nothing. The video is not turned here, even when the device is already sideways.
VideoRotationManager::VideoRotationManager(const gfx::Rect& videoFrame,
                                           std::weak_ptr<MoviePlayerView> moviePlayer,
                                           std::weak_ptr<ui::View> superView)
    : moviePlayer_(std::move(moviePlayer)),
      superView_(std::move(superView)),
      videoFrame_(videoFrame),
      currentOrientation_(static_cast<std::int64_t>(ui::DeviceProfile::current().orientation())) {}

VideoRotationManager::~VideoRotationManager() {
    auto& center = base::NotificationCenter::defaultCenter();
    center.post(notify::kShowNavigationBar);
    center.removeObserver(this);
}

void VideoRotationManager::addRotateObserver() {
    auto& center = base::NotificationCenter::defaultCenter();
    // Observing twice would turn the video twice for one turn of the device.
    center.removeObserver(this, vrm::kDeviceOrientation);
    center.addObserver(shared_from_this(), vrm::kDeviceOrientation,
                       &VideoRotationManager::handleDeviceRotate);
}

void VideoRotationManager::removeRotateObserver() {
    base::NotificationCenter::defaultCenter().removeObserver(this);
}

// The full-screen test comes before the orientation is recorded, so a turn made in full screen is
// not remembered. With 1 stored, a 3 that arrives in full screen leaves 1 in place, and a 3 that
// arrives after leaving it still turns the video.
void VideoRotationManager::handleDeviceRotate(const base::Notification& notification) {
    auto player = moviePlayer_.lock();
    if (player && player->isFullScreen()) return;
    const std::int64_t orientation = notification.userInfo.get(vrm::kOrientationKey).intValue();
    if (orientation == currentOrientation_) return;
    switch (orientation) {
        case vrm::kPortrait:
            turnUpright();
            break;
        case vrm::kLandscapeLeft:
            // The two landscape orientations take opposite quarter turns: 3 gives +90 degrees, 4
            // gives -90.
            turnSideways(orientation, M_PI / 2);
            break;
        case vrm::kLandscapeRight:
            turnSideways(orientation, -M_PI / 2);
            break;
        default:
            break;
    }
}

void VideoRotationManager::turnUpright() {
    // Recorded before the views are checked, so the turn counts as done even when the player or
    // the page is gone.
    currentOrientation_ = vrm::kPortrait;
    auto player = moviePlayer_.lock();
    auto superView = superView_.lock();
    if (!player || !superView) return;
    // A copy, so a later setVideoFrame() affects the next turn and not this one.
    const gfx::Rect frame = videoFrame_;
    std::weak_ptr<MoviePlayerView> weak = player;
    ui::View::animate(
        vrm::kTurnSeconds,
        [player, superView, frame] {
            superView->addSubview(player);
            // The rotation is cleared before the frame is set, so the portrait frame is applied to
            // an unrotated view.
            player->setTransform(gfx::AffineTransform::identity());
            player->resize(frame);
            base::NotificationCenter::defaultCenter().post(notify::kShowNavigationBar);
            // The page gives back the room for the bars: on a screen 667 high it becomes 667 - 64
            // = 603.
            PLECommonTools::resetViewFrame_frameOption_value(
                superView, vrm::kHeightOption,
                ui::Screen::mainScreen().bounds().height() - vrm::kNavigationBarHeight);
        },
        [weak](bool) {
            if (auto p = weak.lock()) {
                if (auto parent = p->superview()) parent->bringSubviewToFront(p);
            }
            base::NotificationCenter::defaultCenter().post(notify::kShowProgressLine);
        });
    player->setCanFullScreen();
}

// The transform is reset outside the animation, so a change from one landscape side to the other
// starts from the unrotated player. The block holds the manager weakly and does nothing if it is
// gone by then.
void VideoRotationManager::turnSideways(std::int64_t orientation, double angle) {
    currentOrientation_ = orientation;
    auto player = moviePlayer_.lock();
    if (!player) return;
    player->setTransform(gfx::AffineTransform::identity());
    std::weak_ptr<VideoRotationManager> weak = weak_from_this();
    ui::View::animate(vrm::kTurnSeconds, [weak, angle] {
        if (auto self = weak.lock()) self->setHorizontalMovie(angle);
    });
}

void VideoRotationManager::setHorizontalMovie(double angle) {
    auto player = moviePlayer_.lock();
    if (!player) return;
    auto superView = superView_.lock();
    // After iOS 8 the player goes into the page view, before that into the key window. If there is
    // no such parent, it stays where it is and is still resized and turned.
    if (PLECommonTools::isAfterIOS8()) {
        if (superView) {
            superView->addSubview(player);
            superView->bringSubviewToFront(player);
        }
    } else if (auto window = ui::Application::sharedApplication().keyWindow()) {
        window->addSubview(player);
    }
    const gfx::Rect screen = ui::Screen::mainScreen().bounds();
    const double w = screen.width(), h = screen.height();
    // Width and height are swapped because the quarter turn swaps them back. On a 375 x 667 screen
    // the player becomes 667 x 375, is centred at (187.5, 333.5) and covers 375 x 667 once
    // rotated.
    player->resize(gfx::Rect(0, 0, h, w));
    player->setCenter({w / 2, h / 2});
    player->setTransform(gfx::AffineTransform::makeRotation(angle));
    base::NotificationCenter::defaultCenter().post(notify::kHideNavigationBar);
    if (superView)
        PLECommonTools::resetViewFrame_frameOption_value(superView, vrm::kHeightOption, h);
    player->setCannotFullScreen();
}
