/*
 * Runs a listening page from set-up through answering to reading the transcript aloud.
 * initVariables and createCustomView prepare the state, and countCompletePlay opens the result
 * sounds. actionAfterAnswerWhenVerticalScroll then resizes the pager and builds articleView_,
 * which is filled by the sentence helper, by the annotation tools or directly with text.
 * alterArticleAndQuestions fades between that view and the pager and starts the reading
 * statistics. Recorder callbacks arrive through the delegate set in
 * customActionsForCompareReocder; speechResult_ and hasCompareFinish_ together decide when the
 * result picture appears.
 */
#include "src/templates/student/ListenComprehensiveTestTemplate.h"

#include <algorithm>

#include "base/NotificationCenter.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/Notifications.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/Common/tools/StringTools.h"
#include "src/Common/widgets/PLTextViewWithDictionaryView.h"
#include "src/exam/run/TestInfoManager.h"
#include "src/media/ShowSpeechResultManager.h"
#include "src/media/SpeechEvaluationResult.h"
#include "src/pages/PLArticleTextViewAnnotation.h"
#include "src/templates/student/StudentAskHelpView.h"
#include "src/templates/student/StudentStepByStepHelper.h"
#include "src/tracking/PLEDataCollectorGlobal.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/ScrollView.h"

using base::Value;

namespace listen_comprehensive {
constexpr std::int64_t kStudySection = 0;
const gfx::Color kFootnoteColor = gfx::Color::fromRGB255(240, 184, 0);

}  // namespace listen_comprehensive

namespace lct = listen_comprehensive;

// The recorder was given this page as its delegate, so the link is cleared here in case the
// recorder is still held elsewhere when the page goes.
ListenComprehensiveTestTemplate::~ListenComprehensiveTestTemplate() {
    if (auto recorder = studentComapreRecorder()) recorder->setDelegate({});
}

void ListenComprehensiveTestTemplate::createCustomView() {
    // The base builds its views first; the lines below work on the pager and would skip it if it
    // did not exist yet.
    ComprehensiveTestTemplate::createCustomView();
    if (scrollViewWithPage_) scrollViewWithPage_->scrollView()->setScrollEnabled(true);
    hasCompareFinish_ = false;
    playCount_ = 0;
    if (needSpeechRecognize()) createTransparentAskForHelpView();
    // A page the student has not passed yet moves on only once answered.
    addSwipeGesture();
}

double ListenComprehensiveTestTemplate::getScrollViewOffset() const {
    return DeviceTools::isPad() ? 102 : 60;
}

void ListenComprehensiveTestTemplate::initVariables() {
    ComprehensiveTestTemplate::initVariables();
    // These assignments follow the base call so that the base's own set-up cannot overwrite them.
    speechTotalGold_ = speechTotalCredit_ = 0;
    scrollType_ = 1;
    canPlayAnswerResultAudio_ = false;
    const Value list = info_.get("list");
    // A missing or malformed "list" becomes an empty array, so later count() calls see 0 questions
    // instead of a value of another type.
    questionArray_ = list.isArray() ? list.copy() : Value::array();
    hasMedia_ = true;
    CourseRun& run = courseRun();
    run.setSubTestIndex(0);
    run.setDidListen(true);
    updateTitle();
}

std::optional<std::string> ListenComprehensiveTestTemplate::getText() {
    std::string text = getSourceText();
    if (text.empty()) return std::nullopt;
    return text;
}

void ListenComprehensiveTestTemplate::showListeningQuestions() {
    for (const auto& page : templateArray()) page->setCanAnswer(true);
    // initVariables sets scrollType_ to 1, so this jump to the first page and the scroll lock
    // apply only where the type has been changed to 0 since.
    if (scrollType_ == 0 && scrollViewWithPage_) {
        scrollViewWithPage_->scrollViewToPage(0);
        scrollViewWithPage_->scrollView()->setScrollEnabled(false);
    }
    updateTitle();
}

void ListenComprehensiveTestTemplate::notifyCanPlayAnswerResultAudio() {
    base::NotificationCenter::defaultCenter().post(notify::kEnablePlayAudio);
}

void ListenComprehensiveTestTemplate::countCompletePlay() {
    // The count saturates at kMaxPlayCount: 4 becomes 5, and a further play gives min(6, 5) = 5.
    // The notification below is still posted for plays beyond the limit.
    playCount_ = std::min(playCount_ + 1, kMaxPlayCount);
    everAudioPlayedOnce_ = true;
    notifyCanPlayAnswerResultAudio();
}

