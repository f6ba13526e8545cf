// The chat client's message store and its sending, acknowledgement and attachment paths, on the
// in-process loopback service: pages of history, read flags, the extension dictionary, deletes,
// unread counts, and what a hostile message may not decide.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "base/Crypto.h"
#include "base/FileManager.h"
#include "base/RunLoop.h"
#include "base/Sandbox.h"
#include "db/Database.h"
#include "media/AmrCodec.h"
#include "services/ChatClient.h"
#include "services/ChatCoding.h"
#include "services/ChatMessageStore.h"
#include "services/LoopbackChatTransport.h"
#include "testing/TestWorld.h"

namespace {

namespace ChatBodyType = services::ChatBodyType;
using services::ChatClient;
using services::ChatError;
using services::ChatMessage;
using services::ChatMessageBody;
using services::ChatMessageStore;
using services::LoopbackChatTransport;

// Builds a message as u1001 would receive it: the sender and the conversation are the same
// chatter, and isSender keeps its default. Tests that need a sent message flip isSender and set
// from to u1001 themselves, while conversationChatter stays the other party.
ChatMessage received(const std::string& id, const std::string& chatter, double t,
                     const std::string& text = "hi") {
    ChatMessage m;
    m.messageId = id;
    m.conversationChatter = chatter;
    m.from = chatter;
    m.to = "u1001";
    m.timestamp = t;
    m.messageBodies = {{ChatBodyType::Text, text}};
    return m;
}

// Keeps the order of the input, so comparing its result checks the order of a page as well as its
// members.
std::vector<std::string> ids(const std::vector<ChatMessage>& messages) {
    std::vector<std::string> out;
    for (const auto& m : messages) out.push_back(m.messageId);
    return out;
}

class ChatMessageStoreTest : public TestWorld {};

// Pages are asked for by an upper time bound, where 0 means from the newest. The store picks the
// messages nearest below the bound but returns them oldest first, so the front of one page is the
// bound for the next.
TEST_F(ChatMessageStoreTest, PagesGoBackwardsOldestFirstAndKeepTheOrderWithinASecond) {
    ChatMessageStore store("u1001");
    // m1..m12 at seconds 1..12, with m13 and m14 sharing second 12 with m12.
    for (int i = 1; i <= 14; ++i)
        store.insertMessage(received("m" + std::to_string(i), "u2001", i <= 12 ? i : 12));
    // Second 5 lies inside the range of the second page, m5 to m9, so a query that forgot to
    // filter by chatter would show up there.
    store.insertMessage(received("other", "u2002", 5));

    const auto newest = store.loadMessages("u2001", 0, 5);
    EXPECT_EQ(ids(newest), (std::vector<std::string>{"m10", "m11", "m12", "m13", "m14"}));
    // The bound is exclusive. The first page starts with m10 at second 10, so the next one ends
    // with m9 and does not repeat m10.
    const auto older = store.loadMessages("u2001", newest.front().timestamp, 5);
    EXPECT_EQ(ids(older), (std::vector<std::string>{"m5", "m6", "m7", "m8", "m9"}));
    // Four messages are left below second 5, so a page may be shorter than the limit of 5.
    const auto oldest = store.loadMessages("u2001", older.front().timestamp, 5);
    EXPECT_EQ(ids(oldest), (std::vector<std::string>{"m1", "m2", "m3", "m4"}));
    // m1 itself is at second 1 and the bound excludes it, so nothing is left and the result is an
    // empty list.
    EXPECT_TRUE(store.loadMessages("u2001", 1, 5).empty());
    EXPECT_EQ(store.latestMessage("u2001")->messageId, "m14");
    EXPECT_EQ(store.conversationChatters(), (std::vector<std::string>{"u2001", "u2002"}));
    EXPECT_EQ(store.messageCount("u2001"), 14);
}

TEST_F(ChatMessageStoreTest, ReadFlagsUnreadCountsAndDeletes) {
    ChatMessageStore store("u1001");
    for (int i = 1; i <= 3; ++i) store.insertMessage(received("a" + std::to_string(i), "u2001", i));
    store.insertMessage(received("b1", "u2002", 4));
    // The message comes from the same helper as the received ones and has no read flag set, so it
    // is the sender flag that must keep it out of the unread counts. The expected total of 4 is a1
    // to a3 plus b1.
    ChatMessage mine = received("s1", "u2001", 5);
    mine.isSender = true;
    mine.from = "u1001";
    store.insertMessage(mine);
    EXPECT_EQ(store.totalUnreadCount(), 4) << "what this account sent is never unread";
    EXPECT_EQ(store.unreadCountInConversation("u2001"), 3);

    // The return value tells whether the id was found, so a caller can tell an unknown message
    // from one that was marked.
    EXPECT_TRUE(store.markMessageAsRead("a2"));
    EXPECT_FALSE(store.markMessageAsRead("missing"));
    EXPECT_TRUE(store.message("a2")->isRead);
    EXPECT_EQ(store.unreadCountInConversation("u2001"), 2);
    // Clears one conversation and leaves the others alone: b1 of u2002 remains, which gives the
    // total of 1 below.
    store.markAllMessagesAsReadInConversation("u2001");
    EXPECT_EQ(store.totalUnreadCount(), 1);

    // The acknowledgement flags are stored apart from isRead, and read and delivered
    // acknowledgements apart from each other, so each needs its own setter.
    EXPECT_TRUE(store.setReadAcked("a1"));
    EXPECT_TRUE(store.setDeliveredAcked("s1"));
    EXPECT_TRUE(store.message("a1")->isReadAcked);
    EXPECT_TRUE(store.message("s1")->isDeliveredAcked);

    // The second removal of the same id reports false because the row has already gone.
    EXPECT_TRUE(store.removeMessage("a3"));
    EXPECT_FALSE(store.removeMessage("a3"));
    EXPECT_EQ(store.latestMessage("u2001")->messageId, "s1");
    // The result is the number of messages removed, here just b1. The conversation must then
    // vanish from the unread total and from the list of chatters.
    EXPECT_EQ(store.removeConversation("u2002"), 1);
    EXPECT_EQ(store.totalUnreadCount(), 0);
    EXPECT_EQ(store.conversationChatters(), (std::vector<std::string>{"u2001"}));
}

TEST_F(ChatMessageStoreTest, ReadMarksAndReadAcksOfABatchCountEachMessageOnce) {
    ChatMessageStore store("u1001");
    for (int i = 1; i <= 4; ++i) store.insertMessage(received("a" + std::to_string(i), "u2001", i));
    ChatMessage mine = received("s1", "u2001", 5);
    mine.isSender = true;
    mine.from = "u1001";
    store.insertMessage(mine);
    // a1 becomes read but not acknowledged, and a2 acknowledged but not read. The two batch calls
    // below therefore have to skip different messages: marking as read counts a2 and a3, while
    // taking the acknowledgements yields a1 and a3.
    store.markMessageAsRead("a1");
    store.setReadAcked("a2");

    // Already read, ours, unknown and repeated ids change nothing.
    EXPECT_EQ(store.markMessagesAsRead({"a1", "a2", "a3", "s1", "missing", "a3"}), 2u);
    // Of the four received messages a1 was read beforehand and a2 and a3 by the batch, which
    // leaves a4.
    EXPECT_EQ(store.unreadCountInConversation("u2001"), 1);
    EXPECT_EQ(store.markMessagesAsRead({}), 0u);

    // Only received messages not acknowledged yet, each once, with their stored records.
    const auto acked = store.takeReadAcks({"a1", "a2", "s1", "missing", "a3", "a1"});
    // takeReadAcks both sets the flag and hands back the messages that changed, so the returned
    // records must already show isReadAcked. A caller can send acknowledgements for exactly what
    // it gets here without looking each message up again.
    std::vector<std::string> got;
    for (const auto& m : acked) {
        got.push_back(m.messageId);
        EXPECT_EQ(m.from, "u2001");
        EXPECT_TRUE(m.isReadAcked);
    }
    // a2 was acknowledged before the call, s1 is our own message, and the second a1 counts as a
    // repeat, so two of the six ids remain.
    EXPECT_EQ(got, (std::vector<std::string>{"a1", "a3"}));
    EXPECT_TRUE(store.message("a3")->isReadAcked);
    EXPECT_FALSE(store.message("a4")->isReadAcked);
    // Taking the same ids again yields nothing, which is what keeps an acknowledgement from going
    // out twice.
    EXPECT_TRUE(store.takeReadAcks({"a1", "a3"}).empty());
}

TEST_F(ChatMessageStoreTest, WritesWhileTheLogIsCopiedIntoTheFileAreAllKept) {
    // Hundreds of single writes: the store's own thread checkpoints the log meanwhile.
    {
        // The store lives in its own block so that it is destroyed before the file is opened
        // again. The counts after the block then come from what reached the disk and not from
        // anything held in memory.
        ChatMessageStore store("u1001");
        for (int i = 0; i < 600; ++i) {
            store.insertMessage(received("m" + std::to_string(i), "u2001", i));
            // Marks m0, m3 and so on up to m597, which is 200 of the 600 messages. That mixes
            // updates with the inserts and leaves the 400 unread that are expected after the
            // reopening.
            if (i % 3 == 0) store.markMessageAsRead("m" + std::to_string(i));
        }
        EXPECT_EQ(store.messageCount("u2001"), 600);
    }
    ChatMessageStore reopened("u1001");
    EXPECT_EQ(reopened.messageCount("u2001"), 600);
    EXPECT_EQ(reopened.unreadCountInConversation("u2001"), 400);
    EXPECT_EQ(reopened.latestMessage("u2001")->messageId, "m599");
}

// Puts one body of each of several kinds into a single message, changes its extension dictionary,
// and reads the message back through a second store. Order matters as well as content, because the
// checks address the bodies by position.
TEST_F(ChatMessageStoreTest, EveryBodyKindAndTheExtSurviveAReopen) {
    ChatMessage m = received("x1", "u2001", 10);
    ChatMessageBody image{ChatBodyType::Image, ""};
    image.localPath = "/files/x1.jpg";
    image.remotePath = "http://127.0.0.1/f/x1.jpg";
    image.thumbnailLocalPath = "/files/x1-thumb.jpg";
    image.width = 640;
    image.height = 480;
    image.thumbnailWidth = 120;
    image.thumbnailHeight = 90;
    image.attachmentStatus = services::ChatAttachmentStatus::Downloaded;
    ChatMessageBody voice{ChatBodyType::Voice, ""};
    voice.remotePath = "http://127.0.0.1/f/v.amr";
    voice.duration = 7;
    voice.fileLength = 5120;
    ChatMessageBody location{ChatBodyType::Location, ""};
    location.address = "北京市海淀区";
    location.latitude = 39.98;
    location.longitude = 116.31;
    // The positions used below follow from this list: text is 0, image 1, voice 2, location 3 and
    // command 4.
    m.messageBodies = {
        {ChatBodyType::Text, "看这里"}, image, voice, location, {ChatBodyType::Command, "refresh"}};
    m.ext =
        base::Value::dictionary({{"type", base::Value("question")},
                                 {"page", base::Value(12)},
                                 {"marks", base::Value::array({base::Value(1), base::Value(2)})}});
    {
        ChatMessageStore store("u1001");
        ASSERT_TRUE(store.insertMessage(m));
        // The new key is added to a copy and the whole dictionary is passed to updateExt. After
        // the reopening both the old keys and the new one must be there.
        base::Value ext = m.ext.copy();
        ext.set("answered", base::Value(true));
        ASSERT_TRUE(store.updateExt("x1", ext));
    }
    ChatMessageStore reopened("u1001");
    const auto back = reopened.message("x1");
    ASSERT_TRUE(back);
    // This has to be a fatal check, since the lines below index the vector without a bounds check
    // and a shorter one would be undefined behaviour.
    ASSERT_EQ(back->messageBodies.size(), 5u);
    EXPECT_EQ(back->messageBodies[0].text, "看这里");
    const auto& img = back->messageBodies[1];
    EXPECT_EQ(img.localPath, "/files/x1.jpg");
    EXPECT_EQ(img.thumbnailLocalPath, "/files/x1-thumb.jpg");
    EXPECT_EQ(img.remotePath, "http://127.0.0.1/f/x1.jpg");
    EXPECT_EQ(img.width, 640);
    EXPECT_EQ(img.thumbnailHeight, 90);
    EXPECT_EQ(img.attachmentStatus, services::ChatAttachmentStatus::Downloaded);
    EXPECT_EQ(back->messageBodies[2].duration, 7);
    EXPECT_EQ(back->messageBodies[2].fileLength, 5120);
    EXPECT_EQ(back->messageBodies[3].address, "北京市海淀区");
    EXPECT_DOUBLE_EQ(back->messageBodies[3].longitude, 116.31);
    EXPECT_EQ(back->messageBodies[4].text, "refresh");
    EXPECT_EQ(back->ext.get("page").intValue(), 12);
    EXPECT_TRUE(back->ext.get("answered").boolValue());
    EXPECT_EQ(back->ext.get("marks").count(), 2u);
}

// A sender's message comes once: the same message again is no news and no refusal, also after
// this device has fetched its file, measured it and marked it; a message of the same sender under
// the same id that says something else is refused (the stored one stays), while another sender's
// message under that id is one of its own.
TEST_F(ChatMessageStoreTest, ASendersReusedIdIsRefusedOnlyForOtherContent) {
    ChatMessageStore store("u1001");
    ChatMessage voice = received("v1", "u2001", 10);
    ChatMessageBody body(ChatBodyType::Voice, "");
    body.remotePath = "http://files.example/v1.amr";
    body.duration = 3;
    voice.messageBodies = {body};
    bool kept = false;
    ASSERT_EQ(store.insertMessages({received("t1", "u2001", 1, "Page 4"), voice}, &kept).size(),
              2u);
    // Plays the part of the device after fetching the voice: a local path, a new status, a
    // measured length of 4 in place of the sender's 3, and a played mark. The sender's copy that
    // arrives again has none of these, so the comparison must leave them out.
    ChatMessage local = *store.message("v1");
    local.messageBodies[0].localPath = store.attachmentFolder() + "/v1.amr";
    local.messageBodies[0].attachmentStatus = services::ChatAttachmentStatus::Downloaded;
    local.messageBodies[0].duration = 4;
    local.ext = base::Value::dictionary({{"isPlayed", true}});
    ASSERT_TRUE(store.updateMessage(local));

    ChatMessage otherVoice = voice;
    otherVoice.messageBodies[0].remotePath = "http://files.example/other.amr";
    // Two rows are expected to be refused, the ones at positions 2 and 3. The repeats carry other
    // timestamps too, t1 at second 2 instead of 1, so time must not count as different content
    // either.
    const struct Case {
        const char* label;
        ChatMessage message;
        bool refused;
    } cases[] = {
        {"the same text again", received("t1", "u2001", 2, "Page 4"), false},
        {"the same voice again", voice, false},
        {"another text under the id", received("t1", "u2001", 3, "Page 5"), true},
        {"another file under the id", otherVoice, true},
        {"another sender's message", received("t1", "u2002", 4, "Page 5"), false},
    };
    // The cases go in as one batch because refusals are reported as positions in the batch. The
    // expected positions are collected in the same loop that builds it, so a new row needs no
    // other change.
    std::vector<ChatMessage> batch;
    std::vector<std::size_t> expected;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        batch.push_back(cases[i].message);
        if (cases[i].refused) expected.push_back(i);
    }
    std::vector<std::size_t> refused;
    // The return value holds the messages that were new, and the last argument receives the
    // positions of the refused ones. A harmless repeat appears in neither: of the five cases one
    // is new, two are refused and two are passed over in silence.
    const auto fresh = store.insertMessages(batch, &kept, nullptr, &refused);
    EXPECT_TRUE(kept);
    EXPECT_EQ(refused, expected);
    ASSERT_EQ(fresh.size(), 1u);
    EXPECT_EQ(fresh[0].from, "u2002");
    // Another sender's message with the wire id t1 is now stored too, yet looking up t1 must still
    // find the first one.
    EXPECT_EQ(store.message("t1")->messageBodies.at(0).text, "Page 4");
    EXPECT_EQ(store.message("v1")->messageBodies.at(0).remotePath, "http://files.example/v1.amr");
    // t1 and v1 remain the only messages of u2001. The accepted one belongs to the conversation of
    // u2002.
    EXPECT_EQ(store.messageCount("u2001"), 2);
}

