#pragma once
// TeacherClozeTestTemplate: a cloze passage with numbered blanks over a row of question pages,
// one page per blank. The questions are numbered 1, 2, ... whatever numbers the exam gave them,
// and the passage's blanks with them. Turning the question pages to page n brings blank n into
// sight; choosing an option on page n writes "option(n)" into blank n. The passage's text grows
// and shrinks with a pinch.
//
// Made by the page creator for a course page of subtype 114 and for an exam item of the kind
// "jumbled_sentence". Page list mode 1 leaves room for the list's bar: the passage is 44 points
// shorter and the question pages sit 44 points higher.

#include <memory>
#include <string>
#include <vector>

#include "src/templates/teacher/TeacherBaseTemplateView.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui
class ClozeTestCoordinator;
class ClozeTestItemTemplate;
class ClozeTextReadingViewHelper;
class PLEUIScrollViewWithPageControl;
class PLEZoomableUITextView;

class TeacherClozeTestTemplate : public TeacherBaseTemplateView {
  public:
    static constexpr double kModeOneShift = 44;

    static std::shared_ptr<TeacherClozeTestTemplate> create(const gfx::Rect& frame,
                                                            const base::Value& record);
    using TeacherBaseTemplateView::TeacherBaseTemplateView;
    std::string className() const override { return "TeacherClozeTestTemplate"; }

    // Stores the mode; the first switch to mode 1 moves the pages up (see above).
    void setTestViewManagerType(int type) override;

    const std::shared_ptr<PLEZoomableUITextView>& readingText() const { return readingText_; }
    const std::shared_ptr<PLEUIScrollViewWithPageControl>& scrollView() const {
        return scrollView_;
    }
    // Null unless the record has "tags".
    const std::shared_ptr<ui::Label>& sourceInfoLabel() const { return sourceInfoLabel_; }
    const std::shared_ptr<ClozeTextReadingViewHelper>& clozeTextReadingTextViewHelper() const {
        return clozeTextReadingTextViewHelper_;
    }
    // Null for a page without "questions".
    const std::shared_ptr<ClozeTestCoordinator>& coordinator() const { return coordinator_; }
    // One per question, in page order.
    const std::vector<std::shared_ptr<ClozeTestItemTemplate>>& items() const { return items_; }
    const std::vector<std::shared_ptr<ui::ImageView>>& lineViews() const { return lineViews_; }
    const std::vector<std::shared_ptr<ui::Label>>& numberLabels() const { return numberLabels_; }

  protected:
    void createBackground() override;
    void getExamItemId() override;
    // Builds the whole page; no page-information button.
    void createCustomView() override;

  private:
    void createReadingText();
    void createSourceInfo();
    void createQuestionPages();
    void createQuestion(std::size_t index, const base::Value& question);

    std::shared_ptr<PLEZoomableUITextView> readingText_;
    std::shared_ptr<PLEUIScrollViewWithPageControl> scrollView_;
    std::shared_ptr<ui::Label> sourceInfoLabel_;
    std::shared_ptr<ClozeTextReadingViewHelper> clozeTextReadingTextViewHelper_;
    std::shared_ptr<ClozeTestCoordinator> coordinator_;
    std::vector<std::shared_ptr<ClozeTestItemTemplate>> items_;
    std::vector<std::shared_ptr<ui::ImageView>> lineViews_;
    std::vector<std::shared_ptr<ui::Label>> numberLabels_;
    bool shiftedForModeOne_ = false;
};
