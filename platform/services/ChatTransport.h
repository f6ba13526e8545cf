#pragma once
// services::ChatTransport: the chat service as the client reaches it. The client keeps the state
// (who is logged in, the message store, the delegates); a transport only carries requests and
// brings messages. Answers and messages arrive on the main run loop, never inside the call that
// asked.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "services/ChatTypes.h"

namespace services {

class ChatTransport {
  public:
    using LoginDone = std::function<void(const std::optional<ChatError>& error)>;
    // What became of a run of received messages. `kept`: every one is kept (stored, or there
    // already); only then may the service hear that they arrived. `refused`: the places in the
    // run of messages whose sender used the id for a message of other content before; they are
    // not kept, and their sender hears that they were refused instead of that they arrived.
    struct Received {
        bool kept = false;
        std::vector<std::size_t> refused;
    };
    // Messages for the logged-in account; `offline` marks those kept while it was away (they may
    // come in several runs).
    using MessageSink =
        std::function<Received(const std::vector<ChatMessage>& messages, bool offline)>;
    // The connection of the logged-in account broke.
    using ConnectionLost = std::function<void()>;
    // The service took a message of the logged-in account, or refused it.
    using SendDone = std::function<void(const std::optional<ChatError>& error)>;
    // What the other side (the account `from`) said of a message this account sent: its device
    // has it, or it was read.
    enum class Ack { Delivered, Read };
    using AckSink =
        std::function<void(const std::string& messageId, const std::string& from, Ack ack)>;
    // A message of this account to `to` came back after the service had taken it (it could not
    // be delivered or kept after all). One that comes back before the service has taken it is
    // answered through its SendDone instead, with ChatErrorCode::MessageBounced.
    using BounceSink = std::function<void(const std::string& messageId, const std::string& to,
                                          const ChatError& error)>;
    // An attachment stored at the file service (its address) or fetched into a local file.
    using UploadDone =
        std::function<void(const std::string& remoteUrl, const std::optional<ChatError>& error)>;
    using DownloadDone = std::function<void(const std::optional<ChatError>& error)>;

    virtual ~ChatTransport() = default;

    virtual void login(const std::string& account, const std::string& password, LoginDone done) = 0;
    virtual void logoff(const std::string& account, bool unbindDeviceToken) = 0;
    virtual void updatePushOptions(const std::string& account, const ChatPushOptions& options) = 0;
    virtual std::vector<ChatGroup> groupsOf(const std::string& account) const = 0;
    virtual std::vector<std::string> ignoredGroupIdsOf(const std::string& account) const = 0;

    // Sends a message of the logged-in account to message.to (bodies with their remote paths).
    virtual void sendMessage(const ChatMessage& message, SendDone done) = 0;
    // Tells the sender of a received message that this account has read it.
    virtual void sendReadAck(const ChatMessage& message) = 0;
    // Stores the file at the service's file share; by default there is none.
    virtual void uploadFile(const std::string& localPath, const std::string& contentType,
                            UploadDone done);
    // Fetches an attachment's address into localPath; by default there is no file share.
    virtual void downloadFile(const std::string& remoteUrl, const std::string& localPath,
                              DownloadDone done);

    void setMessageSink(MessageSink sink) { sink_ = std::move(sink); }
    void setConnectionLost(ConnectionLost handler) { lost_ = std::move(handler); }
    void setAckSink(AckSink sink) { ackSink_ = std::move(sink); }
    void setBounceSink(BounceSink sink) { bounceSink_ = std::move(sink); }

  protected:
    MessageSink sink_;
    ConnectionLost lost_;
    AckSink ackSink_;
    BounceSink bounceSink_;
};

}  // namespace services