TEST_F(ChatMessageStoreTest, AFileOfTheFirstVersionIsCarriedOver) {
    // The temporary store is made just to learn the path and is gone at the end of the statement.
    // The file it created is then deleted, so the older layout can be written in its place.
    const std::string path = ChatMessageStore("u1001").path();
    base::FileManager::remove(path);
    {
        // The block ends the life of this database object before the store opens the same path and
        // finds the older layout.
        db::Database old(path);
        ASSERT_TRUE(old.open());
        // This layout holds one body per row, as a type and a text column in a table named
        // message. The store must turn each row into a message with a list of bodies, which is why
        // the last check reads the text from body 0.
        old.executeUpdate(
            "CREATE TABLE message (message_id TEXT PRIMARY KEY, chatter TEXT, chat_type INTEGER, "
            "sender TEXT, body_type INTEGER, body_text TEXT, is_read INTEGER DEFAULT 0, "
            "timestamp REAL)");
        old.executeUpdate(
            "INSERT INTO message VALUES ('old1', 'u2001', 0, 'u2001', 1, '你好', 0, 3)");
        old.executeUpdate(
            "INSERT INTO message VALUES ('old2', 'u2001', 0, 'u2001', 1, 'yes', 1, 4)");
    }
    ChatMessageStore store("u1001");
    EXPECT_EQ(store.messageCount("u2001"), 2);
    // old1 was written with is_read 0 and old2 with 1, so the read flags must be carried over for
    // this to be 1.
    EXPECT_EQ(store.totalUnreadCount(), 1);
    EXPECT_EQ(store.message("old1")->messageBodies.at(0).text, "你好");
}

