#include "services/ChatMessageStore.h"

#include "base/Crypto.h"
#include "base/Sandbox.h"
#include "db/DatabaseQueue.h"

namespace services {

namespace {
// Account names come from the service; a digest keeps any of them a plain file name.
std::string chatStorePathFor(const std::string& account) {
    const std::string digest = base::crypto::md5Hex(base::crypto::ByteView(account));
    return base::Sandbox::libraryPath() + "/ChatClient/" + digest + ".sqlite";
}
}  // namespace

ChatMessageStore::ChatMessageStore(const std::string& account)
    : path_(chatStorePathFor(account)), queue_(db::DatabaseQueue::databaseQueueWithPath(path_)) {
    queue_->inDatabase([](db::Database& db) {
        db.executeUpdate(
            "CREATE TABLE IF NOT EXISTS message (message_id TEXT PRIMARY KEY, chatter TEXT, "
            "chat_type INTEGER, sender TEXT, body_type INTEGER, body_text TEXT, "
            "is_read INTEGER DEFAULT 0, timestamp REAL)");
        db.executeUpdate("CREATE INDEX IF NOT EXISTS message_unread ON message (chatter, is_read)");
    });
}

ChatMessageStore::~ChatMessageStore() = default;

bool ChatMessageStore::insertReceivedMessage(const ChatMessage& message) {
    bool inserted = false;
    const ChatMessageBody first =
        message.messageBodies.empty() ? ChatMessageBody{0, ""} : message.messageBodies.front();
    queue_->inDatabase([&](db::Database& db) {
        inserted = db.executeUpdate(
                       "INSERT OR IGNORE INTO message (message_id, chatter, chat_type, sender, "
                       "body_type, body_text, is_read, timestamp) VALUES (?, ?, ?, ?, ?, ?, 0, ?)",
                       {base::Value(message.messageId), base::Value(message.conversationChatter),
                        base::Value(message.messageType), base::Value(message.from),
                        base::Value(first.messageBodyType), base::Value(first.text),
                        base::Value(message.timestamp)}) &&
                   db.changes() > 0;
    });
    return inserted;
}

std::int64_t ChatMessageStore::totalUnreadCount() const {
    std::int64_t count = 0;
    queue_->inDatabase([&](db::Database& db) {
        auto rs = db.executeQuery("SELECT count(*) AS n FROM message WHERE is_read = 0");
        if (rs && rs->next()) count = rs->longLongIntForColumn("n");
    });
    return count;
}

std::int64_t ChatMessageStore::unreadCountInConversation(const std::string& chatter) const {
    std::int64_t count = 0;
    queue_->inDatabase([&](db::Database& db) {
        auto rs =
            db.executeQuery("SELECT count(*) AS n FROM message WHERE is_read = 0 AND chatter = ?",
                            {base::Value(chatter)});
        if (rs && rs->next()) count = rs->longLongIntForColumn("n");
    });
    return count;
}

void ChatMessageStore::markAllMessagesAsReadInConversation(const std::string& chatter) {
    queue_->inDatabase([&](db::Database& db) {
        db.executeUpdate("UPDATE message SET is_read = 1 WHERE chatter = ?",
                         {base::Value(chatter)});
    });
}

}  // namespace services
