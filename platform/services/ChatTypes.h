#pragma once
// The values the chat client hands around: errors, messages and their bodies, groups, push
// options, and the delegate through which the client reports what happened without being asked.

#include <cstdint>
#include <optional>
#include <set>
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
inline constexpr int NotLoggedIn = 1006;           // nobody is logged in to send with
inline constexpr int MessageRejected = 1007;       // the service refused the message
inline constexpr int AttachmentFailed = 1008;      // an upload or download failed
// The service could not deliver or keep the message for now (the recipient's offline store is
// full): it came back, and is sent again later.
inline constexpr int MessageBounced = 1009;
// The device had no room to keep the message (a full disk): it is held in memory, shown failed,
// and kept and sent by itself once there is room.
inline constexpr int StorageFull = 1010;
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

// Where an attachment (or its thumbnail) stands on this device.
namespace ChatAttachmentStatus {
inline constexpr int Downloading = 0;
inline constexpr int Downloaded = 1;
inline constexpr int Failed = 2;
inline constexpr int Pending = 3;  // not fetched yet
}  // namespace ChatAttachmentStatus

// One body of a message. Which fields count depends on the type: text (text), image (paths,
// sizes, thumbnail), video (paths, thumbnail, duration), location (address, latitude, longitude),
// voice (paths, duration), file (paths, display name), command (the action in `text`).
// Local paths are made by the client inside its own folder; a sender never names them.
struct ChatMessageBody {
    ChatMessageBody() = default;
    ChatMessageBody(int type, std::string bodyText)
        : messageBodyType(type), text(std::move(bodyText)) {}

    int messageBodyType = ChatBodyType::Text;
    std::string text;  // a text body's text, a command's action
    std::string localPath;
    std::string remotePath;  // the attachment's address at the file service
    std::string displayName;
    std::string thumbnailLocalPath;
    std::string thumbnailRemotePath;
    double width = 0, height = 0;                    // an image's size in pixels
    double thumbnailWidth = 0, thumbnailHeight = 0;  // its thumbnail's
    int duration = 0;                                // seconds of a voice or video
    std::int64_t fileLength = 0;
    int attachmentStatus = ChatAttachmentStatus::Pending;
    int thumbnailStatus = ChatAttachmentStatus::Pending;
    std::string address;
    double latitude = 0, longitude = 0;
};

// Conversation kinds: a one-to-one chat, a group chat, a chat room.
namespace ChatMessageType {
inline constexpr int Chat = 0;
inline constexpr int GroupChat = 1;
inline constexpr int ChatRoom = 2;
}  // namespace ChatMessageType

// How far a message this account sent has come.
namespace ChatDeliveryState {
inline constexpr int Pending = 0;
inline constexpr int Delivering = 1;
inline constexpr int Delivered = 2;  // the service has taken it
inline constexpr int Failed = 3;
}  // namespace ChatDeliveryState

struct ChatMessage {
    std::string messageId;
    int messageType = ChatMessageType::Chat;
    // The other side of the conversation: the sender's account in a chat, the group id in a group.
    std::string conversationChatter;
    std::string from;             // the sender's account
    std::string to;               // the recipient's account
    std::string groupSenderName;  // the sender's account as the group shows it
    std::vector<ChatMessageBody> messageBodies;
    double timestamp = 0;   // seconds since 1970
    bool isSender = false;  // sent from this account
    bool isRead = false;    // a received message the user has seen
    // Received: this account has told the sender it was read. Sent: the recipient told us.
    bool isReadAcked = false;
    bool isDeliveredAcked = false;  // sent: the recipient's device has it
    int deliveryState = ChatDeliveryState::Delivered;
    base::Value ext;  // the sender's extension dictionary, nil when none
};

// A conversation as its list shows it: the latest message (its chatter names the conversation)
// and how many of its received messages are unread.
struct ChatConversation {
    ChatMessage latest;
    std::int64_t unreadCount = 0;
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
    // The offline batch, after it is stored (didFinishedReceiveOfflineMessages follows).
    virtual void didReceiveOfflineMessages(const std::vector<ChatMessage>& messages) {
        (void)messages;
    }
    virtual void willSendMessage(const ChatMessage& message) { (void)message; }
    // The service took the message (no error) or it could not be sent.
    virtual void didSendMessage(const ChatMessage& message, const std::optional<ChatError>& error) {
        (void)message, (void)error;
    }
    virtual void didReceiveHasDeliveredResponse(const ChatMessage& message) { (void)message; }
    virtual void didReceiveHasReadResponse(const ChatMessage& message) { (void)message; }
    virtual void didMessageAttachmentsStatusChanged(const ChatMessage& message,
                                                    const std::optional<ChatError>& error) {
        (void)message, (void)error;
    }
    virtual void willAutoReconnect() {}
    // The messages this delegate shows now (a chat screen's list): their attachment files stay
    // while the client trims its attachment cache.
    virtual void collectShownMessageIds(std::set<std::string>& ids) const { (void)ids; }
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
