// The chat server's offline store at its limit, against a real Prosody on loopback started with a
// small limit (scripts/chat-server --offline-limit): messages past it come back and the sender
// shows them failed and sends them again once there is room; delivery receipts and read markers
// take no place in an absent sender's store; what a broken stream gives back takes no place
// either; the server's data folder is its owner's only.

#include <gtest/gtest.h>
#include <strophe.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <set>

#include "ChatServerProcess.h"
#include "base/FileManager.h"
#include "base/RunLoop.h"
#include "services/ChatClient.h"
#include "services/XmppChatTransport.h"
#include "testing/TestWorld.h"

namespace {

using services::ChatClient;
using services::ChatError;
using services::ChatMessage;
namespace ChatBodyType = services::ChatBodyType;
namespace ChatDeliveryState = services::ChatDeliveryState;

constexpr int kOfflineLimit = 40;

struct LimitEvents : services::ChatClientDelegate {
    std::set<std::string> taken, received;
    std::map<std::string, int> bounced;  // message id -> times it came back
    int otherErrors = 0, willSend = 0, deliveredAcks = 0, readAcks = 0;
    void didSendMessage(const ChatMessage& m, const std::optional<ChatError>& e) override {
        if (!e)
            taken.insert(m.messageId);
        else if (e->errorCode == services::ChatErrorCode::MessageBounced)
            ++bounced[m.messageId];
        else
            ++otherErrors;
    }
    void willSendMessage(const ChatMessage&) override { ++willSend; }
    void didReceiveOfflineMessages(const std::vector<ChatMessage>& m) override {
        for (const auto& one : m) received.insert(one.messageId);
    }
    void didReceiveMessage(const ChatMessage& m) override { received.insert(m.messageId); }
    void didReceiveHasDeliveredResponse(const ChatMessage&) override { ++deliveredAcks; }
    void didReceiveHasReadResponse(const ChatMessage&) override { ++readAcks; }
};

struct LimitSide {
    std::unique_ptr<ChatClient> client = std::make_unique<ChatClient>();
    std::shared_ptr<LimitEvents> events = std::make_shared<LimitEvents>();
};

class ChatOfflineLimitTest : public TestWorld {
  protected:
    static void SetUpTestSuite() {
        char folder[] = "/tmp/pelinor-chat-limit-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        dataFolder_ = folder;
        server_ =
            new ChatServerProcess(dataFolder_, {"--offline-limit", std::to_string(kOfflineLimit)});
    }
    static void TearDownTestSuite() {
        delete server_;
        server_ = nullptr;
        std::filesystem::remove_all(dataFolder_);
    }
    void SetUp() override {
        TestWorld::SetUp();
        clock->set(static_cast<double>(std::time(nullptr)));
        ASSERT_TRUE(server_->ready())
            << "scripts/chat-server did not start (see " << dataFolder_ << ")";
    }

    static std::unique_ptr<LimitSide> connect(const std::string& account,
                                              const ChatServerProcess& server = *server_) {
        auto side = std::make_unique<LimitSide>();
        side->client->setTransport(services::XmppChatTransport::create(server.settings()));
        side->client->addDelegate(side->events);
        std::optional<int> answer;
        side->client->asyncLoginWithUsername_password_completion(
            account, "chat-" + account.substr(1),
            [&](const base::Value&, const std::optional<ChatError>& e) {
                answer = e ? e->errorCode : 0;
            });
        base::RunLoop::main().runUntil([&] { return answer.has_value(); }, 20);
        EXPECT_EQ(answer.value_or(-1), 0) << account;
        return side;
    }
    static bool waitFor(const std::function<bool()>& condition) {
        return base::RunLoop::main().runUntil(condition, 60);
    }
    // Every message of the batch answered: taken, or come back.
    static bool allAnswered(const LimitEvents& e, std::size_t count) {
        return waitFor([&] { return e.taken.size() + e.bounced.size() >= count; });
    }
    static std::vector<std::string> sendBatch(LimitSide& from, const std::string& to, int count) {
        std::vector<std::string> ids;
        for (int i = 0; i < count; ++i) {
            auto m =
                from.client->sendMessage(to, {{ChatBodyType::Text, "Line " + std::to_string(i)}});
            ids.push_back(m ? m->messageId : std::string());
        }
        return ids;
    }

