#pragma once
// CourseBaseTemplateView: the base of course-content pages (word cards, grammar, explanations,
// oral learning, simple dialogues). It adds the HTML text colour and the two-faced view that turns
// a page's text over to show its logic tree ("new_tree" before "tree"), with the "Structure" /
// "Passage" button that turns it. Made as it is for a content page without a subtype: then it
// builds nothing beyond the base's steps.

#include <memory>
#include <string>

#include "src/templates/teacher/TeacherBaseTemplateView.h"

class TransitionTextView;
class LongSentencesShowContainer;

class CourseBaseTemplateView : public TeacherBaseTemplateView {
  public:
    static constexpr const char* kStructureTitle = "Structure";
    static constexpr const char* kPassageTitle = "Passage";
    static constexpr const char* kAnnotationButtonState = "annotationButtonState";

    static std::shared_ptr<CourseBaseTemplateView> create(const gfx::Rect& frame,
                                                          const base::Value& record);
    using TeacherBaseTemplateView::TeacherBaseTemplateView;
    std::string className() const override { return "CourseBaseTemplateView"; }

    // A logic tree is a non-blank "tree" or "new_tree" (text, or a list with a non-blank text).
    bool hasLogicTree() const;
    // The tree text of the record, "new_tree" before "tree"; a list's texts are its sentences.
    static std::string logicTreeText(const base::Value& record);
    // Turns the two-faced view over (action of the "Structure" / "Passage" button); pages that
    // rearrange their buttons around the turn extend it.
    virtual void alterLogicTree();
    const std::string& htmlFontColor() const { return htmlFontColor_; }
    const std::shared_ptr<TransitionTextView>& transitionView() const { return transitionView_; }
    const std::shared_ptr<ui::Button>& alterLogicTreeButton() const {
        return alterLogicTreeButton_;
    }
    const std::shared_ptr<LongSentencesShowContainer>& logicTreeView() const {
        return logicTreeView_;
    }

  protected:
    void initVariables() override;
    // Builds the two-faced view, its button and the logic tree when the record has one; the
    // subclass puts its content on the primary face.
    void createTransitionView();
    // Runs after each turn of the two-faced view.
    virtual void actionAfterShowLogicTree() {}

    std::string htmlFontColor_;
    std::shared_ptr<TransitionTextView> transitionView_;
    std::shared_ptr<ui::Button> alterLogicTreeButton_;
    std::shared_ptr<LongSentencesShowContainer> logicTreeView_;

  private:
    void updateAlterButton();
};
