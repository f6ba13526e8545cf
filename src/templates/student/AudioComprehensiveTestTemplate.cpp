/*
 * Runs a listening page in which playback opens the questions and locks the player until the
 * answers are in. initVariables makes the player first, because the heights and positions worked
 * out later start from its bottom edge. createCustomView then places the picture and the pager,
 * and the player's callbacks drive the page from there. After submission showArticleViewOption
 * moves picture, pager and text into one shared view, and alterArticleAndQuestions adjusts the
 * buttons to whichever of text and questions is showing. The sentence reader's "Next" button is
 * moved to the page itself after steps that may place it elsewhere.
 */
#include "src/templates/student/AudioComprehensiveTestTemplate.h"

#include <algorithm>
#include <cstdio>

#include "src/Common/state/CommonGlobal.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/PositionTools.h"
#include "src/Common/widgets/AutoRemoveMessageView.h"
#include "src/Common/widgets/PLEUICreator.h"
#include "src/Common/widgets/PLTextViewWithDictionaryView.h"
#include "src/media/PelinorAudioPlayer.h"
#include "src/templates/student/StudentAskHelpView.h"
#include "src/templates/student/StudentStepByStepHelper.h"
#include "ui/Button.h"
#include "ui/ImageView.h"

using base::Value;

// The numbers fill Sizes in the order its fields are declared, so a field added in the middle
// shifts those after it. On iPad, for example, pagerHeight is 420 and playerTop is 40. The last
// two rows differ in pagerHeight alone, 160 against 230.
AudioComprehensiveTestTemplate::Sizes AudioComprehensiveTestTemplate::sizes() {
    if (DeviceTools::isPad()) return {420, 50, 40, 400, 1, 20, 20, 120, 40};
    if (DeviceTools::is5p5InchPhone()) return {270, 27, 28, 269, 2, 12, 18, 75, 41};
    if (DeviceTools::is4p7InchPhone())
        return {269.79, 35.19, 23.46, 234.6, 1.97064, 11.73, 11.73, 64.515, 23.46};
    if (DeviceTools::is3p5InchPhone()) return {160, 30, 20, 200, 1.68, 10, 10, 55, 20};
    return {230, 30, 20, 200, 1.68, 10, 10, 55, 20};
}

std::shared_ptr<AudioComprehensiveTestTemplate> AudioComprehensiveTestTemplate::create(
    const gfx::Rect& frame, const base::Value& info) {
    // The page works on a copy of the info, not on the caller's value.
    return ui::View::make<AudioComprehensiveTestTemplate>(frame, info.copy());
}

AudioComprehensiveTestTemplate::~AudioComprehensiveTestTemplate() {
    // A virtual call inside a destructor runs this class's own clear. If the page was cleared
    // before, the call finds no player and does nothing.
    clear();
}

void AudioComprehensiveTestTemplate::initVariables() {
    ListenComprehensiveTestTemplate::initVariables();
    // Has to come before the height below, which is measured from the player's bottom edge.
    createAudioPlayer();
    explanationAudioSpadding_ = scrollViewAboveViewPadding_ = 20;
    const Sizes s = sizes();
    if (info_.get("image").isNilOrNull()) {
        const double playerBottom = audioPlayer_ ? audioPlayer_->frame().maxY() : 0;
        // Without a picture the pager takes what is left under the player. With a page 700 high,
        // the player ending at 80 and scale_ 1, that is 700 - 80 - 100 = 520; the lower bound of 0
        // stops a small page from giving a negative height.
        scrollViewHeight_ = std::max(0.0, bounds().height() - playerBottom - 100 * scale_);
        articleViewHeightOffset_ = 40;
        articleViewWidthOffset_ = 30;
    } else if (DeviceTools::isPad()) {
        scrollViewHeight_ = 420;
        articleViewHeightOffset_ = 70;
        articleViewWidthOffset_ = 50;
    } else {
        scrollViewHeight_ = s.pagerHeight;
        articleViewHeightOffset_ = 50;
        articleViewWidthOffset_ = s.widthOffset;
    }
}

void AudioComprehensiveTestTemplate::createAudioPlayer() {
    // Keeps a second call from replacing a player that already has its callbacks.
    if (audioPlayer_) return;
    audioPlayer_ = PelinorAudioPlayer::createWithFrame_audioInfo_audioKey_decorate_withType(
        {0, 0, bounds().width() - 80 * scale_, 40 * scale_}, info_, "audio", true, 2);
    if (!audioPlayer_) return;
    audioPlayer_->setAccessibilityIdentifier("listeningPlayer");
    PositionTools::placeView_atTheTopMiddleOfTheView_offset(audioPlayer_, sharedAs<ui::View>(),
                                                            sizes().playerTop);
    // The page owns the player and the player owns these blocks, so they hold the page weakly to
    // avoid a cycle.
    std::weak_ptr<AudioComprehensiveTestTemplate> weak = sharedAs<AudioComprehensiveTestTemplate>();
    // Playing stops a recording, and didRecordBegin pauses the player in turn, so the two do not
    // run over each other.
    audioPlayer_->setAudioDidBegan([weak] {
        if (auto self = weak.lock()) {
            self->handleBeginPlayAudio();
            self->stopRecord();
        }
    });
    audioPlayer_->setAudioDidFinished([weak] {
        if (auto self = weak.lock()) self->handleAudioDidFinished();
    });
}

