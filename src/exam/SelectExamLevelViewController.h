#pragma once
// SelectExamLevelViewController: the exam level picker of the exam-making screen, a plain table of
// the two levels "初中" and "高中" with a check mark on the current one. A tap hands the row's
// level to didSelectLevel and does nothing else: the opener closes the picker.

#include <functional>
#include <memory>
#include <string>

#include "ui/TableView.h"
#include "ui/ViewController.h"

class SelectExamLevelViewController : public ui::ViewController,
                                      public ui::TableViewDataSource,
                                      public ui::TableViewDelegate {
  public:
    static constexpr const char* kCellIdentifier = "selectLevelCell";

    static std::shared_ptr<SelectExamLevelViewController> create() {
        return ui::ViewController::make<SelectExamLevelViewController>();
    }
    std::string className() const override { return "SelectExamLevelViewController"; }

    const std::string& level() const { return level_; }
    void setLevel(std::string level) { level_ = std::move(level); }
    void setDidSelectLevel(std::function<void(const std::string&)> cb) {
        didSelectLevel_ = std::move(cb);
    }

    void loadView() override;
    void viewDidLoad() override;

    std::size_t tableView_numberOfRowsInSection(ui::TableView&, std::size_t) override;
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(
        ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    std::optional<double> tableView_heightForRowAtIndexPath(ui::TableView&,
                                                            const ui::IndexPath&) override {
        return 55;
    }
    void tableView_didSelectRowAtIndexPath(ui::TableView& tableView,
                                           const ui::IndexPath& indexPath) override;
    ui::InterfaceOrientationMask supportedInterfaceOrientations() const override {
        return ui::OrientationMask::Landscape;
    }

  private:
    std::string level_;
    std::function<void(const std::string&)> didSelectLevel_;
    std::shared_ptr<ui::TableView> tableView_;
};
