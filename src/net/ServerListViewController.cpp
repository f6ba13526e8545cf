/*
 * Shows the server list as a table and carries out a switch when a row is tapped. The list is
 * copied from ServerManager once, in viewDidLoad(), and the table callbacks read that copy by row.
 * The current choice is not kept here: each cell compares its entry with the saved id, so a tap
 * saves the new id first and then reloads the table to move the mark. The rest of the app learns
 * of the switch through notifications, one before the screen closes and, for a logged-in user, one
 * after.
 */
#include "src/net/ServerListViewController.h"

#include "base/NotificationCenter.h"
#include "gfx/Font.h"
#include "gfx/Image.h"
#include "src/Common/state/CommonGlobal.h"
#include "src/Common/state/CommonInfoPersistenceManager.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/Notifications.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/net/ServerManager.h"
#include "ui/BarButtonItem.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationItem.h"
#include "ui/Screen.h"
#include "ui/TableViewCell.h"

ServerListViewController::ServerListViewController(ui::TableViewStyle style) : style_(style) {}

void ServerListViewController::loadView() {
    tableView_ = ui::TableView::create(ui::Screen::mainScreen().bounds(), style_);
    tableView_->setAutoresizingMask(ui::Autoresizing::FlexibleWidth |
                                    ui::Autoresizing::FlexibleHeight);
    setView(tableView_);
}

void ServerListViewController::viewDidLoad() {
    setTitle("请选择服务器");
    // The list starts below the navigation bar instead of under it.
    setEdgesForExtendedLayout(ui::RectEdges::None);
    const auto self = sharedAs<ServerListViewController>();
    // The button's handler holds the controller weakly; a strong pointer there would let the
    // controller keep itself alive through its own navigation item.
    std::weak_ptr<ServerListViewController> weakSelf = self;
    navigationItem()->setRightBarButtonItem(ui::BarButtonItem::create(
        "关闭", ui::BarButtonItemStyle::Plain, [weakSelf](ui::BarButtonItem&) {
            if (auto self = weakSelf.lock()) self->dismissViewControllerAnimated(true);
        }));
    serverList_ = ServerManager::sharedInstance().serverList();
    tableView_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
    tableView_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
    tableView_->reloadData();
}

std::size_t ServerListViewController::tableView_numberOfRowsInSection(ui::TableView&, std::size_t) {
    return serverList_.size();
}

std::string ServerListViewController::iconNameForRow(std::size_t row) {
    if (row == 2 || row == 4 || row == 5) return "server_" + std::to_string(row) + ".png";
    return "server.png";
}

double ServerListViewController::cellFontSize() {
    if (DeviceTools::is4InchPhone() || DeviceTools::is5p5InchPhone()) return 17;
    if (DeviceTools::is4p7InchPhone()) return 17.029614;
    // Any device that none of the checks above recognises gets this smallest size.
    return 14.518;
}

std::shared_ptr<ui::TableViewCell> ServerListViewController::tableView_cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
    auto cell = tableView.dequeueReusableCellWithIdentifier(kCellIdentifier);
    if (!cell) cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, kCellIdentifier);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    const gfx::Font font = gfx::Font::systemFont(cellFontSize());
    cell->textLabel()->setFont(font);
    cell->textLabel()->setAdjustsFontSizeToFitWidth(true);
    // A cell of the Default style has no detail label, hence the test.
    if (cell->detailTextLabel()) cell->detailTextLabel()->setFont(font);

    if (indexPath.row >= serverList_.size()) return cell;
    const ServerInfo& info = serverList_[indexPath.row];
    cell->textLabel()->setText(info.name);
    // A picture missing from the bundle leaves the row without one.
    gfx::ImagePtr icon = gfx::Image::imageNamed(iconNameForRow(indexPath.row));
    // A reused cell still shows its former row, so the picture and the check mark are set in both
    // cases, to nullptr and None where the row has neither.
    cell->imageView()->setImage(icon ? icon->scaledToHeight(kIconHeight) : nullptr);
    const bool current = info.serverId == CommonInfoPersistenceManager::getServerId();
    cell->setAccessoryType(current ? ui::TableViewCellAccessoryType::Checkmark
                                   : ui::TableViewCellAccessoryType::None);
    return cell;
}

void ServerListViewController::tableView_didSelectRowAtIndexPath(ui::TableView& tableView,
                                                                 const ui::IndexPath& indexPath) {
    if (indexPath.row >= serverList_.size()) return;
    const int serverId = serverList_[indexPath.row].serverId;
    // Saving comes first: startCheckReachability() finds its host through the saved id, and the
    // reloaded cells compare against it. With the old id still saved, both would go on showing or
    // watching the old server.
    CommonInfoPersistenceManager::setServerId(serverId);
    ServerManager& servers = ServerManager::sharedInstance();
    servers.startCheckReachability();
    servers.resetAppKeyForEaseMob(serverId);
    tableView.reloadData();
    base::NotificationCenter::defaultCenter().post(notify::kSwitchServerList);
    // Whoever is logged in now holds an account of the old server: after the screen has gone,
    // the teacher's settings show the new server and the student edition logs out.
    dismissViewControllerAnimated(true, [] {
        // The login is looked up when the closing has finished, not when the row was tapped. The
        // handler captures nothing, so it does not depend on the controller still being there.
        if (!CommonGlobal::sharedInstance().currentUsername()) return;
        base::NotificationCenter::defaultCenter().post(PLECommonTools::isTeacherVersion()
                                                           ? notify::kSelectedServerList
                                                           : notify::kUnauthorized);
    });
}

// Landscape is left to the teacher edition on devices that are not phones.
ui::InterfaceOrientationMask ServerListViewController::supportedInterfaceOrientations() const {
    if (DeviceTools::isPhone() || PLECommonTools::isStudentVersion()) {
        return ui::OrientationMask::Portrait | ui::OrientationMask::PortraitUpsideDown;
    }
    return ui::OrientationMask::Landscape;
}