// A file written when ids were unique across senders keeps its messages; from then on another
// sender's message under a stored id is a message of its own.
TEST_F(ChatMessageStoreTest, AFileOfTheSecondVersionKeepsItsMessagesAndTellsSendersApart) {
    const std::string path = ChatMessageStore("u1001").path();
    base::FileManager::remove(path);
    {
        db::Database old(path);
        ASSERT_TRUE(old.open());
        // Here message_id is unique by itself and there is no column for a separate wire id. Both
        // have to change in the upgrade before two senders can use the same id.
        old.executeUpdate(
            "CREATE TABLE messages (seq INTEGER PRIMARY KEY AUTOINCREMENT, "
            "message_id TEXT UNIQUE NOT NULL, chatter TEXT NOT NULL, chat_type INTEGER, "
            "sender TEXT, recipient TEXT, group_sender TEXT, bodies TEXT, ext TEXT, "
            "timestamp REAL, is_sender INTEGER DEFAULT 0, is_read INTEGER DEFAULT 0, "
            "is_read_acked INTEGER DEFAULT 0, is_delivered_acked INTEGER DEFAULT 0, "
            "delivery_state INTEGER DEFAULT 2)");
        // The flags and the delivery state are left to the column defaults, and recipient,
        // group_sender and ext stay null, so the upgrade also has to cope with nulls.
        old.executeUpdate(
            "INSERT INTO messages (message_id, chatter, chat_type, sender, bodies, timestamp) "
            "VALUES ('m1', 'u2001', 0, 'u2001', '[{\"type\":1,\"text\":\"旧的\"}]', 3)");
    }
    ChatMessageStore store("u1001");
    ASSERT_TRUE(store.message("m1"));
    EXPECT_EQ(store.message("m1")->messageBodies.at(0).text, "旧的");
    // A row carried over has no wire id of its own, so its message id must serve as one.
    EXPECT_EQ(store.wireId("m1"), "m1");
    // The arriving text is "hi" and the stored one is not, yet the same sender under the same id
    // is not taken as new. The last check of the test confirms that the stored text stays.
    EXPECT_FALSE(store.insertReceivedMessage(received("m1", "u2001", 4))) << "the same message";
    EXPECT_TRUE(store.insertReceivedMessage(received("m1", "u2002", 5, "新的")));
    const auto other = store.loadMessages("u2002", 0, 10);
    ASSERT_EQ(other.size(), 1u);
    // The local id must be unique within the store, so the second m1 gets another one. wireId
    // leads back from it to the id the sender used, which is what the other side understands.
    EXPECT_NE(other[0].messageId, "m1");
    EXPECT_EQ(store.wireId(other[0].messageId), "m1");
    EXPECT_EQ(store.message("m1")->messageBodies.at(0).text, "旧的");
}

// The conversation list is kept beside the history; after every kind of change it shows what
// the history itself says: each conversation's latest message (its state too) and unread count,
// newest conversation first, and no conversation whose last message went.
TEST_F(ChatMessageStoreTest, TheConversationListFollowsEveryChangeToTheHistory) {
    ChatMessageStore store("u1001");
    // Flattens the kept list into strings of chatter, message id, unread count, delivery state and
    // text. The last two are included because a delivery or an edit changes neither the id nor the
    // count, and a stale entry would otherwise go unnoticed.
    auto listed = [&] {
        std::vector<std::string> out;
        for (const auto& c : store.conversations())
            out.push_back(c.latest.conversationChatter + ":" + c.latest.messageId + ":" +
                          std::to_string(c.unreadCount) + ":" +
                          std::to_string(c.latest.deliveryState) + ":" +
                          c.latest.messageBodies.at(0).text);
        return out;
    };
    // Works out the same strings from latestMessage and unreadCountInConversation, one chatter at
    // a time, so the expected value does not come from the list under test. A chatter without
    // messages is left out, as the list must do.
    auto fromHistory = [&] {
        std::vector<std::pair<double, std::string>> order;
        for (const auto& chatter : {"u2001", "u2002", "u2003"}) {
            const auto latest = store.latestMessage(chatter);
            if (!latest) continue;
            order.push_back(
                {latest->timestamp, std::string(chatter) + ":" + latest->messageId + ":" +
                                        std::to_string(store.unreadCountInConversation(chatter)) +
                                        ":" + std::to_string(latest->deliveryState) + ":" +
                                        latest->messageBodies.at(0).text});
        }
        // std::sort does not keep the order of equal elements. The steps give the latest messages
        // of different conversations different timestamps, and a new step should do the same or
        // the order becomes unpredictable.
        std::sort(order.begin(), order.end(), [](auto& a, auto& b) { return a.first > b.first; });
        std::vector<std::string> out;
        for (auto& o : order) out.push_back(o.second);
        return out;
    };
    ChatMessage mine = received("s1", "u2002", 6, "mine");
    mine.isSender = true;
    mine.from = "u1001";
    mine.deliveryState = 1;
    // The steps build on each other and run in the order of the table, so moving or removing one
    // changes what the later ones find. The number is how many conversations should be listed once
    // the step is done.
    struct Step {
        const char* what;
        std::function<void()> change;
        std::size_t conversations;
    };
    const Step steps[] = {
        {"received", [&] { store.insertMessage(received("a1", "u2001", 1)); }, 1},
        {"an older one after a newer",
         [&] {
             // a2 at second 2 arrives after a3 at second 3. It must raise the unread count without
             // taking the place of a3 as the latest message.
             store.insertMessage(received("a3", "u2001", 3));
             store.insertMessage(received("a2", "u2001", 2));
         },
         1},
        {"a batch",
         [&] {
             store.insertMessages({received("b1", "u2002", 4), received("c1", "u2003", 5)});
         },
         3},
        {"sent", [&] { store.insertMessage(mine); }, 3},
        {"its delivery", [&] { store.setDeliveryState("s1", 2); }, 3},
        {"an edit of the latest",
         [&] {
             // Just the text of the latest message changes, so this fails if the list keeps its
             // own copy and is not refreshed on updates.
             ChatMessage edited = *store.message("a3");
             edited.messageBodies = {{ChatBodyType::Text, "edited"}};
             store.updateMessage(edited);
         },
         3},
        {"one read", [&] { store.markMessageAsRead("a2"); }, 3},
        {"all read", [&] { store.markAllMessagesAsReadInConversation("u2001"); }, 3},
        {"the latest removed", [&] { store.removeMessage("a3"); }, 3},
        {"the last one removed", [&] { store.removeMessage("c1"); }, 2},
        {"a conversation removed", [&] { store.removeConversation("u2002"); }, 1},
    };
    // Both checks run after each step, because a list and a history that agree could still both
    // hold the wrong number of conversations.
    for (const Step& step : steps) {
        step.change();
        EXPECT_EQ(listed(), fromHistory()) << step.what;
        EXPECT_EQ(listed().size(), step.conversations) << step.what;
    }
    // And so it is when the store is opened again.
    const auto before = listed();
    ChatMessageStore reopened("u1001");
    ASSERT_EQ(reopened.conversations().size(), before.size());
    // Two messages of u2001 are left at the end, a1 and a2, since a3 was removed and the other
    // conversations are gone.
    EXPECT_EQ(reopened.conversations().at(0).latest.messageId, "a2");
}

