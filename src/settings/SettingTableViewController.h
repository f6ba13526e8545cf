#pragma once
// SettingTableViewController: the teacher's "我" menu: my account, course filter, page settings,
// general settings, contact us. On tablets it sits in the left column of SplitSettingViewController
// and a choice posts the page's name, which the detail screen beside it observes; on phones a
// choice pushes a new SettingDetailViewController for that page.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "ui/TableView.h"
#include "ui/ViewController.h"

class SettingTableViewController : public ui::ViewController,
                                   public ui::TableViewDataSource,
                                   public ui::TableViewDelegate {
  public:
    static constexpr const char* kCellIdentifier = "SettingCell";

    struct Entry {
        const char* text;
        const char* icon;
        const char* page;  // page id, notification name on tablets, content type on phones
    };
    // The entry of a menu row; nullptr outside the menu.
    static const Entry* entryAt(const ui::IndexPath& indexPath);
    // The text size of the menu and detail rows on this device.
    static double cellFontSize();

    static std::shared_ptr<SettingTableViewController> create() {
        return ui::ViewController::make<SettingTableViewController>();
    }
    std::string className() const override { return "SettingTableViewController"; }

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    std::size_t numberOfSectionsInTableView(ui::TableView&) override { return 2; }
    std::size_t tableView_numberOfRowsInSection(ui::TableView&, std::size_t section) override;
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(
        ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void tableView_didSelectRowAtIndexPath(ui::TableView& tableView,
                                           const ui::IndexPath& indexPath) override;

    // Tablets: posts the page name; phones: pushes a detail screen for it. No name does nothing.
    void showDetailSettingContent(const std::optional<std::string>& page);

    // The row number chosen last, whatever its section. When the menu returns the tablet shows the
    // page of that row of the first section: after "联系我们" (the first row of the second
    // section) that is the account page.
    std::int64_t selectedRow() const { return selectedRow_; }
    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }

  private:
    std::shared_ptr<ui::TableView> tableView_;
    std::int64_t selectedRow_ = 0;
};
