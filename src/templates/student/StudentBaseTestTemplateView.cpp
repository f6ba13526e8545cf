/*
 * Runs a question page from entry to result: it reads the right answers from the page's record,
 * judges each answer against them, and turns the outcome into sounds, reports, scores and
 * messages. An answer passes through saveAnswer and judgeAnswer; when the page is complete it
 * locks, confirmScore picks the kind of score, and declareGetAllRightAnswer tells the page engine.
 * everDoWronged_ decides between a right and a wrong score; a wrong answer or an opened
 * explanation sets it. The countdown is paused by the explanation and by notifications, and
 * running out also finishes the page. createCustomView must run before the first answer, as it
 * fills the answer lists.
 */
#include "src/templates/student/StudentBaseTestTemplateView.h"

#include <algorithm>

#include "base/NotificationCenter.h"
#include "base/RunLoop.h"
#include "gfx/Font.h"
#include "src/Common/state/CommonGlobal.h"
#include "src/Common/state/CommonInfoPersistenceManager.h"
#include "src/Common/state/StudentGlobal.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/Notifications.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/Common/tools/PositionTools.h"
#include "src/Common/widgets/AnswerItemButton.h"
#include "src/Common/widgets/AutoRemoveMessageView.h"
#include "src/Common/widgets/PLEUICreator.h"
#include "src/exam/results/StudentExamManager.h"
#include "src/exam/run/ScoreCoinManager.h"
#include "src/exam/run/TestInfoManager.h"
#include "src/media/PLEAudioManager.h"
#include "src/media/PelinorAudioPlayer.h"
#include "src/pages/GestureManager.h"
#include "src/pages/StudentPageManager.h"
#include "src/templates/student/ExplanationView.h"
#include "src/templates/student/MedalManager.h"
#include "src/tracking/AnswerResultInfo.h"
#include "src/tracking/EventReporter.h"
#include "ui/Button.h"
#include "ui/SwipeGestureRecognizer.h"
#include "ui/Touch.h"

namespace student_base_test {
// Unscoped with a 64-bit base, so the values compare directly with the integer that
// CourseRun::contentSource returns.
enum ContentSource : std::int64_t { Course = 0, Notebook = 1, Exam = 2 };

// Keeps the string items in their order and drops the others, so ["A", 3, "C"] gives two answers.
// That count decides whether the multiple-choice message shows and how many choices saveAnswer
// keeps.
std::vector<std::string> stringsOf(const base::Value& list) {
    std::vector<std::string> out;
    for (const base::Value& item : list.items()) {
        if (auto text = item.asString()) out.emplace_back(*text);
    }
    return out;
}

bool contains(const std::vector<std::string>& list, const std::string& value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}
}  // namespace student_base_test

std::shared_ptr<StudentBaseTestTemplateView> StudentBaseTestTemplateView::create(
    const gfx::Rect& frame, const base::Value& info) {
    return ui::View::make<StudentBaseTestTemplateView>(frame, info.copy());
}

// The timer, the notification center and the run loop can all outlive the page, so its ties to
// each are cut here.
StudentBaseTestTemplateView::~StudentBaseTestTemplateView() {
    if (countTimer_) countTimer_->stop();
    base::NotificationCenter::defaultCenter().removeObserver(this);
    base::RunLoop::main().cancelAll(this);
}

void StudentBaseTestTemplateView::createCustomView() {
    // A first value, so that an answer given before the transition ends still has a start time;
    // whenPageTransitionFinished sets it again, which keeps the transition out of the reported
    // answer time.
    enterTime_ = base::RunLoop::main().now();
    CourseRun& run = courseRun();
    if (!run.isExam()) createExplanation();
    // Outside this case countTimer_ stays null, and the methods that touch the countdown check for
    // that.
    if (run.contentSource() == student_base_test::Course &&
        StudentGlobal::sharedInstance().forCommonEndUser()) {
        createTimer();
        addTimerNotifications();
    }
    const base::Value right = info_.get("right");
    const base::Value list = info_.get("list");
    if (right.isArray()) {
        // The record's own "right" wins. Without it the last entry of "list" supplies the answers,
        // while getItemId takes the id from the first entry. If neither holds an array the list
        // stays empty and judgeAnswer neither scores nor reports.
        originalRightAnswerArray_ = student_base_test::stringsOf(right);
        if (originalRightAnswerArray_.size() >= 2) {
            AutoRemoveMessageView::show_withContainerView_completion(kMultipleChoiceMessage,
                                                                     sharedAs<ui::View>(), {});
        }
    } else if (list.isArray() && list.count() > 0 &&
               list.at(list.count() - 1).get("right").isArray()) {
        originalRightAnswerArray_ =
            student_base_test::stringsOf(list.at(list.count() - 1).get("right"));
    }
    // This copy shrinks as answers are found; originalRightAnswerArray_ stays whole, for judging
    // and for the limit in saveAnswer.
    rightAnswerArray_ = originalRightAnswerArray_;
    selectedAnswerArray_.clear();
    everDoWronged_ = false;
    if (!StudentGlobal::sharedInstance().forCommonEndUser()) {
        GestureManager::addSwipeGesture(sharedAs<ui::View>());
    }
}

