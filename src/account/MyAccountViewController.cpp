/*
 * Shows the account page's table and turns taps on it into edits, an e-mail binding or a log-out.
 * setUp wires the mailbox binder, loadView makes the table the page's root view, and viewDidLoad
 * attaches the avatar manager and the table callbacks before the first reload. Cells are built
 * anew from CommonInfoPersistenceManager, so a changed value shows up once it is saved and the
 * table reloads, in that order. accountRowCount decides how many account rows exist, for drawing
 * as well as for tapping. Callbacks that need the page hold it weakly, because the objects storing
 * them can belong to the page itself.
 */
#include "src/account/MyAccountViewController.h"

#include "base/NotificationCenter.h"
#include "base/TestReset.h"
#include "gfx/Font.h"
#include "gfx/Image.h"
#include "gfx/Layer.h"
#include "src/Common/state/CommonInfoPersistenceManager.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/Notifications.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/Common/tools/UIAlertView_Blocks.h"
#include "src/Common/widgets/AutoRemoveMessageView.h"
#include "src/Common/widgets/PLECommonTools_Widgets.h"
#include "src/account/DeviceUnbinder.h"
#include "src/account/MailboxBinder.h"
#include "src/account/ModifyPasswordViewController.h"
#include "src/account/ModifyUserSingleInfoViewController.h"
#include "src/account/UserAvatarManager.h"
#include "src/account/UserLoginInfoCacheManager.h"
#include "src/tracking/PLEDataCollectorGlobal.h"
#include "ui/Application.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/TableViewCell.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/Window.h"

namespace {
// Hooks the page into the test reset at the App layer, so that an unbinder installed by one test
// does not stay for the next.
const base::TestResetRegistration myAccountReset("MyAccountViewController", base::ResetLayer::App,
                                                 [] {
                                                     MyAccountViewController::resetForTesting();
                                                 });

// The values are the row indices of section 1. A shorter login cuts rows off at the end, so the
// order matters: with a count of 2 just kNickname (0) and kRealName (1) remain, and kMailbox has
// to stay last because it is the row that comes and goes between counts 4 and 5.
enum AccountRow : std::size_t { kNickname, kRealName, kPassword, kLoginName, kMailbox };

// Sizes go by phone class; a device matching none of the three tests, tablets included, gets the
// last value.
double rowFontSize() {
    if (DeviceTools::is4InchPhone() || DeviceTools::is5p5InchPhone()) return 17;
    if (DeviceTools::is4p7InchPhone()) return 17.029614;
    return 14.518;
}

// A missing or empty text leaves the detail label as the new cell has it. The label itself is
// tested too, so a cell without one is accepted.
void setDetail(ui::TableViewCell& cell, const std::optional<std::string>& text) {
    if (cell.detailTextLabel() && text && !text->empty()) cell.detailTextLabel()->setText(*text);
}
}  // namespace

void MyAccountViewController::resetForTesting() {
    DeviceUnbinder::install(nullptr);
}

MyAccountViewController::MyAccountViewController(ui::TableViewStyle style) : style_(style) {}

// The table is shared and may outlive the page, so its two links back are cut here. Without
// loadView there is no table and nothing to cut.
MyAccountViewController::~MyAccountViewController() {
    if (tableView_) {
        tableView_->setDataSource({});
        tableView_->setDelegate({});
    }
}

// The binder's callbacks need a shared pointer to the page, which a constructor cannot supply, so
// the wiring happens in this later step.
void MyAccountViewController::setUp() {
    ui::ViewController::setUp();
    mailboxBinder_ = MailboxBinder::create();
    std::weak_ptr<MyAccountViewController> weakSelf = sharedAs<MyAccountViewController>();
    mailboxBinder_->setDidBindSucceed([weakSelf] {
        // The binder saved the address before this runs: the reload shows it.
        if (auto self = weakSelf.lock(); self && self->tableView_) self->tableView_->reloadData();
        // Stands outside the page check: the success message appears even when the page has gone,
        // and just the reload is skipped.
        AutoRemoveMessageView::show_withContainerView_completion(kBindSucceededMessage, nullptr,
                                                                 nullptr);
    });
    // Captures nothing, since a failed binding changes no saved value and the table needs no
    // reload.
    mailboxBinder_->setDidBindFailed([] {
        AutoRemoveMessageView::show_withContainerView_completion(kBindFailedMessage, nullptr,
                                                                 nullptr);
    });
}

