#include "src/chat/UserContactViewController.h"

#include <algorithm>

#include "base/RunLoop.h"
#include "base/Strings.h"
#include "gfx/AttributedString.h"
#include "gfx/Image.h"
#include "services/ChatClient.h"
#include "src/Common/state/PathTools.h"
#include "src/Common/state/StudentGlobal.h"
#include "src/Common/state/TeacherGlobal.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/Common/tools/StringTools.h"
#include "src/Common/widgets/AutoRemoveMessageView.h"
#include "src/chat/ChatListCell.h"
#include "src/chat/ChatLoginRetry.h"
#include "src/chat/PLEContactUser.h"
#include "ui/Screen.h"
#include "ui/TabBarItem.h"

namespace {

bool chatterIsTeacher(const base::Value& info) {
    return base::uppercased(info.get("user_type").stringValue()) == "TEACHER";
}

// The edition's last chat login failed: the list's conversations cannot come in until it is tried
// again.
constexpr std::int64_t kChatLoginFailed = 2;

void retryChatLoginWhenFailed() {
    const std::int64_t state = PLECommonTools::isTeacherVersion()
                                   ? TeacherGlobal::sharedInstance().chatLoginState()
                                   : StudentGlobal::sharedInstance().chatLoginState();
    if (state != kChatLoginFailed) return;
    if (auto retry = ChatLoginRetry::shared()) retry->loginForChat();
}

std::shared_ptr<const gfx::Image> conversationDefaultFigure() {
    const auto path = PathTools::getUpdatableResourcePathBySubpath("figure/default.png");
    return path ? gfx::Image::fromFile(*path) : nullptr;
}

}  // namespace

// --- The shared list ------------------------------------------------------------------------

void UserContactViewController::viewDidLoad() {
    setTitle("问答");
    dataArray_.clear();
    cellHeight_ = getCellHeight();
    if (auto item = tabBarItem()) {
        gfx::TextAttributes selected;
        selected.foregroundColor = gfx::Color::black();
        item->setTitleTextAttributes_forState(selected, ui::ControlState::Selected);
    }
    tableView_ = ui::TableView::create(getTableViewFrame(), ui::TableViewStyle::Plain);
    tableView_->setBackgroundColor(gfx::Color::clear());
    tableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    const auto self = sharedAs<UserContactViewController>();
    tableView_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
    tableView_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
    PLECommonTools::setExtraCellLineHidden(tableView_);
    view()->addSubview(tableView_);
}

void UserContactViewController::viewDidAppear(bool animated) {
    ui::ViewController::viewDidAppear(animated);
    retryChatLoginWhenFailed();
    updateLocalUserFriendsList();
}

void UserContactViewController::updateLocalUserFriendsList() {
    // On the teacher's tablet the selected conversation is open beside the list: it is read.
    // Only a conversation with unread messages is marked: marking tells the home screen, whose
    // unread-count notice brings the list back here.
    auto& client = services::ChatClient::sharedInstance();
    if (DeviceTools::isPad() && PLECommonTools::isTeacherVersion() && selectedChatter_ &&
        !selectedChatter_->conversation.empty() &&
        client.unreadMessagesCountInConversation(selectedChatter_->conversation) > 0)
        client.markAllMessagesAsReadInConversation(selectedChatter_->conversation);
    handleDidGetFriendsList(UserChatManager::sharedInstance().getFriendsListFromLocal());
    if (!dataArray_.empty() && tableView_)
        tableView_->scrollToRowAtIndexPath_atScrollPosition_animated(
            ui::IndexPath{0, 0}, ui::TableViewScrollPosition::Top, true);
}

void UserContactViewController::handleDidGetFriendsList(const base::Value& friends) {
    auto& client = services::ChatClient::sharedInstance();
    std::vector<base::Value> remaining;
    if (friends.isArray())
        for (const auto& entry : friends.items())
            if (entry.isDictionary()) remaining.push_back(entry);
    const auto customers = PLECustomerServiceManager::sharedInstance().customerUsers();

    std::vector<Chatter> rows;
    // Every conversation with its latest message, newest first, in one query of the store.
    for (const services::ChatConversation& conversation : client.conversations()) {
        const std::string& account = conversation.latest.conversationChatter;
        const auto found =
            std::find_if(remaining.begin(), remaining.end(), [&](const base::Value& info) {
                return info.get("easemob_username").stringValue() == account;
            });
        bool matched = false;
        if (found != remaining.end()) {
            Chatter chatter = getChatterFromInfo(*found);
            chatter.isFriend = true;
            chatter.isTeacher = chatterIsTeacher(*found);
            chatter.conversation = account;
            rows.push_back(std::move(chatter));
            remaining.erase(found);
            matched = true;
        }
        // A friend who also serves as customer service gets a row of each kind.
        if (customers)
            for (const PLECustomerUser& user : *customers) {
                if (user.easemob_username != account) continue;
                Chatter chatter;
                chatter.conversation = account;
                chatter.userName = user.nickname;
                chatter.userId = std::to_string(user.userId);
                chatter.headImageUrlString = user.figure_url;
                rows.push_back(std::move(chatter));
                matched = true;
            }
        if (!matched) {
            Chatter chatter;
            chatter.conversation = account;
            chatter.userName = kTemporaryName;
            rows.push_back(std::move(chatter));
        }
    }
    std::stable_partition(rows.begin(), rows.end(), [](const Chatter& c) { return c.isTeacher; });
    lastTeacherRecordIndex_ =
        static_cast<std::int32_t>(
            std::count_if(rows.begin(), rows.end(), [](const Chatter& c) { return c.isTeacher; })) -
        1;
    addKeptRows(rows);
    dataArray_ = std::move(rows);
    reloadData();
}

