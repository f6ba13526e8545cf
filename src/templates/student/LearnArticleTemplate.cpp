/*
 * Runs a study page of one of three kinds, chosen by the record's type: a film, a spoken article
 * or a text to read. The content step leaves refOffsetY_ and textHeightCoff_ behind, and
 * createTextView uses them to place the text under the player or picture. Where the question mark
 * is needed, the text stays transparent until showAnswer reveals it and starts the word statistic.
 * The recorder callbacks keep player and recording apart and join the score with the finished
 * comparison. Leaving by button saves the listening time first and then goes through
 * handleSwipeLeft to clear, which reports the film and releases the players.
 */
#include "src/templates/student/LearnArticleTemplate.h"

#include <algorithm>

#include "base/NotificationCenter.h"
#include "base/RunLoop.h"
#include "media/MoviePlayerController.h"
#include "src/Common/state/CommonGlobal.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/Notifications.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/Common/tools/PositionTools.h"
#include "src/Common/widgets/PLEUICreator.h"
#include "src/Common/widgets/PLTextViewWithDictionaryView.h"
#include "src/exam/run/TestInfoManager.h"
#include "src/media/CompareRecorder.h"
#include "src/media/FullScreenMoviePlayerHelper.h"
#include "src/media/MoviePlayerView.h"
#include "src/media/PelinorAudioPlayer.h"
#include "src/media/ShowSpeechResultManager.h"
#include "src/media/SpeechEvaluationResult.h"
#include "src/stats/ArticleLearningStatisticHelper.h"
#include "src/templates/student/StudentAskHelpView.h"
#include "src/templates/student/StudentStepByStepHelper.h"
#include "src/tracking/PLEDataCollector.h"
#include "src/tracking/PLEDataCollectorGlobal.h"
#include "ui/Button.h"
#include "ui/ImageView.h"

using base::Value;

namespace learn_article {
constexpr std::int64_t kNotebook = 1;
const gfx::Color kTitleColor = gfx::Color::fromRGB255(240, 184, 0);

}  // namespace learn_article

namespace la = learn_article;

std::shared_ptr<LearnArticleTemplate> LearnArticleTemplate::create(const gfx::Rect& frame,
                                                                   const base::Value& info) {
    return ui::View::make<LearnArticleTemplate>(frame, info.copy());
}

LearnArticleTemplate::~LearnArticleTemplate() {
    // clear may have run already from handleSwipeLeft. The second run finds the players and the
    // helper reset, so it sends no second film record.
    clear();
    base::RunLoop::main().cancelAll(this);
}

// The order of the steps matters. The member reset sets type_, on which the content step branches;
// initUI makes the help bar that a reading page shows at once; the content step fixes where the
// text starts and how high it may be; handleTextDisplay then needs the finished text view and
// player to hide the one and place the button by the other.
void LearnArticleTemplate::createCustomView() {
    auto& center = base::NotificationCenter::defaultCenter();
    center.post(notify::kMsgUpdateRightBarItem);
    SelfStudyTemplate::createCustomView();
    PLEDataCollectorGlobal::sharedInstance().clearCollectionCommonDataIsMustClear(false);
    initMememberVariables();
    initUI();
    createContentByTemplateType();
    createTextView();
    handleTextDisplay();
    std::weak_ptr<LearnArticleTemplate> weak = sharedAs<LearnArticleTemplate>();
    // Registered for this page's own player object, so that a film finishing elsewhere is not
    // counted as a run here.
    if (moviePlayer_ && moviePlayer_->player()) {
        center.addObserver(
            &exitTimes_, media::MoviePlayerController::kPlaybackDidFinishNotification,
            [weak](const base::Notification&) {
                if (auto self = weak.lock()) self->whenMoviePlayFinished();
            },
            Value(moviePlayer_->player()));
    }
    // Both registrations share the address of exitTimes_ as their key, so one removeObserver call
    // in clear ends them together.
    center.addObserver(&exitTimes_, notify::kAppDidEnterBackground,
                       [weak](const base::Notification&) {
                           if (auto self = weak.lock()) ++self->exitTimes_;
                       });
    // The text and buttons were added after the film and would otherwise lie over it.
    if (moviePlayer_) bringSubviewToFront(moviePlayer_);
}

