/*
 * Ties a course list, the table that displays it and the getter that talks to the service into one
 * shared object. A caller obtains it from an init factory, asks it for the table, and may later
 * swap the data or open a course by index; the table's callbacks work on the same records. The
 * editing choice made along with the table decides whether rows can be deleted and whether failed
 * removals are listened for.
 */
#pragma once
// CourseViewCreator: builds and serves the table of a student's course list (one CourseHistoryCell
// per StudentCourseInfo, the current course yellow, a finished one grey), opens the chosen course
// through its StudentCourseGetter and marks it current. With editing on, a row can be deleted:
// the recommended course is removed on the service, and put back in its place when that fails.

#include <memory>
#include <vector>

#include "base/NotificationCenter.h"
#include "ui/TableView.h"

class StudentCourseGetter;
class StudentCourseInfo;
namespace ui {
class ViewController;
class View;
}  // namespace ui

class CourseViewCreator : public ui::TableViewDataSource,
                          public ui::TableViewDelegate,
                          public std::enable_shared_from_this<CourseViewCreator> {
  public:
    using CourseList = std::vector<std::shared_ptr<StudentCourseInfo>>;
    static constexpr const char* kCellId = "courseHistoryCellId";

    static std::shared_ptr<CourseViewCreator> initWithContentVC(
        const std::shared_ptr<ui::ViewController>& contentVC);
    static std::shared_ptr<CourseViewCreator> initWithContentVC_showLoadingInView(
        const std::shared_ptr<ui::ViewController>& contentVC,
        const std::shared_ptr<ui::View>& loadingView);
    ~CourseViewCreator() override;

    std::shared_ptr<ui::TableView> createCourseTabelViewWithFrame_data(const gfx::Rect& frame,
                                                                       const CourseList& data);
    std::shared_ptr<ui::TableView> createCourseTabelViewWithFrame_data_canEdit(
        const gfx::Rect& frame, const CourseList& data, bool canEdit);
    // Replaces the records with fresh copies and keeps the table, its frame and the editing
    // choice.
    void reloadTableViewWithData(const CourseList& data);
    // An index outside the records is ignored: nothing is flagged and no request starts.
    void getCourseByIndex_showInView(std::size_t index, const std::shared_ptr<ui::View>& view);
    void removeCourseWithInfo(const base::Value& info);
    void handleRemoveCourseFailed(const base::Notification& notification);

    std::size_t currentCourseIndex() const { return currentCourseIndex_; }
    // Stores the number only; no record's flag moves and the table isn't redrawn. Use
    // getCourseByIndex_showInView to switch courses.
    void setCurrentCourseIndex(std::size_t index) { currentCourseIndex_ = index; }
    // The elements are the creator's live copies, so altering one shows up the next time its row
    // is drawn.
    const CourseList& records() const { return records_; }
    double rowHeight() const { return rowHeight_; }
    // Null until one of the create methods has run.
    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }

    std::size_t tableView_numberOfRowsInSection(ui::TableView& tableView,
                                                std::size_t section) override;
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(
        ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    std::optional<double> tableView_heightForRowAtIndexPath(
        ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void tableView_didSelectRowAtIndexPath(ui::TableView& tableView,
                                           const ui::IndexPath& indexPath) override;
    std::optional<bool> tableView_canEditRowAtIndexPath(ui::TableView& tableView,
                                                        const ui::IndexPath& indexPath) override;
    void tableView_commitEditingStyle_forRowAtIndexPath(ui::TableView& tableView,
                                                        ui::TableViewCellEditingStyle style,
                                                        const ui::IndexPath& indexPath) override;
    // Tied to the editing choice, so a read-only table is told that there is no commit handler.
    bool respondsToCommitEditingStyle() const override { return canEdit_; }

  private:
    CourseList copyOf(const CourseList& data) const;

    std::shared_ptr<ui::TableView> tableView_;
    // Holds no null entries: copying filters them out and the failure handler checks before it
    // reinserts.
    CourseList records_;
    // The factory overwrites this default with the height for the device.
    double rowHeight_ = 106;
    std::shared_ptr<StudentCourseGetter> courseGetter_;
    std::weak_ptr<ui::ViewController> contentVC_;
    // Weak, so the creator doesn't prolong the life of the screen's view.
    std::weak_ptr<ui::View> loadingView_;
    bool canEdit_ = false;
    std::size_t currentCourseIndex_ = 0;
    // Set only when a table is created with editing on.
    base::ObserverToken removeFailedObserver_;
};