void AudioComprehensiveTestTemplate::createCustomView() {
    // The base goes first because the steps below work on scrollViewWithPage_ and
    // stepByStepHelper_, which this class does not make.
    ListenComprehensiveTestTemplate::createCustomView();
    createAudioComprehensiveTest();
    convertNextSentenceButtonToSelf();
    // A sound that cannot be played (missing or damaged) never begins: the questions open at once
    // so that the page can still be answered and left.
    if (!audioPlayer_ || !audioPlayer_->audioPlayer()) showListeningQuestions();
}

void AudioComprehensiveTestTemplate::convertNextSentenceButtonToSelf() {
    if (!stepByStepHelper_) return;
    auto next = stepByStepHelper_->nextSentenctButton();
    auto from = next ? next->superview() : nullptr;
    // A button that already sits directly on the page is left alone, so this method can be called
    // after every step that may have moved it.
    if (!next || !from || from.get() == this) return;
    const gfx::Rect f = next->frame();
    // The origin is converted while the button still has its old parent. At (10, 300) in an
    // unscrolled view placed at (20, 100), it lands at (30, 400) on the page and does not appear
    // to jump.
    const gfx::Point at = from->convertPoint_toView(f.origin, sharedAs<ui::View>());
    next->setFrame({at.x, at.y, f.width(), f.height()});
    addSubview(next);
}

void AudioComprehensiveTestTemplate::handleShowNextSentence(const std::string& sentence) {
    ListenComprehensiveTestTemplate::handleShowNextSentence(sentence);
    convertNextSentenceButtonToSelf();
}

void AudioComprehensiveTestTemplate::createAudioComprehensiveTest() {
    const Sizes s = sizes();
    const double playerBottom = audioPlayer_ ? audioPlayer_->frame().maxY() : 0;
    // Holds the bottom edge of the lowest item placed so far. If there is no picture, or it cannot
    // be loaded, the pager goes straight under the player.
    double above = playerBottom;
    const Value image = info_.get("image");
    if (!image.isNilOrNull()) {
        explanationImageView_ = PLEUICreator::createImageViewFromCachedImagename_inscribedImageSize(
            image.stringValue(), {bounds().width() - s.boxWidthLess, s.boxHeight});
        if (explanationImageView_) {
            gfx::Size size = explanationImageView_->frame().size;
            // On phones the half-size picture is enlarged back to fill most of its box.
            if (!DeviceTools::isPad())
                size = {size.width * s.pictureScale, size.height * s.pictureScale};
            // Kept in the member because showArticleViewOption needs the same gap to put the
            // shared view where the picture was.
            explanationAudioSpadding_ = s.audioPadding;
            explanationImageView_->setFrame({(bounds().width() - size.width) / 2,
                                             playerBottom + explanationAudioSpadding_, size.width,
                                             size.height});
            explanationImageView_->setAccessibilityIdentifier("listeningPicture");
            addSubview(explanationImageView_);
            // Replaces the value from initVariables now that the real picture height is known. A
            // picture 80 high on a small phone grows to 80 * 1.68 = 134.4, which gives 55 + 134.4
            // = 189.4.
            articleViewHeightOffset_ = s.reservedAboveText + size.height;
            above = explanationImageView_->frame().maxY();
        }
    }
    scrollViewAboveViewPadding_ = s.listPadding;
    if (scrollViewWithPage_) {
        gfx::Rect pager = scrollViewWithPage_->frame();
        // The pager is only moved and centred; its size stays as the base set it.
        scrollViewWithPage_->setFrame({(bounds().width() - pager.width()) / 2,
                                       above + scrollViewAboveViewPadding_, pager.width(),
                                       pager.height()});
    }
}

// With two of three questions answered this is false. An empty list, or info without a question
// array, counts as answered, so playing then locks nothing.
bool AudioComprehensiveTestTemplate::allAnswered() const {
    return !questionArray_.isArray() || answeredItemArray().size() >= questionArray_.count();
}

void AudioComprehensiveTestTemplate::handleBeginPlayAudio() {
    if (allAnswered()) return;  // the player stays free
    if (audioPlayer_) audioPlayer_->setUserInteractionEnabled(false);
    showListeningQuestions();
}

