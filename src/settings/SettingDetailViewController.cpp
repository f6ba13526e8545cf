/*
 * Shows one settings page at a time, either as a table or as an embedded child controller. Created
 * with a content type, the screen shows that page when its view loads; without one it listens from
 * setUp for the page notifications and swaps pages as they come. Both ways go through showPage,
 * which loads the view, clears the old page and builds the new one. For table pages tableType_
 * steers the row counts, heights, cells and taps, so their section and row numbers have to agree.
 * Settings are saved as soon as a control changes, and the saved auto-delete value in turn decides
 * how many rows the teaching page has.
 */
#include "src/settings/SettingDetailViewController.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "base/RunLoop.h"
#include "gfx/Font.h"
#include "gfx/Image.h"
#include "gfx/Layer.h"
#include "src/Common/state/CommonGlobal.h"
#include "src/Common/state/CommonInfoPersistenceManager.h"
#include "src/Common/state/PathTools.h"
#include "src/Common/state/SettingInfoManager.h"
#include "src/Common/state/TeacherGlobal.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/Notifications.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/Common/tools/ProgressWrapper.h"
#include "src/Common/tools/UIAlertView_Blocks.h"
#include "src/Common/widgets/AutoRemoveMessageView.h"
#include "src/Common/widgets/PLECommonTools_Widgets.h"
#include "src/account/ModifyPasswordViewController.h"
#include "src/account/ModifyUserSingleInfoViewController.h"
#include "src/account/UserAvatarManager.h"
#include "src/account/UserLoginInfoCacheManager.h"
#include "src/chat/PushManager.h"
#include "src/settings/AboutUsViewController.h"
#include "src/settings/FeedbackViewController.h"
#include "src/settings/HorizontalPickerView.h"
#include "src/settings/SettingTableViewController.h"
#include "src/settings/TeacherPreferenceSettingController.h"
#include "src/storage/TeacherCourseInfoPersistenceManager.h"
#include "src/storage/TeacherStorageWrapper.h"
#include "src/tracking/PLEDataCollector.h"
#include "src/tracking/PLEDataCollectorGlobal.h"
#include "ui/Application.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/SegmentedControl.h"
#include "ui/Switch.h"
#include "ui/TableViewCell.h"
#include "ui/TapGestureRecognizer.h"

namespace {

constexpr double kSettingDetailAvatarSide = 65;
// The picker offers 1 up to this number, and a saved limit is clamped to the same range before it
// is shown.
constexpr std::int64_t kRepeatLimitChoices = 7;

// The name is both the notification that asks for the page and the key that showPage compares.
struct SettingDetailPage {
    const char* name;
    const char* title;
};
// An entry added here is observed by setUp and titled by showPage, but its content needs a branch
// of its own in showPage.
const SettingDetailPage kSettingDetailPages[] = {
    {"MsgShowMyAccountSetting", "我的账户"}, {"MsgShowPreferenceSetting", "课程筛选"},
    {"MsgShowTeachSetting", "页面设置"},     {"MsgShowCommonSetting", "通用设置"},
    {"MsgShowContactUs", "联系我们"},
};

}  // namespace

// The presence of a content type picks the mode for the object's whole life: with one, setUp
// registers no page observers; without one, viewDidLoad shows no page.
SettingDetailViewController::SettingDetailViewController(std::optional<std::string> contentType)
    : contentType_(std::move(contentType)) {}

// Someone else may still hold the table after this screen is gone, so its links back to the screen
// are emptied first.
SettingDetailViewController::~SettingDetailViewController() {
    if (settingTable_) {
        settingTable_->setDataSource({});
        settingTable_->setDelegate({});
    }
}

