#pragma once
// TeacherLookAndSayTemplate: the look-and-say page. A picture fills the page and the class talks
// about it. The question button drops the task text in on a paper sheet (at any time; a tap on the
// dimmed page takes it away). The listen button reveals the model answer: the picture shrinks into
// a text block, a listening bar for the model answer's recording appears, and the button turns
// into the article button; its tap fades the model text in around a small picture (and the button
// leaves the row). From then on a tap on the small picture shows it enlarged over the page.
//
// It is an exercise page without answer buttons and without a class chart.

#include <memory>
#include <string>

#include "src/templates/teacher/TeacherTestBaseTemplateView.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui
class CourseFunctionButton;
class PelinorAudioPlayer;
class UITextViewWithImageManager;

class TeacherLookAndSayTemplate : public TeacherTestBaseTemplateView {
  public:
    // Sizes that depend on the device class.
    struct Layout {
        gfx::Size buttonRowOffset;    // of the function button row from the corner
        gfx::Rect block;              // the text-with-picture block in the example view
        gfx::Size textArea;           // the text inside the block
        gfx::Rect pictureArea;        // where the picture is fitted inside the block
        gfx::Rect smallImageFrame;    // the manager's small place
        gfx::Size bigImageSize;       // the enlarged picture
        double fontSize;              // of the model text
        double maximumLineHeight;     // of the model text
        double smallImageWidth;       // the small picture's final width
        gfx::Point smallImageOrigin;  // the small picture's final place in the block
        double audioWidth;            // of the listening bar
        gfx::Point audioOffset;       // of the listening bar from the example view's corner
        double taskFontSize;          // of the task text
        gfx::Size taskTextBox;        // the task text's box on the sheet
        double paperOvershoot;        // how far the sheet drops past its resting place
    };
    static Layout layoutForDevice();

    // Where the listen/article button is in its two uses.
    enum class ListenStep {
        Listen,     // shows the model answer
        Shrinking,  // the picture is shrinking into the block: taps wait for it
        Article,    // fades the text in around the small picture
        Done,       // the button has left the row
    };

    static constexpr int kQuestionButtonType = 1;
    static constexpr int kListenButtonType = 3;
    static constexpr double kShrinkDuration = 1.0;
    static constexpr double kTextDuration = 1.0;
    static constexpr double kPaperDelay = 0.1;
    static constexpr double kPaperDropDuration = 0.2;
    static constexpr double kPaperSettleDuration = 0.1;
    static constexpr double kPaperLiftDuration = 0.2;
    static constexpr double kPaperFadeDuration = 0.1;

    static std::shared_ptr<TeacherLookAndSayTemplate> create(const gfx::Rect& frame,
                                                             const base::Value& record);
    using TeacherTestBaseTemplateView::TeacherTestBaseTemplateView;
    ~TeacherLookAndSayTemplate() override;
    std::string className() const override { return "TeacherLookAndSayTemplate"; }

    // The task text on its sheet over the dimmed page / taken away again.
    void showQuestion();
    void hideQuestion();
    // The listen button's first use: the picture shrinks into the model answer's block.
    void showExample();
    // Its second use (as the article button): the text flows in around the small picture.
    void startAnimation();
    // The small picture enlarged over the page.
    void createBigDisplayView();

    const Layout& layout() const { return layout_; }
    ListenStep listenStep() const { return listenStep_; }
    const std::shared_ptr<ui::View>& baseView() const { return baseView_; }
    const std::shared_ptr<ui::ImageView>& imageView() const { return imageView_; }
    const std::shared_ptr<CourseFunctionButton>& listenButton() const { return listenButton_; }
    const std::shared_ptr<CourseFunctionButton>& questionButton() const { return questionButton_; }
    const std::shared_ptr<ui::View>& exampleView() const { return exampleView_; }
    const std::shared_ptr<ui::View>& textBlockView() const { return textBlockView_; }
    const std::shared_ptr<UITextViewWithImageManager>& textViewManager() const {
        return textViewManager_;
    }
    const std::shared_ptr<ui::ImageView>& smallImageView() const { return smallImageView_; }
    const std::shared_ptr<PelinorAudioPlayer>& audioPlayer() const { return audioPlayer_; }
    const std::shared_ptr<ui::View>& coverView() const { return coverView_; }
    const std::shared_ptr<ui::ImageView>& paperView() const { return paperView_; }
    const std::shared_ptr<ui::Label>& requirementLabel() const { return requirementLabel_; }
    double smallImageSize() const { return smallImageSize_; }
    gfx::Size realImageSize() const { return realImageSize_; }

  protected:
    void initVariables() override;
    void createCustomView() override;
    void createQuestionBtn();
    void createExampleView();
    void createAudioView();
    void createTextView();

  private:
    void listenButtonTapped();

    Layout layout_{};
    ListenStep listenStep_ = ListenStep::Listen;
    std::shared_ptr<ui::View> baseView_;
    std::shared_ptr<ui::ImageView> imageView_;
    std::shared_ptr<CourseFunctionButton> listenButton_;
    std::shared_ptr<CourseFunctionButton> questionButton_;
    std::shared_ptr<ui::View> exampleView_;
    std::shared_ptr<ui::View> textBlockView_;
    std::shared_ptr<UITextViewWithImageManager> textViewManager_;
    std::shared_ptr<ui::ImageView> smallImageView_;
    std::shared_ptr<PelinorAudioPlayer> audioPlayer_;
    std::shared_ptr<ui::View> coverView_;
    std::shared_ptr<ui::ImageView> paperView_;
    std::shared_ptr<ui::Label> requirementLabel_;
    bool hidingQuestion_ = false;
    double smallImageSize_ = 0;
    gfx::Size realImageSize_;
};
