/*
 * Shows one page's video and keeps its clip, counters and notices in step with the player. setUp
 * resolves the record's id to a file, creates the player, registers the state and error observers,
 * prepares the player, sets the clip and then adds the remaining observers. From then on the work
 * is driven by notifications: the handlers reach the view through weak pointers and act on
 * player_, which is set once in setUp. The forwarding methods check player_ first, because it
 * stays null when no file was found.
 */
#include "src/media/MoviePlayerView.h"

#include "base/FileManager.h"
#include "base/NotificationCenter.h"
#include "base/Timer.h"
#include "gfx/Font.h"
#include "gfx/Image.h"
#include "media/MoviePlayerController.h"
#include "src/Common/state/CommonInfoPersistenceManager.h"
#include "src/Common/state/PathTools.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/Notifications.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/media/PLEAudioManager.h"
#include "src/net/ResourceTools.h"
#include "src/net/ServerManager.h"
#include "src/tracking/DownloadResourceInfo.h"
#include "src/tracking/EventReporter.h"
#include "src/tracking/PLEDataCollector.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/PinchGestureRecognizer.h"
#include "ui/Window.h"

namespace {
namespace movie_player_view {

using Player = media::MoviePlayerController;

constexpr const char* kStopVideo = "StopVideo";
constexpr const char* kDidReachPageBorder = notify::kMsgDidReachedPageBorder;
constexpr std::int64_t kOperationVideoCheck = 2;
// The result codes are what separates the two reports of a video check, since both carry the same
// message text: 1 means no video, 2 means a ".mp4" copy was just made.
constexpr std::int64_t kResultNoVideo = 1;
constexpr std::int64_t kResultNoSuffixCopy = 2;
constexpr double kSwipeDelay = 0.1;

// One hook for the whole program, held in a function-local static. It is built on first use, so
// registering it does not depend on the order in which other files' globals are initialised.
MoviePlayerView::SwipeGestureHook& swipeHook() {
    static MoviePlayerView::SwipeGestureHook hook;
    return hook;
}

// Held weakly, so that remembering the current view does not keep it and its player alive after
// the page has let go of it.
std::weak_ptr<MoviePlayerView>& currentPlayer() {
    static std::weak_ptr<MoviePlayerView> player;
    return player;
}

}  // namespace movie_player_view
}  // namespace

namespace mpv = movie_player_view;

void MoviePlayerView::setAddSwipeGestureHook(SwipeGestureHook hook) {
    mpv::swipeHook() = std::move(hook);
}

std::shared_ptr<MoviePlayerView> MoviePlayerView::currentMoviePlayer() {
    return mpv::currentPlayer().lock();
}

void MoviePlayerView::setCurrentMoviePlayer(const std::shared_ptr<MoviePlayerView>& player) {
    mpv::currentPlayer() = player;
}

std::shared_ptr<MoviePlayerView> MoviePlayerView::createWithFrame_withInfo(
    const gfx::Rect& frame, const base::Value& info) {
    return createWithFrame_withInfo_autoplay_showControl(frame, info, true, true);
}

std::shared_ptr<MoviePlayerView> MoviePlayerView::createWithFrame_withInfo_autoplay_showControl(
    const gfx::Rect& frame, const base::Value& info, bool autoplay, bool showControl) {
    return make<MoviePlayerView>(frame, info, autoplay, showControl);
}

MoviePlayerView::MoviePlayerView(const gfx::Rect& frame, base::Value info, bool autoplay,
                                 bool showControl)
    : ui::View(frame), info_(std::move(info)), autoplay_(autoplay), showControl_(showControl) {}

MoviePlayerView::~MoviePlayerView() {
    // Observers go before the player is stopped, so that a state or finish notice caused by stop()
    // is not delivered for a view that is being destroyed.
    base::NotificationCenter::defaultCenter().removeObserver(this);
    if (player_) player_->stop();
}

