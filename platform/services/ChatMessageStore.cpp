#include "services/ChatMessageStore.h"

#include <algorithm>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <tuple>

#include "base/Crypto.h"
#include "base/Sandbox.h"
#include "db/DatabaseQueue.h"
#include "db/ResultSet.h"
#include "services/ChatCoding.h"

namespace services {

namespace {
// Account names come from the service; a digest keeps any of them a plain file name.
std::string accountDigest(const std::string& account) {
    return base::crypto::md5Hex(base::crypto::ByteView(account));
}

constexpr const char* kColumns =
    "message_id, chatter, chat_type, sender, recipient, group_sender, bodies, ext, timestamp, "
    "is_sender, is_read, is_read_acked, is_delivered_acked, delivery_state";

ChatMessage messageFromRow(const db::ResultSet& rs) {
    ChatMessage m;
    m.messageId = rs.stringForColumn("message_id");
    m.conversationChatter = rs.stringForColumn("chatter");
    m.messageType = rs.intForColumn("chat_type");
    m.from = rs.stringForColumn("sender");
    m.to = rs.stringForColumn("recipient");
    m.groupSenderName = rs.stringForColumn("group_sender");
    m.messageBodies =
        chatcoding::decodeBodies(rs.stringForColumn("bodies"), chatcoding::Origin::Store)
            .value_or(std::vector<ChatMessageBody>{});
    m.ext = chatcoding::decodeExt(rs.stringForColumn("ext"));
    m.timestamp = rs.doubleForColumn("timestamp");
    m.isSender = rs.intForColumn("is_sender") != 0;
    m.isRead = rs.intForColumn("is_read") != 0;
    m.isReadAcked = rs.intForColumn("is_read_acked") != 0;
    m.isDeliveredAcked = rs.intForColumn("is_delivered_acked") != 0;
    m.deliveryState = rs.intForColumn("delivery_state");
    return m;
}

std::vector<base::Value> rowValues(const ChatMessage& m) {
    return {base::Value(m.conversationChatter),
            base::Value(m.messageType),
            base::Value(m.from),
            base::Value(m.to),
            base::Value(m.groupSenderName),
            base::Value(chatcoding::encodeBodies(m.messageBodies, chatcoding::Origin::Store)),
            base::Value(chatcoding::encodeExt(m.ext)),
            base::Value(m.timestamp),
            base::Value(m.isSender ? 1 : 0),
            base::Value(m.isRead || m.isSender ? 1 : 0),
            base::Value(m.isReadAcked ? 1 : 0),
            base::Value(m.isDeliveredAcked ? 1 : 0),
            base::Value(m.deliveryState)};
}

// The latest message of one conversation (`who`: NEW.chatter or OLD.chatter in a trigger) put in
// its place in conversation_latest (none when it has no message left).
std::string refreshLatest(const std::string& who) {
    // Taken away and put back rather than replaced: in a trigger, the conflict rule of the
    // statement that fired it (the history's INSERT OR IGNORE) would overrule a REPLACE.
    return "DELETE FROM conversation_latest WHERE chatter = " + who +
           "; INSERT INTO conversation_latest SELECT chatter, seq, message_id, chat_type, sender, "
           "recipient, group_sender, bodies, ext, timestamp, is_sender, is_read, is_read_acked, "
           "is_delivered_acked, delivery_state FROM messages WHERE chatter = " +
           who + " ORDER BY timestamp DESC, seq DESC LIMIT 1; ";
}

// Every conversation's latest message, from the history.
constexpr const char* kFillLatest =
    "INSERT OR REPLACE INTO conversation_latest "
    "WITH RECURSIVE chatters(chatter) AS ("
    " SELECT min(chatter) FROM messages"
    " UNION ALL SELECT (SELECT min(chatter) FROM messages WHERE chatter > chatters.chatter)"
    " FROM chatters WHERE chatter IS NOT NULL) "
    "SELECT m.chatter, m.seq, m.message_id, m.chat_type, m.sender, m.recipient, m.group_sender, "
    "m.bodies, m.ext, m.timestamp, m.is_sender, m.is_read, m.is_read_acked, "
    "m.is_delivered_acked, m.delivery_state "
    "FROM chatters c JOIN messages m ON m.seq = (SELECT l.seq FROM messages l "
    "WHERE l.chatter = c.chatter ORDER BY l.timestamp DESC, l.seq DESC LIMIT 1) "
    "WHERE c.chatter IS NOT NULL";

// The triggers that keep conversation_latest: any stored, changed or removed message refreshes its
// conversation's entry (and, when its conversation changed, the one it left). Changes to columns
// the entry does not hold (the wire id, the held and bounced flags) leave it alone.
void createLatestTriggers(db::Database& db) {
    db.executeUpdate(
        "CREATE TRIGGER IF NOT EXISTS conversation_latest_insert AFTER INSERT ON "
        "messages BEGIN " +
        refreshLatest("NEW.chatter") + "END");
    db.executeUpdate("CREATE TRIGGER IF NOT EXISTS conversation_latest_update AFTER UPDATE OF " +
                     std::string(kColumns) + " ON messages BEGIN " + refreshLatest("NEW.chatter") +
                     "END");
    db.executeUpdate(
        "CREATE TRIGGER IF NOT EXISTS conversation_latest_move AFTER UPDATE OF chatter ON "
        "messages WHEN OLD.chatter IS NOT NEW.chatter BEGIN " +
        refreshLatest("OLD.chatter") + "END");
    db.executeUpdate(
        "CREATE TRIGGER IF NOT EXISTS conversation_latest_delete AFTER DELETE ON "
        "messages BEGIN " +
        refreshLatest("OLD.chatter") + "END");
}
}  // namespace

ChatMessageStore::ChatMessageStore(const std::string& account) {
    const std::string folder = base::Sandbox::libraryPath() + "/ChatClient/";
    const std::string digest = accountDigest(account);
    path_ = folder + digest + ".sqlite";
    attachments_ = folder + digest + "-files";
    // The write-ahead log: a commit is one append to the log file, which the system keeps when
    // the process is killed, so a stored message survives a kill without a sync of its own (a
    // power cut may lose the last commits, never the file).
    queue_ =
        db::DatabaseQueue::databaseQueueWithPath(path_, db::OpenDefault | db::OpenWriteAheadLog);
    checkpointer_ = std::make_unique<Checkpointer>(path_);
    queue_->inDatabase([](db::Database& db) {
        db.executeUpdate("PRAGMA synchronous=NORMAL");
        // The conversation list looks up a few index and table pages a conversation; with a
        // thousand conversations over a long history those are thousands of pages, which SQLite's
        // default 2 MB cache would read again at every rebuild of the list. (The cache grows only
        // as far as the file is large.)
        if (auto rs = db.executeQuery("PRAGMA cache_size=-8192")) rs->next();
        // Checkpoints run on the store's own thread (Checkpointer), not in a commit.
        if (auto rs = db.executeQuery("PRAGMA wal_autocheckpoint=0")) rs->next();
        db.executeUpdate(
            "CREATE TABLE IF NOT EXISTS messages (seq INTEGER PRIMARY KEY AUTOINCREMENT, "
            "message_id TEXT UNIQUE NOT NULL, chatter TEXT NOT NULL, chat_type INTEGER, "
            "sender TEXT, recipient TEXT, group_sender TEXT, bodies TEXT, ext TEXT, "
            "timestamp REAL, is_sender INTEGER DEFAULT 0, is_read INTEGER DEFAULT 0, "
            "is_read_acked INTEGER DEFAULT 0, is_delivered_acked INTEGER DEFAULT 0, "
            "delivery_state INTEGER DEFAULT 2, wire_id TEXT, awaits_session INTEGER DEFAULT 0, "
            "bounced INTEGER DEFAULT 0)");
        // Files written before messages were known by sender and id lack the last two columns;
        // their rows keep their ids, which were unique across senders already.
        if (!db.columnExists("wire_id", "messages"))
            db.executeUpdate("ALTER TABLE messages ADD COLUMN wire_id TEXT");
        if (!db.columnExists("awaits_session", "messages"))
            db.executeUpdate("ALTER TABLE messages ADD COLUMN awaits_session INTEGER DEFAULT 0");
        if (!db.columnExists("bounced", "messages"))
            db.executeUpdate("ALTER TABLE messages ADD COLUMN bounced INTEGER DEFAULT 0");
        // wire_id is set only where the sender's id differs from the key.
        db.executeUpdate(
            "CREATE UNIQUE INDEX IF NOT EXISTS messages_by_sender ON messages "
            "(sender, ifnull(wire_id, message_id))");
        db.executeUpdate(
            "CREATE INDEX IF NOT EXISTS messages_by_time ON messages (chatter, timestamp, seq)");
        // What opening the store and the conversation list read is found through an index, never
        // by a walk over the history: the unread, the ones on their way, the ones held for the next
        // session and the ones that came back. Each partial index holds only its few rows, so a
        // message stored read and delivered costs none of them a write. (Files of an earlier
        // version had every row's read flag in an index: replaced here once.)
        db.executeUpdate("DROP INDEX IF EXISTS messages_unread");
        db.executeUpdate(
            "CREATE INDEX IF NOT EXISTS messages_unread_by_chatter ON messages (chatter) "
            "WHERE is_read = 0");
        db.executeUpdate(
            "CREATE INDEX IF NOT EXISTS messages_unsent ON messages (seq) WHERE is_sender = 1 AND "
            "delivery_state IN (0, 1)");
        db.executeUpdate(
            "CREATE INDEX IF NOT EXISTS messages_held ON messages (seq) WHERE awaits_session = 1");
        db.executeUpdate(
            "CREATE INDEX IF NOT EXISTS messages_bounced ON messages (seq) WHERE bounced = 1");
        // Each conversation's latest message, kept beside the history by triggers so that the
        // conversation list reads a page or two of its own instead of one row a conversation
        // spread over the whole history (which a session's first list would read from disk).
        // Files written before it had the table get it filled once, in one transaction with its
        // triggers.
        if (!db.tableExists("conversation_latest")) {
            db.beginTransaction();
            db.executeUpdate(
                "CREATE TABLE conversation_latest (chatter TEXT PRIMARY KEY, seq INTEGER, "
                "message_id TEXT, chat_type INTEGER, sender TEXT, recipient TEXT, "
                "group_sender TEXT, bodies TEXT, ext TEXT, timestamp REAL, is_sender INTEGER, "
                "is_read INTEGER, is_read_acked INTEGER, is_delivered_acked INTEGER, "
                "delivery_state INTEGER)");
            db.executeUpdate(kFillLatest);
            createLatestTriggers(db);
            db.commit();
        }
        createLatestTriggers(db);
        // Files of the first version kept received texts only, in "message": carried over once.
        if (db.tableExists("message")) {
            db.beginTransaction();
            db.executeUpdate(
                "INSERT OR IGNORE INTO messages (message_id, chatter, chat_type, sender, bodies, "
                "timestamp, is_read) SELECT message_id, chatter, chat_type, sender, "
                "json_array(json_object('type', body_type, 'text', body_text)), timestamp, "
                "is_read FROM message WHERE message_id IS NOT NULL AND chatter IS NOT NULL");
            db.executeUpdate("DROP TABLE message");
            db.commit();
        }
    });
}

ChatMessageStore::~ChatMessageStore() = default;

// Copies the write-ahead log into the database file on a thread and a connection of its own,
// so the syncs of a checkpoint (tens of milliseconds on a busy disk) never hold the thread
// that stores messages. The log keeps what is committed meanwhile, safe against a kill.
class ChatMessageStore::Checkpointer {
  public:
    explicit Checkpointer(std::string path) : path_(std::move(path)) {}
    ~Checkpointer() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_one();
        if (thread_.joinable()) thread_.join();
    }
    void request() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            pending_ = true;
            if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
        }
        wake_.notify_one();
    }

  private:
    void run() {
        db::DatabaseQueue queue(path_, db::OpenDefault | db::OpenWriteAheadLog);
        for (;;) {
            {
                std::unique_lock<std::mutex> lock(mutex_);
                wake_.wait(lock, [this] { return pending_ || stopping_; });
                if (stopping_) return;
                pending_ = false;
            }
            // Passive: copies what no reader needs and never waits for the writer.
            queue.inDatabase([](db::Database& db) {
                if (auto rs = db.executeQuery("PRAGMA wal_checkpoint(PASSIVE)")) rs->next();
            });
        }
    }

    std::string path_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool pending_ = false, stopping_ = false;
    std::thread thread_;
};