void SettingDetailViewController::setUp() {
    ui::ViewController::setUp();
    if (contentType_) return;
    // The tablet's one detail screen follows the menu beside it from the start: the menu may
    // post its first page before this screen's view has loaded.
    std::weak_ptr<SettingDetailViewController> weakSelf = sharedAs<SettingDetailViewController>();
    for (const SettingDetailPage& page : kSettingDetailPages) {
        const std::string name = page.name;
        // The notification center keeps the lambda, so it holds a weak pointer; a strong one would
        // keep this screen alive for as long as it is observing. The name is copied because the
        // lambda outlives the loop.
        observers_.push_back(base::NotificationCenter::defaultCenter().addObserver(
            name, [weakSelf, name](const auto&) {
                if (auto self = weakSelf.lock()) self->showPage(name);
            }));
    }
}

void SettingDetailViewController::viewDidLoad() {
    view()->setBackgroundColor(gfx::Color::white());
    PLECommonTools::setDarkNavigationBar(sharedAs<ui::ViewController>());
    ui::Application::sharedApplication().setStatusBarStyle(ui::StatusBarStyle::LightContent);
    // makeTable and embed fill the view's bounds as they are and count on the view not reaching
    // under the navigation bar.
    setEdgesForExtendedLayout(ui::RectEdges::None);
    // Without a content type the page stays empty until a notification names one, and there is no
    // back button to set.
    if (!contentType_) return;
    std::weak_ptr<SettingDetailViewController> weakSelf = sharedAs<SettingDetailViewController>();
    auto& center = base::NotificationCenter::defaultCenter();
    // A course filter saved on a phone returns to the menu.
    observers_.push_back(
        center.addObserver(notify::kMsgPrefereceSetComplete, [weakSelf](const auto&) {
            auto self = weakSelf.lock();
            if (!self) return;
            if (auto nav = self->navigationController())
                nav->popToRootViewControllerAnimated(false);
        }));
    showPage(*contentType_);
    navigationItem()->setLeftBarButtonItem(
        PLECommonTools::createWhiteBackButtonItemWithTitle_target_action("我", [weakSelf](auto&) {
            auto self = weakSelf.lock();
            if (!self) return;
            // Goes back a single step, unlike a saved course filter, which returns to the root.
            if (auto nav = self->navigationController()) nav->popViewControllerAnimated(true);
        }));
}

// This and the next four methods are shortcuts into showPage. Their strings have to equal the
// names in kSettingDetailPages, or no page is built.
void SettingDetailViewController::showMyAccountSetting() {
    showPage("MsgShowMyAccountSetting");
}
void SettingDetailViewController::showPreferenceSetting() {
    showPage("MsgShowPreferenceSetting");
}
void SettingDetailViewController::showTeachSetting() {
    showPage("MsgShowTeachSetting");
}
void SettingDetailViewController::showCommonSetting() {
    showPage("MsgShowCommonSetting");
}
void SettingDetailViewController::contactUs() {
    showPage("MsgShowContactUs");
}

// The name is looked up only after the old page has been cleared, so an unknown name leaves a
// tablet's detail area empty under the previous title.
void SettingDetailViewController::showPage(const std::string& page) {
    // A notification can arrive before the view exists, and both makeTable and embed need its
    // bounds.
    loadViewIfNeeded();
    // Has to come before anything is built: makeTable overwrites settingTable_, and the old table
    // could then no longer be found and removed.
    clearPage();
    for (const SettingDetailPage& known : kSettingDetailPages) {
        if (page != known.name) continue;
        setPageTitle(known.title);
        if (page == "MsgShowMyAccountSetting") makeTable(kMyAccount);
        if (page == "MsgShowTeachSetting") makeTable(kTeachSetting);
        if (page == "MsgShowCommonSetting") makeTable(kCommonSetting);
        if (page == "MsgShowPreferenceSetting") {
            preferenceVC_ = TeacherPreferenceSettingController::create();
            // Both flags are set before embed, which is where the child's view is first asked for.
            preferenceVC_->setCanBack(true);
            preferenceVC_->setFullScreenFlag(false);
            embed(preferenceVC_, view()->bounds());
        }
        if (page == "MsgShowContactUs") {
            // The frame is chosen by the kind of device, not by how it is being held: tablets get
            // the horizontal one, phones the vertical one.
            const gfx::Rect webFrame = DeviceTools::isPad()
                                           ? DeviceTools::getDeviceViewHorizontalFrame()
                                           : DeviceTools::getDeviceViewVeticalFrame();
            aboutUsVC_ = AboutUsViewController::initWithOffsetY_webFrame(
                DeviceTools::is3p5InchPhone() ? 0 : 40, webFrame);
            // At the top middle of the page, as wide as the page.
            embed(aboutUsVC_, view()->bounds());
        }
        return;
    }
}

