/*
 * Runs a message centre: a list of conversations with the chosen chat beside it on tablets, or
 * pushed on the navigation stack on phones. The list controller tcVC_ reports a chosen row, which
 * builds a new chat controller in chatVC_, and a list state, which decides the help picture.
 * Without a known friend the list is built only after the server's friends list arrives.
 * hasStudent_, chatterId_ and backBarStyle_ steer the setup in viewDidLoad, so they have to be set
 * before the screen is pushed. Callbacks hold the centre weakly, because it owns the controllers
 * that store them.
 */
#include "src/chat/TeacherConversationViewController.h"

#include "gfx/Font.h"
#include "gfx/Image.h"
#include "services/ChatClient.h"
#include "src/Common/state/TeacherGlobal.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/Notifications.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/Common/tools/PositionTools.h"
#include "src/Common/tools/UIAlertView_Blocks.h"
#include "src/Common/widgets/PLECommonTools_Widgets.h"
#include "src/chat/ChatViewController.h"
#include "src/chat/PLETeacherContactListViewController.h"
#include "src/chat/UserContactViewController.h"
#include "ui/Application.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/Window.h"

namespace {
// Serves both as the tint of the dark bar and as the title colour of the clear button on the
// default bar; 50 / 255 is about 0.196 per channel.
constexpr gfx::Color kConversationGrey(50 / 255.0, 50 / 255.0, 50 / 255.0);
}

// The flag makes viewWillAppear show the navigation bar and viewWillDisappear hide it again; with
// false the centre leaves the bar's visibility alone.
std::shared_ptr<TeacherConversationViewController>
TeacherConversationViewController::initWithHideMainNavigationBarWhenDisappear(bool hide) {
    auto centre = create();
    centre->hideNavigation_ = hide;
    return centre;
}

TeacherConversationViewController::~TeacherConversationViewController() = default;

// Picks the navigation stack by where the centre is opened from; fromList wins when both flags are
// true. Returns null, with nothing pushed, when no stack is found, so callers must check the
// result.
std::shared_ptr<TeacherConversationViewController>
TeacherConversationViewController::openForStudent(
    const std::string& chatterId, bool fromCover, bool fromList,
    const std::shared_ptr<ui::NavigationController>& mainNavigation) {
    auto centre = initWithHideMainNavigationBarWhenDisappear(!fromList);
    centre->setHasStudent(true);
    centre->setChatterId(chatterId);
    const auto& global = TeacherGlobal::sharedInstance();
    std::shared_ptr<ui::NavigationController> nav;
    std::weak_ptr<TeacherConversationViewController> weak = centre;
    // The button is reachable from the centre's own navigation item, so a strong capture would
    // form a cycle and keep the centre alive.
    auto pop = [weak](ui::Control&) {
        if (auto c = weak.lock()) c->popSelf();
    };
    if (fromList || fromCover) {
        // The cast gives null when the window's root is not a navigation controller, and the check
        // before the push then ends the call.
        if (fromList) {
            if (auto window = global.currentWindow())
                nav = std::dynamic_pointer_cast<ui::NavigationController>(
                    window->rootViewController());
        } else if (auto page = global.pageContainerViewController()) {
            nav = page->navigationController();
        }
        centre->navigationItem()->setLeftBarButtonItem(
            PLECommonTools::createBackButtonItemWithTitle_color_target_action(
                std::nullopt, gfx::Color::black(), pop));
    } else {
        // A non-zero style selects the dark bar in applyBarLook, which the white back button
        // needs. It is set before the push because viewDidLoad already reads it.
        centre->setBackBarStyle(1);
        if (auto main = global.mainViewController()) nav = main->navigationController();
        // The caller's stack is used only when there is no main controller or it sits in no
        // navigation controller.
        if (!nav) nav = mainNavigation;
        centre->navigationItem()->setLeftBarButtonItem(
            PLECommonTools::createWhiteBackButtonItemWithTitle_target_action(std::nullopt, pop));
    }
    if (!nav) return nullptr;
    nav->pushViewController_animated(centre, true);
    return centre;
}