// The table is the page's own view, not a subview. It has no data source yet; viewDidLoad sets it.
void MyAccountViewController::loadView() {
    tableView_ = ui::TableView::create(ui::Screen::mainScreen().bounds(), style_);
    tableView_->setAutoresizingMask(ui::Autoresizing::FlexibleWidth |
                                    ui::Autoresizing::FlexibleHeight);
    setView(tableView_);
}

void MyAccountViewController::viewDidLoad() {
    const auto self = sharedAs<MyAccountViewController>();
    setTitle("我的账户");
    setEdgesForExtendedLayout(ui::RectEdges::None);
    PLECommonTools::setExtraCellLineHidden(tableView_);
    // The loading view handed over is the key window rather than the page's view, while the page
    // serves as the controller to present from.
    avatarManager_ = UserAvatarManager::initWithLoadingView_targetViewController(
        ui::Application::sharedApplication().keyWindow(), sharedAs<ui::ViewController>());
    // The page owns the manager and the manager stores this callback, so a strong pointer would
    // keep both alive for good.
    std::weak_ptr<MyAccountViewController> weakSelf = self;
    avatarManager_->setUploadFinished([weakSelf](gfx::ImagePtr image) {
        auto page = weakSelf.lock();
        // headImageView_ is the picture of the avatar cell built last and is null until the first
        // one is built. A null image leaves the shown avatar alone.
        if (page && page->headImageView_ && image) page->headImageView_->setImage(image);
    });
    tableView_->setTableFooterView(
        ui::View::create(gfx::Rect{0, 0, tableView_->bounds().width(), 40}));
    tableView_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
    tableView_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
    tableView_->reloadData();
}

// A social login has 2 rows, the nickname and the legal name. Other logins have 4, or 5 while the
// binder offers the mailbox row. The count is worked out on each call, so it can differ between
// two reloads.
std::size_t MyAccountViewController::accountRowCount() {
    if (CommonInfoPersistenceManager::getIsSnsLogin()) return 2;
    return MailboxBinder::canShowBindMailbox() ? 5 : 4;
}

std::size_t MyAccountViewController::tableView_numberOfRowsInSection(ui::TableView&,
                                                                     std::size_t section) {
    return section == 1 ? accountRowCount() : 1;
}

// Cells are created for each call and not taken from a reuse queue, so no text, accessory or
// subview of another row has to be cleared.
std::shared_ptr<ui::TableViewCell> MyAccountViewController::tableView_cellForRowAtIndexPath(
    ui::TableView&, const ui::IndexPath& indexPath) {
    if (indexPath.section == 0) return avatarCell();
    auto cell = ui::TableViewCell::create(ui::TableViewCellStyle::Value1, kCellIdentifier);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    // The log-out row is one centred label stretched over the content view. It returns before the
    // code below, so it gets neither the disclosure arrow nor the row font.
    if (indexPath.section == 2) {
        auto label = ui::Label::create(cell->contentView()->bounds());
        label->setAutoresizingMask(ui::Autoresizing::FlexibleWidth |
                                   ui::Autoresizing::FlexibleHeight);
        label->setTextAlignment(gfx::TextAlignment::Center);
        label->setTextColor(gfx::Color::black());
        label->setFont(gfx::Font::systemFont(18));
        label->setText("退出登录");
        cell->contentView()->addSubview(label);
        return cell;
    }
    const gfx::Font font = gfx::Font::systemFont(rowFontSize());
    cell->textLabel()->setFont(font);
    if (cell->detailTextLabel()) cell->detailTextLabel()->setFont(font);
    cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
    switch (indexPath.row) {
        case kNickname:
            cell->textLabel()->setText("修改昵称");
            setDetail(*cell, CommonInfoPersistenceManager::getNickname());
            break;
        case kRealName:
            cell->textLabel()->setText("真实姓名");
            setDetail(*cell, CommonInfoPersistenceManager::getSavedRealName());
            break;
        case kPassword:
            cell->textLabel()->setText("修改密码");
            break;
        case kLoginName:
            cell->textLabel()->setText("个人账号");
            // Tapping the login name does nothing, so the arrow set above is taken away again.
            cell->setAccessoryType(ui::TableViewCellAccessoryType::None);
            setDetail(*cell, CommonInfoPersistenceManager::getSavedUsername());
            break;
        // Row 4, the mailbox, is the one that ends up here, and it exists just when
        // accountRowCount gives 5.
        default:
            cell->textLabel()->setText("绑定邮箱");
            setDetail(*cell, CommonInfoPersistenceManager::getBindMailBox());
            break;
    }
    return cell;
}