void LearnArticleTemplate::initMememberVariables() {
    currentPageTotalCoin_ = currentpageTotalCredit_ = playCount_ = exitTimes_ = 0;
    everAudioPlayedOnce_ = everTextShown_ = isExpandTips_ = false;
    hasCheckedListeningStatistics_ = hasCompareFinish_ = recognizeFinish_ = false;
    type_ = info_.get("type").integerValue();
    // A starting value for the text's height limit. The film and audio layouts replace it; a
    // reading page replaces it only when it has a picture.
    textHeightCoff_ = bounds().height() * 0.8;
    font_ =
        PLECommonTools::getSanfranciscoLightFontWithSize(DeviceTools::byDevice(30, 23, 21.11, 18));
    adjustWidthCoff_ = 0.9;
    // A type outside these three gets no helper, and checkListeningStatistic then returns without
    // saving. The second argument is true for the two kinds that are listened to.
    if (type_ == kVideo || type_ == kAudio || type_ == kReading) {
        articleLearningStatisticHelper_ =
            ArticleLearningStatisticHelper::create(info_, type_ != kReading);
        std::weak_ptr<LearnArticleTemplate> weak = sharedAs<LearnArticleTemplate>();
        // The page owns the helper, so the block holds the page weakly to avoid a cycle.
        articleLearningStatisticHelper_->setDidFinishRead([weak] {
            if (auto self = weak.lock()) self->beginWordStatisticFromReadingText();
        });
    }
}

void LearnArticleTemplate::initUI() {
    // A page without text gets its bar, if it gets one, from createTextView instead.
    if (getSourceText().empty()) return;
    createTransparentAskForHelpView();
    std::weak_ptr<LearnArticleTemplate> weak = sharedAs<LearnArticleTemplate>();
    studentAskForHelpView()->setDidClickedNextButtonAndDoActionsBySelf([weak] {
        if (auto self = weak.lock()) {
            // The listening time has to be saved before the swipe: handleSwipeLeft calls clear,
            // which releases the players it is read from and the helper that stores it.
            self->checkListeningStatistic();
            self->handleSwipeLeft();
        }
    });
}

void LearnArticleTemplate::customActionsForCompareReocder() {
    auto recorder = studentComapreRecorder();
    if (!recorder) return;
    recorder->setDelegate(
        std::static_pointer_cast<CompareRecorderDelegate>(sharedAs<LearnArticleTemplate>()));
    // The whole article is the first target. handleShowNextSentence later narrows it to the
    // sentence just shown.
    recorder->setTargetString(info_.get("text").stringValue());
}

void LearnArticleTemplate::createContentByTemplateType() {
    PLEDataCollectorGlobal::sharedInstance().clearCollectionCommonDataIsMustClear(false);
    if (type_ == kVideo)
        createSelfVideoStudyContent();
    else if (type_ == kAudio)
        createSelfReadingWithVoiceStudyContent();
    else if (type_ == kReading)
        createSelfPureReadingStudyContent();
}

void LearnArticleTemplate::createSelfVideoStudyContent() {
    fullScreenMoviewPlayerHelper_ =
        FullScreenMoviePlayerHelper::createWithContainerView(sharedAs<ui::View>());
    std::weak_ptr<LearnArticleTemplate> weak = sharedAs<LearnArticleTemplate>();
    // Both callbacks are set before the player is created, so none of its events comes too early
    // to be handled.
    fullScreenMoviewPlayerHelper_->setMovieDidExitFullscrren([weak] {
        if (auto self = weak.lock()) self->handleMoviePlayerDidExitFullscrren();
    });
    fullScreenMoviewPlayerHelper_->setMovieDidSoughtBackward([weak] {
        if (auto self = weak.lock()) self->handleMoviePlayerSoughtBackward();
    });
    moviePlayer_ = fullScreenMoviewPlayerHelper_->createFullScreenMoviePlayerWithInfo(info_);
    if (moviePlayer_) {
        moviePlayer_->setAccessibilityIdentifier("videoPlayer");
        // Starting the film ends a recording, as starting a recording pauses the film in
        // didRecordBegin, so that the microphone does not pick up the sound track.
        moviePlayer_->setMovieDidBegan([weak] {
            if (auto self = weak.lock()) self->stopRecord();
        });
    }
    // The text begins 10 scaled points under the small film frame, the one used outside full
    // screen.
    refOffsetY_ = fullScreenMoviewPlayerHelper_->smallVideoFrame().maxY() + scale_ * 10;
    double extra = 16;
    if (DeviceTools::isPad())
        extra = 0;
    else if (DeviceTools::is3p5InchPhone())
        extra = 5;
    // On a phone page 568 high with the usual extra of 16 this gives 227.2 + 16 = 243.2.
    textHeightCoff_ = bounds().height() * 0.4 + extra;
}