void AudioComprehensiveTestTemplate::showListeningQuestions() {
    ListenComprehensiveTestTemplate::showListeningQuestions();
    // Locks first and then undoes it if the answers are already in. The lock is repeated here
    // because createCustomView can call this method without any playback having begun.
    if (audioPlayer_) audioPlayer_->setUserInteractionEnabled(false);
    if (hasFinishAnswer()) {
        if (audioPlayer_) audioPlayer_->setUserInteractionEnabled(true);
        // A page opened again after submission shows its questions for reading only.
        for (const auto& page : templateArray()) page->setCanAnswer(false);
    }
}

void AudioComprehensiveTestTemplate::handleAudioDidFinished() {
    countCompletePlay();
}

void AudioComprehensiveTestTemplate::didQuestionAnswered_everDoWronged(std::int32_t index,
                                                                       bool everDoWronged) {
    // With one result there is nothing to wait for, so the first choice is submitted and the base
    // handling is skipped.
    if (answerResultArray().size() == 1) {
        confirmAnswer();
        return;
    }
    ListenComprehensiveTestTemplate::didQuestionAnswered_everDoWronged(index, everDoWronged);
}

void AudioComprehensiveTestTemplate::declareGetAllRightAnswer() {
    // A single-question page stays where it is after its coins; the student moves on.
    if (answerResultArray().size() == 1) return;
    ListenComprehensiveTestTemplate::declareGetAllRightAnswer();
}

void AudioComprehensiveTestTemplate::actionAfterAnswerWhenVerticalScroll() {
    ListenComprehensiveTestTemplate::actionAfterAnswerWhenVerticalScroll();
    // Releases the lock set when playback began, so the student can replay the recording.
    if (audioPlayer_) audioPlayer_->setUserInteractionEnabled(true);
}

double AudioComprehensiveTestTemplate::getOffsetWhenNoExplanationImageView() const {
    return articleViewHeight_ - 40;
}

// Builds the area that the questions and the text share. It needs both the pager and the text
// view, and it takes their frames before they change parent, since a frame is relative to the
// parent.
void AudioComprehensiveTestTemplate::showArticleViewOption() {
    if (!articleView_ || !scrollViewWithPage_) return;
    const double playerBottom = audioPlayer_ ? audioPlayer_->frame().maxY() : 0;
    const gfx::Rect pager = scrollViewWithPage_->frame();
    const double textHeight = articleView_->frame().height();
    transitionView_ =
        ui::View::create({pager.x(), 0, pager.width(), std::max(textHeight, pager.height())});
    transitionView_->setBackgroundColor(gfx::Color::clear());
    transitionView_->setAccessibilityIdentifier("listeningTransition");
    // The text starts invisible, so the questions stay in view until the student switches.
    articleView_->setAlpha(0);
    double pagerTop = 0;
    if (explanationImageView_) {
        const gfx::Rect picture = explanationImageView_->frame();
        gfx::Rect t = transitionView_->frame();
        t.origin.y = playerBottom + explanationAudioSpadding_;
        // With text 500 high, a picture of 134.4, a gap of 10 and scale_ 1, the area is 500 +
        // 134.4 + 10 - 80 = 564.4 high.
        t.size.height = textHeight + picture.height() + scrollViewAboveViewPadding_ - 80 * scale_;
        transitionView_->setFrame(t);
        // From here the picture's position is relative to the shared view, so it moves to the top
        // at y 0.
        explanationImageView_->setFrame(
            {(t.width() - picture.width()) / 2, 0, picture.width(), picture.height()});
        transitionView_->addSubview(explanationImageView_);
        pagerTop = picture.height() + scrollViewAboveViewPadding_;
    } else {
        gfx::Rect t = transitionView_->frame();
        t.origin.y = playerBottom + scrollViewAboveViewPadding_;
        transitionView_->setFrame(t);
    }
    addSubview(transitionView_);
    const gfx::Rect t = transitionView_->frame();
    scrollViewWithPage_->setFrame(
        {(t.width() - pager.width()) / 2, pagerTop, pager.width(), pager.height()});
    transitionView_->addSubview(scrollViewWithPage_);
    // The text takes the pager's place, as wide as the shared area and never below it.
    double height = textHeight;
    // In the same example the text starts at 144.4 and would end at 644.4, so it is cut to 564.4 -
    // 144.4 = 420. Without a picture it starts at 0 in an area at least as high as itself and
    // keeps its full height.
    if (pagerTop + height > t.height()) height = std::max(0.0, t.height() - pagerTop);
    articleView_->setFrame({0, pagerTop, t.width(), height});
    transitionView_->addSubview(articleView_);
    if (stepByStepHelper_) {
        // The reader gets its height limit before it places its button; the button is then moved
        // onto the page.
        stepByStepHelper_->setLimitedHeight(height);
        stepByStepHelper_->placeNextSentenceButton();
        convertNextSentenceButtonToSelf();
    }

    // Set before the call at the end, which reads this flag and, while it is false, hides the
    // "Next" button.
    isShowArticle_ = false;
    createArticleButton();
    if (auto button = articleBtn()) button->setAccessibilityIdentifier("articleButton");
    resetArticleButtonPosition();
    alterArticleAndQuestions();
}

