/*
 * Runs the video side of a passage page on top of the base page's hooks. The record in info_ picks
 * one of two modes: a small video on the page, or a video kept behind a play button and shown only
 * in full screen. createVideoPlayer builds and places the player and, unless the course source is
 * 1, schedules full screen under a black cover. In play-button mode playVideoForPhone and
 * handleMoviePlayerDidExitFullscreen mirror each other through stretchMovie. Steps and flips share
 * originalTextViewCenter_, the video's resting place. stopPlayers drops the player, so later calls
 * must expect a null one.
 */
#include "src/templates/teacher/VideoComprehensiveTemplate.h"

#include "base/NotificationCenter.h"
#include "base/RunLoop.h"
#include "gfx/Image.h"
#include "gfx/Layer.h"
#include "gfx/Transition.h"
#include "media/MoviePlayerController.h"
#include "src/Common/state/TeacherGlobal.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/Common/widgets/PLEUICreator.h"
#include "src/Common/widgets/TransitionTextView.h"
#include "src/media/MoviePlayerView.h"
#include "src/pages/GestureManager.h"
#include "src/pages/TeacherTextMarkView.h"
#include "src/templates/teacher/CourseFunctionButton.h"
#include "ui/Button.h"

namespace {

constexpr const char* kVideoTestItem = "group_test_item_video";
constexpr const char* kYellowQuestionImage = "yellow_cirle_question";
constexpr const char* kGrayQuestionImage = "gray_cirle_question";
constexpr const char* kYellowInfoImage = "yellow_additionalInfoButton";
constexpr const char* kGrayInfoImage = "gray_additionalInfoButton";
constexpr double kTextTop = 60;
constexpr double kStepMoveSeconds = 0.3;
constexpr double kUndoDragSeconds = 0.5;
// Without a text area the tablet's video sits at this corner.
constexpr gfx::Point kMovieCornerWithoutText{60, 60};

// Tolerates a missing wrapper or inner button, because playButton_ exists only in play-button mode
// while alterLogicTree recolours it in every mode.
void setBackgroundImage(const std::shared_ptr<CourseFunctionButton>& wrapper,
                        const std::string& name) {
    if (!wrapper || !wrapper->button()) return;
    wrapper->button()->setBackgroundImage_forState(gfx::Image::imageNamed(name),
                                                   ui::ControlState::Normal);
}

}  // namespace

std::shared_ptr<VideoComprehensiveTemplate> VideoComprehensiveTemplate::create(
    const gfx::Rect& frame, const base::Value& record) {
    return ui::View::make<VideoComprehensiveTemplate>(frame, record);
}

// The delayed full-screen task was posted with this page as its tag, so cancelAll drops it if the
// page goes away before the delay ends.
VideoComprehensiveTemplate::~VideoComprehensiveTemplate() {
    base::RunLoop::main().cancelAll(this);
    if (moviePlayerView_) moviePlayerView_->stop();
}

// Worked out from info_ on each call instead of being stored; the play button, the observer and
// the player's frame agree only while the record's type_string and text stay the same.
bool VideoComprehensiveTemplate::isOnlyShowFullScreen() const {
    if (DeviceTools::isPad()) return false;
    return info_.get("type_string").stringValue() == kVideoTestItem ||
           !info_.get("text").isNilOrNull();
}

// The last size serves tablets as well as the remaining phones. All three keep a 7:5 shape, e.g.
// 293.25 × 1.4 = 410.55, so a new size should keep it too.
gfx::Size VideoComprehensiveTemplate::movieSizeForDevice() {
    if (DeviceTools::is4p7InchPhone()) return {410.55, 293.25};
    if (DeviceTools::is5p5InchPhone()) return {452.9, 323.5};
    return {350, 250};
}

