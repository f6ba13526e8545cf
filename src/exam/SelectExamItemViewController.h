#pragma once
// SelectExamItemViewController: the condition picker of the exam-making screen. A three-part
// switch chooses the item type ("选择题", "完形填空", "阅读理解"); below it the type's condition
// view: the knowledge-point picker for multiple choice, a topic list for cloze and reading. A
// picked point or topic becomes the selection store's current rule, type code and type title, and
// goes to didSelectKnowledgePoint with the type's title. The condition views are made on first use
// and keep their state while the picker lives. A tap outside them takes the keyboard away.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "ui/GestureRecognizer.h"
#include "ui/ViewController.h"

class SelectionExamConditionSettingView;
class TopicTableView;
namespace ui {
class SegmentedControl;
class TapGestureRecognizer;
class View;
}  // namespace ui

class SelectExamItemViewController : public ui::ViewController,
                                     public ui::GestureRecognizerDelegate {
  public:
    using DidSelect = std::function<void(const std::string& rule, const std::string& typeTitle)>;

    static std::shared_ptr<SelectExamItemViewController> create() {
        return ui::ViewController::make<SelectExamItemViewController>();
    }
    ~SelectExamItemViewController() override;
    std::string className() const override { return "SelectExamItemViewController"; }

    void setDidSelectKnowledgePoint(DidSelect cb) { didSelectKnowledgePoint_ = std::move(cb); }

    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    ui::InterfaceOrientationMask supportedInterfaceOrientations() const override {
        return ui::OrientationMask::Landscape;
    }

    void showExamContent(ui::SegmentedControl& control);
    void hideKeyboard();
    // The outside tap begins only outside every condition view.
    bool gestureRecognizerShouldBegin(ui::GestureRecognizer& recognizer) override;
    void removeExamViews();

    const std::shared_ptr<ui::SegmentedControl>& examTypeSegmentedControl() const {
        return examTypeSegmentedControl_;
    }
    const std::shared_ptr<SelectionExamConditionSettingView>& multiChoiceExamSelectionView() const {
        return multiChoiceExamSelectionView_;
    }
    const std::shared_ptr<TopicTableView>& clozeTestTypeExamSelectionView() const {
        return clozeTestTypeExamSelectionView_;
    }
    const std::shared_ptr<TopicTableView>& readingComprehensionExamSelectionView() const {
        return readingComprehensionExamSelectionView_;
    }
    std::int64_t currentExamTypeIndex() const { return currentExamTypeIndex_; }
    gfx::Rect topicViewFrame() const { return topicViewFrame_; }

    // A point or topic was picked.
    void picked(const std::string& name, std::int64_t typeCode, const std::string& typeTitle);

  private:
    void createExamTypeControl();
    void fitListsToView();
    void placeBelowSwitch(const std::shared_ptr<ui::View>& view);

    std::shared_ptr<ui::SegmentedControl> examTypeSegmentedControl_;
    std::shared_ptr<SelectionExamConditionSettingView> multiChoiceExamSelectionView_;
    std::shared_ptr<TopicTableView> clozeTestTypeExamSelectionView_;
    std::shared_ptr<TopicTableView> readingComprehensionExamSelectionView_;
    std::shared_ptr<ui::TapGestureRecognizer> cancelSerchingTap_;
    std::int64_t currentExamTypeIndex_ = 0;
    double unitWidth_ = 80;
    std::int64_t typeCount_ = 4;
    double selectRuleViewSpan_ = 20;
    gfx::Rect topicViewFrame_;
    DidSelect didSelectKnowledgePoint_;
};
