#include "src/chat/TeacherConversationViewController.h"

#include "gfx/Font.h"
#include "gfx/Image.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/Notifications.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/Common/tools/UIAlertView_Blocks.h"
#include "src/Common/widgets/PLECommonTools_Widgets.h"
#include "src/Common/widgets/PLEUICreator.h"
#include "src/chat/UserChatManager.h"
#include "ui/Application.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/TableViewCell.h"

namespace {
constexpr gfx::Color kConversationGrey(50 / 255.0, 50 / 255.0, 50 / 255.0);
}

void TeacherConversationViewController::viewDidLoad() {
    PLECommonTools::showStatusBar();
    const auto self = sharedAs<TeacherConversationViewController>();
    std::weak_ptr<TeacherConversationViewController> weakSelf = self;
    setEdgesForExtendedLayout(ui::RectEdges::None);
    applyBarLook();
    const bool lightLook = backBarStyle_ != 0 || !DeviceTools::isPad();
    if (DeviceTools::isPad()) {
        auto clear = ui::Button::create(gfx::Rect{0, 0, 100, 30});
        clear->setTitle_forState("清除全部记录", ui::ControlState::Normal);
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
        // The contact book it opens is not built yet; the button already stands in its place.
        gfx::ImagePtr contacts = gfx::Image::imageNamed("tongxunlu_logoTeacher_iphone");
        if (contacts)
            navigationItem()->setRightBarButtonItem(ui::BarButtonItem::createWithImage(
                PLEUICreator::getScaledImage_scale(contacts, 0.6)));
    }
    unreadObserver_ = base::NotificationCenter::defaultCenter().addObserver(
        notify::kMsgDidUnreadCountChanged, [weakSelf](const auto&) {
            if (auto self = weakSelf.lock()) self->updateLocalUserFriendsList();
        });
    view()->setBackgroundColor(gfx::Color::white());
    if (!hasStudent_)
        hasStudent_ = !UserChatManager::sharedInstance().getFriendsListFromLocal().empty();
    if (!hasStudent_) UserChatManager::sharedInstance().getFriendsList();

    const gfx::Rect bounds = view()->bounds();
    const double width = DeviceTools::isPad() ? kTabletListWidth : bounds.width();
    listView_ = ui::View::create(gfx::Rect{0, 0, width, bounds.height()});
    listView_->setAutoresizingMask(ui::Autoresizing::FlexibleHeight |
                                   (DeviceTools::isPad() ? 0u : ui::Autoresizing::FlexibleWidth));
    tableView_ = ui::TableView::create(listView_->bounds(), ui::TableViewStyle::Plain);
    tableView_->setAutoresizingMask(ui::Autoresizing::FlexibleWidth |
                                    ui::Autoresizing::FlexibleHeight);
    tableView_->setBackgroundColor(gfx::Color::clear());
    tableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    tableView_->setRowHeight(DeviceTools::isPad() ? 80 : 61);
    PLECommonTools::setExtraCellLineHidden(tableView_);
    tableView_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
    listView_->addSubview(tableView_);
    // Phones show the empty text in the list; tablets in the middle of the conversation area,
    // where a conversation opens.
    const gfx::Rect emptyFrame =
        DeviceTools::isPad()
            ? gfx::Rect{width + 1, bounds.height() / 2 - 15, bounds.width() - width - 1, 30}
            : gfx::Rect{0, 120, width, 30};
    emptyLabel_ = ui::Label::create(emptyFrame);
    emptyLabel_->setAutoresizingMask(DeviceTools::isPad()
                                         ? ui::Autoresizing::FlexibleWidth |
                                               ui::Autoresizing::FlexibleTopMargin |
                                               ui::Autoresizing::FlexibleBottomMargin
                                         : ui::Autoresizing::FlexibleWidth);
    emptyLabel_->setTextAlignment(gfx::TextAlignment::Center);
    emptyLabel_->setFont(gfx::Font::systemFont(16));
    emptyLabel_->setTextColor(gfx::Color(0.6, 0.6, 0.6));
    emptyLabel_->setText(kEmptyText);
    if (DeviceTools::isPad()) {
        view()->addSubview(emptyLabel_);
    } else {
        listView_->addSubview(emptyLabel_);
    }
    view()->addSubview(listView_);
    if (DeviceTools::isPad()) {
        auto separator = ui::View::create(gfx::Rect{width, 0, 1, bounds.height()});
        separator->setAutoresizingMask(ui::Autoresizing::FlexibleHeight);
        separator->setBackgroundColor(gfx::Color(128 / 255.0, 128 / 255.0, 128 / 255.0));
        view()->addSubview(separator);
    }
    updateLocalUserFriendsList();
}

void TeacherConversationViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    applyBarLook();
    if (!DeviceTools::isPad()) updateLocalUserFriendsList();
}

void TeacherConversationViewController::applyBarLook() {
    if (backBarStyle_ != 0 || !DeviceTools::isPad()) {
        ui::Application::sharedApplication().setStatusBarStyle(ui::StatusBarStyle::LightContent);
        if (auto nav = navigationController())
            nav->navigationBar()->setBarTintColor(kConversationGrey);
    } else {
        ui::Application::sharedApplication().setStatusBarStyle(ui::StatusBarStyle::Default);
    }
}

ui::InterfaceOrientationMask TeacherConversationViewController::supportedInterfaceOrientations()
    const {
    if (DeviceTools::isPhone() || PLECommonTools::isStudentVersion())
        return ui::OrientationMask::Portrait | ui::OrientationMask::PortraitUpsideDown;
    return ui::OrientationMask::Landscape;
}

void TeacherConversationViewController::popSelf() {
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

void TeacherConversationViewController::updateLocalUserFriendsList() {
    // Conversations with messages come from the chat client's store, which has none to give yet.
    conversations_ = base::Value::array();
    if (!tableView_) return;
    tableView_->reloadData();
    emptyLabel_->setHidden(!conversations_.empty());
}

std::size_t TeacherConversationViewController::tableView_numberOfRowsInSection(ui::TableView&,
                                                                               std::size_t) {
    return conversations_.count();
}

std::shared_ptr<ui::TableViewCell>
TeacherConversationViewController::tableView_cellForRowAtIndexPath(ui::TableView& tableView,
                                                                   const ui::IndexPath& indexPath) {
    auto cell = tableView.dequeueReusableCellWithIdentifier("ConversationCell");
    if (!cell)
        cell = ui::TableViewCell::create(ui::TableViewCellStyle::Subtitle, "ConversationCell");
    const base::Value row = conversations_.at(indexPath.row);
    const std::string realName = row.get("real_name").stringValue();
    cell->textLabel()->setText(realName.empty() ? row.get("nickname").stringValue() : realName);
    return cell;
}

void TeacherConversationViewController::clearAllConversations() {
    std::weak_ptr<TeacherConversationViewController> weakSelf =
        sharedAs<TeacherConversationViewController>();
    UIAlertView_Blocks::
        showAlertViewWithTitle_message_cancelButtonTitle_otherButtonTitles_onDismiss_onCancel(
            "", "确认清除全部记录吗？", std::string("取消"), {"确定"},
            [weakSelf](long) {
                if (auto self = weakSelf.lock()) self->updateLocalUserFriendsList();
            },
            [] {});
}