// The indexes above name the delivery states by number: the queries that use them say the same.
static_assert(ChatDeliveryState::Pending == 0 && ChatDeliveryState::Delivering == 1);

void ChatMessageStore::write(const std::function<void(db::Database&)>& block) {
    queue_->inDatabase(block);
    wrote();
}

void ChatMessageStore::writeTransaction(const std::function<void(db::Database&, bool&)>& block) {
    queue_->inTransaction(block);
    wrote();
}

void ChatMessageStore::wrote() {
    if (++writesSinceCheckpoint_ % kWritesPerCheckpoint == 0) checkpointer_->request();
}

namespace {
constexpr const char* kInsert =
    "INSERT OR IGNORE INTO messages (message_id, chatter, chat_type, sender, recipient, "
    "group_sender, bodies, ext, timestamp, is_sender, is_read, is_read_acked, "
    "is_delivered_acked, delivery_state, wire_id) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
    "?, ?)";

std::vector<base::Value> insertValues(const ChatMessage& m, const std::string& wireId) {
    std::vector<base::Value> args{base::Value(m.messageId)};
    for (auto& v : rowValues(m)) args.push_back(std::move(v));
    args.push_back(wireId.empty() ? base::Value() : base::Value(wireId));
    return args;
}

bool hasRow(db::Database& db, std::string_view sql, std::initializer_list<base::Value> args) {
    auto rs = db.executeQuery(sql, args);
    return rs && rs->next();
}

// Whether two messages say the same: the bodies as their sender wrote them. What this device
// adds to a received message later (its files' paths and states, a voice's measured length, the
// extension's local flags) is left out, so a redelivery of a message stored long ago matches it.
bool sameContent(const std::vector<ChatMessageBody>& a, const std::vector<ChatMessageBody>& b) {
    auto said = [](const ChatMessageBody& body) {
        return std::tie(body.messageBodyType, body.text, body.remotePath, body.thumbnailRemotePath,
                        body.displayName, body.address, body.latitude, body.longitude);
    };
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [&](const auto& x, const auto& y) { return said(x) == said(y); });
}
}  // namespace