// Takes away whatever the last showPage built. On phones it returns at once, so there a screen is
// meant to show a single page.
void SettingDetailViewController::clearPage() {
    if (!DeviceTools::isPad()) return;
    // Editors pushed from the account page would otherwise stay on top and hide the new page. A
    // stack of one has nothing to pop.
    if (auto nav = navigationController(); nav && nav->viewControllers().size() > 1)
        nav->popToRootViewControllerAnimated(true);
    // showPage fills at most one of these two, and the empty one is skipped.
    for (std::shared_ptr<ui::ViewController> child :
         {std::shared_ptr<ui::ViewController>(preferenceVC_),
          std::shared_ptr<ui::ViewController>(aboutUsVC_)}) {
        if (!child) continue;
        // The child is told before its view leaves, and the parent link is cut last; this is the
        // usual order for removing a child controller.
        child->willMoveToParentViewController(nullptr);
        // Asking for the view only if it is loaded avoids building one just to remove it.
        if (auto v = child->viewIfLoaded()) v->removeFromSuperview();
        child->removeFromParentViewController();
    }
    preferenceVC_.reset();
    aboutUsVC_.reset();
    if (settingTable_) {
        settingTable_->removeFromSuperview();
        settingTable_.reset();
    }
    // Embedded pages leave this at -1; only makeTable gives it a page kind again.
    tableType_ = -1;
}

// Mirrors the removal in clearPage: the parent link comes first, then the view, and the child is
// told last that the move is complete. The flexible size lets the child follow this view when it
// is resized later.
void SettingDetailViewController::embed(const std::shared_ptr<ui::ViewController>& child,
                                        const gfx::Rect& frame) {
    addChildViewController(child);
    child->view()->setFrame(frame);
    child->view()->setAutoresizingMask(ui::Autoresizing::FlexibleWidth |
                                       ui::Autoresizing::FlexibleHeight);
    view()->addSubview(child->view());
    child->didMoveToParentViewController(this);
}

void SettingDetailViewController::setPageTitle(const std::string& title) {
    PLECommonTools::addWhiteTitle_inViewController(title, sharedAs<ui::ViewController>());
}

void SettingDetailViewController::makeTable(std::int64_t tableType) {
    // Set before the table exists, because every data source and delegate method below depends on
    // it.
    tableType_ = tableType;
    // The view already starts below the navigation bar, so the table fills it on every device.
    settingTable_ = ui::TableView::create(view()->bounds(), ui::TableViewStyle::Grouped);
    settingTable_->setAutoresizingMask(ui::Autoresizing::FlexibleWidth |
                                       ui::Autoresizing::FlexibleHeight);
    const auto self = sharedAs<SettingDetailViewController>();
    settingTable_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
    settingTable_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
    view()->addSubview(settingTable_);
    // Reloaded only once the table has its data source, its delegate and its place in the view.
    settingTable_->reloadData();
}

// The account page has the avatar, the profile rows and log-out as sections 0, 1 and 2; the common
// page has the cache row and then feedback with rating. The cell and tap methods use the same
// numbers, so a new section means changing them together. Other kinds give no sections.
std::size_t SettingDetailViewController::numberOfSectionsInTableView(ui::TableView&) {
    if (tableType_ == kMyAccount) return 3;
    if (tableType_ == kCommonSetting) return 2;
    if (tableType_ == kTeachSetting) return 1;
    return 0;
}

