#pragma once
// CourseCountTemplate: the last page of a lesson, "ACHIEVEMENTS OF THIS LESSON". A segmented
// control switches between the words and sentences the teacher taught (with a button that saves
// and uploads them, once per page) and the stars each student received in class, most first.
// Without statistics (listening tests and exams) only the stars are offered. Building the page
// uploads the stored star awards; "MsgDidSaveStars" (the roll call saved new stars) reloads the
// list.

#include <cstdint>
#include <memory>
#include <vector>

#include "base/Value.h"
#include "src/templates/teacher/TeacherBaseTemplateView.h"
#include "ui/TableView.h"

namespace ui {
class Button;
class Label;
class SegmentedControl;
}  // namespace ui
class LearningCountManager;
class StudentStarInfo;

class CourseCountTemplate : public TeacherBaseTemplateView,
                            public ui::TableViewDataSource,
                            public ui::TableViewDelegate {
  public:
    static std::shared_ptr<CourseCountTemplate> create(const gfx::Rect& frame,
                                                       bool needShowStatistics);
    static std::shared_ptr<CourseCountTemplate> initWithFrame_needShowStatistics(
        const gfx::Rect& frame, bool needShowStatistics) {
        return create(frame, needShowStatistics);
    }
    std::string className() const override { return "CourseCountTemplate"; }
    ~CourseCountTemplate() override;

    bool showStatistics() const { return showStatistics_; }
    bool needShowStatistics() const { return showStatistics_; }
    const std::shared_ptr<LearningCountManager>& learningCountManager() const {
        return learningCountManager_;
    }
    const base::Value& wordsArray() const { return wordsArray_; }
    const std::vector<std::shared_ptr<StudentStarInfo>>& starsArray() const { return starsArray_; }
    const std::shared_ptr<ui::SegmentedControl>& typeSegment() const { return typeSegment_; }
    const std::shared_ptr<ui::View>& countView() const { return countView_; }
    const std::shared_ptr<ui::Label>& noStarsLabel() const { return noStarsLabel_; }
    const std::shared_ptr<ui::Label>& noWordsLabel() const { return noWordsLabel_; }
    const std::shared_ptr<ui::TableView>& courseCountTableView() const {
        return courseCountTableView_;
    }
    const std::shared_ptr<ui::TableView>& starsTableView() const { return starsTableView_; }
    const std::shared_ptr<ui::Button>& saveButton() const { return saveButton_; }
    double starsCellHeight() const { return starsCellHeight_; }
    double starsTableViewHeight() const { return starsTableViewHeight_; }

    void segmentDidAction();
    void saveCurrentStatistics(ui::Button& button);
    void reloadStarTableView();
    void showCourseCountView();
    void showStarsView();

    // ui::TableViewDataSource (the star list)
    std::size_t tableView_numberOfRowsInSection(ui::TableView& tableView,
                                                std::size_t section) override;
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(
        ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    // ui::TableViewDelegate
    std::optional<double> tableView_heightForRowAtIndexPath(
        ui::TableView& tableView, const ui::IndexPath& indexPath) override;

    // Public for make_shared only; use create().
    CourseCountTemplate(const gfx::Rect& frame, bool needShowStatistics)
        : TeacherBaseTemplateView(frame, base::Value()), showStatistics_(needShowStatistics) {}

  protected:
    void createBackground() override;
    void createCustomView() override;

  private:
    void initData();
    void reloadStarDatas();
    bool starsSegmentSelected() const;

    bool showStatistics_ = false;
    std::shared_ptr<LearningCountManager> learningCountManager_;
    base::Value wordsArray_ = base::Value::array();
    std::vector<std::shared_ptr<StudentStarInfo>> starsArray_;
    std::shared_ptr<ui::SegmentedControl> typeSegment_;
    std::shared_ptr<ui::View> countView_;
    std::shared_ptr<ui::Label> noStarsLabel_;
    // Says that nothing was taught yet, where the taught items would be.
    std::shared_ptr<ui::Label> noWordsLabel_;
    std::shared_ptr<ui::TableView> courseCountTableView_;
    std::shared_ptr<ui::TableView> starsTableView_;
    std::shared_ptr<ui::Button> saveButton_;
    double starsCellHeight_ = 0;
    double starsTableViewHeight_ = 0;
};
