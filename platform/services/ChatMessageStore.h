#pragma once
// services::ChatMessageStore: the chat client's own SQLite file of one account's messages (sent
// and received, every body kind, the extension dictionary) and their read and delivery state,
// under Library/ChatClient/. Conversations, pages of history and the unread counts the app shows
// are read from here, so they survive a restart. One serial queue per file; every value is bound.
// A commit appends to the file's write-ahead log; a thread of the store's own copies the log into
// the file after every kWritesPerCheckpoint writes, so no write waits for a checkpoint's syncs.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "services/ChatTypes.h"

namespace db {
class Database;
class DatabaseQueue;
}  // namespace db

namespace services {

class ChatMessageStore {
  public:
    // The store of `account`; the file name is derived from the account (never the raw text).
    explicit ChatMessageStore(const std::string& account);
    ~ChatMessageStore();

    const std::string& path() const { return path_; }
    // The folder the client keeps this account's attachments in.
    const std::string& attachmentFolder() const { return attachments_; }

    // A message is known by its sender and the id its sender gave it: another sender's message
    // under the same id is a message of its own. The store's key (ChatMessage::messageId as the
    // store hands it out) is that id unless another message holds it already; then the message is
    // kept under a fresh key of the store's making, and wireId() tells the sender's id.

    // Keeps a message of this account (a new id of our making); false when the id is taken.
    bool insertMessage(const ChatMessage& message);
    // Keeps a received message (unread); one of the same sender and id is kept once. True when new.
    bool insertReceivedMessage(const ChatMessage& message);
    // Keeps a batch of received messages in one transaction (an offline batch, a history); the
    // ones that were new, each under its key in the store. `prepare` (when given) sees each new
    // one under that key before it is written (to name its files). `kept` (when given) tells
    // whether every one with an id is in the store now. `refused` (when given) gets the places in
    // `messages` of those whose sender has a message of other content under the same id here:
    // the stored one stays, and these are not kept (nor counted against `kept`).
    std::vector<ChatMessage> insertMessages(
        const std::vector<ChatMessage>& messages, bool* kept = nullptr,
        const std::function<void(ChatMessage&)>& prepare = nullptr,
        std::vector<std::size_t>* refused = nullptr);
    // The id the sender gave the message under this key (the key itself for most); empty when
    // there is no such message.
    std::string wireId(const std::string& messageId) const;
    // Replaces the stored record of message.messageId (bodies, ext, state); false when absent.
    bool updateMessage(const ChatMessage& message);
    std::optional<ChatMessage> message(const std::string& messageId) const;
    // The messages of this account still on their way (pending or delivering), in the order they
    // were stored.
    std::vector<ChatMessage> unsentMessages() const;
    // The messages of this account that failed because they came back (setBounced), in the order
    // they were stored.
    std::vector<ChatMessage> bouncedMessages() const;

    // Up to `count` messages of the conversation older than `before` (seconds; 0 or less: the
    // newest), oldest first. Messages of the same second keep the order they were stored in.
    std::vector<ChatMessage> loadMessages(const std::string& chatter, double before,
                                          int count) const;
    std::optional<ChatMessage> latestMessage(const std::string& chatter) const;
    std::int64_t messageCount(const std::string& chatter) const;
    // The chatters with stored messages, the latest message's newest first.
    std::vector<std::string> conversationChatters() const;
    // The same conversations with their latest message and unread count, in one query whose cost
    // does not grow with the length of the histories.
    std::vector<ChatConversation> conversations() const;

    std::int64_t totalUnreadCount() const;
    std::int64_t unreadCountInConversation(const std::string& chatter) const;
    bool markMessageAsRead(const std::string& messageId);
    void markAllMessagesAsReadInConversation(const std::string& chatter);
    bool setReadAcked(const std::string& messageId);
    // One write for many: marks the messages read and tells how many were unread.
    std::size_t markMessagesAsRead(const std::vector<std::string>& messageIds);
    // Marks the received ones among the messages as acknowledged read, each once, in one write;
    // the stored records of those that were not acknowledged yet, in the order given.
    std::vector<ChatMessage> takeReadAcks(const std::vector<std::string>& messageIds);
    bool setDeliveredAcked(const std::string& messageId);
    // Sets the state; a message that had come back counts as one that did not.
    bool setDeliveryState(const std::string& messageId, int state);
    // Failed because the service gave it back (it could not deliver or keep it): such a message
    // goes again by itself, also after a restart, until its state is set otherwise.
    bool setBounced(const std::string& messageId);
    bool updateExt(const std::string& messageId, const base::Value& ext);

    // Messages of this account written while it had no session: stored as failed and marked to
    // go when its session comes back.
    bool holdForSession(const std::string& messageId);
    // The marked ones, oldest first, unmarked and set delivering in one write.
    std::vector<ChatMessage> takeHeldMessages();

    bool removeMessage(const std::string& messageId);
    // Removes every message of the conversation; the number removed.
    std::int64_t removeConversation(const std::string& chatter);

  private:
    class Checkpointer;
    // A checkpoint is asked for after this many writes.
    static constexpr unsigned kWritesPerCheckpoint = 64;
    bool setFlag(const char* column, const std::string& messageId, int value);
    bool setDeliveryState(const std::string& messageId, int state, bool bounced);
    void write(const std::function<void(db::Database&)>& block);
    void writeTransaction(const std::function<void(db::Database&, bool&)>& block);
    void wrote();

    std::string path_;
    std::string attachments_;
    std::shared_ptr<db::DatabaseQueue> queue_;
    std::atomic<unsigned> writesSinceCheckpoint_{0};  // the queue lets any thread write
    std::unique_ptr<Checkpointer> checkpointer_;      // ends before the queue closes the file
};

}  // namespace services
