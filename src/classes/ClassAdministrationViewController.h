#pragma once
// ClassAdministrationViewController: the teacher's classes on phones, the second tab of the
// teacher home screen ("班级"); it reloads when a friend request arrives (refresh). The phone has
// no room for the tablet's card column: it lists the classes of the service's class list, one row
// each with its member count, and keeps the answer as the cached class list.

#include <cstdint>
#include <memory>
#include <vector>

#include "src/classes/ManageClassInfo.h"
#include "src/net/ServerCommunicatorDelegate.h"
#include "ui/TableView.h"
#include "ui/ViewController.h"

class ReloadViewManager;
class TeacherServerCommunicator;

class ClassAdministrationViewController : public ui::ViewController,
                                          public ui::TableViewDataSource,
                                          public ServerCommunicatorDelegate {
  public:
    static std::shared_ptr<ClassAdministrationViewController> create() {
        return ui::ViewController::make<ClassAdministrationViewController>();
    }
    ~ClassAdministrationViewController() override;
    std::string className() const override { return "ClassAdministrationViewController"; }
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    // Loads the class list again (nothing before the screen has loaded).
    void refresh();

    const std::vector<ManageClassInfo>& classArray() const { return classArray_; }
    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }

    std::size_t tableView_numberOfRowsInSection(ui::TableView&, std::size_t) override {
        return classArray_.size();
    }
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(
        ui::TableView& tableView, const ui::IndexPath& indexPath) override;

    void handleRequestCompletion(net::HttpRequest& request) override;
    void handleRequestFail(net::HttpRequest& request) override;
    bool respondsToRequestFail() const override { return true; }

    const std::shared_ptr<ui::View>& headerView() const { return headerView_; }

  private:
    static constexpr double kStatusBarHeight = 20;
    static constexpr double kTopBarHeight = 44;
    std::vector<ManageClassInfo> classArray_;
    std::shared_ptr<ui::View> headerView_;
    std::shared_ptr<ui::TableView> tableView_;
    std::shared_ptr<TeacherServerCommunicator> serverCommunicator_;
    std::shared_ptr<ReloadViewManager> reloadViewManager_;
    int pageVisitedCount_ = 0;
};