void UserContactViewController::selectFirstFriend() {
    if (dataArray_.empty() || !tableView_) return;
    tableView_->selectRowAtIndexPath_animated_scrollPosition(ui::IndexPath{0, 0}, true,
                                                             ui::TableViewScrollPosition::Top);
}

void UserContactViewController::reloadData() {
    if (tableView_) tableView_->reloadData();
    checkCanShowHelpImage();
}

void UserContactViewController::setChatter(Chatter& chatter, const base::Value& info) {
    chatter.userId = info.get("id").stringValue();
    const base::Value figure = info.get("figure_url");
    chatter.headImageUrlString = figure.isNilOrNull() ? "" : figure.stringValue();
    const auto contact = PLEContactUser::initWithDictionary(info);
    chatter.userName = PLEContactUser::getValidNameWithUser(*contact);
}

Chatter UserContactViewController::getChatterFromInfo(const base::Value& info) {
    Chatter chatter;
    setChatter(chatter, info);
    return chatter;
}

std::size_t UserContactViewController::tableView_numberOfRowsInSection(ui::TableView&,
                                                                       std::size_t) {
    return dataArray_.size();
}

std::optional<double> UserContactViewController::tableView_heightForRowAtIndexPath(
    ui::TableView&, const ui::IndexPath&) {
    return cellHeight_;
}

std::shared_ptr<ui::TableViewCell> UserContactViewController::tableView_cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<ChatListCell>(
        tableView.dequeueReusableCellWithIdentifier(ChatListCell::kReuseIdentifier));
    if (!cell) cell = ChatListCell::create(ChatListCell::kReuseIdentifier);
    if (indexPath.row >= dataArray_.size()) return cell;
    const Chatter& chatter = dataArray_[indexPath.row];
    if (!chatter.userName.empty()) cell->setName(chatter.userName);
    cell->setImageURL(chatter.headImageUrlString);
    cell->setPlaceholderImage(conversationDefaultFigure());
    auto& manager = UserChatManager::sharedInstance();
    cell->setDetailMsg(manager.subTitleMessageByConversation(chatter.conversation));
    cell->setTime(manager.lastMessageTimeByConversation(chatter.conversation));
    cell->setUnreadCount(manager.unreadMessageCountByConversation(chatter.conversation));
    // The thick line closes the teachers; the others keep the cell's own thin line.
    cell->setFrame(gfx::Rect{0, 0, tableView.bounds().width(), cellHeight_});
    cell->layoutIfNeeded();
    const gfx::Rect line = cell->lineView()->frame();
    if (static_cast<std::int64_t>(indexPath.row) == lastTeacherRecordIndex_)
        cell->lineView()->setFrame(gfx::Rect{0, line.minY(), view()->bounds().width(), 3});
    else
        cell->lineView()->setFrame(gfx::Rect{line.minX(), line.minY(), line.width(), 1});
    return cell;
}

std::optional<ui::TableViewCellEditingStyle>
UserContactViewController::tableView_editingStyleForRowAtIndexPath(ui::TableView&,
                                                                   const ui::IndexPath&) {
    return ui::TableViewCellEditingStyle::Delete;
}

std::optional<std::string>
UserContactViewController::tableView_titleForDeleteConfirmationButtonForRowAtIndexPath(
    ui::TableView&, const ui::IndexPath&) {
    return std::string(kDeleteTitle);
}

void UserContactViewController::tableView_commitEditingStyle_forRowAtIndexPath(
    ui::TableView& tableView, ui::TableViewCellEditingStyle style, const ui::IndexPath& indexPath) {
    if (style != ui::TableViewCellEditingStyle::Delete || indexPath.row >= dataArray_.size())
        return;
    const Chatter chatter = dataArray_[indexPath.row];
    dataArray_.erase(dataArray_.begin() + static_cast<std::ptrdiff_t>(indexPath.row));
    if (!chatter.conversation.empty())
        services::ChatClient::sharedInstance().removeConversation(chatter.conversation);
    if (chatter.isTeacher) {
        tableView.beginUpdates();
        tableView.deleteRowsAtIndexPaths_withRowAnimation({indexPath},
                                                          ui::TableViewRowAnimation::Automatic);
        tableView.endUpdates();
        --lastTeacherRecordIndex_;
    }
    reloadData();
}

