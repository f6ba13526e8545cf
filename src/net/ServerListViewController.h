#pragma once
// ServerListViewController: the screen on which the user switches the server. It lists the
// fixed servers of ServerManager with a check mark on the saved one; choosing a row saves that
// server, restarts the reachability watch and the chat registration for it, moves the check mark,
// posts "SwitchServerList" and closes the screen. Once it is gone and somebody is logged in, the
// teacher edition posts "SelectedServerList" (its settings screen shows the new name) and the
// student edition posts "Unauthorized" (which logs the user out, since the account belongs to
// the old server's world).
//
// Callers make it with the grouped style inside a navigation controller and present that
// modally; the right bar button "关闭" closes it without a change.

#include <memory>
#include <string>
#include <vector>

#include "src/net/ServerInfo.h"
#include "ui/TableView.h"
#include "ui/ViewController.h"

class ServerListViewController : public ui::ViewController,
                                 public ui::TableViewDataSource,
                                 public ui::TableViewDelegate {
  public:
    static constexpr const char* kCellIdentifier = "Cell";
    static constexpr double kIconHeight = 30;

    explicit ServerListViewController(ui::TableViewStyle style = ui::TableViewStyle::Grouped);
    static std::shared_ptr<ServerListViewController> create(
        ui::TableViewStyle style = ui::TableViewStyle::Grouped) {
        return ui::ViewController::make<ServerListViewController>(style);
    }
    std::string className() const override { return "ServerListViewController"; }

    void loadView() override;
    void viewDidLoad() override;

    std::size_t tableView_numberOfRowsInSection(ui::TableView& tableView,
                                                std::size_t section) override;
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(
        ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void tableView_didSelectRowAtIndexPath(ui::TableView& tableView,
                                           const ui::IndexPath& indexPath) override;

    ui::InterfaceOrientationMask supportedInterfaceOrientations() const override;
    bool shouldAutorotate() const override { return true; }

    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
    const std::vector<ServerInfo>& serverList() const { return serverList_; }

    // The bundle picture of a row: the three developers with a picture of their own (rows 2, 4
    // and 5) have "server_<row>.png", every other row "server.png".
    static std::string iconNameForRow(std::size_t row);
    // The size of the row texts for the current device class.
    static double cellFontSize();

  private:
    ui::TableViewStyle style_;
    std::shared_ptr<ui::TableView> tableView_;
    std::vector<ServerInfo> serverList_;
};