// Both conditions are needed: a test user never gets the auto-delete rows, and neither does a user
// without any cached class.
bool SettingDetailViewController::offersAutoDelete() {
    return !CommonGlobal::sharedInstance().isTestUser() &&
           !TeacherCourseInfoPersistenceManager::getCachedClassList().empty();
}

// Pronunciation and word position are always there. The auto-delete switch makes three rows, and
// the repeat limit makes four while that switch is on. Where auto-delete is not offered the saved
// switch value is not even read.
std::size_t SettingDetailViewController::teachSettingRowCount() const {
    if (!offersAutoDelete()) return 2;
    return SettingInfoManager::sharedInstance().autoDeleteWords() ? 4 : 3;
}

std::size_t SettingDetailViewController::tableView_numberOfRowsInSection(ui::TableView&,
                                                                         std::size_t section) {
    if (tableType_ == kTeachSetting) return teachSettingRowCount();
    if (tableType_ == kCommonSetting) return section == 0 ? 1 : 2;
    if (tableType_ != kMyAccount) return 0;
    // One avatar row, four profile rows and one log-out row.
    return section == 1 ? 4 : 1;
}

std::optional<double> SettingDetailViewController::tableView_heightForRowAtIndexPath(
    ui::TableView&, const ui::IndexPath& indexPath) {
    // accountCell centres the avatar in the 88, and the teaching page centres its switches and
    // segments in the 44, so those sums have to change along with these heights.
    return tableType_ == kMyAccount && indexPath.section == 0 ? 88 : 44;
}

std::shared_ptr<ui::TableViewCell> SettingDetailViewController::tableView_cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
    if (tableType_ == kMyAccount) return accountCell(indexPath);
    if (tableType_ == kTeachSetting) return teachSettingCell(tableView, indexPath);
    auto cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, "SettingDetailCell");
    cell->textLabel()->setFont(gfx::Font::systemFont(SettingTableViewController::cellFontSize()));
    if (tableType_ == kCommonSetting) {
        // The order matches the taps: section 0 clears the cache, and in section 1 row 0 opens
        // feedback and row 1 the rating.
        const char* text = indexPath.section == 0 ? "清除缓存"
                           : indexPath.row == 0   ? "意见反馈"
                                                  : "给我们打分";
        cell->textLabel()->setText(text);
    }
    return cell;
}

