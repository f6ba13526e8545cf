/*
 * Runs the student page of an open question, from the video and caption through voice recording
 * and playback to the borrowed reference page and the final behaviour record. The build goes from
 * the help bar and recorder to the player, the text and the caption button, because the text is
 * laid out between the video and the recorder. Recorder callbacks then drive the page: a finished
 * recording builds the voice row, reveals the question and lets the page be left. The movie player
 * is lent to the reference page and taken back on closing, so its finish notifications, position
 * and content are handed over in step. Blocks that outlive a call hold the page weakly, and the
 * destructor records the event before it takes anything down.
 */
#include "src/templates/student/StudentOpenQuestionTemplate.h"

#include <algorithm>
#include <cmath>

#include "base/NotificationCenter.h"
#include "base/RunLoop.h"
#include "gfx/AffineTransform.h"
#include "gfx/Image.h"
#include "gfx/Layer.h"
#include "media/MoviePlayerController.h"
#include "src/Common/state/CommonGlobal.h"
#include "src/Common/state/FirstTimeGuideManager.h"
#include "src/Common/tools/Notifications.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/Common/tools/PositionTools.h"
#include "src/Common/widgets/PLECommonTools_Widgets.h"
#include "src/Common/widgets/PLEUICreator.h"
#include "src/exam/run/TestInfoManager.h"
#include "src/media/FullScreenMoviePlayerHelper.h"
#include "src/media/MoviePlayerView.h"
#include "src/media/SpeechEvaluationResult.h"
#include "src/templates/student/OpenQuestionMetrics.h"
#include "src/templates/student/StudentAskHelpView.h"
#include "src/templates/student/StudentOpenQuestionAnswerTemplate.h"
#include "src/templates/student/VideoListeningTally.h"
#include "src/tracking/PLEDataCollector.h"
#include "src/tracking/PLEDataCollectorGlobal.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/TextView.h"
#include "ui/Window.h"

using base::Value;
using open_question::byDevice;

namespace student_open_question {
// The gap between the question text and what lies above and below it.
double textGap() {
    // Counted twice in the height limit of the question text, once above the text and once below
    // it.
    return DeviceTools::isPad() ? 20 : 15;
}
// The height of the answer row.
double answerRowHeight() {
    return byDevice(60, 40, 44.574, 38);
}
// The gap under the answer row and under the question text once a row stands below it.
double rowGap() {
    // The 3.5 inch phone gets about half the usual phone gap, which leaves more of its short
    // screen to the text.
    if (DeviceTools::isPad()) return 20;
    return DeviceTools::is3p5InchPhone() ? 8 : 15;
}
// Both the height of the "Reference" button and the room the question text gives up for it, so the
// two must stay the same value.
constexpr double kReferenceHeight = 40;
}  // namespace student_open_question

namespace soq = student_open_question;

// The page must be owned by a shared pointer, since its build and its blocks call sharedAs(). It
// is handed its own copy of the info.
std::shared_ptr<StudentOpenQuestionTemplate> StudentOpenQuestionTemplate::create(
    const gfx::Rect& frame, const base::Value& info) {
    return ui::View::make<StudentOpenQuestionTemplate>(frame, info.copy());
}

// The event is recorded first because it still reads the player's total duration. The reference
// page may hang on the window instead of on this page, so it would stay on screen if it were not
// removed here. The recorder loses its delegate before it is cleared, so that clearing cannot call
// back into a page that is being destroyed.
StudentOpenQuestionTemplate::~StudentOpenQuestionTemplate() {
    recordOpenQuestion();
    if (answerTemplate_) answerTemplate_->removeFromSuperview();
    if (moviePlayer_) moviePlayer_->stop();
    if (auto recorder = studentComapreRecorder()) {
        recorder->setDelegate({});
        recorder->clear();
    }
    // Drops the observers registered with this page as owner, both the background one and the
    // playback one.
    base::NotificationCenter::defaultCenter().removeObserver(this);
    base::RunLoop::main().cancelAll(this);
}