// Opening a store and listing its conversations read what they need through indexes: a history
// twenty times longer costs the same work (SQLite's count of the steps it took, rows and index
// entries visited), in the same number of statements. The files are of the layout before those
// indexes, which the first opening adds.
TEST_F(ChatMessageStoreTest, OpeningAndTheConversationListCostTheSameWhateverTheHistorysLength) {
    constexpr int kConversations = 20;
    // `count` messages over kConversations chatters; of the last 60, the received are unread and
    // the sent (every third) still on their way.
    auto writeEarlierFile = [](const std::string& account, int count) {
        const std::string path = ChatMessageStore(account).path();
        base::FileManager::remove(path);
        db::Database old(path);
        // A fatal check leaves just the function it stands in, and it needs one that returns void.
        // Here it ends the lambda and the test itself goes on, so a failure would be followed by
        // others further down.
        ASSERT_TRUE(old.open());
        // This layout already has the wire id column and three indexes, so opening the file has
        // nothing to do except add what is newer than that.
        ASSERT_TRUE(old.executeStatements(
            "CREATE TABLE messages (seq INTEGER PRIMARY KEY AUTOINCREMENT, "
            "message_id TEXT UNIQUE NOT NULL, chatter TEXT NOT NULL, chat_type INTEGER, "
            "sender TEXT, recipient TEXT, group_sender TEXT, bodies TEXT, ext TEXT, "
            "timestamp REAL, is_sender INTEGER DEFAULT 0, is_read INTEGER DEFAULT 0, "
            "is_read_acked INTEGER DEFAULT 0, is_delivered_acked INTEGER DEFAULT 0, "
            "delivery_state INTEGER DEFAULT 2, wire_id TEXT, awaits_session INTEGER DEFAULT 0);"
            "CREATE UNIQUE INDEX messages_by_sender ON messages "
            "(sender, ifnull(wire_id, message_id));"
            "CREATE INDEX messages_by_time ON messages (chatter, timestamp, seq);"
            "CREATE INDEX messages_unread ON messages (chatter, is_read);"));
        // The recursive query counts i from 0 to count - 1 and makes one message from each. With a
        // count of 1,000 the last 60 are 940 to 999. Twenty of them are multiples of 3, from 942
        // to 999, and become sent messages still on their way, and the other 40 are received and
        // unread. With 20,000 the split is again 20 and 40, so the two files differ in length
        // alone.
        ASSERT_TRUE(old.executeUpdate(
            "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < ?) "
            "INSERT INTO messages (message_id, chatter, chat_type, sender, recipient, bodies, "
            "timestamp, is_sender, is_read, delivery_state) "
            "SELECT 'm' || i, 'u' || (3000 + i % ?), 0, "
            "CASE WHEN i % 3 = 0 THEN 'u1001' ELSE 'u' || (3000 + i % ?) END, 'u1001', "
            "'[{\"type\":1,\"text\":\"t\"}]', 1000 + i, i % 3 = 0, "
            "i % 3 = 0 OR i < ? - 60, CASE WHEN i % 3 = 0 AND i >= ? - 60 THEN 1 ELSE 2 END "
            "FROM n",
            {base::Value(count), base::Value(kConversations), base::Value(kConversations),
             base::Value(count), base::Value(count)}));
    };
    struct Opened {
        std::uint64_t statements = 0, steps = 0;
        std::size_t unsent = 0, held = 0, bounced = 0, conversations = 0;
        std::int64_t unread = 0, listedUnread = 0;
        std::string newest;
    };
    // What the chat client reads when a session opens, and the list (the unread total is the
    // badge).
    auto open = [](const std::string& account) {
        // The work counters run on across stores, so the cost is the difference of two readings.
        // The first is taken before the store is constructed, so that opening it is part of the
        // measurement.
        const db::Database::Work before = db::Database::work();
        ChatMessageStore store(account);
        Opened o;
        o.unsent = store.unsentMessages().size();
        o.held = store.takeHeldMessages().size();
        o.bounced = store.bouncedMessages().size();
        o.unread = store.totalUnreadCount();
        const auto list = store.conversations();
        // Read before the list is walked below, so that the bookkeeping of the test stays outside
        // the measured part.
        const db::Database::Work after = db::Database::work();
        o.statements = after.statements - before.statements;
        o.steps = after.steps - before.steps;
        o.conversations = list.size();
        // Added up from the list and compared with the same 40 as the store's own total, so the
        // two ways of counting must agree.
        for (const auto& c : list) o.listedUnread += c.unreadCount;
        if (!list.empty()) o.newest = list.front().latest.messageId;
        return o;
    };
    writeEarlierFile("u1001", 1000);
    writeEarlierFile("u1002", 20000);
    // These results are thrown away on purpose. Building an index visits each row, so the cost of
    // a first opening does grow with the history and would spoil the comparison.
    open("u1001");  // the first opening adds the indexes
    open("u1002");
    const Opened small = open("u1001"), large = open("u1002");
    for (const Opened* o : {&small, &large}) {
        // The 20 are the sent messages with delivery state 1. Nothing in these files was held or
        // bounced, so those two lists must come back empty.
        EXPECT_EQ(o->unsent, 20u);
        EXPECT_EQ(o->held + o->bounced, 0u);
        EXPECT_EQ(o->unread, 40);
        EXPECT_EQ(o->listedUnread, 40);
        EXPECT_EQ(o->conversations, std::size_t(kConversations));
    }
    EXPECT_EQ(small.newest, "m999");
    EXPECT_EQ(large.newest, "m19999");
    EXPECT_EQ(large.statements, small.statements);
    // Leaves a margin of a fifth: if the short history took 1,000 steps, the long one must stay
    // under 1,200. Reading through the whole history would take about twenty times as many and
    // fail clearly.
    EXPECT_LT(large.steps, small.steps + small.steps / 5)
        << "steps at 1,000 messages: " << small.steps << ", at 20,000: " << large.steps;
}

