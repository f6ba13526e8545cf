#include "src/chat/ChatViewController.h"

#include <algorithm>
#include <cmath>

#include "base/RunLoop.h"
#include "gfx/Font.h"
#include "services/ChatClient.h"
#include "services/ChatKit.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/chat/MessageModel.h"
#include "src/chat/UserChatManager.h"
#include "ui/Application.h"
#include "ui/Label.h"
#include "ui/RefreshControl.h"
#include "ui/Screen.h"
#include "ui/TapGestureRecognizer.h"

namespace {
constexpr double kSeparatorGap = 60;  // seconds between messages that share a separator
constexpr int kPageSize = 20;

bool needsOpening(const services::ChatMessage& m) {
    if (m.messageBodies.empty()) return false;
    const int type = m.messageBodies.front().messageBodyType;
    return type == services::ChatBodyType::Image || type == services::ChatBodyType::Video ||
           type == services::ChatBodyType::Voice || type == services::ChatBodyType::File;
}
}  // namespace

std::shared_ptr<ChatViewController> ChatViewController::initWithChatter_isGroup(
    const std::string& chatter, bool isGroup) {
    auto vc = initWithWidth_chatter_isGroup_containerVC(ui::Screen::mainScreen().bounds().width(),
                                                        chatter, isGroup, {});
    vc->containerVC_ = vc;
    return vc;
}

std::shared_ptr<ChatViewController> ChatViewController::initWithWidth_chatter_isGroup_containerVC(
    double width, const std::string& chatter, bool isGroup,
    std::weak_ptr<ui::ViewController> container) {
    auto vc = ui::ViewController::make<ChatViewController>();
    vc->chatter_ = chatter;
    vc->conversationType_ = isGroup ? 1 : 0;
    vc->viewWidth_ = width;
    vc->containerVC_ = std::move(container);
    services::ChatClient::sharedInstance().markAllMessagesAsReadInConversation(chatter);
    return vc;
}

ChatViewController::~ChatViewController() {
    services::ChatClient::sharedInstance().removeDelegate(this);
}

void ChatViewController::setCollectionNeedsChatFriendId_friendName_previousNewMessage(
    std::string friendId, std::string friendName, std::uint64_t previous) {
    friendId_ = std::move(friendId);
    friendName_ = std::move(friendName);
    previousNewMessage_ = previous;
}

bool ChatViewController::isTeacherPadVersion() const {
    return DeviceTools::isPad() && PLECommonTools::isTeacherVersion();
}

void ChatViewController::onQueue(std::function<void(ChatViewController&)> work) {
    std::weak_ptr<ChatViewController> weakSelf = sharedAs<ChatViewController>();
    base::RunLoop::main().post([weakSelf, work = std::move(work)] {
        if (auto self = weakSelf.lock()) work(*self);
    });
}

// --- View -------------------------------------------------------------------------------------

void ChatViewController::viewDidLoad() {
    const auto self = sharedAs<ChatViewController>();
    view()->setBackgroundColor(gfx::Color::fromWhite(235 / 255.0));
    setEdgesForExtendedLayout(ui::RectEdges::None);
    auto& chat = services::ChatClient::sharedInstance();
    chat.removeDelegate(this);
    chat.addDelegate(std::static_pointer_cast<services::ChatClientDelegate>(self));
    isScrollToBottom_ = true;

    const gfx::Rect bounds = view()->bounds();
    if (viewWidth_ <= 0) viewWidth_ = bounds.width();
    const double D = GrixMessageToolBar::defaultHeight();
    chatToolBar_ = GrixMessageToolBar::initWithFrame_isForChat_isForGuidance(
        gfx::Rect{0, bounds.height() - D, viewWidth_, D}, !isForGuidance_, isForGuidance_);
    chatToolBar_->setAutoresizingMask(ui::Autoresizing::FlexibleRightMargin |
                                      ui::Autoresizing::FlexibleTopMargin);
    chatToolBar_->setBackgroundColor(gfx::Color::fromWhite(247 / 255.0));
    chatToolBar_->setDelegate(std::static_pointer_cast<GrixMessageToolBarDelegate>(self));

    const double top = isTeacherPadVersion() ? 36 : 0;
    tableView_ = ui::TableView::create(
        gfx::Rect{0, top, viewWidth_, bounds.height() - chatToolBar_->frame().height() - top},
        ui::TableViewStyle::Plain);
    tableView_->setAutoresizingMask(ui::Autoresizing::FlexibleWidth |
                                    ui::Autoresizing::FlexibleHeight);
    tableView_->setBackgroundColor(gfx::Color::clear());
    tableView_->setTableFooterView(ui::View::create());
    tableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    tableView_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
    tableView_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
    view()->addSubview(tableView_);
    slimeView_ = ui::RefreshControl::create();
    slimeView_->attachToScrollView(tableView_);
    slimeView_->addTarget_action_forControlEvents(
        self, &ChatViewController::slimeRefreshStartRefresh, ui::ControlEvent::ValueChanged);
    view()->addSubview(chatToolBar_);

    std::weak_ptr<ChatViewController> weakSelf = self;
    auto tap = std::make_shared<ui::TapGestureRecognizer>([weakSelf](ui::GestureRecognizer&) {
        if (auto me = weakSelf.lock()) me->keyBoardHidden();
    });
    tap->setCancelsTouchesInView(false);
    view()->addGestureRecognizer(tap);

    const bool teacher = PLECommonTools::isTeacherVersion();
    const gfx::Color titleColor = !teacher                ? gfx::Color::fromWhite(0.6)
                                  : DeviceTools::isPad() ? gfx::Color::fromWhite(0.4)
                                                         : gfx::Color::white();
    UserChatManager::sharedInstance().setTitleColor_subColor(titleColor, titleColor);
    loadMoreMessagesFrom_count_append(base::RunLoop::main().now() * 1000 + 1, kPageSize, false);
}

