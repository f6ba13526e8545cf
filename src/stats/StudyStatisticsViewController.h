#pragma once
// StudyStatisticsViewController: the teacher's statistics screen for a class (type 0) or one
// student (type 1), in a window of its own in front of the main window. A split view: the left
// pane (320 points) holds a navigation stack of report lists, the right pane the report chosen in
// them; the ranking and the student's personal statistics cover both panes. A segmented control
// in the bar chooses the report ("推荐", "时间", "课程", "排行" for a class; "成绩", "统计",
// "积分" for a student); the back button closes the window.
//
// The screens in its panes reach it through current() (the screen recorded as the app's study
// screen) for the loading indicator and to replace the right pane. A student's statistics opened
// from the class ranking is a second screen in a second window, in front of the first: closing
// it gives the first screen back its window and its place as current(); closing the first
// returns to the application's main window.

#include <memory>
#include <optional>
#include <string>

#include "base/Value.h"
#include "src/net/ServerCommunicatorDelegate.h"
#include "ui/SplitViewController.h"

namespace ui {
class NavigationController;
class SegmentedControl;
class TableView;
class TableViewDataSource;
class TableViewDelegate;
class View;
class Window;
}  // namespace ui
class NavigationLoadingManager;
class StatisticsRankView;
class Student;
class TeacherServerCommunicator;

class StudyStatisticsViewController : public ui::SplitViewController,
                                      public ServerCommunicatorDelegate {
  public:
    static constexpr double kMasterWidth = 320;

    static std::shared_ptr<StudyStatisticsViewController> create() {
        return ui::ViewController::make<StudyStatisticsViewController>();
    }
    // The screen recorded as the app's statistics screen, when it is one and still alive.
    static std::shared_ptr<StudyStatisticsViewController> current();
    // Builds, records and shows the screen: a class (type 0) with its id, or a student (type 1).
    static std::shared_ptr<StudyStatisticsViewController> open(int type, const std::string& classId,
                                                               std::shared_ptr<Student> student,
                                                               bool fromManageClass);

    ~StudyStatisticsViewController() override;
    std::string className() const override { return "StudyStatisticsViewController"; }
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    std::int64_t type() const { return type_; }
    void setType(std::int64_t t) { type_ = t; }
    const std::string& classId() const { return classId_; }
    void setClassId(std::string id) { classId_ = std::move(id); }
    const std::shared_ptr<Student>& studentInfo() const { return studentInfo_; }
    void setStudentInfo(std::shared_ptr<Student> s) { studentInfo_ = std::move(s); }
    bool fromManageClass() const { return fromManageClass_; }
    void setFromManageClass(bool v) { fromManageClass_ = v; }
    const std::shared_ptr<ui::Window>& window() const { return window_; }
    std::shared_ptr<StudyStatisticsViewController> screenBelow() const { return below_.lock(); }
    const std::shared_ptr<ui::NavigationController>& rootNavigationController() const {
        return rootNavigation_;
    }

    void presentAsModalViewController();
    void dismissViewController();
    void startLoadingView();
    void stopLoadingView();
    bool isLoading() const;
    const std::shared_ptr<ui::View>& loadingView() const { return loadingView_; }
    // The panes lie under the screen's bar (as the reports' frames expect); the lists start
    // below it: the bottom of the bar, and that of the screen on show (0 without one).
    double topBarHeight() const;
    static double listTopInset();
    // A plain list filling `owner`'s view below the bar, on white, without the lines of empty
    // rows, with `owner` as its data source and delegate, added to the view.
    template <class Owner>
    static std::shared_ptr<ui::TableView> addListTable(Owner& owner) {
        auto self = owner.template sharedAs<Owner>();
        return addListTable(*owner.view(), std::static_pointer_cast<ui::TableViewDataSource>(self),
                            std::static_pointer_cast<ui::TableViewDelegate>(self));
    }
    static std::shared_ptr<ui::TableView> addListTable(
        ui::View& view, const std::shared_ptr<ui::TableViewDataSource>& dataSource,
        const std::shared_ptr<ui::TableViewDelegate>& delegate);
    // Places such a list below the bar as it stands now (the bar takes its place in the window
    // after the first pane is made, so the lists are placed again when their views lay out).
    static void placeListTable(ui::TableView& table, const ui::View& view);
    // The right pane shows `detail`; the left pane stays.
    void showDetailViewController(std::shared_ptr<ui::ViewController> detail);

    void classSegControlDidSelected();
    void studentSegControlDidSelected();
    void showStudentsRank();
    void getStudentsRank();
    void handleGetStudentsRankSuccessed(const base::Value& list);
    void backToManageClass();

    const std::shared_ptr<ui::SegmentedControl>& segmentedControl() const { return segControl_; }
    const std::shared_ptr<ui::View>& rankCoverView() const { return rankCover_; }
    const std::shared_ptr<StatisticsRankView>& rankView() const { return rankView_; }
    const std::shared_ptr<ui::View>& statisticsView() const { return statisticsView_; }
    std::string backTitle() const { return fromManageClass_ ? "班级管理" : "返回"; }

    void handleRequestCompletion(net::HttpRequest& request) override;
    void handleRequestFail(net::HttpRequest& request) override;
    bool respondsToRequestFail() const override { return true; }

  private:
    void placeLoadingView(double centreX);

    std::int64_t type_ = 0;
    std::string classId_;
    std::shared_ptr<Student> studentInfo_;
    bool fromManageClass_ = false;
    std::shared_ptr<ui::Window> window_;
    std::shared_ptr<ui::NavigationController> rootNavigation_;
    // The statistics screen that was on show when this one opened.
    std::weak_ptr<StudyStatisticsViewController> below_;
    std::shared_ptr<ui::SegmentedControl> segControl_;
    std::shared_ptr<ui::View> rankCover_;
    std::shared_ptr<StatisticsRankView> rankView_;
    std::shared_ptr<ui::View> statisticsView_;
    std::shared_ptr<NavigationLoadingManager> loadingManager_;
    std::shared_ptr<ui::View> loadingView_;
    std::shared_ptr<TeacherServerCommunicator> serverCommunicator_;
};