    static inline std::string dataFolder_;
    static inline ChatServerProcess* server_ = nullptr;
};

// A batch past the limit to a student who is away: the server keeps the first kOfflineLimit, every
// other one comes back and shows as failed; it goes again after a pause (not at once, and not in a
// loop), and once the student has logged in and taken what was kept, the rest arrives, each
// message once.
TEST_F(ChatOfflineLimitTest, MessagesPastTheLimitShowFailedAndGoAgainOnceThereIsRoom) {
    auto teacher = connect("u1001");
    const int batch = kOfflineLimit + 25;
    const auto ids = sendBatch(*teacher, "u2001", batch);
    ASSERT_TRUE(allAnswered(*teacher->events, ids.size()));
    EXPECT_EQ(teacher->events->taken.size(), std::size_t(kOfflineLimit));
    EXPECT_EQ(teacher->events->bounced.size(), std::size_t(batch - kOfflineLimit));
    EXPECT_EQ(teacher->events->otherErrors, 0);
    for (const auto& [id, times] : teacher->events->bounced)
        EXPECT_EQ(teacher->client->message(id)->deliveryState, ChatDeliveryState::Failed);
    // The newest went back, the oldest were kept.
    EXPECT_TRUE(teacher->events->taken.count(ids.front()));
    EXPECT_TRUE(teacher->events->bounced.count(ids.back()));

    // Nothing goes again before the pause, however long the real wait: a message that is taken
    // meanwhile (kept for another student) is answered first.
    const int willSendBefore = teacher->events->willSend;
    const auto other = teacher->client->sendMessage("u2003", {{ChatBodyType::Text, "other"}});
    ASSERT_TRUE(waitFor([&] { return teacher->events->taken.count(other->messageId) > 0; }));
    EXPECT_EQ(teacher->events->willSend, willSendBefore + 1);

    // After the first pause they go again and come back again (the store is still full); the
    // next round waits longer.
    base::RunLoop::main().runFor(ChatClient::kFirstRetryPause);
    EXPECT_EQ(teacher->events->willSend, willSendBefore + 1 + (batch - kOfflineLimit));
    ASSERT_TRUE(waitFor([&] {
        for (const auto& [id, times] : teacher->events->bounced)
            if (times < 2) return false;
        return true;
    }));
    const int afterSecond = teacher->events->willSend;
    base::RunLoop::main().runFor(ChatClient::kFirstRetryPause);
    EXPECT_EQ(teacher->events->willSend, afterSecond) << "the pause grew";

    // The student takes what was kept; the next round finds room.
    auto student = connect("u2001");
    ASSERT_TRUE(
        waitFor([&] { return student->events->received.size() == std::size_t(kOfflineLimit); }));
    for (double passed = 0; student->events->received.size() < ids.size() && passed < 600;
         passed += 1) {
        base::RunLoop::main().runFor(1);
        base::RunLoop::main().runUntil([&] { return base::RunLoop::main().postedCount() == 0; },
                                       0.2);
    }
    ASSERT_TRUE(waitFor([&] { return student->events->received.size() == ids.size(); }));
    EXPECT_EQ(student->events->received, std::set<std::string>(ids.begin(), ids.end()));
    EXPECT_EQ(student->client->loadMessages("u1001", 0, 1000).size(), ids.size()) << "each once";
    ASSERT_TRUE(waitFor([&] {
        for (const auto& id : ids)
            if (teacher->client->message(id)->deliveryState != ChatDeliveryState::Delivered)
                return false;
        return true;
    }));
}

// The student receives and reads a full store's worth while the teacher is away: neither the
// receipts nor the read markers are kept for the teacher, so the student's own messages still
// find room, and the teacher gets exactly those.
TEST_F(ChatOfflineLimitTest, ReceiptsAndReadMarkersTakeNoPlaceInAnAbsentSendersStore) {
    auto teacher = connect("u1002");
    const auto toStudent = sendBatch(*teacher, "u2002", kOfflineLimit);
    ASSERT_TRUE(allAnswered(*teacher->events, toStudent.size()));
    ASSERT_EQ(teacher->events->taken.size(), toStudent.size());
    teacher.reset();

    auto student = connect("u2002");
    ASSERT_TRUE(waitFor([&] { return student->events->received.size() == toStudent.size(); }));
    // Read as the chat screen reads them: all at once, one marker each.
    student->client->sendReadAcks(student->client->loadMessages("u1002", 0, 1000));
    const auto toTeacher = sendBatch(*student, "u1002", kOfflineLimit);
    ASSERT_TRUE(allAnswered(*student->events, toTeacher.size()));
    EXPECT_EQ(student->events->taken.size(), toTeacher.size()) << "nothing came back";
    EXPECT_TRUE(student->events->bounced.empty());

    teacher = connect("u1002");
    ASSERT_TRUE(waitFor([&] { return teacher->events->received.size() == toTeacher.size(); }));
    // A round trip after the login: a kept receipt would have come before its answer.
    const auto last = teacher->client->sendMessage("u2002", {{ChatBodyType::Text, "last"}});
    ASSERT_TRUE(waitFor([&] { return student->events->received.count(last->messageId) > 0; }));
    ASSERT_TRUE(waitFor([&] { return teacher->events->deliveredAcks == 1; }))
        << "the receipt of a message sent while the student is online still comes";
    EXPECT_EQ(teacher->events->received, std::set<std::string>(toTeacher.begin(), toTeacher.end()));
    EXPECT_EQ(teacher->events->readAcks, 0) << "no read marker was kept";
}

// A client that takes its offline messages and goes without acknowledging them (an app killed as
// a delivery ends): it logs in with stream management, counts the messages that come, and leaves
// once `count` have come. Whether it stored them the server cannot know, so it gives them back.
int takeWithoutAcknowledging(const services::XmppSettings& server, const std::string& account,
                             int count) {
    struct State {
        int messages = 0;
        bool connected = false, ended = false;
    } state;
    xmpp_initialize();
    xmpp_ctx_t* ctx = xmpp_ctx_new(nullptr, nullptr);
    xmpp_conn_t* conn = xmpp_conn_new(ctx);
    xmpp_conn_set_flags(conn, XMPP_CONN_FLAG_DISABLE_TLS | XMPP_CONN_FLAG_DISABLE_SM);
    xmpp_conn_set_jid(conn, (account + "@" + server.domain).c_str());
    xmpp_conn_set_pass(conn, ("chat-" + account.substr(1)).c_str());
    auto onMessage = [](xmpp_conn_t*, xmpp_stanza_t* stanza, void* data) -> int {
        if (xmpp_stanza_get_child_by_name(stanza, "body")) ++static_cast<State*>(data)->messages;
        return 1;
    };
    auto onConnection = [](xmpp_conn_t* c, xmpp_conn_event_t event, int, xmpp_stream_error_t*,
                           void* data) {
        auto* st = static_cast<State*>(data);
        if (event != XMPP_CONN_CONNECT) {
            st->ended = true;
            return;
        }
        st->connected = true;
        xmpp_ctx_t* context = xmpp_conn_get_context(c);
        xmpp_stanza_t* enable = xmpp_stanza_new(context);
        xmpp_stanza_set_name(enable, "enable");
        xmpp_stanza_set_ns(enable, "urn:xmpp:sm:3");
        xmpp_send(c, enable);
        xmpp_stanza_release(enable);
        xmpp_stanza_t* presence = xmpp_presence_new(context);
        xmpp_send(c, presence);
        xmpp_stanza_release(presence);
    };
    xmpp_handler_add(conn, onMessage, nullptr, "message", nullptr, &state);
    xmpp_connect_client(conn, server.host.c_str(), static_cast<unsigned short>(server.port),
                        onConnection, &state);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!state.ended && state.messages < count && std::chrono::steady_clock::now() < until)
        xmpp_run_once(ctx, 10);
    if (state.connected && !state.ended) xmpp_disconnect(conn);
    for (int i = 0; i < 500 && !state.ended; ++i) xmpp_run_once(ctx, 10);
    xmpp_conn_release(conn);
    xmpp_ctx_free(ctx);
    return state.messages;
}