void StudentBaseTestTemplateView::whenPageTransitionFinished() {
    StudentBaseTemplateView::whenPageTransitionFinished();
    enterTime_ = base::RunLoop::main().now();
}

// --- Countdown ---

void StudentBaseTestTemplateView::createTimer() {
    const double length = getCounterLength();
    // A length of 0 means a page without a countdown.
    if (length == 0) return;
    countTimer_ = CountTimer::createAsDefaultCountDownTimerWithInitialTime(length);
    addSubview(countTimer_);
    const gfx::Size size = countTimer_->bounds().size;
    // Leaves a gap of 50 * scale_ at the right and 60 * scale_ at the top. With scale 1, a page
    // 1024 wide and a timer of 100 x 40, the center is at x = 1024 - 50 - 50 = 924 and y = 20 + 60
    // = 80.
    countTimer_->setCenter(
        {bounds().width() - size.width / 2 - 50 * scale_, size.height / 2 + 60 * scale_});
    countTimer_->setDelegate(sharedAs<StudentBaseTestTemplateView>());
    countTimer_->start();
}

void StudentBaseTestTemplateView::addTimerNotifications() {
    // Removing these four first keeps a second call from registering the handlers twice, which
    // would pause and resume twice for one message.
    PLECommonTools::removeObserver_forMessages(
        this, {notify::kMsgWillSendQuestionsToTeacher, notify::kAppDidEnterBackground,
               notify::kMsgDidSendQuestionsToTeacher, notify::kAppDidEnterForeground});
    auto& center = base::NotificationCenter::defaultCenter();
    // The handlers hold the page weakly, so a registered handler does not keep it alive.
    std::weak_ptr<StudentBaseTestTemplateView> weak = sharedAs<StudentBaseTestTemplateView>();
    auto pause = [weak](const base::Notification&) {
        if (auto self = weak.lock()) self->pauseTimer();
    };
    auto resume = [weak](const base::Notification&) {
        if (auto self = weak.lock()) self->resumeTimer();
    };
    center.addObserver(this, notify::kMsgWillSendQuestionsToTeacher, pause);
    center.addObserver(this, notify::kAppDidEnterBackground, pause);
    center.addObserver(this, notify::kMsgDidSendQuestionsToTeacher, resume);
    center.addObserver(this, notify::kAppDidEnterForeground, resume);
}

void StudentBaseTestTemplateView::pauseTimer() {
    if (countTimer_) countTimer_->pause();
}

void StudentBaseTestTemplateView::resumeTimer() {
    // While the explanation is open the countdown stays paused; closing it resumes.
    if (countTimer_ && !explanationView_) countTimer_->resume();
}

// Takes the countdown away for good: with the delegate cleared it can no longer report its end to
// this page, and with the pointer reset later pause and resume messages do nothing.
void StudentBaseTestTemplateView::dropTimer() {
    if (!countTimer_) return;
    countTimer_->stop();
    countTimer_->setDelegate({});
    countTimer_->removeFromSuperview();
    countTimer_.reset();
}

void StudentBaseTestTemplateView::didtimerEnded() {
    isTimeOut_ = true;
    // Makes answerWithValue ignore further answers, also after didFinishAddScoreAnimation turns
    // touches on again at the end of the wrong score below.
    finished_ = true;
    setUserInteractionEnabled(false);
    declareGetWrongAnswer();
    calculateTotalWrongScore();
}

// --- Buttons ---