void ListenComprehensiveTestTemplate::stopRecord() {
    if (auto recorder = studentComapreRecorder()) recorder->actionsBeforeStopRecord();
}

// The "tree" entry may be an array or a string; an empty one of either kind, or a value of another
// type, counts as no tree.
bool ListenComprehensiveTestTemplate::hasLogicTree() const {
    const Value tree = info_.get("tree");
    if (tree.isArray()) return tree.count() > 0;
    return tree.isString() && !tree.stringValue().empty();
}

std::string ListenComprehensiveTestTemplate::listeningText() const {
    const std::string source = getSourceTextWithInfo(info_);
    if (hasLogicTree())
        return StringTools::getTextWithoutLogicTreeCharacater(source).value_or(std::string());
    return PLArticleTextViewAnnotation::getFinalArticleText(source);
}

gfx::Color ListenComprehensiveTestTemplate::getTextViewTextColor() const {
    return gfx::Color::darkGray();
}

void ListenComprehensiveTestTemplate::actionAfterAnswerWhenVerticalScroll() {
    // Answer handling runs before any layout, and the coins it returns are kept until the views
    // are ready, near the end of the method.
    const std::int64_t coins = actionAfterAnswer(false);
    if (!scrollViewWithPage_) return;

    // The text takes the room from the pager's top down to the recorder (or the next arrow).
    std::shared_ptr<ui::View> anchor;
    if (needSpeechRecognize())
        anchor = studentComapreRecorder();
    else
        anchor = nextButton();
    // Without an anchor the page's bottom edge is used. With the anchor at 700, the pager at 100
    // and scale_ 1, the height is 700 - 100 + 4 = 604, and the branch without an explanation
    // picture raises it to 634.
    const double anchorTop = anchor ? anchor->frame().y() : bounds().height();
    const gfx::Rect pager = scrollViewWithPage_->frame();
    articleViewHeight_ = anchorTop - pager.y() + 4 * scale_;
    if (explanationImageView_) {
        // With an explanation picture the anchor-based height is dropped: a margin of 20, a
        // picture of 200 and a pager of 500 give 720. `pager` is a copy taken before the resize
        // below, so both calculations use the old height.
        articleViewHeight_ = DeviceTools::byDevice(20, 18, 11.73, 10) +
                             explanationImageView_->frame().height() + pager.height();
        const double arrow = nextButton() ? nextButton()->frame().height() : 0;
        const double less = DeviceTools::byDevice(50, 20, 29.325, 25);
        scrollViewWithPage_->resetScrollViewHeight(std::max(0.0, pager.height() - arrow - less));
    } else {
        articleViewHeight_ += 30;
        scrollViewWithPage_->resetScrollViewHeight(
            std::max(0.0, getOffsetWhenNoExplanationImageView()));
    }
    scrollViewWithPage_->scrollToBottom(true);

    const std::string text = listeningText();
    if (!text.empty()) {
        // The tools get the raw source, while the view gets the cleaned text from listeningText().
        if (auto tools = annotationTools()) tools->setOriginArticleText(getSourceText());
        const double width = bounds().width() - 2 * articleViewWidthOffset_;
        const double height = std::max(0.0, articleViewHeight_ - articleViewHeightOffset_);
        articleView_ = PLTextViewWithDictionaryView::create({0, 0, width, height}, text);
        articleView_->setTextColor(getTextViewTextColor());
        articleView_->setFont(PLECommonTools::getSanfranciscoLightFontWithSize(
            DeviceTools::byDevice(30, 24, 21.114, 18)));
        articleView_->setBackgroundColor(gfx::Color::clear());
        articleView_->setEditable(false);
        articleView_->setAccessibilityIdentifier("listeningText");
        // The order of these cases matters: speech recognition wins over the notebook run, and
        // footnotes are considered only when neither applies. If no case matches, the view keeps
        // the full text it was created with.
        if (needSpeechRecognize()) {
            createTextViewHelper();
        } else if (isFromWrongNote()) {
            createTextViewForWrongNote();
        } else if (PLArticleTextViewAnnotation::isMatchedAnnotationFromString(getSourceText(),
                                                                              std::nullopt)) {
            if (!annotationTools_) {
                annotationTools_ = std::make_shared<PLArticleTextViewAnnotation>();
                annotationTools_->setInfoDict(info_);
            }
            annotationTools_->setOriginArticleText(getSourceText());
            annotationTools_->addArticleAnnotaionsWithTextView(
                articleView_, text, lct::kFootnoteColor, gfx::Color::white());
        }
        // This hook does nothing here; a subclass that overrides it can rely on articleView_ being
        // created and filled. It is not called when the page has no listening text.
        showArticleViewOption();
    }
    // Raised after the text view has been set up, so that views added to this page in the meantime
    // do not cover the arrow.
    if (auto arrow = nextButton()) bringSubviewToFront(arrow);
    if (canAddCoin(coins)) addCoin(coins);
    courseRun().updateFurthestPageIndex();
}

