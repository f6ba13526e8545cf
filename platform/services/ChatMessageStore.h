#pragma once
// services::ChatMessageStore: the chat client's own SQLite file of one account's messages and
// their read state, under Library/ChatClient/. The unread counts the app shows are read from
// here, so they survive a restart. One serial queue per file; every value is bound.

#include <cstdint>
#include <memory>
#include <string>

#include "services/ChatTypes.h"

namespace db {
class DatabaseQueue;
}

namespace services {

class ChatMessageStore {
  public:
    // The store of `account`; the file name is derived from the account (never the raw text).
    explicit ChatMessageStore(const std::string& account);
    ~ChatMessageStore();

    const std::string& path() const { return path_; }
    // Keeps a received message unread; a message id already stored is kept once. True when new.
    bool insertReceivedMessage(const ChatMessage& message);
    std::int64_t totalUnreadCount() const;
    std::int64_t unreadCountInConversation(const std::string& chatter) const;
    void markAllMessagesAsReadInConversation(const std::string& chatter);

  private:
    std::string path_;
    std::shared_ptr<db::DatabaseQueue> queue_;
};

}  // namespace services