// The order matters: createQuestionTextView() reads the recorder's top edge and the small video
// frame, so the help view and the player must exist by then. The player is brought to the front
// afterwards because the text and the button are added later and would otherwise lie over the
// video.
void StudentOpenQuestionTemplate::createCustomView() {
    hasShownQuestion_ = false;
    listeningCount_ = exitTimes_ = 0;
    audioLengthArray_ = Value();
    // A page that is released without ever being shown still has a sound start.
    enterTime_ = base::RunLoop::main().now();
    createHelpView();
    createMoviePlayer();
    createQuestionTextView();
    createQuestionButton();
    if (moviePlayer_) bringSubviewToFront(moviePlayer_);
    addSwipeGesture();
    PLEDataCollectorGlobal::sharedInstance().clearCollectionCommonDataIsMustClear(false);
    std::weak_ptr<StudentOpenQuestionTemplate> weak = sharedAs<StudentOpenQuestionTemplate>();
    // Counts how often the app goes to the background while the page exists; behaviourEventData()
    // reports the number as "exit_times".
    base::NotificationCenter::defaultCenter().addObserver(this, notify::kAppDidEnterBackground,
                                                          [weak](const base::Notification&) {
                                                              if (auto self = weak.lock())
                                                                  ++self->exitTimes_;
                                                          });
}

void StudentOpenQuestionTemplate::whenPageTransitionFinished() {
    StudentBaseTemplateView::whenPageTransitionFinished();
    if (fullScreenMoviePlayerHelper_)
        fullScreenMoviePlayerHelper_->actionsWhenPageTransitionFinished();
    // Remembered once the transition is over and the helper has done its own work, because
    // closeAnswer() puts the returned player back at this point.
    if (moviePlayer_) moviePlayCenter_ = moviePlayer_->center();
    // Replaces the start set while building, so the reported duration leaves out the transition
    // itself.
    enterTime_ = base::RunLoop::main().now();
}

// The page is its own recorder delegate: the did... methods below are how recording and playback
// results come back. The destructor takes the delegate away again.
void StudentOpenQuestionTemplate::initCompareRecorder() {
    auto recorder = CompareRecorder::initWithType_canAutoCompare(0, false);
    recorder->setDelegate(
        std::static_pointer_cast<CompareRecorderDelegate>(sharedAs<StudentOpenQuestionTemplate>()));
    setStudentComapreRecorder(std::move(recorder));
}

void StudentOpenQuestionTemplate::handleDidSelectFriendForGuidance_guidanceType(
    const std::string& chatAccount, std::int64_t guidanceType) {
    sendGuidance(chatAccount, guidanceType, info_.get("question_text").stringValue());
}

// Without a video the frame is empty and its bottom edge is 0, so the text and the caption button
// are placed from the top of the page by the same formulas.
gfx::Rect StudentOpenQuestionTemplate::smallVideoFrame() const {
    return fullScreenMoviePlayerHelper_ && moviePlayer_
               ? fullScreenMoviePlayerHelper_->smallVideoFrame()
               : gfx::Rect{};
}

// --- Building ---

void StudentOpenQuestionTemplate::createHelpView() {
    createTransparentAskForHelpView();
    if (auto recorder = studentComapreRecorder()) {
        // The recorder is made visible at once, while the bar's alpha is raised only in
        // showQuestion().
        recorder->setAlpha(1);
        // No target: the answer is recorded and recognised, never scored.
        recorder->setTargetString("");
    }
    std::weak_ptr<StudentOpenQuestionTemplate> weak = sharedAs<StudentOpenQuestionTemplate>();
    // The bar's next button leaves the page without a swipe, so the listening time has to be added
    // here as well as in gestureRecognizerShouldBegin().
    studentAskForHelpView()->setDidClickedNextButtonAndDoActionsAuto([weak] {
        if (auto self = weak.lock()) self->checkListeningStatistic();
    });
}