void VideoComprehensiveTemplate::setUp() {
    ComprehensiveExplanationTemplate::setUp();
    if (!isOnlyShowFullScreen()) return;
    // Leaving full screen puts the video back into its play button.
    std::weak_ptr<VideoComprehensiveTemplate> weak = sharedAs<VideoComprehensiveTemplate>();
    // Registered only in play-button mode; elsewhere leaving full screen must not run the handler,
    // which ends by hiding the video.
    base::NotificationCenter::defaultCenter().addObserver(
        this, media::MoviePlayerController::kDidExitFullscreenNotification,
        [weak](const base::Notification&) {
            if (auto self = weak.lock()) self->handleMoviePlayerDidExitFullscreen();
        });
}

void VideoComprehensiveTemplate::initQuestionKey() {
    if (info_.get("type_string").stringValue() != kVideoTestItem) {
        ComprehensiveExplanationTemplate::initQuestionKey();
        return;
    }
    // A video test item asks only what its list holds.
    quesitionKey_.reset();
    // With no questions under "list" the key stays empty, and the base class's choice is not used
    // as a fallback.
    if (hasQuestionsUnderKey("list")) quesitionKey_ = "list";
}

void VideoComprehensiveTemplate::initVariables() {
    ComprehensiveExplanationTemplate::initVariables();
    // Set after the base version so that this limit is the one that stays.
    textViewheightLimit_ = static_cast<float>(DeviceTools::scaledValue(350, 234.85));
}

void VideoComprehensiveTemplate::createCustomView() {
    ComprehensiveExplanationTemplate::createCustomView();
    // Has to follow the base call: createPlayButton hands its button to
    // courseFunctionButtonManager_, which must exist by then.
    if (isOnlyShowFullScreen()) createPlayButton();
}

void VideoComprehensiveTemplate::createPlayButton() {
    std::weak_ptr<VideoComprehensiveTemplate> weak = sharedAs<VideoComprehensiveTemplate>();
    // The action holds the page weakly; the page owns the button, so a strong capture would keep
    // both alive for good.
    auto button = PLEUICreator::createButtonWithNormalImage_highlightedImage_target_action_use2X(
        kPlayButtonImage, "",
        [weak](ui::Control&) {
            if (auto self = weak.lock()) self->playVideoForPhone();
        },
        true);
    playButton_ = CourseFunctionButton::create(button);
    playButton_->setType(kPlayButtonType);
    courseFunctionButtonManager_->addButton(playButton_);
}

void VideoComprehensiveTemplate::createStepByStepTextView() {
    ComprehensiveExplanationTemplate::createStepByStepTextView();
    placeTextArea();
}

// Moves the text area without resizing it. Centring uses the width of whatever view holds it,
// since the frame is in that view's coordinates: a 600 wide area in a 1000 wide holder gets x =
// 200. Without a holder the page's width stands in.
void VideoComprehensiveTemplate::placeTextArea() {
    if (!textMarkView_) return;
    auto area = textMarkView_->superview();
    const double width = area ? area->bounds().width() : bounds().width();
    gfx::Rect f = textMarkView_->frame();
    f.origin = {(width - f.width()) / 2, DeviceTools::scaledValue(kTextTop)};
    textMarkView_->setFrame(f);
}

// Changes only the origin, so the movie keeps its size. A text area whose left edge is at 100 and
// bottom at 400 in page coordinates puts the movie at (100, 420).
void VideoComprehensiveTemplate::placeMovieBelowTextArea() {
    if (!moviePlayerView_) return;
    gfx::Rect f = moviePlayerView_->frame();
    if (textMarkView_ && textMarkView_->superview()) {
        // The text area may lie on the logic tree's front face: measure it in the page.
        const gfx::Rect text =
            textMarkView_->superview()->convertRect_toView(textMarkView_->frame(), this);
        f.origin = {text.x(), text.maxY() + kMovieGap};
    } else {
        f.origin = kMovieCornerWithoutText;
    }
    moviePlayerView_->setFrame(f);
}

