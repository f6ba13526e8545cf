#include "src/chat/UserChatManager.h"

#include <algorithm>
#include <cmath>

#include "base/KeyedArchive.h"
#include "base/TestReset.h"
#include "base/Timer.h"
#include "gfx/Font.h"
#include "services/CallRecord.h"
#include "services/ChatClient.h"
#include "services/ChatKit.h"
#include "src/Common/state/CommonInfoPersistenceManager.h"
#include "src/Common/state/PathTools.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/Common/tools/PositionTools.h"
#include "src/Common/widgets/PLEUICreator.h"
#include "src/net/ServerCommunicator.h"
#include "ui/Label.h"

// The communicator holds its delegate weakly; the manager lives for the process, so a small
// shared listener stands for it.
class UserChatManager::Listener : public ServerCommunicatorDelegate {
  public:
    explicit Listener(UserChatManager& owner) : owner_(owner) {}
    void handleRequestCompletion(net::HttpRequest& request) override {
        const base::Value parsed = ServerCommunicator::parseObjectFromRequest(request);
        owner_.handleAnswer(parsed, parsed.isArray());
    }
    void handleRequestFail(net::HttpRequest&) override { owner_.handleFailure(); }
    bool respondsToRequestFail() const override { return true; }

  private:
    UserChatManager& owner_;
};

namespace {
std::unique_ptr<UserChatManager>& instanceSlot() {
    static std::unique_ptr<UserChatManager> instance;
    return instance;
}
}  // namespace

UserChatManager& UserChatManager::sharedInstance() {
    auto& slot = instanceSlot();
    if (!slot) slot = std::make_unique<UserChatManager>();
    return *slot;
}

void UserChatManager::resetForTesting() {
    auto& slot = instanceSlot();
    if (slot) slot->clear();
    slot.reset();
}

static const base::TestResetRegistration userChatManagerReset("UserChatManager",
                                                              base::ResetLayer::App,
                                                              &UserChatManager::resetForTesting);

std::optional<std::string> UserChatManager::cachePath() {
    const auto folder = PathTools::getUserStorageInfoPath();
    if (!folder) return std::nullopt;
    return *folder + "/ContactList.info";
}

// --- Friends list ---------------------------------------------------------------------------

void UserChatManager::getFriendsList() {
    services::CallRecord::add("UserChatManager", "getFriendsList");
    if (serverCommunicator_) serverCommunicator_->clearEnvironment();
    serverCommunicator_ = std::make_shared<ServerCommunicator>();
    // A fresh listener too: an answer of the replaced request can never reach the manager.
    listener_ = std::make_shared<Listener>(*this);
    serverCommunicator_->setDelegate(listener_);
    serverCommunicator_->getUserFriendsList();
}

void UserChatManager::handleAnswer(const base::Value& parsed, bool parsedOk) {
    // An answer that is not a list keeps the cache the user already has: a broken reply must not
    // wipe the friends the screens show.
    if (parsedOk) {
        const int me = CommonInfoPersistenceManager::getSavedUserId().intValue();
        base::Value kept = base::Value::array();
        for (const auto& entry : parsed.items())
            if (entry.get("id").intValue() != me) kept.append(entry);
        saveFriendsListToLocal(kept);
    }
    if (auto delegate = delegate_.lock())
        delegate->didGetFriendsList_list(true, parsedOk ? parsed : base::Value());
}

void UserChatManager::handleFailure() {
    if (auto delegate = delegate_.lock()) delegate->didGetFriendsList_list(false, base::Value());
}

base::Value UserChatManager::getFriendsListFromLocal() const {
    const auto path = cachePath();
    if (!path) return {};
    base::Value list = base::KeyedArchive::unarchiveObjectWithFile(*path);
    return list.isArray() ? list : base::Value();
}

void UserChatManager::saveFriendsListToLocal(const base::Value& list) const {
    if (const auto path = cachePath()) base::KeyedArchive::archiveRootObject_toFile(list, *path);
}

// --- Recording title view -------------------------------------------------------------------

std::shared_ptr<ui::View> UserChatManager::createTitleViewWithState(std::int64_t state) {
    switch (state) {
        case 1:
            createTitleViewWithTitle_subTitle("   录音中···", "手指上滑，取消发送");
            if (!timer_) {
                count_ = 1;
                timer_ = base::Timer::scheduledTimer(0.3, true, [this](base::Timer&) { tick(); });
            }
            return titleView_;
        case 2:
            createTitleViewWithTitle_subTitle("   录音中···", "松开手指，取消发送");
            return titleView_;
        case 3:
            createTitleViewWithTitle_subTitle("  录音失败  ", std::nullopt);
            return titleView_;
        case 4:
            createTitleViewWithTitle_subTitle(" 录音时间过短", std::nullopt);
            return titleView_;
        default:
            if (timer_) timer_->invalidate();
            timer_.reset();
            return nullptr;
    }
}

void UserChatManager::tick() {
    if (!titleLabel_) return;
    std::string text = "   录音中";
    for (std::int64_t i = 0; i < count_; ++i) text += "·";
    titleLabel_->setText(text);
    count_ = count_ == 3 ? 0 : count_ + 1;
}

