#include "services/ChatClient.h"

#include <algorithm>
#include <memory>

#include "base/RunLoop.h"
#include "base/TestReset.h"
#include "services/CallRecord.h"
#include "services/ChatMessageStore.h"
#include "services/LoopbackChatTransport.h"

namespace services {

namespace {
std::unique_ptr<ChatClient>& chatClientSlot() {
    static std::unique_ptr<ChatClient> instance = std::make_unique<ChatClient>();
    return instance;
}
constexpr const char* kChatClient = "ChatClient";
}  // namespace

ChatClient::ChatClient() : transport_(LoopbackChatTransport::create(true)) {
    attachTransport();
}
ChatClient::~ChatClient() {
    if (transport_) {
        transport_->setMessageSink(nullptr);
        transport_->setConnectionLost(nullptr);
    }
}

ChatClient& ChatClient::sharedInstance() {
    return *chatClientSlot();
}
void ChatClient::resetForTesting() {
    chatClientSlot() = std::make_unique<ChatClient>();
}
static const base::TestResetRegistration chatClientReset("ChatClient", base::ResetLayer::Services,
                                                         [] { ChatClient::resetForTesting(); });

void ChatClient::registerSDKWithAppKey_apnsCertName(const std::string& appKey,
                                                    const std::string& certName) {
    appKey_ = appKey;
    // The app key names the chat application; it is no secret, but the record keeps only
    // whether one was given and the certificate name.
    CallRecord::add(kChatClient, "registerSDKWithAppKey_apnsCertName",
                    base::Value::dictionary({{"hasAppKey", base::Value(!appKey.empty())},
                                             {"certName", base::Value(certName)}}));
}

void ChatClient::application_didFinishLaunchingWithOptions(const base::Value& launchOptions) {
    CallRecord::add(kChatClient, "application_didFinishLaunchingWithOptions", launchOptions);
    if (autoLogin_ && !isLoggedIn() && !lastAccount_.empty()) autoLogin();
}

void ChatClient::lifeCycle(const char* event) {
    CallRecord::add(kChatClient, event);
}

void ChatClient::applicationDidEnterBackground(const base::Value&) {
    lifeCycle("applicationDidEnterBackground");
}
void ChatClient::applicationWillEnterForeground(const base::Value&) {
    lifeCycle("applicationWillEnterForeground");
}
void ChatClient::applicationDidFinishLaunching(const base::Value&) {
    lifeCycle("applicationDidFinishLaunching");
}
void ChatClient::applicationDidBecomeActive(const base::Value&) {
    lifeCycle("applicationDidBecomeActive");
}
void ChatClient::applicationWillResignActive(const base::Value&) {
    lifeCycle("applicationWillResignActive");
}
void ChatClient::applicationDidReceiveMemoryWarning(const base::Value&) {
    lifeCycle("applicationDidReceiveMemoryWarning");
}
void ChatClient::applicationWillTerminate(const base::Value&) {
    lifeCycle("applicationWillTerminate");
}
void ChatClient::applicationProtectedDataWillBecomeUnavailable(const base::Value&) {
    lifeCycle("applicationProtectedDataWillBecomeUnavailable");
}
void ChatClient::applicationProtectedDataDidBecomeAvailable(const base::Value&) {
    lifeCycle("applicationProtectedDataDidBecomeAvailable");
}

void ChatClient::application_didRegisterForRemoteNotificationsWithDeviceToken(
    const base::Bytes& token) {
    CallRecord::add(kChatClient, "application_didRegisterForRemoteNotificationsWithDeviceToken",
                    base::Value(token.size()));
}

void ChatClient::application_didFailToRegisterForRemoteNotificationsWithError(
    const std::string& error) {
    CallRecord::add(kChatClient, "application_didFailToRegisterForRemoteNotificationsWithError",
                    base::Value(error));
}

void ChatClient::attachTransport() {
    if (!transport_) return;
    transport_->setMessageSink([this](const std::vector<ChatMessage>& messages, bool offline) {
        didReceiveMessages(messages, offline);
    });
    transport_->setConnectionLost([this] { didLoseConnection(); });
}

void ChatClient::setTransport(std::shared_ptr<ChatTransport> transport) {
    logoffWithUnbindDeviceToken(false);
    if (transport_) {
        transport_->setMessageSink(nullptr);
        transport_->setConnectionLost(nullptr);
    }
    transport_ = std::move(transport);
    attachTransport();
}

void ChatClient::loginWithAccount(const std::string& account, const std::string& password,
                                  std::function<void(const std::optional<ChatError>&)> done) {
    if (!transport_) {
        std::weak_ptr<int> alive = lifetime_;
        base::RunLoop::main().post([alive, done = std::move(done)] {
            if (!alive.expired())
                done(ChatError{ChatErrorCode::ServerNotReachable, "no chat service"});
        });
        return;
    }
    const std::uint64_t generation = ++loginGeneration_;
    std::weak_ptr<int> alive = lifetime_;
    transport_->login(account, password,
                      [this, alive, generation, account, password,
                       done = std::move(done)](const std::optional<ChatError>& error) {
                          // A log-off (or another login) after this one was asked wins.
                          if (alive.expired() || generation != loginGeneration_) return;
                          if (!error) {
                              account_ = account;
                              lastAccount_ = account;
                              lastPassword_ = password;
                              store_ = std::make_unique<ChatMessageStore>(account);
                          }
                          done(error);
                      });
}

void ChatClient::asyncLoginWithUsername_password_completion(const std::string& account,
                                                            const std::string& password,
                                                            LoginCompletion completion) {
    CallRecord::add(kChatClient, "asyncLoginWithUsername_password_completion",
                    base::Value(account));
    loginWithAccount(
        account, password,
        [this, completion = std::move(completion)](const std::optional<ChatError>& e) {
            const base::Value info = e ? base::Value() : loginInfo();
            if (completion) completion(info, e);
            eachDelegate([&](ChatClientDelegate& d) { d.didLoginWithInfo_error(info, e); });
        });
}

void ChatClient::autoLogin() {
    loginWithAccount(lastAccount_, lastPassword_, [this](const std::optional<ChatError>& e) {
        const base::Value info = e ? base::Value() : loginInfo();
        eachDelegate([&](ChatClientDelegate& d) { d.didAutoLoginWithInfo_error(info, e); });
    });
}

void ChatClient::didLoseConnection() {
    if (!isLoggedIn()) return;
    account_.clear();
    store_.reset();
    if (!autoLogin_) return;
    eachDelegate([](ChatClientDelegate& d) { d.willAutoReconnect(); });
    loginWithAccount(lastAccount_, lastPassword_, [this](const std::optional<ChatError>& e) {
        eachDelegate([&](ChatClientDelegate& d) { d.didAutoReconnectFinishedWithError(e); });
    });
}

std::optional<ChatError> ChatClient::logoffWithUnbindDeviceToken(bool unbind) {
    CallRecord::add(kChatClient, "logoffWithUnbindDeviceToken", base::Value(unbind));
    ++loginGeneration_;
    if (transport_ && isLoggedIn()) transport_->logoff(account_, unbind);
    account_.clear();
    store_.reset();
    return std::nullopt;
}

void ChatClient::asyncLogoffWithUnbindDeviceToken(bool unbind) {
    CallRecord::add(kChatClient, "asyncLogoffWithUnbindDeviceToken", base::Value(unbind));
    // The client forgets the account at once (so a new login may follow right away); the service
    // hears of it in the background.
    ++loginGeneration_;
    const std::string account = std::exchange(account_, std::string());
    store_.reset();
    if (account.empty() || !transport_) return;
    std::weak_ptr<ChatTransport> weak = transport_;
    base::RunLoop::main().post([weak, account, unbind] {
        if (auto transport = weak.lock()) transport->logoff(account, unbind);
    });
}

base::Value ChatClient::loginInfo() const {
    if (!isLoggedIn()) return {};
    return base::Value::dictionary({{"username", base::Value(account_)}});
}

void ChatClient::setIsAutoLoginEnabled(bool on) {
    autoLogin_ = on;
    CallRecord::add(kChatClient, "setIsAutoLoginEnabled", base::Value(on));
}

void ChatClient::addDelegate(std::weak_ptr<ChatClientDelegate> delegate) {
    auto strong = delegate.lock();
    if (!strong) return;
    removeDelegate(strong.get());
    delegates_.push_back(std::move(delegate));
}

void ChatClient::removeDelegate(const ChatClientDelegate* delegate) {
    std::erase_if(delegates_, [delegate](const std::weak_ptr<ChatClientDelegate>& d) {
        auto strong = d.lock();
        return !strong || strong.get() == delegate;
    });
}

std::size_t ChatClient::delegateCount() const {
    return static_cast<std::size_t>(
        std::count_if(delegates_.begin(), delegates_.end(),
                      [](const std::weak_ptr<ChatClientDelegate>& d) { return !d.expired(); }));
}

template <typename Call>
void ChatClient::eachDelegate(Call call) {
    // A copy: a delegate may add or remove delegates while it is called.
    const auto delegates = delegates_;
    for (const auto& weak : delegates)
        if (auto delegate = weak.lock()) call(*delegate);
}

void ChatClient::didReceiveMessages(const std::vector<ChatMessage>& messages, bool offline) {
    if (!store_) return;
    std::vector<ChatMessage> fresh;
    for (const auto& message : messages)
        if (store_->insertReceivedMessage(message)) fresh.push_back(message);
    if (fresh.empty()) return;
    if (offline) {
        eachDelegate([](ChatClientDelegate& d) { d.didFinishedReceiveOfflineMessages(); });
    } else {
        for (const auto& message : fresh)
            eachDelegate([&](ChatClientDelegate& d) { d.didReceiveMessage(message); });
    }
    eachDelegate([](ChatClientDelegate& d) { d.didUnreadMessagesCountChanged(); });
}

std::int64_t ChatClient::loadTotalUnreadMessagesCountFromDatabase() const {
    return store_ ? store_->totalUnreadCount() : 0;
}

void ChatClient::markAllMessagesAsReadInConversation(const std::string& chatter) {
    if (!store_) return;
    store_->markAllMessagesAsReadInConversation(chatter);
    eachDelegate([](ChatClientDelegate& d) { d.didUnreadMessagesCountChanged(); });
}

std::vector<std::string> ChatClient::ignoredGroupIds() const {
    if (!transport_ || !isLoggedIn()) return {};
    return transport_->ignoredGroupIdsOf(account_);
}

std::vector<ChatGroup> ChatClient::groupList() const {
    if (!transport_ || !isLoggedIn()) return {};
    return transport_->groupsOf(account_);
}

void ChatClient::asyncUpdatePushOptions() {
    CallRecord::add(
        kChatClient, "asyncUpdatePushOptions",
        base::Value::dictionary({{"displayStyle", base::Value(pushOptions_.displayStyle)},
                                 {"nickname", base::Value(pushOptions_.nickname)}}));
    if (!transport_ || !isLoggedIn()) return;
    std::weak_ptr<ChatTransport> weak = transport_;
    base::RunLoop::main().post([weak, account = account_, options = pushOptions_] {
        if (auto transport = weak.lock()) transport->updatePushOptions(account, options);
    });
}

void ChatClient::setApnsNickname(const std::string& nickname) {
    pushOptions_.nickname = nickname;
    asyncUpdatePushOptions();
}

}  // namespace services
