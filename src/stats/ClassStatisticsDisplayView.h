#pragma once
// ClassStatisticsDisplayView: one lesson's report of one class: a bar of statistic buttons and
// under it either the score table (one row per student: name, a bar on a 0-100 scale, the score
// or the finish state) or the table of the words and sentences taught. Display type 0 is the
// course cover's full-screen form, 1 the statistics detail pane's. The view is rebuilt from scratch
// for every report; its owner keeps the statistic shown by passing the old view's currentType().
//
// The score rows of a statistic: the report's rows, highest score first (equal scores in the
// order a selection by first maximum leaves them), then every member of the class's cached list
// that has no row, as unfinished with score 0. The class list is read once per view (and not
// decoded again for the next view while its file stays the same), and each statistic's rows are
// made once, when it is first shown: a report does not change under its view.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Value.h"
#include "gfx/Color.h"
#include "ui/TableView.h"
#include "ui/View.h"

class LearningCountManager;
struct ClassReportMembers;
namespace ui {
class Button;
class Label;
}  // namespace ui

class ClassStatisticsDisplayView : public ui::View,
                                   public ui::TableViewDataSource,
                                   public ui::TableViewDelegate {
  public:
    static std::shared_ptr<ClassStatisticsDisplayView>
    initWithFrame_learningArray_wordRecordType_studentDictionary_currentClass_currentType_displayType_learnedStudents(
        const gfx::Rect& frame, const base::Value& learningArray,
        const std::optional<std::string>& wordRecordType, const base::Value& studentDictionary,
        const std::string& currentClass, const std::optional<std::string>& currentType,
        std::int64_t displayType, const base::Value& learnedStudents);
    ClassStatisticsDisplayView(const gfx::Rect& frame) : ui::View(frame) {}
    std::string className() const override { return "ClassStatisticsDisplayView"; }

    const std::optional<std::string>& currentType() const { return currentType_; }
    void setCurrentType(std::optional<std::string> type) { currentType_ = std::move(type); }

    // Selects the statistic of the button at `index` (as a tap on it does).
    void didSelectedType(std::size_t index);
    // The rows of a statistic (none: every member as unfinished), in table order. The rows are
    // shared with the report the view was given.
    base::Value getStudentArrayByType(const std::optional<std::string>& name) const;

    const std::vector<std::string>& typeArray() const { return typeArray_; }
    const std::vector<std::shared_ptr<ui::Button>>& typeButtons() const { return typeButtons_; }
    const base::Value& studentArray() const { return studentArray_; }
    const std::shared_ptr<ui::TableView>& scoreTableView() const { return scoreTableView_; }
    // The column head of a speech statistic's shares; none until one is shown.
    const std::shared_ptr<ui::Label>& correctRateLabel() const { return correctRateLabel_; }
    const std::shared_ptr<ui::TableView>& learningTableView() const { return learningTableView_; }
    const std::shared_ptr<LearningCountManager>& learningCountManager() const {
        return learningCountManager_;
    }
    const std::shared_ptr<ui::Label>& countLabel() const { return countLabel_; }
    const std::shared_ptr<ui::View>& scoreBackView() const { return scoreBackView_; }

    // Table data source and delegate (both tables).
    std::size_t tableView_numberOfRowsInSection(ui::TableView& tableView,
                                                std::size_t section) override;
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(
        ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    std::optional<double> tableView_heightForRowAtIndexPath(
        ui::TableView& tableView, const ui::IndexPath& indexPath) override;

  private:
    void initDataByType(std::int64_t displayType);
    void createScoreBackView();
    void createScoreTableView();
    void createLearningTableView();
    void createTypeView();
    void showLearningTableView();
    void hideLearningTableView();
    void showExplainViewForSpeechStatistics();
    void hideExplainViewForSpeechStatistics();

    std::int64_t displayType_ = 0;
    base::Value learningArray_ = base::Value::array();
    std::optional<std::string> wordRecordType_;
    base::Value studentDictionary_ = base::Value::dictionary();
    std::string currentClass_;
    std::optional<std::string> currentType_;
    base::Value learnedStudents_ = base::Value::array();
    std::vector<std::string> typeArray_;
    std::vector<std::shared_ptr<ui::Button>> typeButtons_;
    std::vector<std::shared_ptr<ui::Label>> scoreTipArray_;
    base::Value studentArray_ = base::Value::array();
    base::Value rowsByType_ = base::Value::dictionary();  // statistic name -> its rows
    // The class's cached list, once read (shared, never changed).
    mutable std::shared_ptr<const ClassReportMembers> classMembers_;
    gfx::Color nameColor_;
    gfx::Rect scoreBackFrame_;
    gfx::Rect learningFrame_;
    double typeViewOffsetY_ = 0;
    double typeViewHeight_ = 0;
    std::int64_t totalTypeCount_ = 7;
    std::shared_ptr<ui::View> scoreBackView_;
    std::shared_ptr<ui::View> typeView_;
    std::shared_ptr<ui::TableView> scoreTableView_;
    std::shared_ptr<ui::TableView> learningTableView_;
    std::shared_ptr<LearningCountManager> learningCountManager_;  // the taught-items rows
    std::shared_ptr<ui::Label> countLabel_;
    std::shared_ptr<ui::Label> explainLabel_;
    std::shared_ptr<ui::Label> correctRateLabel_;
};