void MoviePlayerView::setUp() {
    pausedTimes_ = 0;
    changedPosition_ = 0;
    // Videos play their sound even with the silent switch on.
    PLEAudioManager::setAudioSessionPlayback();
    setBackgroundColor(gfx::Color::clear());

    // "file" is read only when the record has no "video" entry.
    const base::Value id = info_.has("video") ? info_.get("video") : info_.get("file");
    const auto path = getVideoPathWithResourseId(id);
    // Leaving here keeps player_ null and registers no observer. The handlers that use player_
    // without a check rely on this.
    if (!path || !base::FileManager::exists(*path)) return;

    player_ = mpv::Player::create(*path);
    auto self = sharedAs<MoviePlayerView>();
    // Registered with the player as sender, and before it is prepared, so that state changes
    // during preparation are noticed too while those of other players are not.
    base::NotificationCenter::defaultCenter().addObserver(
        self, mpv::Player::kPlaybackStateDidChangeNotification,
        &MoviePlayerView::playerPlayStateDidChange, base::Value(player_));

    originalControlStyle_ = showControl_ ? 1 : 0;
    player_->setControlStyle(showControl_ ? media::MovieControlStyle::Embedded
                                          : media::MovieControlStyle::None);
    player_->setRepeatMode(media::MovieRepeatMode::None);
    player_->setShouldAutoplay(autoplay_);
    // A record with "audio" gets clear backgrounds on the player, so that whatever lies behind
    // this view shows through.
    if (info_.has("audio")) {
        player_->backgroundView()->setBackgroundColor(gfx::Color::clear());
        player_->view()->setBackgroundColor(gfx::Color::clear());
    }
    auto playerView = player_->view();
    // The player's own full-screen button carries no picture of its own.
    auto button = std::dynamic_pointer_cast<ui::Button>(
        playerView->viewWithTag(mpv::Player::kFullScreenButtonTag));
    if (auto picture = gfx::Image::imageNamed("movie_player_fullscreen"); button && picture)
        button->setImage_forState(picture->withScale(2), ui::ControlState::Normal);
    playerView->setAutoresizingMask(ui::Autoresizing::FlexibleWidth |
                                    ui::Autoresizing::FlexibleHeight);
    // bounds() and not the frame, because the player's view is placed in this view's own
    // coordinates. The flexible mask above then keeps it filling the view.
    playerView->setFrame(bounds());
    addSubview(playerView);

    // A file the player cannot decode finishes with an error as soon as it is prepared or played:
    // the view then says so instead of showing a black picture.
    std::weak_ptr<MoviePlayerView> weakSelf = self;
    // This observer has to exist before prepareToPlay() below, as the error may come during that
    // call. Other finish reasons are ignored here; the second finish observer, added in
    // addPlayObserver, rewinds the clip whatever the reason.
    base::NotificationCenter::defaultCenter().addObserver(
        this, mpv::Player::kPlaybackDidFinishNotification,
        [weakSelf](const base::Notification& note) {
            const auto reason = note.userInfo.get(mpv::Player::kFinishReasonKey).integerValue();
            if (reason != static_cast<std::int64_t>(media::MovieFinishReason::PlaybackError))
                return;
            if (auto view = weakSelf.lock()) view->showUnplayable();
        },
        base::Value(player_));
    player_->prepareToPlay();
    // The clip is set after preparing and before addPlayObserver, so the rewinding finish handler
    // is not yet active while the player prepares.
    setPlaybackTime();
    addPlayObserver();
    // This player reports its duration while preparing, before the observer above existed.
    if (player_->isPreparedToPlay()) durationAvailable({});
}

void MoviePlayerView::showUnplayable() {
    // A second error finds the label in place and adds no other.
    if (unplayableLabel_ || !player_) return;
    // On the player's own view, so that it goes with the picture into full screen.
    auto picture = player_->view();
    unplayableLabel_ = ui::Label::create(picture->bounds());
    unplayableLabel_->setText(kUnplayableMessage);
    unplayableLabel_->setTextColor(gfx::Color::white());
    unplayableLabel_->setTextAlignment(gfx::TextAlignment::Center);
    unplayableLabel_->setFont(gfx::Font::systemFont(DeviceTools::isPad() ? 24 : 16));
    unplayableLabel_->setBackgroundColor(gfx::Color::clear());
    unplayableLabel_->setAccessibilityIdentifier("video-unplayable");
    unplayableLabel_->setAutoresizingMask(ui::Autoresizing::FlexibleWidth |
                                          ui::Autoresizing::FlexibleHeight);
    picture->addSubview(unplayableLabel_);
}