void LearnArticleTemplate::createSelfReadingWithVoiceStudyContent() {
    const bool pad = DeviceTools::isPad();
    const bool phone47 = DeviceTools::is4p7InchPhone();
    const double width = bounds().width();
    const Value image = info_.get("image");
    std::weak_ptr<LearnArticleTemplate> weak = sharedAs<LearnArticleTemplate>();
    if (!image.isNilOrNull()) {
        // On phones the box is wider than the page on purpose and the result is cut back below; on
        // the pad it already fits.
        const double k = pad ? 0.9 : 1.8;
        pictureView_ = PLEUICreator::createImageViewFromCachedImagename_inscribedImageSize(
            image.stringValue(), {k * width, k * 9 / 16 * width});
    }
    if (pictureView_) {
        gfx::Size size = pictureView_->frame().size;
        // Caps the width at the page and shrinks the height by the same ratio: a picture of 576 by
        // 324 on a page 320 wide becomes 320 by 180. A narrower one keeps its size, because the
        // factor stops at 1.
        size = {std::min(size.width, width), size.height * std::min(1.0, width / size.width)};
        pictureView_->setFrame({(width - size.width) / 2, scale_ * 40, size.width, size.height});
        pictureView_->setAccessibilityIdentifier("articlePicture");
        addSubview(pictureView_);
        const double height = scale_ * 60;
        const gfx::Rect p = pictureView_->frame();
        // The player covers the lowest 60 scaled points of the picture instead of standing under
        // it.
        const gfx::Rect frame{p.x(), p.maxY() - height, p.width(), height};
        audioPlayer_ = PelinorAudioPlayer::createWithFrame_audioInfo_audioKey_decorate(
            frame, info_, "voice", false);
        if (audioPlayer_) {
            audioPlayer_->setFrame(frame);
            // The dark band is added before the player and so lies between the picture and the
            // controls.
            auto band = ui::View::create(audioPlayer_->frame());
            band->setBackgroundColor(gfx::Color::black().withAlpha(0.8));
            addSubview(band);
            addSubview(audioPlayer_);
        }
    } else {
        // Without a picture the player stands alone, centred near the top of the page.
        const double playerWidth = DeviceTools::byDevice(600, 356, 328.44, 280);
        double top = scale_ * 40 * (phone47 ? 1.173 : 1);
        if (DeviceTools::is5p5InchPhone()) top = 42;
        const gfx::Rect frame{(width - playerWidth) / 2, top, playerWidth, scale_ * 60};
        audioPlayer_ = PelinorAudioPlayer::createWithFrame_audioInfo_audioKey_decorate(
            frame, info_, "voice", true);
        if (audioPlayer_) {
            audioPlayer_->setFrame(frame);
            addSubview(audioPlayer_);
        }
    }
    double below = scale_ * 20 * (phone47 ? 1.173 : 1);
    if (DeviceTools::is5p5InchPhone()) below = 30;
    // The callbacks are in place before play(), so the begin event of this first playback already
    // reaches stopRecord.
    if (audioPlayer_) {
        audioPlayer_->setAccessibilityIdentifier("articlePlayer");
        audioPlayer_->setAudioDidFinished([weak] {
            if (auto self = weak.lock()) self->doArticleStatisticForAudio();
        });
        audioPlayer_->setAudioDidBegan([weak] {
            if (auto self = weak.lock()) self->stopRecord();
        });
        audioPlayer_->play();
        refOffsetY_ = audioPlayer_->frame().maxY() + below;
    } else {
        // With no player the text moves up to just under the picture, or with no picture either to
        // 40 + 20 = 60 at scale 1.
        refOffsetY_ = (pictureView_ ? pictureView_->frame().maxY() : scale_ * 40) + below;
    }
    double less = 10;
    if (DeviceTools::is3p5InchPhone())
        less = 20;
    else if (DeviceTools::is5p5InchPhone())
        less = 4;
    else if (phone47)
        less = 11.73;
    // Takes 80 percent of what is left under the player, minus a small margin. On a phone page 568
    // high with refOffsetY_ at 120 and less at 10 this is 448 * 0.8 - 10 = 348.4.
    textHeightCoff_ = (bounds().height() - refOffsetY_) * 0.8 - less;
}