// A question without a video leaves both the helper and the player null, which is why the rest of
// the page tests them before use.
void StudentOpenQuestionTemplate::createMoviePlayer() {
    const Value video = info_.get("question_video");
    if (video.isNilOrNull()) return;
    // The video is put under the key "video" in a copy, so info_ keeps its own shape for the
    // reference page and the event data.
    Value movieInfo = info_.copy();
    movieInfo.set("video", video.copy());
    fullScreenMoviePlayerHelper_ =
        FullScreenMoviePlayerHelper::createWithContainerView(sharedAs<ui::View>());
    moviePlayer_ = fullScreenMoviePlayerHelper_->createFullScreenMoviePlayerWithInfo(movieInfo);
    if (!moviePlayer_) return;
    moviePlayer_->setAccessibilityIdentifier("videoPlayer");
    MoviePlayerView::setCurrentMoviePlayer(moviePlayer_);
    addMoviePlayerNotifications();
}

// Safe to repeat: the old registration goes first, otherwise one finished play would be counted
// twice. The player is passed as the sender, so another player's finish does not raise
// listeningCount_. It is called when the player is built and again when the reference page gives
// the player back.
void StudentOpenQuestionTemplate::addMoviePlayerNotifications() {
    removeMoviePlayerNotifications();
    if (!moviePlayer_ || !moviePlayer_->player()) return;
    std::weak_ptr<StudentOpenQuestionTemplate> weak = sharedAs<StudentOpenQuestionTemplate>();
    base::NotificationCenter::defaultCenter().addObserver(
        this, media::MoviePlayerController::kPlaybackDidFinishNotification,
        [weak](const base::Notification&) {
            if (auto self = weak.lock()) ++self->listeningCount_;
        },
        Value(moviePlayer_->player()));
}

// Removes only the playback observer; the background observer of this page stays registered.
void StudentOpenQuestionTemplate::removeMoviePlayerNotifications() {
    base::NotificationCenter::defaultCenter().removeObserver(
        this, media::MoviePlayerController::kPlaybackDidFinishNotification);
}

void StudentOpenQuestionTemplate::createQuestionTextView() {
    const gfx::Rect video = smallVideoFrame();
    const auto recorder = studentComapreRecorder();
    const double recorderTop = recorder ? recorder->frame().y() : bounds().height();
    // The height left between the video and the recorder, less a gap on each side. With the
    // recorder at 900, the video ending at 400 and a gap of 20 this is 900 - 400 - 40 = 460.
    // Without a recorder the page's bottom edge is used, and a negative result becomes 0.
    // createAnswerView() later shares this same limit between the text and the rows below it.
    textHeightLimit_ = std::max(0.0, recorderTop - video.maxY() - 2 * soq::textGap());
    const double width = bounds().width() * 3 / 4;
    questionTextView_ = ui::TextView::create(
        {DeviceTools::isPad() ? 40.0 : 12.0, video.maxY() + soq::textGap(), width, 0});
    questionTextView_->setBackgroundColor(gfx::Color::clear());
    questionTextView_->setTextColor(gfx::Color::black());
    questionTextView_->setFont(
        PLECommonTools::getSanfranciscoLightFontWithSize(byDevice(33, 25, 21.114, 18)));
    questionTextView_->setTextAlignment(gfx::TextAlignment::Left);
    questionTextView_->setSelectable(false);
    questionTextView_->setEditable(false);
    questionTextView_->setText(info_.get("question_text").stringValue());
    questionTextView_->setAccessibilityIdentifier("questionText");
    // Measured with practically unlimited height to get the full text height, then cut to the
    // limit: at a limit of 460, a text of 200 keeps 200 and one of 600 gets 460.
    const double fits = questionTextView_->sizeThatFits({width, 1e6}).height;
    gfx::Rect f = questionTextView_->frame();
    f.size.height = std::min(fits, textHeightLimit_);
    questionTextView_->setFrame(f);
    // Laid out in full but invisible until showQuestion() fades it in.
    questionTextView_->setAlpha(0);
    addSubview(questionTextView_);
}

