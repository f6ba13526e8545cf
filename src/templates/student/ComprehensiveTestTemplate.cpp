/*
 * Runs a page of sub-questions from set-up to scoring. createCustomView resets the state and, when
 * there are questions, builds the pager, whose child pages report back through a delegate and two
 * callbacks. Picks land in answerResultArray_ by page index, and the confirm button appears when
 * the last open question is answered. confirmAnswer goes through the hook for the scroll direction
 * to actionAfterAnswer, which reveals the answers, totals score and coins and fills the quiz
 * arrays. Two flags guard this path: hasFinishAnswer_ lets a submission run once, and completed_
 * lets the run be told once that the page is over.
 */
#include "src/templates/student/ComprehensiveTestTemplate.h"

#include <algorithm>

#include "base/NotificationCenter.h"
#include "base/RunLoop.h"
#include "gfx/AttributedString.h"
#include "gfx/Font.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/Common/tools/PositionTools.h"
#include "src/Common/widgets/PLEUICreator.h"
#include "src/exam/run/ScoreCoinManager.h"
#include "src/exam/run/TestInfoManager.h"
#include "src/stats/ReadChecker.h"
#include "src/templates/student/StudentAskHelpView.h"
#include "ui/Button.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/PageControl.h"
#include "ui/ScrollView.h"
#include "ui/SwipeGestureRecognizer.h"
#include "ui/Touch.h"
#include "ui/ViewController.h"

using base::Value;

namespace comprehensive_test {
// Compared with the run's contentSource(). A match turns off coins, speech and the saving of exam
// results.
constexpr std::int64_t kNotebook = 1;
// Compared with the run's courseSection(). A match turns speech recognition off.
constexpr std::int64_t kListeningSection = 2;
}  // namespace comprehensive_test

std::shared_ptr<ComprehensiveTestTemplate> ComprehensiveTestTemplate::create(
    const gfx::Rect& frame, const base::Value& info) {
    return ui::View::make<ComprehensiveTestTemplate>(frame, info.copy());
}

ComprehensiveTestTemplate::~ComprehensiveTestTemplate() {
    templateArray_.clear();
    // This flag is kept in the run and not in the page, so it has to be switched off here, or a
    // later page could go on counting sub-questions in its title.
    courseRun().setShowSubTestIndex(false);
    if (readChecker_) readChecker_->clear();
    readChecker_.reset();
}

void ComprehensiveTestTemplate::createCustomView() {
    // The frame has no countdown, explanation button or answer list of its own.
    hasFinishAnswer_ = false;
    initStatisticInfo();
    // The progress title starts at the first sub-question, not where the last page left it.
    courseRun().setSubTestIndex(0);
    // initVariables is virtual: an override can supply the questions, the scroll type and the
    // pager height at this point. checkShowSubTitle reads the first two, so it has to come after.
    initVariables();
    checkShowSubTitle();
    // questionArray_ starts empty, so unless it has been filled by now there is no pager and
    // scrollViewWithPage_ stays null. Code that can run without a pager tests for that.
    if (questionArray_.isArray() && questionArray_.count() > 0) createPageWithScrollView();
}

void ComprehensiveTestTemplate::whenPageTransitionFinished() {
    ExamTemplateWithStatisticView::whenPageTransitionFinished();
    const auto control = scrollViewWithPage_ ? scrollViewWithPage_->pageControl() : nullptr;
    actionWhenScrollEndDecelerating(control ? control->currentPage() : 0);
}

void ComprehensiveTestTemplate::initVariables() {
    answerResultArray_.clear();
    doRightItemArray_.clear();
    answeredItemArray_.clear();
    quizAnswersArray_ = Value::array();
    quizQuestionsIdArray_ = Value::array();
    quizCorrectnessArray_ = Value::array();
    // 0 is the paged layout and 1 the vertical list. The spacing, the swipe rule, the title and
    // the submission path all branch on this value.
    scrollType_ = 0;
    hasMedia_ = false;
    canPlayAnswerResultAudio_ = true;
    questionOffsetY_ = 0;
}