void LearnArticleTemplate::createSelfPureReadingStudyContent() {
    font_ = gfx::Font("georgia", DeviceTools::byDevice(32, 23, 21.11, 18));
    // The same 0.86 sizes the box for the picture, so picture and text can share their side
    // margins.
    adjustWidthCoff_ = 0.86;
    const double width = bounds().width();
    const Value image = info_.get("image");
    if (!image.isNilOrNull()) {
        pictureView_ = PLEUICreator::createImageViewFromCachedImagename_inscribedImageSize(
            image.stringValue(), {0.86 * width, 0.86 * 9 / 16 * width});
    }
    if (pictureView_) {
        const gfx::Size size = pictureView_->frame().size;
        pictureView_->setFrame({(width - size.width) / 2, scale_ * 40, size.width, size.height});
        pictureView_->setAccessibilityIdentifier("articlePicture");
        addSubview(pictureView_);
        refOffsetY_ = pictureView_->frame().maxY() + scale_ * 20;
        // Without a picture this line is skipped and the limit stays at the 80 percent of the page
        // set in initMememberVariables.
        textHeightCoff_ = (bounds().height() - refOffsetY_) * 0.9;
    } else {
        refOffsetY_ = scale_ * 60;
    }
    // Reading time runs from here because the whole text is on show from the start. On the other
    // kinds the timer starts only when the student has asked for all sentences.
    if (articleLearningStatisticHelper_) articleLearningStatisticHelper_->startReadTimer();
    if (auto bar = studentAskForHelpView()) {
        bar->setAlpha(1);
        bar->showNextPageButton();
    }
}

void LearnArticleTemplate::createTextView() {
    if (getSourceText().empty()) {
        // The first page of the run gets no bar here. There handleTextDisplay can offer the
        // learn-words prompt as the way on.
        if (courseRun().currentTestIndex() != 0) {
            createTransparentAskForHelpView();
            std::weak_ptr<LearnArticleTemplate> weak = sharedAs<LearnArticleTemplate>();
            studentAskForHelpView()->setDidClickedNextButtonAndDoActionsBySelf([weak] {
                if (auto self = weak.lock()) {
                    self->checkListeningStatistic();
                    self->handleSwipeLeft();
                }
            });
            studentAskForHelpView()->setAlpha(1);
            studentAskForHelpView()->showNextPageButton();
        }
        // With no text there is no sentence to record, so nothing else would ever open the swipe
        // through didRecordFinish.
        makeSelfCanSwipeToLeft();
        return;
    }
    const double width = bounds().width() * adjustWidthCoff_;
    textWithDictionaryView_ = PLTextViewWithDictionaryView::create(
        {(bounds().width() - width) / 2, refOffsetY_, width, 10}, "");
    textWithDictionaryView_->setBackgroundColor(gfx::Color::clear());
    textWithDictionaryView_->setFont(font_);
    textWithDictionaryView_->setTextColor(gfx::Color::black());
    textWithDictionaryView_->setEditable(false);
    textWithDictionaryView_->setAccessibilityIdentifier("articleText");
    addSubview(textWithDictionaryView_);
    // The helper's callbacks are wired inside this call, before the first sentence is shown, so
    // the recorder's target follows from that sentence on.
    createStepByStepHelper();
    if (type_ == kReading) {
        stepByStepHelp_->showAllSentences();
        // Everything to read is on show with the next-page button, and the page offers no
        // recording: it is done once shown, so a swipe goes on as that button does.
        makeSelfCanSwipeToLeft();
    } else {
        stepByStepHelp_->showFirstSentence();
    }
}

void LearnArticleTemplate::createStepByStepHelper() {
    // The helper gets the height limit worked out by the content step, so a later change to
    // textHeightCoff_ means building the helper after it.
    stepByStepHelp_ = StudentStepByStepHelper::initWithTextView_info_limitedHeight_containerView(
        textWithDictionaryView_, info_, textHeightCoff_, sharedAs<ui::View>());
    std::weak_ptr<LearnArticleTemplate> weak = sharedAs<LearnArticleTemplate>();
    stepByStepHelp_->setDidShowNextSentence([weak](const std::string& sentence) {
        if (auto self = weak.lock()) self->handleShowNextSentence(sentence);
    });
    stepByStepHelp_->setDidShowNotesBlock([weak] {
        if (auto self = weak.lock()) self->handleDidShownTips();
    });
    stepByStepHelp_->setDidShowNotes();
}

void LearnArticleTemplate::handleTextDisplay() {
    if (!needShowQuestionMarkButton()) return;
    if (textWithDictionaryView_) {
        createQuestionMark();
        // The text is made transparent, not left out, so its layout and the sentence stepping
        // already work when showAnswer fades it in.
        textWithDictionaryView_->setAlpha(0);
        if (auto all = stepByStepHelp_ ? stepByStepHelp_->showAllButton() : nullptr)
            all->setAlpha(0);
    } else {
        // No text to reveal, so the way on is offered in place of the question button.
        showListeningPrompt();
    }
}