bool StudentBaseTestTemplateView::canShowExplanation() const {
    // False when the text is missing, is not a string or is empty; both the button and the
    // automatic opening after a wrong answer depend on it.
    const auto text = info_.get("explanation").asString();
    return text && !text->empty();
}

void StudentBaseTestTemplateView::createExplanation() {
    if (!canShowExplanation()) return;
    std::weak_ptr<StudentBaseTestTemplateView> weak = sharedAs<StudentBaseTestTemplateView>();
    explanationButton_ = PLEUICreator::createButtonWithNormalImage_highlightedImage_target_action(
        "explainButton.png", "explainButton.png", [weak](ui::Control&) {
            if (auto self = weak.lock()) self->showExplanation();
        });
    if (!explanationButton_) return;
    const gfx::Size size = explanationButton_->bounds().size;
    // Shown at 0.6 of the image's size, so a 100 x 50 image gives a 60 x 30 button. The size is
    // set before placing, since the placing works from the corner of the page.
    explanationButton_->setFrame({0, 0, size.width * 0.6, size.height * 0.6});
    explanationButton_->setAccessibilityIdentifier("explainButton");
    PositionTools::placeView_atTheRightBottomOfTheView_offset(explanationButton_,
                                                              sharedAs<ui::View>(), {0, 0});
}

void StudentBaseTestTemplateView::showExplanation() {
    // Counts as a hint only if no answer came first. answerWithValue sets alreadyChooseAnswer_
    // before it judges, so an explanation opened by a wrong answer is not taken for a hint.
    if (CommonGlobal::sharedInstance().allowToCollectDatas() && !alreadyChooseAnswer_)
        hintBeforeAnswer_ = true;
    if (auto text = info_.get("explanation").asString(); text && !explanationView_) {
        pauseTimer();
        explanationView_ = ExplanationView::initWithFrame_explanation(frame(), std::string(*text));
        addSubview(explanationView_);
        // As a subview it needs the page's own coordinates. With frame(), a page standing at x =
        // 1024 in its parent would show the explanation 1024 to the right of itself.
        explanationView_->setFrame(bounds());
        std::weak_ptr<StudentBaseTestTemplateView> weak = sharedAs<StudentBaseTestTemplateView>();
        explanationView_->setDidDismiss([weak] {
            auto self = weak.lock();
            if (!self) return;
            // Must come before resumeTimer, which refuses to resume while explanationView_ is set;
            // in the other order the countdown would stay paused.
            self->explanationView_.reset();
            self->resumeTimer();
        });
    }
    // Reading the explanation costs the right score: even if the next answer is correct, it is not
    // reported as Right and confirmScore takes the wrong-score path.
    everDoWronged_ = true;
    declareGetWrongAnswer();
}

void StudentBaseTestTemplateView::createScoreBoard() {
    const double side = 30 * scale_;
    scoreBoard_ = ScoreBoard::initWithFrame({0, 0, side, side});
    addSubview(scoreBoard_);
    // Leaves 40 * scale_ at the right and 30 * scale_ at the top. With scale 2 and a width of 1024
    // the side is 60, so the center is at x = 1024 - 80 - 30 = 914 and y = 60 + 30 = 90.
    scoreBoard_->setCenter({bounds().width() - 40 * scale_ - side / 2, 30 * scale_ + side / 2});
    scoreBoard_->setDelegate(sharedAs<StudentBaseTestTemplateView>());
    setScoreBoardIsCanPlayAudio();
}

void StudentBaseTestTemplateView::setScoreBoardIsCanPlayAudio() {
    if (scoreBoard_) scoreBoard_->setCanPlayAudio(true);
}

void StudentBaseTestTemplateView::createNextArrow() {
    std::weak_ptr<StudentBaseTestTemplateView> weak = sharedAs<StudentBaseTestTemplateView>();
    nextButton_ = PLEUICreator::createButtonWithNormalImage_highlightedImage_target_action_use2X(
        PLECommonTools::getImageNameByDeviceBasedOnPad("student_bottom_next_page_button"), "",
        [weak](ui::Control&) {
            if (auto self = weak.lock()) self->gotoNextPage();
        },
        DeviceTools::isPad());
    if (!nextButton_) return;
    const gfx::Size offset = DeviceTools::isPad() ? gfx::Size{20, 20} : gfx::Size{10, 13};
    PositionTools::placeView_atTheRightBottomOfTheView_offset(nextButton_, sharedAs<ui::View>(),
                                                              offset);
}

