#include "services/LoopbackChatTransport.h"

#include "base/RunLoop.h"

namespace services {

std::shared_ptr<LoopbackChatTransport> LoopbackChatTransport::create(bool openRegistration) {
    return std::make_shared<LoopbackChatTransport>(openRegistration);
}

void LoopbackChatTransport::addAccount(const std::string& account, const std::string& password) {
    accounts_[account].password = password;
}

void LoopbackChatTransport::setAccountForbidden(const std::string& account, bool forbidden) {
    auto it = accounts_.find(account);
    if (it != accounts_.end()) it->second.forbidden = forbidden;
}

void LoopbackChatTransport::addGroup(const std::string& account, ChatGroup group) {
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
    if (!reachable_) return ChatError{ChatErrorCode::ServerNotReachable, "server not reachable"};
    auto it = accounts_.find(account);
    if (it == accounts_.end()) {
        if (!open_ || account.empty())
            return ChatError{ChatErrorCode::AccountNotFound, "account not found"};
        it = accounts_.emplace(account, Account{password}).first;
    }
    if (it->second.forbidden) return ChatError{ChatErrorCode::AccountForbidden, "account locked"};
    if (it->second.password != password)
        return ChatError{ChatErrorCode::AuthenticationFailed, "wrong password"};
    return std::nullopt;
}

void LoopbackChatTransport::login(const std::string& account, const std::string& password,
                                  LoginDone done) {
    ++loginRequests_;
    const auto error = answerLogin(account, password);
    if (!error) loggedIn_ = account;
    std::weak_ptr<LoopbackChatTransport> weak = weak_from_this();
    base::RunLoop::main().post([weak, account, error, done = std::move(done)] {
        if (done) done(error);
        auto self = weak.lock();
        if (!self || error || self->loggedIn_ != account) return;
        // What arrived while the account was away follows the login as one batch.
        auto& waiting = self->accounts_[account].waiting;
        if (waiting.empty() || !self->sink_) return;
        auto batch = std::move(waiting);
        waiting.clear();
        self->sink_(batch, true);
    });
}

void LoopbackChatTransport::logoff(const std::string& account, bool) {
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
    return {it->second.ignoredGroups.begin(), it->second.ignoredGroups.end()};
}

void LoopbackChatTransport::deliver(const std::string& account, ChatMessage message) {
    if (message.messageId.empty()) message.messageId = "loopback-" + std::to_string(nextMessage_++);
    if (account != loggedIn_) {
        accounts_[account].waiting.push_back(std::move(message));
        return;
    }
    std::weak_ptr<LoopbackChatTransport> weak = weak_from_this();
    base::RunLoop::main().post([weak, account, message = std::move(message)] {
        auto self = weak.lock();
        if (!self) return;
        if (self->loggedIn_ != account || !self->sink_) {
            self->accounts_[account].waiting.push_back(message);
            return;
        }
        self->sink_({message}, false);
    });
}

void LoopbackChatTransport::dropConnection() {
    if (loggedIn_.empty()) return;
    loggedIn_.clear();
    std::weak_ptr<LoopbackChatTransport> weak = weak_from_this();
    base::RunLoop::main().post([weak] {
        auto self = weak.lock();
        if (self && self->lost_) self->lost_();
    });
}

}  // namespace services