std::shared_ptr<ui::TableViewCell> SettingDetailViewController::teachSettingCell(
    ui::TableView&, const ui::IndexPath& indexPath) {
    const bool pad = DeviceTools::isPad();
    const gfx::Font font = gfx::Font::systemFont(SettingTableViewController::cellFontSize());
    SettingInfoManager& settings = SettingInfoManager::sharedInstance();
    // This row exists only while teachSettingRowCount gives 4, that is with auto-delete offered
    // and switched on. switchChanged adds and removes it under the same index.
    if (indexPath.row == 3) {
        auto cell =
            ui::TableViewCell::create(ui::TableViewCellStyle::Default, kRepeatWordCellIdentifier);
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
        cell->textLabel()->setFont(font);
        cell->textLabel()->setText("单词重复上限");
        std::vector<std::string> titles;
        for (std::int64_t i = 1; i <= kRepeatLimitChoices; ++i) titles.push_back(std::to_string(i));
        auto picker =
            HorizontalPickerView::create(gfx::Rect{pad ? 530.0 : 186.0, 6, 112, 30}, titles);
        picker->setPeekInset(35);
        // A saved 0 is shown as 1 and a saved 9 as 7, which keeps the index below within the
        // picker's titles.
        const std::int64_t limit =
            std::clamp<std::int64_t>(settings.wordRepeatLimit(), 1, kRepeatLimitChoices);
        // Selected before onSelect is assigned, so showing the saved limit, possibly clamped, does
        // not write it back.
        picker->selectItem(std::size_t(limit - 1));
        // Picker positions count from 0 and limits from 1, so position 4 saves a limit of 5.
        picker->onSelect = [](std::size_t index) {
            SettingInfoManager::sharedInstance().setWordRepeatLimit(std::int64_t(index) + 1);
        };
        cell->contentView()->addSubview(picker);
        return cell;
    }
    auto cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, "TeachSettingCell");
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    cell->textLabel()->setFont(font);
    if (indexPath.row == 0) {
        cell->textLabel()->setText("自动发音");
        addSwitch(cell, kAutoPronounceTag, settings.autoPronounce());
    } else if (indexPath.row == 1) {
        cell->textLabel()->setText("单词显示位置");
        // The tag keeps a second control from being added to the same cell.
        if (!cell->viewWithTag(kWordPositionTag)) {
            // The order of the titles is part of the saved setting: index 0 is below the picture
            // and 1 above, and the index is stored as it is. Swapping them would reverse the
            // meaning of saved values.
            auto segments = ui::SegmentedControl::createWithItems(
                pad ? std::vector<std::string>{"画面下方", "画面上方"}
                    : std::vector<std::string>{"下方", "上方"});
            const double width = pad ? 200 : 120;
            // The cell's width follows the table's once laid out; the margin stays.
            const double right = cell->contentView()->bounds().width() - (pad ? 60 : 20);
            // In a phone cell 320 wide the right edge is 300, so the control starts at 180, 7
            // points from the top.
            segments->setFrame(gfx::Rect{right - width, (44 - 30) / 2.0, width, 30});
            segments->setAutoresizingMask(ui::Autoresizing::FlexibleLeftMargin);
            segments->setTintColor(gfx::Color::fromRGB255(50, 50, 50));
            segments->setTag(kWordPositionTag);
            segments->setSelectedSegmentIndex(int(settings.wordDisplayPosition()));
            segments->addAction(
                [](ui::Control& control) {
                    // The cast holds because this action is attached only to the segmented control
                    // made above.
                    auto& segmented = static_cast<ui::SegmentedControl&>(control);
                    SettingInfoManager::sharedInstance().setWordDisplayPosition(
                        segmented.selectedSegmentIndex());
                },
                ui::ControlEvent::ValueChanged);
            cell->contentView()->addSubview(segments);
        }
    } else {
        cell->textLabel()->setText("自动删除重复单词");
        addSwitch(cell, kAutoDeleteTag, settings.autoDeleteWords());
    }
    return cell;
}

// Adds a switch at the right of the row. The tag is all that switchChanged has to tell which
// setting the switch belongs to.
void SettingDetailViewController::addSwitch(const std::shared_ptr<ui::TableViewCell>& cell, int tag,
                                            bool on) {
    if (cell->viewWithTag(tag)) return;
    auto toggle = ui::Switch::create();
    const gfx::Size size = ui::Switch::kSize;
    // The cell's width follows the table's once laid out; the margin stays.
    const double right = cell->contentView()->bounds().width() - (DeviceTools::isPad() ? 60 : 20);
    toggle->setFrame(
        gfx::Rect{right - size.width, (44 - size.height) / 2, size.width, size.height});
    toggle->setAutoresizingMask(ui::Autoresizing::FlexibleLeftMargin);
    toggle->setTag(tag);
    // Set before the action is attached, so showing the saved state does not run switchChanged.
    toggle->setOn(on);
    std::weak_ptr<SettingDetailViewController> weakSelf = sharedAs<SettingDetailViewController>();
    toggle->addAction(
        [weakSelf](ui::Control& control) {
            if (auto self = weakSelf.lock()) self->switchChanged(control);
        },
        ui::ControlEvent::ValueChanged);
    cell->contentView()->addSubview(toggle);
}