void StudentBaseTestTemplateView::createNextSwipe() {
    // Repeated calls keep the one recognizer; a second would call gotoNextPage twice for one
    // swipe.
    if (swipe_) return;
    removeSwipeLeftTip();
    std::weak_ptr<StudentBaseTestTemplateView> weak = sharedAs<StudentBaseTestTemplateView>();
    swipe_ = std::make_shared<ui::SwipeGestureRecognizer>([weak](ui::GestureRecognizer&) {
        if (auto self = weak.lock()) self->gotoNextPage();
    });
    swipe_->setDirection(ui::SwipeDirection::Left);
    // Routes the recognizer's touches through gestureRecognizer_shouldReceiveTouch, which can turn
    // them down.
    swipe_->setDelegate(sharedAs<StudentBaseTestTemplateView>());
    addGestureRecognizer(swipe_);
}

void StudentBaseTestTemplateView::createArticleButton() {
    if (articleBtn_) return;
    // Values for phones that match none of the cases below; each case overrides what differs, and
    // the two phone cases keep this offset.
    double font = 18, w = 40, h = 35;
    gfx::Size offset = {5, 3};
    if (DeviceTools::isPad()) {
        font = 30, w = 70, h = 40, offset = {40, 18};
    } else if (DeviceTools::is5p5InchPhone()) {
        font = 23.3, w = 44.3, h = 27.7;
    } else if (DeviceTools::is4p7InchPhone()) {
        font = 21.114, w = 46.92, h = 41.055;
    }
    std::weak_ptr<StudentBaseTestTemplateView> weak = sharedAs<StudentBaseTestTemplateView>();
    articleBtn_ =
        PLEUICreator::createButtonWithTitle_titleColor_font_frame_buttonType_target_action(
            "Text", gfx::Color::fromRGB255(240, 184, 0),
            PLECommonTools::getSanfranciscoLightFontWithSize(font), {0, 0, w, h},
            ui::ButtonType::Custom, [weak](ui::Control&) {
                if (auto self = weak.lock()) self->alterArticleAndQuestions();
            });
    PositionTools::placeView_atTheLeftBottomOfTheView_offset(articleBtn_, sharedAs<ui::View>(),
                                                             offset);
}

bool StudentBaseTestTemplateView::gestureRecognizer_shouldReceiveTouch(ui::GestureRecognizer& r,
                                                                       ui::Touch& touch) {
    // Dragging an audio player's slider never turns the page.
    if (swipe_.get() != &r) return true;
    // The cast gives null for a view of another type, so the swipe takes the touch; it is refused
    // when the touched view is a PelinorAudioPlayer.
    return !std::dynamic_pointer_cast<PelinorAudioPlayer>(touch.view());
}

// --- Answering ---

void StudentBaseTestTemplateView::answer(AnswerItemButton& control) {
    answerWithValue(control.answer(), &control);
}

// The common path for answers, with or without a button: control may be null, and then no mark is
// drawn. Once the page is finished, by its answers or by the countdown, nothing more is recorded
// or judged.
void StudentBaseTestTemplateView::answerWithValue(const std::string& answer,
                                                  AnswerItemButton* control) {
    if (finished_) return;
    if (neverPlayed_) interruptFirstPlaying_ = true;
    if (CommonGlobal::sharedInstance().allowToCollectDatas()) {
        alreadyChooseAnswer_ = true;
        answerHaveBeenSelectedArray_.push_back(answer);
    }
    // Saved before judging, so a customRespondToResult that submits the exam result finds this
    // answer in selectedAnswerArray_.
    saveAnswer(answer);
    const bool right = judgeAnswer(answer);
    if (control && control->showFlag() != AnswerItemButton::NoMark) {
        control->addFlag(right ? AnswerItemButton::Right : AnswerItemButton::Wrong);
    }
}

// Keeps the first distinct choices, right or wrong, up to the number of right answers. With right
// answers A and C, tapping B, B, A, C stores B and A: the second B is a duplicate and C comes when
// the list is full. With no right answers nothing is stored.
void StudentBaseTestTemplateView::saveAnswer(const std::string& answer) {
    if (student_base_test::contains(selectedAnswerArray_, answer)) return;
    if (selectedAnswerArray_.size() >= originalRightAnswerArray_.size()) return;
    selectedAnswerArray_.push_back(answer);
}

