#pragma once
// ComprehensiveExplanationTemplate: the teacher's page for a reading or listening passage that is
// explained in class. The passage shows sentence by sentence on the teacher's taps (a logic tree's
// units when the page has one, which the "Structure" button flips in behind the text); a function
// button shows the whole passage at once and goes for good; another drops a clip-paper panel over
// the page holding the passage's questions, one a page; footnote references get the footnote
// button. Dragging the logic tree's pages past either end turns the course page.
//
// The video, audio and exam comprehension pages derive from it and replace the steps marked as
// theirs below; the order in which this page calls them stays.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "src/pages/StepByStepShowTextView.h"
#include "src/templates/teacher/CourseBaseTemplateView.h"

namespace base {
struct Notification;
}
namespace ui {
class ImageView;
class Label;
class SwipeGestureRecognizer;
class TapGestureRecognizer;
}  // namespace ui
class CourseFunctionButton;
class PLEUIScrollViewWithPageControl;
class TeacherSimpleSelectTextAnswerTemplate;
class TeacherTextMarkView;

class ComprehensiveExplanationTemplate : public CourseBaseTemplateView,
                                         public StepByStepShowTextViewDelegate,
                                         public ui::GestureRecognizerDelegate {
  public:
    static constexpr int kQuestionButtonType = 1;
    static constexpr int kTextButtonType = 4;
    // How far the text area moves up, and its height limit drops, in page list mode 1.
    static constexpr double kListModeShift = 44;

    static std::shared_ptr<ComprehensiveExplanationTemplate> create(const gfx::Rect& frame,
                                                                    const base::Value& record);
    using CourseBaseTemplateView::CourseBaseTemplateView;
    ~ComprehensiveExplanationTemplate() override;
    std::string className() const override { return "ComprehensiveExplanationTemplate"; }

    // ---- Page engine hooks ----
    // The media pages answer; this page has nothing to start, so it does not.
    bool respondsToAddMedia() const override { return hasMedia(); }
    void addMedia() override {}
    void stopPlayers() override {}
    void pausePlayers() override {}
    // Keeps the mode; in mode 1 the text area sits kListModeShift higher with a lower limit.
    void setTestViewManagerType(int type) override;

    std::string getAdditionalInfoButtonImageName() override {
        return "yellow_additionalInfoButton.png";
    }
    // Also when the page's own question list has an entry.
    bool canShowNewExamDataAlertView() const override;
    // The flip, with the function-button row hidden while it turns and the text button only on
    // the text face.
    void alterLogicTree() override;
    // The media pages answer yes: their first sentence waits for the teacher's tap.
    virtual bool hasMedia() const { return false; }

    // ---- Record ----
    bool hasText() const;
    bool hasTextList() const;
    // The logic tree, else "new_text" (or "text"), else "".
    std::string getSourceText() const;
    // The logic tree's units, else the text as one entry, else "texts", else one empty entry.
    std::vector<std::string> getSentenceList() const;
    // The page key of the question list ("subjects", "questions" or "list"), if any.
    const std::optional<std::string>& quesitionKey() const { return quesitionKey_; }
    // The question dictionaries under quesitionKey, in order.
    std::vector<base::Value> questionList() const;
    // The key holds a non-empty list.
    bool hasQuestionsUnderKey(const std::string& key) const;

    // ---- Actions ----
    // The question button: drops the clip paper.
    virtual void showQuestions();
    void showClipPaperView();
    void hideClipPaper();
    // The text button: the whole passage at once; the button goes for good.
    virtual void showFullTextView();
    // Fits the text area to its text, at most textViewheightLimit high.
    void adjustTextMarkView();

    // ---- Step-by-step text ----
    void didStepForwarded() override;
    void didStepFinished() override;

    // ---- Recognisers of the clip paper ----
    // A touch on the question pages, their buttons or the page control is theirs.
    bool gestureRecognizer_shouldReceiveTouch(ui::GestureRecognizer& recognizer,
                                              ui::Touch& touch) override;

    // ---- Parts, for the subclasses' and the tests' sake ----
    const std::shared_ptr<StepByStepShowTextView>& stepByStepShowTextView() const {
        return stepByStepShowTextView_;
    }
    const std::shared_ptr<TeacherTextMarkView>& textMarkView() const { return textMarkView_; }
    const std::shared_ptr<CourseFunctionButton>& questionButton() const { return questionButton_; }
    const std::shared_ptr<CourseFunctionButton>& textButton() const { return textButton_; }
    const std::shared_ptr<ui::Label>& sourceInfoLabel() const { return sourceInfoLabel_; }
    const std::vector<std::string>& sentenceList() const { return sentenceList_; }
    float textViewheightLimit() const { return textViewheightLimit_; }
    const std::shared_ptr<ui::ImageView>& clipPaper() const { return clipPaper_; }
    const std::shared_ptr<ui::View>& mask() const { return mask_; }
    const std::shared_ptr<PLEUIScrollViewWithPageControl>& scrollViewWithPage() const {
        return scrollViewWithPage_;
    }
    const std::vector<std::shared_ptr<TeacherSimpleSelectTextAnswerTemplate>>& questionViews()
        const {
        return questionViews_;
    }

  protected:
    void initVariables() override;
    void createBackground() override;
    void createCustomView() override;
    void actionAfterShowLogicTree() override;

    // ---- Steps the comprehension pages replace ----
    virtual void initQuestionKey();
    virtual void createStepByStepTextView();
    virtual void setControlsStatusWhenShowFullTextView();
    // Before a flip from the text face, and before one from the logic tree face.
    virtual void handleWhenDisplayingPrimaryView();
    virtual void handleWhenDisplayingSecondaryView();

    // ---- Steps of its own ----
    void checkQuestion();
    void createQuestionButton();
    void createTextButton();
    void resetAlterLogicTreeButtonPosition();
    void addQuestionsToClipPaper();
    void showStepByStepFullText();
    void handleAnnotationButtonState(const base::Notification& notification);
    void handleScrollPageEnded(const base::Notification& notification);

    std::shared_ptr<StepByStepShowTextView> stepByStepShowTextView_;
    std::shared_ptr<TeacherTextMarkView> textMarkView_;
    std::optional<std::string> quesitionKey_;
    std::shared_ptr<ui::Label> sourceInfoLabel_;
    std::shared_ptr<CourseFunctionButton> questionButton_;
    std::shared_ptr<CourseFunctionButton> textButton_;
    std::vector<std::string> sentenceList_;
    float textViewheightLimit_ = 0;
    std::shared_ptr<ui::ImageView> clipPaper_;
    std::shared_ptr<ui::View> mask_;
    std::shared_ptr<PLEUIScrollViewWithPageControl> scrollViewWithPage_;
    std::vector<std::shared_ptr<TeacherSimpleSelectTextAnswerTemplate>> questionViews_;

  private:
    void setStepTapEnabled(bool enabled);

    // The clip paper's own tap and upward swipe, made once with the clip paper.
    std::shared_ptr<ui::TapGestureRecognizer> clipPaperTap_;
    std::shared_ptr<ui::SwipeGestureRecognizer> clipPaperSwipe_;
    bool listModeApplied_ = false;
};
