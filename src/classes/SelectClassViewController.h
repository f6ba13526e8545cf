#pragma once
// SelectClassViewController: the class chooser of the course cover ("请选择班级"). The caller
// gives the classes, the class chosen so far (its row carries the check mark) and the block that
// hears the choice, and shows it in a navigation controller: in a popover on tablets, presented
// over the course screen on phones, where "取消" closes it. Exactly one row carries the mark.

#include <functional>
#include <memory>
#include <string>

#include "base/Value.h"
#include "ui/TableView.h"
#include "ui/ViewController.h"

class SelectClassViewController : public ui::ViewController,
                                  public ui::TableViewDataSource,
                                  public ui::TableViewDelegate {
  public:
    static constexpr const char* kTitle = "请选择班级";
    static constexpr const char* kCellIdentifier = "SelectClassCell";

    static std::shared_ptr<SelectClassViewController> create() {
        return ui::ViewController::make<SelectClassViewController>();
    }
    std::string className() const override { return "SelectClassViewController"; }

    // Class records ("id", "name", ...); copied.
    const base::Value& classArray() const { return classArray_; }
    void setClassArray(const base::Value& classes);
    // The record shown as chosen; nil for none. Copied.
    const base::Value& currentClass() const { return currentClass_; }
    void setCurrentClass(const base::Value& record) { currentClass_ = record.copy(); }
    void setDidSelectedClass(std::function<void(const base::Value&)> block) {
        didSelectedClass_ = std::move(block);
    }

    void loadView() override;
    void viewDidLoad() override;
    ui::InterfaceOrientationMask supportedInterfaceOrientations() const override;

    std::size_t tableView_numberOfRowsInSection(ui::TableView& tableView,
                                                std::size_t section) override;
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(
        ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void tableView_didSelectRowAtIndexPath(ui::TableView& tableView,
                                           const ui::IndexPath& indexPath) override;

    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
    // The checked row; SIZE_MAX for none.
    std::size_t currentIndexPath() const { return currentRow_; }

  private:
    base::Value classArray_ = base::Value::array();
    base::Value currentClass_;
    std::function<void(const base::Value&)> didSelectedClass_;
    std::shared_ptr<ui::TableView> tableView_;
    std::size_t currentRow_ = SIZE_MAX;
};