// A student's app takes a full store's worth and goes before it acknowledges them: what the
// server gives back takes no place in the student's offline store, so the teacher's next batch
// is kept whole, and the student's next login gets both batches, each message once.
TEST_F(ChatOfflineLimitTest, WhatABrokenStreamGivesBackTakesNoPlaceFromTheNextBatch) {
    char folder[] = "/tmp/pelinor-chat-returned-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    {
        ChatServerProcess server(std::string(folder) + "/server",
                                 {"--offline-limit", std::to_string(kOfflineLimit)});
        ASSERT_TRUE(server.ready());
        auto teacher = connect("u1001", server);
        const auto first = sendBatch(*teacher, "u2001", kOfflineLimit);
        ASSERT_TRUE(allAnswered(*teacher->events, first.size()));
        ASSERT_EQ(teacher->events->taken.size(), first.size());

        EXPECT_EQ(takeWithoutAcknowledging(server.settings(), "u2001", kOfflineLimit),
                  kOfflineLimit);
        base::RunLoop::main().runFor(1);  // the server ends the student's session

        const auto second = sendBatch(*teacher, "u2001", kOfflineLimit);
        ASSERT_TRUE(allAnswered(*teacher->events, first.size() + second.size()));
        EXPECT_EQ(teacher->events->taken.size(), first.size() + second.size());
        EXPECT_TRUE(teacher->events->bounced.empty()) << "the next batch found room";

        auto student = connect("u2001", server);
        std::set<std::string> all(first.begin(), first.end());
        all.insert(second.begin(), second.end());
        ASSERT_TRUE(waitFor([&] { return student->events->received.size() >= all.size(); }));
        EXPECT_EQ(student->events->received, all);
        EXPECT_EQ(student->client->loadMessages("u1001", 0, 1000).size(), all.size())
            << "each once";
        student.reset();
        teacher.reset();
    }
    std::filesystem::remove_all(folder);
}

