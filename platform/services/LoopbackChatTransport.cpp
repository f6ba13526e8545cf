/*
 * Plays the chat service in memory: a table of accounts, the one account logged in, and the
 * messages and files that pass through. Requests change this state at once, while their outcomes
 * and the incoming messages are posted to the main run loop, so a caller never hears back inside
 * its own call. A message for an account that is away waits in that account's entry and follows
 * its next login as one batch. Posted tasks hold the transport weakly and check the login again
 * when they run, since either may have changed.
 */
#include "services/LoopbackChatTransport.h"

#include "base/FileManager.h"
#include "base/RunLoop.h"

namespace services {

std::shared_ptr<LoopbackChatTransport> LoopbackChatTransport::create(bool openRegistration) {
    // The object must be owned by a shared_ptr: without one weak_from_this() is empty and the
    // posted deliveries do nothing.
    return std::make_shared<LoopbackChatTransport>(openRegistration);
}

void LoopbackChatTransport::addAccount(const std::string& account, const std::string& password) {
    // For a known account only the password changes; its groups, lock and waiting messages stay.
    accounts_[account].password = password;
}

void LoopbackChatTransport::setAccountForbidden(const std::string& account, bool forbidden) {
    auto it = accounts_.find(account);
    if (it != accounts_.end()) it->second.forbidden = forbidden;
}

void LoopbackChatTransport::addGroup(const std::string& account, ChatGroup group) {
    // An unknown account is created here, with an empty password until addAccount() sets one.
    accounts_[account].groups.push_back(std::move(group));
}

void LoopbackChatTransport::setGroupIgnored(const std::string& account, const std::string& groupId,
                                            bool ignored) {
    auto& set = accounts_[account].ignoredGroups;
    if (ignored)
        set.insert(groupId);
    else
        set.erase(groupId);
}

std::optional<ChatError> LoopbackChatTransport::answerLogin(const std::string& account,
                                                            const std::string& password) {
    // The order of the checks decides the code: an unreachable service hides everything else, and
    // a locked account is reported even when the password is wrong too.
    if (!reachable_) return ChatError{ChatErrorCode::ServerNotReachable, "server not reachable"};
    auto it = accounts_.find(account);
    if (it == accounts_.end()) {
        if (!open_ || account.empty())
            return ChatError{ChatErrorCode::AccountNotFound, "account not found"};
        Account fresh;
        fresh.password = password;
        // The new account takes the password just given, so it passes the two checks below and its
        // first login succeeds.
        it = accounts_.emplace(account, std::move(fresh)).first;
    }
    if (it->second.forbidden) return ChatError{ChatErrorCode::AccountForbidden, "account locked"};
    if (it->second.password != password)
        return ChatError{ChatErrorCode::AuthenticationFailed, "wrong password"};
    return std::nullopt;
}

void LoopbackChatTransport::login(const std::string& account, const std::string& password,
                                  LoginDone done) {
    // Refused logins count as well.
    ++loginRequests_;
    const auto error = answerLogin(account, password);
    // Set before `done` runs, so a message sent right after this call is already accepted. A
    // failed login leaves the account logged in before it as it was.
    if (!error) loggedIn_ = account;
    std::weak_ptr<LoopbackChatTransport> weak = weak_from_this();
    base::RunLoop::main().post([weak, account, error, done = std::move(done)] {
        // The caller hears its answer even when the transport is gone, and before the waiting
        // messages arrive.
        if (done) done(error);
        auto self = weak.lock();
        // `done` may itself have logged off or switched accounts; the messages then stay for the
        // next login.
        if (!self || error || self->loggedIn_ != account) return;
        // What arrived while the account was away follows the login as one batch.
        auto& waiting = self->accounts_[account].waiting;
        if (waiting.empty() || !self->sink_) return;
        // Taken out before the sink is called, so a message that starts waiting during the call is
        // not lost or mixed into this batch.
        auto batch = std::move(waiting);
        waiting.clear();
        self->sink_(batch, true);
    });
}

void LoopbackChatTransport::logoff(const std::string& account, bool) {
    // A logoff for another account than the current one changes nothing.
    if (loggedIn_ == account) loggedIn_.clear();
}

void LoopbackChatTransport::updatePushOptions(const std::string& account,
                                              const ChatPushOptions& options) {
    auto it = accounts_.find(account);
    if (it != accounts_.end()) it->second.pushOptions = options;
}

ChatPushOptions LoopbackChatTransport::pushOptionsOf(const std::string& account) const {
    auto it = accounts_.find(account);
    return it == accounts_.end() ? ChatPushOptions{} : it->second.pushOptions;
}

std::vector<ChatGroup> LoopbackChatTransport::groupsOf(const std::string& account) const {
    auto it = accounts_.find(account);
    return it == accounts_.end() ? std::vector<ChatGroup>{} : it->second.groups;
}

std::vector<std::string> LoopbackChatTransport::ignoredGroupIdsOf(
    const std::string& account) const {
    auto it = accounts_.find(account);
    if (it == accounts_.end()) return {};
    // The ids come out sorted and without duplicates, as the set keeps them.
    return {it->second.ignoredGroups.begin(), it->second.ignoredGroups.end()};
}

void LoopbackChatTransport::deliver(const std::string& account, ChatMessage message) {
    // Numbers start at 1, so the first message without an id becomes "loopback-1"; an id already
    // given is kept.
    if (message.messageId.empty()) message.messageId = "loopback-" + std::to_string(nextMessage_++);
    if (account != loggedIn_) {
        accounts_[account].waiting.push_back(std::move(message));
        return;
    }
    std::weak_ptr<LoopbackChatTransport> weak = weak_from_this();
    base::RunLoop::main().post([weak, account, message = std::move(message)] {
        auto self = weak.lock();
        if (!self) return;
        // The account may have left, or the sink been removed, since the task was posted; the
        // message then waits for the next login.
        if (self->loggedIn_ != account || !self->sink_) {
            self->accounts_[account].waiting.push_back(message);
            return;
        }
        self->sink_({message}, false);
    });
}

void LoopbackChatTransport::dropConnection() {
    if (loggedIn_.empty()) return;
    // Cleared at once, while the loss is reported later: messages delivered in between already
    // wait.
    loggedIn_.clear();
    std::weak_ptr<LoopbackChatTransport> weak = weak_from_this();
    base::RunLoop::main().post([weak] {
        auto self = weak.lock();
        if (self && self->lost_) self->lost_();
    });
}

}  // namespace services

