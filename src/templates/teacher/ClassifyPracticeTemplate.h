#pragma once
// ClassifyPracticeTemplate: the classifying exercise page. A list of sentences, beside each a row
// of category segments standing under the category headings; the teacher picks a category for
// each sentence as the class decides (tapping the chosen one again takes the choice back), then
// confirms, and the page judges all choices at once with the right or wrong sound and a happy or
// sad face, which goes at the next choice.
//
// A category named "[empty]" is not shown: a sentence whose right category is "[empty]" belongs
// to none of the shown ones and is right when it is left without a choice. The page uses the
// exercise base only for its text defaults; it judges by itself and has no page-information
// button.

#include <memory>
#include <string>
#include <vector>

#include "src/templates/teacher/TeacherTestBaseTemplateView.h"

namespace ui {
class Button;
class ImageView;
class Label;
}  // namespace ui
class DeselectableUISegmentedControl;

class ClassifyPracticeTemplate : public TeacherTestBaseTemplateView {
  public:
    // The choice of a sentence left without a category, and the category name never shown.
    static constexpr const char* kEmpty = "[empty]";
    // A heading's width on a tablet; a phone's are as much smaller as its page.
    static constexpr double kHeadingWidth = 200;

    static std::shared_ptr<ClassifyPracticeTemplate> create(const gfx::Rect& frame,
                                                            const base::Value& record);
    using TeacherTestBaseTemplateView::TeacherTestBaseTemplateView;
    std::string className() const override { return "ClassifyPracticeTemplate"; }

    // Action of the category rows: the row's sentence (its tag) takes the chosen category, or
    // "[empty]" when none is chosen; the face goes.
    void classify(DeselectableUISegmentedControl& control);
    // Judges every choice at once.
    void confirm();

    // The categories shown, in the record's order.
    const std::vector<std::string>& classifyName() const { return classifyName_; }
    // Per listed sentence: its right category and the chosen one ("[empty]" when none). The
    // page's own lists, apart from the exercise base's answerArray and rightAnswerArray.
    const std::vector<std::string>& rightAnswers() const { return rightAnswers_; }
    const std::vector<std::string>& answers() const { return answers_; }
    const std::vector<std::shared_ptr<ui::Label>>& headingLabels() const { return headingLabels_; }
    const std::vector<std::shared_ptr<ui::Label>>& sentenceLabels() const {
        return sentenceLabels_;
    }
    const std::vector<std::shared_ptr<DeselectableUISegmentedControl>>& segmentControls() const {
        return segmentControls_;
    }
    const std::shared_ptr<ui::Button>& confirmButton() const { return confirmButton_; }
    const std::shared_ptr<ui::ImageView>& avatar() const { return avatar_; }

  protected:
    // Replaces the base's step: no page-information button on this page.
    void createCustomView() override;
    void createQuestion();
    void createClassifyContent();
    void createConfirmButton();

  private:
    std::shared_ptr<ui::Label> addTextRow(const std::string& key, double gapBelow);
    void removeAvatar();

    std::vector<std::string> classifyName_;
    std::vector<std::string> rightAnswers_;
    std::vector<std::string> answers_;
    std::vector<std::shared_ptr<ui::Label>> headingLabels_;
    std::vector<std::shared_ptr<ui::Label>> sentenceLabels_;
    std::vector<std::shared_ptr<DeselectableUISegmentedControl>> segmentControls_;
    std::shared_ptr<ui::Button> confirmButton_;
    std::shared_ptr<ui::ImageView> avatar_;
    double offset_ = 0;
    double span_ = 0;
    // The device's share of the tablet's sizes (1 on a tablet).
    double scale_ = 1;
};
