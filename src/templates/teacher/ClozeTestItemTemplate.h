#pragma once
// ClozeTestItemTemplate: one question of a cloze page, shown on that question's page under the
// passage: its options lettered "a)" to "n)" in two columns (a fresh random order each time the
// item is made), judged by the exercise base (the title turns green or red), the class chart at
// the top right and, on a tap on the chart, the students' answer table over the whole cloze page.
//
// The cloze page owns the item and hears every answer through didSelectItem, which writes the
// option into the question's blank of the passage.
//
// At most 14 options are shown, as there are only the letters a to n: every right option stays
// (up to 14), the wrong ones fill the remaining places and the surplus wrong ones are dropped, so
// the question can always be answered right and the chart's letters match the buttons.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "src/templates/teacher/TeacherTestBaseTemplateView.h"

namespace ui {
class TapGestureRecognizer;
}  // namespace ui
class AnswerItemButton;

class ClozeTestItemTemplate : public TeacherTestBaseTemplateView {
  public:
    // (item index, the chosen option's text)
    using DidSelectItem = std::function<void(std::int64_t, const std::string&)>;

    static std::shared_ptr<ClozeTestItemTemplate> create(const gfx::Rect& frame,
                                                         const base::Value& question);
    using TeacherTestBaseTemplateView::TeacherTestBaseTemplateView;
    std::string className() const override { return "ClozeTestItemTemplate"; }

    std::int64_t itemIndex() const { return itemIndex_; }
    void setItemIndex(std::int64_t index) { itemIndex_ = index; }
    const DidSelectItem& didSelectItem() const { return didSelectItem_; }
    void setDidSelectItem(DidSelectItem block) { didSelectItem_ = std::move(block); }

    // Action of the option buttons: the base's judging, then didSelectItem with the option.
    void answer(AnswerItemButton& button) override;
    // The chart switches to one bar per option, labelled in grey.
    void customRespondToResult(bool right) override;
    gfx::Color getExamResultChartTitleColor() override;
    // Shows the students' answer table over the cloze page (the container), which is dimmed;
    // while it shows, a tap anywhere on the container hides it again.
    void setExamResultViewPosition(const base::Value& info) override;
    // Removes the dimming and shrinks the table back into the chart. Nothing when none shows.
    void hideResultView(ui::GestureRecognizer* recognizer) override;

    // The option buttons in the order shown (k-th is lettered by the k-th letter).
    const std::vector<std::shared_ptr<AnswerItemButton>>& answerButtonArray() const {
        return answerButtonArray_;
    }
    const std::shared_ptr<ui::View>& mask() const { return mask_; }
    // The recogniser that closes the table; none while no table shows.
    const std::shared_ptr<ui::TapGestureRecognizer>& hideTap() const { return hideTap_; }
    // The view the table shows over: the one given by setResultShowView (the cloze page sets
    // itself), else the page found above the question pages.
    std::shared_ptr<ui::View> tableContainer() const;

  protected:
    void createBackground() override {}
    void createCustomView() override;

  private:
    void createOptions();
    void placeChart();

    std::int64_t itemIndex_ = 0;
    DidSelectItem didSelectItem_;
    std::vector<std::shared_ptr<AnswerItemButton>> answerButtonArray_;
    std::shared_ptr<ui::View> mask_;
    std::shared_ptr<ui::TapGestureRecognizer> hideTap_;
    std::weak_ptr<ui::View> hideTapContainer_;
    bool hiding_ = false;
};