void StudentOpenQuestionTemplate::createQuestionButton() {
    std::weak_ptr<StudentOpenQuestionTemplate> weak = sharedAs<StudentOpenQuestionTemplate>();
    questionButton_ =
        PLEUICreator::createButtonWithTitle_titleColor_font_frame_buttonType_target_action(
            kCaptionTitle, open_question::kLinkTitleColor,
            PLECommonTools::getSanfranciscoLightFontWithSize(open_question::linkFontSize()),
            {0, 0, 120, 40}, ui::ButtonType::Custom, [weak](ui::Control&) {
                if (auto self = weak.lock()) self->showQuestion();
            });
    if (!questionButton_) return;
    questionButton_->setAccessibilityIdentifier("questionButton");
    addSubview(questionButton_);
    // The button stands where the hidden text begins. On the tablet a 120 by 40 button centred at
    // 100 spans 40 to 160 across, starting at the text's left edge, and its top is 20 below the
    // video, just like the text's.
    questionButton_->setCenter(
        {DeviceTools::isPad() ? 100.0 : 70.0, smallVideoFrame().maxY() + 40});
}

// --- The question ---

void StudentOpenQuestionTemplate::showQuestion() {
    // Reached from the caption button and from the end of a recording, with or without sound, so
    // several calls per page are normal. The flag is set before the fade starts, so a call during
    // the animation does nothing and the word statistic begins once.
    if (hasShownQuestion_) return;
    hasShownQuestion_ = true;
    beginWordStatistic(info_.get("question_text").stringValue());
    auto button = questionButton_;
    auto text = questionTextView_;
    auto bar = studentAskForHelpView();
    std::weak_ptr<StudentOpenQuestionTemplate> weak = sharedAs<StudentOpenQuestionTemplate>();
    // The button, the text and the bar are captured themselves, so the fade can run even if the
    // page is released meanwhile.
    ui::View::animate(
        0.5,
        [button, text, bar] {
            if (button) button->setAlpha(0);
            if (text) text->setAlpha(1);
            if (bar) bar->setAlpha(1);
        },
        // The finished animation lives on the button: it holds the button only weakly.
        [weak, weakButton = std::weak_ptr<ui::Button>(button)](bool) {
            auto button = weakButton.lock();
            if (button) button->removeFromSuperview();
            auto self = weak.lock();
            if (!self) return;
            // The member is cleared only if it still refers to the button that was faded out.
            if (button && self->questionButton_ == button) self->questionButton_.reset();
            // The first-time hint waits until the caption has faded in, so it does not cover the
            // page during the animation.
            self->checkShowhelp();
        });
}

void StudentOpenQuestionTemplate::checkShowhelp() {
    // The hint is shown only while its key counts as first time. The key is marked at the end even
    // when the picture could not be loaded; in that case only the dimmed background appears.
    if (!FirstTimeGuideManager::isFirstTimeByKey(kHelpKey)) return;
    createHelpBackgroundView();
    const auto& back = helpBackgroundView();
    back->setBackgroundColor(gfx::Color::black().withAlpha(0.4));
    back->setAccessibilityIdentifier("openQuestionHelp");
    auto picture = PLEUICreator::createImageViewFromImagename_use2X(
        PLECommonTools::getImageNameByDeviceBasedOnPad("student_help_openquestion_answer"), true);
    if (picture) {
        back->addSubview(picture);
        PositionTools::placeView_atTheBottomMiddleOfTheView_offset(
            picture, back, DeviceTools::isPad() ? 104.0f : 56.0f);
    }
    FirstTimeGuideManager::hasEnterd(kHelpKey);
}

// --- Recording ---

void StudentOpenQuestionTemplate::didRecordBegin() {
    // Otherwise the question video would go on playing while the learner speaks.
    if (moviePlayer_) moviePlayer_->pause();
}

void StudentOpenQuestionTemplate::didRecordFinish() {
    // The row is built before the question is revealed: on a first recording the text is cut to
    // its smaller height while still invisible, and then fades in at its final size.
    createAnswerView();
    if (auto bar = studentAskForHelpView()) {
        bar->assignGuidanceButtonType(2);
        bar->showGuidanceButton();
        bar->showNextPageButton();
    }
    showQuestion();
    // Swiping on is allowed from here, and likewise after a recording that caught nothing.
    makeSelfCanSwipeToLeft();
    if (CommonGlobal::sharedInstance().allowToCollectDatas()) {
        // The list starts as an empty value and becomes an array with the first recording. Each
        // finished recording adds one length of at least 1, so a reported 0 is stored as 1 and 12
        // stays 12. Nothing is kept when data collection is not allowed.
        if (!audioLengthArray_.isArray()) audioLengthArray_ = Value::array();
        const auto recorder = studentComapreRecorder();
        audioLengthArray_.append(
            Value(std::max<std::int64_t>(1, recorder ? recorder->getRecorderFileDuration() : 1)));
    }
}

