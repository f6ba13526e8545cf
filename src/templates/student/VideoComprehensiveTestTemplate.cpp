/*
 * Puts a video above a pager of sub-questions and lets the student switch between those questions
 * and the text. Setup starts the player and the observers; the end of the page transition builds
 * the pager and starts the clock. showListeningText() and showQuestion() then fade one side out
 * and the other in, each first preparing the button that leads back. Starting a recording pauses
 * the video, and a starting video stops the recording. clear() ends the page, reporting the
 * behaviour event while the player can still be asked for its durations.
 */
#include "src/templates/student/VideoComprehensiveTestTemplate.h"

#include <algorithm>

#include "base/FileManager.h"
#include "base/NotificationCenter.h"
#include "base/RunLoop.h"
#include "media/MoviePlayerController.h"
#include "src/Common/state/CommonGlobal.h"
#include "src/Common/state/PathTools.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/Notifications.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/Common/tools/PositionTools.h"
#include "src/Common/widgets/PLEUICreator.h"
#include "src/Common/widgets/PLTextViewWithDictionaryView.h"
#include "src/media/FullScreenMoviePlayerHelper.h"
#include "src/media/MoviePlayerView.h"
#include "src/pages/PLArticleTextViewAnnotation.h"
#include "src/templates/student/StudentAskHelpView.h"
#include "src/templates/student/StudentStepByStepHelper.h"
#include "src/templates/student/TitleButtonFit.h"
#include "src/tracking/PLEDataCollector.h"
#include "src/tracking/PLEDataCollectorGlobal.h"
#include "ui/Button.h"

using base::Value;

namespace video_comprehensive {
const gfx::Color kButtonColor = gfx::Color::fromRGB255(240, 184, 0);

gfx::Font textButtonFont() {
    return gfx::Font("HelveticaNeue-Light", DeviceTools::byDevice(30, 23.292, 21.114, 18));
}
}  // namespace video_comprehensive

namespace vct = video_comprehensive;

// A device that matches none of the checks gets the last row.
VideoComprehensiveTestTemplate::Sizes VideoComprehensiveTestTemplate::sizes() {
    if (DeviceTools::isPad()) return {420, 40, 25, 102};
    if (DeviceTools::is5p5InchPhone()) return {320, 27, 40, 25};
    if (DeviceTools::is4p7InchPhone()) return {281.52, 14.076, 35.19, 23.46};
    if (DeviceTools::is3p5InchPhone()) return {180, 12, 20, 20};
    return {240, 12, 30, 20};
}

std::shared_ptr<VideoComprehensiveTestTemplate> VideoComprehensiveTestTemplate::create(
    const gfx::Rect& frame, const base::Value& info) {
    return ui::View::make<VideoComprehensiveTestTemplate>(frame, info.copy());
}

// clear() also runs here in case the page goes away without it being called; after an earlier call
// the player is gone, so the event is not sent twice. Main-loop work registered under this page is
// then cancelled, since it must not run on a destroyed object.
VideoComprehensiveTestTemplate::~VideoComprehensiveTestTemplate() {
    clear();
    base::RunLoop::main().cancelAll(this);
}

// The base goes first so that the sizes set here have the last word.
void VideoComprehensiveTestTemplate::initVariables() {
    ListenComprehensiveTestTemplate::initVariables();
    const Sizes s = sizes();
    scrollViewHeight_ = s.pagerHeight;
    articleViewWidthOffset_ = s.widthOffset;
    articleViewHeightOffset_ = s.heightOffset;
}