TEST(ChatCodingTest, WireTextDecidesNoLocalPathsAndOnlyPlainValues) {
    using services::chatcoding::decodeBodies;
    using services::chatcoding::decodeExt;
    using services::chatcoding::Origin;
    // Decodes a body as it would come from another client. Paths and the attachment status
    // describe the receiving device, so with Origin::Wire they are dropped even when well formed.
    // A length of 1e300 does not fit an int, and converting it directly would be undefined
    // behaviour, so it has to read as 0.
    const auto bodies = decodeBodies(
        R"([{"type":2,"localPath":"/etc/passwd","thumbnailLocalPath":"../x","remotePath":"http://h/f",
            "attachmentStatus":1,"width":"wide","duration":1e300}])",
        Origin::Wire);
    ASSERT_TRUE(bodies);
    EXPECT_EQ(bodies->at(0).localPath, "");
    EXPECT_EQ(bodies->at(0).thumbnailLocalPath, "");
    EXPECT_EQ(bodies->at(0).attachmentStatus, services::ChatAttachmentStatus::Pending);
    EXPECT_EQ(bodies->at(0).width, 0) << "a field of the wrong type is dropped";
    EXPECT_EQ(bodies->at(0).duration, 0);
    // Unlike a bad field, a bad structure rejects the whole text. The list covers text that is not
    // JSON, an object where an array is needed, an element that is not an object, an unknown type
    // and a missing one.
    for (const char* bad : {"", "not json", "{}", "[1]", R"([{"type":99}])", R"([{"text":"x"}])"})
        EXPECT_FALSE(decodeBodies(bad, Origin::Wire)) << bad;

    // Forty nested objects with matching braces are valid JSON, so the nil result comes from the
    // depth alone. The limit lies somewhere below 40.
    std::string deep;
    for (int i = 0; i < 40; ++i) deep += "{\"a\":";
    deep += "1";
    for (int i = 0; i < 40; ++i) deep += "}";
    // An extension must be a dictionary at its top level. An array or a string there gives nil,
    // although both are valid JSON.
    for (const char* bad : {"", "[1,2]", "\"text\"", "{broken"})
        EXPECT_TRUE(decodeExt(bad).isNil()) << bad;
    EXPECT_TRUE(decodeExt(deep).isNil());
    // A null inside a nested value is accepted, and the array keeps its three elements.
    EXPECT_EQ(decodeExt(R"({"k":[1,"two",{"x":null}]})").get("k").count(), 3u);
}

// The store's own file is read back as written, but a damaged or altered file may hold any number.
TEST(ChatCodingTest, StoreStatusesOutOfRangeReadAsNone) {
    using services::chatcoding::decodeBodies;
    using services::chatcoding::Origin;
    // The last two values lie one above the largest and one below the smallest 32-bit int, so they
    // test the edges of the range check. The first two are far outside it.
    for (const char* status : {"1e300", "-1e300", "2147483648", "-2147483649"}) {
        const std::string json = std::string(R"([{"type":1,"text":"x","attachmentStatus":)") +
                                 status + R"(,"thumbnailStatus":)" + status + "}]";
        const auto bodies = decodeBodies(json, Origin::Store);
        ASSERT_TRUE(bodies) << status;
        EXPECT_EQ(bodies->at(0).attachmentStatus, 0) << status;
        EXPECT_EQ(bodies->at(0).thumbnailStatus, 0) << status;
    }
    // The counterpart to the wire case: with Origin::Store a status in range is kept, because the
    // device wrote it itself.
    const auto kept = decodeBodies(R"([{"type":1,"attachmentStatus":2}])", Origin::Store);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->at(0).attachmentStatus, 2);
}

// The client is a process-wide singleton, while the loopback transport plays the service and its
// accounts. Requests are answered through the main run loop, so a test can look at the state
// between a call and its answer, and then run the loop until idle to let the answer arrive.
class ChatSendingTest : public TestWorld {
  protected:
    void SetUp() override {
        TestWorld::SetUp();
        transport = LoopbackChatTransport::create();
        transport->addAccount("u1001", "chat-1001");
        transport->addAccount("u2001", "chat-2001");
        ChatClient::sharedInstance().setTransport(transport);
        ChatClient::sharedInstance().addDelegate(delegate);
    }
    // The error starts out set, with code -1, and the completion overwrites it. A completion that
    // is never called therefore fails the check, just like a refused login.
    void login(const std::string& account, const std::string& password) {
        std::optional<ChatError> error{ChatError{-1, ""}};
        ChatClient::sharedInstance().asyncLoginWithUsername_password_completion(
            account, password,
            [&](const base::Value&, const std::optional<ChatError>& e) { error = e; });
        base::RunLoop::main().runUntilIdle();
        ASSERT_FALSE(error) << account;
    }
    // Writes each callback down as a short string, so a test can compare the whole sequence at
    // once. A successful send appears with its delivery state, such as "sent 2", and a failed one
    // with its error code. Offline messages are replaced on each call and not collected.
    struct Delegate : services::ChatClientDelegate {
        std::vector<std::string> events;
        std::vector<ChatMessage> offline;
        void willSendMessage(const ChatMessage&) override { events.push_back("will-send"); }
        void didSendMessage(const ChatMessage& m, const std::optional<ChatError>& e) override {
            events.push_back(e ? "send-failed " + std::to_string(e->errorCode)
                               : "sent " + std::to_string(m.deliveryState));
        }
        void didReceiveHasDeliveredResponse(const ChatMessage&) override {
            events.push_back("delivered");
        }
        void didReceiveHasReadResponse(const ChatMessage&) override { events.push_back("read"); }
        void didReceiveOfflineMessages(const std::vector<ChatMessage>& m) override { offline = m; }
    };
    std::shared_ptr<LoopbackChatTransport> transport;
    std::shared_ptr<Delegate> delegate = std::make_shared<Delegate>();
};

TEST_F(ChatSendingTest, ASentMessageGoesFromDeliveringToAckedAndReachesTheOtherSideOffline) {
    login("u1001", "chat-1001");
    auto& chat = ChatClient::sharedInstance();
    // The message comes back, already stored, before the run loop has turned. That is why both the
    // returned copy and the stored one are still in the delivering state.
    const auto sent = chat.sendMessage("u2001", {{ChatBodyType::Text, "Homework is on page 12"}},
                                       base::Value::dictionary({{"lesson", base::Value(3)}}));
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->deliveryState, services::ChatDeliveryState::Delivering);
    EXPECT_EQ(chat.message(sent->messageId)->deliveryState,
              services::ChatDeliveryState::Delivering);
    base::RunLoop::main().runUntilIdle();
    EXPECT_EQ(chat.message(sent->messageId)->deliveryState, services::ChatDeliveryState::Delivered);
    // Someone else who knows the id cannot mark it read.
    transport->acknowledge(sent->messageId, services::ChatTransport::Ack::Read, "u2002");
    transport->acknowledge(sent->messageId, services::ChatTransport::Ack::Delivered);
    transport->acknowledge(sent->messageId, services::ChatTransport::Ack::Read);
    base::RunLoop::main().runUntilIdle();
    // "read" appears once although two read acknowledgements were made, so the one from u2002 was
    // dropped without telling the delegate.
    EXPECT_EQ(delegate->events,
              (std::vector<std::string>{"will-send", "sent 2", "delivered", "read"}));
    EXPECT_TRUE(chat.message(sent->messageId)->isDeliveredAcked);
    EXPECT_TRUE(chat.message(sent->messageId)->isReadAcked);
    EXPECT_EQ(chat.loadTotalUnreadMessagesCountFromDatabase(), 0);

    // The same client now logs in as the recipient. u2001 had no session when the message was
    // sent, so the service kept it and hands it over as an offline message on this login.
    chat.logoffWithUnbindDeviceToken(false);
    login("u2001", "chat-2001");
    ASSERT_EQ(delegate->offline.size(), 1u);
    const ChatMessage& got = delegate->offline.front();
    EXPECT_EQ(got.messageId, sent->messageId);
    // On the receiving side the conversation is named after the sender, where the sender's own
    // copy has the recipient.
    EXPECT_EQ(got.conversationChatter, "u1001");
    EXPECT_EQ(got.ext.get("lesson").intValue(), 3);
    EXPECT_EQ(chat.unreadMessagesCountInConversation("u1001"), 1);
    // Both calls pass the delegate's copy, whose flag does not change after the first one. The
    // client must therefore ask its store whether the acknowledgement has gone out already.
    chat.sendReadAck(got);
    chat.sendReadAck(got);
    EXPECT_EQ(transport->readAcks(), std::vector<std::string>{got.messageId}) << "acked once";
    EXPECT_TRUE(chat.message(got.messageId)->isReadAcked);
}

