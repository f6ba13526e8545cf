/*
 * Draws the settings menu from a fixed table of entries and turns a chosen row into a page name.
 * On a tablet the name is posted as a notification for the detail screen beside the menu; on a
 * phone it becomes the content type of a newly pushed detail screen. Row counts, cells and
 * selection all depend on entryAt, which maps an index path to its entry. The last chosen row
 * number is kept so that a returning tablet menu can show a page again.
 */
#include "src/settings/SettingTableViewController.h"

#include "base/NotificationCenter.h"
#include "gfx/Font.h"
#include "gfx/Image.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/Common/widgets/PLECommonTools_Widgets.h"
#include "src/Common/widgets/PLEUICreator.h"
#include "src/settings/SettingDetailViewController.h"
#include "ui/Application.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/TableViewCell.h"

namespace {

// Section 0 holds the four settings pages, section 1 the contact page.
const SettingTableViewController::Entry kSettingMenuEntries[2][4] = {
    {{"我的账户", "setting_my_account", "MsgShowMyAccountSetting"},
     {"课程筛选", "setting_preference_setting", "MsgShowPreferenceSetting"},
     {"页面设置", "setting_teach_setting", "MsgShowTeachSetting"},
     {"通用设置", "setting_use_setting", "MsgShowCommonSetting"}},
    {{"联系我们", "setting_contact_us", "MsgShowContactUs"}, {}, {}, {}},
};

}  // namespace

// Section 1 is padded with empty entries to fill the array, so only its row 0 may be handed out.
// An index path outside the menu gives nullptr, which callers must check before reading the entry.
const SettingTableViewController::Entry* SettingTableViewController::entryAt(
    const ui::IndexPath& indexPath) {
    if (indexPath.section == 0 && indexPath.row < 4) return &kSettingMenuEntries[0][indexPath.row];
    if (indexPath.section == 1 && indexPath.row == 0) return &kSettingMenuEntries[1][0];
    return nullptr;
}

double SettingTableViewController::cellFontSize() {
    if (DeviceTools::is4InchPhone() || DeviceTools::is5p5InchPhone()) return 17;
    if (DeviceTools::is4p7InchPhone()) return 17.029614;
    return 14.518;
}

// The table itself is the controller's view, with no container around it, and it must exist before
// viewDidLoad configures it.
void SettingTableViewController::loadView() {
    tableView_ =
        ui::TableView::create(ui::Screen::mainScreen().bounds(), ui::TableViewStyle::Plain);
    tableView_->setAutoresizingMask(ui::Autoresizing::FlexibleWidth |
                                    ui::Autoresizing::FlexibleHeight);
    setView(tableView_);
}

void SettingTableViewController::viewDidLoad() {
    const auto self = sharedAs<SettingTableViewController>();
    PLECommonTools::addWhiteTitle_inViewController(DeviceTools::isPad() ? "设置" : "我", self);
    PLECommonTools::setDarkNavigationBar(sharedAs<ui::ViewController>());
    ui::Application::sharedApplication().setStatusBarStyle(ui::StatusBarStyle::LightContent);
    setEdgesForExtendedLayout(ui::RectEdges::None);
    PLECommonTools::setExtraCellLineHidden(tableView_);
    tableView_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
    tableView_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
    tableView_->reloadData();
}

void SettingTableViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    if (!DeviceTools::isPad()) return;
    // The tablet always shows a page beside the menu: the one of the last row number in the
    // first section, so the contact page gives way to the account page.
    ui::IndexPath indexPath{0, static_cast<std::size_t>(selectedRow_)};
    // A negative number would turn into a huge row when cast, so it is tested on its own. After
    // this line the path names a real entry, which lets entryAt be dereferenced below: 2 keeps {0,
    // 2}, the page settings, while -1 becomes {0, 0}.
    if (selectedRow_ < 0 || !entryAt(indexPath)) indexPath = {0, 0};
    tableView_->selectRowAtIndexPath_animated_scrollPosition(indexPath, false,
                                                             ui::TableViewScrollPosition::None);
    showDetailSettingContent(entryAt(indexPath)->page);
}

std::size_t SettingTableViewController::tableView_numberOfRowsInSection(ui::TableView&,
                                                                        std::size_t section) {
    // These counts must match the bounds in entryAt; a row added here alone would show as a blank
    // cell that does nothing when tapped.
    return section == 0 ? 4 : 1;
}

std::shared_ptr<ui::TableViewCell> SettingTableViewController::tableView_cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
    auto cell = tableView.dequeueReusableCellWithIdentifier(kCellIdentifier);
    if (!cell) cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, kCellIdentifier);
    const Entry* entry = entryAt(indexPath);
    if (!entry) return cell;
    cell->textLabel()->setFont(gfx::Font::systemFont(cellFontSize()));
    cell->textLabel()->setText(entry->text);
    // A phone pushes the page; a tablet shows it beside the menu.
    cell->setAccessoryType(DeviceTools::isPad()
                               ? ui::TableViewCellAccessoryType::None
                               : ui::TableViewCellAccessoryType::DisclosureIndicator);
    // A picture missing from the bundle leaves the row without one.
    gfx::ImagePtr icon = gfx::Image::imageNamed(entry->icon);
    // The image is set even when there is none, because a reused cell may still carry the icon of
    // another row.
    cell->imageView()->setImage(icon ? PLEUICreator::getScaledImage_scale(icon, 0.5) : nullptr);
    return cell;
}

void SettingTableViewController::tableView_didSelectRowAtIndexPath(ui::TableView&,
                                                                   const ui::IndexPath& indexPath) {
    const Entry* entry = entryAt(indexPath);
    if (!entry) return;
    // Only the row is stored, not the section, so choosing the contact page at {1, 0} leaves 0
    // here.
    selectedRow_ = static_cast<std::int64_t>(indexPath.row);
    showDetailSettingContent(entry->page);
}

// The device decides the route: a post on tablets, a push on phones. A phone menu outside a
// navigation controller has nowhere to push and does nothing.
void SettingTableViewController::showDetailSettingContent(const std::optional<std::string>& page) {
    if (!page || page->empty()) return;
    if (DeviceTools::isPad()) {
        base::NotificationCenter::defaultCenter().post(*page);
        return;
    }
    auto nav = navigationController();
    if (!nav) return;
    auto detail = SettingDetailViewController::initWithContentType(*page);
    // Has to be set before the push, since the navigation controller reads it while pushing.
    detail->setHidesBottomBarWhenPushed(true);
    nav->pushViewController(detail, true);
}