// The order matters: playVideo() has to run before the finish observer is added, because that
// observer is bound to the player it creates. The exit count restarts with each build of the view.
void VideoComprehensiveTestTemplate::createCustomView() {
    exitTimes_ = 0;
    PLEDataCollectorGlobal::sharedInstance().clearCollectionCommonDataIsMustClear(false);
    auto& center = base::NotificationCenter::defaultCenter();
    center.post(notify::kMsgUpdateRightBarItem);
    ListenComprehensiveTestTemplate::createCustomView();
    createShowViewsButton();
    // The help bar is added only when the base has not already made one, as the fades between text
    // and questions use it.
    if (!studentAskForHelpView()) createTransparentAskForHelpView();
    playVideo();
    // The callbacks hold the page weakly, so an observer still registered neither keeps it alive
    // nor reaches it after it is gone.
    std::weak_ptr<VideoComprehensiveTestTemplate> weak = sharedAs<VideoComprehensiveTestTemplate>();
    if (moviePlayer_ && moviePlayer_->player()) {
        // Only this page's player finishing is a play of this page's video.
        center.addObserver(
            &exitTimes_, media::MoviePlayerController::kPlaybackDidFinishNotification,
            [weak](const base::Notification&) {
                if (auto self = weak.lock()) self->whenMoviePlayFinished();
            },
            Value(moviePlayer_->player()));
    }
    // The background count only feeds "exit_times" in the behaviour event, so it is not kept when
    // collecting is off.
    if (CommonGlobal::sharedInstance().allowToCollectDatas()) {
        center.addObserver(&exitTimes_, notify::kAppDidEnterBackground,
                           [weak](const base::Notification&) {
                               if (auto self = weak.lock()) ++self->exitTimes_;
                           });
    }
}

// Holds the pager back until whenPageTransitionFinished() sets pagerAllowed_ and calls again; the
// pager is placed by the video's small frame, which is asked for at that point.
void VideoComprehensiveTestTemplate::createPageWithScrollView() {
    if (!pagerAllowed_) return;
    ListenComprehensiveTestTemplate::createPageWithScrollView();
}

// Without a video the frame is empty, so views placed by its maxY() start from the top of the
// page.
gfx::Rect VideoComprehensiveTestTemplate::smallVideoFrame() const {
    if (!fullScreenMoviePlayerHelper_ || !moviePlayer_) return {};
    return fullScreenMoviePlayerHelper_->smallVideoFrame();
}

// The movie helper acts first, then the pager is built if it does not exist and there are
// questions, and only then does the base run. The pager is placed last, over any position it was
// given before.
void VideoComprehensiveTestTemplate::whenPageTransitionFinished() {
    if (fullScreenMoviePlayerHelper_)
        fullScreenMoviePlayerHelper_->actionsWhenPageTransitionFinished();
    if (!scrollViewWithPage_ && questionArray_.isArray() && questionArray_.count() > 0) {
        pagerAllowed_ = true;
        createPageWithScrollView();
    }
    ListenComprehensiveTestTemplate::whenPageTransitionFinished();
    if (scrollViewWithPage_) {
        // The pager is placed now but stays transparent until showViews() fades it in.
        scrollViewWithPage_->setAlpha(0);
        const gfx::Rect video = smallVideoFrame();
        // Tablets line the pager up with the video's left edge and phones inset it by 15: a video
        // at x 0 gives 0 and 15.
        const double x = video.x() + (DeviceTools::isPad() ? 0 : 15);
        const double y = video.maxY() + DeviceTools::byDevice(40, 16, 23.46, 20);
        const gfx::Rect pager = scrollViewWithPage_->frame();
        scrollViewWithPage_->setFrame({x, y, pager.width(), pager.height()});
        // The pager was created after this button, so the button is raised to keep it from being
        // covered.
        if (showViewsButton_) bringSubviewToFront(showViewsButton_);
    }
    // Start of the "duration" in the behaviour event; time spent on the transition is not counted.
    videoEnterTime_ = base::RunLoop::main().now();
}

// An entry that is not a string, has no resource path, or has no file under either name counts as
// no video, and playVideo() then creates no player.
bool VideoComprehensiveTestTemplate::canShowVideo() const {
    const Value video = info_.get("video");
    if (!video.isString()) return false;
    const auto path = PathTools::getResourcePath(video.stringValue());
    if (!path) return false;
    // Downloads are stored without a suffix; the player leaves an ".mp4" copy beside them.
    return base::FileManager::exists(*path + ".mp4") || base::FileManager::exists(*path);
}

void VideoComprehensiveTestTemplate::playVideo() {
    // With nothing to play, the page goes straight to the finished step. moviePlayer_ stays empty,
    // so createCustomView() adds no finish observer and clear() sends no event.
    if (!canShowVideo()) {
        whenMoviePlayFinished();
        return;
    }
    fullScreenMoviePlayerHelper_ =
        FullScreenMoviePlayerHelper::createWithContainerView(sharedAs<ui::View>());
    moviePlayer_ = fullScreenMoviePlayerHelper_->createFullScreenMoviePlayerWithInfo(info_);
    if (moviePlayer_) {
        moviePlayer_->setAccessibilityIdentifier("videoPlayer");
        std::weak_ptr<VideoComprehensiveTestTemplate> weak =
            sharedAs<VideoComprehensiveTestTemplate>();
        // The counterpart of didRecordBegin(), which pauses the video: playback and recording give
        // way to each other, so the video's sound does not run into the student's recording.
        moviePlayer_->setMovieDidBegan([weak] {
            if (auto self = weak.lock()) self->stopRecord();
        });
    }
    showListeningQuestions();
}