void ListenComprehensiveTestTemplate::createTextViewHelper() {
    if (!articleView_) return;
    // The view was created with the whole transcript; it is emptied so that the helper can reveal
    // the sentences one by one.
    articleView_->setText("");
    if (!stepByStepHelper_) {
        stepByStepHelper_ =
            StudentStepByStepHelper::initWithTextView_info_limitedHeight_containerView(
                articleView_, info_, articleView_->frame().height(), sharedAs<ui::View>());
    }
    // This page owns the helper and the helper keeps the callback, so a strong capture would form
    // a cycle and neither would be released.
    std::weak_ptr<ListenComprehensiveTestTemplate> weak =
        sharedAs<ListenComprehensiveTestTemplate>();
    // The callback is in place before showFirstSentence, so a sentence reported by that call
    // already reaches handleShowNextSentence.
    stepByStepHelper_->setDidShowNextSentence([weak](const std::string& sentence) {
        if (auto self = weak.lock()) self->handleShowNextSentence(sentence);
    });
    stepByStepHelper_->showFirstSentence();
}

void ListenComprehensiveTestTemplate::createTextViewForWrongNote() {
    if (!articleView_) return;
    articleView_->setText("");
    if (!stepByStepHelper_) {
        stepByStepHelper_ =
            StudentStepByStepHelper::initWithTextView_info_limitedHeight_containerView(
                articleView_, info_, articleView_->frame().height(), sharedAs<ui::View>());
    }
    stepByStepHelper_->showAllSentences();
    // With every sentence on screen the button has nothing left to reveal.
    if (auto all = stepByStepHelper_->showAllButton()) all->setHidden(true);
}

void ListenComprehensiveTestTemplate::handleShowNextSentence(const std::string& sentence) {
    if (auto bar = studentAskForHelpView()) bar->hideGuidanceButton();
    // Narrows the recorder's target from the whole text, set in customActionsForCompareReocder, to
    // the sentence now being read.
    if (auto recorder = studentComapreRecorder()) recorder->setTargetString(sentence);
    // Revealing everything by the button starts the reading statistic. Otherwise words are timed
    // only once the text has been on screen, so sentences prepared behind the questions are not
    // counted.
    if (stepByStepHelper_ && stepByStepHelper_->shownAllSentencesByForceButtonClicked())
        startReadingStatistic();
    else if (everTextShown_)
        beginWordStatistic(sentence);
}

// isShowArticle_ holds what this call will show, not what is visible now. From its initial false,
// the first call shows the questions with the button reading "Text" and flips the flag; the second
// shows the transcript with "Question".
void ListenComprehensiveTestTemplate::alterArticleAndQuestions() {
    if (auto button = articleBtn()) {
        button->setTitle_forState(isShowArticle_ ? "Question" : "Text", ui::ControlState::Normal);
        button->sizeToFit();
    }
    const double textAlpha = isShowArticle_ ? 1 : 0;
    if (articleView_) articleView_->setAlpha(textAlpha);
    if (scrollViewWithPage_) scrollViewWithPage_->setAlpha(1 - textAlpha);
    if (auto recorder = studentComapreRecorder()) recorder->setAlpha(textAlpha);
    isShowArticle_ = !isShowArticle_;
    if (textAlpha == 1) {
        everTextShown_ = true;
        if (stepByStepHelper_) {
            stepByStepHelper_->checkShowHelp();
            stepByStepHelper_->setHasRealShownSentence(true);
        }
        beginWordStatistic(listeningText());
        // Pages without speech recognition start the reading statistic here, once, however often
        // the student switches back. Pages with it start from handleShowNextSentence.
        if (!needSpeechRecognize() && !hasStartedReadingStatisticsForExam_) {
            hasStartedReadingStatisticsForExam_ = true;
            startReadingStatistic();
        }
    }
}

// Calls StudentBaseTestTemplateView directly, so an override in ComprehensiveTestTemplate is
// bypassed. The wrong sound needs one complete play and exactly one sub-question; with two the
// page stays silent here.
void ListenComprehensiveTestTemplate::declareGetWrongAnswer() {
    StudentBaseTestTemplateView::declareGetWrongAnswer();
    if (everAudioPlayedOnce_ && questionArray_.count() == 1) playWrongMusic();
}

