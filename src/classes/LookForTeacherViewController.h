#pragma once
// LookForTeacherViewController: the screen where a student finds a teacher, in its least form:
// a title and the moments a teacher search begins and ends, which the first-run prompt follows
// to move its skip button out of the keyboard's way. Searching and applying grow on this screen.

#include <functional>
#include <memory>

#include "src/Common/tools/Notifications.h"
#include "ui/ViewController.h"

class LookForTeacherViewController : public ui::ViewController {
  public:
    static constexpr const char* kMsgUpdateApplyStatusList = notify::kMsgUpdateApplyStatusList;

    static std::shared_ptr<LookForTeacherViewController> create() {
        return ui::ViewController::make<LookForTeacherViewController>();
    }
    std::string className() const override { return "LookForTeacherViewController"; }
    void viewDidLoad() override;

    void setSearchDidBegin(std::function<void()> block) { searchDidBegin_ = std::move(block); }
    void setSearchDidEnd(std::function<void()> block) { searchDidEnd_ = std::move(block); }
    // The search field got / lost the keyboard.
    void searchBegan();
    void searchEnded();

  private:
    std::function<void()> searchDidBegin_;
    std::function<void()> searchDidEnd_;
};