// Three outcomes: the ".mp4" file is there and is answered at once; only the stored file is there,
// and a copy is written and reported; or neither can be used, and the missing video is reported. A
// stored file "/r/ab" gives "/r/ab.mp4" in all three. Because a path alone does not prove a file,
// setUp and changeContentWithResourseId test for it again.
std::optional<std::string> MoviePlayerView::getVideoPathWithResourseId(
    const base::Value& resourceId) {
    const std::string id = resourceId.isString() ? resourceId.stringValue() : std::string();
    // An id that is not a resource id names no file: it is reported like a missing video.
    const auto resourcePath = id.empty() ? std::nullopt : PathTools::getResourcePath(id);
    const std::optional<std::string> videoPath =
        resourcePath ? std::optional<std::string>(*resourcePath + ".mp4") : std::nullopt;
    // Once a copy has been made, later calls end here without another copy, event or report.
    if (videoPath && base::FileManager::exists(*videoPath)) return videoPath;

    // videoPath has a value whenever resourcePath has one, which is what allows it to be
    // dereferenced in this block.
    if (resourcePath && base::FileManager::exists(*resourcePath)) {
        const auto bytes = ResourceTools::getResourceData(id);
        if (bytes && PLECommonTools::saveData_toFile(*bytes, *videoPath)) {
            PLECommonTools::sendUmengEvent("UmFindNoSuffixVideoResource");
            reportResourceProblem_operation_operationResult_messsage(
                id, mpv::kOperationVideoCheck, mpv::kResultNoSuffixCopy, kMissingVideoMessage);
            return videoPath;
        }
        // A stored file that cannot be read or copied leaves no video to play: that is a missing
        // video, not a successful copy.
    }
    PLECommonTools::sendUmengEvent("UmFindNoVideoResource");
    reportResourceProblem_operation_operationResult_messsage(
        id, mpv::kOperationVideoCheck, mpv::kResultNoVideo, kMissingVideoMessage);
    return videoPath;
}

void MoviePlayerView::changeContentWithResourseId(const base::Value& resourceId) {
    if (!player_) return;
    // The new file is looked up before the player is stopped, so an id without a video leaves the
    // current one as it was. info_ is not changed: a later setPlaybackTime still uses the first
    // record's start and end.
    const auto path = getVideoPathWithResourseId(resourceId);
    if (!path || !base::FileManager::exists(*path)) return;
    player_->stop();
    player_->setContentURL(*path);
}

void MoviePlayerView::reportResourceProblem_operation_operationResult_messsage(
    const std::string& resourceId, std::int64_t operation, std::int64_t operationResult,
    const std::string& message) {
    DownloadResourceInfo info;
    info.setResourceId(resourceId);
    info.setMessage(message);
    const base::Value userId = CommonInfoPersistenceManager::getSavedUserId();
    // Without a saved user the report is still sent, just with no user id set.
    if (!userId.isNilOrNull()) info.setUserId(userId.stringValue());
    info.setOperation(operation);
    info.setOperationResult(operationResult);
    info.setServerAddress(ServerManager::sharedInstance().getHost());
    info.setRole(PLECommonTools::isTeacherVersion() ? 1 : 0);
    EventReporter::sharedInstance()->reportDownloadResourceInfo(info);
}

// ---- Clip and notifications ----

void MoviePlayerView::setPlaybackTime() {
    // Called from setUp and again after every finish, so that the next play() begins at the clip's
    // start. With start 12 and end 30 the player is placed at 12, ends at 30, and the finish
    // handler puts it back to 12. An end of 0 or less sets no end time.
    if (!player_) return;
    player_->setInitialPlaybackTime(info_.get("start").doubleValue());
    const double end = info_.get("end").doubleValue();
    if (end > 0) player_->setEndPlaybackTime(end);
    player_->setCurrentPlaybackTime(player_->initialPlaybackTime());
}