void VideoComprehensiveTemplate::didStepForwarded() {
    ComprehensiveExplanationTemplate::didStepForwarded();
    std::weak_ptr<VideoComprehensiveTemplate> weak = sharedAs<VideoComprehensiveTemplate>();
    ui::View::animate(kStepMoveSeconds, [weak] {
        auto self = weak.lock();
        if (!self) return;
        // The text goes first because the movie's place is measured from the text area's new
        // frame.
        self->placeTextArea();
        if (DeviceTools::isPad() && self->moviePlayerView_) {
            self->placeMovieBelowTextArea();
            // Each step also ends a drag by the teacher, so the resting place is stored again for
            // alterLogicTree to return to.
            self->originalTextViewCenter_ = self->moviePlayerView_->center();
        }
    });
}

void VideoComprehensiveTemplate::addMedia() {
    ComprehensiveExplanationTemplate::addMedia();
    createVideoPlayer();
}

void VideoComprehensiveTemplate::createVideoPlayer() {
    const bool onlyFullScreen = isOnlyShowFullScreen();
    // An existing player is reused, which also keeps the pan gesture from being added twice.
    if (!moviePlayerView_) {
        const gfx::Size size = movieSizeForDevice();
        const gfx::Rect frame =
            onlyFullScreen ? bounds() : gfx::Rect{0, 0, size.width, size.height};
        moviePlayerView_ = MoviePlayerView::createWithFrame_withInfo(frame, info_);
        // The teacher may move the small video out of the way.
        if (!onlyFullScreen) GestureManager::addFreePanGesture(moviePlayerView_);
    }
    addSubview(moviePlayerView_);
    if (!onlyFullScreen) {
        if (DeviceTools::isPhone()) {
            moviePlayerView_->setCenter({bounds().midX(), bounds().midY()});
        } else {
            placeMovieBelowTextArea();
        }
    }
    // Only where a play button takes the video back does a backward seek end full screen; on a
    // phone page without one the video would shrink into nothing and stay hidden.
    if (DeviceTools::isPhone() && onlyFullScreen) {
        std::weak_ptr<VideoComprehensiveTemplate> weak = sharedAs<VideoComprehensiveTemplate>();
        moviePlayerView_->setMovieDidSoughtBackward([weak] {
            if (auto self = weak.lock()) self->handleMoviePlayerSoughtBackward();
        });
    }
    // Read only after the placement above, otherwise the stored centre would be that of the
    // initial frame.
    originalTextViewCenter_ = moviePlayerView_->center();

    // Opened from the history, the lesson is being looked over: the video stays small.
    if (TeacherGlobal::sharedInstance().courseSource() == 1) return;
    // Added after the movie so that it covers it until setPlayerFullScreen takes the cover away.
    maskView_ = ui::View::create(frame());
    maskView_->setBackgroundColor(gfx::Color::black());
    addSubview(maskView_);
    std::weak_ptr<VideoComprehensiveTemplate> weak = sharedAs<VideoComprehensiveTemplate>();
    base::RunLoop::main().postDelayed(
        kFullScreenDelay,
        [weak] {
            if (auto self = weak.lock()) self->setPlayerFullScreen();
        },
        this);
}

// The cover is removed even when stopPlayers has dropped the player during the delay; otherwise
// the page would stay black.
void VideoComprehensiveTemplate::setPlayerFullScreen() {
    if (moviePlayerView_) moviePlayerView_->setFullScreen();
    if (maskView_) {
        maskView_->removeFromSuperview();
        maskView_.reset();
    }
}

// Needs a live moviePlayerView_, which both callers check beforehand. The button's centre is
// converted from its holder's coordinates to the page's, and the page's middle serves when the
// button is absent or not in a view. The target rectangle has zero size, so the movie shrinks to,
// or grows from, a single point.
void VideoComprehensiveTemplate::stretchMovie(bool into, std::function<void()> completion) {
    const gfx::Point centre =
        playButton_ && playButton_->superview()
            ? playButton_->superview()->convertPoint_toView(playButton_->center(), this)
            : gfx::Point{bounds().midX(), bounds().midY()};
    gfx::Transition stretch(into ? gfx::TransitionType::GenieInto : gfx::TransitionType::GenieOutOf,
                            gfx::TransitionSubtype::FromBottom);
    stretch.setGenieRect({centre.x, centre.y, 0, 0});
    stretch.setDuration(kStretchSeconds);
    stretch.setCompletion([completion = std::move(completion)](bool) {
        if (completion) completion();
    });
    moviePlayerView_->layer()->addAnimation(stretch, gfx::Transition::Key);
}