// A data folder an earlier run left open to others, and what the server writes in it (the
// accounts, an offline message, its log): all of it is the owner's only.
TEST_F(ChatOfflineLimitTest, TheServersDataFolderIsItsOwnersOnly) {
    char folder[] = "/tmp/pelinor-chat-private-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string data = std::string(folder) + "/server";
    std::filesystem::create_directories(data + "/store");
    const std::string old = data + "/store/left-over.dat";
    ASSERT_TRUE(base::FileManager::writeFileAtomically(old, "return {};"));
    for (const auto& p : {std::string(folder), data, data + "/store"}) chmod(p.c_str(), 0755);
    chmod(old.c_str(), 0644);
    {
        ChatServerProcess server(data);
        ASSERT_TRUE(server.ready());
        auto teacher = connect("u1003", server);
        const auto kept = teacher->client->sendMessage("u2003", {{ChatBodyType::Text, "kept"}});
        ASSERT_TRUE(waitFor([&] { return teacher->events->taken.count(kept->messageId) > 0; }));
        teacher.reset();
    }
    int files = 0;
    bool offlineStore = false;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(data)) {
        struct stat st {};
        ASSERT_EQ(lstat(entry.path().c_str(), &st), 0);
        if (S_ISLNK(st.st_mode)) continue;
        EXPECT_EQ(st.st_mode & 077, 0u) << entry.path() << " is open to others";
        if (S_ISREG(st.st_mode)) ++files;
        offlineStore = offlineStore || entry.path().string().find("offline") != std::string::npos;
    }
    EXPECT_TRUE(offlineStore) << "the message was kept in the folder";
    EXPECT_GT(files, 3);
    std::filesystem::remove_all(folder);
}

}  // namespace
