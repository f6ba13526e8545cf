#pragma once
// MyTeacherTableViewController: the student's teachers (those who accepted the student), loaded
// once when the view loads, one TeacherCell each ("教师ID: <username>"), and below them the row
// "我的申请历史" (marked "new" in red while relationship notices are pending) that opens the
// application history on the home navigation controller with those notices.

#include <memory>
#include <string>
#include <vector>

#include "base/Value.h"
#include "src/net/ServerCommunicatorDelegate.h"
#include "ui/TableView.h"
#include "ui/ViewController.h"

class StudentServerCommunicator;

class MyTeacherTableViewController : public ui::ViewController,
                                     public ui::TableViewDataSource,
                                     public ui::TableViewDelegate,
                                     public ServerCommunicatorDelegate {
  public:
    static constexpr const char* kTitle = "我的老师";
    static constexpr const char* kHistoryRow = "我的申请历史";
    static constexpr const char* kNoTeacher = "尚未有你的老师的相关信息";
    static constexpr const char* kFailed = "未能成功获取你的老师的相关信息";
    static constexpr const char* kTeacherFormat = "教师ID: ";

    static std::shared_ptr<MyTeacherTableViewController> initWithStyle(ui::TableViewStyle style);
    explicit MyTeacherTableViewController(ui::TableViewStyle style) : style_(style) {}
    ~MyTeacherTableViewController() override;
    std::string className() const override { return "MyTeacherTableViewController"; }
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    ui::InterfaceOrientationMask supportedInterfaceOrientations() const override;

    // Ids of the pending relationship notices, handed on to the history.
    void setNotificationIds(std::vector<std::string> ids) { notificationIds_ = std::move(ids); }
    const std::vector<std::string>& notificationIds() const { return notificationIds_; }
    const base::Value& myTeacherArray() const { return myTeacherArray_; }
    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }

    void checkApplyHistory();
    // Pushes the find-a-teacher screen on the home navigation controller.
    void showSearchTeacher();

    std::size_t numberOfSectionsInTableView(ui::TableView& tableView) override;
    std::size_t tableView_numberOfRowsInSection(ui::TableView& tableView,
                                                std::size_t section) override;
    std::optional<double> tableView_heightForRowAtIndexPath(
        ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(
        ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void tableView_didSelectRowAtIndexPath(ui::TableView& tableView,
                                           const ui::IndexPath& indexPath) override;

    void handleRequestCompletion(net::HttpRequest& request) override;
    void handleRequestFail(net::HttpRequest& request) override;
    bool respondsToRequestFail() const override { return true; }

  private:
    ui::TableViewStyle style_;
    std::shared_ptr<ui::TableView> tableView_;
    std::shared_ptr<StudentServerCommunicator> serverCommunicator_;
    base::Value myTeacherArray_ = base::Value::array();
    std::vector<std::string> notificationIds_;
};
