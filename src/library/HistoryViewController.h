#pragma once
// HistoryViewController: the list of the teacher's reading positions, newest first, one row per
// course ("<course name>-<page number>"). Choosing a row makes that course current and re-enters
// it at the stored page (HistoryManager::enterCourseFromHistory); "清空" asks, then clears the
// history. On tablets it is the content of a popover (300 x 440); on phones it is pushed and has a
// white back button.
//
// The owner learns what happened through two callbacks: didSelectOneHistory runs when a row was
// chosen, before the course is re-entered (the catalog screen puts its course choice in place and
// closes the list then); didClear after the history was cleared.

#include <functional>
#include <memory>
#include <string>

#include "ui/TableView.h"
#include "ui/ViewController.h"

class HistoryViewController : public ui::ViewController,
                              public ui::TableViewDataSource,
                              public ui::TableViewDelegate {
  public:
    static constexpr const char* kCellIdentifier = "Cell";

    static std::shared_ptr<HistoryViewController> create() {
        return ui::ViewController::make<HistoryViewController>();
    }
    std::string className() const override { return "HistoryViewController"; }

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    std::size_t tableView_numberOfRowsInSection(ui::TableView& tableView,
                                                std::size_t section) override;
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(
        ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void tableView_didSelectRowAtIndexPath(ui::TableView& tableView,
                                           const ui::IndexPath& indexPath) override;

    ui::InterfaceOrientationMask supportedInterfaceOrientations() const override;
    bool shouldAutorotate() const override { return true; }

    // Asks whether to clear the history; "确定" runs clearAction.
    void clear();
    void clearAction();

    void setDidSelectOneHistory(std::function<void()> block) {
        didSelectOneHistory_ = std::move(block);
    }
    void setDidClear(std::function<void()> block) { didClear_ = std::move(block); }

    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
    // The row text of an entry: the course name, a hyphen and the page number (index + 1).
    static std::string rowText(const std::string& categoryName, std::int64_t pageIndex);
    static double cellFontSize();

  private:
    std::shared_ptr<ui::TableView> tableView_;
    std::function<void()> didSelectOneHistory_;
    std::function<void()> didClear_;
};
