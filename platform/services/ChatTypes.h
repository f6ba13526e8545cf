#pragma once
// The values the chat client hands around: errors, messages and their bodies, groups, push
// options, and the delegate through which the client reports what happened without being asked.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/Value.h"

namespace services {

// Error codes of the chat service that the app tells apart.
namespace ChatErrorCode {
inline constexpr int ServerNotReachable = 1001;
inline constexpr int AuthenticationFailed = 1003;  // wrong password
inline constexpr int AccountForbidden = 1004;      // the account is locked at the service
inline constexpr int AccountNotFound = 1005;       // the service does not know the account
}  // namespace ChatErrorCode

struct ChatError {
    int errorCode = 0;
    std::string description;
};

// Body types as the service numbers them.
namespace ChatBodyType {
inline constexpr int Text = 1;
inline constexpr int Image = 2;
inline constexpr int Video = 3;
inline constexpr int Location = 4;
inline constexpr int Voice = 5;
inline constexpr int File = 6;
inline constexpr int Command = 7;
}  // namespace ChatBodyType

struct ChatMessageBody {
    int messageBodyType = ChatBodyType::Text;
    std::string text;  // the text of a text body; empty for the others
};

// Conversation kinds: a one-to-one chat, a group chat, a chat room.
namespace ChatMessageType {
inline constexpr int Chat = 0;
inline constexpr int GroupChat = 1;
inline constexpr int ChatRoom = 2;
}  // namespace ChatMessageType

struct ChatMessage {
    std::string messageId;
    int messageType = ChatMessageType::Chat;
    // The other side of the conversation: the sender's account in a chat, the group id in a group.
    std::string conversationChatter;
    std::string from;             // the sender's account
    std::string groupSenderName;  // the sender's account as the group shows it
    std::vector<ChatMessageBody> messageBodies;
    double timestamp = 0;  // seconds since 1970
};

struct ChatGroup {
    std::string groupId;
    std::string groupSubject;
};

// How pushes of this account look: display style 0 shows "you have a new message", 1 the details.
struct ChatPushOptions {
    int displayStyle = 0;
    std::string nickname;
};

// What the client reports by itself. Every callback is optional; all arrive on the main thread.
class ChatClientDelegate {
  public:
    virtual ~ChatClientDelegate() = default;
    virtual void didUnreadMessagesCountChanged() {}
    virtual void didFinishedReceiveOfflineMessages() {}
    virtual void didReceiveMessage(const ChatMessage& message) { (void)message; }
    virtual void willAutoReconnect() {}
    virtual void didAutoReconnectFinishedWithError(const std::optional<ChatError>& error) {
        (void)error;
    }
    virtual void didAutoLoginWithInfo_error(const base::Value& loginInfo,
                                            const std::optional<ChatError>& error) {
        (void)loginInfo, (void)error;
    }
    virtual void didLoginWithInfo_error(const base::Value& loginInfo,
                                        const std::optional<ChatError>& error) {
        (void)loginInfo, (void)error;
    }
};

}  // namespace services