bool ChatMessageStore::insertMessage(const ChatMessage& message) {
    if (message.messageId.empty()) return false;
    bool inserted = false;
    const auto args = insertValues(message, {});
    write(
        [&](db::Database& db) { inserted = db.executeUpdate(kInsert, args) && db.changes() > 0; });
    return inserted;
}

bool ChatMessageStore::insertReceivedMessage(const ChatMessage& message) {
    return !insertMessages({message}).empty();
}

std::vector<ChatMessage> ChatMessageStore::insertMessages(
    const std::vector<ChatMessage>& messages, bool* kept,
    const std::function<void(ChatMessage&)>& prepare, std::vector<std::size_t>* refused) {
    std::vector<ChatMessage> fresh;
    std::vector<std::size_t> conflicts;
    bool ok = true;
    writeTransaction([&](db::Database& db, bool& rollback) {
        for (std::size_t place = 0; place < messages.size(); ++place) {
            const ChatMessage& received = messages[place];
            if (received.messageId.empty()) continue;
            // Already here from this sender: a message comes once. The same id with other
            // content is another message, which this one's id cannot name: it is refused.
            if (auto rs =
                    db.executeQuery("SELECT bodies FROM messages WHERE sender = ? AND "
                                    "ifnull(wire_id, message_id) = ?",
                                    {base::Value(received.from), base::Value(received.messageId)});
                rs && rs->next()) {
                const auto stored = chatcoding::decodeBodies(rs->stringForColumn("bodies"),
                                                             chatcoding::Origin::Store);
                if (!stored || !sameContent(*stored, received.messageBodies))
                    conflicts.push_back(place);
                continue;
            }
            ChatMessage m = received;
            std::string wire;
            // Another sender's message holds the id: this one gets a key of its own.
            if (hasRow(db, "SELECT 1 FROM messages WHERE message_id = ?",
                       {base::Value(m.messageId)})) {
                wire = m.messageId;
                m.messageId = base::crypto::uuidString();
            }
            if (prepare) prepare(m);
            if (!db.executeUpdate(kInsert, insertValues(m, wire))) {
                ok = false;
                continue;
            }
            if (db.changes() > 0) fresh.push_back(std::move(m));
        }
        // The commit is what keeps them (on a full disk it is the write that fails): only a
        // commit that went through counts. A transaction that fails as a whole keeps none.
        if (ok && db.isInTransaction()) ok = db.commit();
        if (!ok) {
            rollback = true;
            fresh.clear();
            conflicts.clear();
        }
    });
    if (kept) *kept = ok;
    if (refused) *refused = std::move(conflicts);
    return fresh;
}

