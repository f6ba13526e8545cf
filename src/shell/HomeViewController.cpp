/*
 * Keeps the chat login in step with the current user and announces incoming messages. loginForChat
 * either leaves the login to the client or asks for one itself; an unknown account goes through
 * resignEasemobWithUsername to the service, and the answer in handleRequestCompletion starts
 * loginForChat again. Outcomes meet in setChatLoginState, which writes to the edition's global
 * object, not to the screen. didReceiveMessage is a separate path: mute check first, then a
 * notification or a sound.
 */
#include "src/shell/HomeViewController.h"

#include "base/RunLoop.h"
#include "services/ChatClient.h"
#include "services/ChatDeviceUtil.h"
#include "services/ChatKit.h"
#include "src/Common/state/CommonInfoPersistenceManager.h"
#include "src/Common/state/StudentGlobal.h"
#include "src/Common/state/TeacherGlobal.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/account/CurrentStudent.h"
#include "src/account/CurrentTeacher.h"
#include "src/account/StudentUser.h"
#include "src/account/User.h"
#include "src/chat/ChatLoginRetry.h"
#include "src/chat/UserChatManager.h"
#include "src/net/ServerCommunicator.h"
#include "src/settings/PLEActivityManager.h"
#include "src/shell/AppSwitcher.h"
#include "src/tracking/PLEDataCollectorGlobal.h"
#include "ui/Application.h"

namespace {
// Turns empty text into nullopt, so that a chain of name choices moves on to the next one instead
// of stopping at "".
std::optional<std::string> homeNonEmpty(const std::optional<std::string>& text) {
    if (text && !text->empty()) return text;
    return std::nullopt;
}

// The text a local notification shows for a message body.
std::optional<std::string> homeBodyText(const services::ChatMessageBody& body) {
    // Media bodies have a fixed label instead of text. A type without a case gives nullopt, which
    // showNotificationWithMessage turns into an empty text after the name.
    switch (body.messageBodyType) {
        case services::ChatBodyType::Text:
            return services::chatkit::displayText(body.text);
        case services::ChatBodyType::Image:
            return std::string("[图片]");
        case services::ChatBodyType::Video:
            return std::string("[视频]");
        case services::ChatBodyType::Location:
            return std::string("[位置]");
        case services::ChatBodyType::Voice:
            return std::string("[音频]");
        default:
            return std::nullopt;
    }
}
}  // namespace

// The communicator is null until resignEasemobWithUsername makes one. It has this screen as its
// delegate, so it is cleared when the screen goes.
HomeViewController::~HomeViewController() {
    if (serverCommunicator_) serverCommunicator_->clearEnvironment();
}

void HomeViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    // Starts a new login cycle: up to kMaxChatRetryTimes re-registrations may be asked for again.
    chatRetryTimes_ = 0;
    PLEDataCollectorGlobal::sharedInstance().setLoginMethod("auto");
}

void HomeViewController::switchApp() {
    if (PLECommonTools::isTeacherVersion())
        AppSwitcher::sharedInstance().changeToStudentApp();
    else
        AppSwitcher::sharedInstance().changeToTeacherApp();
}

std::shared_ptr<User> HomeViewController::getcurrentUser() const {
    if (PLECommonTools::isTeacherVersion()) return CurrentTeacher::currentUser();
    return CurrentStudent::currentUser();
}

std::optional<std::string> HomeViewController::getPushName() const {
    auto user = getcurrentUser();
    if (!user) return std::nullopt;
    if (!PLECommonTools::isTeacherVersion()) {
        // A user that is not a StudentUser, or one without a real name, falls through to the
        // nickname.
        if (auto student = std::dynamic_pointer_cast<StudentUser>(user))
            if (auto real = homeNonEmpty(student->realName())) return real;
    }
    if (auto nick = homeNonEmpty(user->nickName())) return nick;
    // The last choice is returned unchecked, so the result can be empty text as well as nullopt.
    return user->name();
}

std::optional<std::string> HomeViewController::getOtherChatterPushName(const base::Value& chatter) {
    if (!chatter.isString()) return std::nullopt;
    const std::string account = chatter.stringValue();
    const base::Value friends = UserChatManager::sharedInstance().getFriendsListFromLocal();
    for (const auto& entry : friends.items()) {
        if (entry.get("easemob_username").stringValue() != account) continue;
        for (const char* key : {"real_name", "nickname", "username"}) {
            const base::Value name = entry.get(key);
            if (name.isString() && !name.stringValue().empty()) return name.stringValue();
        }
        // The first entry with this account settles the search: if none of its three keys holds
        // text, later entries are not looked at.
        return std::nullopt;
    }
    return std::nullopt;
}

