/*
 * Two table screens built on PLEContactListViewController, which supplies the table and finds the
 * contact behind a row. Both let the base class load its views first and then put their own bar
 * buttons and table settings over the result, so that order matters. A tapped row becomes a
 * contact through getUserWithCellIndexPath, and a row without one ends there. The contact book
 * then pushes a chat; the recipient list hands the contact to the block given to
 * setDidSelectedFriend, in guidance mode after pushing a chat. Both back buttons come from one
 * helper and call the screen's own back().
 */
#include "src/chat/PLETeacherContactListViewController.h"

#include "base/NotificationCenter.h"
#include "gfx/Font.h"
#include "gfx/Image.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/Notifications.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/Common/widgets/PLECommonTools_Widgets.h"
#include "src/Common/widgets/PLEUICreator.h"
#include "src/chat/ChatViewController.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/Screen.h"

namespace {

// An image button of the picture at `scale` of its size, calling `action` on the controller.
template <typename T>
std::shared_ptr<ui::BarButtonItem> contactBackItem(const std::shared_ptr<T>& target,
                                                   const std::string& image, double scale) {
    // The picture may be missing. The button then still gets a size, 24 by 40 before scaling, so
    // at 0.5 it is 12 by 20 points and can still be tapped.
    gfx::ImagePtr picture = gfx::Image::imageNamed(image);
    const gfx::Size size = picture ? picture->size() : gfx::Size{24, 40};
    auto button = ui::Button::create(gfx::Rect{0, 0, size.width * scale, size.height * scale});
    button->setImage_forState(picture, ui::ControlState::Normal);
    button->addTarget_action_forControlEvents(target, &T::back, ui::ControlEvent::TouchUpInside);
    return ui::BarButtonItem::createWithCustomView(button);
}

}  // namespace

// --- Contact book ---------------------------------------------------------------------------

void PLETeacherContactListViewController::viewDidLoad() {
    PLEContactListViewController::viewDidLoad();
    const auto self = sharedAs<PLETeacherContactListViewController>();
    navigationItem()->setLeftBarButtonItem(contactBackItem(self, "white-back.png", 0.5));
    navigationItem()->setRightBarButtonItem(nullptr);
    setTitle(kTitle);
    PLECommonTools::addWhiteTitle_inViewController(kTitle, self);
    // The white title and back arrow stand on the dark bar of the teacher's screens.
    PLECommonTools::setDarkNavigationBar(self);
}

void PLETeacherContactListViewController::back() {
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

void PLETeacherContactListViewController::tableView_didSelectRowAtIndexPath(
    ui::TableView& t, const ui::IndexPath& ip) {
    hideKeyBoard();
    t.deselectRowAtIndexPath_animated(ip, true);
    // Null for a row with no contact behind it. The row has been deselected by then, so such a tap
    // leaves no mark and opens nothing.
    const auto contact = getUserWithCellIndexPath(ip);
    if (!contact) return;
    const std::string name = PLEContactUser::getValidNameWithUser(*contact);
    auto chat = ChatViewController::initWithWidth_chatter_isGroup_containerVC(
        ui::Screen::mainScreen().bounds().width(), contact->easemobUsername, false,
        sharedAs<ui::ViewController>());
    chat->setTitle(name);
    chat->setChatterName(name);
    // Has to be set before the push, since the navigation decides about the bottom bar while
    // pushing.
    chat->setHidesBottomBarWhenPushed(true);
    if (auto nav = navigationController()) nav->pushViewController_animated(chat, true);
}

// --- Question recipients --------------------------------------------------------------------

std::shared_ptr<FriendsListViewController> FriendsListViewController::initWithArray(
    const base::Value& friends) {
    auto list = ui::ViewController::make<FriendsListViewController>();
    list->isShowSearchBar_ = false;
    // The list comes from the opener. It is filled in before the view loads, as is the search bar
    // switch.
    list->dataArray_ = friends;
    list->setPreferredContentSize(gfx::Size{420, 570});
    return list;
}

void FriendsListViewController::viewDidLoad() {
    PLEContactListViewController::viewDidLoad();
    const auto self = sharedAs<FriendsListViewController>();
    PLECommonTools::setExtraCellLineHidden(tableView_);
    contactNumView_.reset();
    navigationItem()->setLeftBarButtonItem(
        contactBackItem(self, PLECommonTools::getImageNameByDeviceBasedOnPad("black-back"),
                        DeviceTools::isPad() ? 0.5 : 1.0));
    // Tablets get a heading 60 points high above the table, except in guidance mode.
    if (DeviceTools::isPad() && !showForGuidance_) {
        auto label = ui::Label::create(gfx::Rect{0, 0, preferredContentSize().width, 60});
        label->setText(kQuestionTitle);
        label->setTextAlignment(gfx::TextAlignment::Center);
        label->setFont(gfx::Font::systemFont(20));
        view()->addSubview(label);
        const gfx::Rect table = tableView_->frame();
        // The table moves down by 60 points but keeps its height, so its lower end moves down by
        // as much as its top does. The empty footer of 60 points makes up for that and lets the
        // last row scroll clear.
        tableView_->setFrame(gfx::Rect{0, 60, view()->bounds().width(), table.height()});
        tableView_->setTableFooterView(ui::View::create(gfx::Rect{0, 0, 0, 60}));
    }
    tableView_->setDecelerationRate(1.0);
    tableView_->setBounces(false);
}

void FriendsListViewController::back() {
    // Guidance mode closes the presented screen, the other mode steps back in its navigation
    // stack. The notification below is posted in both cases.
    if (showForGuidance_) {
        dismissViewControllerAnimated(true);
    } else if (auto nav = navigationController()) {
        nav->popViewControllerAnimated(true);
    }
    base::NotificationCenter::defaultCenter().post(notify::kMsgDidSendQuestionsToTeacher);
}

void FriendsListViewController::tableView_didSelectRowAtIndexPath(ui::TableView& t,
                                                                  const ui::IndexPath& ip) {
    t.deselectRowAtIndexPath_animated(ip, true);
    const auto contact = getUserWithCellIndexPath(ip);
    if (!contact) return;
    if (showForGuidance_) {
        const std::string name = PLEContactUser::getValidNameWithUser(*contact);
        auto chat = ChatViewController::initWithWidth_chatter_isGroup_containerVC(
            ui::Screen::mainScreen().bounds().width(), contact->easemobUsername, false,
            sharedAs<ui::ViewController>());
        chat->setCollectionNeedsChatFriendId_friendName_previousNewMessage(
            std::to_string(contact->userId), name, 0);
        chat->setIsForGuidance(true);
        chat->setTitle(name);
        if (auto nav = navigationController()) nav->pushViewController_animated(chat, true);
    }
    // Called in both modes, in guidance mode after the chat was pushed. The block gets a reference
    // to this function's local contact, so it must copy what it wants to keep.
    if (didSelectedFriend_) didSelectedFriend_(*contact);
}
