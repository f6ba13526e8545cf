#pragma once
// services::LoopbackChatTransport: an in-process chat service for tests and the demo. It knows
// accounts and their passwords, answers a login with the service's codes (unknown account 1005,
// wrong password 1003, locked account 1004, unreachable 1001), keeps each account's groups,
// ignored groups and push options, and delivers messages: at once to the logged-in account, at its
// next login (as offline messages) otherwise. A message sent by the logged-in account is kept for
// its recipient the same way; tests read what was sent and acknowledged, set the outcome of the
// next sends and hand acknowledgements back.
//
// With open registration an unknown account is registered by its first login (the demo, where the
// learning service would have registered it); tests leave it closed to see 1005.

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "services/ChatTransport.h"

namespace services {

class LoopbackChatTransport : public ChatTransport,
                              public std::enable_shared_from_this<LoopbackChatTransport> {
  public:
    static std::shared_ptr<LoopbackChatTransport> create(bool openRegistration = false);
    explicit LoopbackChatTransport(bool openRegistration) : open_(openRegistration) {}

    // --- The service's side (what tests and the demo set up) ---
    void addAccount(const std::string& account, const std::string& password);
    bool hasAccount(const std::string& account) const { return accounts_.count(account) > 0; }
    void setAccountForbidden(const std::string& account, bool forbidden);
    void setReachable(bool reachable) { reachable_ = reachable; }
    void addGroup(const std::string& account, ChatGroup group);
    void setGroupIgnored(const std::string& account, const std::string& groupId, bool ignored);
    // Sends `message` to `account`; its id is made when empty.
    void deliver(const std::string& account, ChatMessage message);
    // Breaks the logged-in account's connection (the client reconnects by itself).
    void dropConnection();

    // Acknowledges a message the logged-in account sent, as the device of `from` would (by
    // default its recipient).
    void acknowledge(const std::string& messageId, Ack ack, const std::string& from = {});
    // The error the following sends answer with; nullopt: they succeed.
    void setSendError(std::optional<ChatError> error) { sendError_ = std::move(error); }
    // Files "uploaded" to the loopback file share, by address.
    void setUploadError(std::optional<ChatError> error) { uploadError_ = std::move(error); }
    const std::vector<ChatMessage>& sentMessages() const { return sent_; }
    const std::vector<std::string>& readAcks() const { return readAcks_; }

    const std::string& loggedInAccount() const { return loggedIn_; }
    int loginRequestCount() const { return loginRequests_; }
    ChatPushOptions pushOptionsOf(const std::string& account) const;

    // --- ChatTransport ---
    void login(const std::string& account, const std::string& password, LoginDone done) override;
    void logoff(const std::string& account, bool unbindDeviceToken) override;
    void updatePushOptions(const std::string& account, const ChatPushOptions& options) override;
    std::vector<ChatGroup> groupsOf(const std::string& account) const override;
    std::vector<std::string> ignoredGroupIdsOf(const std::string& account) const override;
    void sendMessage(const ChatMessage& message, SendDone done) override;
    void sendReadAck(const ChatMessage& message) override;
    void uploadFile(const std::string& localPath, const std::string& contentType,
                    UploadDone done) override;
    void downloadFile(const std::string& remoteUrl, const std::string& localPath,
                      DownloadDone done) override;

  private:
    struct Account {
        std::string password;
        bool forbidden = false;
        std::vector<ChatGroup> groups;
        std::set<std::string> ignoredGroups;
        ChatPushOptions pushOptions;
        std::vector<ChatMessage> waiting;  // kept while the account is away
    };
    std::optional<ChatError> answerLogin(const std::string& account, const std::string& password);

    std::map<std::string, Account> accounts_;
    std::string loggedIn_;
    bool open_ = false;
    bool reachable_ = true;
    int loginRequests_ = 0;
    int nextMessage_ = 1;
    std::optional<ChatError> sendError_;
    std::optional<ChatError> uploadError_;
    std::vector<ChatMessage> sent_;
    std::vector<std::string> readAcks_;
    std::map<std::string, std::string> files_;  // address -> the uploaded file's bytes
};

}  // namespace services
