#pragma once
// StatisticsCourseViewController: the courses of one report in the statistics screen's left pane:
// a class's lessons of a day, the courses sent to a class on a day (paged by "Link", with a
// loading row), a class's lessons of one book, or a student's courses of a day. Class rows show
// how many students finished ("N人"). Choosing a row puts its report into the right pane: the
// class lesson report for a class, the student's lesson scores for a student. The header row
// carries the title of the list it came from and takes the list back.
//
// StatisticsBookListViewController: the books a class studied; choosing one opens its lessons.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Value.h"
#include "src/net/ServerCommunicatorDelegate.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"
#include "ui/ViewController.h"

namespace ui {
class Label;
}
class Student;
class TeacherServerCommunicator;

struct StatisticsCourseInfo {
    std::string courseId;
    std::string courseName;
    std::string finishCount;
    std::optional<base::Value> learnedStudents;  // none when the reply had no list
};

class StatisticsCourseCell : public ui::TableViewCell {
  public:
    static constexpr const char* kReuseIdentifier = "statisticsCourseCellId";
    static std::shared_ptr<StatisticsCourseCell> create();
    StatisticsCourseCell();
    std::string className() const override { return "StatisticsCourseCell"; }

    // The name wraps within 250 points over the whole row's height.
    void layoutSubviews() override;
    void createCountLabelWithString(const std::optional<std::string>& count);
    void setNormalUI();
    void setSelectedUI();
    const std::shared_ptr<ui::View>& lineView() const { return lineView_; }
    const std::shared_ptr<ui::Label>& countLabel() const { return countLabel_; }

  private:
    void applyCount(bool selected);
    std::optional<std::string> countText_;
    std::shared_ptr<ui::View> lineView_;
    std::shared_ptr<ui::Label> countLabel_;
};

class StatisticsCourseViewController : public ui::ViewController,
                                       public ui::TableViewDataSource,
                                       public ui::TableViewDelegate,
                                       public ServerCommunicatorDelegate {
  public:
    static constexpr std::int64_t kDayTag = 0;
    static constexpr std::int64_t kBookTag = 1;
    static constexpr std::int64_t kRecommendTag = 2;
    static constexpr std::int64_t kNextPageTag = 3;

    static std::shared_ptr<StatisticsCourseViewController> create() {
        return ui::ViewController::make<StatisticsCourseViewController>();
    }
    ~StatisticsCourseViewController() override;
    std::string className() const override { return "StatisticsCourseViewController"; }
    void viewDidLoad() override;
    // The list follows the bar: it is placed again on every layout pass.
    void viewWillLayoutSubviews() override;

    void setBackTitle(std::string t) { backTitle_ = std::move(t); }
    const std::string& backTitle() const { return backTitle_; }
    void setType(std::int64_t t) { type_ = t; }
    std::int64_t type() const { return type_; }
    void setStudentInfo(std::shared_ptr<Student> s) { studentInfo_ = std::move(s); }
    void setDate(std::string d) { date_ = std::move(d); }
    const std::string& date() const { return date_; }
    void setBookId(std::string b) { bookId_ = std::move(b); }
    void setClassId(std::string c) { classId_ = std::move(c); }
    void setIsFromBook(bool b) { isFromBook_ = b; }
    void setIsForRecommend(bool b) { isForRecommend_ = b; }

    // The row height of a course name: its height in light PingFang 18 within 250 points, plus
    // 15, never less than 67.
    static double getHeightByText(const std::string& text);
    void backToPrev();

    const std::vector<StatisticsCourseInfo>& courseArray() const { return courseArray_; }
    const std::optional<std::string>& nextUrl() const { return nextUrl_; }
    std::int64_t selectedRow() const { return selectedRow_; }
    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }

    std::size_t tableView_numberOfRowsInSection(ui::TableView&, std::size_t) override;
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(
        ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    std::optional<double> tableView_heightForRowAtIndexPath(
        ui::TableView&, const ui::IndexPath& indexPath) override;
    std::optional<double> tableView_heightForHeaderInSection(ui::TableView&, std::size_t) override {
        return 44.0;
    }
    std::shared_ptr<ui::View> tableView_viewForHeaderInSection(ui::TableView& t,
                                                               std::size_t section) override;
    void tableView_didSelectRowAtIndexPath(ui::TableView& t, const ui::IndexPath& ip) override;
    void scrollViewDidScroll(ui::ScrollView& scrollView) override;

    void handleRequestCompletion(net::HttpRequest& request) override;
    void handleRequestFail(net::HttpRequest& request) override;
    bool respondsToRequestFail() const override { return true; }

  private:
    std::string backTitle_;
    std::int64_t type_ = 0;
    std::shared_ptr<Student> studentInfo_;
    std::string date_;
    std::string bookId_;
    std::string classId_;
    bool isFromBook_ = false;
    bool isForRecommend_ = false;
    std::vector<StatisticsCourseInfo> courseArray_;
    std::vector<double> heightArray_;
    std::int64_t selectedRow_ = -1;
    std::optional<std::string> nextUrl_;
    bool loading_ = false;
    std::size_t extraRows_ = 0;
    std::shared_ptr<ui::TableView> tableView_;
    std::shared_ptr<TeacherServerCommunicator> serverCommunicator_;
};

class StatisticsBookListViewController : public ui::ViewController,
                                         public ui::TableViewDataSource,
                                         public ui::TableViewDelegate,
                                         public ServerCommunicatorDelegate {
  public:
    static std::shared_ptr<StatisticsBookListViewController> create() {
        return ui::ViewController::make<StatisticsBookListViewController>();
    }
    ~StatisticsBookListViewController() override;
    std::string className() const override { return "StatisticsBookListViewController"; }
    void viewDidLoad() override;
    // The list follows the bar: it is placed again on every layout pass.
    void viewWillLayoutSubviews() override;

    void setClassId(std::string c) { classId_ = std::move(c); }
    const base::Value& books() const { return books_; }
    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }

    std::size_t tableView_numberOfRowsInSection(ui::TableView&, std::size_t) override {
        return books_.count();
    }
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(
        ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void tableView_didHighlightRowAtIndexPath(ui::TableView& t, const ui::IndexPath& ip) override;
    void tableView_didUnhighlightRowAtIndexPath(ui::TableView& t, const ui::IndexPath& ip) override;
    void tableView_didSelectRowAtIndexPath(ui::TableView& t, const ui::IndexPath& ip) override;

    void handleRequestCompletion(net::HttpRequest& request) override;
    void handleRequestFail(net::HttpRequest& request) override;
    bool respondsToRequestFail() const override { return true; }

  private:
    std::string classId_;
    base::Value books_ = base::Value::array();
    std::shared_ptr<ui::TableView> tableView_;
    std::shared_ptr<TeacherServerCommunicator> serverCommunicator_;
};