void ChatViewController::keyBoardHidden() {
    if (chatToolBar_) chatToolBar_->endEditing(true);
}

void ChatViewController::viewWillAppear(bool) {
    if (isScrollToBottom_)
        scrollViewToBottom(true);
    else
        isScrollToBottom_ = true;
    setIsInvisible(false);
    PLECommonTools::showStatusBar();
}

void ChatViewController::viewWillDisappear(bool) {
    services::ChatClient::sharedInstance().markAllMessagesAsReadInConversation(chatter_);
    setIsInvisible(true);
}

ui::InterfaceOrientationMask ChatViewController::supportedInterfaceOrientations() const {
    return PLECommonTools::isTeacherVersion()
               ? ui::OrientationMask::Landscape
               : ui::OrientationMask::Portrait | ui::OrientationMask::PortraitUpsideDown;
}

void ChatViewController::clear() {
    dataSource_.clear();
    if (tableView_) tableView_->reloadData();
}

// --- Pages and rows -----------------------------------------------------------------------------

std::vector<ChatViewController::Row> ChatViewController::formatMessage(
    const services::ChatMessage& message) {
    std::vector<Row> rows;
    const double d = services::chatkit::timestampSeconds(message.timestamp);
    if (std::fabs(d - chatTagDate_) > kSeparatorGap) {
        rows.emplace_back(services::chatkit::relativeTimeText(d));
        chatTagDate_ = d;
    }
    if (auto model = MessageModelManager::modelWithMessage(message)) {
        model->nickName = model->username;
        rows.emplace_back(model);
    }
    return rows;
}

std::vector<ChatViewController::Row> ChatViewController::formatMessages(
    const std::vector<services::ChatMessage>& messages) {
    std::vector<Row> rows;
    for (const auto& m : messages) {
        auto more = formatMessage(m);
        rows.insert(rows.end(), more.begin(), more.end());
    }
    return rows;
}

void ChatViewController::loadMoreMessagesFrom_count_append(double fromMs, int count, bool append) {
    onQueue([fromMs, count, append](ChatViewController& self) {
        const auto loaded = services::ChatClient::sharedInstance().loadMessages(
            self.chatter_, fromMs / 1000, count);
        if (loaded.empty()) return;
        std::size_t oldCount = 0;
        if (!append) {
            self.messages_ = loaded;
            self.dataSource_ = self.formatMessages(loaded);
        } else {
            self.messages_.insert(self.messages_.begin(), loaded.begin(), loaded.end());
            auto rows = self.formatMessages(loaded);
            // The page ends with the separator the list already starts with: keep one.
            if (!self.dataSource_.empty() &&
                std::holds_alternative<std::string>(self.dataSource_.front())) {
                const std::string& first = std::get<std::string>(self.dataSource_.front());
                for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
                    if (std::holds_alternative<std::string>(*it) &&
                        std::get<std::string>(*it) == first) {
                        self.dataSource_.erase(self.dataSource_.begin());
                        break;
                    }
                }
            }
            oldCount = self.dataSource_.size();
            self.dataSource_.insert(self.dataSource_.begin(), rows.begin(), rows.end());
            self.chatTagDate_ =
                services::chatkit::timestampSeconds(self.messages_.back().timestamp);
        }
        if (self.tableView_) {
            self.tableView_->reloadData();
            const std::size_t total = self.dataSource_.size();
            if (total > oldCount)
                self.tableView_->scrollToRowAtIndexPath_atScrollPosition_animated(
                    {0, total - oldCount - 1}, ui::TableViewScrollPosition::Top, false);
        }
        std::vector<services::ChatMessage> acks;
        for (const auto& m : loaded)
            if (self.shouldAckMessage_read(m, false)) acks.push_back(m);
        self.sendHasReadResponseForMessages(acks);
    });
}