// Builds one child page per question. templateArray_ and answerResultArray_ grow together in the
// loop, so index i means the same sub-question in both, in the pager and in the callbacks. Only
// templateArray_ is cleared here; answerResultArray_ is emptied in initVariables, which must
// therefore run before any rebuild.
void ComprehensiveTestTemplate::createPageWithScrollView() {
    templateArray_.clear();
    const gfx::Rect pagerFrame{0, 0, bounds().width() - getScrollViewOffset(), scrollViewHeight_};
    scrollViewWithPage_ = PLEUIScrollViewWithPageControl::create(pagerFrame, questionArray_,
                                                                 static_cast<int>(scrollType_));
    addSubview(scrollViewWithPage_);
    scrollViewWithPage_->setDelegate(sharedAs<ComprehensiveTestTemplate>());
    scrollViewWithPage_->scrollView()->setScrollEnabled(true);
    scrollViewWithPage_->setBackgroundColor(gfx::Color::clear());

    // Media in the page's own info is passed on to each question as MediaKey. The type tested
    // below closes the child pages to answers.
    const bool media = info_.has("audio") || info_.has("video");
    const bool closed = info_.get("type_string").stringValue() == "group_test_item_audio";
    std::weak_ptr<ComprehensiveTestTemplate> weak = sharedAs<ComprehensiveTestTemplate>();
    std::int32_t i = 0;
    for (const Value& question : questionArray_.items()) {
        // A question that is not a dictionary still gets a page, from an empty record, so that the
        // indexes keep step with questionArray_. The copy keeps the keys added below out of the
        // question list.
        Value record = question.isDictionary() ? question.copy() : Value::dictionary();
        record.set("ShowAsSingleItem", Value(hasMedia_));
        record.set("ScrollType", Value(scrollType_));
        if (media) record.set("MediaKey", Value(true));
        auto page =
            StudentSimpleSelectTextAnswerTemplate::create(scrollViewWithPage_->frame(), record);
        page->setCanAnswer(!closed);
        page->setCanPlayAudio(canPlayAnswerResultAudio_);
        double offsetY = questionOffsetY_;
        // In the vertical list the first page has offset 0 and each later one 20 * scale_, so a
        // scale of 1.5 gives 30. The paged layout uses questionOffsetY_ as it stands.
        if (scrollType_ == 1) {
            offsetY = i == 0 ? 0 : 20 * scale_;
            questionOffsetY_ = 20 * scale_;
        }
        scrollViewWithPage_->addSubview_withIndex_offsetY(page, i, offsetY);
        page->setDelegate(sharedAs<ComprehensiveTestTemplate>());
        page->setViewIndex(i);
        page->setAccessibilityIdentifier("subQuestion-" + std::to_string(i));
        templateArray_.push_back(page);
        // This object holds the child page and the child holds the callback. A strong reference
        // here would close a cycle and keep both alive, hence the weak pointer.
        page->setDidGetARightAnswer([weak](const std::string& itemId) {
            if (auto self = weak.lock()) self->doRightItemArray_.push_back(itemId);
        });
        // A blank record goes in first, so a sub-question without a pick still has its slot. Its
        // answerArray is made an array because actionAfterAnswer walks through its items.
        answerResultArray_.emplace_back();
        answerResultArray_.back().answerArray = Value::array();
        // i is captured by value, so each callback keeps the index of its own page after the loop
        // has moved on.
        page->setDidSelectedAnswer(
            [weak, i](const ExamAnswerInfo& info, const std::string& text, bool right) {
                if (auto self = weak.lock()) self->handleSelectedAnswer(info, text, i, right);
            });
        ++i;
    }
}

// Replaces the whole record, so a changed pick leaves nothing of the earlier one to be scored. The
// text and the flag go unused here because the record itself carries answerResult.
void ComprehensiveTestTemplate::handleSelectedAnswer(const ExamAnswerInfo& record,
                                                     const std::string& text, std::int32_t index,
                                                     bool right) {
    (void)text;
    (void)right;
    if (index < 0 || static_cast<std::size_t>(index) >= answerResultArray_.size()) return;
    answerResultArray_[static_cast<std::size_t>(index)] = record;
}

// Counts different sub-questions, since changing a pick can send the same index again. With three
// questions the calls 0, 0, 2 leave two entries and no button; a call for 1 then makes three and
// creates it.
void ComprehensiveTestTemplate::didQuestionAnswered_everDoWronged(std::int32_t index, bool) {
    if (std::find(answeredItemArray_.begin(), answeredItemArray_.end(), index) ==
        answeredItemArray_.end())
        answeredItemArray_.push_back(index);
    if (answeredItemArray_.size() == questionArray_.count() && !confirmAnswerButton_)
        createConfirmButton();
}