void LearnArticleTemplate::createQuestionMark() {
    // Keeps a second call from stacking another button on the first.
    if (questionButton_) return;
    std::weak_ptr<LearnArticleTemplate> weak = sharedAs<LearnArticleTemplate>();
    const double font = DeviceTools::byDevice(30, 24, 24.63, 21);
    const gfx::Size size =
        DeviceTools::is4p7InchPhone() ? gfx::Size{140.76, 46.92} : gfx::Size{120, 40};
    questionButton_ =
        PLEUICreator::createButtonWithTitle_titleColor_font_frame_buttonType_target_action(
            kTextTitle, la::kTitleColor, PLECommonTools::getSanfranciscoLightFontWithSize(font),
            {0, 0, size.width, size.height}, ui::ButtonType::Custom, [weak](ui::Control&) {
                if (auto self = weak.lock()) self->showAnswer();
            });
    if (!questionButton_) return;
    questionButton_->setAccessibilityIdentifier("articleTextButton");
    placeQuestionMark();
}

void LearnArticleTemplate::placeQuestionMark() {
    if (!questionButton_) return;
    const gfx::Rect b = questionButton_->frame();
    double top = 0;
    // The type is tested too, so a film page whose player could not be created still uses the
    // place below the film.
    if (moviePlayer_ || type_ == kVideo) {
        top = DeviceTools::is3p5InchPhone() ? 240 : DeviceTools::byDevice(626, 422, 368.32, 314);
    } else {
        const double player = audioPlayer_ ? audioPlayer_->frame().height() : 0;
        // Centres the button in the page height less the player's height: 568 high with a player
        // of 60 and a button of 40 gives 508 / 2 - 20 = 234.
        top = (bounds().height() - player) / 2 - b.height() / 2;
    }
    questionButton_->setFrame({(bounds().width() - b.width()) / 2, top, b.width(), b.height()});
    addSubview(questionButton_);
}

void LearnArticleTemplate::showListeningPrompt() {
    // Only the first page of the run shows the prompt, and it is built once.
    if (courseRun().currentTestIndex() != 0 || learnWordsButton_) return;
    const bool pad = DeviceTools::isPad();
    gfx::Font font = pad ? gfx::Font::systemFont(24, gfx::FontWeight::Thin)
                         : PLECommonTools::getSanfranciscoLightFontWithSize(
                               DeviceTools::byDevice(24, 26.7, 21.11, 18));
    gfx::Size size{145, 20};
    if (pad)
        size = {190, 30};
    else if (DeviceTools::is5p5InchPhone())
        size = {227, 31.7};
    else if (DeviceTools::is4p7InchPhone())
        size = {170.09, 23.46};
    std::weak_ptr<LearnArticleTemplate> weak = sharedAs<LearnArticleTemplate>();
    learnWordsButton_ =
        PLEUICreator::createButtonWithTitle_titleColor_font_frame_buttonType_target_action(
            kLearnWordsTitle, la::kTitleColor, font, {0, 0, size.width, size.height},
            ui::ButtonType::Custom, [weak](ui::Control&) {
                if (auto self = weak.lock()) self->beginToLearnWords();
            });
    if (!learnWordsButton_) return;
    learnWordsButton_->setAccessibilityIdentifier("learnNewWords");
    double distance = DeviceTools::byDevice(270, 210, 175.95, 150);
    // On an audio page the prompt moves further up from the bottom, on the pad from 270 to 370;
    // the 3.5 inch phone keeps its distance.
    if (type_ == kAudio)
        distance += DeviceTools::is3p5InchPhone() ? 0 : DeviceTools::byDevice(100, 80, 80, 80);
    rightArrowImageView_ = PLEUICreator::createImageViewFromImagename_use2X(
        PLECommonTools::getImageNameByDeviceBasedOnPad("learn_new_words_arrow"), pad);
    const double arrowWidth = rightArrowImageView_ ? rightArrowImageView_->frame().width() : 0;
    // Shifting by half the arrow centres title and arrow as a pair. On a page 320 wide, a title of
    // 145 and an arrow of 15 give x = 87.5 - 7.5 = 80, and the arrow ends at 240, which leaves 80
    // on both sides.
    const double x = (bounds().width() - size.width) / 2 - arrowWidth / 2;
    const double y = bounds().height() - distance - size.height;
    learnWordsButton_->setFrame({x, y, size.width, size.height});
    addSubview(learnWordsButton_);
    if (rightArrowImageView_) {
        const gfx::Rect a = rightArrowImageView_->frame();
        rightArrowImageView_->setFrame(
            {x + size.width, y + (size.height - a.height()) / 2 + 2, a.width(), a.height()});
        addSubview(rightArrowImageView_);
    }
    // Hidden while the film plays for the first time; handleMoviePlayerSoughtBackward fades it in
    // when the student leaves full screen or seeks back.
    if (type_ == kVideo) {
        learnWordsButton_->setAlpha(0);
        if (rightArrowImageView_) rightArrowImageView_->setAlpha(0);
    }
}

void LearnArticleTemplate::beginToLearnWords() {
    // The same order as for the next-page button: save while the players still exist, then leave.
    checkListeningStatistic();
    handleSwipeLeft();
}

