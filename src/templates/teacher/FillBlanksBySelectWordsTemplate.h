#pragma once
// FillBlanksBySelectWordsTemplate: the choose-the-word page. A picture, under it a sentence with a
// blank, and a bar of four word buttons holding the right and the wrong words in a fresh order. A
// tapped word is judged by the exercise base (sound, a right or wrong circle on the word, the word
// frozen); a right word replaces the sentence by the complete one.
//
// The bar always has four buttons, each with its circle. A button left without a word (a page of
// fewer than four words) has no title and no answer: a tap on it is judged wrong (the wrong sound,
// the button frozen) and, its mark style being none, shows no verdict. The page has no
// page-information button.
//
// Places are the tablet's, their heights times the page's height over the tablet's, and sizes
// halved on phones as the picture and the button pictures come: at the tablet's own places the
// bar would lie below a phone's page.

#include <memory>
#include <string>
#include <vector>

#include "src/templates/teacher/TeacherTestBaseTemplateView.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui
class AnswerItemButton;

class FillBlanksBySelectWordsTemplate : public TeacherTestBaseTemplateView {
  public:
    static constexpr std::size_t kButtonCount = 4;
    static constexpr double kButtonCentreY = 628;
    static constexpr double kQuestionFontSize = 26;
    static constexpr double kWordFontSize = 24;

    static std::shared_ptr<FillBlanksBySelectWordsTemplate> create(const gfx::Rect& frame,
                                                                   const base::Value& record);
    using TeacherTestBaseTemplateView::TeacherTestBaseTemplateView;
    std::string className() const override { return "FillBlanksBySelectWordsTemplate"; }

    // Replaces the sentence label by one of `text`.
    void createQuestionLabel(const std::string& text);
    static void setButtonTitle_withTitle(AnswerItemButton& button, const std::string& title);
    // Action of the word buttons.
    void answer(AnswerItemButton& button) override;
    // The page has no page-information button.
    void createAdditionalInfoButton() override {}
    // A right word brings the complete sentence.
    void customRespondToResult(bool right) override;

    const std::shared_ptr<ui::ImageView>& questionImageView() const { return questionImageView_; }
    const std::shared_ptr<ui::Label>& questionLabel() const { return questionLabel_; }
    // In creation order: the two middle buttons, then the left and the right end.
    const std::vector<std::shared_ptr<AnswerItemButton>>& answerItems() const {
        return answerItems_;
    }

  protected:
    void createCustomView() override;

  private:
    // Where the picture is (or would be, when it cannot be read).
    gfx::Rect pictureFrame() const;
    // The page's height over the tablet's, at most 1.
    double heightScale() const;

    std::shared_ptr<ui::ImageView> questionImageView_;
    std::shared_ptr<ui::Label> questionLabel_;
    std::vector<std::shared_ptr<AnswerItemButton>> answerItems_;
};