// Saves the new state at once. Only the auto-delete switch goes on to change the table, because
// the repeat limit row depends on it.
void SettingDetailViewController::switchChanged(ui::Control& control) {
    const bool on = static_cast<ui::Switch&>(control).isOn();
    SettingInfoManager& settings = SettingInfoManager::sharedInstance();
    if (control.tag() == kAutoPronounceTag) {
        settings.setAutoPronounce(on);
        return;
    }
    if (control.tag() != kAutoDeleteTag) return;
    // Has to be saved before the row is added or removed: teachSettingRowCount reads this setting,
    // and its answer must match the table after the change.
    settings.setAutoDeleteWords(on);
    if (!settingTable_) return;
    // The table's present row count guards the edit. Switching off with 4 rows shown deletes index
    // 3 and leaves 3; switching on with 3 inserts it again; if the count already fits, nothing is
    // touched.
    const std::size_t shown = settingTable_->numberOfRowsInSection(0);
    const ui::IndexPath limitRow{0, 3};
    if (!on && shown == 4)
        settingTable_->deleteRowsAtIndexPaths_withRowAnimation({limitRow},
                                                               ui::TableViewRowAnimation::Fade);
    else if (on && shown == 3)
        settingTable_->insertRowsAtIndexPaths_withRowAnimation({limitRow},
                                                               ui::TableViewRowAnimation::Fade);
}

std::shared_ptr<ui::TableViewCell> SettingDetailViewController::accountCell(
    const ui::IndexPath& indexPath) {
    // This style has a second label, which the nickname row uses for its value.
    auto cell = ui::TableViewCell::create(ui::TableViewCellStyle::Value1, "AccountCell");
    const gfx::Font font = gfx::Font::systemFont(SettingTableViewController::cellFontSize());
    cell->textLabel()->setFont(font);
    if (cell->detailTextLabel()) cell->detailTextLabel()->setFont(font);
    const auto disclosure = ui::TableViewCellAccessoryType::DisclosureIndicator;
    if (indexPath.section == 0) {
        cell->textLabel()->setText("头像");
        cell->setAccessoryType(disclosure);
        const double side = kSettingDetailAvatarSide;
        // At the right end of the row, left of the disclosure arrow, centred in its 88 points.
        const double right = cell->contentView()->bounds().width();
        // Replaced each time this row is built, so the field points to the newest picture view. In
        // a cell 320 wide it sits at x = 320 - 65 - 10 = 245 and y = 11.5.
        headImageView_ =
            ui::ImageView::create(gfx::Rect{right - side - 10, (88 - side) / 2, side, side});
        headImageView_->setAutoresizingMask(ui::Autoresizing::FlexibleLeftMargin);
        headImageView_->layer()->setCornerRadius(side / 2);
        // Half the side as corner radius makes a circle, and clipping is what cuts the picture
        // itself to it.
        headImageView_->setClipsToBounds(true);
        headImageView_->setBackgroundColor(gfx::Color::fromRGB255(190, 200, 212));
        PLECommonTools::showSavedAvatarInImageView(headImageView_);
        headImageView_->setUserInteractionEnabled(true);
        std::weak_ptr<SettingDetailViewController> weakSelf =
            sharedAs<SettingDetailViewController>();
        // A tap on the picture shows it large, while selecting the row opens the avatar action
        // sheet.
        headImageView_->addGestureRecognizer(
            std::make_shared<ui::TapGestureRecognizer>([weakSelf](ui::GestureRecognizer&) {
                if (auto self = weakSelf.lock()) self->showBigAvatar();
            }));
        cell->contentView()->addSubview(headImageView_);
        // Called for its effect: the manager and its callback are in place as soon as the row is
        // built.
        accountAvatarManager();
        return cell;
    }
    if (indexPath.section == 1) {
        // This only removes the highlight; taps on these rows still arrive in didSelectRow.
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
        switch (indexPath.row) {
            case 0:
                cell->textLabel()->setText("修改密码");
                cell->setAccessoryType(disclosure);
                break;
            case 1: {
                cell->textLabel()->setText("修改昵称");
                cell->setAccessoryType(disclosure);
                const auto nickname = CommonInfoPersistenceManager::getNickname();
                // Without a saved nickname the right-hand label stays blank.
                if (nickname && !nickname->empty() && cell->detailTextLabel())
                    cell->detailTextLabel()->setText(*nickname);
                break;
            }
            case 2:
                cell->textLabel()->setText("教师身份认证");
                break;
            // Row 3 only displays the user name, and a tap on it does nothing.
            default:
                cell->textLabel()->setText(
                    "当前用户: " + CommonGlobal::sharedInstance().currentUsername().value_or(""));
                break;
        }
        return cell;
    }
    // Only section 2, log-out, gets this far, and its text has a fixed size instead of the shared
    // one.
    cell->textLabel()->setFont(gfx::Font::systemFont(18));
    cell->textLabel()->setText("退出登录");
    return cell;
}