void UserChatManager::createTitleViewWithTitle_subTitle(
    const std::string& title, const std::optional<std::string>& subTitle) {
    const bool pad = DeviceTools::isPad();
    const bool teacherPad = pad && PLECommonTools::isTeacherVersion();
    const double height = pad ? (teacherPad ? 36 : 60) : 47;
    if (!titleView_) titleView_ = ui::View::create(gfx::Rect{0, 0, 150, height});
    const gfx::Color titleColor = titleColor_.value_or(gfx::Color::white());
    const gfx::Color subColor = subColor_.value_or(gfx::Color::white());
    if (!titleLabel_) {
        titleLabel_ = ui::Label::create(gfx::Rect{0, 0, pad ? 120.0 : 100.0, height / 2 - 3});
        titleLabel_->setTextAlignment(gfx::TextAlignment::Left);
        titleLabel_->setFont(teacherPad ? gfx::Font::fontWithName("Heiti SC", 16)
                                        : gfx::Font::boldSystemFont(pad ? 22 : 17));
        titleLabel_->setTextColor(titleColor);
        titleView_->addSubview(titleLabel_);
        PositionTools::placeView_atTheTopMiddleOfTheView_offset(titleLabel_, titleView_,
                                                                teacherPad ? 6 : 4);
    }
    titleLabel_->setText(title);
    if (!subLabel_) {
        const gfx::Font font =
            gfx::Font::fontWithName(PLECommonTools::getPingFangFontNameByName("PingFangSC-Light"),
                                    teacherPad ? 12 : (pad ? 14 : 10));
        subLabel_ = PLEUICreator::createLabel_color_font(subTitle.value_or(""), subColor, font);
        titleView_->addSubview(subLabel_);
    }
    subLabel_->setText(subTitle.value_or(""));
    subLabel_->sizeToFit();
    PositionTools::placeView_atTheBottomMiddleOfTheView_offset(subLabel_, titleView_,
                                                               teacherPad ? 3 : 9);
    if (teacherPad) {
        // The teacher tablet's strip is 36 points high, less than the two lines with the offsets
        // above: the title takes its line's height at the top (or the middle, alone) and the
        // lower line sits at the bottom, so the two never cover each other.
        const double lineHeight = std::ceil(titleLabel_->font().lineHeight());
        gfx::Rect title = titleLabel_->frame();
        title.size.height = lineHeight;
        title.origin.y = subTitle && !subTitle->empty() ? 0 : (height - lineHeight) / 2;
        titleLabel_->setFrame(title);
        gfx::Rect sub = subLabel_->frame();
        sub.origin.y = std::max(height - sub.height(), lineHeight - 4);
        subLabel_->setFrame(sub);
    }
}

void UserChatManager::setTitleColor_subColor(const gfx::Color& title, const gfx::Color& sub) {
    titleColor_ = title;
    subColor_ = sub;
    if (titleLabel_) titleLabel_->setTextColor(title);
    if (subLabel_) subLabel_->setTextColor(sub);
}

// --- Conversation rows ----------------------------------------------------------------------

std::string UserChatManager::lastMessageTimeByConversation(const std::string& chatter) const {
    const auto message = services::ChatClient::sharedInstance().latestMessage(chatter);
    if (!message) return "";
    return services::chatkit::relativeTimeText(
        services::chatkit::timestampSeconds(message->timestamp));
}

std::int64_t UserChatManager::unreadMessageCountByConversation(const std::string& chatter) const {
    return services::ChatClient::sharedInstance().unreadMessagesCountInConversation(chatter);
}

std::string UserChatManager::subTitleMessageByConversation(const std::string& chatter) const {
    auto& client = services::ChatClient::sharedInstance();
    const auto message = client.latestMessage(chatter);
    if (!message || message->messageBodies.empty()) return "";
    const services::ChatMessageBody& body = message->messageBodies.back();
    switch (body.messageBodyType) {
        case services::ChatBodyType::Text:
            return services::chatkit::displayText(
                services::chatkit::convertToSystemEmoticons(body.text));
        case services::ChatBodyType::Image:
            return "[图片]";
        case services::ChatBodyType::Video:
            return "[视频]";
        case services::ChatBodyType::Location:
            return "[位置]";
        case services::ChatBodyType::Voice:
            return "[声音]";
        case services::ChatBodyType::File:
            // A file arrives as a voice recording: its row reads as one, and the file is fetched
            // in the background so that the chat plays it at once.
            client.fetchMessageAttachment(message->messageId, nullptr);
            return "[声音]";
        default:
            return "";
    }
}

void UserChatManager::clear() {
    services::CallRecord::add("UserChatManager", "clear");
    if (serverCommunicator_) serverCommunicator_->clearEnvironment();
    if (timer_) timer_->invalidate();
    timer_.reset();
    titleView_.reset();
    titleLabel_.reset();
    subLabel_.reset();
    titleColor_.reset();
    subColor_.reset();
    count_ = 1;
}
