#pragma once
// SelectWordsTemplate: the student's multiple-choice question with text options (words, phrases
// or sentences), under a video or a reading passage when the record has one. The student taps
// options until every right one is found; in exam mode the first tap decides. Each tap marks its
// option right or wrong and is reported; a wrong one also tells the run ("GetWrongAnswer"). Once
// decided, the page counts its score (40 with a video, 30 with a passage, else 10; a page of type
// 504 puts its coins on the score board only), records the exam answer, shows every right
// option, finishes the exam statistic of a question never answered wrong, and waits: only the
// next arrow, the left swipe or the help bar's next button move the run on. On release it
// records its behaviour event.
//
// A record without right answers cannot be judged: its first tap closes the question with no
// score, coins, exam answer or statistic.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Value.h"
#include "src/Common/tools/PageType.h"
#include "src/templates/student/ExamTemplateWithStatisticView.h"

namespace ui {
class Label;
class TextView;
}  // namespace ui
class AnswerItemLabel;
class MoviePlayerView;

class SelectWordsTemplate : public ExamTemplateWithStatisticView {
  public:
    static constexpr std::int64_t kCoinOnlyPageType = pageTypeNumber(PageType::TextAnswerForCoins);
    static constexpr const char* kFontName = "HelveticaNeue-Light";

    struct Layout {
        double questionFont, optionFont, firstGap, gap, widthLess;
    };
    static Layout layout();

    // `info` is the run's current record; exam mode for the exam's "multiple_choice" items.
    static std::shared_ptr<SelectWordsTemplate> create(const gfx::Rect& frame,
                                                       const base::Value& info,
                                                       bool isExamMode = false);
    SelectWordsTemplate(const gfx::Rect& frame, base::Value info, bool isExamMode);
    ~SelectWordsTemplate() override;
    std::string className() const override { return "SelectWordsTemplate"; }

    // A tap on an option; ignored once the question is decided.
    void answerLabel(AnswerItemLabel& item);
    bool judgeAnswer(const std::string& answer) override;
    bool isRightAnswer(const std::string& text) const;
    void handleAnswerResult();
    void showRightAnswer();
    // The question's HTML: `text` in a block of the page's font name and size, in black.
    std::string filter(const std::string& text) const;

    // --- Test page hooks ---
    double getCounterLength() const override { return 0; }
    double getScore() const override;
    void performStatistic() override;
    void calculateTotalRightScore() override;
    void calculateTotalWrongScore() override;
    using StudentBaseTestTemplateView::calculateTotalRightScore;
    using StudentBaseTestTemplateView::calculateTotalWrongScore;
    // The page never moves on by itself; the student does.
    void declareGetAllRightAnswer() override {}
    void gotoNextPage() override;
    void createTransparentAskForHelpView() override;

    // --- Exam statistic hooks ---
    std::optional<std::string> getText() override;
    void fillStatisticData() override;
    bool canDoStatistic() override { return !everDoWronged(); }
    bool isReadingExam() override { return true; }

    // --- State ---
    bool isExamMode() const { return isExamMode_; }
    bool canAnswer() const { return canAnswer_; }
    std::int64_t gold() const { return gold_; }
    std::int64_t exitTimes() const { return exitTimes_; }
    double fontSize() const { return fontSize_; }
    const base::Value& answerArray() const { return answerArray_; }
    const base::Value& answerCorrectness() const { return answerCorrectness_; }
    const std::vector<std::shared_ptr<AnswerItemLabel>>& answerButtonArray() const {
        return answerButtonArray_;
    }
    const std::shared_ptr<MoviePlayerView>& player() const { return player_; }
    const std::shared_ptr<ui::TextView>& passageText() const { return passageText_; }
    const std::shared_ptr<ui::TextView>& questionText() const { return questionText_; }
    const std::shared_ptr<ui::Label>& questionLabel() const { return questionLabel_; }
    // The behaviour event the page records on release (built now, without the visit count).
    base::Value behaviourEventData() const;

  protected:
    void createCustomView() override;

  private:
    void createQuestionLabel();
    void createAnswers();
    std::shared_ptr<ui::TextView> setHtmlContent_withText(const std::string& text, double top);
    void addObserverWhenAppEnteredBackGround();
    void collectSelectWordDataAndReport();

    bool isExamMode_ = false;
    bool canAnswer_ = true;
    std::int64_t gold_ = 0;
    std::int64_t exitTimes_ = 0;
    double fontSize_ = 40;
    double answersTop_ = 0;
    base::Value answerArray_ = base::Value::array();
    base::Value answerCorrectness_ = base::Value::array();
    std::vector<std::shared_ptr<AnswerItemLabel>> answerButtonArray_;
    std::shared_ptr<MoviePlayerView> player_;
    std::shared_ptr<ui::TextView> passageText_;
    std::shared_ptr<ui::TextView> questionText_;
    std::shared_ptr<ui::Label> questionLabel_;
};