void LearnArticleTemplate::handleShowNextSentence(const std::string& sentence) {
    // The target is updated even while the text is hidden, so a later recording is compared with
    // the right sentence.
    if (auto recorder = studentComapreRecorder()) recorder->setTargetString(sentence);
    // A sentence behind the question button has not been seen and is not counted yet. showAnswer
    // counts everything shown so far in one go.
    if (!everTextShown_) return;
    // When the student has asked for all sentences at once, their words are not counted on the
    // spot. The read timer starts instead, and the helper's finished-reading block begins the word
    // statistic. Sentences shown one by one are counted as they appear.
    if (stepByStepHelp_ && stepByStepHelp_->shownAllSentencesByForceButtonClicked()) {
        if (articleLearningStatisticHelper_) articleLearningStatisticHelper_->startReadTimer();
    } else {
        beginWordStatistic(sentence);
    }
}

void LearnArticleTemplate::showAnswer() {
    // A second call would begin the word statistic for the same text again.
    if (everTextShown_) return;
    everTextShown_ = true;
    if (questionButton_) questionButton_->setHidden(true);
    if (stepByStepHelp_) {
        if (auto all = stepByStepHelp_->showAllButton()) all->setAlpha(1);
        stepByStepHelp_->setHasRealShownSentence(true);
    }
    // The view holds the sentences shown up to now; those that follow are counted one at a time by
    // handleShowNextSentence, which everTextShown_ has just opened.
    if (textWithDictionaryView_) beginWordStatistic(textWithDictionaryView_->text());
    // Local copies let the animation use these views without going through the page. The
    // completion block runs later and takes the page weakly, so it does nothing if the page has
    // gone.
    auto bar = studentAskForHelpView();
    auto recorder = studentComapreRecorder();
    auto text = textWithDictionaryView_;
    std::weak_ptr<LearnArticleTemplate> weak = sharedAs<LearnArticleTemplate>();
    ui::View::animate(
        0.5,
        [bar, recorder, text] {
            if (bar) bar->setAlpha(1);
            if (recorder) recorder->setAlpha(1);
            if (text) text->setAlpha(1);
        },
        [weak](bool) {
            if (auto self = weak.lock(); self && self->stepByStepHelp_)
                self->stepByStepHelp_->checkShowHelp();
        });
}

bool LearnArticleTemplate::canShowChangeModeHelp() const {
    // A film page refuses this help and raises canShowOwnHelp_ on leaving full screen instead.
    if (type_ == kVideo) return false;
    return SelfStudyTemplate::canShowChangeModeHelp();
}

void LearnArticleTemplate::whenPageTransitionFinished() {
    SelfStudyTemplate::whenPageTransitionFinished();
    if (fullScreenMoviewPlayerHelper_)
        fullScreenMoviewPlayerHelper_->actionsWhenPageTransitionFinished();
    // Taken after the transition, so the duration reported in videoRecord leaves out the time the
    // page took to slide in.
    enterTime_ = base::RunLoop::main().now();
}

void LearnArticleTemplate::handleMoviePlayerDidExitFullscrren() {
    canShowOwnHelp_ = true;
    showFirstHelpView();
    // Leaving full screen brings in the learn-words prompt just as seeking back does.
    handleMoviePlayerSoughtBackward();
}

void LearnArticleTemplate::handleMoviePlayerSoughtBackward() {
    // Both stay null on pages without the prompt, and the animation then changes nothing.
    auto button = learnWordsButton_;
    auto arrow = rightArrowImageView_;
    ui::View::animate(0.4, [button, arrow] {
        if (button) button->setAlpha(1);
        if (arrow) arrow->setAlpha(1);
    });
}

void LearnArticleTemplate::whenMoviePlayFinished() {
    everAudioPlayedOnce_ = true;
    // Counts complete runs of the film. listenedSeconds multiplies them by its length, so a run
    // must be counted once and only at its end.
    ++playCount_;
}

void LearnArticleTemplate::stopRecord() {
    // Called from the begin events of the film and the audio player, so playback takes over from a
    // running recording.
    if (auto recorder = studentComapreRecorder()) recorder->actionsBeforeStopRecord();
}

void LearnArticleTemplate::pausePlayer() {
    // The counterpart of stopRecord: the recorder callbacks use it to silence whichever player the
    // page has.
    if (moviePlayer_) moviePlayer_->pause();
    if (audioPlayer_) audioPlayer_->pause();
}