void ChatViewController::slimeRefreshStartRefresh() {
    chatTagDate_ = 0;
    if (!messages_.empty())
        loadMoreMessagesFrom_count_append(messages_.front().timestamp * 1000, kPageSize, true);
    if (slimeView_) slimeView_->endRefreshing();
}

void ChatViewController::addMessage(const std::optional<services::ChatMessage>& message) {
    if (!message) return;
    messages_.push_back(*message);
    onQueue([message = *message](ChatViewController& self) {
        auto rows = self.formatMessage(message);
        self.dataSource_.insert(self.dataSource_.end(), rows.begin(), rows.end());
        if (!self.tableView_) return;
        self.tableView_->reloadData();
        if (!self.dataSource_.empty())
            self.tableView_->scrollToRowAtIndexPath_atScrollPosition_animated(
                {0, self.dataSource_.size() - 1}, ui::TableViewScrollPosition::Bottom, true);
    });
}

void ChatViewController::reloadTableViewDataWithMessage(const services::ChatMessage& message) {
    if (message.conversationChatter != chatter_) return;
    onQueue([id = message.messageId](ChatViewController& self) {
        for (std::size_t i = 0; i < self.dataSource_.size(); ++i) {
            const auto* model = std::get_if<std::shared_ptr<MessageModel>>(&self.dataSource_[i]);
            if (!model || !*model || (*model)->messageId() != id) continue;
            const auto current = services::ChatClient::sharedInstance().message(id);
            if (!current) return;
            auto fresh = MessageModelManager::modelWithMessage(*current);
            fresh->nickName = fresh->username;
            self.dataSource_[i] = fresh;
            if (self.tableView_)
                self.tableView_->reloadRowsAtIndexPaths_withRowAnimation(
                    {{0, i}}, ui::TableViewRowAnimation::None);
            return;
        }
    });
}

void ChatViewController::scrollViewToBottom(bool animated) {
    if (!tableView_) return;
    const double content = tableView_->contentSize().height;
    const double height = tableView_->frame().height();
    if (content > height) tableView_->setContentOffset_animated({0, content - height}, animated);
}

// --- Read state ---------------------------------------------------------------------------------

bool ChatViewController::shouldAckMessage_read(const services::ChatMessage& m, bool read) const {
    const auto& chat = services::ChatClient::sharedInstance();
    if (m.messageType != services::ChatMessageType::Chat || m.isReadAcked) return false;
    if (m.from == chat.currentAccount()) return false;
    if (ui::Application::sharedApplication().applicationState() ==
        ui::ApplicationState::Background)
        return false;
    if (isInvisible_) return false;
    return !needsOpening(m) || read;
}

void ChatViewController::sendHasReadResponseForMessages(
    const std::vector<services::ChatMessage>& messages) {
    if (messages.empty()) return;
    onQueue([messages](ChatViewController&) {
        for (const auto& m : messages) services::ChatClient::sharedInstance().sendReadAck(m);
    });
}

void ChatViewController::markMessagesAsRead(const std::vector<services::ChatMessage>& messages) {
    onQueue([messages](ChatViewController&) {
        for (const auto& m : messages)
            services::ChatClient::sharedInstance().markMessageAsRead(m.messageId);
    });
}

bool ChatViewController::shouldMarkMessageAsRead() const {
    return ui::Application::sharedApplication().applicationState() !=
               ui::ApplicationState::Background &&
           !isInvisible_;
}

void ChatViewController::setIsInvisible(bool invisible) {
    isInvisible_ = invisible;
    if (invisible) return;
    std::vector<services::ChatMessage> acks;
    for (const auto& m : messages_) {
        // The list may hold an older copy: ask the store whether it was acknowledged since.
        const auto current = services::ChatClient::sharedInstance().message(m.messageId);
        if (shouldAckMessage_read(current.value_or(m), false)) acks.push_back(current.value_or(m));
    }
    sendHasReadResponseForMessages(acks);
    services::ChatClient::sharedInstance().markAllMessagesAsReadInConversation(chatter_);
}

// --- Table ----------------------------------------------------------------------------------------

std::size_t ChatViewController::tableView_numberOfRowsInSection(ui::TableView&, std::size_t) {
    return dataSource_.size();
}