// Each call puts a new image view into headImageView_, and the upload callback, getAvatarFrame and
// showBigAvatar all work on that latest one.
std::shared_ptr<ui::TableViewCell> MyAccountViewController::avatarCell() {
    auto cell = ui::TableViewCell::create(ui::TableViewCellStyle::Value1, kCellIdentifier);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
    cell->textLabel()->setFont(gfx::Font::systemFont(rowFontSize()));
    cell->textLabel()->setText("头像");

    const double side = kAvatarSide;
    const double rightGap = DeviceTools::isPad() ? 65 : 35;
    const double right = cell->contentView()->bounds().width() - rightGap;
    // Placed from the right edge and centred on the 88-point row. With a phone content width of
    // 320, right is 320 - 35 = 285, so x is 285 - 65 = 220 and y is 44 - 32.5 = 11.5.
    headImageView_ = ui::ImageView::create(gfx::Rect{right - side, 44 - side / 2, side, side});
    // A flexible left margin keeps the gap on the right constant when the cell is laid out wider
    // than it was created.
    headImageView_->setAutoresizingMask(ui::Autoresizing::FlexibleLeftMargin);
    headImageView_->setContentMode(ui::ContentMode::ScaleAspectFit);
    // Close to half of the 65-point side, which makes the square look round; the clipping below
    // applies it to the picture.
    headImageView_->layer()->setCornerRadius(32);
    headImageView_->setClipsToBounds(true);
    headImageView_->setBackgroundColor(gfx::Color::fromRGB255(190, 200, 212));
    PLECommonTools::showSavedAvatarInImageView(headImageView_);
    // The tap recogniser needs the image view to take touches. A tap on the picture enlarges it,
    // while the rest of the row goes to the selection method.
    headImageView_->setUserInteractionEnabled(true);
    std::weak_ptr<MyAccountViewController> weakSelf = sharedAs<MyAccountViewController>();
    headImageView_->addGestureRecognizer(
        std::make_shared<ui::TapGestureRecognizer>([weakSelf](ui::GestureRecognizer&) {
            if (auto self = weakSelf.lock()) self->showBigAvatar();
        }));
    cell->contentView()->addSubview(headImageView_);
    return cell;
}

void MyAccountViewController::tableView_didSelectRowAtIndexPath(ui::TableView& tableView,
                                                                const ui::IndexPath& indexPath) {
    if (indexPath.section == 0) {
        createCustomActionView();
        return;
    }
    if (indexPath.section == 2) {
        // Deselected before the question appears, so the row is not left selected when the user
        // cancels.
        tableView.deselectRowAtIndexPath_animated(indexPath, true);
        logout();
        return;
    }
    // Rows past the shown ones (a social login shows two) do nothing.
    if (indexPath.row >= accountRowCount()) return;
    switch (indexPath.row) {
        case kNickname:
            pushEditor(ModifyUserSingleInfoViewController::kTypeNickname);
            break;
        case kRealName:
            pushEditor(ModifyUserSingleInfoViewController::kTypeRealName);
            break;
        case kPassword:
            if (auto nav = navigationController())
                nav->pushViewController(
                    ModifyPasswordViewController::initWithStyle(ui::TableViewStyle::Grouped), true);
            break;
        // Reached only while the mailbox row is offered, because the count check above returns for
        // row 4 when there are 4 rows.
        case kMailbox:
            mailboxBinder_->showBindMailboxPanel();
            break;
        default:
            break;
    }
}