// --- The teacher's list ---------------------------------------------------------------------

std::shared_ptr<TeacherContactViewController> TeacherContactViewController::initWithChatterId(
    std::optional<std::string> chatterId) {
    auto list = ui::ViewController::make<TeacherContactViewController>();
    list->chatterId_ = std::move(chatterId);
    return list;
}

double TeacherContactViewController::getCellHeight() {
    if (DeviceTools::isPad()) return 80;
    if (DeviceTools::is5p5InchPhone()) return 76;
    if (DeviceTools::is4p7InchPhone()) return 71.553;
    return 61;
}

gfx::Rect TeacherContactViewController::getTableViewFrame() {
    const gfx::Rect bounds = view()->bounds();
    if (DeviceTools::isPad()) return {0, 0, 360, bounds.height() - 44};
    return {0, 0, bounds.width(), bounds.height() - 64 - 49};
}

void TeacherContactViewController::checkCanShowHelpImage() {
    if (!didGetStudentList_) return;
    std::int64_t state = 0;
    if (hasStudent_) {
        auto& client = services::ChatClient::sharedInstance();
        const auto chatters = client.conversationChatters();
        // The opened student's conversation counts as one on show, messages or not.
        state = std::any_of(chatters.begin(), chatters.end(),
                            [&](const std::string& c) { return client.latestMessage(c); }) ||
                        openedStudentRow()
                    ? 2
                    : 1;
    }
    didGetStudentList_(state);
}

std::optional<Chatter> TeacherContactViewController::openedStudentRow() const {
    if (!chatterId_ || !selectedChatter_ || selectedChatter_->userId != *chatterId_ ||
        selectedChatter_->conversation.empty())
        return std::nullopt;
    if (services::ChatClient::sharedInstance().latestMessage(selectedChatter_->conversation))
        return std::nullopt;  // listed among the conversations with a message
    return selectedChatter_;
}

void TeacherContactViewController::addKeptRows(std::vector<Chatter>& rows) {
    if (auto opened = openedStudentRow()) rows.push_back(std::move(*opened));
}

void TeacherContactViewController::tableView_didSelectRowAtIndexPath(ui::TableView& t,
                                                                     const ui::IndexPath& ip) {
    if (!DeviceTools::isPad()) t.deselectRowAtIndexPath_animated(ip, true);
    didSelectIndexPath(ip);
}

void TeacherContactViewController::didSelectIndexPath(const ui::IndexPath& indexPath) {
    if (indexPath.row >= dataArray_.size()) return;
    // A copy: opening the chat may rebuild the rows.
    const Chatter chatter = dataArray_[indexPath.row];
    if (StringTools::isEmptyString(base::Value(chatter.conversation))) {
        AutoRemoveMessageView::show(kFriendshipGone);
        return;
    }
    selectedChatter_ = chatter;
    if (didSelectChatter_) didSelectChatter_(chatter);
}

void TeacherContactViewController::doSelect(const ui::IndexPath& indexPath) {
    if (tableView_) tableView_didSelectRowAtIndexPath(*tableView_, indexPath);
}

void TeacherContactViewController::selectRowAndOpen(std::size_t row) {
    if (!tableView_) return;
    const ui::IndexPath path{0, row};
    tableView_->scrollToRowAtIndexPath_atScrollPosition_animated(
        path, ui::TableViewScrollPosition::Top, false);
    tableView_->selectRowAtIndexPath_animated_scrollPosition(path, false,
                                                             ui::TableViewScrollPosition::None);
    doSelect(path);
}

void TeacherContactViewController::reloadSelectedUserData() {
    updateLocalUserFriendsList();
    if (!chatterId_) return;
    for (std::size_t i = 0; i < dataArray_.size(); ++i)
        if (dataArray_[i].userId == *chatterId_) {
            selectRowAndOpen(i);
            return;
        }
    dataArray_.push_back(createConversationByUserId(*chatterId_));
    if (tableView_) tableView_->reloadData();
    selectRowAndOpen(dataArray_.size() - 1);
}

Chatter TeacherContactViewController::createConversationByUserId(const std::string& userId) const {
    base::Value match;
    const base::Value friends = UserChatManager::sharedInstance().getFriendsListFromLocal();
    if (friends.isArray())
        for (const auto& info : friends.items())
            if (info.isDictionary() && info.get("id").stringValue() == userId) match = info;
    // Someone no longer among the friends gets a row without a chat account.
    Chatter chatter = getChatterFromInfo(match);
    chatter.isFriend = true;
    chatter.isTeacher = chatterIsTeacher(match);
    chatter.conversation = match.get("easemob_username").stringValue();
    return chatter;
}