std::string ChatMessageStore::wireId(const std::string& messageId) const {
    std::string wire;
    queue_->inDatabase([&](db::Database& db) {
        auto rs = db.executeQuery(
            "SELECT ifnull(wire_id, message_id) AS wire FROM messages WHERE message_id = ?",
            {base::Value(messageId)});
        if (rs && rs->next()) wire = rs->stringForColumn("wire");
    });
    return wire;
}

bool ChatMessageStore::updateMessage(const ChatMessage& message) {
    bool updated = false;
    std::vector<base::Value> args = rowValues(message);
    args.push_back(base::Value(message.messageId));
    write([&](db::Database& db) {
        updated = db.executeUpdate(
                      "UPDATE messages SET chatter = ?, chat_type = ?, sender = ?, recipient = ?, "
                      "group_sender = ?, bodies = ?, ext = ?, timestamp = ?, is_sender = ?, "
                      "is_read = ?, is_read_acked = ?, is_delivered_acked = ?, "
                      "delivery_state = ? WHERE message_id = ?",
                      args) &&
                  db.changes() > 0;
    });
    return updated;
}

std::optional<ChatMessage> ChatMessageStore::message(const std::string& messageId) const {
    std::optional<ChatMessage> found;
    queue_->inDatabase([&](db::Database& db) {
        auto rs = db.executeQuery(
            std::string("SELECT ") + kColumns + " FROM messages WHERE message_id = ?",
            {base::Value(messageId)});
        if (rs && rs->next()) found = messageFromRow(*rs);
    });
    return found;
}