void MoviePlayerView::addPlayObserver() {
    auto& center = base::NotificationCenter::defaultCenter();
    // The handlers are stored in the notification center, so they hold the view weakly; a strong
    // pointer there would keep the view alive and its destructor, which removes them, would not
    // run.
    std::weak_ptr<MoviePlayerView> weak = sharedAs<MoviePlayerView>();
    const base::Value sender(player_);
    // Wraps an action so that the view is locked while it runs and skipped once it has gone.
    // Without `from` the action answers a notice from any sender; with `sender` it answers this
    // player's notices only.
    auto on = [&center, weak, this](const char* name, std::function<void(MoviePlayerView&)> act,
                                    base::Value from = {}) {
        center.addObserver(
            this, name,
            [weak, act = std::move(act)](const base::Notification&) {
                if (auto self = weak.lock()) act(*self);
            },
            std::move(from));
    };
    on(mpv::kStopVideo, [](MoviePlayerView& v) { v.stop(); });
    on(
        mpv::Player::kPlaybackDidFinishNotification,
        [](MoviePlayerView& v) { v.setPlaybackTime(); }, sender);
    // Only a video the question interrupted starts again when the chat's sound fails; one the
    // learner paused stays paused.
    on(notify::kMsgChatAudioUnKnownError, [](MoviePlayerView& v) {
        // The flag is cleared at the end, so one interruption causes at most one restart.
        if (!v.isPlayingWhenSendToTeacher_) return;
        v.player_->stop();
        v.player_->prepareToPlay();
        v.player_->play();
        v.isPlayingWhenSendToTeacher_ = false;
    });
    on(notify::kMsgWillSendQuestionsToTeacher, [](MoviePlayerView& v) {
        // The flag is set only for a video that was really playing. That is how the other two chat
        // handlers tell this pause from one the learner made.
        if (v.player_->playbackState() != media::MoviePlaybackState::Playing) return;
        v.isPlayingWhenSendToTeacher_ = true;
        v.player_->pause();
    });
    on(notify::kMsgDidSendQuestionsToTeacher, [](MoviePlayerView& v) {
        // Both conditions matter: a video that was stopped or started again in the meantime is
        // left alone. The flag is cleared either way, so it cannot act on a later question.
        if (v.isPlayingWhenSendToTeacher_ &&
            v.player_->playbackState() == media::MoviePlaybackState::Paused)
            v.player_->play();
        v.isPlayingWhenSendToTeacher_ = false;
    });
    // Both notices start a timer, so the hook can be called twice for one change to full screen; a
    // hook that adds recognisers has to allow for that.
    for (const char* name : {mpv::Player::kWillEnterFullscreenNotification,
                             mpv::Player::kDidEnterFullscreenNotification}) {
        on(
            name,
            [weak](MoviePlayerView&) {
                // The windows are searched after a short delay, not while the notice is being
                // delivered. The view can go away during that time, so the timer locks the weak
                // pointer again.
                base::Timer::scheduledTimer(mpv::kSwipeDelay, false, [weak](base::Timer&) {
                    if (auto self = weak.lock()) self->addSwipesToFullScreenWindow();
                });
            },
            sender);
    }
    // Comes from the page engine, not from the player, and therefore has no sender filter. Full
    // screen is left without animation.
    on(mpv::kDidReachPageBorder, [](MoviePlayerView& v) { v.setSmallScreen(); });
    center.addObserver(sharedAs<MoviePlayerView>(), mpv::Player::kDurationAvailableNotification,
                       &MoviePlayerView::durationAvailable, sender);
}

void MoviePlayerView::durationAvailable(const base::Notification&) {
    if (!player_) return;
    const double start = info_.get("start").doubleValue();
    const double end = info_.get("end").doubleValue();
    // The clip's length when the record has an end, else the whole video's: start 12 and end 30
    // give 18, while start 12 and end 0 give the player's own duration.
    duration_ = start >= 0 && end > 0 ? end - start : player_->duration();
}

void MoviePlayerView::playerPlayStateDidChange(const base::Notification&) {
    if (!player_) return;
    switch (player_->playbackState()) {
        case media::MoviePlaybackState::Playing:
            // Runs on every change to Playing, so also when the video goes on after a pause. The
            // owner must not take it for the first start only.
            if (movieDidBegan_) movieDidBegan_();
            if (auto collector = PLEDataCollector::sharedInstance())
                collector->recordMovieBeginPlayDate();
            break;
        case media::MoviePlaybackState::SeekingBackward:
            if (movieDidSoughtBackward_) movieDidSoughtBackward_();
            break;
        case media::MoviePlaybackState::Paused:
            // Pauses are counted by player state, not by who asked for them, so the pause made
            // while a question is sent is counted like the learner's.
            ++pausedTimes_;
            if (auto collector = PLEDataCollector::sharedInstance())
                collector->recordMoviePauseDate();
            break;
        case media::MoviePlaybackState::Stopped:
        case media::MoviePlaybackState::Interrupted:
            break;
        case media::MoviePlaybackState::SeekingForward:
            ++changedPosition_;
            break;
    }
}

// While the video fills the screen, a swipe on it still turns the course page.
void MoviePlayerView::addSwipesToFullScreenWindow() {
    // Takes the last window, or the one before it when the last has no subviews. With three
    // windows of which the third is empty, the second is used. The hook gets that window's first
    // subview.
    const auto windows = ui::Application::sharedApplication().windows();
    if (windows.empty()) return;
    auto window = windows.back();
    if (window->subviews().empty() && windows.size() >= 2) window = windows[windows.size() - 2];
    if (window->subviews().empty() || !mpv::swipeHook()) return;
    mpv::swipeHook()(window->subviews().front());
}

// ---- Forwarding ----

void MoviePlayerView::play() {
    if (player_) player_->play();
}