void ComprehensiveTestTemplate::createConfirmButton() {
    const bool pad = DeviceTools::isPad();
    const gfx::Font font =
        pad ? gfx::Font(PLECommonTools::getPingFangFontNameByName("PingFangSC-Light"), 25)
            : gfx::Font::systemFont(17);
    std::weak_ptr<ComprehensiveTestTemplate> weak = sharedAs<ComprehensiveTestTemplate>();
    confirmAnswerButton_ =
        PLEUICreator::createButtonWithTitle_titleColor_font_frame_buttonType_target_action(
            kConfirmTitle, gfx::Color::fromRGB255(240, 184, 0), font,
            pad ? gfx::Rect{0, 0, 100, 60} : gfx::Rect{0, 0, 85, 50}, ui::ButtonType::Custom,
            [weak](ui::Control&) {
                if (auto self = weak.lock()) self->confirmAnswer();
            });
    if (!confirmAnswerButton_) return;
    confirmAnswerButton_->setBackgroundColor(gfx::Color::clear());
    confirmAnswerButton_->setAccessibilityIdentifier("confirmAnswer");
    // Placed against the corner of the whole page and not of the pager, so scrolling the questions
    // does not move it.
    PositionTools::placeView_atTheRightBottomOfTheView_offset(
        confirmAnswerButton_, sharedAs<ui::View>(), pad ? gfx::Size{40, 40} : gfx::Size{5, 0});
}

bool ComprehensiveTestTemplate::gestureRecognizer_shouldReceiveTouch(
    ui::GestureRecognizer& recognizer, ui::Touch& touch) {
    if (!ExamTemplateWithStatisticView::gestureRecognizer_shouldReceiveTouch(recognizer, touch))
        return false;
    // Submission lifts the limit, so that a swipe over the pager can then lead on to the next
    // page. The vertical list has no sideways paging to protect.
    if (hasFinishAnswer_ || scrollType_ != 0 || !scrollViewWithPage_) return true;
    if (!dynamic_cast<ui::SwipeGestureRecognizer*>(&recognizer)) return true;
    // The touch is read in the pager's own coordinates, because bounds() is given in those too.
    return !scrollViewWithPage_->bounds().contains(touch.locationInView(scrollViewWithPage_));
}

void ComprehensiveTestTemplate::actionWhenScrollEndDecelerating(int index) {
    checkShowSubTitle();
    // The title text is built from the run, so the index must be stored there before updateTitle
    // asks for the progress.
    courseRun().setSubTestIndex(index);
    updateTitle();
}

void ComprehensiveTestTemplate::checkShowSubTitle() {
    const std::size_t count = questionArray_.isArray() ? questionArray_.count() : 0;
    // A vertical list has no single page in view to count from, and a lone question needs no
    // count.
    courseRun().setShowSubTestIndex(scrollType_ != 1 && count != 1);
}

void ComprehensiveTestTemplate::updateTitle() {
    // The controller is looked up as the next responder of the superview, so the title changes
    // only while this page sits directly in a controller's view. In any other place, or when
    // detached, nothing happens.
    auto parent = superview();
    if (!parent) return;
    auto controller = std::dynamic_pointer_cast<ui::ViewController>(parent->nextResponder());
    if (!controller) return;
    controller->setTitle(TestInfoManager::sharedInstance().getProgressInfo(courseRun()));
    if (auto navigation = controller->navigationController()) {
        gfx::TextAttributes title;
        title.font = gfx::Font(PLECommonTools::getPingFangFontNameByName("PingFangSC-Light"), 16);
        title.foregroundColor = gfx::Color::black();
        navigation->navigationBar()->setTitleTextAttributes(title);
    }
}

void ComprehensiveTestTemplate::initCompareRecorder() {
    // The spoken part of the page belongs to the study runs only.
    if (needSpeechRecognize()) ExamTemplateWithStatisticView::initCompareRecorder();
}

bool ComprehensiveTestTemplate::isFromWrongNote() const {
    return courseRun().contentSource() == comprehensive_test::kNotebook;
}

bool ComprehensiveTestTemplate::needSpeechRecognize() const {
    // All three conditions must hold. actionAfterAnswer reads the same answer: where speech is not
    // wanted, it creates the next arrow itself.
    const CourseRun& run = courseRun();
    return !run.isExam() && run.courseSection() != comprehensive_test::kListeningSection &&
           !isFromWrongNote();
}

bool ComprehensiveTestTemplate::canAddCoin(std::int64_t coins) const {
    return coins > 0 && !isFromWrongNote();
}

void ComprehensiveTestTemplate::confirmAnswer() {
    if (hasFinishAnswer_) return;
    // Set before the hooks run, so a second tap cannot score the page again. The button below is
    // hidden but kept, because didQuestionAnswered_everDoWronged would make a new one if the
    // pointer were null.
    hasFinishAnswer_ = true;
    if (confirmAnswerButton_) confirmAnswerButton_->setHidden(true);
    if (scrollType_ != 0)
        actionAfterAnswerWhenVerticalScroll();
    else
        actionAfterAnswerWhenHorizontalScroll();
}