TEST_F(ChatSendingTest, AFailedSendIsKeptAndCanBeSentAgain) {
    login("u1001", "chat-1001");
    auto& chat = ChatClient::sharedInstance();
    transport->setSendError(ChatError{services::ChatErrorCode::MessageRejected, "no"});
    const auto sent = chat.sendMessage("u2001", {{ChatBodyType::Text, "one"}});
    base::RunLoop::main().runUntilIdle();
    EXPECT_EQ(chat.message(sent->messageId)->deliveryState, services::ChatDeliveryState::Failed);
    transport->setSendError(std::nullopt);
    // Works on the stored message under its old id, so it raises will-send a second time but adds
    // no row to the history.
    ASSERT_TRUE(chat.resendMessage(sent->messageId));
    base::RunLoop::main().runUntilIdle();
    EXPECT_EQ(chat.message(sent->messageId)->deliveryState, services::ChatDeliveryState::Delivered);
    EXPECT_EQ(delegate->events,
              (std::vector<std::string>{"will-send", "send-failed 1007", "will-send", "sent 2"}));
    EXPECT_EQ(chat.loadMessages("u2001", 0, 10).size(), 1u) << "a resend is the same message";
}

// A message that came back (the recipient's offline store was full) goes again by itself after a
// restart too, after the first pause once the session opens; one the service refused stays failed
// until the user resends it.
TEST_F(ChatSendingTest, AfterARestartWhatCameBackGoesAgainAndWhatWasRefusedWaits) {
    login("u1001", "chat-1001");
    auto& chat = ChatClient::sharedInstance();
    // A bounced and a rejected message both end as failed, so their state looks the same
    // afterwards. What differs is the error, and the store has to remember it across the restart
    // to decide which of the two may go by itself.
    transport->setSendError(ChatError{services::ChatErrorCode::MessageBounced, "came back"});
    const auto cameBack = chat.sendMessage("u2001", {{ChatBodyType::Text, "came back"}});
    base::RunLoop::main().runUntilIdle();
    transport->setSendError(ChatError{services::ChatErrorCode::MessageRejected, "no"});
    const auto refused = chat.sendMessage("u2001", {{ChatBodyType::Text, "refused"}});
    base::RunLoop::main().runUntilIdle();
    for (const auto& m : {cameBack, refused})
        ASSERT_EQ(chat.message(m->messageId)->deliveryState, services::ChatDeliveryState::Failed);
    transport->setSendError(std::nullopt);

    // The app stops before the pause is over and starts again.
    ChatClient::resetForTesting();
    // The reset ends the instance that chat refers to, so a new reference is needed. The transport
    // and the delegate have to be attached again as well, while the stored history is found
    // through the account at login.
    auto& again = ChatClient::sharedInstance();
    again.setTransport(transport);
    again.addDelegate(delegate);
    login("u1001", "chat-1001");
    // The login already ran the loop until idle. The retry waits on a timer, so the message must
    // still be unsent here.
    EXPECT_EQ(again.message(cameBack->messageId)->deliveryState,
              services::ChatDeliveryState::Failed)
        << "shown failed until the pause is over";
    base::RunLoop::main().runFor(ChatClient::kFirstRetryPause);
    base::RunLoop::main().runUntilIdle();
    EXPECT_EQ(again.message(cameBack->messageId)->deliveryState,
              services::ChatDeliveryState::Delivered);
    EXPECT_EQ(again.message(refused->messageId)->deliveryState,
              services::ChatDeliveryState::Failed);

    // Sent again by hand, the refused one goes; nothing that failed is left to go by itself.
    ASSERT_TRUE(again.resendMessage(refused->messageId));
    base::RunLoop::main().runUntilIdle();
    EXPECT_EQ(again.message(refused->messageId)->deliveryState,
              services::ChatDeliveryState::Delivered);
    // The transport lists what the service accepted. The first attempt bounced and is not among
    // them, so exactly one entry shows that the automatic retry ran and did not run twice.
    const auto sent = transport->sentMessages();
    EXPECT_EQ(
        std::count_if(sent.begin(), sent.end(),
                      [&](const ChatMessage& m) { return m.messageId == cameBack->messageId; }),
        1)
        << "the message that came back reached the service once";
}

// A chat opened right after starting the app is written in while the login still runs: the
// message is kept and shown at once, and goes when the login succeeds.
TEST_F(ChatSendingTest, AMessageWrittenDuringTheLoginGoesOutWhenTheLoginSucceeds) {
    auto& chat = ChatClient::sharedInstance();
    // The run loop is not turned after this call, so the login is still open when the message is
    // written on the next line.
    chat.asyncLoginWithUsername_password_completion("u1001", "chat-1001", nullptr);
    const auto sent = chat.sendMessage("u2001", {{ChatBodyType::Text, "明天的听写别忘了带本子。"}});
    ASSERT_TRUE(sent) << "the message is not lost";
    // The sender is already known from the login under way, so the message can be stored in that
    // account's history before the session exists.
    EXPECT_EQ(sent->from, "u1001");
    EXPECT_EQ(sent->deliveryState, services::ChatDeliveryState::Delivering);
    EXPECT_EQ(chat.loadMessages("u2001", 0, 10).size(), 1u);
    base::RunLoop::main().runUntilIdle();
    EXPECT_TRUE(chat.isLoggedIn());
    EXPECT_EQ(chat.message(sent->messageId)->deliveryState, services::ChatDeliveryState::Delivered);
    // will-send was raised once, when the message was written, and is not repeated when it leaves
    // after the login.
    EXPECT_EQ(delegate->events, (std::vector<std::string>{"will-send", "sent 2"}));

    chat.logoffWithUnbindDeviceToken(false);
    login("u2001", "chat-2001");
    ASSERT_EQ(delegate->offline.size(), 1u);
    EXPECT_EQ(delegate->offline.front().messageId, sent->messageId);
    EXPECT_EQ(delegate->offline.front().conversationChatter, "u1001");
}

// A login that ends without a session fails what was written meanwhile; it stays in the
// account's history and goes with a resend after the next login.
TEST_F(ChatSendingTest, AMessageWrittenDuringALoginThatEndsWithoutASessionFailsAndIsKept) {
    struct Case {
        const char* what;
        const char* password;
        bool logOff;
        int code;
    } cases[] = {
        {"wrong password", "wrong", false, services::ChatErrorCode::AuthenticationFailed},
        {"log-off first", "chat-1001", true, services::ChatErrorCode::NotLoggedIn},
    };
    auto& chat = ChatClient::sharedInstance();
    for (const auto& c : cases) {
        // The delegate lives through both cases, so the events of the previous one have to go
        // before the sequence is compared.
        delegate->events.clear();
        chat.asyncLoginWithUsername_password_completion("u1001", c.password, nullptr);
        const auto sent = chat.sendMessage("u2001", {{ChatBodyType::Text, c.what}});
        ASSERT_TRUE(sent) << c.what;
        // Has to happen before the loop runs, or the login with the right password would succeed
        // and the message would be sent.
        if (c.logOff) chat.logoffWithUnbindDeviceToken(false);
        base::RunLoop::main().runUntilIdle();
        EXPECT_FALSE(chat.isLoggedIn()) << c.what;
        EXPECT_EQ(delegate->events,
                  (std::vector<std::string>{"will-send", "send-failed " + std::to_string(c.code)}))
            << c.what;

        login("u1001", "chat-1001");
        // A successful login alone does not send this message, since it had been told as failed
        // when its own login ended. It waits for the explicit resend below, unlike a message
        // written while no login was running.
        EXPECT_EQ(chat.message(sent->messageId)->deliveryState, services::ChatDeliveryState::Failed)
            << c.what;
        ASSERT_TRUE(chat.resendMessage(sent->messageId)) << c.what;
        base::RunLoop::main().runUntilIdle();
        EXPECT_EQ(chat.message(sent->messageId)->deliveryState,
                  services::ChatDeliveryState::Delivered)
            << c.what;
        // The next case writes during a login of its own, so it must start without a session.
        chat.logoffWithUnbindDeviceToken(false);
    }
}

