// Chat apps killed (SIGKILL) at random moments against a real Prosody on loopback: a receiver
// while a large offline delivery comes in, and a sender while it sends a large batch. After the
// next start every message is in the receiver's store exactly once. The killed app is a process
// of its own (receiver/chat_receiver.cpp, receiver/chat_sender.cpp); the other side is this one.

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <random>
#include <set>

#include "ChatApp.h"
#include "ChatServerProcess.h"
#include "base/RealTimeLimits.h"
#include "base/RunLoop.h"
#include "db/Database.h"
#include "db/ResultSet.h"
#include "services/ChatClient.h"
#include "services/XmppChatTransport.h"
#include "testing/TestWorld.h"

namespace {

using services::ChatClient;
using services::ChatError;
using services::ChatMessage;

struct Sent : services::ChatClientDelegate {
    std::set<std::string> ids;
    int failed = 0;
    void didSendMessage(const ChatMessage& m, const std::optional<ChatError>& e) override {
        if (e)
            ++failed;
        else
            ids.insert(m.messageId);
    }
};

// The receiving app of u2001, storing what u1001 sent.
struct Receiver : ChatApp {
    Receiver(const services::XmppSettings& server, const std::string& sandbox)
        : ChatApp("chat_receiver", server, sandbox, {"u2001", "chat-2001", "u1001"}) {}
    long long storedAtLeast(long long count, std::string* store) {
        return atLeast("stored", count, store);
    }
};

// The messages of one chatter in a store file: id -> delivery state.
std::map<std::string, int> storedMessages(const std::string& store, const std::string& chatter) {
    std::map<std::string, int> out;
    db::Database db(store);
    if (!db.open(db::OpenReadOnly)) return out;
    auto rs = db.executeQuery("SELECT message_id, delivery_state FROM messages WHERE chatter = ?",
                              {base::Value(chatter)});
    while (rs && rs->next())
        out[rs->stringForColumn("message_id")] = rs->intForColumn("delivery_state");
    return out;
}

class ChatKillTest : public TestWorld {};

TEST_F(ChatKillTest, AReceiverKilledDuringAnOfflineDeliveryKeepsEveryMessageOnce) {
    char folder[] = "/tmp/pelinor-chat-kill-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    clock->set(static_cast<double>(std::time(nullptr)));
    {
        ChatServerProcess server(std::string(folder) + "/server");
        ASSERT_TRUE(server.ready()) << "scripts/chat-server did not start (see " << folder << ")";

        // The sender leaves the batch at the server while the receiver is away.
        constexpr int kBatch = 3000;
        ChatClient teacher;
        auto sent = std::make_shared<Sent>();
        teacher.addDelegate(sent);
        teacher.setTransport(services::XmppChatTransport::create(server.settings()));
        std::optional<int> login;
        teacher.asyncLoginWithUsername_password_completion(
            "u1001", "chat-1001", [&](const base::Value&, const std::optional<ChatError>& e) {
                login = e ? e->errorCode : 0;
            });
        ASSERT_TRUE(base::RunLoop::main().runUntil([&] { return login.has_value(); }, 20));
        ASSERT_EQ(*login, 0);
        for (int i = 0; i < kBatch; ++i)
            teacher.sendMessage("u2001", {{services::ChatBodyType::Text,
                                           "Page " + std::to_string(i) + ", please"}});
        ASSERT_TRUE(base::RunLoop::main().runUntil(
            [&] { return sent->ids.size() + sent->failed == kBatch; }, 120));
        ASSERT_EQ(sent->ids.size(), std::size_t(kBatch)) << "the server took every message";
        teacher.logoffWithUnbindDeviceToken(false);

        // Killed at random moments of the delivery: right as it starts storing, then at random
        // counts; each start goes on from what the last one kept.
        std::mt19937 random(std::random_device{}());
        std::vector<long long> moments{1};
        std::uniform_int_distribution<long long> anyCount(2, kBatch - 50);
        for (int i = 0; i < 4; ++i) moments.push_back(anyCount(random));
        std::sort(moments.begin(), moments.end());
        const std::string sandbox = std::string(folder) + "/receiver";
        std::string store;
        long long stored = 0;
        for (long long moment : moments) {
            SCOPED_TRACE("killed once " + std::to_string(moment) + " were stored");
            Receiver receiver(server.settings(), sandbox);
            const long long at = receiver.storedAtLeast(
                std::min<long long>(std::max(moment, stored + 1), kBatch), &store);
            receiver.kill9();
            ASSERT_GE(at, stored) << "the receiver stored nothing more";
            stored = at;
        }
        // The next start gets the rest.
        Receiver receiver(server.settings(), sandbox);
        EXPECT_EQ(receiver.storedAtLeast(kBatch, &store), kBatch) << "after " << stored;
        receiver.kill9();

        db::Database db(store);
        ASSERT_TRUE(db.open(db::OpenReadOnly)) << store;
        std::multiset<std::string> ids;
        auto rs = db.executeQuery("SELECT message_id FROM messages WHERE chatter = ?",
                                  {base::Value("u1001")});
        while (rs && rs->next()) ids.insert(rs->stringForColumn("message_id"));
        rs.reset();
        EXPECT_EQ(ids.size(), std::size_t(kBatch));
        EXPECT_EQ(std::set<std::string>(ids.begin(), ids.end()), sent->ids)
            << "every message, each once";
    }
    std::filesystem::remove_all(folder);
}

}  // namespace

