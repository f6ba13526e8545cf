// The chat client against the in-process loopback service: login answers, the message store that
// the unread counts come from, delegates, and the silence of a login answer after a log-off.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <set>

#include "base/FileManager.h"
#include "base/RunLoop.h"
#include "base/Sandbox.h"
#include "services/ChatClient.h"
#include "services/ChatKit.h"
#include "services/ChatMessageStore.h"
#include "services/LoopbackChatTransport.h"
#include "testing/TestWorld.h"

namespace {

using services::ChatClient;
using services::ChatError;
using services::LoopbackChatTransport;

class ChatClientTest : public TestWorld {
  protected:
    void SetUp() override {
        TestWorld::SetUp();
        transport = LoopbackChatTransport::create();
        transport->addAccount("u1001", "chat-1001");
        ChatClient::sharedInstance().setTransport(transport);
    }
    // Logs in and runs until the answer; the error code, 0 for none.
    int login(const std::string& account, const std::string& password) {
        int code = -1;
        ChatClient::sharedInstance().asyncLoginWithUsername_password_completion(
            account, password, [&](const base::Value&, const std::optional<ChatError>& e) {
                code = e ? e->errorCode : 0;
            });
        EXPECT_EQ(code, -1) << "the answer never comes inside the call";
        base::RunLoop::main().runUntilIdle();
        return code;
    }
    static services::ChatMessage text(const std::string& from, const std::string& body) {
        services::ChatMessage m;
        m.from = from;
        m.conversationChatter = from;
        m.messageBodies = {{services::ChatBodyType::Text, body}};
        return m;
    }

