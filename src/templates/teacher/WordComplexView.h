#pragma once
// WordComplexView: the teacher page of a folded word: a word page and the compare page after it,
// joined into one page with two faces. The single-word face shows first; the compare button of
// its word card ("MsgGotoCompareView") turns to the compare face, whose "Back" button turns back.
// Each face is a compare container, built anew at every turn from its record, so the compare face
// always starts at its first group. The back button lives on the compare face and leaves with it.

#include <memory>
#include <string>
#include <vector>

#include "src/templates/teacher/TeacherBaseTemplateView.h"

namespace base {
struct Notification;
}
namespace ui {
class Button;
}
class CompareContainerView;

class WordComplexView : public TeacherBaseTemplateView {
  public:
    static std::shared_ptr<WordComplexView> create(const gfx::Rect& frame,
                                                   const base::Value& record);
    using TeacherBaseTemplateView::TeacherBaseTemplateView;
    ~WordComplexView() override;
    std::string className() const override { return "WordComplexView"; }

    // --- Page engine hooks ---
    std::optional<std::string> getPageId() override;
    void deletePage() override;
    void checkIsShowHelp() override;
    std::optional<std::vector<std::string>> getImageIdArray() override;
    std::optional<base::Value> getTransitionInfo(const std::vector<std::string>& imageIds) override;
    void prepareTransition(const base::Value& transitionInfo) override;
    void transition(const base::Value& transitionInfo) override;

    // Turns to the other face.
    void gotoCompareView();
    void bringBackButtonToFront();

    // The complex record as the page keeps it (set after the base set-up).
    const base::Value& complexInfo() const { return complexInfo_; }
    const std::shared_ptr<CompareContainerView>& currentView() const { return currentView_; }
    const std::shared_ptr<CompareContainerView>& nextView() const { return nextView_; }
    bool isShowingSingleWord() const { return isShowingSingleWord_; }
    const std::shared_ptr<ui::Button>& backButton() const { return backButton_; }

  protected:
    void setUp() override;
    void createCustomView() override;

  private:
    std::shared_ptr<CompareContainerView> makeFace(const base::Value& record);
    void actionAfterViewTransition();
    void addBackButton(const std::shared_ptr<ui::View>& view);

    // Empty while the base set-up runs, so the outer page gets no id and no page-information
    // button of its own.
    base::Value complexInfo_;
    std::shared_ptr<CompareContainerView> currentView_;
    std::shared_ptr<CompareContainerView> nextView_;
    bool isShowingSingleWord_ = true;
    std::shared_ptr<ui::Button> backButton_;
};