// Also changes the shared totals, so call it once per record. An answerResult of 0 is right and
// any other value wrong. Results of 0, 1 and 0 return 30, 0 and 30, which makes 60 coins, with 30
// booked to the wrong total.
std::int64_t ComprehensiveTestTemplate::calculateScore(std::int64_t answerResult) {
    if (answerResult != 0) {
        everDoWronged_ = true;
        ScoreCoinManager::sharedInstance().saveWrongScore(kSubQuestionPoints);
        return 0;
    }
    ScoreCoinManager::sharedInstance().saveRightScore(kSubQuestionPoints);
    return kSubQuestionPoints;
}

// Meant to run once per page, since it appends to the quiz arrays without emptying them. With
// addCoinsNow false the coins are only returned and kept in totalAcquiredGold_, and adding them is
// left to the caller.
std::int64_t ComprehensiveTestTemplate::actionAfterAnswer(bool addCoinsNow) {
    if (!needSpeechRecognize()) createNextArrow();
    createNextSwipe();
    base::NotificationCenter::defaultCenter().post(
        StudentSimpleSelectTextAnswerTemplate::kMsgShowRightAnswer);

    auto exams = StudentExamManager::sharedInstance();
    const bool notebook = isFromWrongNote();
    std::int64_t coins = 0;
    std::size_t rightCount = 0;
    for (const ExamAnswerInfo& record : answerResultArray_) {
        // Notebook answers count towards the score totals but are not written to the exam results.
        if (notebook) {
            coins += calculateScore(record.answerResult);
        } else if (record.itemId && exams && exams->isExamItemAnswered(*record.itemId)) {
            // Already recorded: neither score nor coins a second time.
        } else {
            coins += calculateScore(record.answerResult);
            if (exams)
                exams->saveExamResultByItemId_answer_score(record.itemId, record.answerArray,
                                                           record.score);
        }
        // This stands outside the branches, so an answer recorded earlier still counts for the
        // percentage although it earns nothing now.
        if (record.answerResult == 0) ++rightCount;
        if (record.itemId) quizQuestionsIdArray_.append(Value(*record.itemId));
        quizCorrectnessArray_.append(Value(record.answerResult == 0 ? 1 : 0));
        // The answers of all records go into one flat list: a record with two answers adds two
        // entries here but a single correctness mark.
        for (const Value& answer : record.answerArray.items())
            quizAnswersArray_.append(answer.copy());
    }
    const std::size_t count = answerResultArray_.size();
    // The whole-number division comes before the product: seven of seven gives 14 * 7 = 98, and
    // three right of four gives 25 * 3 = 75. The test for 0 avoids a division by zero.
    finalScore_ = count == 0 ? 0 : static_cast<double>((100 / count) * rightCount);
    totalAcquiredGold_ = coins;
    if (addCoinsNow && canAddCoin(coins)) addCoin(coins);
    if (everDoWronged_) StudentBaseTestTemplateView::declareGetWrongAnswer();
    return coins;
}

void ComprehensiveTestTemplate::startReadingStatistic() {
    const std::int64_t words = totalWordCount();
    if (words < 1) return;
    // A checker made earlier is used again. The callback is set before the timer starts, so that
    // the finish finds it in place.
    if (!readChecker_) readChecker_ = ReadChecker::initWithReadingWordCount(words);
    std::weak_ptr<ComprehensiveTestTemplate> weak = sharedAs<ComprehensiveTestTemplate>();
    readChecker_->setDidFinishRead([weak] {
        if (auto self = weak.lock()) self->actionAfterDidFinishRead();
    });
    readChecker_->startReadTimer();
}

void ComprehensiveTestTemplate::declareGetAllRightAnswer() {
    // While the button exists, a call only takes it away and returns. The next call is the one
    // that reports the page as done.
    if (confirmAnswerButton_) {
        confirmAnswerButton_->removeFromSuperview();
        confirmAnswerButton_.reset();
        return;
    }
    if (!completed_) {
        completed_ = true;
        ExamTemplateWithStatisticView::declareGetAllRightAnswer();
    }
}

void ComprehensiveTestTemplate::gotoNextPage() {
    // The arrow, the swipe and the ask-for-help bar may all reach here: the run moves on once.
    if (!completed_) {
        // completed_ is shared with declareGetAllRightAnswer. The base version is called directly,
        // because this class's own would spend the call on removing a button that is still there.
        completed_ = true;
        ExamTemplateWithStatisticView::declareGetAllRightAnswer();
    }
    clear();
}

void ComprehensiveTestTemplate::createTransparentAskForHelpView() {
    // The base call comes first because the callback below is set on the bar that it prepares.
    ExamTemplateWithStatisticView::createTransparentAskForHelpView();
    std::weak_ptr<ComprehensiveTestTemplate> weak = sharedAs<ComprehensiveTestTemplate>();
    studentAskForHelpView()->setDidClickedNextButtonAndDoActionsBySelf([weak] {
        if (auto self = weak.lock()) self->gotoNextPage();
    });
}
