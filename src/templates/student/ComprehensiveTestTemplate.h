#pragma once
// ComprehensiveTestTemplate: the student page holding several sub-questions about one piece of
// material (a passage, a cloze passage, a listening clip or video). It makes one sub-question page
// per question in a pager (one per page with a page control, or all in a vertical list), keeps
// the latest pick of each, offers "提交答案" once every sub-question holds a pick, then reveals the
// answers on all sub-question pages at once ("MsgShowRightAnswer"), scores each sub-question (30
// points to the run's right or wrong total, 30 coins when right), records the exam answers and
// leaves the page on the student's next gesture. The material and the questions come from the
// subclasses; the bare frame shows no sub-questions. The page's exam statistic record and the
// word count of its material come from the statistic base; a reading page is held until the count
// has arrived.
//
// The page's percentage score keeps whole-number steps: 100 / count (whole) times the right
// count, so three of three right give 99, as the result records have always carried it.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "src/Common/widgets/PLEUIScrollViewWithPageControl.h"
#include "src/exam/results/StudentExamManager.h"
#include "src/templates/student/ExamTemplateWithStatisticView.h"
#include "src/templates/student/StudentSimpleSelectTextAnswerTemplate.h"

class ReadChecker;

class ComprehensiveTestTemplate : public ExamTemplateWithStatisticView,
                                  public SimpleSelectTextAnswerTemplateDelegate,
                                  public PLEUIScrollViewWithPageControlDelegate {
  public:
    static constexpr const char* kConfirmTitle = "提交答案";
    static constexpr std::int64_t kSubQuestionPoints = 30;

    static std::shared_ptr<ComprehensiveTestTemplate> create(const gfx::Rect& frame,
                                                             const base::Value& info);
    using ExamTemplateWithStatisticView::ExamTemplateWithStatisticView;
    ~ComprehensiveTestTemplate() override;
    std::string className() const override { return "ComprehensiveTestTemplate"; }

    // Shown: the progress title counts this page's sub-questions from the one in view.
    void whenPageTransitionFinished() override;

    // --- Set-up (subclasses override) ---
    virtual void initVariables();
    virtual double getScrollViewOffset() const { return 0; }
    virtual void createPageWithScrollView();
    void checkShowSubTitle();
    void updateTitle();
    bool needSpeechRecognize() const;
    bool isFromWrongNote() const;

    // --- Answers ---
    virtual void handleSelectedAnswer(const ExamAnswerInfo& record, const std::string& text,
                                      std::int32_t index, bool right);
    void didQuestionAnswered_everDoWronged(std::int32_t index, bool everDoWronged) override;
    // Before submission a drag over a paged sub-question list pages it: the page's swipes leave
    // such touches alone.
    bool gestureRecognizer_shouldReceiveTouch(ui::GestureRecognizer& recognizer,
                                              ui::Touch& touch) override;
    void didPageScrolled(int) override {}
    void didEndDecelerating(int pageIndex) override { actionWhenScrollEndDecelerating(pageIndex); }
    void actionWhenScrollEndDecelerating(int index);
    void confirmAnswer();
    virtual void actionAfterAnswerWhenHorizontalScroll() { actionAfterAnswer(true); }
    virtual void actionAfterAnswerWhenVerticalScroll() {}
    virtual std::int64_t actionAfterAnswer(bool addCoinsNow);
    std::int64_t calculateScore(std::int64_t answerResult);
    bool canAddCoin(std::int64_t coins) const;

    // --- Reading and leaving ---
    void startReadingStatistic();
    virtual void actionAfterDidFinishRead() { setReadCompleted(true); }
    void declareGetAllRightAnswer() override;
    void gotoNextPage() override;
    void clear() override {}
    bool isReadingExam() override { return false; }
    // The ask-for-evaluation bar, whose next-page button leaves the page like the arrow.
    void createTransparentAskForHelpView() override;
    // The compare recorder is made only when the run asks for speech (needSpeechRecognize).
    void initCompareRecorder() override;

    // --- State ---
    const base::Value& questionArray() const { return questionArray_; }
    const std::vector<std::shared_ptr<StudentSimpleSelectTextAnswerTemplate>>& templateArray()
        const {
        return templateArray_;
    }
    const std::vector<ExamAnswerInfo>& answerResultArray() const { return answerResultArray_; }
    const std::vector<std::string>& doRightItemArray() const { return doRightItemArray_; }
    const std::vector<std::int32_t>& answeredItemArray() const { return answeredItemArray_; }
    const base::Value& quizQuestionsIdArray() const { return quizQuestionsIdArray_; }
    const base::Value& quizAnswersArray() const { return quizAnswersArray_; }
    const base::Value& quizCorrectnessArray() const { return quizCorrectnessArray_; }
    double finalScore() const { return finalScore_; }
    std::int64_t totalAcquiredGold() const { return totalAcquiredGold_; }
    bool hasFinishAnswer() const { return hasFinishAnswer_; }
    bool subQuestionWronged() const { return everDoWronged_; }
    std::int64_t scrollType() const { return scrollType_; }
    const std::shared_ptr<ui::Button>& confirmAnswerButton() const { return confirmAnswerButton_; }
    const std::shared_ptr<PLEUIScrollViewWithPageControl>& scrollViewWithPage() const {
        return scrollViewWithPage_;
    }
    const std::shared_ptr<ReadChecker>& readChecker() const { return readChecker_; }

  protected:
    void createCustomView() override;
    void createConfirmButton();

    base::Value questionArray_ = base::Value::array();
    std::int64_t scrollType_ = 0;
    double scrollViewHeight_ = 0;
    double questionOffsetY_ = 0;
    bool hasMedia_ = false;
    bool canPlayAnswerResultAudio_ = true;
    std::shared_ptr<PLEUIScrollViewWithPageControl> scrollViewWithPage_;
    std::shared_ptr<ReadChecker> readChecker_;

  private:
    std::vector<std::shared_ptr<StudentSimpleSelectTextAnswerTemplate>> templateArray_;
    std::vector<ExamAnswerInfo> answerResultArray_;
    std::vector<std::string> doRightItemArray_;
    std::vector<std::int32_t> answeredItemArray_;
    base::Value quizQuestionsIdArray_ = base::Value::array();
    base::Value quizAnswersArray_ = base::Value::array();
    base::Value quizCorrectnessArray_ = base::Value::array();
    double finalScore_ = 0;
    std::int64_t totalAcquiredGold_ = 0;
    bool everDoWronged_ = false;
    bool hasFinishAnswer_ = false;
    bool completed_ = false;
    std::shared_ptr<ui::Button> confirmAnswerButton_;
};