void ListenComprehensiveTestTemplate::fillStatisticData() {
    Value right = Value::array();
    for (const std::string& id : doRightItemArray()) right.append(Value(id));
    const Value list = info_.get("list");
    // "total" is left untouched when the page has no list array, whereas "right" and "type" are
    // written regardless.
    if (list.isArray()) singlePageExamStatisticInfo_.set("total", std::int64_t(list.count()));
    singlePageExamStatisticInfo_.set("right", right);
    singlePageExamStatisticInfo_.set("type", 2);
    setAudioDurationStatisticInfo();
}

void ListenComprehensiveTestTemplate::setAudioDurationStatisticInfo() {
    examArticleInfo_.set("speed", 1);
}

// With 40 words shown by the helper and 100 in total, an unfinished reading gives 40 and a
// finished one 140. For a single-sentence text a finished reading gives 100, so that sentence is
// not added twice. Without a helper the shown part is 0.
void ListenComprehensiveTestTemplate::getExamArticleWordCount() {
    const std::int64_t shown =
        stepByStepHelper_ ? stepByStepHelper_->getStepByStepReadWordsCount() : 0;
    std::int64_t words = shown;
    if (readCompleted()) {
        const bool oneSentence = stepByStepHelper_ && stepByStepHelper_->onlyOneSentence();
        words = oneSentence ? totalWordCount() : shown + totalWordCount();
    }
    examArticleInfo_.set("wordCount", words);
}

void ListenComprehensiveTestTemplate::actionAfterDidFinishRead() {
    ComprehensiveTestTemplate::actionAfterDidFinishRead();
    if (courseRun().courseSection() == lct::kStudySection) beginWordStatisticFromReadingText();
}

void ListenComprehensiveTestTemplate::customActionsForCompareReocder() {
    auto recorder = studentComapreRecorder();
    if (!recorder) return;
    recorder->setDelegate(std::static_pointer_cast<CompareRecorderDelegate>(
        sharedAs<ListenComprehensiveTestTemplate>()));
    std::string target = getSourceText();
    // A page without source text falls back to its "tree" string, so the recorder has something to
    // compare with.
    if (target.empty()) target = info_.get("tree").stringValue();
    recorder->setTargetString(target);
}

// While recording, the help bar is made transparent and only the current sentence is requested
// from the helper; didRecordFinish undoes both.
void ListenComprehensiveTestTemplate::didRecordBegin() {
    if (auto bar = studentAskForHelpView()) bar->setAlpha(0);
    if (stepByStepHelper_) stepByStepHelper_->showCurrentSentence();
}

void ListenComprehensiveTestTemplate::didRecordFinish() {
    if (auto bar = studentAskForHelpView()) bar->setAlpha(1);
    if (stepByStepHelper_) stepByStepHelper_->showAllShownSentence();
}

void ListenComprehensiveTestTemplate::didRecognizeFinished(
    const std::shared_ptr<SpeechEvaluationResult>& result) {
    // A null result leaves the totals, the collected arrays and any waiting result as they were.
    if (!result) return;
    auto& collector = PLEDataCollectorGlobal::sharedInstance();
    if (!result->resultString().empty())
        collector.audioAsrArray.append(Value(result->resultString()));
    collector.audioCreditArray.append(Value(result->score()));
    speechTotalGold_ += result->coin();
    speechTotalCredit_ += result->score();
    speechResult_ = result;
    if (ShowSpeechResultManager::sharedInstance().showScore_withEqual_inView(
            result->score(), result->equal(), sharedAs<ui::View>()))
        ++shownScoreCount_;
    // The recognition result and the end of the comparison may arrive in either order. Whichever
    // comes second shows the picture: here if the comparison has already ended, otherwise in
    // didCompareFinished.
    if (hasCompareFinish_) showSpeechResultPicture();
}

void ListenComprehensiveTestTemplate::didCompareFinished() {
    hasCompareFinish_ = true;
    if (speechResult_) showSpeechResultPicture();
}

void ListenComprehensiveTestTemplate::showSpeechResultPicture() {
    if (!speechResult_) return;
    ShowSpeechResultManager::sharedInstance().showSpeechResultWithEqual_score_inView_isArticle(
        speechResult_->equal(), speechResult_->score(), sharedAs<ui::View>(), true);
    ++shownResultCount_;
    // Both halves of the pair are cleared, so the next recording again waits for its own result
    // and its own comparison.
    speechResult_.reset();
    hasCompareFinish_ = false;
}
