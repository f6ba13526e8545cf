/*
 * Runs one chat session at a time: logs in through a transport, keeps the account's messages in a
 * store, and tells delegates what changed. An outgoing message is stored, lined up in outbox_, and
 * taken through pumpSends(), uploadAndSend(), sendAnswered() and finishSend(); incoming ones go
 * through didReceiveMessages() into the store and on to the delegates. store_ is open from the
 * login attempt on and stays open while the connection is down, whereas account_ is set only while
 * connected. Late callbacks are recognised by loginGeneration_ and sendGeneration_, and by
 * lifetime_, which expires with the client.
 */
#include "services/ChatClient.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <limits>
#include <memory>

#include "base/Clock.h"
#include "base/Crypto.h"
#include "base/DispatchQueue.h"
#include "base/FileManager.h"
#include "base/Log.h"
#include "base/OutsideWork.h"
#include "base/RunLoop.h"
#include "base/TestReset.h"
#include "media/AudioFormat.h"
#include "services/CallRecord.h"
#include "services/ChatKit.h"
#include "services/ChatMessageStore.h"
#include "services/LoopbackChatTransport.h"
#include "services/XmppChatTransport.h"

namespace services {

namespace {
// The slot holds a pointer so that resetForTesting() can swap the client while sharedInstance()
// goes on returning a plain reference.
std::unique_ptr<ChatClient>& chatClientSlot() {
    static std::unique_ptr<ChatClient> instance = std::make_unique<ChatClient>();
    return instance;
}
constexpr const char* kChatClient = "ChatClient";

// The chat server the settings name ("chat.xmpp": host, port, domain), or the in-process service
// with open registration when they name none.
std::shared_ptr<ChatTransport> defaultTransport() {
    if (auto xmpp = XmppChatTransport::settingsFromAppSettings())
        return XmppChatTransport::create(std::move(*xmpp));
    return LoopbackChatTransport::create(true);
}
}  // namespace

// The settings are read here, once per client; a transport wanted later has to come through
// setTransport().
ChatClient::ChatClient() : transport_(defaultTransport()) {
    attachTransport();
}
// Tasks on the run loop and sinks in the transport point back to this client. The transport is
// shared and can outlive it, so its sinks are emptied here as well as the timers cancelled.
ChatClient::~ChatClient() {
    if (reconnectTask_) base::RunLoop::main().cancel(reconnectTask_);
    if (keepTask_) base::RunLoop::main().cancel(keepTask_);
    for (const auto& [id, task] : sendLimits_) base::RunLoop::main().cancel(task);
    for (const auto& [to, round] : bounced_) base::RunLoop::main().cancel(round.task);
    if (transport_) {
        transport_->setMessageSink(nullptr);
        transport_->setConnectionLost(nullptr);
        transport_->setAckSink(nullptr);
        transport_->setBounceSink(nullptr);
    }
}

ChatClient& ChatClient::sharedInstance() {
    return *chatClientSlot();
}
void ChatClient::resetForTesting() {
    // The new client is built before the old one is destroyed, so both exist for a moment. A
    // reference taken from sharedInstance() before the reset is invalid afterwards.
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
    // lastAccount_ is set by a successful login, so automatic login has nothing to work with
    // before the first one.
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
    reconnectNow();
}
void ChatClient::applicationDidFinishLaunching(const base::Value&) {
    lifeCycle("applicationDidFinishLaunching");
}
void ChatClient::applicationDidBecomeActive(const base::Value&) {
    lifeCycle("applicationDidBecomeActive");
    // Coming to the foreground and becoming active both ask for a reconnect; the second request
    // returns early while the login started by the first is still under way.
    reconnectNow();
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
    // The record gets the token's length, not its bytes.
    CallRecord::add(kChatClient, "application_didRegisterForRemoteNotificationsWithDeviceToken",
                    base::Value(token.size()));
}

void ChatClient::application_didFailToRegisterForRemoteNotificationsWithError(
    const std::string& error) {
    CallRecord::add(kChatClient, "application_didFailToRegisterForRemoteNotificationsWithError",
                    base::Value(error));
}

// Connects the transport's four reports to this client. The sinks capture a bare this without the
// lifetime_ check used elsewhere, so whoever drops the transport must empty them first, as the
// destructor and setTransport() do. A null transport is left alone.
void ChatClient::attachTransport() {
    if (!transport_) return;
    transport_->setMessageSink([this](const std::vector<ChatMessage>& messages, bool offline) {
        return didReceiveMessages(messages, offline);
    });
    transport_->setConnectionLost([this] { didLoseConnection(); });
    transport_->setAckSink([this](const std::string& messageId, const std::string& from,
                                  ChatTransport::Ack ack) { didReceiveAck(messageId, from, ack); });
    transport_->setBounceSink([this](const std::string& messageId, const std::string& to,
                                     const ChatError& error) { didBounce(messageId, to, error); });
}

// The log-off comes first, so that it still goes to the old transport and the messages waiting on
// it are failed. Its sinks are then emptied, because another owner may keep it alive and it would
// go on reporting here. A null transport is accepted: logins then answer ServerNotReachable.
void ChatClient::setTransport(std::shared_ptr<ChatTransport> transport) {
    logoffWithUnbindDeviceToken(false);
    if (transport_) {
        transport_->setMessageSink(nullptr);
        transport_->setConnectionLost(nullptr);
        transport_->setAckSink(nullptr);
        transport_->setBounceSink(nullptr);
    }
    transport_ = std::move(transport);
    attachTransport();
}

namespace {
// The service refused the account or its password: trying again cannot help.
bool isRefusal(const ChatError& error) {
    return error.errorCode == ChatErrorCode::AuthenticationFailed ||
           error.errorCode == ChatErrorCode::AccountForbidden ||
           error.errorCode == ChatErrorCode::AccountNotFound;
}
// A send that broke with the connection (not one the service refused).
bool isConnectionError(const ChatError& error) {
    // sendAnswered() keeps a message with one of these errors in line for the next connection; any
    // other error ends its send.
    return error.errorCode == ChatErrorCode::ServerNotReachable ||
           error.errorCode == ChatErrorCode::NotLoggedIn;
}
}  // namespace

// Common path of explicit, automatic and repeated logins. The store is opened before the service
// answers, so history can be read and messages can queue up meanwhile. done must not be empty, as
// it is called unchecked; it is not called at all when a log-off, a newer login or the client's
// end comes before the answer.
void ChatClient::loginWithAccount(const std::string& account, const std::string& password,
                                  std::function<void(const std::optional<ChatError>&)> done) {
    if (!transport_) {
        std::weak_ptr<int> alive = lifetime_;
        // Posted rather than called directly, so that done does not run before this function has
        // returned.
        base::RunLoop::main().post([alive, done = std::move(done)] {
            if (!alive.expired())
                done(ChatError{ChatErrorCode::ServerNotReachable, "no chat service"});
        });
        return;
    }
    // Raising the number makes the answer of any earlier login stale. The pending retry is
    // cancelled too, or it would start a second login beside this one.
    const std::uint64_t generation = ++loginGeneration_;
    cancelReconnect();
    // The account's history is there while its login runs: what is written meanwhile is kept.
    if (!isLoggedIn()) {
        // Compared before openStore(), which changes storeAccount_. A different account has not
        // been connected in this session yet, so reconnect() reports its first success as a login,
        // not as a reconnection.
        if (storeAccount_ != account) connectedBefore_ = false;
        openStore(account);
    }
    // Password, flag and observers are set after openStore(), because switching accounts there
    // runs closeStore(), which wipes all of them.
    sessionPassword_ = password;
    loginUnderWay_ = true;
    // The network coming back is the moment to try again (observed per session: tests drop every
    // observer between them).
    auto onNetwork = [this](const base::Notification& n) {
        // A notification carrying the bool false says the network is gone and is ignored; one that
        // carries no bool counts as the network being back.
        if (n.object.isBool() ? n.object.boolValue() : true) reconnectNow();
    };
    auto& center = base::NotificationCenter::defaultCenter();
    customNetworkObserver_ = center.addObserver("kNetworkReachabilityCustom", onNetwork);
    networkObserver_ = center.addObserver("kNetworkReachabilityChangedNotification",
                                          [this](const base::Notification&) { reconnectNow(); });
    std::weak_ptr<int> alive = lifetime_;
    transport_->login(account, password,
                      [this, alive, generation, account, password,
                       done = std::move(done)](const std::optional<ChatError>& error) {
                          // A log-off (or another login) after this one was asked wins.
                          if (alive.expired() || generation != loginGeneration_) return;
                          // Reached only by the newest login, so a stale answer does not clear the
                          // flag of the login that replaced it. A log-off clears the flag in
                          // closeStore().
                          loginUnderWay_ = false;
                          if (!error) {
                              account_ = account;
                              lastAccount_ = account;
                              lastPassword_ = password;
                              connectedBefore_ = true;
                              retryPause_ = kFirstRetryPause;
                              // The store is usually open already. It is not when this login was
                              // asked for while another account was connected: that switch waits
                              // for success, and only now is the other account's store closed and
                              // its waiting messages failed.
                              openStore(account);
                              // Sends what queued up while connecting; it needs account_ set
                              // above, since pumpSends() does nothing without a login.
                              pumpSends();
                          } else if (!isLoggedIn()) {
                              // Refused: the session ends; out of reach: it waits and tries again.
                              if (isRefusal(*error))
                                  closeStore(*error);
                              else
                                  scheduleReconnect();
                          }
                          // Called last, so that done sees the finished state; the callers here
                          // read loginInfo(), which depends on account_.
                          done(error);
                      });
}

// Makes account the open session and lines up what earlier sessions left behind: first the
// messages still unsent, then those held while there was no session, while bounced ones go to
// their recipient's retry round. Nothing is sent from here; pumpSends() does that once the login
// succeeds. Calling it again for the open account changes nothing, and an empty name closes the
// current session without opening another.
void ChatClient::openStore(const std::string& account) {
    if (store_ && storeAccount_ == account) return;
    closeStore(ChatError{ChatErrorCode::NotLoggedIn, "another account logged in"});
    if (account.empty()) return;
    store_ = std::make_unique<ChatMessageStore>(account);
    storeAccount_ = account;
    lastSessionAccount_ = account;
    trimAttachmentCache();
    // What an earlier run left on its way goes first, with what is left of its time; what has
    // no time left fails.
    const double now = base::RunLoop::main().now();
    std::vector<ChatMessage> late;
    for (ChatMessage& m : store_->unsentMessages()) {
        // The limit counts from the time of writing, across restarts. Were kSendLimit 60, a
        // message stamped 1000 would have 20 seconds left at 1040 and would fail at 1060.
        const double left = m.timestamp + kSendLimit - now;
        if (left <= 0) {
            store_->setDeliveryState(m.messageId, ChatDeliveryState::Failed);
            m.deliveryState = ChatDeliveryState::Failed;
            late.push_back(std::move(m));
            continue;
        }
        outbox_.push_back(m.messageId);
        std::weak_ptr<int> alive = lifetime_;
        sendLimits_[m.messageId] =
            base::RunLoop::main().postDelayed(left, [this, alive, id = m.messageId] {
                if (!alive.expired()) expireSend(id);
            });
    }
    // What was written while the account had no session goes now, with a time limit of its own.
    std::vector<ChatMessage> resumed = store_->takeHeldMessages();
    // These get the full limit counted from now: they may have been held for days, and counting
    // from their timestamp would fail them at once.
    for (const ChatMessage& m : resumed) {
        outbox_.push_back(m.messageId);
        std::weak_ptr<int> alive = lifetime_;
        sendLimits_[m.messageId] =
            base::RunLoop::main().postDelayed(kSendLimit, [this, alive, id = m.messageId] {
                if (!alive.expired()) expireSend(id);
            });
    }
    // What came back from its recipient before the app stopped goes again after that recipient's
    // first pause, as it would have in the run that stopped; it is shown failed meanwhile.
    for (const ChatMessage& m : store_->bouncedMessages()) retryBounced(m.to, m.messageId);
    if (late.empty() && resumed.empty()) return;
    std::weak_ptr<int> alive = lifetime_;
    // The store is already up to date; the delegates hear of it on a later turn of the run loop,
    // not in the middle of the login that opened the store. The lists are moved into the task
    // because the locals are gone by then.
    base::RunLoop::main().post([this, alive, late = std::move(late), resumed = std::move(resumed)] {
        if (alive.expired()) return;
        const ChatError error{ChatErrorCode::ServerNotReachable, "not sent in time"};
        for (const auto& m : late)
            eachDelegate([&](ChatClientDelegate& d) { d.didSendMessage(m, error); });
        for (const auto& m : resumed)
            eachDelegate([&](ChatClientDelegate& d) { d.willSendMessage(m); });
    });
}

// Ends the session: stops its timers, drops its observers and queues, closes the store, wipes the
// password, and reports each waiting message as failed with the given error. It may be called with
// no store open; the clean-up is then harmless and nothing is reported.
void ChatClient::closeStore(const ChatError& error) {
    // Messages that waited for a connection that will not come fail; they stay in the history.
    cancelReconnect();
    loginUnderWay_ = false;
    networkObserver_.reset();
    customNetworkObserver_.reset();
    // Answers to sends and uploads still under way carry the old number and are dropped, so they
    // cannot touch the queue of a later session.
    ++sendGeneration_;
    sending_.clear();
    uploading_.clear();
    expired_.clear();
    for (const auto& [id, task] : sendLimits_) base::RunLoop::main().cancel(task);
    sendLimits_.clear();
    for (const auto& [to, round] : bounced_) base::RunLoop::main().cancel(round.task);
    bounced_.clear();
    // Copied out of the store before it is closed, since the delegates are told after store_ is
    // gone. An id whose message was deleted meanwhile yields no report.
    std::vector<ChatMessage> failed;
    for (const std::string& id : std::exchange(outbox_, {})) {
        if (!store_ || !store_->setDeliveryState(id, ChatDeliveryState::Failed)) continue;
        if (auto m = store_->message(id)) failed.push_back(std::move(*m));
    }
    store_.reset();
    storeAccount_.clear();
    // clear() alone would only set the length and could leave the characters in the buffer, so
    // they are overwritten first.
    sessionPassword_.assign(sessionPassword_.size(), '\0');
    sessionPassword_.clear();
    if (failed.empty()) return;
    std::weak_ptr<int> alive = lifetime_;
    base::RunLoop::main().post([this, alive, failed = std::move(failed), error] {
        if (alive.expired()) return;
        for (const auto& m : failed)
            eachDelegate([&](ChatClientDelegate& d) { d.didSendMessage(m, error); });
    });
}

void ChatClient::cancelReconnect() {
    if (reconnectTask_) base::RunLoop::main().cancel(reconnectTask_);
    // Zero stands for "no retry planned"; scheduleReconnect() tests for it to keep at most one
    // timer running.
    reconnectTask_ = 0;
}

// Plans one retry after the current pause. It does nothing without a session, while connected,
// during a login or when a retry is already planned, so it can be called after every failure.
void ChatClient::scheduleReconnect() {
    if (!store_ || isLoggedIn() || loginUnderWay_ || reconnectTask_) return;
    const double pause = retryPause_;
    // The doubled value is for the next round; this one uses the pause read above. With a first
    // pause of 1 and a longest of 60 the waits would be 1, 2, 4, 8, 16, 32, 60, 60.
    retryPause_ = std::min(retryPause_ * 2, kLongestRetryPause);
    std::weak_ptr<int> alive = lifetime_;
    reconnectTask_ = base::RunLoop::main().postDelayed(pause, [this, alive] {
        if (alive.expired()) return;
        // Cleared before reconnect(), because the task has already run and its handle must not be
        // cancelled or taken for a planned retry.
        reconnectTask_ = 0;
        reconnect();
    });
}

// Used when there is reason to expect success at once, such as the network or the app coming back.
// It replaces the planned retry and starts the pauses over from the shortest. After a log-off
// there is no store, so it does not log anyone back in.
void ChatClient::reconnectNow() {
    if (!store_ || isLoggedIn() || loginUnderWay_) return;
    cancelReconnect();
    retryPause_ = kFirstRetryPause;
    reconnect();
}

void ChatClient::reconnect() {
    if (!store_ || isLoggedIn() || loginUnderWay_) return;
    // Read before the login, whose success sets connectedBefore_. A session that was connected
    // earlier is reported as an automatic reconnection; one still waiting for its first success is
    // reported as the login the user asked for.
    const bool announced = connectedBefore_;
    if (announced) eachDelegate([](ChatClientDelegate& d) { d.willAutoReconnect(); });
    // storeAccount_ names the open store, so openStore() returns early and does not wipe the
    // password that is passed here by reference.
    loginWithAccount(
        storeAccount_, sessionPassword_, [this, announced](const std::optional<ChatError>& e) {
            if (!announced) {
                const base::Value info = e ? base::Value() : loginInfo();
                eachDelegate([&](ChatClientDelegate& d) { d.didLoginWithInfo_error(info, e); });
                return;
            }
            eachDelegate([&](ChatClientDelegate& d) { d.didAutoReconnectFinishedWithError(e); });
        });
}

void ChatClient::asyncLoginWithUsername_password_completion(const std::string& account,
                                                            const std::string& password,
                                                            LoginCompletion completion) {
    // The record takes the account name but not the password.
    CallRecord::add(kChatClient, "asyncLoginWithUsername_password_completion",
                    base::Value(account));
    loginWithAccount(
        account, password,
        [this, completion = std::move(completion)](const std::optional<ChatError>& e) {
            const base::Value info = e ? base::Value() : loginInfo();
            // The caller's completion runs before the delegates are told, and it may be empty.
            if (completion) completion(info, e);
            eachDelegate([&](ChatClientDelegate& d) { d.didLoginWithInfo_error(info, e); });
        });
}

// Repeats the last successful login of this client; a log-off leaves that account and password in
// place. The result goes to a delegate call of its own, so screens can tell it from a login by
// hand.
void ChatClient::autoLogin() {
    loginWithAccount(lastAccount_, lastPassword_, [this](const std::optional<ChatError>& e) {
        const base::Value info = e ? base::Value() : loginInfo();
        eachDelegate([&](ChatClientDelegate& d) { d.didAutoLoginWithInfo_error(info, e); });
    });
}

// Handles the transport's report that an established connection ended. The store stays open, so
// history remains readable and new messages queue up until the next login. A report that comes
// while not logged in is ignored, because a failing login is handled by its own callback.
void ChatClient::didLoseConnection() {
    if (!isLoggedIn()) return;
    // Cleared before scheduleReconnect(), which does nothing while the client counts as logged in.
    account_.clear();
    // The messages under way go again after the next login: their answers, if any, are dropped.
    dropSending();
    retryPause_ = kFirstRetryPause;
    scheduleReconnect();
}

// Logs off at once. The transport is told while account_ still holds the name, then the session is
// closed and its waiting messages fail. The raised loginGeneration_ also discards a login still
// under way, so its late success cannot bring the session back. The result is nullopt in every
// case.
std::optional<ChatError> ChatClient::logoffWithUnbindDeviceToken(bool unbind) {
    CallRecord::add(kChatClient, "logoffWithUnbindDeviceToken", base::Value(unbind));
    ++loginGeneration_;
    cancelReconnect();
    if (transport_ && isLoggedIn()) transport_->logoff(account_, unbind);
    account_.clear();
    closeStore(ChatError{ChatErrorCode::NotLoggedIn, "logged off"});
    return std::nullopt;
}

void ChatClient::asyncLogoffWithUnbindDeviceToken(bool unbind) {
    CallRecord::add(kChatClient, "asyncLogoffWithUnbindDeviceToken", base::Value(unbind));
    // The client forgets the account at once (so a new login may follow right away); the service
    // hears of it in the background.
    ++loginGeneration_;
    cancelReconnect();
    const std::string account = std::exchange(account_, std::string());
    closeStore(ChatError{ChatErrorCode::NotLoggedIn, "logged off"});
    if (account.empty() || !transport_) return;
    // Held weakly, so a transport replaced before the task runs is not kept alive for it. The
    // account is passed by copy, because account_ may name a new login by then.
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

// Keeps the delegate weakly, so its owner must hold it. Removing it first means a delegate added
// twice is still called once per event, in the place of its latest registration. One that has
// already expired is not added.
void ChatClient::addDelegate(std::weak_ptr<ChatClientDelegate> delegate) {
    auto strong = delegate.lock();
    if (!strong) return;
    removeDelegate(strong.get());
    delegates_.push_back(std::move(delegate));
}

// Expired entries are swept out on the same pass, so the list does not fill up with dead
// delegates.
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
    // Locking keeps the delegate alive during its call. One removed in the middle of the round is
    // still called if it is alive, because the round works on the copy.
    for (const auto& weak : delegates)
        if (auto delegate = weak.lock()) call(*delegate);
}

namespace {
// Extensions an attachment file may have, by body type; a file body keeps its name's extension
// when it is one of these.
const char* extensionFor(int bodyType, bool thumbnail) {
    if (thumbnail) return "jpg";
    switch (bodyType) {
        case ChatBodyType::Image:
            return "jpg";
        case ChatBodyType::Voice:
            return "amr";
        case ChatBodyType::Video:
            return "mp4";
        default:
            return "bin";
    }
}
bool hasAttachment(int bodyType) {
    // Naming, copying, uploading and downloading all skip bodies of other types. A new attachment
    // type has to be added here and in extensionFor() and contentTypeFor().
    return bodyType == ChatBodyType::Image || bodyType == ChatBodyType::Voice ||
           bodyType == ChatBodyType::Video || bodyType == ChatBodyType::File;
}
// A message id as a file name: ids of our own making pass as they are, anything else (ids come
// from other devices) becomes its digest.
std::string fileStem(const std::string& messageId) {
    // The accepted characters leave out '/' and '.', so an id such as "a/b" cannot name another
    // folder and becomes a digest instead. trimAttachmentCache() also depends on the missing '.',
    // as it cuts a file name at the first one to get the stem back.
    const bool plain = !messageId.empty() && messageId.size() <= 64 &&
                       std::all_of(messageId.begin(), messageId.end(), [](unsigned char c) {
                           return std::isalnum(c) || c == '-' || c == '_';
                       });
    return plain ? messageId : base::crypto::md5Hex(base::crypto::ByteView(messageId));
}
const char* contentTypeFor(int bodyType) {
    switch (bodyType) {
        case ChatBodyType::Image:
            return "image/jpeg";
        case ChatBodyType::Voice:
            return "audio/amr";
        case ChatBodyType::Video:
            return "video/mp4";
        default:
            return "application/octet-stream";
    }
}
}  // namespace

// Decodes the whole file to learn its length, which takes time for large ones. Fractions are cut
// off, so 3.9 seconds gives 3; a file that cannot be decoded gives 0, which callers treat as
// unknown.
int ChatClient::voiceDurationOfFile(const std::string& path) {
    const auto pcm = media::decodeAudioFile(path);
    return pcm ? static_cast<int>(pcm->duration()) : 0;
}

namespace {
// A video with id "m-1" gets "m-1.mp4" in the store's folder and "m-1-thumb.jpg" for its
// thumbnail. The store is a parameter because sendMessage() may be writing to one that is not the
// open session's.
std::string attachmentPathIn(const ChatMessageStore& store, const std::string& messageId,
                             int bodyType, bool thumbnail) {
    return store.attachmentFolder() + "/" + fileStem(messageId) + (thumbnail ? "-thumb." : ".") +
           extensionFor(bodyType, thumbnail);
}
}  // namespace

std::string ChatClient::attachmentPath(const std::string& messageId, int bodyType,
                                       bool thumbnail) const {
    if (!store_) return {};
    return attachmentPathIn(*store_, messageId, bodyType, thumbnail);
}

// Takes a batch from the transport: corrects stamps and flags, stores it, and tells delegates
// about the messages that are new. The result lists which were kept and which refused, so the
// transport can answer their senders. Without an open store the result is empty and nothing is
// claimed as kept.
ChatTransport::Received ChatClient::didReceiveMessages(const std::vector<ChatMessage>& messages,
                                                       bool offline) {
    if (!store_) return {};
    // Stamps are stored in seconds, whichever unit the sender used, so that the conversations'
    // order compares like with like. A stamp further ahead of this device's clock than two honest
    // clocks disagree is the sender's say only (a date in 2099 would keep its conversation on
    // top): it counts as the time of arrival.
    constexpr double kClockSkew = 600;
    const double now = base::RunLoop::main().now();
    std::vector<ChatMessage> prepared;
    for (auto message : messages) {
        message.timestamp = chatkit::timestampSeconds(message.timestamp);
        // With the clock at 1000, a stamp of 1500 is within the 600 seconds allowed and stays,
        // while 1700 becomes 1000.
        if (message.timestamp > now + kClockSkew) message.timestamp = now;
        // These flags describe this device's view, so whatever the sender put in them is
        // overwritten.
        message.isSender = false;
        message.isRead = false;
        message.isReadAcked = false;
        prepared.push_back(std::move(message));
    }
    // A received message's files go to paths of the client's making, named by the message's key
    // in the store (never the sender's paths).
    auto nameFiles = [this](ChatMessage& message) {
        // Handed to the store instead of being done in the loop above, because the key under which
        // the store files a message can differ from the id on the wire. Paths the sender filled in
        // are cleared for every body, including those without an attachment.
        for (auto& body : message.messageBodies) {
            body.localPath.clear();
            body.thumbnailLocalPath.clear();
            if (!hasAttachment(body.messageBodyType)) continue;
            body.localPath = attachmentPath(message.messageId, body.messageBodyType);
            // Nothing is downloaded here; the file is fetched when fetchMessageAttachment() is
            // called.
            body.attachmentStatus = ChatAttachmentStatus::Pending;
            if (!body.thumbnailRemotePath.empty())
                body.thumbnailLocalPath =
                    attachmentPath(message.messageId, body.messageBodyType, true);
        }
    };
    ChatTransport::Received received;
    const std::vector<ChatMessage> fresh =
        store_->insertMessages(prepared, &received.kept, nameFiles, &received.refused);
    // A sender whose id names another message here already: the one stored stays, and the
    // transport tells the sender this one was refused.
    for (const std::size_t place : received.refused)
        base::logWarning() << "ChatClient: a message from " << prepared[place].from
                           << " reuses the id " << prepared[place].messageId
                           << " of another message; refused";
    // With nothing new the delegates stay quiet, but the transport still gets the result so that
    // it can answer the senders.
    if (fresh.empty()) return received;
    if (offline) {
        // Offline messages arrive as one batch followed by an end signal, live ones through a call
        // each. Either way the unread count is announced once, after all of them.
        eachDelegate([&](ChatClientDelegate& d) { d.didReceiveOfflineMessages(fresh); });
        eachDelegate([](ChatClientDelegate& d) { d.didFinishedReceiveOfflineMessages(); });
    } else {
        for (const auto& message : fresh)
            eachDelegate([&](ChatClientDelegate& d) { d.didReceiveMessage(message); });
    }
    eachDelegate([](ChatClientDelegate& d) { d.didUnreadMessagesCountChanged(); });
    return received;
}

void ChatClient::didReceiveAck(const std::string& messageId, const std::string& from,
                               ChatTransport::Ack ack) {
    if (!store_) return;
    auto m = store_->message(messageId);
    // Only the recipient speaks for a message: anyone else knowing its id changes nothing.
    if (!m || !m->isSender || m->to != from) return;
    if (ack == ChatTransport::Ack::Delivered) {
        store_->setDeliveredAcked(messageId);
        // The copy in hand is changed to match the store, so delegates get the new state without a
        // second read.
        m->isDeliveredAcked = true;
        eachDelegate([&](ChatClientDelegate& d) { d.didReceiveHasDeliveredResponse(*m); });
    } else {
        store_->setReadAcked(messageId);
        m->isReadAcked = true;
        eachDelegate([&](ChatClientDelegate& d) { d.didReceiveHasReadResponse(*m); });
    }
}

std::int64_t ChatClient::loadTotalUnreadMessagesCountFromDatabase() const {
    return store_ ? store_->totalUnreadCount() : 0;
}

std::int64_t ChatClient::unreadMessagesCountInConversation(const std::string& chatter) const {
    return store_ ? store_->unreadCountInConversation(chatter) : 0;
}

void ChatClient::markAllMessagesAsReadInConversation(const std::string& chatter) {
    if (!store_) return;
    store_->markAllMessagesAsReadInConversation(chatter);
    eachDelegate([](ChatClientDelegate& d) { d.didUnreadMessagesCountChanged(); });
}

bool ChatClient::markMessageAsRead(const std::string& messageId) {
    if (!store_ || !store_->markMessageAsRead(messageId)) return false;
    eachDelegate([](ChatClientDelegate& d) { d.didUnreadMessagesCountChanged(); });
    return true;
}

bool ChatClient::markMessagesAsRead(const std::vector<std::string>& messageIds) {
    // One announcement covers the whole list, and there is none when no message changed.
    if (!store_ || store_->markMessagesAsRead(messageIds) == 0) return false;
    eachDelegate([](ChatClientDelegate& d) { d.didUnreadMessagesCountChanged(); });
    return true;
}

std::vector<std::string> ChatClient::conversationChatters() const {
    return store_ ? store_->conversationChatters() : std::vector<std::string>{};
}

std::vector<ChatConversation> ChatClient::conversations() const {
    return store_ ? store_->conversations() : std::vector<ChatConversation>{};
}

std::vector<ChatMessage> ChatClient::loadMessages(const std::string& chatter, double before,
                                                  int count) const {
    return store_ ? store_->loadMessages(chatter, before, count) : std::vector<ChatMessage>{};
}

std::optional<ChatMessage> ChatClient::latestMessage(const std::string& chatter) const {
    return store_ ? store_->latestMessage(chatter) : std::nullopt;
}

std::optional<ChatMessage> ChatClient::message(const std::string& messageId) const {
    return store_ ? store_->message(messageId) : std::nullopt;
}

// Deletes a message and its local files. The record is read first, because its paths and unread
// state are needed after it is gone, and files are touched only once the store has removed it. A
// message still waiting to be sent is not taken out of outbox_ here; pumpSends() drops the id when
// it no longer finds the message.
bool ChatClient::removeMessage(const std::string& messageId) {
    if (!store_) return false;
    auto m = store_->message(messageId);
    if (!m || !store_->removeMessage(messageId)) return false;
    for (const auto& body : m->messageBodies) {
        if (!body.localPath.empty()) base::FileManager::remove(body.localPath);
        if (!body.thumbnailLocalPath.empty()) base::FileManager::remove(body.thumbnailLocalPath);
    }
    if (!m->isRead) eachDelegate([](ChatClientDelegate& d) { d.didUnreadMessagesCountChanged(); });
    return true;
}

void ChatClient::removeConversation(const std::string& chatter) {
    if (!store_) return;
    const bool hadUnread = store_->unreadCountInConversation(chatter) > 0;
    // Files are deleted before the conversation, as their paths are known only from its messages.
    // The zero and the largest int ask for the conversation without a limit on time or count.
    for (const auto& m : store_->loadMessages(chatter, 0, std::numeric_limits<int>::max()))
        for (const auto& body : m.messageBodies) {
            if (!body.localPath.empty()) base::FileManager::remove(body.localPath);
            if (!body.thumbnailLocalPath.empty())
                base::FileManager::remove(body.thumbnailLocalPath);
        }
    store_->removeConversation(chatter);
    if (hadUnread) eachDelegate([](ChatClientDelegate& d) { d.didUnreadMessagesCountChanged(); });
}

bool ChatClient::updateMessageExt(const ChatMessage& message) {
    // Only ext is saved; other fields the caller changed in message are not passed on.
    return store_ && store_->updateExt(message.messageId, message.ext);
}

// Stores a message and starts it on its way. It is queued in the open session, held for the last
// account's next session, or kept in memory when the store cannot take it. The returned copy shows
// the state at that moment; later changes come through didSendMessage(). nullopt means there was
// no recipient, or no account has had a session yet.
std::optional<ChatMessage> ChatClient::sendMessage(const std::string& to,
                                                   std::vector<ChatMessageBody> bodies,
                                                   base::Value ext) {
    if (to.empty()) return std::nullopt;
    // Without a session the message goes into the history of the account whose session ended
    // last, failed, and waits for that account's next session.
    std::unique_ptr<ChatMessageStore> held;
    // A second store opened just for this call when no session is open; it closes when the
    // function returns.
    if (!store_) {
        if (lastSessionAccount_.empty()) return std::nullopt;
        held = std::make_unique<ChatMessageStore>(lastSessionAccount_);
    }
    ChatMessageStore& store = held ? *held : *store_;
    ChatMessage m;
    m.messageId = base::crypto::uuidString();
    m.messageType = ChatMessageType::Chat;
    m.conversationChatter = to;
    m.from = held ? lastSessionAccount_ : storeAccount_;
    m.to = to;
    m.messageBodies = std::move(bodies);
    m.timestamp = base::RunLoop::main().now();
    m.isSender = true;
    m.isRead = true;
    m.deliveryState = held ? ChatDeliveryState::Failed : ChatDeliveryState::Delivering;
    // An ext that is not a dictionary is dropped rather than stored.
    m.ext = ext.isDictionary() ? std::move(ext) : base::Value();
    // The files travel from the client's own folder: a copy named by the message.
    base::FileManager::createDirectory(store.attachmentFolder());
    for (auto& body : m.messageBodies) {
        if (!hasAttachment(body.messageBodyType) || body.localPath.empty()) continue;
        const std::string own = attachmentPathIn(store, m.messageId, body.messageBodyType, false);
        // When the copy fails the message is still stored and queued; the Failed mark makes
        // uploadAndSend() end it with AttachmentFailed.
        if (body.localPath != own && !base::FileManager::copy(body.localPath, own)) {
            body.attachmentStatus = ChatAttachmentStatus::Failed;
            continue;
        }
        body.localPath = own;
        // Downloaded here means that the file is on this device, the same state a fetched
        // attachment ends in.
        body.attachmentStatus = ChatAttachmentStatus::Downloaded;
        if (auto bytes = base::FileManager::readFile(own))
            body.fileLength = static_cast<std::int64_t>(bytes->size());
        // A voice's length comes from its content (AMR or WAV, whatever the file's name says).
        if (body.messageBodyType == ChatBodyType::Voice && body.duration <= 0)
            body.duration = voiceDurationOfFile(own);
        // The thumbnail is optional: if it cannot be copied its path is cleared, so needsUpload()
        // does not wait for it and the message goes out without one.
        if (!body.thumbnailLocalPath.empty()) {
            const std::string thumb =
                attachmentPathIn(store, m.messageId, body.messageBodyType, true);
            if (body.thumbnailLocalPath == thumb ||
                base::FileManager::copy(body.thumbnailLocalPath, thumb))
                body.thumbnailLocalPath = thumb;
            else
                body.thumbnailLocalPath.clear();
        }
    }
    // What was written while the device had no room goes first, when it can be kept now.
    if (!unstored_.empty()) keepUnstored();
    // While older messages still wait for room, a new one joins them without being tried, because
    // a small message that happened to fit would overtake them.
    if (!unstored_.empty() || !store.insertMessage(m)) {
        // No room to keep it: it waits in memory, shown failed, and is kept and sent once there
        // is room. Never on its way without being kept (a restart would lose it unseen).
        m.deliveryState = ChatDeliveryState::Failed;
        unstored_.push_back(m);
        eachDelegate([&](ChatClientDelegate& d) { d.willSendMessage(m); });
        std::weak_ptr<int> alive = lifetime_;
        // The failure is reported on a later turn, after willSendMessage() and after the caller
        // has received the message and its id.
        base::RunLoop::main().post([this, alive, m] {
            if (alive.expired()) return;
            const ChatError error{ChatErrorCode::StorageFull, "no room to keep the message"};
            eachDelegate([&](ChatClientDelegate& d) { d.didSendMessage(m, error); });
        });
        scheduleKeepUnstored();
        return m;
    }
    eachDelegate([&](ChatClientDelegate& d) { d.willSendMessage(m); });
    if (held) {
        // Marks the message for takeHeldMessages(), through which openStore() puts it in line at
        // this account's next login. Until then it is shown as failed.
        store.holdForSession(m.messageId);
        std::weak_ptr<int> alive = lifetime_;
        base::RunLoop::main().post([this, alive, m] {
            if (alive.expired()) return;
            const ChatError error{ChatErrorCode::NotLoggedIn, "no chat session"};
            eachDelegate([&](ChatClientDelegate& d) { d.didSendMessage(m, error); });
        });
        return m;
    }
    enqueueSend(m.messageId);
    return m;
}

// Plans the next attempt to store what is waiting in memory. As with reconnecting, one timer runs
// at a time and the pause doubles up to the longest; keepUnstored() sets it back after each
// message it manages to store.
void ChatClient::scheduleKeepUnstored() {
    if (keepTask_ || unstored_.empty()) return;
    const double pause = keepPause_;
    keepPause_ = std::min(keepPause_ * 2, kLongestRetryPause);
    std::weak_ptr<int> alive = lifetime_;
    keepTask_ = base::RunLoop::main().postDelayed(pause, [this, alive] {
        if (alive.expired()) return;
        keepTask_ = 0;
        keepUnstored();
    });
}

// Moves messages from memory into their stores, oldest first. It stops at the first one that does
// not fit, leaves it at the front and plans another attempt, so the order of writing is kept.
void ChatClient::keepUnstored() {
    while (!unstored_.empty()) {
        ChatMessage m = unstored_.front();
        // Into the history of the account that wrote it: the session's, or kept for its next one.
        const bool session = store_ && storeAccount_ == m.from;
        std::unique_ptr<ChatMessageStore> other;
        if (!session) other = std::make_unique<ChatMessageStore>(m.from);
        ChatMessageStore& store = session ? *store_ : *other;
        m.deliveryState = session ? ChatDeliveryState::Delivering : ChatDeliveryState::Failed;
        if (!store.insertMessage(m)) return scheduleKeepUnstored();
        unstored_.pop_front();
        keepPause_ = kFirstRetryPause;
        if (!session) {
            // The author's session is not open, so the message stays failed and waits there for
            // the next login, as one written without a session does. No delegate is told, since it
            // was already reported failed.
            store.holdForSession(m.messageId);
            continue;
        }
        // Announced a second time, because the message was shown failed and is now on its way
        // again.
        eachDelegate([&](ChatClientDelegate& d) { d.willSendMessage(m); });
        enqueueSend(m.messageId);
    }
}

// Puts a message back in line under its old id, with a fresh time limit. Files uploaded earlier
// keep their remote paths and are not uploaded again. nullopt comes back for a received message,
// for one still being delivered and for one already in line, so two quick taps do not send it
// twice.
std::optional<ChatMessage> ChatClient::resendMessage(const std::string& messageId) {
    if (!store_) return std::nullopt;
    auto m = store_->message(messageId);
    if (!m || !m->isSender || m->deliveryState == ChatDeliveryState::Delivering ||
        std::find(outbox_.begin(), outbox_.end(), messageId) != outbox_.end())
        return std::nullopt;
    m->deliveryState = ChatDeliveryState::Delivering;
    store_->setDeliveryState(messageId, m->deliveryState);
    eachDelegate([&](ChatClientDelegate& d) { d.willSendMessage(*m); });
    enqueueSend(messageId);
    return m;
}

// Lines up a stored message, starts its time limit and tries to send at once. An id already in
// line keeps its place, but its limit starts over. The limit runs while offline too, so a message
// does not wait for a connection forever.
void ChatClient::enqueueSend(const std::string& messageId) {
    if (std::find(outbox_.begin(), outbox_.end(), messageId) == outbox_.end())
        outbox_.push_back(messageId);
    auto& main = base::RunLoop::main();
    if (auto it = sendLimits_.find(messageId); it != sendLimits_.end()) main.cancel(it->second);
    std::weak_ptr<int> alive = lifetime_;
    sendLimits_[messageId] = main.postDelayed(kSendLimit, [this, alive, messageId] {
        if (!alive.expired()) expireSend(messageId);
    });
    pumpSends();
}

namespace {
// Whether a message still has a file (or a picture's thumbnail) to upload before it can go.
bool needsUpload(const ChatMessage& m) {
    // uploadAndSend() applies the same test to each body. The two must agree: if this said no
    // while a file was still missing, later messages would overtake the one being uploaded.
    for (const auto& body : m.messageBodies) {
        if (!hasAttachment(body.messageBodyType)) continue;
        if (body.remotePath.empty() ||
            (!body.thumbnailLocalPath.empty() && body.thumbnailRemotePath.empty()))
            return true;
    }
    return false;
}
}  // namespace

// Starts waiting messages in order until the window is full. Those under way stay in outbox_ and
// are marked in sending_, so a broken connection leaves their order intact. With room for three
// and A, B, C, D in line, where B is a picture, A and B start; C follows once B's files are up,
// and D waits until one is answered.
void ChatClient::pumpSends() {
    if (!isLoggedIn()) return;
    for (auto it = outbox_.begin(); it != outbox_.end();) {
        // A copy, because the id is still needed after its entry is erased from outbox_.
        const std::string id = *it;
        if (sending_.count(id)) {
            // Nothing written after a message whose files are going up overtakes it.
            if (id == uploading_) return;
            ++it;
            continue;
        }
        if (sending_.size() >= kSendWindow) return;
        // A message deleted while it waited is gone from the line too.
        auto m = store_ ? store_->message(id) : std::nullopt;
        if (!m) {
            it = outbox_.erase(it);
            if (auto limit = sendLimits_.find(id); limit != sendLimits_.end()) {
                base::RunLoop::main().cancel(limit->second);
                sendLimits_.erase(limit);
            }
            continue;
        }
        sending_.insert(id);
        const bool upload = needsUpload(*m);
        // Set before the call, since uploadAndSend() clears it itself once the message has gone
        // out.
        if (upload) uploading_ = id;
        uploadAndSend(id, sendGeneration_);
        if (upload) return;
        ++it;
    }
}

// Forgets which messages are under way without taking them out of outbox_, so the next pump starts
// again from the front. The new generation makes their late answers void. Those whose time ran out
// meanwhile are failed now, with false passed so that finishSend() does not start new sends in the
// middle of this.
void ChatClient::dropSending() {
    ++sendGeneration_;
    sending_.clear();
    uploading_.clear();
    for (const std::string& id : std::exchange(expired_, {}))
        finishSend(id, ChatError{ChatErrorCode::ServerNotReachable, "not sent in time"}, false);
}

void ChatClient::expireSend(const std::string& messageId) {
    // The timer has just run, so its handle is dropped without being cancelled.
    sendLimits_.erase(messageId);
    if (std::find(outbox_.begin(), outbox_.end(), messageId) == outbox_.end()) return;
    // One under way fails when its answer says the connection broke.
    if (sending_.count(messageId)) {
        // An answer may still come: success counts even after the limit, and a connection error
        // then fails the message instead of putting it back in line.
        expired_.insert(messageId);
        return;
    }
    finishSend(messageId, ChatError{ChatErrorCode::ServerNotReachable, "not sent in time"});
}

// Every send and upload result passes through here. A stale generation, or an id no longer under
// way, is ignored. A connection error keeps the message in line unless its time is up; any other
// result is final and goes to finishSend().
void ChatClient::sendAnswered(const std::string& messageId, std::uint64_t generation,
                              const std::optional<ChatError>& error) {
    if (generation != sendGeneration_ || !sending_.count(messageId)) return;
    if (error && isConnectionError(*error) && !expired_.count(messageId) && store_) {
        // The connection broke under it: it and the ones after it stay in line for the next
        // connection (those out of time fail). Still connected as far as the client knows: the
        // transport's own loss report follows, or a second later they go again.
        dropSending();
        if (isLoggedIn()) {
            std::weak_ptr<int> alive = lifetime_;
            // Compared when the timer runs: if the queue was reset again or the session closed
            // meanwhile, that event decides what happens next and this pump is skipped.
            const std::uint64_t current = sendGeneration_;
            base::RunLoop::main().postDelayed(kFirstRetryPause, [this, alive, current] {
                if (!alive.expired() && current == sendGeneration_) pumpSends();
            });
        }
        return;
    }
    // Finishing first takes the id out of outbox_; resendMessage() would turn it down in the retry
    // round if it were still in line.
    finishSend(messageId, error);
    if (error && error->errorCode == ChatErrorCode::MessageBounced) {
        if (auto m = store_ ? store_->message(messageId) : std::nullopt)
            retryBounced(m->to, messageId);
    }
}

void ChatClient::didBounce(const std::string& messageId, const std::string& to,
                           const ChatError& error) {
    if (!store_) return;
    auto m = store_->message(messageId);
    // Only the recipient's address speaks for a message; one in line again answers for itself.
    if (!m || !m->isSender || m->to != to ||
        std::find(outbox_.begin(), outbox_.end(), messageId) != outbox_.end())
        return;
    // Only what came back for now (a full store) goes again; a refusal (the recipient has
    // another message under this id) would come back every time.
    const bool again = error.errorCode == ChatErrorCode::MessageBounced;
    if (again)
        store_->setBounced(messageId);
    else
        store_->setDeliveryState(messageId, ChatDeliveryState::Failed);
    // Delegates are told only when the message turns from another state to failed, so one that
    // bounces again while already shown failed is not reported twice.
    if (m->deliveryState != ChatDeliveryState::Failed) {
        m->deliveryState = ChatDeliveryState::Failed;
        eachDelegate([&](ChatClientDelegate& d) { d.didSendMessage(*m, error); });
    }
    if (again) retryBounced(to, messageId);
}

// Collects the bounced messages of one recipient and sends them again together after a pause.
// Three messages returned by the same full mailbox share one timer, and other recipients are not
// slowed down. The pause doubles with each round for that recipient, up to kLongestRetryPause;
// closeStore() drops the rounds.
void ChatClient::retryBounced(const std::string& to, const std::string& messageId) {
    BouncedRound& round = bounced_[to];
    if (std::find(round.ids.begin(), round.ids.end(), messageId) == round.ids.end())
        round.ids.push_back(messageId);
    if (round.task) return;
    const double pause = round.pause;
    round.pause = std::min(round.pause * 2, kLongestRetryPause);
    std::weak_ptr<int> alive = lifetime_;
    round.task = base::RunLoop::main().postDelayed(pause, [this, alive, to] {
        if (alive.expired()) return;
        auto it = bounced_.find(to);
        if (it == bounced_.end()) return;
        // Cleared before the messages go out again, so that one bouncing anew can start the next
        // timer. The ids are taken out of the round for the same reason: the list may grow while
        // the loop runs.
        it->second.task = 0;
        // In the order written; one deleted, resent by hand or sent meanwhile is left alone.
        for (const std::string& id : std::exchange(it->second.ids, {})) {
            auto m = store_ ? store_->message(id) : std::nullopt;
            if (m && m->deliveryState == ChatDeliveryState::Failed) resendMessage(id);
        }
    });
}

// Takes one step per call: it uploads the first missing file, saves its address and calls itself
// again, and sends the message when nothing is missing. A picture with a thumbnail takes three
// calls: file, thumbnail, message. A generation that no longer matches ends the chain.
void ChatClient::uploadAndSend(const std::string& messageId, std::uint64_t generation) {
    auto m = store_ ? store_->message(messageId) : std::nullopt;
    if (!m || generation != sendGeneration_) return;
    if (!transport_) {
        std::weak_ptr<int> alive = lifetime_;
        // Posted, because sendAnswered() can erase from outbox_ while pumpSends() is still walking
        // it. MessageRejected is not a connection error, so the message fails instead of staying
        // in line.
        base::RunLoop::main().post([this, alive, messageId, generation] {
            if (!alive.expired())
                sendAnswered(messageId, generation,
                             ChatError{ChatErrorCode::MessageRejected, "no chat service"});
        });
        return;
    }
    // One attachment at a time: the next step starts from the stored record again.
    for (std::size_t i = 0; i < m->messageBodies.size(); ++i) {
        const auto& body = m->messageBodies[i];
        const bool needsThumb =
            !body.thumbnailLocalPath.empty() && body.thumbnailRemotePath.empty();
        if (!hasAttachment(body.messageBodyType) || (!body.remotePath.empty() && !needsThumb))
            continue;
        if (body.localPath.empty() || body.attachmentStatus == ChatAttachmentStatus::Failed) {
            std::weak_ptr<int> alive = lifetime_;
            base::RunLoop::main().post([this, alive, messageId, generation] {
                if (!alive.expired())
                    sendAnswered(messageId, generation,
                                 ChatError{ChatErrorCode::AttachmentFailed, "the file is missing"});
            });
            return;
        }
        // The file goes up before its thumbnail, so a remote path already present means the
        // thumbnail is what is missing.
        const bool thumb = !body.remotePath.empty();
        std::weak_ptr<int> alive = lifetime_;
        transport_->uploadFile(
            thumb ? body.thumbnailLocalPath : body.localPath,
            thumb ? "image/jpeg" : contentTypeFor(body.messageBodyType),
            [this, alive, messageId, generation, i, thumb](const std::string& url,
                                                           const std::optional<ChatError>& error) {
                if (alive.expired() || !store_ || generation != sendGeneration_) return;
                // An upload that broke with the connection goes again later.
                if (error && !isLoggedIn())
                    return sendAnswered(
                        messageId, generation,
                        ChatError{ChatErrorCode::ServerNotReachable, error->description});
                if (error) return sendAnswered(messageId, generation, error);
                auto stored = store_->message(messageId);
                if (!stored || i >= stored->messageBodies.size()) return;
                (thumb ? stored->messageBodies[i].thumbnailRemotePath
                       : stored->messageBodies[i].remotePath) = url;
                // Saved after each file, so that a new attempt after a lost connection or a
                // restart uploads only what is still missing.
                store_->updateMessage(*stored);
                uploadAndSend(messageId, generation);
            });
        return;
    }
    std::weak_ptr<int> alive = lifetime_;
    transport_->sendMessage(
        *m, [this, alive, messageId, generation](const std::optional<ChatError>& error) {
            if (!alive.expired()) sendAnswered(messageId, generation, error);
        });
    // Its files are up and it is on its way: the ones after it may follow.
    if (uploading_ == messageId) {
        uploading_.clear();
        pumpSends();
    }
}

// Gives a message its final result: removes it from the line and from every set and timer that
// mentions it, stores the state, tells the delegates and, unless next is false, starts the
// following ones. No error means delivered. messageId must not refer into the containers emptied
// here.
void ChatClient::finishSend(const std::string& messageId, const std::optional<ChatError>& error,
                            bool next) {
    if (!store_) return;
    std::erase(outbox_, messageId);
    sending_.erase(messageId);
    if (uploading_ == messageId) uploading_.clear();
    expired_.erase(messageId);
    if (auto it = sendLimits_.find(messageId); it != sendLimits_.end()) {
        base::RunLoop::main().cancel(it->second);
        sendLimits_.erase(it);
    }
    // Bounced messages are marked apart from other failures, so that openStore() finds them after
    // a restart and tries them again.
    if (error && error->errorCode == ChatErrorCode::MessageBounced)
        store_->setBounced(messageId);
    else
        store_->setDeliveryState(messageId,
                                 error ? ChatDeliveryState::Failed : ChatDeliveryState::Delivered);
    if (auto m = store_->message(messageId))
        eachDelegate([&](ChatClientDelegate& d) { d.didSendMessage(*m, error); });
    if (next) pumpSends();
}

// Tells the sender that a message was read, at most once per message. Without a connection nothing
// is marked, so a later call can still send it. The stored record decides whether it was sent
// before, not the caller's copy, which may be out of date.
void ChatClient::sendReadAck(const ChatMessage& message) {
    if (!store_ || !isLoggedIn() || message.isSender) return;
    auto stored = store_->message(message.messageId);
    if (!stored || stored->isReadAcked) return;
    store_->setReadAcked(message.messageId);
    if (transport_) transport_->sendReadAck(asTheSenderNamedIt(*stored));
}

// The sender knows the message by the id it gave it, while the store may have filed it under
// another. An acknowledgement with the store's key would mean nothing to the sender; where no wire
// id is known the message keeps its id.
ChatMessage ChatClient::asTheSenderNamedIt(ChatMessage message) const {
    if (store_) {
        std::string wire = store_->wireId(message.messageId);
        if (!wire.empty()) message.messageId = std::move(wire);
    }
    return message;
}

void ChatClient::sendReadAcks(const std::vector<ChatMessage>& messages) {
    if (!store_ || !isLoggedIn()) return;
    std::vector<std::string> ids;
    ids.reserve(messages.size());
    for (const auto& m : messages)
        if (!m.isSender) ids.push_back(m.messageId);
    // The store picks out the messages that still need an acknowledgement in one call, instead of
    // a read and a write for each.
    for (const auto& stored : store_->takeReadAcks(ids))
        if (transport_) transport_->sendReadAck(asTheSenderNamedIt(stored));
}

// Downloads the first body's file and records each stage in the store: Downloading, then the
// result through attachmentFetched(). done may be empty. A request that cannot start is answered
// through done on a later turn; if the session closes or the message is deleted during the
// download, done is not called.
void ChatClient::fetchMessageAttachment(const std::string& messageId, AttachmentDone done) {
    auto m = store_ ? store_->message(messageId) : std::nullopt;
    auto fail = [this, done](ChatMessage message, const char* why) {
        std::weak_ptr<int> alive = lifetime_;
        base::RunLoop::main().post([alive, done, message = std::move(message), why] {
            if (!alive.expired() && done)
                done(message, ChatError{ChatErrorCode::AttachmentFailed, why});
        });
    };
    if (!m || m->messageBodies.empty()) return fail(m.value_or(ChatMessage{}), "no such message");
    const auto& body = m->messageBodies.front();
    if (!hasAttachment(body.messageBodyType) || body.remotePath.empty() || !transport_)
        return fail(*m, "no attachment");
    // Made anew from the message id, whatever path the record holds.
    m->messageBodies.front().localPath = attachmentPath(messageId, body.messageBodyType);
    m->messageBodies.front().attachmentStatus = ChatAttachmentStatus::Downloading;
    store_->updateMessage(*m);
    std::weak_ptr<int> alive = lifetime_;
    transport_->downloadFile(
        body.remotePath, m->messageBodies.front().localPath,
        [this, alive, messageId, done](const std::optional<ChatError>& error) {
            if (alive.expired() || !store_) return;
            auto stored = store_->message(messageId);
            if (!stored || stored->messageBodies.empty()) return;
            const auto& got = stored->messageBodies.front();
            // A length the sender gave is kept; only a voice or file without one is measured.
            const bool measure = !error && got.duration <= 0 &&
                                 (got.messageBodyType == ChatBodyType::Voice ||
                                  got.messageBodyType == ChatBodyType::File);
            // Zero leaves the stored length as it is.
            if (!measure) return attachmentFetched(messageId, error, 0, done);
            // A voice that came without its length (and a file, played as one) takes it from its
            // content, read on a worker: the file may be tens of megabytes.
            base::DispatchQueue::global().async([this, alive, messageId, done, path = got.localPath,
                                                 account = storeAccount_,
                                                 work = base::OutsideWork::begin()] {
                // Runs on the worker with copies of the path and account. The store is touched
                // again only after the post back to the main run loop.
                const int seconds = voiceDurationOfFile(path);
                base::RunLoop::main().post([this, alive, messageId, done, seconds, account, work] {
                    // Another account may have logged in while the file was being decoded, and its
                    // store must not receive this result. The captured work token lives until this
                    // task has run.
                    if (alive.expired() || storeAccount_ != account) return;
                    attachmentFetched(messageId, std::nullopt, seconds, done);
                });
            });
        });
}

// Records the outcome of a download and reports it. If a thumbnail is still to come,
// fetchMessageThumbnail() takes over done and tells the delegates, so they hear once, when both
// are there.
void ChatClient::attachmentFetched(const std::string& messageId,
                                   const std::optional<ChatError>& error, int duration,
                                   const AttachmentDone& done) {
    if (!store_) return;
    auto stored = store_->message(messageId);
    if (!stored || stored->messageBodies.empty()) return;
    auto& got = stored->messageBodies.front();
    got.attachmentStatus = error ? ChatAttachmentStatus::Failed : ChatAttachmentStatus::Downloaded;
    if (duration > 0) got.duration = duration;
    store_->updateMessage(*stored);
    if (!error) trimAttachmentCache();
    // A picture or video is shown from its thumbnail: it is fetched next, so the bubble has it
    // on the device (after a restart too) instead of asking the network again.
    if (!error && !got.thumbnailRemotePath.empty() && !got.thumbnailLocalPath.empty() &&
        !base::FileManager::exists(got.thumbnailLocalPath))
        return fetchMessageThumbnail(messageId, done);
    eachDelegate(
        [&](ChatClientDelegate& d) { d.didMessageAttachmentsStatusChanged(*stored, error); });
    if (done) done(*stored, error);
}

// Downloads the first body's thumbnail to the client's own path. As with the file itself, an
// answer that arrives after the session closed or the message was deleted is dropped without
// calling done.
void ChatClient::fetchMessageThumbnail(const std::string& messageId, AttachmentDone done) {
    auto m = store_ ? store_->message(messageId) : std::nullopt;
    if (!m || m->messageBodies.empty() || !transport_) {
        std::weak_ptr<int> alive = lifetime_;
        base::RunLoop::main().post([alive, done, message = m.value_or(ChatMessage{})] {
            if (!alive.expired() && done)
                done(message, ChatError{ChatErrorCode::AttachmentFailed, "no such message"});
        });
        return;
    }
    auto& body = m->messageBodies.front();
    // Without a thumbnail on the server the file itself is fetched. The two functions cannot call
    // each other in circles, because attachmentFetched() comes back here only when there is a
    // remote thumbnail.
    if (body.thumbnailRemotePath.empty()) return fetchMessageAttachment(messageId, std::move(done));
    // The path is the client's own, made again from the message id, never the sender's.
    body.thumbnailLocalPath = attachmentPath(messageId, body.messageBodyType, true);
    body.thumbnailStatus = ChatAttachmentStatus::Downloading;
    store_->updateMessage(*m);
    std::weak_ptr<int> alive = lifetime_;
    transport_->downloadFile(
        body.thumbnailRemotePath, body.thumbnailLocalPath,
        [this, alive, messageId, done](const std::optional<ChatError>& error) {
            if (alive.expired() || !store_) return;
            auto stored = store_->message(messageId);
            if (!stored || stored->messageBodies.empty()) return;
            auto& got = stored->messageBodies.front();
            got.thumbnailStatus =
                error ? ChatAttachmentStatus::Failed : ChatAttachmentStatus::Downloaded;
            store_->updateMessage(*stored);
            if (!error) trimAttachmentCache();
            // With the file itself on the device, a thumbnail that failed
            // leaves the bubble to it.
            const std::optional<ChatError> told =
                got.attachmentStatus == ChatAttachmentStatus::Downloaded ? std::nullopt : error;
            eachDelegate([&](ChatClientDelegate& d) {
                d.didMessageAttachmentsStatusChanged(*stored, told);
            });
            if (done) done(*stored, told);
        });
}

void ChatClient::setAttachmentCacheLimit(std::uint64_t bytes) {
    attachmentCacheLimit_ = bytes;
    trimAttachmentCache();
}

// Keeps the attachment folder of the open session near its limit by deleting the files written
// longest ago. With a limit of 100 and files of 60, 50 and 30 from oldest to newest, the total of
// 140 falls to 80 after the first and the rest stay. It runs when a store opens, after each
// download and when the limit changes.
void ChatClient::trimAttachmentCache() {
    if (!store_) return;
    namespace fs = std::filesystem;
    struct File {
        fs::path path;
        std::uint64_t size;
        fs::file_time_type written;
    };
    std::vector<File> files;
    std::uint64_t total = 0;
    std::error_code ec;
    for (fs::directory_iterator it(store_->attachmentFolder(), ec), end; !ec && it != end;
         it.increment(ec)) {
        std::error_code fileError;
        if (!it->is_regular_file(fileError)) continue;
        const auto size = it->file_size(fileError);
        const auto written = it->last_write_time(fileError);
        // A file whose size or time cannot be read is neither counted nor considered for deletion.
        // It may have vanished during the scan.
        if (fileError) continue;
        total += size;
        files.push_back({it->path(), size, written});
    }
    if (total <= attachmentCacheLimit_) return;
    // The files of what is on screen stay, by the stem of their names.
    std::set<std::string> shown;
    eachDelegate([&](ChatClientDelegate& d) { d.collectShownMessageIds(shown); });
    std::set<std::string> kept;
    // Screens name messages by id and the folder by stem, so ids are converted the same way as
    // when the files were named.
    for (const auto& id : shown) kept.insert(fileStem(id));
    std::sort(files.begin(), files.end(),
              [](const File& a, const File& b) { return a.written < b.written; });
    // First what is not on screen; then, when that is not enough, what is (it is fetched again
    // when it is opened): the limit holds whatever a screen shows.
    for (const bool sparingShown : {true, false}) {
        for (File& f : files) {
            if (total <= attachmentCacheLimit_) return;
            if (f.size == 0 && f.path.empty()) continue;  // removed in the first pass
            // "<stem>.<ext>", "<stem>-thumb.jpg", "<stem>.wav", "<stem>.wav.part".
            std::string stem = f.path.filename().string();
            // "m1.wav.part" gives "m1" at once. "m1-thumb.jpg" gives "m1-thumb", which is looked
            // up whole first, in case an id really ends that way, and then without its last six
            // characters.
            stem = stem.substr(0, stem.find('.'));
            auto m = store_->message(stem);
            if (!m && stem.ends_with("-thumb")) {
                stem.resize(stem.size() - 6);
                m = store_->message(stem);
            }
            if (sparingShown && kept.count(stem)) continue;
            // Their bytes still count in total, so other files have to make room for them.
            if (m && m->isSender) continue;  // our own pictures and voices are not fetched again
            std::error_code removeError;
            if (!fs::remove(f.path, removeError) || removeError) continue;
            total -= f.size;
            // Saved before the entry is emptied; the empty entry tells the second pass that this
            // file is gone.
            const std::string path = f.path.string();
            f = File{};
            if (!m || m->messageBodies.empty()) continue;
            auto& body = m->messageBodies.front();
            // Back to Pending, so the record no longer says the file is on the device. A file
            // matching neither path, such as a converted ".wav", is deleted without changing the
            // record.
            if (path == body.thumbnailLocalPath)
                body.thumbnailStatus = ChatAttachmentStatus::Pending;
            else if (path == body.localPath)
                body.attachmentStatus = ChatAttachmentStatus::Pending;
            else
                continue;
            store_->updateMessage(*m);
        }
    }
}

std::vector<std::string> ChatClient::ignoredGroupIds() const {
    if (!transport_ || !isLoggedIn()) return {};
    return transport_->ignoredGroupIdsOf(account_);
}

std::vector<ChatGroup> ChatClient::groupList() const {
    if (!transport_ || !isLoggedIn()) return {};
    return transport_->groupsOf(account_);
}

// Sends the current push settings to the service. The call is recorded even when offline, but then
// nothing is sent; pushOptions_ keeps the values for a later call made while logged in.
void ChatClient::asyncUpdatePushOptions() {
    CallRecord::add(
        kChatClient, "asyncUpdatePushOptions",
        base::Value::dictionary({{"displayStyle", base::Value(pushOptions_.displayStyle)},
                                 {"nickname", base::Value(pushOptions_.nickname)}}));
    if (!transport_ || !isLoggedIn()) return;
    std::weak_ptr<ChatTransport> weak = transport_;
    // Account and options are copied now, so a log-off or another change before the task runs does
    // not alter what is sent.
    base::RunLoop::main().post([weak, account = account_, options = pushOptions_] {
        if (auto transport = weak.lock()) transport->updatePushOptions(account, options);
    });
}

void ChatClient::setApnsNickname(const std::string& nickname) {
    pushOptions_.nickname = nickname;
    asyncUpdatePushOptions();
}

}  // namespace services