std::vector<ChatMessage> ChatMessageStore::unsentMessages() const {
    std::vector<ChatMessage> messages;
    queue_->inDatabase([&](db::Database& db) {
        // The terms of the partial index messages_unsent, as written there.
        auto rs = db.executeQuery(std::string("SELECT ") + kColumns +
                                  " FROM messages WHERE is_sender = 1 AND delivery_state IN "
                                  "(0, 1) ORDER BY seq");
        while (rs && rs->next()) messages.push_back(messageFromRow(*rs));
    });
    return messages;
}

std::vector<ChatMessage> ChatMessageStore::bouncedMessages() const {
    std::vector<ChatMessage> messages;
    queue_->inDatabase([&](db::Database& db) {
        auto rs = db.executeQuery(std::string("SELECT ") + kColumns +
                                      " FROM messages WHERE bounced = 1 AND is_sender = 1 AND "
                                      "delivery_state = ? ORDER BY seq",
                                  {base::Value(ChatDeliveryState::Failed)});
        while (rs && rs->next()) messages.push_back(messageFromRow(*rs));
    });
    return messages;
}

std::vector<ChatMessage> ChatMessageStore::loadMessages(const std::string& chatter, double before,
                                                        int count) const {
    std::vector<ChatMessage> messages;
    if (count <= 0) return messages;
    queue_->inDatabase([&](db::Database& db) {
        std::unique_ptr<db::ResultSet> rs;
        if (before > 0)
            rs = db.executeQuery(std::string("SELECT ") + kColumns +
                                     " FROM messages WHERE chatter = ? AND timestamp < ? "
                                     "ORDER BY timestamp DESC, seq DESC LIMIT ?",
                                 {base::Value(chatter), base::Value(before), base::Value(count)});
        else
            rs = db.executeQuery(std::string("SELECT ") + kColumns +
                                     " FROM messages WHERE chatter = ? "
                                     "ORDER BY timestamp DESC, seq DESC LIMIT ?",
                                 {base::Value(chatter), base::Value(count)});
        while (rs && rs->next()) messages.push_back(messageFromRow(*rs));
    });
    std::reverse(messages.begin(), messages.end());
    return messages;
}

