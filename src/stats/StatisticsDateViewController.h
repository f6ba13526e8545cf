#pragma once
// StatisticsDateViewController: the first list of the statistics screen's left pane: the days a
// class had lessons (kind 0), the days a student studied (kind 1) or the days the teacher sent
// courses to a class (kind 2), each with its number of courses. Class lists come twenty days at a
// time, the next page's address taken from the reply's "Link" header (only on the service's own
// scheme, host and port); the student's list comes whole. Choosing a day pushes that day's course
// list. The last row is always the loading row, whose spinner stops once every page is in.
//
// StatisticsDateCell: a day row (date left, "N课" right, a line along its bottom).
// StatisticsLoadingCell: the loading row of paged lists (a grey spinner in the middle).

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "src/net/ServerCommunicatorDelegate.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"
#include "ui/ViewController.h"

namespace ui {
class ActivityIndicatorView;
class ImageView;
}  // namespace ui
class Student;
class TeacherServerCommunicator;

struct StatisticsDateInfo {
    std::string date;
    std::string count;
};

class StatisticsLoadingCell : public ui::TableViewCell {
  public:
    static std::shared_ptr<StatisticsLoadingCell> create();
    StatisticsLoadingCell();
    std::string className() const override { return "StatisticsLoadingCell"; }
    // Stops (and so hides) the spinner.
    void didLoadAllDatas();
    const std::shared_ptr<ui::ActivityIndicatorView>& spinner() const { return spinner_; }

  private:
    std::shared_ptr<ui::ActivityIndicatorView> spinner_;
};

class StatisticsDateCell : public ui::TableViewCell {
  public:
    static constexpr const char* kReuseIdentifier = "statisticDateCellId";
    static std::shared_ptr<StatisticsDateCell> create();
    StatisticsDateCell();
    std::string className() const override { return "StatisticsDateCell"; }

    void setDateLabelWithString(const std::string& text);
    void setDateLabelWithString_white(const std::string& text, bool selected);
    void setCountLabelString(const std::string& text);
    void setNormalStateUI();
    void setSelectedStateUI();
    bool isSelectedLook() const { return selectedLook_; }
    const std::shared_ptr<ui::ImageView>& accessoryImage() const { return accessoryImage_; }

  private:
    void applyCount();
    std::string dateText_;
    std::string countText_;
    bool selectedLook_ = false;
    std::shared_ptr<ui::View> lineView_;
    std::shared_ptr<ui::ImageView> accessoryImage_;
};

class StatisticsDateViewController : public ui::ViewController,
                                     public ui::TableViewDataSource,
                                     public ui::TableViewDelegate,
                                     public ServerCommunicatorDelegate {
  public:
    static constexpr std::int64_t kStudentTag = 0;
    static constexpr std::int64_t kClassTag = 1;
    static constexpr std::int64_t kNextPageTag = 2;
    static constexpr std::int64_t kRecommendTag = 3;

    static std::shared_ptr<StatisticsDateViewController> create() {
        return ui::ViewController::make<StatisticsDateViewController>();
    }
    ~StatisticsDateViewController() override;
    std::string className() const override { return "StatisticsDateViewController"; }
    void viewDidLoad() override;
    // The list follows the bar: it is placed again on every layout pass.
    void viewWillLayoutSubviews() override;

    std::int64_t type() const { return type_; }
    void setType(std::int64_t type) { type_ = type; }
    const std::shared_ptr<Student>& studentInfo() const { return studentInfo_; }
    void setStudentInfo(std::shared_ptr<Student> student) { studentInfo_ = std::move(student); }
    const std::string& classId() const { return classId_; }
    void setClassId(std::string id) { classId_ = std::move(id); }

    // "2016.03.05" -> "3月5日 / 2016"; a text without three parts stays as it is.
    static std::string getNewDateFormatWithDateStirng(const std::string& date);

    const std::vector<StatisticsDateInfo>& dateArray() const { return dateArray_; }
    const std::vector<StatisticsDateInfo>& displayArray() const { return displayArray_; }
    const std::optional<std::string>& nextUrl() const { return nextUrl_; }
    bool isFinished() const { return finished_; }
    bool isLoading() const { return loading_; }
    bool canLoadNext() const { return canLoadNext_; }
    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }

    // Table
    std::size_t tableView_numberOfRowsInSection(ui::TableView&, std::size_t) override;
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(
        ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    std::optional<double> tableView_heightForRowAtIndexPath(
        ui::TableView&, const ui::IndexPath& indexPath) override;
    void tableView_didHighlightRowAtIndexPath(ui::TableView& t, const ui::IndexPath& ip) override;
    void tableView_didUnhighlightRowAtIndexPath(ui::TableView& t, const ui::IndexPath& ip) override;
    void tableView_didSelectRowAtIndexPath(ui::TableView& t, const ui::IndexPath& ip) override;
    void scrollViewDidScroll(ui::ScrollView& scrollView) override;

    // Server answers
    void handleRequestCompletion(net::HttpRequest& request) override;
    void handleRequestFail(net::HttpRequest& request) override;
    bool respondsToRequestFail() const override { return true; }

  private:
    void sendFirstRequest();
    void handleDateNewFormatWithArray();

    std::int64_t type_ = 0;
    std::shared_ptr<Student> studentInfo_;
    std::string classId_;
    std::vector<StatisticsDateInfo> dateArray_;
    std::vector<StatisticsDateInfo> displayArray_;
    std::optional<std::string> nextUrl_;
    bool finished_ = false;
    bool loading_ = false;
    bool canLoadNext_ = false;
    std::shared_ptr<ui::TableView> tableView_;
    std::shared_ptr<TeacherServerCommunicator> serverCommunicator_;
};