// Reached for each finish notification of this page's player, and directly from playVideo() when
// there is no video.
void VideoComprehensiveTestTemplate::whenMoviePlayFinished() {
    countCompletePlay();
}

// Does nothing while the button exists. showViews() gives the button up, so it is meant for one
// use per build of the page.
void VideoComprehensiveTestTemplate::createShowViewsButton() {
    if (showViewsButton_) return;
    gfx::Font font = DeviceTools::isPad() ? gfx::Font("HelveticaNeue-Light", 30)
                                          : PLECommonTools::getSanfranciscoLightFontWithSize(
                                                DeviceTools::byDevice(30, 27, 24.633, 21));
    std::weak_ptr<VideoComprehensiveTestTemplate> weak = sharedAs<VideoComprehensiveTestTemplate>();
    showViewsButton_ =
        PLEUICreator::createButtonWithTitle_titleColor_font_frame_buttonType_target_action(
            kQuestionTitle, vct::kButtonColor, font, {0, 0, 120, 40}, ui::ButtonType::Custom,
            [weak](ui::Control&) {
                if (auto self = weak.lock()) self->showViews();
            });
    if (!showViewsButton_) return;
    showViewsButton_->setAccessibilityIdentifier("showQuestions");
    double top =
        DeviceTools::is3p5InchPhone() ? 240 : DeviceTools::byDevice(626, 432, 368.322, 314);
    // Fitted before centring, because the title may widen the button: at 150 wide on a 400-wide
    // page it lands at x 125, where the planned 120 would have given 140.
    title_button_fit::fitTitle(showViewsButton_, {120, 40});
    const double width = showViewsButton_->frame().width();
    showViewsButton_->setFrame({(bounds().width() - width) / 2, top, width, 40});
    addSubview(showViewsButton_);
}

void VideoComprehensiveTestTemplate::showViews() {
    auto button = showViewsButton_;
    auto pager = scrollViewWithPage_;
    // The button and pager are captured as shared pointers, so both last through the fade even
    // though the member is reset straight after.
    ui::View::animate(
        0.5,
        [button, pager] {
            if (button) button->setAlpha(0);
            if (pager) pager->setAlpha(1);
        },
        [button](bool) {
            if (button) button->removeFromSuperview();
        });
    // Reset at once rather than after the fade, so that no later step, such as
    // whenPageTransitionFinished(), raises a button that is on its way out.
    showViewsButton_.reset();
}

// Follows the article's height less a margin: a height of 500 gives 460 on tablets and 480 on
// phones.
double VideoComprehensiveTestTemplate::getOffsetWhenNoExplanationImageView() const {
    return articleViewHeight_ - (DeviceTools::isPad() ? 40 : 20);
}

// Notes opened through the annotation tools end in handleDidShowTips(), just as those opened
// through the step-by-step reader do in showListeningText().
void VideoComprehensiveTestTemplate::showArticleViewOption() {
    createShowTextButton();
    if (auto tools = listeningAnnotationTools()) {
        std::weak_ptr<VideoComprehensiveTestTemplate> weak =
            sharedAs<VideoComprehensiveTestTemplate>();
        tools->setDidShownNotes([weak] {
            if (auto self = weak.lock()) self->handleDidShowTips();
        });
    }
}

