/*
 * Declares a view controller that also acts as its table's data source and delegate and as its
 * communicator's delegate, so that replies and row queries meet in one object. loadView has to
 * create the table before viewDidLoad wires it up and sends the first request.
 */
#pragma once
// CourseHistoryDateViewController: the dates on which the student studied, newest first, each
// with its count of courses; a date opens that day's courses in a CourseListViewController. Shown
// from the Me tab's "我的学习历史"; it sets the study type to the history's (3). A failed request
// leaves a tap-to-reload cover; no dates shows the no-history tip.

#include <memory>
#include <string>

#include "base/Value.h"
#include "src/net/ServerCommunicatorDelegate.h"
#include "ui/TableView.h"
#include "ui/ViewController.h"

// Forward declarations are enough here, because the members hold these types through shared
// pointers; the .cpp includes the full types where it creates them.
class ReloadViewManager;
class StudentServerCommunicator;
namespace ui {
class ImageView;
}

class CourseHistoryDateViewController : public ui::ViewController,
                                        public ui::TableViewDataSource,
                                        public ui::TableViewDelegate,
                                        public ServerCommunicatorDelegate {
  public:
    static constexpr const char* kTitle = "我的学习历史";
    // Used both to look for a recycled cell and to create a new one; with two different ids no
    // cell would be found for reuse.
    static constexpr const char* kCellId = "courseDateCellId";
    static constexpr int kHistoryStudyType = 3;

    // Dates given here fill the table until the first dictionary reply, which replaces them even
    // if it carries no dates.
    static std::shared_ptr<CourseHistoryDateViewController> initWithArray(
        const base::Value& dates = base::Value::array());
    ~CourseHistoryDateViewController() override;
    std::string className() const override { return "CourseHistoryDateViewController"; }
    void loadView() override;
    void viewDidLoad() override;
    ui::InterfaceOrientationMask supportedInterfaceOrientations() const override;

    void getHistoryDateLine();
    void showHelpImageView();
    void initServerCommunicator();

    const base::Value& dates() const { return dates_; }
    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
    const std::shared_ptr<ui::ImageView>& helpImageView() const { return helpImageView_; }
    const std::shared_ptr<ReloadViewManager>& reloadViewManager() const { return reloadView_; }

    std::size_t tableView_numberOfRowsInSection(ui::TableView& tableView,
                                                std::size_t section) override;
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(
        ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    std::optional<double> tableView_heightForRowAtIndexPath(
        ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void tableView_didSelectRowAtIndexPath(ui::TableView& tableView,
                                           const ui::IndexPath& indexPath) override;

    void handleRequestCompletion(net::HttpRequest& request) override;
    void handleRequestFail(net::HttpRequest& request) override;
    bool respondsToRequestFail() const override { return true; }

  private:
    // Stays an array throughout: the factory and the reply handler both turn down other types.
    base::Value dates_ = base::Value::array();
    std::shared_ptr<ui::TableView> tableView_;
    std::shared_ptr<StudentServerCommunicator> serverCommunicator_;
    // Created at the first failed request and reused for later failures.
    std::shared_ptr<ReloadViewManager> reloadView_;
    // Null unless the last showHelpImageView call found no dates.
    std::shared_ptr<ui::ImageView> helpImageView_;
};
