#pragma once
// GrammarTemplate: the teacher's grammar page, a word-card page whose cards carry example
// sentences. A grammar cover (subtype 103) shows a big title over its cards; a grammar point
// (subtype 104) shows its grammar title, an optional introduction that a button reveals, and an
// optional explanation in a notes window. A page with a "title" opens with its pictures small in
// the bottom right corner and the title large in the middle; the first tap on a small picture
// plays the opening. The opening plays once per page index in each showing of a course (the
// played flags live in the page list on screen, read through TeacherGlobal); a page shown again
// starts in its final layout.

#include <memory>
#include <string>

#include "src/templates/teacher/CourseContentTemplate.h"
#include "ui/TextView.h"

namespace base {
struct Notification;
}
class PLEZoomableUITextView;

class GrammarTemplate : public CourseContentTemplate, public ui::TextViewDelegate {
  public:
    // `pageIndex`: the record's position in the page list on screen, whose flag tells whether
    // the opening has run; -1 for a page outside a list (the opening then always runs).
    static std::shared_ptr<GrammarTemplate> create(const gfx::Rect& frame,
                                                   const base::Value& record,
                                                   std::int32_t pageIndex = -1);
    using CourseContentTemplate::CourseContentTemplate;
    // Public for make only; use create().
    GrammarTemplate(const gfx::Rect& frame, const base::Value& record, std::int32_t pageIndex)
        : CourseContentTemplate(frame, record), pageIndex_(pageIndex) {}
    std::int32_t pageIndex() const { return pageIndex_; }
    ~GrammarTemplate() override;
    std::string className() const override { return "GrammarTemplate"; }

    // Opens the explanation in a notes window (action of the alter button).
    void alter() override;
    // Moves the grammar title up and slides the introduction in below it; `sender` (the
    // introduction button) fades out. Runs once.
    void showIntroduction(const std::shared_ptr<ui::View>& sender);
    // The opening: small pictures go to their full layout and the title to its final place.
    void showNormalImages();
    bool isAnimationOperated();
    void markPageAnimationOperated();
    void setViewDisplayStatus();
    // The picture offset of a card: `withTitle` plus 80 when the record has "title", else
    // `withoutTitle`.
    double getImageOffsetY(double withTitle, double heightWithoutTitle) const;

    // CourseTemplateViewDelegate: the introduction button keeps left of the page-information
    // button.
    void didAdditionalInfoButtonShowed() override;
    void didAdditionalInfoButtonRemoved() override;

    // The introduction is read, never edited.
    bool textViewShouldBeginEditing(ui::TextView& textView) override;

    const std::shared_ptr<ui::Label>& grammarTitleLabel() const { return grammarTitleLabel_; }
    const std::shared_ptr<ui::Label>& coverTitleLabel() const { return coverTitleLabel_; }
    const std::shared_ptr<PLEZoomableUITextView>& introductionLabel() const {
        return introductionLabel_;
    }
    const std::shared_ptr<CourseFunctionButton>& infoButton() const { return infoButton_; }
    float durationAdjustCoff() const { return durationAdjustCoff_; }

  protected:
    void createBackground() override;
    void createCustomView() override;
    std::shared_ptr<WordExplanationInfo> getWordExplanationInfo(const base::Value& entry,
                                                                int wordCount) override;
    void createWordExplanationView(const std::shared_ptr<WordExplanationInfo>& info,
                                   int unitCount) override;
    void setUnitViewSpanValue() override;
    void setViewPostionForUnits() override;
    void setWordExplanationViewImageEffect() override {}
    void createAlterButtonForSingleWordView() override {}
    void resetTitleLabel() override;

    using TeacherBaseTemplateView::createAlterButton;
    // The explanation's alter button, shown or (until the opening) invisible.
    void createAlterButton(bool visible);
    void createGrammarCoverTitle();
    void createGrammarTitle();
    void createIntroduction();

  private:
    void handleImageIsTapped(const base::Notification& notification);
    // How many entries the page's "list" holds (0 when absent).
    std::size_t listCount() const;
    gfx::Point introductionButtonCornerCenter() const;
    gfx::Point introductionButtonCenterBesideInfoButton() const;

    std::shared_ptr<ui::Label> grammarTitleLabel_;
    std::shared_ptr<ui::Label> coverTitleLabel_;
    std::shared_ptr<ui::View> coverWhiteView_;
    std::shared_ptr<PLEZoomableUITextView> introductionLabel_;
    std::shared_ptr<CourseFunctionButton> infoButton_;
    float durationAdjustCoff_ = 1.0f;
    std::int32_t pageIndex_ = -1;
};
