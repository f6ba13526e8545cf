#pragma once
// ApplyHistoryTableViewController: every application the student sent, with its state ("等待通过",
// "被拒绝", "已接受"). A rejected one shows its reason ("无理由" when none was given) and offers
// "重新申请", which opens the application dialog for that teacher. The list loads when the view
// loads and again on each "MsgUpdateApplyStatusList"; the first good answer consumes the pending
// relationship notices it was given and clears the pending-relationship mark.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/NotificationCenter.h"
#include "base/Value.h"
#include "src/net/ServerCommunicatorDelegate.h"
#include "ui/TableView.h"
#include "ui/ViewController.h"

class ApplyViewProvider;
class StudentServerCommunicator;

class ApplyHistoryTableViewController : public ui::ViewController,
                                        public ui::TableViewDataSource,
                                        public ui::TableViewDelegate,
                                        public ServerCommunicatorDelegate {
  public:
    static constexpr const char* kTitle = "我的申请历史";
    static constexpr const char* kEmpty = "未能获取到申请历史信息。";
    static constexpr const char* kFailed = "未能成功获取到申请历史信息。";
    static constexpr const char* kRejectTitle = "拒绝理由";
    static constexpr const char* kNoReason = "无理由";
    static constexpr const char* kApplyAgain = "重新申请";
    static constexpr const char* kNoTeacherId = "未找到老师的用户id";

    static std::shared_ptr<ApplyHistoryTableViewController> initWithStyle(ui::TableViewStyle style);
    explicit ApplyHistoryTableViewController(ui::TableViewStyle style) : style_(style) {}
    ~ApplyHistoryTableViewController() override;
    std::string className() const override { return "ApplyHistoryTableViewController"; }
    void loadView() override;
    void viewDidLoad() override;
    ui::InterfaceOrientationMask supportedInterfaceOrientations() const override;

    // The pending relationship notices are consumed once the history has loaded.

    void setNotificationIds(std::vector<std::string> ids) { notificationIds_ = std::move(ids); }
    const std::vector<std::string>& notificationIds() const { return notificationIds_; }
    const base::Value& applyHistoryArray() const { return applyHistoryArray_; }
    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
    const std::shared_ptr<ApplyViewProvider>& applyViewProvider() const {
        return applyViewProvider_;
    }

    void updateList();
    void apply(const std::string& teacherId);
    // The state text of an application's "status" (empty for one this version does not know).
    static std::string statusText(const std::string& status);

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
    std::shared_ptr<ApplyViewProvider> applyViewProvider_;
    base::Value applyHistoryArray_ = base::Value::array();
    std::vector<std::string> notificationIds_;
    base::ObserverToken updateObserver_;
};