// The button is made once and kept. showListeningText() takes it off the page after its fade, and
// showQuestion() calls this again to put it back in the bottom left corner.
void VideoComprehensiveTestTemplate::createShowTextButton() {
    if (!videoTextButton_) {
        std::weak_ptr<VideoComprehensiveTestTemplate> weak =
            sharedAs<VideoComprehensiveTestTemplate>();
        videoTextButton_ =
            PLEUICreator::createButtonWithTitle_titleColor_font_frame_buttonType_target_action(
                kTextTitle, vct::kButtonColor, vct::textButtonFont(), {0, 0, 60, 40},
                ui::ButtonType::Custom, [weak](ui::Control&) {
                    if (auto self = weak.lock()) self->showListeningText();
                });
        if (!videoTextButton_) return;
        videoTextButton_->setAccessibilityIdentifier("videoTextButton");
        title_button_fit::fitTitle(videoTextButton_, {60, 40});
    }
    gfx::Size offset{4, 14};
    if (DeviceTools::isPad())
        offset = {40, 40};
    else if (DeviceTools::is5p5InchPhone())
        offset = {5.176, 18.116};
    else if (DeviceTools::is4p7InchPhone())
        offset = {4.692, 16.422};
    PositionTools::placeView_atTheLeftBottomOfTheView_offset(videoTextButton_, sharedAs<ui::View>(),
                                                             offset);
}

// Like the text button, this one is made once and placed on every call, since showQuestion()
// removes it from the page when its fade ends.
void VideoComprehensiveTestTemplate::createShowQuestionButton() {
    if (!videoQuestionButton_) {
        gfx::Size size{100, 35};
        if (DeviceTools::isPad())
            size = {120, 40};
        else if (DeviceTools::is5p5InchPhone())
            size = {129.4, 45.29};
        else if (DeviceTools::is4p7InchPhone())
            size = {117.3, 41.055};
        std::weak_ptr<VideoComprehensiveTestTemplate> weak =
            sharedAs<VideoComprehensiveTestTemplate>();
        videoQuestionButton_ =
            PLEUICreator::createButtonWithTitle_titleColor_font_frame_buttonType_target_action(
                kQuestionTitle, vct::kButtonColor, vct::textButtonFont(),
                {0, 0, size.width, size.height}, ui::ButtonType::Custom, [weak](ui::Control&) {
                    if (auto self = weak.lock()) self->showQuestion();
                });
        if (!videoQuestionButton_) return;
        videoQuestionButton_->setAccessibilityIdentifier("videoQuestionButton");
        title_button_fit::fitTitle(videoQuestionButton_, size);
    }
    // The size is read back from the button because fitTitle() may have widened it; only the
    // origin is set here, right under the small video.
    const gfx::Rect b = videoQuestionButton_->frame();
    videoQuestionButton_->setFrame(
        {DeviceTools::isPad() ? 40.0 : 4.0, smallVideoFrame().maxY(), b.width(), b.height()});
    addSubview(videoQuestionButton_);
}

