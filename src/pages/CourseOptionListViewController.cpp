/*
 * Shows a short menu and turns the tapped row into an action. One list of titles, built from the
 * exam flag and the remark permission, supplies both the row count and the cell texts, while the
 * tap handler works by row position, so the two must keep the same order. Normal rows run a stored
 * callback or post a notification and then report that an option was chosen. The exam row changes
 * the shared course source and posts its own notification.
 */
#include "src/pages/CourseOptionListViewController.h"

#include "base/NotificationCenter.h"
#include "gfx/Font.h"
#include "src/Common/state/TeacherGlobal.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/Notifications.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/Common/widgets/PLECommonTools_Widgets.h"
#include "ui/BarButtonItem.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/TableViewCell.h"

// Built afresh on each call, so a change of the remark permission shows at the next reload. A
// row's position here is the number that tableView_didSelectRowAtIndexPath switches on.
std::vector<std::string> CourseOptionListViewController::rowTitles() const {
    if (isExam_) return {"更新考试题目信息"};
    std::vector<std::string> rows = {"观看幻灯片", "恢复被删除的页面"};
    // The optional rows come last, so rows 0 and 1 mean the same with or without them.
    if (TeacherGlobal::sharedInstance().canAddRemark()) {
        rows.emplace_back("备注");
        rows.emplace_back("删除本页");
    }
    return rows;
}

void CourseOptionListViewController::loadView() {
    tableView_ = ui::TableView::create(gfx::Rect{0, 0, 320, 480}, style_);
    setView(tableView_);
}

void CourseOptionListViewController::viewDidLoad() {
    // Pushed on a phone under the course screen's translucent bar: the first row starts below
    // the bar instead of under it.
    setEdgesForExtendedLayout(ui::RectEdges::None);
    const auto self = sharedAs<CourseOptionListViewController>();
    tableView_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
    tableView_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
    // The popover's size on tablets; on phones the menu is pushed and needs its way back.
    setPreferredContentSize({200, 260});
    if (!DeviceTools::isPad()) {
        // The button's closure holds the menu weakly; a strong pointer would let the menu own
        // itself through its navigation item.
        std::weak_ptr<CourseOptionListViewController> weak = self;
        navigationItem()->setLeftBarButtonItem(
            PLECommonTools::createBackButtonItemWithTitle_color_target_action(
                std::nullopt, gfx::Color::black(), [weak](ui::Control&) {
                    if (auto menu = weak.lock()) menu->popSelf();
                }));
    }
    tableView_->reloadData();
}

ui::InterfaceOrientationMask CourseOptionListViewController::supportedInterfaceOrientations()
    const {
    return ui::OrientationMask::Landscape;
}

std::size_t CourseOptionListViewController::tableView_numberOfRowsInSection(ui::TableView&,
                                                                            std::size_t) {
    return rowTitles().size();
}

std::shared_ptr<ui::TableViewCell> CourseOptionListViewController::tableView_cellForRowAtIndexPath(
    ui::TableView&, const ui::IndexPath& indexPath) {
    auto cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, kCellIdentifier);
    cell->textLabel()->setFont(gfx::Font::systemFont(18));
    const auto rows = rowTitles();
    // The titles may have shrunk since the rows were counted: if the permission is withdrawn in
    // between, row 3 meets a list of two and its cell stays blank.
    if (indexPath.row < rows.size()) cell->textLabel()->setText(rows[indexPath.row]);
    return cell;
}

void CourseOptionListViewController::tableView_didSelectRowAtIndexPath(
    ui::TableView&, const ui::IndexPath& indexPath) {
    // The exam menu leaves before optionSelected_, so that callback is not run for its row.
    if (isExam_) {
        if (indexPath.row == 0) updateExamInfo();
        return;
    }
    // Each callback may close the menu, which can be this controller's last owner.
    const auto keepAlive = sharedAs<CourseOptionListViewController>();
    auto& center = base::NotificationCenter::defaultCenter();
    switch (indexPath.row) {
        case 0:
            if (playSlide_) playSlide_();
            break;
        case 1:
            if (recoverPage_) recoverPage_();
            break;
        case 2:
            center.post(notify::kMsgAddRemark);
            break;
        case 3:
            center.post(notify::kMsgDeletePage);
            break;
        default:
            return;
    }
    if (optionSelected_) optionSelected_();
}

void CourseOptionListViewController::updateExamInfo() {
    // Set before the post, so whoever handles the notification already reads the new source.
    TeacherGlobal::sharedInstance().setCourseSource(2);
    base::NotificationCenter::defaultCenter().post(notify::kMsgUpdateExam);
}

void CourseOptionListViewController::popSelf() {
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}