// Made on first use and then kept, so rebuilding the table or changing pages does not create
// another one.
const std::shared_ptr<UserAvatarManager>& SettingDetailViewController::accountAvatarManager() {
    if (!avatarManager_) {
        // The main controller is preferred for presenting; this screen stands in when there is
        // none.
        auto presenter = TeacherGlobal::sharedInstance().mainViewController();
        avatarManager_ = UserAvatarManager::initWithLoadingView_targetViewController(
            view(), presenter ? presenter : sharedAs<ui::ViewController>());
        // The avatar shown is the one of the page now on screen (the page may be made again).
        std::weak_ptr<SettingDetailViewController> weakSelf =
            sharedAs<SettingDetailViewController>();
        avatarManager_->setSelectFinished([weakSelf](gfx::ImagePtr image) {
            auto self = weakSelf.lock();
            // A null image leaves the current picture in place.
            if (self && self->headImageView_ && image) self->headImageView_->setImage(image);
        });
    }
    return avatarManager_;
}

// Does nothing before the avatar row has been built, or when its picture is not inside another
// view.
void SettingDetailViewController::showBigAvatar() {
    if (!headImageView_ || !headImageView_->superview()) return;
    // The picture's frame is relative to its cell, so it is converted into this view's
    // coordinates, which the target frame also uses.
    const gfx::Rect from =
        headImageView_->superview()->convertRect_toView(headImageView_->frame(), view());
    const gfx::Rect bounds = view()->bounds();
    // The target is a square as wide as the view and centred vertically: in a view of 320 by 504
    // it is 320 wide and starts at y = 92.
    const double side = bounds.width();
    accountAvatarManager()->showBigAvatar_urlString_fromFrame_toFrame(
        headImageView_->image(), CommonInfoPersistenceManager::getFigureUrl().value_or(""), from,
        gfx::Rect{0, (bounds.height() - side) / 2, side, side});
}

void SettingDetailViewController::tableView_didSelectRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
    tableView.deselectRowAtIndexPath_animated(indexPath, true);
    if (tableType_ == kCommonSetting) {
        if (indexPath.section == 0) {
            confirmClearCache();
        } else if (indexPath.row == 0) {
            FeedbackViewController::present(sharedAs<SettingDetailViewController>(),
                                            DeviceTools::isPad());
        } else if (indexPath.row == 1) {
            PLECommonTools::gotoRate();
            PLEDataCollector::sharedInstance()->recordUserReatUsEventWithRateType("settings");
        }
        return;
    }
    // A tap on a teaching row ends here, since the switches, segments and picker in those rows
    // carry their own actions.
    if (tableType_ != kMyAccount) return;
    if (indexPath.section == 0) {
        accountAvatarManager()->showCustomActionSheetAlert();
        return;
    }
    // Sections 0 and 2 have returned by the end of this test, so the switch below sees only the
    // profile rows.
    if (indexPath.section == 2) {
        confirmLogout();
        return;
    }
    switch (indexPath.row) {
        case 0:
            pushEditor(ModifyPasswordViewController::initWithStyle(ui::TableViewStyle::Grouped));
            break;
        case 1: {
            auto editor = ModifyUserSingleInfoViewController::initWithModifyUserInfoType(
                ModifyUserSingleInfoViewController::kTypeNickname);
            std::weak_ptr<SettingDetailViewController> weakSelf =
                sharedAs<SettingDetailViewController>();
            editor->setUserInfoModified([weakSelf](const std::string&) {
                // The row shows the saved nickname, which the editor has just replaced.
                if (auto self = weakSelf.lock(); self && self->settingTable_)
                    self->settingTable_->reloadData();
            });
            pushEditor(editor);
            break;
        }
        case 2:
            // The screen opens nothing itself for this row; it only posts the request.
            base::NotificationCenter::defaultCenter().post(notify::kMsgShowAccessCheck);
            break;
        default:
            break;
    }
}

