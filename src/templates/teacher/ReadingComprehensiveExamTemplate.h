#pragma once
// ReadingComprehensiveExamTemplate: an exam item of the kind "reading_comprehension" merged into
// the course: the passage as on the comprehensive explanation page, the item's source line above
// it, and a question panel that the question button slides in from the right edge (half the page
// on a tablet, 0.53 of it on a phone), squeezing the passage to the left; the button closes it
// again and the passage gets its place back.
//
// In page list mode 1 (exam items shown from a list below a navigation bar) the page keeps the
// passage's top but makes it 44 points shorter and moves the question button in from the right.
// The passage button is never shown here: in mode 1 it keeps its slot in the button row, hidden.

#include <memory>
#include <string>

#include "src/templates/teacher/ComprehensiveExplanationTemplate.h"

class ReadingComprehensiveExamTemplate : public ComprehensiveExplanationTemplate {
  public:
    static std::shared_ptr<ReadingComprehensiveExamTemplate> create(const gfx::Rect& frame,
                                                                    const base::Value& record);
    using ComprehensiveExplanationTemplate::ComprehensiveExplanationTemplate;
    std::string className() const override { return "ReadingComprehensiveExamTemplate"; }

    void setTestViewManagerType(int type) override;
    // Action of the question button: opens the panel, or closes it when it is open.
    void showQuestions() override;

    // Share of the page width the open panel takes.
    double questionScale() const { return questionScale_; }
    bool showQuestion() const { return showQuestion_; }
    const gfx::Rect& textMarkViewOriFrame() const { return textMarkViewOriFrame_; }
    // Null until the panel is first opened.
    const std::shared_ptr<ui::View>& questionView() const { return questionView_; }
    // The panel's list is scrollViewWithPage (vertical), its items questionViews.

  protected:
    void initVariables() override;
    void createCustomView() override;
    void getExamItemId() override;

  private:
    void createExamItemSourceLabel();
    void addQuestionsToQuestionView();
    void openQuestionView();
    void closeQuestionView();

    std::shared_ptr<ui::View> questionView_;
    gfx::Rect textMarkViewOriFrame_;
    // The text area's height limit before the panel opened: squeezing it through resetFrame
    // lowers the limit to its fitted height, which would cap a later zoom.
    float textMarkViewOriHeightLimit_ = 0;
    double questionScale_ = 0.5;
    bool showQuestion_ = false;
    // Counts the panel's openings, so that a closing animation overtaken by a new opening does
    // not hand the passage its old place under the open panel.
    int panelGeneration_ = 0;
    // A closing animation runs; the text area still has its squeezed frame.
    bool closing_ = false;
    // The engine may tell the mode again; the layout changes once.
    bool listModeApplied_ = false;
};
