#pragma once
// ClassListViewController: the class picker of the course screen, listing the archived classes
// ("请选择班级"). Opening it clears the current class; choosing a class makes it the current one
// and posts "MsgDidSelectedClass" with "ClassName" and "examType" (0 on the after-class test,
// page type 10; 1 otherwise). Choosing the current class again clears it and posts nothing.
// Without classes the one row "教学模式" clears the class and still posts. Page swiping is off
// while the picker is on screen.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "src/Common/tools/PageType.h"
#include "src/classes/TrainingClass.h"
#include "ui/TableView.h"
#include "ui/ViewController.h"

class ClassListViewController : public ui::ViewController,
                                public ui::TableViewDataSource,
                                public ui::TableViewDelegate {
  public:
    static constexpr const char* kCellIdentifier = "ClassListCell";
    static constexpr const char* kNoClassRow = "教学模式";

    explicit ClassListViewController(std::int64_t pageType) : pageType_(pageType) {}
    static std::shared_ptr<ClassListViewController> initWithPageType(std::int64_t pageType) {
        return ui::ViewController::make<ClassListViewController>(pageType);
    }
    std::string className() const override { return "ClassListViewController"; }

    void loadView() override;
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    ui::InterfaceOrientationMask supportedInterfaceOrientations() const override;

    std::size_t tableView_numberOfRowsInSection(ui::TableView& tableView,
                                                std::size_t section) override;
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(
        ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void tableView_didSelectRowAtIndexPath(ui::TableView& tableView,
                                           const ui::IndexPath& indexPath) override;

    std::int64_t pageType() const { return pageType_; }
    const std::vector<std::shared_ptr<TrainingClass>>& trainingClassInfoArray() const {
        return classes_;
    }
    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }

  private:
    std::int64_t pageType_ = pageTypeNumber(PageType::Course);
    std::vector<std::shared_ptr<TrainingClass>> classes_;
    std::shared_ptr<ui::TableView> tableView_;
    std::size_t checkedRow_ = SIZE_MAX;
};
