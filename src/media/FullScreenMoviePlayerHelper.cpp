/*
 * Prepares a page's video in two stages and relays the player's events back to the page.
 * Construction fixes the two frames, creation builds the player and then the rotation manager
 * around it, and the page-turn step starts playback and brings back the bars that creation hid.
 * Player events arrive through a notification observer and a block, both holding the helper
 * weakly, and end in the page's optional blocks.
 */
#include "src/media/FullScreenMoviePlayerHelper.h"

#include "base/NotificationCenter.h"
#include "media/MoviePlayerController.h"
#include "src/Common/state/StudentGlobal.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/Notifications.h"
#include "src/media/MoviePlayerView.h"
#include "src/media/VideoRotationManager.h"
#include "ui/Screen.h"

std::shared_ptr<FullScreenMoviePlayerHelper> FullScreenMoviePlayerHelper::createWithContainerView(
    const std::shared_ptr<ui::View>& containerView) {
    return std::make_shared<FullScreenMoviePlayerHelper>(containerView);
}

FullScreenMoviePlayerHelper::FullScreenMoviePlayerHelper(
    const std::shared_ptr<ui::View>& containerView)
    : containerView_(containerView) {
    // Without a container the rectangle is empty, so both frames get their width and position from
    // zero rather than from a page.
    const gfx::Rect container = containerView ? containerView->frame() : gfx::Rect();
    double width = container.width(), height = 0.4 * container.height(), y = 7;
    // The pad size is fixed and only centred: a container 768 wide gives x = (768 - 686) / 2 = 41.
    // Elsewhere the video takes the full width, so x is 0, and a container height of 500 gives
    // 200.
    if (DeviceTools::isPad()) width = 686, height = 428, y = 14;
    smallVideoFrame_ = gfx::Rect((container.width() - width) / 2, y, width, height);
    videoFrame_ = gfx::Rect(0, 0, container.width(), ui::Screen::mainScreen().bounds().height());
}

FullScreenMoviePlayerHelper::~FullScreenMoviePlayerHelper() {
    base::NotificationCenter::defaultCenter().removeObserver(this);
}

std::shared_ptr<MoviePlayerView> FullScreenMoviePlayerHelper::createFullScreenMoviePlayerWithInfo(
    const base::Value& info) {
    auto& center = base::NotificationCenter::defaultCenter();
    center.post(notify::kMsgHideCourseVCNavigationBar);
    center.post(notify::kHideProgressLine);

    moviePlayer_ = MoviePlayerView::createWithFrame_withInfo_autoplay_showControl(videoFrame_, info,
                                                                                  true, true);
    // Only this page's player leaving full screen concerns the page.
    center.removeObserver(this);
    if (moviePlayer_->player()) {
        // Needs a shared_ptr owner, as the factory provides; otherwise the weak pointer is empty
        // and the handler never runs.
        std::weak_ptr<FullScreenMoviePlayerHelper> weak = weak_from_this();
        center.addObserver(
            this, media::MoviePlayerController::kDidExitFullscreenNotification,
            [weak](const base::Notification&) {
                if (auto self = weak.lock()) self->handleMoviePlayerDidExitFullscrren();
            },
            base::Value(moviePlayer_->player()));
    }
    // The helper owns the player, which keeps this block, so a strong capture would form an
    // ownership cycle.
    std::weak_ptr<FullScreenMoviePlayerHelper> weak = weak_from_this();
    moviePlayer_->setMovieDidSoughtBackward([weak] {
        if (auto self = weak.lock()) self->handleMoviePlayerSoughtBackward();
    });
    if (auto container = containerView_.lock()) container->addSubview(moviePlayer_);
    StudentGlobal::sharedInstance().setCurrentMoviePlayer(moviePlayer_);
    // The manager is given the small frame here, so a page with its own frame sets it before
    // creation.
    videoRotationManager_ = VideoRotationManager::createWithVideoFrame_moviePlayer_superView(
        smallVideoFrame_, moviePlayer_, containerView_.lock());
    return moviePlayer_;
}

void FullScreenMoviePlayerHelper::actionsWhenPageTransitionFinished() {
    if (!moviePlayer_) return;
    moviePlayer_->setFullScreen();
    moviePlayer_->play();
    auto& center = base::NotificationCenter::defaultCenter();
    center.post(notify::kMsgShowCourseVCNavigationBar);
    center.post(notify::kShowProgressLine);
    // Leaving full screen lands the video in its small frame.
    moviePlayer_->setFrame(smallVideoFrame_);
}

void FullScreenMoviePlayerHelper::addRotateObserver() {
    // Does nothing before the player is created, and the request is not remembered.
    if (videoRotationManager_) videoRotationManager_->addRotateObserver();
}

void FullScreenMoviePlayerHelper::removeRotateObserver() {
    if (videoRotationManager_) videoRotationManager_->removeRotateObserver();
}

void FullScreenMoviePlayerHelper::handleMoviePlayerSoughtBackward() {
    // The video shrinks before the page's block runs.
    if (moviePlayer_) moviePlayer_->setSmallScreenWithAnimated(true);
    if (movieDidSoughtBackward_) movieDidSoughtBackward_();
}

void FullScreenMoviePlayerHelper::handleMoviePlayerDidExitFullscrren() {
    if (movieDidExitFullscrren_) movieDidExitFullscrren_();
}
