#pragma once
// CourseListViewController: a list of the student's courses: the courses of one history date
// (fetched, then ordered current first, then unfinished, unmarked and finished), or a list handed
// to it, whose rows may be deleted. It registers itself as the course list the course screen asks
// for the next course when the student moves on from a finished one.

#include <memory>
#include <string>
#include <vector>

#include "src/library/RecommendCourseManager.h"
#include "src/net/ServerCommunicatorDelegate.h"
#include "ui/ViewController.h"

class CourseViewCreator;
class ReloadViewManager;
class StudentServerCommunicator;
namespace ui {
class TableView;
}

class CourseListViewController : public ui::ViewController,
                                 public HistoryCourseListScreen,
                                 public ServerCommunicatorDelegate {
  public:
    using CourseList = RecommendCourseManager::CourseList;
    static constexpr const char* kNoMoreCourse = "已经没有更多课程";

    static std::shared_ptr<CourseListViewController> create() {
        return ui::ViewController::make<CourseListViewController>();
    }
    ~CourseListViewController() override;
    std::string className() const override { return "CourseListViewController"; }
    void viewDidLoad() override;
    ui::InterfaceOrientationMask supportedInterfaceOrientations() const override;

    void setCourseList(const CourseList& list);
    const CourseList& courseList() const { return courseList_; }
    void setIsHistory(bool history) { isHistory_ = history; }
    bool isHistory() const { return isHistory_; }
    void setHistoryDate(std::string date) { historyDate_ = std::move(date); }
    const std::string& historyDate() const { return historyDate_; }

    void getCourseHistory();
    void goToNextCourseShowInView(const std::shared_ptr<ui::View>& view) override;
    void handleUploadFailed();

    const CourseList& records() const { return records_; }
    const std::shared_ptr<CourseViewCreator>& creator() const { return creator_; }
    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
    const std::shared_ptr<ReloadViewManager>& reloadViewManager() const { return reloadView_; }

    void handleRequestCompletion(net::HttpRequest& request) override;
    void handleRequestFail(net::HttpRequest& request) override;
    bool respondsToRequestFail() const override { return true; }

  private:
    CourseList courseList_;
    bool isHistory_ = false;
    std::string historyDate_;
    CourseList records_;
    std::shared_ptr<ui::TableView> tableView_;
    std::shared_ptr<CourseViewCreator> creator_;
    std::shared_ptr<StudentServerCommunicator> serverCommunicator_;
    std::shared_ptr<ReloadViewManager> reloadView_;
};
