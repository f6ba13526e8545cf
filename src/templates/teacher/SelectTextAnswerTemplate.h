#pragma once
// SelectTextAnswerTemplate: the reading text answer page ("选择文字答案"). A reading text, a
// question about it and the options "a)" to "n)", with the listening bar on top when the record has
// "audio". A tap on an option is judged by the exercise base: its title turns green or red.
//
// The reading text comes in one of two forms:
// - "highlightText" (HTML): rendered through the closed HTML subset, with a hidden text mark view
//   of the same text as plain text beside it; the alter button cross-fades between the two.
//   Question and options show at once.
// - "texts" (or one "new_text"/"text", which wins): revealed a step per tap on the page in a text
//   mark view; question and options appear, once, when the steps end. An empty step is appended
//   to a "texts" list, so the tap after the last real step is the one that ends the steps.
//
// The page owns its views, the step controller and the listening bar; the sound is cleared when
// the page goes.

#include <memory>
#include <string>
#include <vector>

#include "src/pages/StepByStepShowTextView.h"
#include "src/templates/teacher/TeacherTestBaseTemplateView.h"

namespace gfx {
class Font;
}  // namespace gfx
namespace ui {
class TextView;
}  // namespace ui
class AnswerItemButton;
class PelinorAudioPlayer;
class TeacherTextMarkView;

class SelectTextAnswerTemplate : public TeacherTestBaseTemplateView,
                                 public StepByStepShowTextViewDelegate {
  public:
    static constexpr double kAlterDuration = 0.5;

    static std::shared_ptr<SelectTextAnswerTemplate> create(const gfx::Rect& frame,
                                                            const base::Value& record);
    using TeacherTestBaseTemplateView::TeacherTestBaseTemplateView;
    ~SelectTextAnswerTemplate() override;
    std::string className() const override { return "SelectTextAnswerTemplate"; }

    // The alter button: cross-fades between the rendered text and the mark view (highlighted
    // form only); a tap while a fade runs does nothing.
    void alter() override;

    // Step controller notices.
    void didStepForwarded() override;
    void didStepFinished() override;

    // The HTML the renderer gets for course text: one styled block in the page's current font
    // family and size and the given colour (six hexadecimal digits).
    std::string filt_withColor(const std::string& text, const std::string& color) const;

    const std::shared_ptr<ui::TextView>& readingTextView() const { return readingTextView_; }
    const std::shared_ptr<ui::TextView>& questionTextView() const { return questionTextView_; }
    const std::shared_ptr<StepByStepShowTextView>& stepByStepShowTextView() const {
        return stepByStepShowTextView_;
    }
    const std::shared_ptr<TeacherTextMarkView>& textMarkView() const { return textMarkView_; }
    // The option buttons in display order.
    const std::vector<std::shared_ptr<AnswerItemButton>>& answerButtonList() const {
        return answerButtonList_;
    }
    bool showStepByStep() const { return showStepByStep_; }
    double textMarkViewHeightLimit() const { return textMarkViewHeightLimit_; }
    const std::shared_ptr<PelinorAudioPlayer>& audioPlayer() const { return audioPlayer_; }
    bool isAltering() const { return altering_; }

  protected:
    void createBackground() override;
    void createCustomView() override;

  private:
    bool hasQuestion() const;
    void createReadingText(const std::string& html);
    void createQuestionLabel(const std::string& question);
    void adjustQuestionLabel();
    void createAnswers();
    void adjustAnswerButtons();
    void adjustTextMarkView();
    void createAudioView();
    std::shared_ptr<ui::TextView> createHtmlTextViewWithText_andView_fontColor(
        const std::string& text, const gfx::Rect& frame, const std::string& color);
    // Makes the step controller over `steps` with a fresh mark view of `frame` and `font`.
    void createStepView(const std::vector<std::string>& steps, const gfx::Rect& frame,
                        const gfx::Font& font);

    std::shared_ptr<ui::TextView> readingTextView_;
    std::shared_ptr<ui::TextView> questionTextView_;
    std::shared_ptr<StepByStepShowTextView> stepByStepShowTextView_;
    std::shared_ptr<TeacherTextMarkView> textMarkView_;
    std::vector<std::shared_ptr<AnswerItemButton>> answerButtonList_;
    std::shared_ptr<PelinorAudioPlayer> audioPlayer_;
    bool showStepByStep_ = false;
    double textMarkViewHeightLimit_ = 280;
    bool altering_ = false;
};
