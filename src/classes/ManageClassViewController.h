#pragma once
// ManageClassViewController: the teacher's classes on tablets, the second tab of the teacher home
// screen ("班级"). The class column on the left lists the classes of the service's class list as
// cards, then the entry "新申请" (students in no class and applications), then the add row
// "增加班级"; the area on the right belongs to the chosen class. Its message button carries the
// count of unread chat messages, since tablets reach the messages from here.
//
// Each class-list load starts with an empty column and replaces the communicator, so an older
// answer never overwrites a newer one; a failed load leaves the reload view over the screen
// (tapping it loads again). Every answer that is a list is also kept as the cached class list.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Value.h"
#include "src/classes/ManageClassInfo.h"
#include "src/net/ServerCommunicatorDelegate.h"
#include "ui/TableView.h"
#include "ui/ViewController.h"

class ReloadViewManager;
class TeacherServerCommunicator;
namespace ui {
class Button;
class Label;
}  // namespace ui

class ManageClassViewController : public ui::ViewController,
                                  public ui::TableViewDataSource,
                                  public ui::TableViewDelegate,
                                  public ServerCommunicatorDelegate {
  public:
    static constexpr std::int64_t kTagClassList = 0;
    static constexpr std::int64_t kTagGetStudents = 4;
    static constexpr double kClassColumnWidth = 300;
    static constexpr double kClassRowHeight = 166;

    static std::shared_ptr<ManageClassViewController> create() {
        return ui::ViewController::make<ManageClassViewController>();
    }
    ~ManageClassViewController() override;
    std::string className() const override { return "ManageClassViewController"; }
    void viewDidLoad() override;
    ui::InterfaceOrientationMask supportedInterfaceOrientations() const override;

    // nullopt removes the badge.
    void updateMsgButtonItemWithBadgeValue(const std::optional<std::string>& badge);
    const std::optional<std::string>& msgButtonBadgeValue() const { return msgBadge_; }
    void showManageClassHelp();
    // Reloads the class list and shows it.
    void getClassList();

    const std::vector<ManageClassInfo>& classArray() const { return classArray_; }
    std::int64_t currentSelectedIndex() const { return currentSelectedIndex_; }
    std::int64_t currentClassId() const { return currentClassId_; }
    // The member records shown in the student area.
    const base::Value& studentArray() const { return studentArray_; }
    const std::shared_ptr<ui::TableView>& classTableView() const { return classTableView_; }

    std::size_t tableView_numberOfRowsInSection(ui::TableView&, std::size_t) override;
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(
        ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    std::optional<double> tableView_heightForRowAtIndexPath(ui::TableView&,
                                                            const ui::IndexPath&) override {
        return kClassRowHeight;
    }
    void tableView_didSelectRowAtIndexPath(ui::TableView& tableView,
                                           const ui::IndexPath& indexPath) override;

    void handleRequestCompletion(net::HttpRequest& request) override;
    void handleRequestFail(net::HttpRequest& request) override;
    bool respondsToRequestFail() const override { return true; }

  protected:
    void setUp() override;

  private:
    void getClassList(bool isUpdateClassList);
    void initServerCommunicator();
    void createChatButton();
    void selectRow(std::size_t row);
    void showStudentArea();
    void actionsAfterGetStudentList(const base::Value& members);

    std::vector<ManageClassInfo> classArray_;
    std::int64_t currentSelectedIndex_ = -1;
    std::int64_t currentClassId_ = -1;
    base::Value studentArray_ = base::Value::array();
    bool isUpdateClassList_ = false;
    std::optional<std::string> msgBadge_;
    std::shared_ptr<TeacherServerCommunicator> serverCommunicator_;
    std::shared_ptr<ui::TableView> classTableView_;
    std::shared_ptr<ui::View> studentArea_;
    std::shared_ptr<ui::Button> msgButton_;
    std::shared_ptr<ui::Label> msgBadgeLabel_;
    std::shared_ptr<ReloadViewManager> reloadViewManager_;
};