void VideoComprehensiveTemplate::playVideoForPhone() {
    if (!moviePlayerView_) return;
    // Undoes what the exit handler left behind: the movie is hidden and at the back, so it must be
    // shown and raised before the stretch can be seen.
    moviePlayerView_->setHidden(false);
    moviePlayerView_->restart();
    bringSubviewToFront(moviePlayerView_);
    std::weak_ptr<MoviePlayerView> movie = moviePlayerView_;
    // Full screen waits for the stretch to complete. The movie is held weakly because stopPlayers
    // may release it in the meantime.
    stretchMovie(false, [movie] {
        if (auto m = movie.lock()) m->setFullScreen();
    });
}

// Reached both from the full-screen notification and from a backward seek.
void VideoComprehensiveTemplate::handleMoviePlayerDidExitFullscreen() {
    if (!moviePlayerView_) return;
    moviePlayerView_->pause();
    moviePlayerView_->setSmallScreen();
    if (isOnlyShowFullScreen()) sendSubviewToBack(moviePlayerView_);
    std::weak_ptr<MoviePlayerView> movie = moviePlayerView_;
    // Hiding is left to the completion, since a movie hidden earlier would not be seen shrinking.
    stretchMovie(true, [movie] {
        auto m = movie.lock();
        if (!m) return;
        m->setHidden(true);
        m->setSmallScreen();
    });
}

void VideoComprehensiveTemplate::handleMoviePlayerSoughtBackward() {
    handleMoviePlayerDidExitFullscreen();
}

// Resetting the pointer, and not just stopping, makes a later addMedia build a new player.
void VideoComprehensiveTemplate::stopPlayers() {
    if (!moviePlayerView_) return;
    moviePlayerView_->stop();
    moviePlayerView_->removeFromSuperview();
    moviePlayerView_.reset();
}

void VideoComprehensiveTemplate::pausePlayers() {
    if (moviePlayerView_) moviePlayerView_->pause();
}

// A refused turn shrinks the video, so asking again once it is small goes to the base class. A
// page with neither text nor logic tree goes there at once, even in full screen.
std::optional<bool> VideoComprehensiveTemplate::canPageTransition() {
    const bool hasWords = hasText() || hasLogicTree();
    if (hasWords && moviePlayerView_ && moviePlayerView_->isFullScreen()) {
        moviePlayerView_->setSmallScreen();
        return false;
    }
    return ComprehensiveExplanationTemplate::canPageTransition();
}

void VideoComprehensiveTemplate::alterLogicTree() {
    // A turn asked for mid-flip is ignored, and so is its recolouring.
    if (!transitionView_ || transitionView_->isFlipping()) return;
    // Read before the base call, which starts the flip and may change the side being shown;
    // afterwards the colours could be chosen for the wrong face.
    const bool toTree = transitionView_->displayingPrimary();
    ComprehensiveExplanationTemplate::alterLogicTree();
    setBackgroundImage(questionButton_, PLECommonTools::getImageNameByDeviceBasedOnPad(
                                            toTree ? kGrayQuestionImage : kYellowQuestionImage));
    setBackgroundImage(additionalInfoButton_, toTree ? kGrayInfoImage : kYellowInfoImage);
    setBackgroundImage(playButton_, toTree ? kGrayPlayButtonImage : kPlayButtonImage);
    if (!toTree && DeviceTools::isPad() && moviePlayerView_) {
        // Back on the text, a video the teacher dragged aside returns to its place.
        std::weak_ptr<MoviePlayerView> movie = moviePlayerView_;
        // Copied by value, so the animation needs only the movie and not the page; the centre
        // comes from the latest step, or from createVideoPlayer if there was none.
        const gfx::Point home = originalTextViewCenter_;
        ui::View::animate(kUndoDragSeconds, [movie, home] {
            if (auto m = movie.lock()) m->setCenter(home);
        });
    }
}