double LearnArticleTemplate::listenedSeconds() {
    // The cap is written back to the member, so the time credited for replays stays bounded in
    // later calls as well.
    playCount_ = std::min(playCount_, kMaxPlayCount);
    if (type_ == kAudio && audioPlayer_) {
        // Position and length are both measured from the start of the clip within its file. With a
        // start at 5, an end at 65, the position at 20 and two complete runs this is 15 + 2 * 60 =
        // 135 seconds.
        const double start = audioPlayer_->initialPlaybackTime();
        return (audioPlayer_->getCurrentPlaybackTime() - start) +
               double(playCount_) * (audioPlayer_->endPlaybackTime() - start);
    }
    // The player reports the seconds really heard in the current run, and the complete runs are
    // added on top: 30 heard in a film of 90 after one run gives 120.
    if (type_ == kVideo && moviePlayer_)
        return moviePlayer_->getRealListenedDuration() +
               double(playCount_) * moviePlayer_->duration();
    return 0;
}

void LearnArticleTemplate::checkListeningStatistic() {
    const double seconds = listenedSeconds();
    // Nothing heard means nothing to save. This also covers the reading page, for which
    // listenedSeconds gives 0, and a call after clear, when the helper has gone.
    if (seconds <= 0 || !articleLearningStatisticHelper_) return;
    // Words already read step by step are passed along with the time, and count as 0 on a page
    // without the sentence helper.
    const std::int64_t words = stepByStepHelp_ ? stepByStepHelp_->getStepByStepReadWordsCount() : 0;
    articleLearningStatisticHelper_->doArticleListeningStatistic_withExtraStepByStepReadWordsCount(
        seconds, words);
    ++listeningSaves_;
}

bool LearnArticleTemplate::gestureRecognizerShouldBegin(ui::GestureRecognizer&) {
    // The first gesture that asks to begin saves the listening time, while the players are still
    // there to be read. The flag keeps the gestures after it from saving the time again.
    if (!hasCheckedListeningStatistics_) {
        hasCheckedListeningStatistics_ = true;
        checkListeningStatistic();
    }
    return true;
}

void LearnArticleTemplate::handleSwipeLeft() {
    // Players are stopped and the film record is sent before the swipe is announced, so observers
    // act on a page that has already let go of its media.
    clear();
    base::NotificationCenter::defaultCenter().post(notify::kDidPageSwiped, Value(),
                                                   Value::dictionary({{"SwipeDirectionKey", 0}}));
}

// --- Recorder ---

void LearnArticleTemplate::didRecordBegin() {
    if (auto bar = studentAskForHelpView()) bar->setAlpha(0);
    if (stepByStepHelp_) stepByStepHelp_->showCurrentSentence();
    // Flags from the previous attempt would otherwise pair an old comparison with the new score.
    hasCompareFinish_ = recognizeFinish_ = false;
    // The player has to be silent, or the microphone would record the article along with the
    // student.
    pausePlayer();
}

void LearnArticleTemplate::didCompareBegin() {
    // The comparison plays sound of its own, so a player started since the recording is paused
    // again.
    pausePlayer();
}

void LearnArticleTemplate::didRecordFinish() {
    auto bar = studentAskForHelpView();
    if (bar) bar->setAlpha(1);
    // Undoes the narrowing to one sentence made in didRecordBegin.
    if (stepByStepHelp_) stepByStepHelp_->showAllShownSentence();
    if (!bar) return;
    bar->assignGuidanceButtonType(1);
    bar->showGuidanceButton();
    // Going on is allowed only once all sentences have been shown and the last attempt has ended;
    // until then the bar offers guidance alone.
    if (stepByStepHelp_ && stepByStepHelp_->hasShownAllSentence()) {
        bar->showNextPageButton();
        makeSelfCanSwipeToLeft();
    }
}

void LearnArticleTemplate::didRecognizeFinished(
    const std::shared_ptr<SpeechEvaluationResult>& result) {
    if (!result) return;
    audioGoldArray_.append(result->coin());
    currentPageTotalCoin_ += result->coin();
    // Coins and scores are appended for each result, but the text only when there is one. The
    // arrays can therefore differ in length: two results, one without text, give two coins and one
    // text, so entries must not be matched by index.
    if (!result->resultString().empty()) recognizedResultArray_.append(result->resultString());
    audioCreditArray_.append(result->score());
    currentpageTotalCredit_ += result->score();
    // Kept for showFullResult, which needs both this result and the end of the comparison. The two
    // can come in either order.
    speechResult_ = result;
    if (!result->resultString().empty())
        ShowSpeechResultManager::sharedInstance().showScore_withEqual_inView(
            result->score(), result->equal(), sharedAs<ui::View>());
    // The comparison was the first to end and has been waiting for this result. If it is still
    // running, didCompareFinished shows the full result later.
    if (hasCompareFinish_) {
        showFullResult();
        hasCompareFinish_ = false;
        recognizeFinish_ = true;
    }
}