void AudioComprehensiveTestTemplate::alterArticleAndQuestions() {
    auto next = stepByStepHelper_ ? stepByStepHelper_->nextSentenctButton() : nullptr;
    auto all = stepByStepHelper_ ? stepByStepHelper_->showAllButton() : nullptr;
    if (isShowArticle_) {
        // "Next" comes back with the text only while the reader still has a sentence to show.
        if (next && stepByStepHelper_->canShowNext()) next->setHidden(false);
        if (all) all->setAlpha(1);
    } else if (next) {
        // The button is a child of the page and not of the text, so it does not disappear with the
        // text and has to be hidden by itself.
        next->setHidden(true);
    }
    if (isShowArticle_ && needSpeechRecognize()) {
        // In the study part the text, once shown, stays: the student reads it aloud.
        if (auto button = articleBtn()) button->setHidden(true);
        // The recorder first, then the bar, whose buttons stay reachable over the recorder.
        if (auto recorder = studentComapreRecorder()) bringSubviewToFront(recorder);
        if (auto bar = studentAskForHelpView()) {
            bringSubviewToFront(bar);
            bar->setAlpha(1);
            bar->showNextPageButton();
        }
    }
    // Raised within its own parent, whichever view that is, so that nothing beside it covers it.
    if (all && all->superview()) all->superview()->bringSubviewToFront(all);
    ListenComprehensiveTestTemplate::alterArticleAndQuestions();
    resetArticleButtonPosition();
}

void AudioComprehensiveTestTemplate::resetArticleButtonPosition() {
    auto button = articleBtn();
    if (!button) return;
    gfx::Size offset{25, 5};
    if (DeviceTools::isPad())
        offset = {51, 21};
    else if (DeviceTools::is5p5InchPhone())
        offset = {28.7, 18.3};
    else if (DeviceTools::is4p7InchPhone())
        offset = {29.325, 5.865};
    // Placed against the page and not the shared view, so the button keeps its corner whatever the
    // height of the text.
    PositionTools::placeView_atTheLeftBottomOfTheView_offset(button, sharedAs<ui::View>(), offset);
}

// For a clip from 10 to 70 seconds, two complete plays and a current position of 25, this gives 25
// + 2 * 60 - 10 = 135: two full clips and 15 seconds of the third. After clear there is no player
// and the result is 0, so the duration has to be read before that.
double AudioComprehensiveTestTemplate::listenedDuration() const {
    if (!audioPlayer_) return 0;
    const double start = audioPlayer_->initialPlaybackTime();
    const double clip = audioPlayer_->endPlaybackTime() - start;
    return audioPlayer_->getCurrentPlaybackTime() + double(playCount_) * clip - start;
}

void AudioComprehensiveTestTemplate::setAudioDurationStatisticInfo() {
    ListenComprehensiveTestTemplate::setAudioDurationStatisticInfo();
    const double duration = listenedDuration();
    // Stored whether or not the message is shown; the statistics switch affects just the display.
    examArticleInfo_.set("duration", duration);
    if (CommonGlobal::sharedInstance().canShowStatisticData()) {
        char message[96];
        // The format must take exactly one double. A text longer than the buffer is cut, not
        // written past its end.
        std::snprintf(message, sizeof message, kDurationMessage, duration);
        AutoRemoveMessageView::show_withContainerView_duration_completion(
            message, sharedAs<ui::View>(), 2, {});
    }
}

void AudioComprehensiveTestTemplate::didRecordBegin() {
    ListenComprehensiveTestTemplate::didRecordBegin();
    if (audioPlayer_) audioPlayer_->pause();
}

void AudioComprehensiveTestTemplate::didRecordFinish() {
    ListenComprehensiveTestTemplate::didRecordFinish();
    if (auto bar = studentAskForHelpView()) {
        // The type is assigned before the button is shown, so it appears in its final form.
        bar->assignGuidanceButtonType(1);
        bar->showGuidanceButton();
    }
    convertNextSentenceButtonToSelf();
}

void AudioComprehensiveTestTemplate::clear() {
    if (!audioPlayer_) return;
    audioPlayer_->clear();
    // Dropping the pointer makes a second clear harmless, and the null checks in the other methods
    // then skip the player.
    audioPlayer_.reset();
}
