#include "src/classes/ClassAdministrationViewController.h"

#include <algorithm>

#include "gfx/Font.h"
#include "net/HttpRequest.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/Common/widgets/PLECommonTools_Widgets.h"
#include "src/Common/widgets/ReloadViewManager.h"
#include "src/net/ServerCommunicator.h"
#include "src/net/TeacherServerCommunicator.h"
#include "src/storage/TeacherCourseInfoPersistenceManager.h"
#include "ui/Label.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/TableViewCell.h"

ClassAdministrationViewController::~ClassAdministrationViewController() {
    if (serverCommunicator_) serverCommunicator_->clearEnvironment();
}

void ClassAdministrationViewController::viewDidLoad() {
    const auto self = sharedAs<ClassAdministrationViewController>();
    // The tab holds this screen without a navigation bar: the screen draws its own grey top
    // bar under the status bar, and its title stays off the tab item, which reads "班级".
    view()->setBackgroundColor(gfx::Color::fromRGB255(50, 50, 50));
    const gfx::Rect bounds = view()->bounds();
    headerView_ = ui::View::create(gfx::Rect{0, kStatusBarHeight, bounds.width(), kTopBarHeight});
    headerView_->setAutoresizingMask(ui::Autoresizing::FlexibleWidth);
    auto title = ui::Label::create(headerView_->bounds());
    title->setAutoresizingMask(ui::Autoresizing::FlexibleWidth);
    title->setTextAlignment(gfx::TextAlignment::Center);
    title->setFont(gfx::Font::boldSystemFont(18));
    title->setTextColor(gfx::Color::white());
    title->setText("班级管理");
    headerView_->addSubview(title);
    view()->addSubview(headerView_);
    const double top = kStatusBarHeight + kTopBarHeight;
    tableView_ = ui::TableView::create(
        gfx::Rect{0, top, bounds.width(), std::max(0.0, bounds.height() - top)},
        ui::TableViewStyle::Plain);
    tableView_->setBackgroundColor(gfx::Color::white());
    tableView_->setAutoresizingMask(ui::Autoresizing::FlexibleWidth |
                                    ui::Autoresizing::FlexibleHeight);
    tableView_->setRowHeight(60);
    PLECommonTools::setExtraCellLineHidden(tableView_);
    tableView_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
    view()->addSubview(tableView_);
    refresh();
}

void ClassAdministrationViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    // The first appearance follows the load of viewDidLoad; every later one brings fresh data.
    if (pageVisitedCount_ >= 1) refresh();
    ++pageVisitedCount_;
    PLECommonTools::showStatusBar();
}

void ClassAdministrationViewController::refresh() {
    if (!isViewLoaded()) return;
    if (serverCommunicator_) serverCommunicator_->clearEnvironment();
    serverCommunicator_ = std::make_shared<TeacherServerCommunicator>();
    serverCommunicator_->setDelegate(std::static_pointer_cast<ServerCommunicatorDelegate>(
        sharedAs<ClassAdministrationViewController>()));
    serverCommunicator_->getClassList();
}

std::shared_ptr<ui::TableViewCell>
ClassAdministrationViewController::tableView_cellForRowAtIndexPath(ui::TableView& tableView,
                                                                   const ui::IndexPath& indexPath) {
    auto cell = tableView.dequeueReusableCellWithIdentifier("ClassAdministrationCell");
    if (!cell)
        cell = ui::TableViewCell::create(ui::TableViewCellStyle::Value1, "ClassAdministrationCell");
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    if (indexPath.row >= classArray_.size()) return cell;
    const ManageClassInfo& info = classArray_[indexPath.row];
    cell->textLabel()->setFont(gfx::Font::systemFont(17));
    cell->textLabel()->setText(info.className);
    if (auto detail = cell->detailTextLabel()) {
        detail->setFont(gfx::Font::systemFont(15));
        detail->setText(std::to_string(info.studentCount) + "人");
    }
    return cell;
}

void ClassAdministrationViewController::handleRequestCompletion(net::HttpRequest& request) {
    if (reloadViewManager_) reloadViewManager_->hideReloadView();
    const base::Value reply = ServerCommunicator::parseObjectFromRequest(request);
    if (!reply.isArray()) return;
    classArray_.clear();
    for (const base::Value& record : reply.items()) {
        if (record.isDictionary()) classArray_.push_back(ManageClassInfo::fromRecord(record));
    }
    TeacherCourseInfoPersistenceManager::saveClassList(reply);
    tableView_->reloadData();
}

void ClassAdministrationViewController::handleRequestFail(net::HttpRequest&) {
    // The list keeps what it showed; the reload view over it loads again when tapped.
    if (!reloadViewManager_) reloadViewManager_ = std::make_shared<ReloadViewManager>();
    std::weak_ptr<ClassAdministrationViewController> weakSelf =
        sharedAs<ClassAdministrationViewController>();
    reloadViewManager_->createReloadViewWithContainer_tapped(view(), [weakSelf] {
        if (auto self = weakSelf.lock()) self->refresh();
    });
}