void StudentOpenQuestionTemplate::didRecordNothing() {
    if (auto bar = studentAskForHelpView()) bar->showNextPageButton();
    showQuestion();
    makeSelfCanSwipeToLeft();
}

void StudentOpenQuestionTemplate::didRecognizeFinished(
    const std::shared_ptr<SpeechEvaluationResult>& result) {
    // A missing or empty recognition result adds no entry. Others go to the shared collector, not
    // to this page.
    if (!result || result->resultString().empty()) return;
    PLEDataCollectorGlobal::sharedInstance().audioAsrArray.append(Value(result->resultString()));
}

void StudentOpenQuestionTemplate::didCompareStoped() {
    stopVoiceAnimation();
}

void StudentOpenQuestionTemplate::didCompareFinished() {
    stopVoiceAnimation();
}

// The common end of playback, whether it finished, was stopped or did not start: the flag and the
// animation are reset together, so the next tap starts playback again.
void StudentOpenQuestionTemplate::stopVoiceAnimation() {
    isPlayingAnswer_ = false;
    if (playImageView_) playImageView_->stopAnimating();
}

// Grows linearly from the narrowest to the widest width over kLongestBubbleSeconds. On a phone
// with a 40 point picture the narrowest is 60 and the widest 139, so 30 seconds give 60 + 0.5 * 79
// = 99.5, and 60 seconds or more give 139. If the picture alone is wider than the widest bubble,
// the difference counts as 0 and every length gets the narrowest width.
double StudentOpenQuestionTemplate::bubbleWidth(double pictureWidth, double seconds) {
    const double narrowest = pictureWidth + (DeviceTools::isPad() ? 25 : 20);
    const double widest = DeviceTools::isPad() ? 334 : 139;
    const double share = std::clamp(seconds / kLongestBubbleSeconds, 0.0, 1.0);
    return narrowest + share * std::max(0.0, widest - narrowest);
}