TEST_F(ChatSendingTest, AttachmentsTravelFromTheClientsOwnFolderUnderNamesItMakes) {
    login("u1001", "chat-1001");
    auto& chat = ChatClient::sharedInstance();
    const std::string picked = base::Sandbox::tmpPath() + "/picked photo.jpg";
    // A hex escape runs on for as long as hex digits follow. The letter after \xD8 ends it here
    // because j is not one, and a text starting with a to f would have to be split into two
    // literals.
    ASSERT_TRUE(base::FileManager::writeFileAtomically(picked, std::string("\xFF\xD8jpeg-bytes")));
    ChatMessageBody image{ChatBodyType::Image, ""};
    image.localPath = picked;
    const auto sent = chat.sendMessage("u2001", {image});
    base::RunLoop::main().runUntilIdle();
    const auto stored = chat.message(sent->messageId);
    EXPECT_EQ(stored->deliveryState, services::ChatDeliveryState::Delivered);
    // The client copied the picked file under a name made from the message id and the kind, and
    // the stored body points at that copy and no longer at the picked file.
    EXPECT_EQ(stored->messageBodies[0].localPath,
              chat.attachmentPath(sent->messageId, ChatBodyType::Image));
    EXPECT_FALSE(stored->messageBodies[0].remotePath.empty());

    // A sender's own id and paths decide nothing on the receiving side.
    ChatMessage hostile = transport->sentMessages().back();
    // An id with path steps in it would leave the folder if it were used as a file name. The rest
    // of the message is a copy of the real one, including the remote path, so the attachment can
    // still be fetched.
    hostile.messageId = "../../evil";
    hostile.messageBodies[0].localPath = "/etc/passwd";
    transport->deliver("u1001", hostile);
    base::RunLoop::main().runUntilIdle();
    const auto got = chat.message("../../evil");
    ASSERT_TRUE(got);
    // The expected path is two levels below the ChatClient folder. The file name is the MD5 of the
    // id in hex plus the extension, so no slash or dot from the id can reach the path.
    const std::filesystem::path local = got->messageBodies[0].localPath;
    EXPECT_EQ(local.parent_path().parent_path().filename(), "ChatClient");
    EXPECT_EQ(local.filename(),
              base::crypto::md5Hex(base::crypto::ByteView(std::string("../../evil"))) + ".jpg");

    bool fetched = false;
    chat.fetchMessageAttachment("../../evil",
                                [&](const ChatMessage& m, const std::optional<ChatError>& e) {
                                    fetched = !e && m.messageBodies[0].attachmentStatus ==
                                                        services::ChatAttachmentStatus::Downloaded;
                                });
    base::RunLoop::main().runUntilIdle();
    EXPECT_TRUE(fetched);
    // Shows that the bytes went the whole way, from the picked file through the upload to the file
    // fetched on the receiving side.
    EXPECT_EQ(base::FileManager::readText(local.string()).value_or(""), "\xFF\xD8jpeg-bytes");

    // A file that cannot be read fails the send instead of sending an empty attachment.
    ChatMessageBody missing{ChatBodyType::Video, ""};
    // No file exists at this path. The message is still stored, so the user finds it in the
    // history marked as failed.
    missing.localPath = base::Sandbox::tmpPath() + "/nothing.mp4";
    const auto noVideo = chat.sendMessage("u2001", {missing});
    base::RunLoop::main().runUntilIdle();
    EXPECT_EQ(chat.message(noVideo->messageId)->deliveryState, services::ChatDeliveryState::Failed);
}

TEST_F(ChatSendingTest, AVoicesLengthIsToldByItsContentWhateverItsName) {
    login("u1001", "chat-1001");
    auto& chat = ChatClient::sharedInstance();
    // 2.5 s of a tone as AMR-NB, saved under a ".wav" name; damaged bytes under ".amr".
    std::vector<std::int16_t> samples(media::AmrCodec::kSampleRate * 5 / 2);
    // A sawtooth with a period of 40 samples that climbs from 0 to 39 * 400 = 15,600, which stays
    // within the range of a 16-bit sample.
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<std::int16_t>((i % 40) * 400);
    const auto amr = media::AmrCodec::encode(samples);
    const std::string misnamed = base::Sandbox::tmpPath() + "/voice.wav";
    ASSERT_TRUE(
        base::FileManager::writeFileAtomically(misnamed, std::string(amr.begin(), amr.end())));
    const std::string damaged = base::Sandbox::tmpPath() + "/voice.amr";
    // The usual AMR header followed by bytes that are no valid frames, so recognising the format
    // is not enough to give a length.
    ASSERT_TRUE(base::FileManager::writeFileAtomically(damaged, std::string("#!AMR\n\xFF\xFF")));
    struct Case {
        std::string path;
        int duration;
    } cases[] = {{misnamed, 2}, {damaged, 0}};
    for (const auto& c : cases) {
        // The duration is left unset, so the expected value must come from the file: 2.5 seconds
        // are given as 2 whole seconds, and damaged content as 0.
        ChatMessageBody voice{ChatBodyType::Voice, ""};
        voice.localPath = c.path;
        const auto sent = chat.sendMessage("u2001", {voice});
        ASSERT_TRUE(sent);
        EXPECT_EQ(sent->messageBodies[0].duration, c.duration) << c.path;
        EXPECT_EQ(sent->messageBodies[0].localPath,
                  chat.attachmentPath(sent->messageId, ChatBodyType::Voice))
            << "kept as .amr in the client's folder";
    }

    // A voice received without its length (an older client's) is measured once it is fetched.
    base::RunLoop::main().runUntilIdle();
    ASSERT_FALSE(transport->sentMessages().empty());
    // The first message sent is the one with the real voice. It needs a new id, because the same
    // sender under the same id would be taken as a message already known.
    ChatMessage bare = transport->sentMessages().front();
    bare.messageId = "voice-without-length";
    bare.messageBodies[0].duration = 0;
    transport->deliver("u1001", bare);
    base::RunLoop::main().runUntilIdle();
    EXPECT_EQ(chat.message(bare.messageId)->messageBodies[0].duration, 0);
    // Starts at -1 because 0 is a possible answer, the one for a voice that cannot be measured.
    // The wait below ends as soon as the value is no longer negative.
    int measured = -1;
    chat.fetchMessageAttachment(bare.messageId,
                                [&](const ChatMessage& m, const std::optional<ChatError>&) {
                                    measured = m.messageBodies[0].duration;
                                });
    // Measured off the main thread: its answer comes from a worker.
    EXPECT_TRUE(base::RunLoop::main().runUntil([&] { return measured >= 0; }));
    EXPECT_EQ(measured, 2);
    // The measured length is also written to the store, so a later look at the message shows it
    // without measuring again.
    EXPECT_EQ(chat.message(bare.messageId)->messageBodies[0].duration, 2);
}

