#pragma once
// MakeExamViewController: the teacher's screen for making the exam of one lesson. It shows the
// lesson's exam items as exam pages in the teacher page engine's list mode while the teacher is
// picking items (TeacherGlobal's isSelectingExamItem is on from load until the screen goes).
// The title follows the page shown; turning past the last item says so; "问题反馈" opens the mark
// panel; the home button closes the screen and then runs didDismiss.
//
// This is the screen's first form: the items are the exam items of the lesson's cached course
// (the course screen it was opened from has just merged them); the condition and level pickers
// and the item requests are still to come.

#include <functional>
#include <memory>
#include <string>

#include "base/Value.h"
#include "ui/ViewController.h"

class MarkPanelManager;
class TeacherPageManager;
namespace ui {
class Button;
}

class MakeExamViewController : public ui::ViewController {
  public:
    static constexpr const char* kLastItemMessage = "已经是最后一道题了。";
    static constexpr const char* kReportTitle = "问题反馈";

    static std::shared_ptr<MakeExamViewController> create();
    ~MakeExamViewController() override;
    std::string className() const override { return "MakeExamViewController"; }

    const std::string& categoryId() const { return categoryId_; }
    void setCategoryId(const std::string& id) { categoryId_ = id; }
    void setDidDismiss(std::function<void()> cb) { didDismiss_ = std::move(cb); }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;
    ui::InterfaceOrientationMask supportedInterfaceOrientations() const override;

    // The exam items of the lesson's cached course, as exam pages (type 10, "examtype" kept);
    // the group covers are left out.
    base::Value previewExamItemArray() const;
    void setViewTitle(std::int32_t index);
    void handleOverLastPage();
    void reportBug();
    void goBack();

    const std::shared_ptr<TeacherPageManager>& testViewManager() const { return testViewManager_; }
    const std::shared_ptr<MarkPanelManager>& markPanelManager() const { return markPanelManager_; }

  private:
    std::string categoryId_;
    std::function<void()> didDismiss_;
    std::shared_ptr<TeacherPageManager> testViewManager_;
    std::shared_ptr<MarkPanelManager> markPanelManager_;
    std::shared_ptr<ui::View> pageContainer_;
    bool dismissed_ = false;
};