void MoviePlayerView::pause() {
    if (player_) player_->pause();
}

void MoviePlayerView::stop() {
    if (player_) player_->stop();
}

void MoviePlayerView::restart() {
    stop();
    play();
}

void MoviePlayerView::setFullScreen() {
    if (player_) player_->setFullscreen(true, false);
}

void MoviePlayerView::setFullScreenWithAnimation() {
    if (player_) player_->setFullscreen(true, true);
}

void MoviePlayerView::setSmallScreen() {
    setSmallScreenWithAnimated(false);
}

void MoviePlayerView::setSmallScreenWithAnimated(bool animated) {
    if (player_) player_->setFullscreen(false, animated);
}

bool MoviePlayerView::isFullScreen() const {
    return player_ && player_->isFullscreen();
}

void MoviePlayerView::setCanFullScreen() {
    if (player_) setFullScreenEnabled_superView(true, player_->view());
}

void MoviePlayerView::setCannotFullScreen() {
    if (player_) setFullScreenEnabled_superView(false, player_->view());
}

void MoviePlayerView::setFullScreenEnabled_superView(bool enabled,
                                                     const std::shared_ptr<ui::View>& superView) {
    if (!superView) return;
    // The pinch belongs to this view; it is made once. The player view of this platform keeps no
    // recognisers of its own, so allowing full screen always puts the pinch back.
    if (enabled) {
        // pinch_ belongs to this view, so its handler holds the view weakly; a strong pointer
        // would make the two keep each other alive.
        if (!pinch_) {
            std::weak_ptr<MoviePlayerView> weak = sharedAs<MoviePlayerView>();
            pinch_ = std::make_shared<ui::PinchGestureRecognizer>([weak](ui::GestureRecognizer& g) {
                auto self = weak.lock();
                // A pinch goes through several states; reacting to Began alone asks for full
                // screen once per pinch.
                if (self && g.state() == ui::GestureRecognizerState::Began)
                    self->setFullScreenWithAnimation();
            });
            pinch_->setDelegate(std::dynamic_pointer_cast<ui::GestureRecognizerDelegate>(
                sharedAs<MoviePlayerView>()));
        }
        addGestureRecognizer(pinch_);
    } else if (pinch_) {
        // pinch_ itself is kept, so that the same recogniser can be added again later.
        removeGestureRecognizer(pinch_);
    }
    walkFullScreenEnabled(enabled, superView);
}

void MoviePlayerView::walkFullScreenEnabled(bool enabled, const std::shared_ptr<ui::View>& view) {
    // Visits the whole tree below `view`, but not `view` itself. The full-screen button is known
    // by its exact width, not by its tag, so another button of that width placed in this tree
    // would be switched along with it.
    for (const auto& subview : view->subviews()) {
        auto button = std::dynamic_pointer_cast<ui::Button>(subview);
        if (button &&
            button->frame().width() == media::MoviePlayerController::kFullScreenButtonSize) {
            button->setHidden(!enabled);
            button->setAlpha(enabled ? 1 : 0);
            button->setUserInteractionEnabled(enabled);
        } else if (!enabled && !subview->gestureRecognizers().empty()) {
            // A copy of the list, because removing a recogniser changes the list that would
            // otherwise be walked.
            const auto recognizers = subview->gestureRecognizers();
            for (const auto& r : recognizers)
                if (std::dynamic_pointer_cast<ui::PinchGestureRecognizer>(r))
                    subview->removeGestureRecognizer(r);
        }
        walkFullScreenEnabled(enabled, subview);
    }
}

void MoviePlayerView::resize(const gfx::Rect& frame) {
    setFrame(frame);
    // In full screen the player's view can sit under another parent. Then only this view's frame
    // changes, and the full-screen picture keeps its size.
    if (player_ && player_->view()->superview().get() == this)
        player_->view()->setFrame(gfx::Rect(0, 0, frame.width(), frame.height()));
}

double MoviePlayerView::getRealListenedDuration() const {
    // A distance between positions, not time spent watching: with start 12 and position 20 it is
    // 8, and seeking ahead adds the skipped seconds. After a finish the player is rewound and the
    // value returns to 0.
    return player_ ? player_->currentPlaybackTime() - player_->initialPlaybackTime() : 0;
}

double MoviePlayerView::getCurrentPlaybackTime() const {
    return player_ ? player_->currentPlaybackTime() : 0;
}

// The player's length for the whole file; duration() answers the clip's length when the record has
// an end.
double MoviePlayerView::getVideoTotalDuration() const {
    return player_ ? player_->duration() : 0;
}
