// Chat texts on a full disk, against a real Prosody on loopback: the store's folder is a small
// tmpfs filled to its last byte. A receiver whose store cannot keep what comes acknowledges none
// of it (no delivery receipt, no stream management count), so the server still holds it: after a
// kill it comes again with the next login, and in a running session it is kept once there is
// room. A text written on a full disk is neither shown as on its way nor sent unkept: it fails
// with StorageFull, waits in memory, and is kept and sent once there is room.

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <set>

#include "ChatApp.h"
#include "ChatServerProcess.h"
#include "base/RunLoop.h"
#include "base/Sandbox.h"
#include "services/ChatClient.h"
#include "services/ChatMessageStore.h"
#include "services/XmppChatTransport.h"
#include "testing/SmallDisk.h"
#include "testing/TestWorld.h"

namespace {

using services::ChatClient;
using services::ChatError;
using services::ChatMessage;
using testing_support::SmallDisk;

struct Events : services::ChatClientDelegate {
    std::set<std::string> taken, delivered;
    std::vector<std::pair<std::string, int>> failed;  // id, error code
    void didSendMessage(const ChatMessage& m, const std::optional<ChatError>& e) override {
        if (e)
            failed.emplace_back(m.messageId, e->errorCode);
        else
            taken.insert(m.messageId);
    }
    void didReceiveHasDeliveredResponse(const ChatMessage& m) override {
        delivered.insert(m.messageId);
    }
};

class ChatFullDiskTest : public TestWorld {
  protected:
    void SetUp() override {
        TestWorld::SetUp();
        clock->set(static_cast<double>(std::time(nullptr)));
        char folder[] = "/tmp/pelinor-chat-full-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        folder_ = folder;
    }
    void TearDown() override {
        std::filesystem::remove_all(folder_);
        TestWorld::TearDown();
    }
    // A client of `server` with `events`, logged in as `account`.
    static bool logIn(ChatClient& client, const ChatServerProcess& server,
                      const std::shared_ptr<Events>& events, const std::string& account,
                      const std::string& password) {
        client.setTransport(services::XmppChatTransport::create(server.settings()));
        client.addDelegate(events);
        std::optional<int> login;
        client.asyncLoginWithUsername_password_completion(
            account, password, [&](const base::Value&, const std::optional<ChatError>& e) {
                login = e ? e->errorCode : 0;
            });
        return base::RunLoop::main().runUntil([&] { return login.has_value(); }, 20) && *login == 0;
    }

    std::string folder_;
};

TEST_F(ChatFullDiskTest, AReceiverWithAFullDiskAcknowledgesNothingAndKeepsEverythingLater) {
    ChatServerProcess server(folder_ + "/server");
    ASSERT_TRUE(server.ready()) << "scripts/chat-server did not start (see " << folder_ << ")";
    // The receiving app's whole sandbox is the small disk.
    SmallDisk disk(folder_ + "/receiver", 2048);
    if (!disk.ready()) GTEST_SKIP() << disk.skipReason();

    ChatClient teacher;
    auto events = std::make_shared<Events>();
    ASSERT_TRUE(logIn(teacher, server, events, "u1001", "chat-1001"));
    constexpr int kBatch = 30;
    auto sendBatch = [&](int first) {
        const std::size_t before = events->taken.size();
        for (int i = first; i < first + kBatch; ++i)
            teacher.sendMessage("u2001",
                                {{services::ChatBodyType::Text, "Line " + std::to_string(i)}});
        return base::RunLoop::main().runUntil(
            [&] { return events->taken.size() == before + kBatch; }, 30);
    };

    {
        auto receiver =
            std::make_unique<ChatApp>("chat_receiver", server.settings(), disk.folder(),
                                      std::vector<std::string>{"u2001", "chat-2001", "u1001"});
        ASSERT_EQ(receiver->atLeast("stored", 0, nullptr), 0);
        ASSERT_TRUE(disk.fill());
        ASSERT_TRUE(sendBatch(0));
        // Nothing the receiver could not keep is receipted (a receipt comes only after storing;
        // the pause is the time the receiver has to get it wrong).
        base::RunLoop::main().runUntil([&] { return !events->delivered.empty(); }, 3);
        EXPECT_TRUE(events->delivered.empty()) << events->delivered.size() << " receipted";
        // The app ends while the disk is still full; what it had not acknowledged stays with
        // the server.
        receiver->kill9();
    }
    disk.makeRoom();
    {
        ChatApp receiver("chat_receiver", server.settings(), disk.folder(),
                         {"u2001", "chat-2001", "u1001"});
        EXPECT_EQ(receiver.atLeast("stored", kBatch, nullptr), kBatch)
            << "texts acknowledged on a full disk are lost";

        // Full again in a running session: what comes waits with the server and is kept once
        // there is room, without a new login.
        ASSERT_TRUE(disk.fill());
        ASSERT_TRUE(sendBatch(kBatch));
        base::RunLoop::main().runUntil([&] { return false; }, 2);
        disk.makeRoom();
        EXPECT_EQ(receiver.atLeast("stored", 2 * kBatch, nullptr), 2 * kBatch);
    }
}

TEST_F(ChatFullDiskTest, ATextWrittenOnAFullDiskFailsWaitsAndGoesOnceThereIsRoom) {
    ChatServerProcess server(folder_ + "/server");
    ASSERT_TRUE(server.ready()) << "scripts/chat-server did not start (see " << folder_ << ")";
    SmallDisk disk(base::Sandbox::libraryPath() + "/ChatClient", 1024);
    if (!disk.ready()) GTEST_SKIP() << disk.skipReason();
    auto events = std::make_shared<Events>();
    std::string id;
    {
        ChatClient teacher;
        ASSERT_TRUE(logIn(teacher, server, events, "u1001", "chat-1001"));
        ASSERT_TRUE(disk.fill());
        const auto m = teacher.sendMessage("u2001", {{services::ChatBodyType::Text, "Page 12"}});
        ASSERT_TRUE(m.has_value());
        id = m->messageId;
        EXPECT_EQ(m->deliveryState, services::ChatDeliveryState::Failed)
            << "a text that could not be kept is shown on its way";
        base::RunLoop::main().runUntil([&] { return !events->failed.empty(); }, 5);
        ASSERT_EQ(events->failed.size(), 1u);
        EXPECT_EQ(events->failed[0], std::make_pair(id, services::ChatErrorCode::StorageFull));
        // Still no room: it waits, unsent.
        clock->advance(5);
        base::RunLoop::main().runUntil([&] { return !events->taken.empty(); }, 1);
        EXPECT_TRUE(events->taken.empty());

        // Room again: it is kept and sent by itself, and the recipient has it.
        disk.makeRoom();
        clock->advance(services::ChatClient::kLongestRetryPause);
        EXPECT_TRUE(
            base::RunLoop::main().runUntil([&] { return events->taken.count(id) > 0; }, 20));
    }
    // It is in the history after a restart, delivered.
    services::ChatMessageStore store("u1001");
    const auto kept = store.message(id);
    ASSERT_TRUE(kept.has_value());
    EXPECT_EQ(kept->deliveryState, services::ChatDeliveryState::Delivered);
    EXPECT_EQ(kept->messageBodies.at(0).text, "Page 12");
}

}  // namespace