bool StudentBaseTestTemplateView::judgeAnswer(const std::string& answer) {
    // Looks in the full list, not the shrinking one, so tapping an answer already found is not
    // judged wrong.
    const bool right = student_base_test::contains(originalRightAnswerArray_, answer);
    CourseRun& run = courseRun();
    if (!originalRightAnswerArray_.empty()) {
        if (right) {
            // Counts answers, not pages: a page with two right answers raises the row by 2. A
            // wrong answer sets it back to 0, and declareGetAllRightAnswer reads the result for
            // the medal.
            run.setDoRightInRowCount(run.doRightInRowCount() + 1);
            removeFoundRightAnswer(answer);
            // Right answers are reported only while the page has no mistake, wrong ones each time.
            // With right answers A and C, tapping A, B, C reports A as Right and B as Wrong, and C
            // not at all.
            if (!everDoWronged_) reportAnswer_result(answer, Right);
            if (run.contentSource() == student_base_test::Notebook || run.isExam())
                playRightMusic();
        } else {
            run.setDoRightInRowCount(0);
            everDoWronged_ = true;
            reportAnswer_result(answer, Wrong);
            playWrongMusic();
            // Restarts before the explanation may open, so that the pause in showExplanation acts
            // on the restarted countdown.
            if (countTimer_) countTimer_->restart();
            const bool explain = (run.contentSource() == student_base_test::Course ||
                                  run.contentSource() == student_base_test::Notebook) &&
                                 canShowExplanation() && !explanationView_;
            // One wrong answer is one "GetWrongAnswer": the explanation posts it when it opens.
            if (explain)
                showExplanation();
            else
                declareGetWrongAnswer();
        }
    }
    customRespondToResult(right);
    checkIfGetAllRightAnswer();
    return right;
}

void StudentBaseTestTemplateView::reportAnswer_result(const std::optional<std::string>& answer,
                                                      std::int64_t result) {
    AnswerResultInfo report;
    const base::Value userId = CommonInfoPersistenceManager::getSavedUserId();
    if (!userId.isNilOrNull()) report.userId = userId.stringValue();
    report.courseId = TestInfoManager::sharedInstance().currentCategoryId();
    report.answerContent = answer;
    report.answerResult = result;
    // The cast drops the fraction: entering at 100.0 and answering at 107.9 reports 7.
    report.answerTime = static_cast<std::int64_t>(base::RunLoop::main().now() - enterTime_);
    report.answerContentType = getAnswerContentType();
    const auto item = getItemId();
    const base::Value checksum = info_.get("checksum");
    // The item id comes first, then the record's checksum; with neither, the report carries no
    // exercise id.
    report.exerciseId =
        item ? item
             : (checksum.isNilOrNull() ? std::nullopt : std::optional(checksum.stringValue()));
    EventReporter::sharedInstance()->reportAnswerResultInfo(report);
}

// Prefers the record's own id, then that of the first "list" entry. An id of another type, such as
// a number, is turned into text.
std::optional<std::string> StudentBaseTestTemplateView::getItemId() const {
    const base::Value id = info_.get("id");
    if (!id.isNilOrNull()) return id.stringValue();
    const base::Value list = info_.get("list");
    if (list.isArray() && list.count() > 0 && list.at(0).isDictionary()) {
        const base::Value first = list.at(0).get("id");
        if (!first.isNilOrNull()) return first.stringValue();
    }
    return std::nullopt;
}

void StudentBaseTestTemplateView::checkIfGetAllRightAnswer() {
    if (!isGetAllRightAnswer()) return;
    finished_ = true;
    // Blocks touches while the score is shown; didFinishAddScoreAnimation lifts the block, so
    // every path from here has to reach it.
    setUserInteractionEnabled(false);
    if (originalRightAnswerArray_.empty()) {
        // Nothing to judge against: the run moves on without a score.
        didFinishAddScoreAnimation();
        return;
    }
    // Comes before confirmScore, which can go straight on to announcing the page as done.
    performStatistic();
    confirmScore();
}

void StudentBaseTestTemplateView::performStatistic(const std::vector<std::string>& keys) {
    beginWordStatistic(getTextForWordStatistic_info(keys, info_));
}

void StudentBaseTestTemplateView::playRightMusic() {
    PLEAudioManager::sharedInstance()->playRightMusic();
}