// Without a navigation controller nothing opens. On a tablet, clearPage pops what was pushed here
// when another page is chosen.
void SettingDetailViewController::pushEditor(const std::shared_ptr<ui::ViewController>& editor) {
    if (auto nav = navigationController()) nav->pushViewController(editor, true);
}

void SettingDetailViewController::confirmLogout() {
    UIAlertView_Blocks::
        showAlertViewWithTitle_message_cancelButtonTitle_otherButtonTitles_onDismiss_onCancel(
            "提示", "你确认要退出登录吗？", std::string("取消"), {"确定"},
            [](long) {
                UserLoginInfoCacheManager::forgetCurrentUsersPassword();
                PushManager::unBindUserAndDevice();
                PLEDataCollectorGlobal::sharedInstance().setLogoutType("logout");
                base::NotificationCenter::defaultCenter().post(notify::kMsgLogout);
            },
            [] {});
}

void SettingDetailViewController::confirmClearCache() {
    std::weak_ptr<SettingDetailViewController> weakSelf = sharedAs<SettingDetailViewController>();
    UIAlertView_Blocks::
        showAlertViewWithTitle_message_cancelButtonTitle_otherButtonTitles_onDismiss_onCancel(
            "提示", "此操作只删除缓存的音视频及图片资源。确定删除吗？", std::string("取消"),
            {"确定"},
            [weakSelf](long) {
                auto self = weakSelf.lock();
                if (!self) return;
                ProgressWrapper::sharedProgressWrapper()->addloadingAnimation(self->view());
                // A moment for the indicator to show before the folder goes.
                base::RunLoop::main().postDelayed(0.1, [weakSelf] {
                    if (auto self = weakSelf.lock()) self->clearCache();
                });
            },
            [] {});
}

// Runs the whole clearing in one go: it takes the indicator down, deletes the folder, resets the
// stored times and then reports one of two results.
void SettingDetailViewController::clearCache() {
    ProgressWrapper::sharedProgressWrapper()->hide();
    // These overloads report failure through the error code instead of throwing. A folder that
    // does not exist is no error, so clearing an empty cache ends in the success message.
    std::error_code error;
    const std::string folder = PathTools::getCachedResourceFolderPath();
    if (std::filesystem::exists(folder, error)) std::filesystem::remove_all(folder, error);
    // Catalogs and course data are fetched anew even when the removal failed: the files that
    // are left are checked against their content before use.
    if (auto store = TeacherStorageWrapper::sharedInstance()) store->resetLastModified();
    // Covers both a failed check and a failed removal. Part of the folder may already be gone by
    // then, as remove_all does not restore what it deleted.
    if (error) {
        UIAlertView_Blocks::
            showAlertViewWithTitle_message_cancelButtonTitle_otherButtonTitles_onDismiss_onCancel(
                "提示", "清除失败", std::string("确定"), {}, [](long) {}, [] {});
        return;
    }
    std::weak_ptr<SettingDetailViewController> weakSelf = sharedAs<SettingDetailViewController>();
    AutoRemoveMessageView::show_withContainerView_completion("删除成功", view(), [weakSelf] {
        auto self = weakSelf.lock();
        // Dismisses only when this screen is presenting something; otherwise the message is all
        // that happens.
        if (self && self->presentedViewController()) self->dismissViewControllerAnimated(true);
    });
}