// Runs after each finished recording and replaces the whole row, so only the latest answer can be
// played back. The new bubble stands still, hence the reset of the playing flag. It needs the
// question text view, whose frame decides where the row goes.
void StudentOpenQuestionTemplate::createAnswerView() {
    isPlayingAnswer_ = false;
    if (answerView_) answerView_->removeFromSuperview();
    const bool pad = DeviceTools::isPad();
    const double h = soq::answerRowHeight();
    const bool hasReference = info_.has("answer_text") && !info_.get("answer_text").isNilOrNull();

    // The question text gives up room to the row (and to "Reference" below it).
    double room = textHeightLimit_ - h - soq::rowGap();
    // With a limit of 460, a row of 60 and gaps of 20, the text may take 460 - 60 - 20 = 380, or
    // 380 - 40 - 20 = 320 when the "Reference" button follows.
    if (hasReference) room -= soq::kReferenceHeight + soq::rowGap();
    gfx::Rect text = questionTextView_->frame();
    // Measured afresh and limited by textHeightLimit_, not by the current frame, so repeated
    // recordings do not shrink the text step by step.
    const double fits = questionTextView_->sizeThatFits({text.width(), 1e6}).height;
    text.size.height = std::max(0.0, std::min(fits, room));
    questionTextView_->setFrame(text);

    double below = 0;
    if (pad)
        below = 40;
    else if (DeviceTools::is3p5InchPhone())
        below = 15;
    answerView_ = ui::View::create({0, text.maxY() + below, bounds().width(), h});
    answerView_->setAccessibilityIdentifier("answerRow");
    const auto& layer = answerView_->layer();
    layer->setShadowColor(gfx::Color::black());
    layer->setShadowOpacity(0.15);
    layer->setShadowOffset({0, 0});
    layer->setShadowRadius(1);
    addSubview(answerView_);

    auto avatar = PLECommonTools::createAvatarViewWithWidth(h);
    // Worked out even when there is no avatar, because the bubble is placed from it.
    const double avatarX = bounds().width() - byDevice(40, 13.3, 14.076, 12) - h;
    if (avatar) {
        avatar->setFrame({avatarX, 0, h, h});
        answerView_->addSubview(avatar);
    }

    const auto recorder = studentComapreRecorder();
    // A missing recorder counts as one second, the same fallback as in didRecordFinish().
    const std::int64_t seconds = recorder ? recorder->getRecorderFileDuration() : 1;
    gfx::ImagePtr bubble = gfx::Image::imageNamed("chat_sender_bg");
    // Without the picture the width counts as 0 and the bubble's narrowest width is just the fixed
    // margin from bubbleWidth().
    const double pictureWidth = bubble ? bubble->size().width : 0;
    if (bubble) bubble = bubble->stretchable(12, 12);
    const double bubbleHeight = pad ? 35 : std::round(h * 0.8);
    const double width = bubbleWidth(pictureWidth, double(seconds));
    playBgImageView_ = ui::ImageView::create(bubble);
    // The right edge stays 5 points left of the avatar, so a longer recording makes the bubble
    // grow to the left. It is centred in the row: a height of 35 in a row of 60 starts at 12.5.
    playBgImageView_->setFrame({avatarX - 5 - width, (h - bubbleHeight) / 2, width, bubbleHeight});
    playBgImageView_->setAccessibilityIdentifier("answerBubble");
    answerView_->addSubview(playBgImageView_);

    durationLabel_ = ui::Label::create({pad ? 14.0 : 9.0, 0, width / 2, bubbleHeight});
    durationLabel_->setFont(gfx::Font::systemFont(pad ? 17 : 13));
    durationLabel_->setTextColor(gfx::Color::black());
    durationLabel_->setText(std::to_string(seconds) + "''");
    playBgImageView_->addSubview(durationLabel_);

    // On the tablet 35 * 0.55 = 19.25 is rounded to 19; in a bubble 200 wide the icon then starts
    // at 200 - 19 - 18 = 163.
    const double icon = std::round(bubbleHeight * 0.55);
    playImageView_ =
        ui::ImageView::create(gfx::Image::imageNamed("chat_sender_audio_playing_full"));
    std::vector<gfx::ImagePtr> frames;
    // A picture that cannot be loaded is left out, so the animation runs with the frames that
    // remain.
    for (const char* name : {"chat_sender_audio_playing_000", "chat_sender_audio_playing_001",
                             "chat_sender_audio_playing_002", "chat_sender_audio_playing_full"})
        if (auto image = gfx::Image::imageNamed(name)) frames.push_back(image);
    playImageView_->setAnimationImages(std::move(frames));
    playImageView_->setAnimationDuration(1);
    // Clear of the bubble's tail on the right.
    playImageView_->setFrame(
        {width - icon - (pad ? 18 : 14), (bubbleHeight - icon) / 2, icon, icon});
    playBgImageView_->addSubview(playImageView_);

    std::weak_ptr<StudentOpenQuestionTemplate> weak = sharedAs<StudentOpenQuestionTemplate>();
    // The tap area has the bubble's frame and the same parent, and is added after the bubble so
    // that it lies on top of it. It goes away with the row when the next recording replaces it.
    voiceButton_ = ui::Button::create(playBgImageView_->frame());
    voiceButton_->setAccessibilityIdentifier("answerVoiceButton");
    voiceButton_->addAction(
        [weak](ui::Control&) {
            if (auto self = weak.lock()) self->playSelfVoice();
        },
        ui::ControlEvent::TouchUpInside);
    answerView_->addSubview(voiceButton_);

    // Placed from the finished row, so the button moves along when a new recording changes the
    // text height.
    if (hasReference) createReferenceButton(answerView_->frame().maxY() + soq::rowGap());
}

