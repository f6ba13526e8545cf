/*
 * Shows the cached class list as a picker and publishes the teacher's choice. viewDidLoad copies
 * the cache into classes_, from which the table methods draw the rows and resolve a tap. The
 * choice is kept twice, as checkedRow_ for the checkmark and as the current class id in
 * TeacherGlobal, and the two must change together. Listeners learn of it through
 * kMsgDidSelectedClass.
 */
#include "src/classes/ClassListViewController.h"

#include "base/NotificationCenter.h"
#include "src/Common/state/TeacherGlobal.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/Notifications.h"
#include "src/Common/tools/PageType.h"
#include "src/storage/TeacherCourseInfoPersistenceManager.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/TableViewCell.h"

void ClassListViewController::loadView() {
    tableView_ =
        ui::TableView::create(ui::Screen::mainScreen().bounds(), ui::TableViewStyle::Plain);
    tableView_->setAutoresizingMask(ui::Autoresizing::FlexibleWidth |
                                    ui::Autoresizing::FlexibleHeight);
    setView(tableView_);
}

void ClassListViewController::viewDidLoad() {
    setTitle("请选择班级");
    // The rows start below the navigation bar: the first class must not hide under it.
    setEdgesForExtendedLayout(ui::RectEdges::None);
    // The picker asks afresh which class is in front of the teacher.
    TeacherGlobal::sharedInstance().setCurrentClassId(-1);
    // Rows are a snapshot: a class list cached later does not appear until the view loads again.
    // Entries that are not objects are skipped, so a row number is an index into classes_, not
    // into the cached list.
    classes_.clear();
    const base::Value cached = TeacherCourseInfoPersistenceManager::getCachedClassList();
    for (const base::Value& record : cached.items()) {
        if (!record.isDictionary()) continue;
        classes_.push_back({record.get("id").longLongValue(), record.get("name").stringValue()});
    }
    // On a pad the height follows the row count at 44 points each plus a fixed 64, so three
    // classes give 200 by 196.
    if (DeviceTools::isPad())
        setPreferredContentSize({200, static_cast<double>(classes_.size()) * 44 + 64});
    const auto self = sharedAs<ClassListViewController>();
    tableView_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
    tableView_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
    tableView_->reloadData();
}

void ClassListViewController::viewDidAppear(bool animated) {
    ui::ViewController::viewDidAppear(animated);
    TeacherGlobal::sharedInstance().setCanSwipe(false);
}

void ClassListViewController::viewDidDisappear(bool animated) {
    ui::ViewController::viewDidDisappear(animated);
    // Undoes viewDidAppear; swiping is switched back on whatever its setting was before the picker
    // appeared.
    TeacherGlobal::sharedInstance().setCanSwipe(true);
}

ui::InterfaceOrientationMask ClassListViewController::supportedInterfaceOrientations() const {
    return ui::OrientationMask::Landscape;
}

std::size_t ClassListViewController::tableView_numberOfRowsInSection(ui::TableView&, std::size_t) {
    // An empty list still gets one row, which the cell method fills with kNoClassRow because row 0
    // is not below a size of 0.
    return classes_.empty() ? 1 : classes_.size();
}

std::shared_ptr<ui::TableViewCell> ClassListViewController::tableView_cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
    auto cell = tableView.dequeueReusableCellWithIdentifier(kCellIdentifier);
    if (!cell) cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, kCellIdentifier);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    const bool hasClass = indexPath.row < classes_.size();
    cell->textLabel()->setText(hasClass ? classes_[indexPath.row].name : kNoClassRow);
    // Cells are reused, so the checkmark has to be set or removed every time; otherwise a recycled
    // cell would show the mark of its former row.
    cell->setAccessoryType(indexPath.row == checkedRow_ ? ui::TableViewCellAccessoryType::Checkmark
                                                        : ui::TableViewCellAccessoryType::None);
    return cell;
}

void ClassListViewController::tableView_didSelectRowAtIndexPath(ui::TableView& tableView,
                                                                const ui::IndexPath& indexPath) {
    auto& global = TeacherGlobal::sharedInstance();
    // SIZE_MAX matches no row, so each path below starts with nothing checked, and only a real new
    // choice sets a row again.
    checkedRow_ = SIZE_MAX;
    const std::string name =
        indexPath.row < classes_.size() ? classes_[indexPath.row].name : kNoClassRow;
    const base::Value userInfo = base::Value::dictionary(
        {{"ClassName", name}, {"examType", base::Value(pageType_ == PageType::Exam ? 0 : 1)}});
    // Tapping the placeholder row still notifies listeners, with kNoClassRow as the name and -1 as
    // the current class.
    if (classes_.empty()) {
        global.setCurrentClassId(-1);
        tableView.reloadData();
        base::NotificationCenter::defaultCenter().post(notify::kMsgDidSelectedClass, {}, userInfo);
        return;
    }
    if (indexPath.row >= classes_.size()) return;
    const std::int64_t classId = classes_[indexPath.row].classId;
    // A second tap on the chosen class undoes the choice: the id returns to -1, the checkmark goes
    // and no notification is posted.
    if (classId == global.currentClassId()) {
        global.setCurrentClassId(-1);
        tableView.reloadData();
        return;
    }
    checkedRow_ = indexPath.row;
    // The id is stored before the notification is posted, so an observer that reads
    // currentClassId() sees the new class.
    global.setCurrentClassId(static_cast<std::int32_t>(classId));
    tableView.reloadData();
    base::NotificationCenter::defaultCenter().post(notify::kMsgDidSelectedClass, {}, userInfo);
}
