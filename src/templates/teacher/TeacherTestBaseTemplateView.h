#pragma once
// TeacherTestBaseTemplateView: the base of the teacher's exercise pages. On top of the template
// base it judges an option the teacher taps against the page's right answers (the right or wrong
// sound, the mark on the button), shows how the current class answered the page's question in an
// exam (a small chart at the bottom right) and, on a tap on that chart, the table of which
// students chose which option.
//
// Subclasses call showExamStatistic from their custom-view step, set answerArray when they show
// an option list, and hook customRespondToResult to react to each answer.

#include <memory>
#include <string>

#include "base/Value.h"
#include "gfx/Color.h"
#include "src/templates/teacher/TeacherBaseTemplateView.h"

namespace gfx {
class Font;
}  // namespace gfx
namespace ui {
class GestureRecognizer;
class ImageView;
class TapGestureRecognizer;
}  // namespace ui
class AnswerItemButton;
class ExamItemResultChartView;
class StudentAnswerResultTableView;

class TeacherTestBaseTemplateView : public TeacherBaseTemplateView {
  public:
    static std::shared_ptr<TeacherTestBaseTemplateView> create(const gfx::Rect& frame,
                                                               const base::Value& record);
    using TeacherBaseTemplateView::TeacherBaseTemplateView;
    std::string className() const override { return "TeacherTestBaseTemplateView"; }

    // Action of every answer button: judges its answer, marks it right (1000) or wrong (1001)
    // and calls customRespondToResult.
    virtual void answer(AnswerItemButton& button);
    // Whether the value is one of the page's right answers. Plays the right or wrong sound and
    // updates rightAnswerArray / gaveWrongAnswer, except on a page without right answers, where
    // every answer is silently wrong.
    bool judgeAnswer(const base::Value& value);
    bool judgeAnswer(const std::string& value) { return judgeAnswer(base::Value(value)); }
    // True once every right answer has been given (at once on a page without right answers).
    bool isGetAllRightAnswer() const;
    // Hook after each answer; nothing here.
    virtual void customRespondToResult(bool right) { (void)right; }

    // Makes the class chart of the page's question at the bottom right of the page (none while
    // exam items are being picked).
    virtual void showExamStatistic();
    virtual gfx::Color getExamResultChartTitleColor() { return gfx::Color::white(); }
    // Shows the student answer table for the chart's table information, or hides it when it is
    // shown already.
    virtual void setExamResultViewPosition(const base::Value& info);
    // Hides the student answer table (recogniser: the tap that asked for it, or none).
    virtual void hideResultView(ui::GestureRecognizer* recognizer);

    const std::shared_ptr<ExamItemResultChartView>& chart() const { return chart_; }
    const std::shared_ptr<StudentAnswerResultTableView>& resultView() const { return resultView_; }
    std::shared_ptr<ui::View> resultShowView() const { return resultShowView_.lock(); }
    // The view over which the table shows, dimmed; none: the page itself, undimmed.
    void setResultShowView(const std::shared_ptr<ui::View>& view) { resultShowView_ = view; }

    const base::Value& originalRightAnswerArray() const { return originalRightAnswerArray_; }
    void setOriginalRightAnswerArray(const base::Value& v) { originalRightAnswerArray_ = v; }
    const base::Value& rightAnswerArray() const { return rightAnswerArray_; }
    const base::Value& answerArray() const { return answerArray_; }
    void setAnswerArray(const base::Value& v) { answerArray_ = v; }
    bool gaveWrongAnswer() const { return gaveWrongAnswer_; }

    // The dimming view while the table shows over resultShowView; none otherwise.
    const std::shared_ptr<ui::View>& resultMaskView() const { return resultMaskView_; }
    // The recogniser that closes the table when its container is tapped (one per container).
    const std::shared_ptr<ui::TapGestureRecognizer>& hideTapRecognizer() const {
        return hideTapRecognizer_;
    }

    // Only the letters a to n exist, so a page offers at most 14 options.
    static constexpr std::size_t kMaxOptions = 14;
    // "<letter>) <text>" for the option at `index` (below kMaxOptions).
    static std::string letteredOptionTitle(std::size_t index, const std::string& text);
    // The options in display order: the right ones keep their places first, the wrong ones fill
    // up to kMaxOptions, and only then is the order drawn, so the page can always be answered.
    static base::Value drawOptions(const base::Value& right, const base::Value& wrong);

  protected:
    void initVariables() override;

    // An option button titled "<letter>) <text>" (letters a to n, `index` below 14), wrapping
    // left-aligned within its width, that answers this page when tapped.
    std::shared_ptr<AnswerItemButton> createLetteredOptionButton(std::size_t index,
                                                                 const std::string& text,
                                                                 gfx::Color titleColor,
                                                                 const gfx::Font& font);
    // Plays the right or wrong sound and shows the happy or sad face (`size` points square)
    // centred at `centre`, pulsing once; pages that judge a whole answer at once keep the face to
    // remove it later.
    std::shared_ptr<ui::ImageView> showJudgementFace(bool right, gfx::Point centre,
                                                     double size = 160);

    // The record's "right" list unchanged (nil when it has none), the right answers not given
    // yet, the options in display order, and whether a wrong answer came on this page.
    base::Value originalRightAnswerArray_;
    base::Value rightAnswerArray_;
    base::Value answerArray_;
    bool gaveWrongAnswer_ = false;
    std::shared_ptr<ExamItemResultChartView> chart_;
    std::shared_ptr<StudentAnswerResultTableView> resultView_;
    std::weak_ptr<ui::View> resultShowView_;

  private:
    void finishHidingResultView(const std::shared_ptr<StudentAnswerResultTableView>& panel);

    std::shared_ptr<ui::View> resultMaskView_;
    std::shared_ptr<ui::TapGestureRecognizer> hideTapRecognizer_;
    std::weak_ptr<ui::View> hideTapContainer_;
    bool hidingResultView_ = false;
};