// The button belongs to the page and not to the row, so it survives the row's replacement: it is
// created with the first recording and only moved for later ones.
void StudentOpenQuestionTemplate::createReferenceButton(double top) {
    if (!answerButton_) {
        std::weak_ptr<StudentOpenQuestionTemplate> weak = sharedAs<StudentOpenQuestionTemplate>();
        answerButton_ =
            PLEUICreator::createButtonWithTitle_titleColor_font_frame_buttonType_target_action(
                kReferenceTitle, open_question::kLinkTitleColor,
                PLECommonTools::getSanfranciscoLightFontWithSize(open_question::linkFontSize()),
                {0, 0, 140, soq::kReferenceHeight}, ui::ButtonType::Custom, [weak](ui::Control&) {
                    if (auto self = weak.lock()) self->showAnswer();
                });
        if (!answerButton_) return;
        answerButton_->setAccessibilityIdentifier("referenceButton");
        // Never narrower than 140 points, wider when the title needs it (the tablet's font).
        answerButton_->sizeToFit();
        // A fitted width of 120 gives 128 and is raised to 140; a fitted width of 150 gives 158.
        const double width = std::max(140.0, answerButton_->frame().width() + 8);
        answerButton_->setFrame({0, 0, width, soq::kReferenceHeight});
        addSubview(answerButton_);
    }
    // Under the row, at the left edge of the question text.
    const double left = questionTextView_ ? questionTextView_->frame().x() : 0;
    answerButton_->setFrame(
        {left, top, answerButton_->frame().width(), answerButton_->frame().height()});
}

// Works as a switch: a tap during playback stops it, any other tap starts it. The flag is set
// after compare() and then checked against the recorder, so a playback that ended or failed within
// compare() does not leave the page marked as playing.
void StudentOpenQuestionTemplate::playSelfVoice() {
    auto recorder = studentComapreRecorder();
    if (!recorder) return;
    if (isPlayingAnswer_) {
        if (playImageView_) playImageView_->stopAnimating();
        recorder->stopCompare();
        isPlayingAnswer_ = false;
        return;
    }
    if (playImageView_) playImageView_->startAnimating();
    recorder->compare();
    isPlayingAnswer_ = true;
    // Without a recording nothing plays (the recorder says so): the bubble does not go on as if
    // it were playing.
    if (!recorder->isPlaying()) stopVoiceAnimation();
}

// --- The reference answer ---

void StudentOpenQuestionTemplate::showAnswer() {
    // answerTemplate_ stays set until the closing animation has ended, so a second opening is
    // refused until then, even though the button is enabled earlier.
    if (answerTemplate_) return;
    if (answerButton_) answerButton_->setEnabled(false);
    // The reference page plays its own video in the same player; its finished plays must not count
    // as plays of the question video.
    removeMoviePlayerNotifications();
    if (moviePlayer_) moviePlayer_->pause();
    std::weak_ptr<StudentOpenQuestionTemplate> weak = sharedAs<StudentOpenQuestionTemplate>();
    answerTemplate_ = StudentOpenQuestionAnswerTemplate::initWithFrame_info_moviePlayer(
        ui::Screen::mainScreen().bounds(), info_, moviePlayer_);
    answerTemplate_->setAccessibilityIdentifier("openQuestionAnswer");
    // The page owns the answer page, which owns this block; a strong capture would keep both alive
    // for good.
    answerTemplate_->setDidCloseAnswer([weak] {
        if (auto self = weak.lock()) self->closeAnswer();
    });
    // On the window the answer covers everything; a page that is not in a window hosts it itself.
    std::shared_ptr<ui::View> host = window();
    if (!host) host = sharedAs<ui::View>();
    auto answer = answerTemplate_;
    // Shrunk before it is added, so it does not flash at full size before growing to it in half a
    // second.
    answer->setTransform(gfx::AffineTransform::makeScale(0.1, 0.1));
    host->addSubview(answer);
    ui::View::animate(0.5, [answer] { answer->setTransform(gfx::AffineTransform::identity()); });
    // While the player is lent out, the helper must not react to rotation; closeAnswer() adds the
    // observer again once its animation is over.
    if (fullScreenMoviePlayerHelper_) fullScreenMoviePlayerHelper_->removeRotateObserver();
}

