#pragma once
// services::ChatTransport: the chat service as the client reaches it. The client keeps the state
// (who is logged in, the message store, the delegates); a transport only carries requests and
// brings messages. Answers and messages arrive on the main run loop, never inside the call that
// asked.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "services/ChatTypes.h"

namespace services {

class ChatTransport {
  public:
    using LoginDone = std::function<void(const std::optional<ChatError>& error)>;
    // Messages for the logged-in account; `offline` marks the batch kept while it was away.
    using MessageSink = std::function<void(const std::vector<ChatMessage>& messages, bool offline)>;
    // The connection of the logged-in account broke.
    using ConnectionLost = std::function<void()>;

    virtual ~ChatTransport() = default;

    virtual void login(const std::string& account, const std::string& password, LoginDone done) = 0;
    virtual void logoff(const std::string& account, bool unbindDeviceToken) = 0;
    virtual void updatePushOptions(const std::string& account, const ChatPushOptions& options) = 0;
    virtual std::vector<ChatGroup> groupsOf(const std::string& account) const = 0;
    virtual std::vector<std::string> ignoredGroupIdsOf(const std::string& account) const = 0;

    void setMessageSink(MessageSink sink) { sink_ = std::move(sink); }
    void setConnectionLost(ConnectionLost handler) { lost_ = std::move(handler); }

  protected:
    MessageSink sink_;
    ConnectionLost lost_;
};

}  // namespace services