// Switches from the questions to the text. Everything that sets frames and stacking order happens
// before the animation, which then only changes alpha. The text button must exist, as it is the
// one being faded out and removed.
void VideoComprehensiveTestTemplate::showListeningText() {
    if (!videoTextButton_) return;
    std::weak_ptr<VideoComprehensiveTestTemplate> weak = sharedAs<VideoComprehensiveTestTemplate>();
    if (auto reader = stepByStepHelper_) {
        reader->setDidShowNotesBlock([weak] {
            if (auto self = weak.lock()) self->handleDidShowTips();
        });
        reader->setDidShowNotes();
        // showQuestion() hides the next-sentence button, so it is brought back here, but only
        // while the reader still has a sentence to reveal.
        if (auto next = reader->nextSentenctButton(); next && reader->canShowNext())
            next->setHidden(false);
        if (auto all = reader->showAllButton()) all->setAlpha(1);
        reader->setHasRealShownSentence(true);
    }
    everTextShown_ = true;
    beginWordStatistic(listeningText());
    textButtonOffsetY_ = videoTextButton_->frame().y();
    createShowQuestionButton();
    auto text = videoTextButton_;
    auto question = videoQuestionButton_;
    // Both buttons stay disabled for the length of the fade, so a second tap cannot start the
    // opposite switch halfway through; the completion block enables them again.
    if (question) {
        question->setAlpha(0);
        question->setEnabled(false);
    }
    text->setEnabled(false);
    if (articleView_) {
        const gfx::Rect video = moviePlayer_ ? moviePlayer_->frame() : smallVideoFrame();
        // The text starts under the video, below the "Question" button that leads back, and
        // ends above the recorder (or the next arrow).
        const double top = (question ? question->frame().maxY() : video.maxY()) + 10 * scale_;
        // The recorder limits the text when there is one, otherwise the next arrow, otherwise the
        // bottom edge of the page.
        std::shared_ptr<ui::View> floor = studentComapreRecorder();
        if (!floor) floor = nextButton();
        const double bottom = floor ? floor->frame().y() : bounds().height();
        const gfx::Rect a = articleView_->frame();
        // The text is cut to the room available: with top at 300 and bottom at 700, a height of
        // 500 becomes 400 and one of 250 stays. If the floor lies above the top, the height is 0
        // instead of negative.
        articleView_->setFrame({(bounds().width() - a.width()) / 2, top, a.width(),
                                std::max(0.0, std::min(a.height(), bottom - top))});
        addSubview(articleView_);
        if (stepByStepHelper_) stepByStepHelper_->placeNextSentenceButton();
        // The text must not cover the way back to the sub-questions.
        if (question) bringSubviewToFront(question);
    }
    auto recorder = studentComapreRecorder();
    // Adding the text puts it on top of its siblings, so the recorder has to be raised after it.
    if (recorder) bringSubviewToFront(recorder);
    auto article = articleView_;
    auto pager = scrollViewWithPage_;
    auto bar = studentAskForHelpView();
    // The views are held by shared pointers until the fade ends, but the page only weakly: if it
    // closes meanwhile, the buttons are still tidied up and checkShowHelp() is skipped.
    ui::View::animate(
        0.2,
        [=] {
            text->setAlpha(0);
            if (article) article->setAlpha(1);
            if (pager) pager->setAlpha(0);
            if (bar) bar->setAlpha(1);
            if (recorder) recorder->setAlpha(1);
            if (question) question->setAlpha(1);
        },
        [text, question, weak](bool) {
            text->removeFromSuperview();
            text->setEnabled(true);
            if (question) question->setEnabled(true);
            if (auto self = weak.lock(); self && self->stepByStepHelper_)
                self->stepByStepHelper_->checkShowHelp();
        });
    // Without a next arrow on the page, the help bar has to offer the way to the next page.
    if (!nextButton() && bar) bar->showNextPageButton();
}

// The reverse of showListeningText(): the text, recorder and help bar fade out together, and the
// pager and text button fade in. The question button must exist, since the fade uses it without
// further checks.
void VideoComprehensiveTestTemplate::showQuestion() {
    if (!videoQuestionButton_) return;
    if (stepByStepHelper_) {
        if (auto next = stepByStepHelper_->nextSentenctButton()) next->setHidden(true);
    }
    // Puts the text button back on the page before the animation, which can only fade in a view
    // that is already there.
    createShowTextButton();
    auto text = videoTextButton_;
    auto question = videoQuestionButton_;
    // Starts transparent and disabled, and becomes tappable only in the completion block, after
    // the text has gone.
    if (text) {
        text->setAlpha(0);
        text->setEnabled(false);
    }
    question->setEnabled(false);
    auto recorder = studentComapreRecorder();
    auto article = articleView_;
    auto pager = scrollViewWithPage_;
    auto bar = studentAskForHelpView();
    ui::View::animate(
        0.2,
        [=] {
            if (bar) bar->setAlpha(0);
            if (recorder) recorder->setAlpha(0);
            if (text) text->setAlpha(1);
            if (pager) pager->setAlpha(1);
            if (article) article->setAlpha(0);
            question->setAlpha(0);
        },
        [text, question](bool) {
            question->removeFromSuperview();
            question->setEnabled(true);
            if (text) text->setEnabled(true);
        });
}

gfx::Color VideoComprehensiveTestTemplate::getTextViewTextColor() const {
    return gfx::Color::fromRGB255(50, 50, 50);
}

// Complete plays times the length, plus what was listened to in the current play: two plays of a
// 60-second video and 15 seconds of a third give 135. Without a player it is 0.
double VideoComprehensiveTestTemplate::watchedDuration() const {
    if (!moviePlayer_) return 0;
    return double(playCount_) * moviePlayer_->duration() + moviePlayer_->getRealListenedDuration();
}

// The base fills in the statistics first, and "duration" is then set from the video so that this
// value is the one that stays.
void VideoComprehensiveTestTemplate::setAudioDurationStatisticInfo() {
    ListenComprehensiveTestTemplate::setAudioDurationStatisticInfo();
    examArticleInfo_.set("duration", watchedDuration());
}