// Builds the bar buttons, then the list. With a friend known the list is built at once; otherwise
// the screen stays without one until didGetFriendsList_list is called.
void TeacherConversationViewController::viewDidLoad() {
    PLECommonTools::showStatusBar();
    const auto self = sharedAs<TeacherConversationViewController>();
    std::weak_ptr<TeacherConversationViewController> weakSelf = self;
    // The same condition as in applyBarLook; the two must change together, or the clear button's
    // title may no longer stand out from the bar.
    const bool lightLook = backBarStyle_ != 0 || !DeviceTools::isPad();
    setEdgesForExtendedLayout(ui::RectEdges::None);
    applyBarLook();
    if (DeviceTools::isPad()) {
        auto clear = ui::Button::create(gfx::Rect{0, 0, 100, 30});
        clear->setTitle_forState(kClearAllTitle, ui::ControlState::Normal);
        clear->setTitleColor_forState(lightLook ? gfx::Color::white() : kConversationGrey,
                                      ui::ControlState::Normal);
        clear->titleLabel()->setFont(gfx::Font::fontWithName(
            PLECommonTools::getPingFangFontNameByName("PingFangSC-Light"), 14));
        clear->addTarget_action_forControlEvents(
            self, &TeacherConversationViewController::clearAllConversations,
            ui::ControlEvent::TouchUpInside);
        navigationItem()->setRightBarButtonItem(ui::BarButtonItem::createWithCustomView(clear));
    } else {
        setTitle("消息");
        PLECommonTools::addWhiteTitle_inViewController("消息", self);
        if (auto nav = navigationController()) nav->navigationBar()->setTranslucent(false);
        auto contacts = ui::Button::create(gfx::Rect{0, 0, 30, 30});
        gfx::ImagePtr image = gfx::Image::imageNamed("tongxunlu_logoTeacher_iphone");
        contacts->setImage_forState(image, ui::ControlState::Normal);
        contacts->setImage_forState(image, ui::ControlState::Highlighted);
        contacts->addTarget_action_forControlEvents(
            self, &TeacherConversationViewController::ManageContacts,
            ui::ControlEvent::TouchUpInside);
        navigationItem()->setRightBarButtonItem(ui::BarButtonItem::createWithCustomView(contacts));
    }
    // The weak capture lets a notification that comes after the centre is gone pass without
    // effect.
    unreadObserver_ = base::NotificationCenter::defaultCenter().addObserver(
        notify::kMsgDidUnreadCountChanged, [weakSelf](const auto&) {
            if (auto self = weakSelf.lock()) self->handleDidUnreadCountChanged();
        });
    view()->setBackgroundColor(gfx::Color::white());
    checkHasStudent();
    if (hasStudent_) {
        createChatterList();
    } else {
        // The delegate is set before the request, so an answer given during the call itself would
        // still find it.
        UserChatManager::sharedInstance().setDelegate(
            std::static_pointer_cast<UserChatManagerDelegate>(self));
        UserChatManager::sharedInstance().getFriendsList();
    }
    // On tablets the selected row's data is reloaded once, here; on phones viewWillAppear does it
    // on every appearance. tcVC_ is still null while the friends list is awaited.
    if (DeviceTools::isPad() && tcVC_) tcVC_->reloadSelectedUserData();
}

void TeacherConversationViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    if (hideNavigation_)
        if (auto nav = navigationController()) nav->setNavigationBarHidden(false);
    // The status bar style belongs to the whole application, so another screen may have changed it
    // since viewDidLoad; it is applied again on each appearance.
    applyBarLook();
    if (!DeviceTools::isPad() && tcVC_) tcVC_->reloadSelectedUserData();
}

void TeacherConversationViewController::viewWillDisappear(bool animated) {
    ui::ViewController::viewWillDisappear(animated);
    if (hideNavigation_)
        if (auto nav = navigationController()) nav->setNavigationBarHidden(true);
    // With style 0 a tablet shows the default status bar, so the light one is put back for the
    // next screen. Any other style has already set it to light.
    if (backBarStyle_ == 0)
        ui::Application::sharedApplication().setStatusBarStyle(ui::StatusBarStyle::LightContent);
}