// With no session (a refused login, a log-off) every kind written is kept in the history of the
// account whose session ended, failed, with its files in the client's folder, and goes when that
// account's session comes back; another account's session sends none of it.
TEST_F(ChatSendingTest, WhatIsWrittenWithoutASessionIsKeptFailedAndGoesWithTheNextSession) {
    auto& chat = ChatClient::sharedInstance();
    EXPECT_FALSE(chat.sendMessage("u2001", {{ChatBodyType::Text, "x"}}))
        << "no account has had a session in this run";
    login("u1001", "chat-1001");
    chat.logoffWithUnbindDeviceToken(false);
    // After the log-off comes a refused login, so both ways of having no session are behind us.
    // The account whose session ended stays the owner of what is written next.
    chat.asyncLoginWithUsername_password_completion("u1001", "wrong", nullptr);
    base::RunLoop::main().runUntilIdle();
    ASSERT_FALSE(chat.isLoggedIn());
    delegate->events.clear();

    const std::string tmp = base::Sandbox::tmpPath();
    // Uses a non-fatal check because the lambda returns a value, and a fatal one compiles only in
    // a function that returns void.
    auto file = [&](const std::string& name, const std::string& bytes) {
        EXPECT_TRUE(base::FileManager::writeFileAtomically(tmp + "/" + name, bytes));
        return tmp + "/" + name;
    };
    ChatMessageBody picture{ChatBodyType::Image, ""};
    picture.localPath = file("p.jpg", "\xFF\xD8picture");
    picture.thumbnailLocalPath = file("p-thumb.jpg", "\xFF\xD8thumb");
    ChatMessageBody voice{ChatBodyType::Voice, ""};
    voice.localPath = file("v.amr", "#!AMR\n");
    voice.duration = 3;
    ChatMessageBody film{ChatBodyType::Video, ""};
    film.localPath = file("f.mp4", "film");
    const std::vector<ChatMessageBody> kinds = {
        {ChatBodyType::Text, "还在吗"}, picture, voice, film};
    std::vector<std::string> written;
    // Each kind is written as a message of its own. It comes back already failed, before the run
    // loop turns, but with its file copied, so the original can be deleted at the end of each
    // round.
    for (const auto& body : kinds) {
        const auto kept = chat.sendMessage("u2001", {body});
        ASSERT_TRUE(kept) << body.messageBodyType;
        EXPECT_EQ(kept->from, "u1001");
        EXPECT_EQ(kept->deliveryState, services::ChatDeliveryState::Failed);
        for (const auto& b : kept->messageBodies)
            if (!body.localPath.empty()) {
                EXPECT_NE(b.localPath, body.localPath) << "a copy of the client's own";
                EXPECT_TRUE(base::FileManager::exists(b.localPath)) << body.messageBodyType;
            }
        // The screen that made the file lets it go once the client has it.
        if (!body.localPath.empty()) base::FileManager::remove(body.localPath);
        written.push_back(kept->messageId);
    }
    base::RunLoop::main().runUntilIdle();
    // Builds four "will-send" entries and then grows the list to eight, filling the new places
    // with the failure. The grouping is part of the check: the failures are reported from the run
    // loop, after all four messages were written.
    std::vector<std::string> told(kinds.size(), "will-send");
    told.resize(2 * kinds.size(), "send-failed 1006");
    EXPECT_EQ(delegate->events, told) << "each shows as failed";

    // Another account's session is none of theirs.
    login("u2001", "chat-2001");
    // The client and its delegate are the same as before, so just the change of account keeps the
    // four messages from going out here.
    EXPECT_TRUE(transport->sentMessages().empty());
    chat.logoffWithUnbindDeviceToken(false);

    login("u1001", "chat-1001");
    base::RunLoop::main().runUntilIdle();
    const auto& sent = transport->sentMessages();
    ASSERT_EQ(sent.size(), kinds.size());
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        EXPECT_EQ(sent[i].messageId, written[i]) << "in the order written, under their ids";
        EXPECT_EQ(sent[i].messageBodies.at(0).messageBodyType, kinds[i].messageBodyType);
        // Position 0 is the text, which has no file and therefore no remote path. The others must
        // have been uploaded from the client's copies, since the originals are gone.
        if (i > 0) {
            EXPECT_FALSE(sent[i].messageBodies.at(0).remotePath.empty()) << i;
        }
        EXPECT_EQ(chat.message(written[i])->deliveryState, services::ChatDeliveryState::Delivered);
    }
    // Position 1 is the picture, the one kind here that was given a thumbnail, and that file has
    // to be uploaded as well.
    EXPECT_FALSE(sent[1].messageBodies.at(0).thumbnailRemotePath.empty());
    // Once sent they are history like any other, not sent again by the next session.
    chat.logoffWithUnbindDeviceToken(false);
    login("u1001", "chat-1001");
    base::RunLoop::main().runUntilIdle();
    EXPECT_EQ(transport->sentMessages().size(), kinds.size());
    EXPECT_EQ(chat.loadMessages("u2001", 0, 10).size(), kinds.size());
}

// A message is known by its sender and its id: another sender's message under an id already stored
// (even one of ours) is kept as a message of its own, the same sender's again is kept once, and a
// read acknowledgement goes out under the id its sender gave.
TEST_F(ChatSendingTest, AMessageIsKnownByItsSenderAndItsId) {
    login("u1001", "chat-1001");
    auto& chat = ChatClient::sharedInstance();
    const auto mine = chat.sendMessage("u2001", {{ChatBodyType::Text, "mine"}});
    ASSERT_TRUE(mine);
    base::RunLoop::main().runUntilIdle();
    // The first row uses the id of our own sent message from another sender. The other three share
    // the id s1, and the last of them comes from a sender who has used it already.
    struct Case {
        std::string id, from, text;
    } arriving[] = {{mine->messageId, "u2002", "reused"},
                    {"s1", "u2001", "first s1"},
                    {"s1", "u2002", "second s1"},
                    {"s1", "u2001", "first s1 again"}};
    for (const auto& c : arriving) {
        // All four carry the same timestamp, so their order in a page says nothing about content,
        // and texts() sorts before comparing.
        ChatMessage m = received(c.id, c.from, 1'700'000'000, c.text);
        transport->deliver("u1001", m);
        base::RunLoop::main().runUntilIdle();
    }
    auto texts = [&](const std::string& chatter) {
        std::vector<std::string> out;
        for (const auto& m : chat.loadMessages(chatter, 0, 10))
            out.push_back(m.messageBodies.at(0).text);
        std::sort(out.begin(), out.end());
        return out;
    };
    // "first s1 again" is missing, since u2001 had already used s1 and the first text stays.
    // "mine" is listed here because the conversation is named after the recipient.
    EXPECT_EQ(texts("u2001"), (std::vector<std::string>{"first s1", "mine"}));
    EXPECT_EQ(texts("u2002"), (std::vector<std::string>{"reused", "second s1"}));
    EXPECT_EQ(chat.message(mine->messageId)->messageBodies.at(0).text, "mine");
    EXPECT_TRUE(chat.message(mine->messageId)->isSender);
    // An acknowledgement of ours still reaches our message.
    transport->acknowledge(mine->messageId, services::ChatTransport::Ack::Read);
    base::RunLoop::main().runUntilIdle();
    EXPECT_TRUE(chat.message(mine->messageId)->isReadAcked);

    // Both messages of u2002 use ids that were taken when they arrived, so the store holds them
    // under other local ids. The acknowledgements must carry the original ones, or the sender
    // could not match them to its messages.
    chat.sendReadAcks(chat.loadMessages("u2002", 0, 10));
    auto acked = transport->readAcks();
    std::sort(acked.begin(), acked.end());
    // The id of our message is generated, so its place relative to "s1" is not known in advance,
    // and both sides are sorted.
    auto expected = std::vector<std::string>{mine->messageId, "s1"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(acked, expected);
}

}  // namespace