std::optional<ChatMessage> ChatMessageStore::latestMessage(const std::string& chatter) const {
    auto last = loadMessages(chatter, 0, 1);
    if (last.empty()) return std::nullopt;
    return std::move(last.front());
}

std::int64_t ChatMessageStore::messageCount(const std::string& chatter) const {
    std::int64_t count = 0;
    queue_->inDatabase([&](db::Database& db) {
        auto rs = db.executeQuery("SELECT count(*) AS n FROM messages WHERE chatter = ?",
                                  {base::Value(chatter)});
        if (rs && rs->next()) count = rs->longLongIntForColumn("n");
    });
    return count;
}

namespace {
// Each conversation's latest message and its unread count, newest first, in one statement that
// costs a few index look-ups a conversation however long the histories: the chatters are found by
// skipping from one to the next along messages_by_time (SQLite would otherwise walk every row to
// group them), each one's latest message by the same index from its end, its unread count from
// messages_unread_by_chatter.
constexpr const char* kConversations =
    "SELECT c.message_id, c.chatter, c.chat_type, c.sender, c.recipient, c.group_sender, "
    "c.bodies, c.ext, c.timestamp, c.is_sender, c.is_read, c.is_read_acked, "
    "c.is_delivered_acked, c.delivery_state, "
    "(SELECT count(*) FROM messages u WHERE u.chatter = c.chatter AND u.is_read = 0) AS unread "
    "FROM conversation_latest c ORDER BY c.timestamp DESC, c.seq DESC";
}  // namespace

std::vector<ChatConversation> ChatMessageStore::conversations() const {
    std::vector<ChatConversation> conversations;
    queue_->inDatabase([&](db::Database& db) {
        auto rs = db.executeQuery(kConversations);
        while (rs && rs->next())
            conversations.push_back({messageFromRow(*rs), rs->longLongIntForColumn("unread")});
    });
    return conversations;
}

std::vector<std::string> ChatMessageStore::conversationChatters() const {
    std::vector<std::string> chatters;
    for (auto& c : conversations()) chatters.push_back(std::move(c.latest.conversationChatter));
    return chatters;
}

std::int64_t ChatMessageStore::totalUnreadCount() const {
    std::int64_t count = 0;
    queue_->inDatabase([&](db::Database& db) {
        auto rs = db.executeQuery("SELECT count(*) AS n FROM messages WHERE is_read = 0");
        if (rs && rs->next()) count = rs->longLongIntForColumn("n");
    });
    return count;
}

std::int64_t ChatMessageStore::unreadCountInConversation(const std::string& chatter) const {
    std::int64_t count = 0;
    queue_->inDatabase([&](db::Database& db) {
        auto rs =
            db.executeQuery("SELECT count(*) AS n FROM messages WHERE is_read = 0 AND chatter = ?",
                            {base::Value(chatter)});
        if (rs && rs->next()) count = rs->longLongIntForColumn("n");
    });
    return count;
}

bool ChatMessageStore::setFlag(const char* column, const std::string& messageId, int value) {
    bool changed = false;
    write([&](db::Database& db) {
        changed = db.executeUpdate(
                      std::string("UPDATE messages SET ") + column + " = ? WHERE message_id = ?",
                      {base::Value(value), base::Value(messageId)}) &&
                  db.changes() > 0;
    });
    return changed;
}

bool ChatMessageStore::markMessageAsRead(const std::string& messageId) {
    return setFlag("is_read", messageId, 1);
}

void ChatMessageStore::markAllMessagesAsReadInConversation(const std::string& chatter) {
    write([&](db::Database& db) {
        db.executeUpdate("UPDATE messages SET is_read = 1 WHERE chatter = ? AND is_read = 0",
                         {base::Value(chatter)});
    });
}

bool ChatMessageStore::setReadAcked(const std::string& messageId) {
    return setFlag("is_read_acked", messageId, 1);
}

