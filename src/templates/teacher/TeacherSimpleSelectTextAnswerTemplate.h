#pragma once
// TeacherSimpleSelectTextAnswerTemplate: one multiple-choice question. The question text, above it
// (when the record has "tags") a line naming where the exam item comes from, then the options
// lettered "a)" to "n)" in a fresh random order each time the page is made, and the class chart.
// A tap on an option is judged by the exercise base: its title turns green or red.
//
// Two uses: a page of its own (an exam item merged into the course, "type" 10, the larger
// title-coloured layout, made by the page creator), and a question item inside the comprehensive
// pages, made with needResetContentOffset true and a zero-height frame: it then sizes itself to
// its content and the embedding page reads its height.
//
// At most 14 options are shown, as there are only the letters a to n: every right option stays
// (up to 14), the wrong ones fill the remaining places and the surplus wrong ones are dropped, so
// the question can always be answered right and the chart's letters match the buttons.

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "gfx/Color.h"
#include "src/templates/teacher/TeacherTestBaseTemplateView.h"

namespace ui {
class Label;
}  // namespace ui
class AnswerItemButton;

class TeacherSimpleSelectTextAnswerTemplate : public TeacherTestBaseTemplateView {
  public:
    static std::shared_ptr<TeacherSimpleSelectTextAnswerTemplate> create(const gfx::Rect& frame,
                                                                         const base::Value& record);
    // The embedded form: with needResetContentOffset the item sizes itself to its content.
    static std::shared_ptr<TeacherSimpleSelectTextAnswerTemplate> create(
        const gfx::Rect& frame, const base::Value& record, bool needResetContentOffset);
    using TeacherTestBaseTemplateView::TeacherTestBaseTemplateView;
    // Public for make_shared only; use create(). The flag is set before the set-up runs.
    TeacherSimpleSelectTextAnswerTemplate(const gfx::Rect& frame, base::Value record,
                                          bool needResetContentOffset)
        : TeacherTestBaseTemplateView(frame, std::move(record)),
          isNeedCallBack_(needResetContentOffset) {}
    std::string className() const override { return "TeacherSimpleSelectTextAnswerTemplate"; }

    // Keeps the colour and gives it to the chart as its title colour.
    void setExamResultTitleColor(const gfx::Color& color);
    const std::optional<gfx::Color>& examResultTitleColor() const { return examResultTitleColor_; }
    void setCanAddRemark(bool v) { canAddRemark_ = v; }
    bool canAddRemark() const { return canAddRemark_; }
    // The base's remark editor, only where remarks are allowed.
    void addRemark() override;
    // The page has no page-information button.
    void createAdditionalInfoButton() override {}
    // The base's step, then showRightAnswer.
    void setTestViewManagerType(int type) override;
    // In page list mode 1 every right option shows as right at once; nothing in mode 0.
    void showRightAnswer();
    void customRespondToResult(bool right) override;

    bool isNeedCallBack() const { return isNeedCallBack_; }
    // A record of "type" 10: the exam item page's larger layout.
    bool isExamItemPage() const;
    const std::shared_ptr<ui::Label>& questionLabel() const { return questionLabel_; }
    const std::shared_ptr<ui::Label>& sourceLabel() const { return sourceLabel_; }
    // The option buttons in the order shown.
    const std::vector<std::shared_ptr<AnswerItemButton>>& answerButtonArray() const {
        return answerButtonArray_;
    }

  protected:
    void initVariables() override;
    void createBackground() override;
    void createCustomView() override;
    void getExamItemId() override;
    void createSelectBox() override;

  private:
    void createQuestion();
    void createAnswers();
    // Puts the chart into the scroll view at its bottom right.
    void placeChart();

    bool isNeedCallBack_ = false;
    bool canAddRemark_ = false;
    std::optional<gfx::Color> examResultTitleColor_;
    std::shared_ptr<ui::Label> questionLabel_;
    std::shared_ptr<ui::Label> sourceLabel_;
    std::vector<std::shared_ptr<AnswerItemButton>> answerButtonArray_;
};