void LearnArticleTemplate::didCompareFinished() {
    hasCompareFinish_ = true;
    // A result that came earlier is shown now. Without one hasCompareFinish_ stays set, and
    // didRecognizeFinished picks it up.
    if (speechResult_) {
        showFullResult();
        hasCompareFinish_ = false;
    }
    // The full result was already shown from didRecognizeFinished, so a comparison that ends after
    // that clears both marks and waits for nothing.
    if (recognizeFinish_) hasCompareFinish_ = recognizeFinish_ = false;
}

void LearnArticleTemplate::showFullResult() {
    if (!speechResult_) return;
    ShowSpeechResultManager::sharedInstance().showSpeechResultWithEqual_score_inView_isArticle(
        speechResult_->equal(), speechResult_->score(), sharedAs<ui::View>(), true);
    // Dropping the result makes sure that it is shown in full once, however many comparisons
    // follow.
    speechResult_.reset();
    ++fullFeedbackCount_;
}

// --- Leaving ---

Value LearnArticleTemplate::videoRecord() const {
    Value data = Value::dictionary();
    const Value video = info_.get("video");
    const Value file = info_.get("file");
    // The "video" field wins over "file"; with neither the record simply has no video_id.
    if (!video.isNilOrNull())
        data.set("video_id", video.copy());
    else if (!file.isNilOrNull())
        data.set("video_id", file.copy());
    data.set("exit_times", exitTimes_);
    // Seconds on the page since the transition, turned into milliseconds: 12.5 becomes 12500.
    data.set("duration", (base::RunLoop::main().now() - enterTime_) * 1000.0);
    const Value checksum = info_.get("checksum");
    if (!checksum.isNilOrNull()) data.set("problem_checksum", checksum.copy());
    const Value text = info_.get("text");
    if (!text.isNilOrNull()) data.set("text", text.copy());
    return data;
}

// Can be called more than once, since each part is reset after its release. It does not save the
// listening time, so callers that want it kept must run checkListeningStatistic first.
void LearnArticleTemplate::clear() {
    base::NotificationCenter::defaultCenter().removeObserver(&exitTimes_);
    if (moviePlayer_) {
        // The record is sent before the player is stopped and released below, because it still
        // asks the player for the film's total length.
        if (CommonGlobal::sharedInstance().allowToCollectDatas()) {
            auto& collector = PLEDataCollectorGlobal::sharedInstance();
            if (!collector.isAbandonTemplateDataCollection()) {
                const Value checksum = info_.get("checksum");
                const std::optional<std::string> key =
                    checksum.isString() ? std::optional(checksum.stringValue()) : std::nullopt;
                // This visit's time is saved before page_times is read back under the same
                // checksum. A checksum that is not a string is saved without a key and looked up
                // under an empty one.
                collector.saveTemplateTimesByTemplateChecksum(key);
                Value data = videoRecord();
                data.set("page_times",
                         collector.getTemplateTimesByTemplateIndicateKey(key.value_or("")));
                auto sink = PLEDataCollector::sharedInstance();
                // A film with a text field also carries the results of the spoken attempts; one
                // without it goes out as a plain preview record.
                if (info_.has("text")) {
                    data.set("audio_credit_array", audioCreditArray_.copy());
                    data.set("audio_asr_array", recognizedResultArray_.copy());
                    data.set("audio_gold_array", audioGoldArray_.copy());
                    data.set("evaluation", evaluationCount_);
                    data.set("gold", currentPageTotalCoin_);
                    data.set("expand_tips", isExpandTips_);
                    data.set("credit", currentpageTotalCredit_);
                    if (sink)
                        sink->startStudentLearnVideoCollectionWithMoviePlayer_dataInfo(
                            moviePlayer_->getVideoTotalDuration(), data);
                } else if (sink) {
                    sink->startStudentLearningVideoPreviewWithPlayer_playInfo(
                        moviePlayer_->getVideoTotalDuration(), data);
                }
            }
            // The mark to skip collection holds for one page only. It is lowered whether or not a
            // record was sent, so the next page is collected again.
            collector.setIsAbandonTemplateDataCollection(false);
        }
        moviePlayer_->stop();
        moviePlayer_->removeFromSuperview();
        moviePlayer_.reset();
    }
    if (audioPlayer_) {
        audioPlayer_->clear();
        audioPlayer_->removeFromSuperview();
        audioPlayer_.reset();
    }
    if (articleLearningStatisticHelper_) {
        // The helper is told to finish before it is released; after this the page can save no more
        // listening or reading time.
        articleLearningStatisticHelper_->clear();
        articleLearningStatisticHelper_.reset();
    }
}