// The two switch buttons are hidden so that the student cannot move between text and questions in
// the middle of a recording. Hiding leaves their alpha alone, so didRecordFinish() brings each
// back as the last fade left it.
void VideoComprehensiveTestTemplate::didRecordBegin() {
    ListenComprehensiveTestTemplate::didRecordBegin();
    if (moviePlayer_) moviePlayer_->pause();
    if (videoTextButton_) videoTextButton_->setHidden(true);
    if (videoQuestionButton_) videoQuestionButton_->setHidden(true);
}

// Undoes the hiding done in didRecordBegin() but does not resume the video, which stays paused
// until it is started again.
void VideoComprehensiveTestTemplate::didRecordFinish() {
    ListenComprehensiveTestTemplate::didRecordFinish();
    if (auto bar = studentAskForHelpView()) {
        bar->assignGuidanceButtonType(1);
        bar->showGuidanceButton();
    }
    if (videoTextButton_) videoTextButton_->setHidden(false);
    if (videoQuestionButton_) videoQuestionButton_->setHidden(false);
}

// Collects the event's fields without sending them; clear() adds "page_times" and passes them on.
// Optional fields absent from the page's info are left out rather than sent as null.
Value VideoComprehensiveTestTemplate::behaviourEventData() const {
    Value data = Value::dictionary();
    const Value video = info_.get("video");
    const Value file = info_.get("file");
    // "video" takes precedence as the id, with "file" used only when it is absent.
    if (!video.isNilOrNull())
        data.set("video_id", video.copy());
    else if (!file.isNilOrNull())
        data.set("video_id", file.copy());
    const Value text = info_.get("text");
    if (!text.isNilOrNull()) data.set("text", text.copy());
    data.set("quiz_questions", quizQuestionsIdArray().copy());
    data.set("quiz_answers", quizAnswersArray().copy());
    data.set("quiz_correctness", quizCorrectnessArray().copy());
    // The run loop's clock is in seconds and the event takes milliseconds: a stay of 12.5 becomes
    // 12500.
    data.set("duration", (base::RunLoop::main().now() - videoEnterTime_) * 1000.0);
    data.set("exit_times", exitTimes_);
    // Gold joins the page's acquired total with the speech gold, while credit below comes from
    // speech alone.
    data.set("gold", totalAcquiredGold() + speechTotalGold_);
    data.set("credit", speechTotalCredit_);
    data.set("evaluation", evaluationCount_);
    data.set("expand_tips", isExpandTips_);
    const Value checksum = info_.get("checksum");
    if (!checksum.isNilOrNull()) data.set("problem_checksum", checksum.copy());
    return data;
}

// Both observers from createCustomView() are registered under the address of exitTimes_, so one
// call removes them. A new observer on this page should use the same key, or it will outlive this
// call.
void VideoComprehensiveTestTemplate::stopObserving() {
    base::NotificationCenter::defaultCenter().removeObserver(&exitTimes_);
}

// Can be called more than once: the observers go every time, but the rest needs a player, which
// the first call releases. A page that never had a video therefore ends here without an event.
void VideoComprehensiveTestTemplate::clear() {
    stopObserving();
    if (!moviePlayer_) return;
    if (CommonGlobal::sharedInstance().allowToCollectDatas()) {
        auto& collector = PLEDataCollectorGlobal::sharedInstance();
        if (!collector.isAbandonTemplateDataCollection()) {
            const Value checksum = info_.get("checksum");
            const std::optional<std::string> key =
                checksum.isString() ? std::optional(checksum.stringValue()) : std::nullopt;
            // The times are saved before the event is put together, because "page_times" is read
            // back from the same collector just below.
            collector.saveTemplateTimesByTemplateChecksum(key);
            Value data = behaviourEventData();
            data.set("page_times",
                     collector.getTemplateTimesByTemplateIndicateKey(key.value_or("")));
            if (auto sink = PLEDataCollector::sharedInstance())
                sink->startStudentLearningVideoQuizWithMoviePlayer_dataInfo(
                    moviePlayer_->getVideoTotalDuration(), data);
        }
        // An abandon request holds for one page: the flag is cleared whether or not the event was
        // sent, so the next page reports again.
        collector.setIsAbandonTemplateDataCollection(false);
    }
    // The player is stopped only after the event, which needs its durations; releasing it is what
    // makes a later clear() return early.
    moviePlayer_->stop();
    moviePlayer_.reset();
}