namespace services {

// The answer of a transport without file support: it always fails, but still through the run loop,
// as a real transfer would answer.
void ChatTransport::uploadFile(const std::string&, const std::string&, UploadDone done) {
    base::RunLoop::main().post([done = std::move(done)] {
        if (done) done({}, ChatError{ChatErrorCode::AttachmentFailed, "no file service"});
    });
}

void ChatTransport::downloadFile(const std::string&, const std::string&, DownloadDone done) {
    base::RunLoop::main().post([done = std::move(done)] {
        if (done) done(ChatError{ChatErrorCode::AttachmentFailed, "no file service"});
    });
}

void LoopbackChatTransport::sendMessage(const ChatMessage& message, SendDone done) {
    // A set error comes before the login check and stays in force for later sends until it is
    // replaced.
    std::optional<ChatError> error = sendError_;
    if (!error && (loggedIn_.empty() || message.from != loggedIn_))
        error = ChatError{ChatErrorCode::NotLoggedIn, "not logged in"};
    if (!error) {
        sent_.push_back(message);
        // The recipient gets its own copy: incoming, unread, and filed under the sender. The
        // sender's local paths are cleared and the files marked pending, because the recipient has
        // not downloaded them yet.
        ChatMessage received = message;
        received.isSender = false;
        received.isRead = false;
        received.isReadAcked = false;
        received.conversationChatter = message.from;
        for (auto& body : received.messageBodies) {
            body.localPath.clear();
            body.thumbnailLocalPath.clear();
            body.attachmentStatus = ChatAttachmentStatus::Pending;
            body.thumbnailStatus = ChatAttachmentStatus::Pending;
        }
        // Queued before `done` below, so an account writing to itself receives the message before
        // it hears that the send succeeded.
        deliver(message.to, std::move(received));
    }
    base::RunLoop::main().post([error, done = std::move(done)] {
        if (done) done(error);
    });
}

void LoopbackChatTransport::sendReadAck(const ChatMessage& message) {
    readAcks_.push_back(message.messageId);
}

void LoopbackChatTransport::acknowledge(const std::string& messageId, Ack ack,
                                        const std::string& from) {
    std::string sender = from;
    // Without `from`, the recipient of the first sent message with this id is used; for an unknown
    // id the sender stays empty and the acknowledgement is still passed on.
    for (const auto& m : sent_)
        if (sender.empty() && m.messageId == messageId) sender = m.to;
    std::weak_ptr<LoopbackChatTransport> weak = weak_from_this();
    base::RunLoop::main().post([weak, messageId, sender, ack] {
        auto self = weak.lock();
        if (self && self->ackSink_) self->ackSink_(messageId, sender, ack);
    });
}

void LoopbackChatTransport::uploadFile(const std::string& localPath, const std::string&,
                                       UploadDone done) {
    std::optional<ChatError> error = uploadError_;
    std::string url;
    if (!error) {
        // The bytes are read now, so later changes to the local file do not affect the upload.
        auto bytes = base::FileManager::readText(localPath);
        if (!bytes) {
            error = ChatError{ChatErrorCode::AttachmentFailed, "no such file"};
        } else {
            // Files are never removed from the map, so size plus one is always a new number: with
            // two files stored the next is 3.
            url = "loopback://files/" + std::to_string(files_.size() + 1);
            files_[url] = std::move(*bytes);
        }
    }
    base::RunLoop::main().post([url, error, done = std::move(done)] {
        if (done) done(url, error);
    });
}

void LoopbackChatTransport::downloadFile(const std::string& remoteUrl, const std::string& localPath,
                                         DownloadDone done) {
    std::optional<ChatError> error;
    auto it = files_.find(remoteUrl);
    // An unknown address stops here before anything is written; a failed write gives the same
    // error.
    if (it == files_.end() || !base::FileManager::writeFileAtomically(localPath, it->second))
        error = ChatError{ChatErrorCode::AttachmentFailed, "no such file"};
    base::RunLoop::main().post([error, done = std::move(done)] {
        if (done) done(error);
    });
}

}  // namespace services
