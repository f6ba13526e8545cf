/*
 * Keeps its own copy of a course list and feeds it to a table it creates, as that table's data
 * source and delegate. A tapped row moves the current-course flag, starts the course through the
 * getter and redraws; a deleted row leaves the list at once and comes back if a failure
 * notification carries it. These paths share one record list, so the methods that change it under
 * an existing table reload the table too. A creator has to come from the factories, which supply
 * the getter that selecting and deleting use.
 */
#include "src/library/CourseViewCreator.h"

#include <cstdlib>

#include "gfx/Color.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/library/CourseHistoryCell.h"
#include "src/library/RecommendCourseManager.h"
#include "src/library/StudentCourseGetter.h"
#include "src/library/StudentCourseInfo.h"
#include "ui/Label.h"
#include "ui/ViewController.h"

namespace {
// The checks run in order and the first match wins; a device that matches none gets 81. The
// factory calls this once per creator, so the height stays fixed afterwards.
double rowHeightForDevice() {
    if (DeviceTools::isPad()) return 106;
    if (DeviceTools::is5p5InchPhone()) return 93;
    if (DeviceTools::is4p7InchPhone()) return 95.013;
    return 81;
}
}  // namespace

std::shared_ptr<CourseViewCreator> CourseViewCreator::initWithContentVC(
    const std::shared_ptr<ui::ViewController>& contentVC) {
    // A null controller is accepted here and gives a null loading view.
    return initWithContentVC_showLoadingInView(contentVC, contentVC ? contentVC->view() : nullptr);
}

std::shared_ptr<CourseViewCreator> CourseViewCreator::initWithContentVC_showLoadingInView(
    const std::shared_ptr<ui::ViewController>& contentVC,
    const std::shared_ptr<ui::View>& loadingView) {
    // Shared ownership is required from the start, because creating the table calls
    // shared_from_this().
    auto creator = std::make_shared<CourseViewCreator>();
    creator->rowHeight_ = rowHeightForDevice();
    creator->contentVC_ = contentVC;
    creator->loadingView_ = loadingView;
    creator->currentCourseIndex_ = 0;
    creator->courseGetter_ = StudentCourseGetter::initWithLoadingViewController(contentVC);
    return creator;
}

CourseViewCreator::~CourseViewCreator() {
    // The table was handed out as a shared pointer and may outlive this object, so both roles are
    // cleared before the records go away.
    if (tableView_) {
        tableView_->setDataSource({});
        tableView_->setDelegate({});
    }
}

CourseViewCreator::CourseList CourseViewCreator::copyOf(const CourseList& data) const {
    CourseList copy;
    // Each course is cloned, so moving the current flag here doesn't alter the caller's objects.
    // Null entries are dropped, which lets the other methods dereference records unchecked, but it
    // also shifts positions: {A, null, B} becomes {A, B}, with B at index 1.
    for (const auto& c : data)
        if (c) copy.push_back(std::make_shared<StudentCourseInfo>(*c));
    return copy;
}

std::shared_ptr<ui::TableView> CourseViewCreator::createCourseTabelViewWithFrame_data(
    const gfx::Rect& frame, const CourseList& data) {
    return createCourseTabelViewWithFrame_data_canEdit(frame, data, false);
}

std::shared_ptr<ui::TableView> CourseViewCreator::createCourseTabelViewWithFrame_data_canEdit(
    const gfx::Rect& frame, const CourseList& data, bool canEdit) {
    // Records and the editing flag are set before the table gets its data source, so its first
    // questions are answered from the new data.
    records_ = copyOf(data);
    canEdit_ = canEdit;
    tableView_ = ui::TableView::create(frame, ui::TableViewStyle::Plain);
    auto self = shared_from_this();
    tableView_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
    tableView_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
    if (canEdit) {
        // The observer holds a weak pointer: the token is a member, so a strong one would make the
        // creator keep itself alive.
        std::weak_ptr<CourseViewCreator> weak = self;
        removeFailedObserver_ = base::NotificationCenter::defaultCenter().addObserver(
            StudentCourseGetter::kMsgRemoveRecommendCourseFailed,
            [weak](const base::Notification& n) {
                if (auto s = weak.lock()) s->handleRemoveCourseFailed(n);
            });
    }
    return tableView_;
}

void CourseViewCreator::reloadTableViewWithData(const CourseList& data) {
    records_ = copyOf(data);
    if (tableView_) tableView_->reloadData();
}