// Runs again after a re-registration and on a retry from the contact screens, so it starts by
// comparing the client's present login with the current user.
void HomeViewController::loginForChat() {
    auto user = getcurrentUser();
    // Without a user both texts are empty, so a client logged in under a named account counts as
    // another user's and is logged off below.
    const std::string account = user ? user->easemob_username().value_or("") : "";
    const std::string password = user ? user->easemob_password().value_or("") : "";
    auto& chat = services::ChatClient::sharedInstance();
    // Another account still logged in (a previous user of this device) goes first.
    if (chat.isLoggedIn() && chat.loginInfo().get("username").stringValue() != account)
        chat.logoffWithUnbindDeviceToken(true);
    // On this path no login is requested here and no state is written; the outcome arrives in
    // didAutoLoginWithInfo_error.
    if (chat.isAutoLoginEnabled()) {
        // The client logs in by itself and reports through the automatic-login callback.
        actionsAfterLoginForChat();
        return;
    }
    // The login finishes later, perhaps after the screen is gone. The weak pointer keeps the
    // callback from prolonging the screen's life and lets it stop quietly.
    std::weak_ptr<HomeViewController> weak = sharedAs<HomeViewController>();
    chat.asyncLoginWithUsername_password_completion(
        account, password,
        [weak](const base::Value& info, const std::optional<services::ChatError>& error) {
            auto self = weak.lock();
            if (!self) return;
            // Success needs both login info and no error. With neither info nor error the callback
            // leaves the state unchanged.
            if (!info.isNilOrNull() && !error) {
                // From now on loginForChat takes the short path above, until
                // handleRequestCompletion turns the flag off.
                services::ChatClient::sharedInstance().setIsAutoLoginEnabled(true);
                self->actionsAfterLoginForChat();
                self->setChatLoginState(kChatLoggedIn);
                return;
            }
            if (!error) return;
            switch (error->errorCode) {
                case services::ChatErrorCode::AccountNotFound: {
                    // The id comes from the saved account information, not from the user object. A
                    // missing one becomes nullopt, for which no re-registration is asked.
                    const base::Value userId = CommonInfoPersistenceManager::getSavedUserId();
                    self->resignEasemobWithUsername(
                        userId.isNilOrNull() ? std::nullopt
                                             : std::optional<std::string>(userId.stringValue()));
                    // The login counts as failed while the re-registration runs; a later
                    // successful login raises the state to 1 again.
                    self->setChatLoginState(kChatLoginFailed);
                    break;
                }
                case services::ChatErrorCode::AuthenticationFailed:
                case services::ChatErrorCode::AccountForbidden:
                    // The chat service knows the account here, so registering it again is not
                    // tried.
                    self->setChatLoginState(kChatLoginFailed);
                    break;
                default:
                    break;  // e.g. the service out of reach: the state stays as it was
            }
        });
}

namespace {

// The contact screens' retry reaches the edition's home screen, which owns the chat login.
class HomeChatLoginRetry final : public ChatLoginRetry {
  public:
    void loginForChat() override {
        // The screen is looked up at each retry, not stored, so a retry after an edition switch
        // reaches the new edition's screen.
        const auto screen = PLECommonTools::isTeacherVersion()
                                ? TeacherGlobal::sharedInstance().mainViewController()
                                : StudentGlobal::sharedInstance().homeViewController();
        // The cast gives null when no home screen is set or it is of another class; the retry then
        // does nothing.
        if (auto home = std::dynamic_pointer_cast<HomeViewController>(screen)) home->loginForChat();
    }
};

}  // namespace

void HomeViewController::registerChatLoginRetry() {
    ChatLoginRetry::install(std::make_shared<HomeChatLoginRetry>());
}

void HomeViewController::actionsAfterLoginForChat() {
    auto& chat = services::ChatClient::sharedInstance();
    // The style has to be set before asyncUpdatePushOptions, which is what submits the options.
    chat.pushOptions().displayStyle = 1;
    chat.asyncUpdatePushOptions();
    chat.setApnsNickname(getPushName().value_or(""));
}

void HomeViewController::resignEasemobWithUsername(const std::optional<std::string>& userId) {
    // The count rises with each request made: it is 0 before the first and 6 after the sixth, so a
    // seventh call returns here.
    if (!userId || chatRetryTimes_ >= kMaxChatRetryTimes) return;
    // The previous communicator is cleared before its pointer is replaced; at most one is held at
    // a time.
    if (serverCommunicator_) serverCommunicator_->clearEnvironment();
    serverCommunicator_ = std::make_shared<ServerCommunicator>();
    serverCommunicator_->setDelegate(
        std::static_pointer_cast<ServerCommunicatorDelegate>(sharedAs<HomeViewController>()));
    serverCommunicator_->resignEasemobWithUserNames({*userId});
    ++chatRetryTimes_;
}