// Run by the answer page's close block. The player is taken back before the animation, so it does
// not shrink away with the answer page: it returns to its remembered centre and is loaded with the
// question video again. Without an open answer page nothing happens.
void StudentOpenQuestionTemplate::closeAnswer() {
    auto answer = answerTemplate_;
    if (!answer) return;
    if (answerButton_) answerButton_->setEnabled(true);
    addMoviePlayerNotifications();
    if (moviePlayer_) {
        moviePlayer_->setCenter(moviePlayCenter_);
        addSubview(moviePlayer_);
        moviePlayer_->changeContentWithResourseId(info_.get("question_video"));
        moviePlayer_->stop();
    }
    std::weak_ptr<StudentOpenQuestionTemplate> weak = sharedAs<StudentOpenQuestionTemplate>();
    ui::View::animate(
        0.5, [answer] { answer->setTransform(gfx::AffineTransform::makeScale(0.1, 0.1)); },
        [weak, weakAnswer = std::weak_ptr<StudentOpenQuestionAnswerTemplate>(answer)](bool) {
            auto answer = weakAnswer.lock();
            if (answer) answer->removeFromSuperview();
            auto self = weak.lock();
            if (!self) return;
            // From here on showAnswer() can open a new reference page.
            if (answer && self->answerTemplate_ == answer) self->answerTemplate_.reset();
            // The question video waits on its first frame.
            if (self->moviePlayer_) {
                self->moviePlayer_->play();
                self->moviePlayer_->pause();
            }
            if (self->fullScreenMoviePlayerHelper_)
                self->fullScreenMoviePlayerHelper_->addRotateObserver();
        });
}

// --- Listening time and leaving ---

double StudentOpenQuestionTemplate::listeningSeconds() {
    return video_listening_tally::heardSeconds(moviePlayer_.get(), listeningCount_,
                                               kMaxListeningCount);
}

void StudentOpenQuestionTemplate::checkListeningStatistic() {
    // Every swipe that begins and the bar's next button ask; the page's time counts once.
    video_listening_tally::addOnce(courseRun(), listeningCounted_, listeningSeconds());
}

// Used only as the moment to count the listening time; the swipe itself is never refused here.
bool StudentOpenQuestionTemplate::gestureRecognizerShouldBegin(ui::GestureRecognizer&) {
    checkListeningStatistic();
    return true;
}

Value StudentOpenQuestionTemplate::behaviourEventData() const {
    Value data = Value::dictionary();
    data.set("video_id", info_.get("question_video").copy());
    data.set("english", info_.get("question_text").copy());
    // Stored in milliseconds: 12.5 seconds on the page become 12500.
    data.set("duration", (base::RunLoop::main().now() - enterTime_) * 1000.0);
    data.set("exit_times", exitTimes_);
    data.set("evaluation", evaluationCount_);
    // The event carries an array in any case, an empty one when no length was collected.
    data.set("audio_length_array",
             audioLengthArray_.isArray() ? audioLengthArray_.copy() : Value::array());
    data.set("problem_checksum", info_.get("checksum").copy());
    return data;
}

// Can be called before the page goes away; the destructor's call then does nothing. The flag is
// set even when collection is not allowed, so a later change of that permission does not bring the
// event back.
void StudentOpenQuestionTemplate::recordOpenQuestion() {
    if (recorded_) return;
    recorded_ = true;
    if (!CommonGlobal::sharedInstance().allowToCollectDatas()) return;
    auto& collector = PLEDataCollectorGlobal::sharedInstance();
    // The abandon mark suppresses the record of one page and is cleared below, so the next page is
    // recorded again. When collection is not allowed the method has already returned and the mark
    // stays as it was.
    if (!collector.isAbandonTemplateDataCollection()) {
        const Value checksum = info_.get("checksum");
        const std::optional<std::string> key =
            checksum.isString() ? std::optional(checksum.stringValue()) : std::nullopt;
        // The page's times are saved before they are read back for "page_times" below, so that
        // this visit can be part of them.
        collector.saveTemplateTimesByTemplateChecksum(key);
        Value data = behaviourEventData();
        data.set("page_times", collector.getTemplateTimesByTemplateIndicateKey(key.value_or("")));
        if (auto sink = PLEDataCollector::sharedInstance())
            sink->startStudentLearningVideoOpenQuestionCollectWithMoviePlyer_dataInfo(
                moviePlayer_ ? moviePlayer_->getVideoTotalDuration() : 0, data);
    }
    collector.setIsAbandonTemplateDataCollection(false);
}