void CourseViewCreator::getCourseByIndex_showInView(std::size_t index,
                                                    const std::shared_ptr<ui::View>& view) {
    if (index >= records_.size()) return;
    // The search stops at the first flagged course, relying on at most one being current. Clearing
    // comes before setting, so choosing the current course again leaves it flagged.
    for (auto& c : records_) {
        if (c->isCurrentCourse) {
            c->isCurrentCourse = false;
            break;
        }
    }
    currentCourseIndex_ = index;
    records_[index]->isCurrentCourse = true;
    courseGetter_->startToStudy_showInView(
        RecommendCourseManager::getDictionaryForCheckUpdateFromInfo(*records_[index]), view);
    // The title colours depend on the flag just moved, so both the old and the new current row
    // need redrawing.
    if (tableView_) tableView_->reloadData();
}

void CourseViewCreator::removeCourseWithInfo(const base::Value& info) {
    auto course = info.get("info").objectAs<StudentCourseInfo>();
    if (!course) return;
    // The whole dictionary goes along as addition info, since the failure handler needs the course
    // and its former index from the same keys.
    courseGetter_->deleteCategory_upstreamId_additionInfo(course->courseId, course->upstreamId,
                                                          info);
}

void CourseViewCreator::handleRemoveCourseFailed(const base::Notification& notification) {
    auto course = notification.userInfo.get("info").objectAs<StudentCourseInfo>();
    if (!course) return;
    const auto index = notification.userInfo.get("index").longLongValue();
    // An index equal to the size is valid and inserts at the end: deleting row 2 of three leaves
    // two records, and 2 <= 2 puts the course back last. If a reload has meanwhile left one
    // record, 2 > 1 and the course is appended instead.
    if (index >= 0 && std::size_t(index) <= records_.size())
        records_.insert(records_.begin() + index, course);
    else
        records_.push_back(course);
    if (tableView_) tableView_->reloadData();
}

std::size_t CourseViewCreator::tableView_numberOfRowsInSection(ui::TableView&, std::size_t) {
    return records_.size();
}

std::shared_ptr<ui::TableViewCell> CourseViewCreator::tableView_cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<CourseHistoryCell>(
        tableView.dequeueReusableCellWithIdentifier(kCellId));
    if (!cell) cell = CourseHistoryCell::initWithCourseStyle_reuseIdentifier(0, kCellId);
    // A row past the end yields the cell without new content rather than reading outside the list.
    if (indexPath.row >= records_.size()) return cell;
    const StudentCourseInfo& course = *records_[indexPath.row];
    cell->titleLabel()->setText(course.title);
    cell->typeLabel()->setText("类型   " + course.type);
    // Being current takes precedence over study type 2, so a course with both is shown yellow, not
    // grey.
    cell->titleLabel()->setTextColor(course.isCurrentCourse  ? gfx::Color::fromRGB255(240, 184, 0)
                                     : course.studyType == 2 ? gfx::Color::fromRGB255(144, 144, 144)
                                                             : gfx::Color::black());
    // The difficulty is kept as text; strtod turns "3.5" into 3.5 and text without a leading
    // number into 0.
    cell->setDifficulty(std::strtod(course.difficulty.c_str(), nullptr));
    return cell;
}

std::optional<double> CourseViewCreator::tableView_heightForRowAtIndexPath(ui::TableView&,
                                                                           const ui::IndexPath&) {
    return rowHeight_;
}

void CourseViewCreator::tableView_didSelectRowAtIndexPath(ui::TableView& tableView,
                                                          const ui::IndexPath& indexPath) {
    tableView.deselectRowAtIndexPath_animated(indexPath, true);
    // The loading view is held weakly, so this passes null once the view is gone.
    getCourseByIndex_showInView(indexPath.row, loadingView_.lock());
}

std::optional<bool> CourseViewCreator::tableView_canEditRowAtIndexPath(ui::TableView&,
                                                                       const ui::IndexPath&) {
    return canEdit_;
}

void CourseViewCreator::tableView_commitEditingStyle_forRowAtIndexPath(
    ui::TableView&, ui::TableViewCellEditingStyle style, const ui::IndexPath& indexPath) {
    if (!canEdit_ || style != ui::TableViewCellEditingStyle::Delete ||
        indexPath.row >= records_.size())
        return;
    // This shared pointer keeps the course alive after the erase, so it can travel in the removal
    // request and be reinserted on failure.
    auto course = records_[indexPath.row];
    records_.erase(records_.begin() + indexPath.row);
    if (tableView_) tableView_->reloadData();
    // The index is the row as it was before the erase, which is the position the failure handler
    // restores.
    removeCourseWithInfo(base::Value::dictionary(
        {{"index", static_cast<std::int64_t>(indexPath.row)},
         {"info", base::Value(std::static_pointer_cast<base::Object>(course))}}));
}