std::size_t ChatMessageStore::markMessagesAsRead(const std::vector<std::string>& messageIds) {
    std::size_t changed = 0;
    if (messageIds.empty()) return changed;
    writeTransaction([&](db::Database& db, bool&) {
        for (const auto& id : messageIds)
            if (db.executeUpdate("UPDATE messages SET is_read = 1 WHERE message_id = ? AND "
                                 "is_read = 0",
                                 {base::Value(id)}) &&
                db.changes() > 0)
                ++changed;
    });
    return changed;
}

std::vector<ChatMessage> ChatMessageStore::takeReadAcks(
    const std::vector<std::string>& messageIds) {
    std::vector<ChatMessage> taken;
    if (messageIds.empty()) return taken;
    writeTransaction([&](db::Database& db, bool&) {
        for (const auto& id : messageIds) {
            auto rs = db.executeQuery(std::string("SELECT ") + kColumns +
                                          " FROM messages WHERE message_id = ? AND is_sender = 0 "
                                          "AND is_read_acked = 0",
                                      {base::Value(id)});
            if (!rs || !rs->next()) continue;
            ChatMessage m = messageFromRow(*rs);
            rs.reset();
            if (!db.executeUpdate("UPDATE messages SET is_read_acked = 1 WHERE message_id = ?",
                                  {base::Value(id)}))
                continue;
            m.isReadAcked = true;
            taken.push_back(std::move(m));
        }
    });
    return taken;
}
bool ChatMessageStore::setDeliveredAcked(const std::string& messageId) {
    return setFlag("is_delivered_acked", messageId, 1);
}
bool ChatMessageStore::setDeliveryState(const std::string& messageId, int state) {
    return setDeliveryState(messageId, state, false);
}

bool ChatMessageStore::setBounced(const std::string& messageId) {
    return setDeliveryState(messageId, ChatDeliveryState::Failed, true);
}

bool ChatMessageStore::setDeliveryState(const std::string& messageId, int state, bool bounced) {
    bool changed = false;
    write([&](db::Database& db) {
        changed = db.executeUpdate(
                      "UPDATE messages SET delivery_state = ?, bounced = ? WHERE "
                      "message_id = ?",
                      {base::Value(state), base::Value(bounced ? 1 : 0), base::Value(messageId)}) &&
                  db.changes() > 0;
    });
    return changed;
}

bool ChatMessageStore::updateExt(const std::string& messageId, const base::Value& ext) {
    bool changed = false;
    write([&](db::Database& db) {
        changed =
            db.executeUpdate("UPDATE messages SET ext = ? WHERE message_id = ?",
                             {base::Value(chatcoding::encodeExt(ext)), base::Value(messageId)}) &&
            db.changes() > 0;
    });
    return changed;
}

bool ChatMessageStore::holdForSession(const std::string& messageId) {
    return setFlag("awaits_session", messageId, 1);
}

std::vector<ChatMessage> ChatMessageStore::takeHeldMessages() {
    std::vector<ChatMessage> held;
    writeTransaction([&](db::Database& db, bool&) {
        auto rs = db.executeQuery(std::string("SELECT ") + kColumns +
                                  " FROM messages WHERE awaits_session = 1 AND is_sender = 1 "
                                  "ORDER BY seq");
        while (rs && rs->next()) held.push_back(messageFromRow(*rs));
        rs.reset();
        if (held.empty()) return;
        db.executeUpdate(
            "UPDATE messages SET awaits_session = 0, delivery_state = ? WHERE awaits_session = 1",
            {base::Value(ChatDeliveryState::Delivering)});
    });
    for (auto& m : held) m.deliveryState = ChatDeliveryState::Delivering;
    return held;
}

bool ChatMessageStore::removeMessage(const std::string& messageId) {
    bool removed = false;
    write([&](db::Database& db) {
        removed = db.executeUpdate("DELETE FROM messages WHERE message_id = ?",
                                   {base::Value(messageId)}) &&
                  db.changes() > 0;
    });
    return removed;
}

std::int64_t ChatMessageStore::removeConversation(const std::string& chatter) {
    std::int64_t removed = 0;
    write([&](db::Database& db) {
        if (db.executeUpdate("DELETE FROM messages WHERE chatter = ?", {base::Value(chatter)}))
            removed = db.changes();
    });
    return removed;
}

}  // namespace services