    std::shared_ptr<LoopbackChatTransport> transport;
};

struct RecordingDelegate : services::ChatClientDelegate {
    std::vector<std::string> events;
    void didUnreadMessagesCountChanged() override { events.push_back("unread"); }
    void didFinishedReceiveOfflineMessages() override { events.push_back("offline"); }
    void didReceiveMessage(const services::ChatMessage& m) override {
        events.push_back("message " + m.messageBodies.at(0).text);
    }
    void didLoginWithInfo_error(const base::Value& info,
                                const std::optional<ChatError>& e) override {
        events.push_back(e ? "login " + std::to_string(e->errorCode)
                           : "login " + info.get("username").stringValue());
    }
};

TEST_F(ChatClientTest, LoginAnswersWithTheServiceCodes) {
    transport->addAccount("locked", "pw");
    transport->setAccountForbidden("locked", true);
    struct Case {
        const char* account;
        const char* password;
        bool reachable;
        int code;
    } cases[] = {
        {"u1001", "chat-1001", true, 0},
        {"u1001", "wrong", true, services::ChatErrorCode::AuthenticationFailed},
        {"locked", "pw", true, services::ChatErrorCode::AccountForbidden},
        {"nobody", "pw", true, services::ChatErrorCode::AccountNotFound},
        {"u1001", "chat-1001", false, services::ChatErrorCode::ServerNotReachable},
    };
    auto& chat = ChatClient::sharedInstance();
    for (const auto& c : cases) {
        chat.logoffWithUnbindDeviceToken(false);
        transport->setReachable(c.reachable);
        EXPECT_EQ(login(c.account, c.password), c.code) << c.account << "/" << c.password;
        EXPECT_EQ(chat.isLoggedIn(), c.code == 0) << c.account;
        EXPECT_EQ(chat.loginInfo().get("username").stringValue(), c.code == 0 ? c.account : "");
    }
}

TEST_F(ChatClientTest, UnreadCountsComeFromTheAccountsStoreAndSurviveALogoff) {
    auto delegate = std::make_shared<RecordingDelegate>();
    auto& chat = ChatClient::sharedInstance();
    chat.addDelegate(delegate);
    // Sent while away: kept by the service, delivered as one offline batch at the login.
    transport->deliver("u1001", text("student_1", "早上好"));
    ASSERT_EQ(login("u1001", "chat-1001"), 0);
    EXPECT_EQ(chat.loadTotalUnreadMessagesCountFromDatabase(), 1);
    transport->deliver("u1001", text("student_2", "hello"));
    transport->deliver("u1001", text("student_2", "again"));
    base::RunLoop::main().runUntilIdle();
    EXPECT_EQ(delegate->events,
              (std::vector<std::string>{"login u1001", "offline", "unread", "message hello",
                                        "unread", "message again", "unread"}));
    EXPECT_EQ(chat.loadTotalUnreadMessagesCountFromDatabase(), 3);

    chat.markAllMessagesAsReadInConversation("student_2");
    EXPECT_EQ(chat.loadTotalUnreadMessagesCountFromDatabase(), 1);
    chat.logoffWithUnbindDeviceToken(true);
    EXPECT_EQ(chat.loadTotalUnreadMessagesCountFromDatabase(), 0) << "nobody logged in";
    ASSERT_EQ(login("u1001", "chat-1001"), 0);
    EXPECT_EQ(chat.loadTotalUnreadMessagesCountFromDatabase(), 1) << "read from the file again";
}

// A peer stamps its own messages. A stamp within ten minutes ahead is a clock running fast and is
// kept; further ahead (a date in 2099) it counts as the time the message arrived, so its
// conversation is not pinned above those that write later. Stamps in milliseconds are kept in
// seconds.
TEST_F(ChatClientTest, APeersStampFarAheadOfTheClockCountsAsTheTimeOfArrival) {
    ASSERT_EQ(login("u1001", "chat-1001"), 0);
    auto& chat = ChatClient::sharedInstance();
    const double now = base::RunLoop::main().now();
    const struct {
        const char* from;
        double stamp;
        double stored;
    } cases[] = {
        {"student_past", now - 3600, now - 3600},
        {"student_fast_clock", now + 600, now + 600},
        {"student_2099", 4'102'444'800, now},
        {"student_2099_ms", 4'102'444'800'000, now},
        {"student_past_ms", (now - 7200) * 1000, now - 7200},
    };
    for (const auto& c : cases) {
        auto m = text(c.from, "hi");
        m.messageId = c.from;
        m.timestamp = c.stamp;
        transport->deliver("u1001", m);
        base::RunLoop::main().runUntilIdle();
        const auto got = chat.message(c.from);
        ASSERT_TRUE(got) << c.from;
        EXPECT_DOUBLE_EQ(got->timestamp, c.stored) << c.from;
    }
    EXPECT_EQ(services::chatkit::relativeTimeText(chat.message("student_2099")->timestamp),
              services::chatkit::relativeTimeText(now))
        << "shown with the time it came";
    // Twenty minutes on, a message written now heads the list.
    clock->advance(1200);
    auto late = text("student_late", "later");
    late.messageId = "late";
    late.timestamp = base::RunLoop::main().now();
    transport->deliver("u1001", late);
    base::RunLoop::main().runUntilIdle();
    const auto order = chat.conversationChatters();
    ASSERT_EQ(order.size(), std::size(cases) + 1);
    EXPECT_EQ(order.front(), "student_late");
}

TEST_F(ChatClientTest, StoreFileNameNeverComesFromTheAccountText) {
    services::ChatMessageStore store("../../etc/passwd");
    const auto path = std::filesystem::path(store.path());
    EXPECT_EQ(path.parent_path().filename(), "ChatClient");
    EXPECT_EQ(path.filename().string().find(".."), std::string::npos);
    services::ChatMessage m = text("a", "x");
    m.messageId = "m1";
    EXPECT_TRUE(store.insertReceivedMessage(m));
    EXPECT_FALSE(store.insertReceivedMessage(m)) << "a message id is kept once";
    EXPECT_EQ(store.totalUnreadCount(), 1);
}

TEST_F(ChatClientTest, ALogoffSilencesTheAnswerOfAnEarlierLogin) {
    auto& chat = ChatClient::sharedInstance();
    bool answered = false;
    chat.asyncLoginWithUsername_password_completion(
        "u1001", "chat-1001",
        [&](const base::Value&, const std::optional<ChatError>&) { answered = true; });
    chat.asyncLogoffWithUnbindDeviceToken(true);
    base::RunLoop::main().runUntilIdle();
    EXPECT_FALSE(answered);
    EXPECT_FALSE(chat.isLoggedIn());
}

TEST_F(ChatClientTest, AutomaticLoginReconnectsABrokenConnection) {
    struct Reconnect : services::ChatClientDelegate {
        int will = 0;
        std::optional<std::optional<ChatError>> finished;
        void willAutoReconnect() override { ++will; }
        void didAutoReconnectFinishedWithError(const std::optional<ChatError>& e) override {
            finished = e;
        }
    };
    auto delegate = std::make_shared<Reconnect>();
    auto& chat = ChatClient::sharedInstance();
    chat.addDelegate(delegate);
    ASSERT_EQ(login("u1001", "chat-1001"), 0);
    chat.setIsAutoLoginEnabled(true);
    transport->dropConnection();
    base::RunLoop::main().runUntilIdle();
    EXPECT_EQ(delegate->will, 0) << "the first attempt comes after a pause";
    base::RunLoop::main().runFor(services::ChatClient::kFirstRetryPause);
    EXPECT_EQ(delegate->will, 1);
    ASSERT_TRUE(delegate->finished.has_value());
    EXPECT_FALSE(delegate->finished->has_value());
    EXPECT_TRUE(chat.isLoggedIn());
    EXPECT_EQ(transport->loggedInAccount(), "u1001");
}

}  // namespace

namespace {

struct ShowingDelegate : services::ChatClientDelegate {
    std::set<std::string> shown;
    void collectShownMessageIds(std::set<std::string>& ids) const override {
        ids.insert(shown.begin(), shown.end());
    }
};

TEST_F(ChatClientTest, TheAttachmentCacheKeepsToItsLimitOldestFirstAndSparesWhatIsShown) {
    namespace fs = std::filesystem;
    auto& chat = ChatClient::sharedInstance();
    ASSERT_EQ(login("u1001", "chat-1001"), 0);
    const std::string source = base::Sandbox::tmpPath() + "/k.jpg";
    ASSERT_TRUE(base::FileManager::writeFileAtomically(source, std::string(1000, 'k')));
    // Four received pictures of 1,000 bytes, fetched oldest first, and one of our own.
    auto at = fs::file_time_type::clock::now() - std::chrono::hours(1);
    std::vector<std::string> paths;
    for (const char* id : {"p1", "p2", "p3", "p4"}) {
        std::string url;
        transport->uploadFile(source, "image/jpeg", [&](const std::string& u, auto) { url = u; });
        base::RunLoop::main().runUntilIdle();
        auto m = text("u2001", "");
        m.messageId = id;
        m.messageBodies = {{services::ChatBodyType::Image, ""}};
        m.messageBodies[0].remotePath = url;
        transport->deliver("u1001", m);
        base::RunLoop::main().runUntilIdle();
        bool fetched = false;
        chat.fetchMessageAttachment(id, [&](auto&, auto& e) { fetched = !e; });
        base::RunLoop::main().runUntilIdle();
        ASSERT_TRUE(fetched) << id;
        paths.push_back(chat.message(id)->messageBodies[0].localPath);
        fs::last_write_time(paths.back(), at += std::chrono::minutes(1));
    }
    services::ChatMessageBody own(services::ChatBodyType::Image, "");
    own.localPath = source;
    const auto mine = chat.sendMessage("u2001", {own});
    ASSERT_TRUE(mine);
    const std::string ownPath = mine->messageBodies[0].localPath;
    ASSERT_TRUE(fs::exists(ownPath));
    fs::last_write_time(ownPath, at - std::chrono::hours(1));  // the oldest of all

    auto screen = std::make_shared<ShowingDelegate>();
    screen->shown = {"p2"};
    chat.addDelegate(screen);
    chat.setAttachmentCacheLimit(3000);
    auto status = [&](const char* id) {
        return chat.message(id)->messageBodies[0].attachmentStatus;
    };
    EXPECT_FALSE(fs::exists(paths[0])) << "the oldest went";
    EXPECT_TRUE(fs::exists(paths[1])) << "shown: kept";
    EXPECT_FALSE(fs::exists(paths[2]));
    EXPECT_TRUE(fs::exists(paths[3])) << "within the limit once two went";
    EXPECT_TRUE(fs::exists(ownPath)) << "our own picture is not fetched again";
    EXPECT_EQ(status("p1"), services::ChatAttachmentStatus::Pending);
    EXPECT_EQ(status("p3"), services::ChatAttachmentStatus::Pending);
    EXPECT_EQ(status("p2"), services::ChatAttachmentStatus::Downloaded);

    // A removed picture comes again when asked for; the cache stays within its limit.
    bool again = false;
    chat.fetchMessageAttachment("p1", [&](auto&, auto& e) { again = !e; });
    base::RunLoop::main().runUntilIdle();
    EXPECT_TRUE(again);
    EXPECT_TRUE(fs::exists(paths[0]));
    EXPECT_FALSE(fs::exists(paths[3])) << "the oldest not shown made room";
    std::uintmax_t total = 0;
    for (const auto& f : fs::directory_iterator(fs::path(paths[0]).parent_path()))
        total += f.file_size();
    EXPECT_LE(total, 3000u);

    // When what is not shown cannot make room, what is shown goes too (it is fetched again when
    // opened): the limit holds; our own files stay.
    chat.setAttachmentCacheLimit(1500);
    EXPECT_FALSE(fs::exists(paths[0]));
    EXPECT_FALSE(fs::exists(paths[1])) << "shown, but nothing else made room";
    EXPECT_EQ(status("p2"), services::ChatAttachmentStatus::Pending);
    EXPECT_TRUE(fs::exists(ownPath));
}

}  // namespace
