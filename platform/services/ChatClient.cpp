#include "services/ChatClient.h"

#include <algorithm>
#include <cctype>
#include <limits>
#include <memory>

#include "base/Clock.h"
#include "base/Crypto.h"
#include "base/FileManager.h"
#include "base/RunLoop.h"
#include "base/TestReset.h"
#include "media/AudioFormat.h"
#include "services/CallRecord.h"
#include "services/ChatMessageStore.h"
#include "services/LoopbackChatTransport.h"
#include "services/XmppChatTransport.h"

namespace services {

namespace {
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

ChatClient::ChatClient() : transport_(defaultTransport()) {
    attachTransport();
}
ChatClient::~ChatClient() {
    if (transport_) {
        transport_->setMessageSink(nullptr);
        transport_->setConnectionLost(nullptr);
        transport_->setAckSink(nullptr);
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
    transport_->setAckSink([this](const std::string& messageId, const std::string& from,
                                  ChatTransport::Ack ack) { didReceiveAck(messageId, from, ack); });
}

void ChatClient::setTransport(std::shared_ptr<ChatTransport> transport) {
    logoffWithUnbindDeviceToken(false);
    if (transport_) {
        transport_->setMessageSink(nullptr);
        transport_->setConnectionLost(nullptr);
        transport_->setAckSink(nullptr);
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
    // The account's history is there while its login runs: what is written meanwhile is kept.
    if (!isLoggedIn()) openStore(account);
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
                              openStore(account);
                              for (const std::string& id : std::exchange(heldSends_, {}))
                                  uploadAndSend(id);
                          } else if (!isLoggedIn()) {
                              closeStore(*error);
                          }
                          done(error);
                      });
}

void ChatClient::openStore(const std::string& account) {
    if (store_ && storeAccount_ == account) return;
    closeStore(ChatError{ChatErrorCode::NotLoggedIn, "another account logged in"});
    if (account.empty()) return;
    store_ = std::make_unique<ChatMessageStore>(account);
    storeAccount_ = account;
}

void ChatClient::closeStore(const ChatError& error) {
    // Messages that waited for a login that will not come fail; they stay in the history.
    std::vector<ChatMessage> failed;
    for (const std::string& id : std::exchange(heldSends_, {})) {
        if (!store_ || !store_->setDeliveryState(id, ChatDeliveryState::Failed)) continue;
        if (auto m = store_->message(id)) failed.push_back(std::move(*m));
    }
    store_.reset();
    storeAccount_.clear();
    if (failed.empty()) return;
    std::weak_ptr<int> alive = lifetime_;
    base::RunLoop::main().post([this, alive, failed = std::move(failed), error] {
        if (alive.expired()) return;
        for (const auto& m : failed)
            eachDelegate([&](ChatClientDelegate& d) { d.didSendMessage(m, error); });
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
    closeStore(ChatError{ChatErrorCode::NotLoggedIn, "connection lost"});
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
    closeStore(ChatError{ChatErrorCode::NotLoggedIn, "logged off"});
    return std::nullopt;
}

void ChatClient::asyncLogoffWithUnbindDeviceToken(bool unbind) {
    CallRecord::add(kChatClient, "asyncLogoffWithUnbindDeviceToken", base::Value(unbind));
    // The client forgets the account at once (so a new login may follow right away); the service
    // hears of it in the background.
    ++loginGeneration_;
    const std::string account = std::exchange(account_, std::string());
    closeStore(ChatError{ChatErrorCode::NotLoggedIn, "logged off"});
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
    return bodyType == ChatBodyType::Image || bodyType == ChatBodyType::Voice ||
           bodyType == ChatBodyType::Video || bodyType == ChatBodyType::File;
}
// A message id as a file name: ids of our own making pass as they are, anything else (ids come
// from other devices) becomes its digest.
std::string fileStem(const std::string& messageId) {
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

int ChatClient::voiceDurationOfFile(const std::string& path) {
    const auto pcm = media::decodeAudioFile(path);
    return pcm ? static_cast<int>(pcm->duration()) : 0;
}

std::string ChatClient::attachmentPath(const std::string& messageId, int bodyType,
                                       bool thumbnail) const {
    if (!store_) return {};
    return store_->attachmentFolder() + "/" + fileStem(messageId) + (thumbnail ? "-thumb." : ".") +
           extensionFor(bodyType, thumbnail);
}

void ChatClient::didReceiveMessages(const std::vector<ChatMessage>& messages, bool offline) {
    if (!store_) return;
    std::vector<ChatMessage> prepared;
    for (auto message : messages) {
        // A received message's files go to paths of the client's making, never the sender's.
        message.isSender = false;
        message.isRead = false;
        message.isReadAcked = false;
        for (auto& body : message.messageBodies) {
            body.localPath.clear();
            body.thumbnailLocalPath.clear();
            if (!hasAttachment(body.messageBodyType)) continue;
            body.localPath = attachmentPath(message.messageId, body.messageBodyType);
            body.attachmentStatus = ChatAttachmentStatus::Pending;
            if (!body.thumbnailRemotePath.empty())
                body.thumbnailLocalPath =
                    attachmentPath(message.messageId, body.messageBodyType, true);
        }
        prepared.push_back(std::move(message));
    }
    const std::vector<ChatMessage> fresh = store_->insertMessages(prepared);
    if (fresh.empty()) return;
    if (offline) {
        eachDelegate([&](ChatClientDelegate& d) { d.didReceiveOfflineMessages(fresh); });
        eachDelegate([](ChatClientDelegate& d) { d.didFinishedReceiveOfflineMessages(); });
    } else {
        for (const auto& message : fresh)
            eachDelegate([&](ChatClientDelegate& d) { d.didReceiveMessage(message); });
    }
    eachDelegate([](ChatClientDelegate& d) { d.didUnreadMessagesCountChanged(); });
}

void ChatClient::didReceiveAck(const std::string& messageId, const std::string& from,
                               ChatTransport::Ack ack) {
    if (!store_) return;
    auto m = store_->message(messageId);
    // Only the recipient speaks for a message: anyone else knowing its id changes nothing.
    if (!m || !m->isSender || m->to != from) return;
    if (ack == ChatTransport::Ack::Delivered) {
        store_->setDeliveredAcked(messageId);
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

std::vector<std::string> ChatClient::conversationChatters() const {
    return store_ ? store_->conversationChatters() : std::vector<std::string>{};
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
    return store_ && store_->updateExt(message.messageId, message.ext);
}

std::optional<ChatMessage> ChatClient::sendMessage(const std::string& to,
                                                   std::vector<ChatMessageBody> bodies,
                                                   base::Value ext) {
    if (!store_ || to.empty()) return std::nullopt;
    ChatMessage m;
    m.messageId = base::crypto::uuidString();
    m.messageType = ChatMessageType::Chat;
    m.conversationChatter = to;
    m.from = storeAccount_;
    m.to = to;
    m.messageBodies = std::move(bodies);
    m.timestamp = base::RunLoop::main().now();
    m.isSender = true;
    m.isRead = true;
    m.deliveryState = ChatDeliveryState::Delivering;
    m.ext = ext.isDictionary() ? std::move(ext) : base::Value();
    // The files travel from the client's own folder: a copy named by the message.
    base::FileManager::createDirectory(store_->attachmentFolder());
    for (auto& body : m.messageBodies) {
        if (!hasAttachment(body.messageBodyType) || body.localPath.empty()) continue;
        const std::string own = attachmentPath(m.messageId, body.messageBodyType);
        if (body.localPath != own && !base::FileManager::copy(body.localPath, own)) {
            body.attachmentStatus = ChatAttachmentStatus::Failed;
            continue;
        }
        body.localPath = own;
        body.attachmentStatus = ChatAttachmentStatus::Downloaded;
        if (auto bytes = base::FileManager::readFile(own))
            body.fileLength = static_cast<std::int64_t>(bytes->size());
        // A voice's length comes from its content (AMR or WAV, whatever the file's name says).
        if (body.messageBodyType == ChatBodyType::Voice && body.duration <= 0)
            body.duration = voiceDurationOfFile(own);
        if (!body.thumbnailLocalPath.empty()) {
            const std::string thumb = attachmentPath(m.messageId, body.messageBodyType, true);
            if (body.thumbnailLocalPath == thumb ||
                base::FileManager::copy(body.thumbnailLocalPath, thumb))
                body.thumbnailLocalPath = thumb;
            else
                body.thumbnailLocalPath.clear();
        }
    }
    store_->insertMessage(m);
    eachDelegate([&](ChatClientDelegate& d) { d.willSendMessage(m); });
    uploadAndSend(m.messageId);
    return m;
}

std::optional<ChatMessage> ChatClient::resendMessage(const std::string& messageId) {
    if (!store_) return std::nullopt;
    auto m = store_->message(messageId);
    if (!m || !m->isSender || m->deliveryState == ChatDeliveryState::Delivering)
        return std::nullopt;
    m->deliveryState = ChatDeliveryState::Delivering;
    store_->setDeliveryState(messageId, m->deliveryState);
    eachDelegate([&](ChatClientDelegate& d) { d.willSendMessage(*m); });
    uploadAndSend(messageId);
    return m;
}

void ChatClient::uploadAndSend(const std::string& messageId) {
    auto m = store_ ? store_->message(messageId) : std::nullopt;
    if (!m) return;
    if (!isLoggedIn()) {
        // The login is still under way: the message goes when it succeeds.
        if (std::find(heldSends_.begin(), heldSends_.end(), messageId) == heldSends_.end())
            heldSends_.push_back(messageId);
        return;
    }
    if (!transport_) {
        std::weak_ptr<int> alive = lifetime_;
        base::RunLoop::main().post([this, alive, messageId] {
            if (!alive.expired())
                finishSend(messageId,
                           ChatError{ChatErrorCode::ServerNotReachable, "no chat service"});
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
            base::RunLoop::main().post([this, alive, messageId] {
                if (!alive.expired())
                    finishSend(messageId,
                               ChatError{ChatErrorCode::AttachmentFailed, "the file is missing"});
            });
            return;
        }
        const bool thumb = !body.remotePath.empty();
        std::weak_ptr<int> alive = lifetime_;
        transport_->uploadFile(thumb ? body.thumbnailLocalPath : body.localPath,
                               thumb ? "image/jpeg" : contentTypeFor(body.messageBodyType),
                               [this, alive, messageId, i, thumb](
                                   const std::string& url, const std::optional<ChatError>& error) {
                                   if (alive.expired() || !store_) return;
                                   if (error) return finishSend(messageId, error);
                                   auto stored = store_->message(messageId);
                                   if (!stored || i >= stored->messageBodies.size()) return;
                                   (thumb ? stored->messageBodies[i].thumbnailRemotePath
                                          : stored->messageBodies[i].remotePath) = url;
                                   store_->updateMessage(*stored);
                                   uploadAndSend(messageId);
                               });
        return;
    }
    std::weak_ptr<int> alive = lifetime_;
    transport_->sendMessage(*m, [this, alive, messageId](const std::optional<ChatError>& error) {
        if (!alive.expired()) finishSend(messageId, error);
    });
}

void ChatClient::finishSend(const std::string& messageId, const std::optional<ChatError>& error) {
    if (!store_) return;
    const int state = error ? ChatDeliveryState::Failed : ChatDeliveryState::Delivered;
    store_->setDeliveryState(messageId, state);
    auto m = store_->message(messageId);
    if (!m) return;
    eachDelegate([&](ChatClientDelegate& d) { d.didSendMessage(*m, error); });
}

void ChatClient::sendReadAck(const ChatMessage& message) {
    if (!store_ || !isLoggedIn() || message.isSender) return;
    auto stored = store_->message(message.messageId);
    if (!stored || stored->isReadAcked) return;
    store_->setReadAcked(message.messageId);
    if (transport_) transport_->sendReadAck(*stored);
}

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
            auto& got = stored->messageBodies.front();
            got.attachmentStatus =
                error ? ChatAttachmentStatus::Failed : ChatAttachmentStatus::Downloaded;
            // A voice that came without its length takes it from its
            // content, as a sent one does.
            if (!error && got.messageBodyType == ChatBodyType::Voice && got.duration <= 0)
                got.duration = voiceDurationOfFile(got.localPath);
            store_->updateMessage(*stored);
            // A picture or video is shown from its thumbnail: it is fetched next, so the bubble
            // has it on the device (after a restart too) instead of asking the network again.
            if (!error && !got.thumbnailRemotePath.empty() && !got.thumbnailLocalPath.empty() &&
                !base::FileManager::exists(got.thumbnailLocalPath))
                return fetchMessageThumbnail(messageId, done);
            eachDelegate([&](ChatClientDelegate& d) {
                d.didMessageAttachmentsStatusChanged(*stored, error);
            });
            if (done) done(*stored, error);
        });
}

void ChatClient::fetchMessageThumbnail(const std::string& messageId, AttachmentDone done) {
    auto m = store_ ? store_->message(messageId) : std::nullopt;
    if (!m || m->messageBodies.empty() || !transport_) return;
    auto& body = m->messageBodies.front();
    // The path is the client's own, made again from the message id, never the sender's.
    body.thumbnailLocalPath = attachmentPath(messageId, body.messageBodyType, true);
    body.thumbnailStatus = ChatAttachmentStatus::Downloading;
    store_->updateMessage(*m);
    std::weak_ptr<int> alive = lifetime_;
    transport_->downloadFile(body.thumbnailRemotePath, body.thumbnailLocalPath,
                             [this, alive, messageId, done](const std::optional<ChatError>& error) {
                                 if (alive.expired() || !store_) return;
                                 auto stored = store_->message(messageId);
                                 if (!stored || stored->messageBodies.empty()) return;
                                 stored->messageBodies.front().thumbnailStatus =
                                     error ? ChatAttachmentStatus::Failed
                                           : ChatAttachmentStatus::Downloaded;
                                 store_->updateMessage(*stored);
                                 // The file itself is on the device; a thumbnail that failed leaves
                                 // the bubble to it.
                                 eachDelegate([&](ChatClientDelegate& d) {
                                     d.didMessageAttachmentsStatusChanged(*stored, {});
                                 });
                                 if (done) done(*stored, std::nullopt);
                             });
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