// Opens the editor for one of its two type values. Without a navigation controller nothing is
// created.
void MyAccountViewController::pushEditor(std::int64_t type) {
    auto nav = navigationController();
    if (!nav) return;
    auto editor = ModifyUserSingleInfoViewController::initWithModifyUserInfoType(type);
    std::weak_ptr<MyAccountViewController> weakSelf = sharedAs<MyAccountViewController>();
    // The value is stored whether or not the page still exists; the page is needed for the reload
    // alone, which must follow the save to show the new text. The type is copied into the callback
    // and selects the nickname store or, for anything else, the legal name store.
    editor->setUserInfoModified([weakSelf, type](const std::string& value) {
        if (type == ModifyUserSingleInfoViewController::kTypeNickname)
            CommonInfoPersistenceManager::saveNickname(value);
        else
            CommonInfoPersistenceManager::saveRealName(value);
        if (auto self = weakSelf.lock(); self && self->tableView_) self->tableView_->reloadData();
    });
    nav->pushViewController(editor, true);
}

void MyAccountViewController::createCustomActionView() {
    if (avatarManager_) avatarManager_->showCustomActionSheetAlert();
}

// Gives the avatar's frame in window coordinates, the start of the enlarging animation. Before an
// avatar cell exists, or when its picture sits in no view, the result is an empty rectangle.
gfx::Rect MyAccountViewController::getAvatarFrame() const {
    if (!headImageView_ || !headImageView_->superview()) return {};
    return headImageView_->superview()->convertRect_toView(headImageView_->frame(), nullptr);
}

void MyAccountViewController::showBigAvatar() {
    if (!avatarManager_ || !headImageView_) return;
    auto window = ui::Application::sharedApplication().keyWindow();
    const double width = view()->bounds().width();
    const double windowHeight = window ? window->bounds().height() : view()->bounds().height();
    // A square as wide as the page, centred vertically in the window. For a width of 375 and a
    // height of 667 it starts at y = (667 - 375) / 2 = 146.
    const gfx::Rect target{0, (windowHeight - width) / 2, width, width};
    avatarManager_->showBigAvatar_urlString_fromFrame_toFrame(
        headImageView_->image(), CommonInfoPersistenceManager::getFigureUrl().value_or(""),
        getAvatarFrame(), target);
}

void MyAccountViewController::logout() {
    std::weak_ptr<MyAccountViewController> weakSelf = sharedAs<MyAccountViewController>();
    UIAlertView_Blocks::
        showAlertViewWithTitle_message_cancelButtonTitle_otherButtonTitles_onDismiss_onCancel(
            "提示", "你确认要退出登录吗？", std::string("取消"), {"确定"},
            [weakSelf](long) {
                // This strong pointer keeps the page alive to the end of the block, since popping
                // the stack can drop the last other owner.
                auto self = weakSelf.lock();
                if (!self) return;
                UserLoginInfoCacheManager::forgetCurrentUsersPassword();
                self->unbindUserAndDevice();
                if (auto nav = self->navigationController()) {
                    nav->setTitle("");
                    nav->popToRootViewControllerAnimated(false);
                }
                self->resetLogoutType();
                // Posted last: the listeners find the password forgotten, the unbinding requested,
                // the stack at its root and the logout type set.
                base::NotificationCenter::defaultCenter().post(notify::kUnauthorized);
            },
            [] {});
}

// With no unbinder installed, as after resetForTesting, the log-out goes on without this step.
void MyAccountViewController::unbindUserAndDevice() {
    if (auto* unbinder = DeviceUnbinder::current()) unbinder->unbindUserAndDevice();
}

void MyAccountViewController::resetLogoutType() {
    PLEDataCollectorGlobal::sharedInstance().setLogoutType("logout");
}