std::shared_ptr<ui::TableViewCell> ChatViewController::tableView_cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
    if (indexPath.row >= dataSource_.size()) return nullptr;
    const Row& row = dataSource_[indexPath.row];
    if (const auto* text = std::get_if<std::string>(&row)) {
        auto cell = std::dynamic_pointer_cast<ZuvoChatTimeCell>(
            tableView.dequeueReusableCellWithIdentifier("MessageCellTime"));
        if (!cell) cell = ZuvoChatTimeCell::initWithStyle_reuseIdentifier("MessageCellTime");
        cell->textLabel()->setText(*text);
        return cell;
    }
    const auto& model = std::get<std::shared_ptr<MessageModel>>(row);
    const std::string id = ZuvoChatViewBaseCell::cellIdentifierForMessageModel(*model);
    auto cell =
        std::dynamic_pointer_cast<ZuvoChatViewCell>(tableView.dequeueReusableCellWithIdentifier(id));
    if (!cell) cell = ZuvoChatViewCell::initWithMessageModel_reuseIdentifier(*model, id);
    cell->setMessageModel(model);
    return cell;
}

std::optional<double> ChatViewController::tableView_heightForRowAtIndexPath(
    ui::TableView&, const ui::IndexPath& indexPath) {
    if (indexPath.row >= dataSource_.size()) return 0.0;
    const Row& row = dataSource_[indexPath.row];
    if (std::holds_alternative<std::string>(row)) return 20.0;
    return ZuvoChatViewCell::tableView_heightForRowAtIndexPath_withObject(
        *std::get<std::shared_ptr<MessageModel>>(row));
}

// --- Chat client ----------------------------------------------------------------------------------

void ChatViewController::didReceiveMessage(const services::ChatMessage& message) {
    if (message.conversationChatter != chatter_) return;
    if (!message.messageBodies.empty() &&
        message.messageBodies.front().messageBodyType == services::ChatBodyType::File)
        services::ChatClient::sharedInstance().fetchMessageAttachment(message.messageId, nullptr);
    addMessage(message);
    if (shouldAckMessage_read(message, false)) sendHasReadResponseForMessages({message});
    if (shouldMarkMessageAsRead()) markMessagesAsRead({message});
}

void ChatViewController::didReceiveOfflineMessages(
    const std::vector<services::ChatMessage>& messages) {
    if (messages.empty()) return;
    if (shouldMarkMessageAsRead())
        services::ChatClient::sharedInstance().markAllMessagesAsReadInConversation(chatter_);
    chatTagDate_ = 0;
    loadMoreMessagesFrom_count_append(base::RunLoop::main().now() * 1000 + 1,
                                      static_cast<int>(messages_.size() + messages.size()), false);
}

void ChatViewController::willSendMessage(const services::ChatMessage&) {
    if (didSendMessage_) didSendMessage_();
}

void ChatViewController::didSendMessage(const services::ChatMessage& message,
                                        const std::optional<services::ChatError>&) {
    for (auto& row : dataSource_) {
        auto* model = std::get_if<std::shared_ptr<MessageModel>>(&row);
        if (model && *model && (*model)->messageId() == message.messageId) {
            (*model)->message.deliveryState = message.deliveryState;
            break;
        }
    }
    if (tableView_) tableView_->reloadData();
}

void ChatViewController::didReceiveHasReadResponse(const services::ChatMessage& message) {
    reloadTableViewDataWithMessage(message);
}

void ChatViewController::didMessageAttachmentsStatusChanged(
    const services::ChatMessage& message, const std::optional<services::ChatError>& error) {
    if (error || message.messageBodies.empty()) return;
    const auto& body = message.messageBodies.front();
    const bool picture = body.messageBodyType == services::ChatBodyType::Image ||
                         body.messageBodyType == services::ChatBodyType::Video;
    const bool ready = picture ? body.thumbnailStatus == services::ChatAttachmentStatus::Downloaded
                               : body.attachmentStatus == services::ChatAttachmentStatus::Downloaded;
    if (ready) reloadTableViewDataWithMessage(message);
}

// --- Input bar and cell events -------------------------------------------------------------------

void ChatViewController::didChangeFrameToHeight(double height) {
    if (!tableView_) return;
    const gfx::Rect f = tableView_->frame();
    ui::View::animate(0.3, [this, f, height] {
        tableView_->setFrame(gfx::Rect{f.minX(), 0, f.width(), view()->bounds().height() - height});
    });
    scrollViewToBottom(false);
}

void ChatViewController::didSendText(const std::string& text) {
    if (text.empty()) return;
    services::ChatMessageBody body(services::ChatBodyType::Text,
                                   services::chatkit::convertToCommonEmoticons(text));
    addMessage(services::ChatClient::sharedInstance().sendMessage(chatter_, {body}));
}

void ChatViewController::routerEventWithName_userInfo(const ChatEvent& event) {
    if (event.name == chatevent::kResendButtonTap && event.message) {
        const std::string id = event.message->messageId();
        if (auto again = services::ChatClient::sharedInstance().resendMessage(id)) {
            event.message->message.deliveryState = again->deliveryState;
            if (tableView_) tableView_->reloadData();
        }
    }
}
