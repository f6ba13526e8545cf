#pragma once
// CourseBaseTemplateView: the base of course-content pages (word cards, grammar, explanations,
// oral learning, simple dialogues). It adds the HTML text colour and the two-faced view that turns
// a page's text over to show its logic tree ("new_tree" before "tree"), with the "Structure" /
// "Passage" button that turns it. Made as it is for a content page without a subtype.

#include <memory>
#include <string>

#include "src/templates/teacher/TeacherBaseTemplateView.h"

class TransitionTextView;

class CourseBaseTemplateView : public TeacherBaseTemplateView {
  public:
    static std::shared_ptr<CourseBaseTemplateView> create(const gfx::Rect& frame,
                                                          const base::Value& record);
    using TeacherBaseTemplateView::TeacherBaseTemplateView;
    std::string className() const override { return "CourseBaseTemplateView"; }

    bool hasLogicTree() const;
    // Turns the two-faced view over (action of the "Structure" / "Passage" button).
    void alterLogicTree();
    const std::shared_ptr<TransitionTextView>& transitionView() const { return transitionView_; }
    const std::shared_ptr<ui::Button>& alterLogicTreeButton() const {
        return alterLogicTreeButton_;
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
};