namespace {

// A sender killed at random moments while a batch goes out to a student who is away: whatever
// it wrote is in its store, what was on its way goes again after the next start (under the same
// id, so a message the server had taken just before the kill is not kept twice), and the student
// gets every message exactly once; the sender ends with each of them taken.
TEST_F(ChatKillTest, ASenderKilledDuringABatchLosesNothingAndDuplicatesNothing) {
    char folder[] = "/tmp/pelinor-chat-kill-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    clock->set(static_cast<double>(std::time(nullptr)));
    {
        ChatServerProcess server(std::string(folder) + "/server");
        ASSERT_TRUE(server.ready()) << "scripts/chat-server did not start (see " << folder << ")";
        constexpr int kBatch = 2000;
        const std::vector<std::string> args{"u1001", "chat-1001", "u2001", std::to_string(kBatch)};
        const std::string sandbox = std::string(folder) + "/sender";
        std::mt19937 random(std::random_device{}());
        std::uniform_int_distribution<long long> anyCount(1, kBatch / 6);
        std::string store;
        for (int kill = 0; kill < 4; ++kill) {
            // Each run is killed after the server has taken a random part of what is left.
            const long long moment = anyCount(random);
            SCOPED_TRACE("killed once " + std::to_string(moment) + " were taken");
            ChatApp sender("chat_sender", server.settings(), sandbox, args);
            ASSERT_GE(sender.atLeast("taken", moment, &store), moment);
            sender.kill9();
        }
        // The last start sends the rest: what is not taken yet (on its way at a kill, or not
        // written) is taken now, and then everything written is.
        long long left = kBatch;
        for (const auto& [id, state] : storedMessages(store, "u2001"))
            if (state == services::ChatDeliveryState::Delivered) --left;
        {
            ChatApp sender("chat_sender", server.settings(), sandbox, args);
            EXPECT_EQ(sender.atLeast("taken", left, &store), left);
            sender.kill9();
        }
        const auto sent = storedMessages(store, "u2001");
        ASSERT_EQ(sent.size(), std::size_t(kBatch)) << "every line written once";
        EXPECT_TRUE(std::all_of(sent.begin(), sent.end(), [](const auto& m) {
            return m.second == services::ChatDeliveryState::Delivered;
        })) << "every line taken";

        Receiver receiver(server.settings(), std::string(folder) + "/receiver");
        std::string received;
        EXPECT_EQ(receiver.storedAtLeast(kBatch, &received), kBatch);
        receiver.kill9();
        const auto got = storedMessages(received, "u1001");
        EXPECT_EQ(got.size(), std::size_t(kBatch));
        std::set<std::string> sentIds, gotIds;
        for (const auto& [id, state] : sent) sentIds.insert(id);
        for (const auto& [id, state] : got) gotIds.insert(id);
        EXPECT_EQ(gotIds, sentIds) << "every message, each once";
    }
    std::filesystem::remove_all(folder);
}

}  // namespace