void HomeViewController::handleRequestCompletion(net::HttpRequest&) {
    // The service has registered the account again: log in with it anew.
    services::ChatClient::sharedInstance().setIsAutoLoginEnabled(false);
    // With the automatic login still on, loginForChat would return early and not send the account
    // and password again.
    loginForChat();
}

// A failed re-registration starts no further attempt; the login state keeps the value it had.
void HomeViewController::handleRequestFail(net::HttpRequest&) {}

void HomeViewController::setChatLoginState(std::int64_t state) {
    if (PLECommonTools::isTeacherVersion())
        TeacherGlobal::sharedInstance().setChatLoginState(state);
    else
        StudentGlobal::sharedInstance().setChatLoginState(state);
}

bool HomeViewController::needShowNotification(const std::string& chatterId) {
    // The ids are compared one by one; an id that is not in the list, or an empty list, means the
    // message is announced.
    for (const auto& id : services::ChatClient::sharedInstance().ignoredGroupIds())
        if (id == chatterId) return false;
    return true;
}

void HomeViewController::didReceiveMessage(const services::ChatMessage& message) {
    // One-to-one messages skip the mute check. For other types conversationChatter is the id
    // looked up among the ignored groups.
    if (message.messageType != services::ChatMessageType::Chat &&
        !needShowNotification(message.conversationChatter))
        return;
    if (ui::Application::sharedApplication().applicationState() != ui::ApplicationState::Active)
        showNotificationWithMessage(message);
    else
        playSoundAndVibration();
}

void HomeViewController::playSoundAndVibration() {
    const double now = base::RunLoop::main().now();
    // The limit is strict: after a sound at 100.0 s a message at 102.9 s is silent and one at
    // 103.0 s plays. A silent message does not move the stored time, so a steady stream still
    // sounds about every 3 seconds.
    if (lastPlaySoundDate_ && now - *lastPlaySoundDate_ < kSoundInterval) return;
    lastPlaySoundDate_ = now;
    services::ChatDeviceUtil::playNewMessageSound();
    services::ChatDeviceUtil::playVibration();
}

void HomeViewController::showNotificationWithMessage(const services::ChatMessage& message) {
    auto& chat = services::ChatClient::sharedInstance();
    chat.pushOptions().displayStyle = 1;
    std::optional<std::string> text;
    // Only the first body is described; a message without bodies leaves the text unset.
    if (!message.messageBodies.empty()) text = homeBodyText(message.messageBodies.front());
    // This is the sender's name from the cached friends list. It stays in use for a group message
    // whose group is not in the client's list.
    std::optional<std::string> name = getOtherChatterPushName(base::Value(message.from));
    if (message.messageType == services::ChatMessageType::GroupChat) {
        for (const auto& group : chat.groupList()) {
            if (group.groupId != message.conversationChatter) continue;
            // Sender "Li" in group "Class 3" writing "Hi" gives the alert "Li(Class 3):Hi".
            name = message.groupSenderName + "(" + group.groupSubject + ")";
            break;
        }
    }
    // Without a name the general text replaces the whole alert, even when the message has text.
    // With a name but no text the alert ends at the colon.
    const std::string body = name ? *name + ":" + text.value_or("") : std::string("您有一条新消息");
    ui::Application::sharedApplication().scheduleLocalNotification(base::Value::dictionary(
        {{"fireDate", base::Value::date(base::RunLoop::main().now())},
         {"alertBody", base::Value(body)},
         {"alertAction", base::Value("打开")},
         {"timeZone", base::Value("default")},
         {"soundName", base::Value("UILocalNotificationDefaultSoundName")}}));
}

void HomeViewController::didAutoReconnectFinishedWithError(
    const std::optional<services::ChatError>& error) {
    // Written once, unlike in the two login callbacks below, where an error writes 1 and then 2
    // and the second value stands.
    setChatLoginState(error ? kChatLoginFailed : kChatLoggedIn);
}

void HomeViewController::didAutoLoginWithInfo_error(
    const base::Value&, const std::optional<services::ChatError>& error) {
    setChatLoginState(kChatLoggedIn);
    if (error) setChatLoginState(kChatLoginFailed);
}

void HomeViewController::didLoginWithInfo_error(const base::Value&,
                                                const std::optional<services::ChatError>& error) {
    setChatLoginState(kChatLoggedIn);
    if (error) setChatLoginState(kChatLoginFailed);
}

void HomeViewController::checkActivities() {
    PLEActivityManager::showActivitiesWithController(sharedAs<ui::ViewController>());
}
