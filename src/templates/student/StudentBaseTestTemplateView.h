#pragma once
// StudentBaseTestTemplateView: the base of every student page on which the student answers. It
// takes the right answers from the record ("right", else the last "list" entry's "right"),
// judges each answer, reports every right answer given before any wrong one and every wrong
// answer as an app event, runs the 20-second countdown of course runs (restarted by each wrong
// answer; its end counts the page wrong), offers the explanation, counts the finished page
// (10 points, right or wrong), awards the coins of course and exam runs through the score board,
// hands off to the right-in-a-row medal, and tells the run: "GetWrongAnswer" once per wrong
// answer, explanation or time-out, "GetAllRightAnswer" when the page is done.
//
// The countdown pauses while the explanation is open and resumes when it closes. A record
// without right answers cannot be judged: its first answer moves the run on with no score.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Value.h"
#include "src/Common/widgets/CountTimer.h"
#include "src/templates/student/ScoreBoard.h"
#include "src/templates/student/StudentBaseTemplateView.h"
#include "ui/GestureRecognizer.h"

namespace ui {
class Button;
class SwipeGestureRecognizer;
class Touch;
}  // namespace ui
class AnswerItemButton;
class ExplanationView;

class StudentBaseTestTemplateView : public StudentBaseTemplateView,
                                    public CountTimerDelegate,
                                    public ScoreBoardDelegate,
                                    public ui::GestureRecognizerDelegate {
  public:
    static constexpr double kCounterLength = 20;
    static constexpr std::int64_t kPageScore = 10;
    static constexpr const char* kMultipleChoiceMessage = "本题为多选题";
    enum AnswerCode : std::int64_t { Right = 0, Wrong = 1 };

    static std::shared_ptr<StudentBaseTestTemplateView> create(const gfx::Rect& frame,
                                                               const base::Value& info);
    using StudentBaseTemplateView::StudentBaseTemplateView;
    ~StudentBaseTestTemplateView() override;
    std::string className() const override { return "StudentBaseTestTemplateView"; }

    // --- Page engine hooks ---
    void whenPageTransitionFinished() override;
    void pauseTimer() override;
    void resumeTimer() override;

    // --- Set-up pieces ---
    void createTimer();
    virtual double getCounterLength() const { return kCounterLength; }
    void addTimerNotifications();
    void createExplanation();
    bool canShowExplanation() const;
    void createScoreBoard();
    virtual void setScoreBoardIsCanPlayAudio();
    void createNextArrow();
    void createNextSwipe();
    void createArticleButton();
    virtual void alterArticleAndQuestions() {}
    bool gestureRecognizer_shouldReceiveTouch(ui::GestureRecognizer& recognizer,
                                              ui::Touch& touch) override;

    // --- Answering ---
    // The entry of every answer; `control` is the tapped answer control, when there is one.
    virtual void answer(AnswerItemButton& control);
    void answerWithValue(const std::string& answer, AnswerItemButton* control = nullptr);
    void saveAnswer(const std::string& answer);
    virtual bool judgeAnswer(const std::string& answer);
    void reportAnswer_result(const std::optional<std::string>& answer, std::int64_t result);
    virtual std::int64_t getAnswerContentType() const { return 1; }
    virtual std::optional<std::string> getItemId() const;
    virtual void customRespondToResult(bool right) { (void)right; }
    bool isGetAllRightAnswer() const { return rightAnswerArray_.empty(); }
    void checkIfGetAllRightAnswer();
    virtual void performStatistic() {}
    void performStatistic(const std::vector<std::string>& keys);
    void showExplanation();
    void playRightMusic();
    void playWrongMusic();

    // --- Scoring and moving on ---
    virtual void confirmScore();
    virtual void calculateTotalRightScore() { calculateTotalRightScore(kPageScore); }
    virtual void calculateTotalWrongScore() { calculateTotalWrongScore(kPageScore); }
    void calculateTotalRightScore(std::int64_t points);
    void calculateTotalWrongScore(std::int64_t points);
    void addCoin(std::int64_t coins);
    void didFinishAddScoreAnimation() override;
    virtual void declareGetWrongAnswer();
    virtual void declareGetAllRightAnswer();
    virtual void gotoNextPage() { declareGetAllRightAnswer(); }
    void didtimerEnded() override;
    virtual double getScore() const { return 10.0; }
    double getScoreForExam(bool right) const { return right ? getScore() / 10 : -getScore() / 10; }
    // Records the exam answer: the item id, the chosen answers and getScoreForExam(right); then
    // checkDidGetARightAnswer(right).
    void submitExamResult(bool right);
    void checkDidGetARightAnswer(bool right);
    void setDidGetARightAnswer(std::function<void(const std::string&)> block) {
        didGetARightAnswer_ = std::move(block);
    }

    // --- State ---
    bool everDoWronged() const { return everDoWronged_; }
    bool isTimeOut() const { return isTimeOut_; }
    bool hintBeforeAnswer() const { return hintBeforeAnswer_; }
    bool neverPlayed() const { return neverPlayed_; }
    void setNeverPlayed(bool v) { neverPlayed_ = v; }
    bool interruptFirstPlaying() const { return interruptFirstPlaying_; }
    void setInterruptFirstPlaying(bool v) { interruptFirstPlaying_ = v; }
    bool alreadyChooseAnswer() const { return alreadyChooseAnswer_; }
    double enterTime() const { return enterTime_; }
    const std::vector<std::string>& originalRightAnswerArray() const {
        return originalRightAnswerArray_;
    }
    const std::vector<std::string>& rightAnswerArray() const { return rightAnswerArray_; }
    const std::vector<std::string>& selectedAnswerArray() const { return selectedAnswerArray_; }
    const std::vector<std::string>& answerHaveBeenSelectedArray() const {
        return answerHaveBeenSelectedArray_;
    }
    const std::shared_ptr<ScoreBoard>& scoreBoard() const { return scoreBoard_; }
    const std::shared_ptr<CountTimer>& countTimer() const { return countTimer_; }
    const std::shared_ptr<ui::Button>& explanationButton() const { return explanationButton_; }
    const std::shared_ptr<ExplanationView>& explanationView() const { return explanationView_; }
    const std::shared_ptr<ui::Button>& nextButton() const { return nextButton_; }
    const std::shared_ptr<ui::Button>& articleBtn() const { return articleBtn_; }

  protected:
    void createCustomView() override;
    void setEverDoWronged(bool v) { everDoWronged_ = v; }
    // A right answer found: it leaves the answers still to find.
    void removeFoundRightAnswer(const std::string& answer);

  private:
    void dropTimer();

    bool everDoWronged_ = false;
    bool isTimeOut_ = false;
    bool hintBeforeAnswer_ = false;
    bool neverPlayed_ = false;
    bool interruptFirstPlaying_ = false;
    bool alreadyChooseAnswer_ = false;
    bool finished_ = false;
    double enterTime_ = 0;
    std::vector<std::string> originalRightAnswerArray_;
    std::vector<std::string> rightAnswerArray_;
    std::vector<std::string> selectedAnswerArray_;
    std::vector<std::string> answerHaveBeenSelectedArray_;
    std::shared_ptr<ScoreBoard> scoreBoard_;
    std::shared_ptr<CountTimer> countTimer_;
    std::shared_ptr<ui::Button> explanationButton_;
    std::shared_ptr<ExplanationView> explanationView_;
    std::shared_ptr<ui::Button> nextButton_;
    std::shared_ptr<ui::Button> articleBtn_;
    std::shared_ptr<ui::SwipeGestureRecognizer> swipe_;
    std::function<void(const std::string&)> didGetARightAnswer_;
};