void StudentBaseTestTemplateView::playWrongMusic() {
    PLEAudioManager::sharedInstance()->playWrongMusic();
}

// --- Scoring ---

void StudentBaseTestTemplateView::confirmScore() {
    // Three outcomes: a run redoing wrongly answered items saves no score, a page with a mistake
    // gets the wrong score, and a clean page gets the right score. With right answer A, tapping B
    // and then A ends in the wrong score.
    CourseRun& run = courseRun();
    if (run.inTestDoWrongedItemsStatus()) {
        playRightMusic();
        didFinishAddScoreAnimation();
    } else if (everDoWronged_) {
        // judgeAnswer already plays this sound for notebook and exam runs, so playing it only for
        // a course avoids hearing it twice.
        if (run.contentSource() == student_base_test::Course) playRightMusic();
        calculateTotalWrongScore();
    } else {
        calculateTotalRightScore();
    }
}

void StudentBaseTestTemplateView::calculateTotalRightScore(std::int64_t points) {
    // Goes first because the coin animation takes time: a countdown left running could end during
    // it, and didtimerEnded would save a wrong score on top of the right one.
    dropTimer();
    ScoreCoinManager::sharedInstance().saveRightScore(points);
    // Course and exam runs show the coins, and the page goes on when the scoreboard, whose
    // delegate it is, reports the end of its animation. Other runs have no animation to wait for
    // and go on at once.
    const std::int64_t source = courseRun().contentSource();
    if (source == student_base_test::Course || source == student_base_test::Exam)
        addCoin(points);
    else
        didFinishAddScoreAnimation();
}

void StudentBaseTestTemplateView::calculateTotalWrongScore(std::int64_t points) {
    ScoreCoinManager::sharedInstance().saveWrongScore(points);
    didFinishAddScoreAnimation();
}

void StudentBaseTestTemplateView::addCoin(std::int64_t coins) {
    // The scoreboard is made for the first coins, so a page that earns none need not have one.
    if (!scoreBoard_) createScoreBoard();
    scoreBoard_->addScore(coins);
}

void StudentBaseTestTemplateView::didFinishAddScoreAnimation() {
    setUserInteractionEnabled(true);
    declareGetAllRightAnswer();
}

void StudentBaseTestTemplateView::declareGetWrongAnswer() {
    base::NotificationCenter::defaultCenter().post(notify::kGetWrongAnswer);
}

void StudentBaseTestTemplateView::declareGetAllRightAnswer() {
    // Looked up now and captured in place of the page, so the medal's completion can still
    // announce the result if the page has gone by then.
    const auto engine = StudentPageManager::engineShowing(*this);
    const bool medal = courseRun().isDoRightInRowMeetTheTarget();
    if (medal && courseRun().contentSource() == student_base_test::Course) {
        // The announcement waits until the medal is done; the return below keeps it from being
        // sent a second time.
        MedalManager::sharedInstance().showDoRightInRowMedalWithCompletion(
            [engine] { StudentPageManager::announceAllRightAnswer(engine); });
        return;
    }
    StudentPageManager::announceAllRightAnswer(engine);
}

void StudentBaseTestTemplateView::removeFoundRightAnswer(const std::string& answer) {
    // Erases every equal entry, so an answer listed twice is found with one tap.
    std::erase(rightAnswerArray_, answer);
}

// Saves the choices kept by saveAnswer with the score from getScoreForExam. Without an exam
// manager the saving is skipped, but a right answer is still passed on to checkDidGetARightAnswer.
void StudentBaseTestTemplateView::submitExamResult(bool right) {
    if (auto exams = StudentExamManager::sharedInstance()) {
        base::Value chosen = base::Value::array();
        for (const std::string& answer : selectedAnswerArray_) chosen.append(answer);
        exams->saveExamResultByItemId_answer_score(getItemId(), chosen,
                                                   static_cast<float>(getScoreForExam(right)));
    }
    checkDidGetARightAnswer(right);
}

// Calls the callback only for a right answer, when a callback is set and the record has its own
// "id". Unlike getItemId it does not fall back to the first "list" entry.
void StudentBaseTestTemplateView::checkDidGetARightAnswer(bool right) {
    if (!right || !didGetARightAnswer_) return;
    const base::Value id = info_.get("id");
    if (!id.isNilOrNull()) didGetARightAnswer_(id.stringValue());
}
