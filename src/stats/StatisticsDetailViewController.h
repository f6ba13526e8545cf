#pragma once
// StatisticsDetailViewController: a class's report of one lesson in the right pane of the
// statistics screen: the lesson report view (detail form) of the class, with the students that
// took the lesson, rebuilt whenever the fetcher has a report. One fetcher per screen.

#include <memory>
#include <optional>
#include <string>

#include "base/Value.h"
#include "src/stats/ClassStatisticsGetterDelegate.h"
#include "ui/ViewController.h"

class ClassStatisticsDisplayView;
class ClassStatisticsGetter;

class StatisticsDetailViewController : public ui::ViewController,
                                       public ClassStatisticsGetterDelegate {
  public:
    static std::shared_ptr<StatisticsDetailViewController> create();
    std::string className() const override { return "StatisticsDetailViewController"; }
    void viewDidLoad() override;

    void setClassId(std::string id) { classId_ = std::move(id); }
    const std::string& classId() const { return classId_; }
    void setCategoryId(std::string id) { categoryId_ = std::move(id); }
    const std::string& categoryId() const { return categoryId_; }
    void setLearnedStudents(std::optional<base::Value> students) {
        learnedStudents_ = std::move(students);
    }

    const std::shared_ptr<ClassStatisticsDisplayView>& displayView() const { return displayView_; }
    const std::shared_ptr<ClassStatisticsGetter>& getter() const { return getter_; }

    void updateReportDataWithDictionary_learningData(const base::Value& report,
                                                     const base::Value& learning) override;
    void didFinishAllRequest() override;

  private:
    void clearDisplayView();

    std::string classId_;
    std::string categoryId_;
    std::optional<base::Value> learnedStudents_;
    std::shared_ptr<ClassStatisticsGetter> getter_;
    std::shared_ptr<ClassStatisticsDisplayView> displayView_;
};