// Only a tablet with style 0 takes the default look, and there the bar's tint is left as it was.
// Phones get the dark bar whatever the style.
void TeacherConversationViewController::applyBarLook() {
    if (backBarStyle_ != 0 || !DeviceTools::isPad()) {
        ui::Application::sharedApplication().setStatusBarStyle(ui::StatusBarStyle::LightContent);
        if (auto nav = navigationController())
            nav->navigationBar()->setBarTintColor(kConversationGrey);
    } else {
        ui::Application::sharedApplication().setStatusBarStyle(ui::StatusBarStyle::Default);
    }
}

// Phones, and the student version on any device, stay in portrait, upside down included; the
// remaining case, a tablet without the student version, is landscape only.
ui::InterfaceOrientationMask TeacherConversationViewController::supportedInterfaceOrientations()
    const {
    if (DeviceTools::isPhone() || PLECommonTools::isStudentVersion())
        return ui::OrientationMask::Portrait | ui::OrientationMask::PortraitUpsideDown;
    return ui::OrientationMask::Landscape;
}

void TeacherConversationViewController::popSelf() {
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

// Moves the flag only from false to true. One locally stored friend is enough for viewDidLoad to
// skip the server request; a stored value that is not an array counts as no friends.
void TeacherConversationViewController::checkHasStudent() {
    if (hasStudent_) return;
    const base::Value friends = UserChatManager::sharedInstance().getFriendsListFromLocal();
    hasStudent_ = friends.isArray() && !friends.empty();
}

// Runs from viewDidLoad or from a friends list answer, so it has to cope with a list that already
// exists.
void TeacherConversationViewController::createChatterList() {
    // A second list replaces the first: its column, its controller and any chat it opened.
    removeChatView();
    if (tcVC_) {
        tcVC_->willMoveToParentViewController(nullptr);
        tcVC_->removeFromParentViewController();
    }
    if (listView_) listView_->removeFromSuperview();
    if (columnSeparator_) columnSeparator_->removeFromSuperview();
    // Only the tablet branch below creates a separator, so the old one is dropped here, while
    // tcVC_ and listView_ are overwritten on every run.
    columnSeparator_.reset();

    const bool pad = DeviceTools::isPad();
    const gfx::Rect bounds = view()->bounds();
    // The centre's view starts below the navigation bar. On tablets the column fills it from the
    // top, just below the bar; on phones it stops 64 points short of the view's bottom.
    const double H = bounds.height() - (pad ? 0 : kBarHeight);
    // For example, a phone view of 375 by 603 gives a list 375 wide and 603 - 64 = 539 high; a
    // tablet takes the fixed column width and the full height.
    const double W = pad ? kTabletListWidth : bounds.width();
    tcVC_ = TeacherContactViewController::initWithChatterId(chatterId_);
    tcVC_->setHasStudent(hasStudent_);
    std::weak_ptr<TeacherConversationViewController> weakSelf =
        sharedAs<TeacherConversationViewController>();
    // Both callbacks are installed before the list's view is requested below, so that a report
    // made while it loads reaches the centre.
    tcVC_->setDidSelectChatter([weakSelf](const Chatter& chatter) {
        if (auto self = weakSelf.lock()) self->createChatViewWithChater(chatter);
    });
    tcVC_->setDidGetStudentList([weakSelf](std::int64_t state) {
        if (auto self = weakSelf.lock()) self->updateHelpImageView(state);
    });
    listView_ = ui::View::create(gfx::Rect{0, 0, W, H});
    listView_->setAutoresizingMask(ui::Autoresizing::FlexibleHeight |
                                   (pad ? 0u : ui::Autoresizing::FlexibleWidth));
    // Containment follows a fixed order: the child is added, its view is placed, then
    // didMoveToParentViewController ends the move.
    addChildViewController(tcVC_);
    tcVC_->view()->setFrame(gfx::Rect{0, 0, W, H});
    tcVC_->view()->setAutoresizingMask(ui::Autoresizing::FlexibleWidth |
                                       ui::Autoresizing::FlexibleHeight);
    if (auto table = tcVC_->tableView()) {
        table->setFrame(gfx::Rect{0, 0, W, H});
        table->setAutoresizingMask(ui::Autoresizing::FlexibleWidth |
                                   ui::Autoresizing::FlexibleHeight);
    }
    listView_->addSubview(tcVC_->view());
    view()->addSubview(listView_);
    tcVC_->didMoveToParentViewController(this);
    if (pad) {
        // The line takes the single point right of the column, and the chat starts one point
        // further: with a column 300 wide, the line is at x = 300 and the chat at 301.
        columnSeparator_ = ui::View::create(gfx::Rect{W, 0, 1, H});
        columnSeparator_->setAutoresizingMask(ui::Autoresizing::FlexibleHeight);
        columnSeparator_->setBackgroundColor(gfx::Color(128 / 255.0, 128 / 255.0, 128 / 255.0));
        view()->addSubview(columnSeparator_);
    }
}

// Detaches the chat but leaves chatVC_ set, so a non-null chatVC_ does not mean that a chat is on
// screen. On phones the chat is pushed rather than added as a child, so both steps are passed over
// and the navigation stack keeps it.
void TeacherConversationViewController::removeChatView() {
    if (!chatVC_) return;
    if (chatVC_->parentViewController().get() == this) {
        chatVC_->willMoveToParentViewController(nullptr);
        chatVC_->removeFromParentViewController();
    }
    // viewIfLoaded avoids loading a chat's view merely to remove it.
    if (auto v = chatVC_->viewIfLoaded(); v && DeviceTools::isPad()) v->removeFromSuperview();
}

// Replaces the help picture and the previous chat with a new one-to-one chat for the row. The list
// calls it through the callback set in createChatterList.
void TeacherConversationViewController::createChatViewWithChater(const Chatter& row) {
    const Chatter chatter = row;  // the list may rebuild its rows meanwhile
    if (noContactHelpImageView_) noContactHelpImageView_->removeFromSuperview();
    noContactHelpImageView_.reset();
    removeChatView();
    const bool pad = DeviceTools::isPad();
    chatVC_ = ChatViewController::initWithWidth_chatter_isGroup_containerVC(
        pad ? kTabletChatWidth : view()->bounds().width(), chatter.conversation, false,
        TeacherGlobal::sharedInstance().mainViewController());
    chatVC_->setChatterName(chatter.userName);
    std::weak_ptr<TeacherConversationViewController> weakSelf =
        sharedAs<TeacherConversationViewController>();
    // The centre owns the chat and the chat stores this callback, so a strong capture would keep
    // both alive.
    chatVC_->setDidSendMessage([weakSelf] {
        if (auto self = weakSelf.lock()) self->reloadFriendsList();
    });
    if (pad) {
        addChildViewController(chatVC_);
        // The chat lays itself out for its width as it loads: only its height follows the
        // frame here. It fills the height beside the column.
        auto chatView = chatVC_->view();
        const gfx::Rect list = listView_ ? listView_->frame() : view()->bounds();
        // The width is set with subview resizing off, so it does not stretch the loaded layout.
        // The second frame has the same width and passes on only the height: a chat loaded 700
        // high beside a list of 600 hands its subviews a change of -100 in height and none in
        // width.
        chatView->setAutoresizesSubviews(false);
        chatView->setFrame(gfx::Rect{0, 0, kTabletChatWidth, chatView->frame().height()});
        chatView->setAutoresizesSubviews(true);
        chatView->setAutoresizingMask(ui::Autoresizing::FlexibleHeight);
        chatView->setFrame(
            gfx::Rect{list.maxX() + 1, list.minY(), kTabletChatWidth, list.height()});
        view()->addSubview(chatView);
        chatVC_->didMoveToParentViewController(this);
    } else {
        chatVC_->setTitle(chatter.userName);
        // Has to be set before the push, since the push reads it.
        chatVC_->setHidesBottomBarWhenPushed(true);
        if (auto nav = navigationController()) nav->pushViewController_animated(chatVC_, true);
    }
}

// State 0 shows the no-contact picture and state 1 the no-messages one; any other value just
// removes the present picture. If the image cannot be found, no picture remains, as the old one is
// already gone.
void TeacherConversationViewController::updateHelpImageView(std::int64_t state) {
    if (noContactHelpImageView_) noContactHelpImageView_->removeFromSuperview();
    noContactHelpImageView_.reset();
    const bool pad = DeviceTools::isPad();
    std::string name;
    if (state == 0) {
        name = pad ? "teacher_no_contact_help_pad" : "teacher_no_contact_help_phone";
    } else if (state == 1) {
        // An open chat is cleared and detached before the picture is placed, so on tablets the two
        // do not share the screen.
        if (chatVC_) {
            chatVC_->clear();
            removeChatView();
        }
        name = pad ? "teacher_no_messages_help_pad" : "teacher_no_messages_help_phone";
    } else {
        return;
    }
    gfx::ImagePtr image = gfx::Image::imageNamed(name);
    if (!image) return;
    noContactHelpImageView_ = ui::ImageView::create(image);
    view()->addSubview(noContactHelpImageView_);
    // On tablets 387 points below the screen's top edge, the bar's height above the view.
    if (pad)
        PositionTools::placeView_atTheLeftTopOfTheView_offset(noContactHelpImageView_, view(),
                                                              gfx::Size{534, 387 - kBarHeight});
    else
        PositionTools::placeView_atTheBottomMiddleOfTheView_offset(noContactHelpImageView_, view(),
                                                                   100);
}

// Does nothing until the list exists, so unread changes that arrive while friends are awaited are
// skipped.
void TeacherConversationViewController::handleDidUnreadCountChanged() {
    if (tcVC_) tcVC_->updateLocalUserFriendsList();
}

// Called after the open chat reports a sent message; the selection is requested only after the
// list has been told to update.
void TeacherConversationViewController::reloadFriendsList() {
    if (!tcVC_) return;
    tcVC_->updateLocalUserFriendsList();
    tcVC_->selectFirstFriend();
}

// A failed request leaves the screen as it is. A successful answer that is empty or not an array
// brings up a help picture, chosen by whether a friend was known before.
void TeacherConversationViewController::didGetFriendsList_list(bool success,
                                                               const base::Value& list) {
    if (!success) return;
    if (list.isArray() && !list.empty()) {
        // Set before the list is built, because createChatterList hands the flag to the new list
        // controller.
        hasStudent_ = true;
        createChatterList();
    } else {
        updateHelpImageView(hasStudent_ ? 1 : 0);
    }
}

void TeacherConversationViewController::ManageContacts() {
    auto book = PLETeacherContactListViewController::create();
    if (!DeviceTools::isPad()) book->setHidesBottomBarWhenPushed(true);
    if (auto nav = navigationController()) nav->pushViewController_animated(book, true);
}

// Nothing is removed until the user confirms; cancelling has no effect. The alert can outlast the
// screen, hence the weak capture, and the button index is ignored because there is just one button
// besides cancel.
void TeacherConversationViewController::clearAllConversations() {
    std::weak_ptr<TeacherConversationViewController> weakSelf =
        sharedAs<TeacherConversationViewController>();
    UIAlertView_Blocks::
        showAlertViewWithTitle_message_cancelButtonTitle_otherButtonTitles_onDismiss_onCancel(
            "", "确认清除全部记录吗？", std::string("取消"), {"确定"},
            [weakSelf](long) {
                auto self = weakSelf.lock();
                if (!self) return;
                // The open chat goes first, then each conversation the client lists, and the rows
                // are reloaded once at the end rather than after each removal.
                if (self->chatVC_) {
                    self->chatVC_->clear();
                    self->removeChatView();
                }
                auto& client = services::ChatClient::sharedInstance();
                for (const std::string& chatter : client.conversationChatters())
                    client.removeConversation(chatter);
                if (self->tcVC_) self->tcVC_->reloadData();
            },
            [] {});
}
