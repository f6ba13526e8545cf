// Push end to end over a real chat server (Prosody on loopback, scripts/chat-server) and the local
// service: the chat login gives the push client its registration id, the device uploads it and is
// bound; a verification the teacher asks for comes back as a headline that reaches the running app
// as the push client's custom message; a notice made while the app is away is not pushed to it
// but is in the notification list the app fetches next.

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>

#include "../net/NetTestWorld.h"
#include "base/RunLoop.h"
#include "devserver/PushChannel.h"
#include "services/ChatClient.h"
#include "services/PushClient.h"
#include "services/XmppChatTransport.h"
#include "src/Common/tools/Notifications.h"
#include "src/chat/PushManager.h"
#include "src/net/TeacherServerCommunicator.h"
#include "tests/platform/services/ChatServerProcess.h"

namespace {

using services::ChatClient;
using services::PushClient;

class PushOverChatServerTest : public nettest::NetWorld {
  protected:
    static void SetUpTestSuite() {
        char folder[] = "/tmp/pelinor-push-server-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        dataFolder_ = folder;
        chatServer_ = new ChatServerProcess(dataFolder_);
    }
    static void TearDownTestSuite() {
        delete chatServer_;
        chatServer_ = nullptr;
        std::filesystem::remove_all(dataFolder_);
    }
    void SetUp() override {
        NetWorld::SetUp();
        ASSERT_TRUE(chatServer_->ready()) << "scripts/chat-server did not start";
        server_.setPushChannelFile(dataFolder_ + "/push-component");
        CommonInfoPersistenceManager::saveUserId(base::Value(std::int64_t{1001}));
        // As the application delegate does: the push client's login hands its id on, its custom
        // messages are heard.
        loginObserver_ = base::NotificationCenter::defaultCenter().addObserver(
            PushClient::kNetworkDidLoginNotification, [](const base::Notification&) {
                PushManager::uploadJPushToken(PushClient::sharedInstance().registrationID());
            });
        messageObserver_ = base::NotificationCenter::defaultCenter().addObserver(
            PushClient::kNetworkDidReceiveMessageNotification,
            [this](const base::Notification& n) { messages_.push_back(n.userInfo); });
    }
    void TearDown() override {
        ChatClient::sharedInstance().logoffWithUnbindDeviceToken(false);
        NetWorld::TearDown();
    }
    static bool waitFor(const std::function<bool()>& condition) {
        return base::RunLoop::main().runUntil(condition, 20);
    }
    static int login(const std::string& account, const std::string& password) {
        auto& client = ChatClient::sharedInstance();
        client.setTransport(services::XmppChatTransport::create(chatServer_->settings()));
        std::optional<int> answer;
        client.asyncLoginWithUsername_password_completion(
            account, password,
            [&](const base::Value&, const std::optional<services::ChatError>& e) {
                answer = e ? e->errorCode : 0;
            });
        waitFor([&] { return answer.has_value(); });
        return answer.value_or(-1);
    }
    void askForVerification() {
        // Counted before the request goes: its answer may come before this thread runs again.
        const auto before = server_.requestsTo("/authentication").size();
        auto communicator = std::make_shared<TeacherServerCommunicator>();
        communicator->postPersonInfoByUserId_bookId_school_imagePath("1001", std::nullopt,
                                                                     "实验小学", "auth/1001.jpg");
        ASSERT_TRUE(waitFor([&] { return server_.requestsTo("/authentication").size() > before; }));
        communicators_.push_back(communicator);
    }

    static inline std::string dataFolder_;
    static inline ChatServerProcess* chatServer_ = nullptr;
    base::ObserverToken loginObserver_, messageObserver_;
    std::vector<base::Value> messages_;
    std::vector<std::shared_ptr<TeacherServerCommunicator>> communicators_;
};

TEST_F(PushOverChatServerTest, ANoticeReachesTheRunningAppAndWaitsInTheListOtherwise) {
    PushManager::uploadDeviceToken();
    ASSERT_TRUE(waitFor([] { return PushManager::hasUploadDeviceToken(); }));
    ASSERT_EQ(login("u1001", "chat-1001"), 0);
    EXPECT_EQ(PushClient::sharedInstance().registrationID(), "u1001@localhost");
    // The registration id went up with this device and the teacher is bound to it.
    ASSERT_TRUE(waitFor([&] {
        const auto addresses = server_.pushChannel().addressesOf(1001);
        return addresses == std::vector<std::string>{"u1001@localhost"};
    }));
    const auto uploads = server_.requestsTo("/token/addtoken");
    ASSERT_FALSE(uploads.empty());
    EXPECT_EQ(uploads.back().formValue("type"), "JPUSH_TOKEN");
    EXPECT_EQ(uploads.back().formValue("deviceMark"), PushManager::deviceId());

    // The verification result comes while the app runs.
    askForVerification();
    ASSERT_TRUE(waitFor([&] { return !messages_.empty(); }));
    EXPECT_EQ(messages_[0].get("title").stringValue(), "身份认证结果");
    EXPECT_EQ(messages_[0].get("content").stringValue(),
              "您的教师身份认证已通过，现在可以使用全部教师功能了。");
    EXPECT_EQ(messages_[0].get("notice").get("type").stringValue(), "VERIFY_PASS");

    // Away from chat: the next result is sent but nobody is there to take it; the notification
    // list has it.
    ChatClient::sharedInstance().logoffWithUnbindDeviceToken(false);
    askForVerification();
    ASSERT_TRUE(waitFor([&] { return server_.pushChannel().deliveries().size() == 2; }));
    const auto deliveries = server_.pushChannel().deliveries();
    ASSERT_EQ(deliveries.size(), 2u);
    EXPECT_TRUE(deliveries[1].sent);
    base::RunLoop::main().runFor(0.5);
    EXPECT_EQ(messages_.size(), 1u);

    const auto notices = server_.pushChannel().noticesOf(1001);
    ASSERT_EQ(notices.size(), 2u);
    const std::string awayId = std::to_string(notices[1].value("id", 0));
    std::vector<std::string> verified;
    auto heard = base::NotificationCenter::defaultCenter().addObserver(
        notify::kMsgDidHasVerify,
        [&](const base::Notification& n) { verified.push_back(n.object.get("id").stringValue()); });
    PushManager::getNotificationList();
    ASSERT_TRUE(waitFor(
        [&] { return std::find(verified.begin(), verified.end(), awayId) != verified.end(); }));
}

TEST_F(PushOverChatServerTest, AComponentWithAWrongSecretIsRefused) {
    ASSERT_EQ(login("u1001", "chat-1001"), 0);
    devserver::PushComponentSettings settings =
        *devserver::PushComponentSettings::read(dataFolder_ + "/push-component");
    settings.secret = "wrong";
    const std::string wrongFile = dataFolder_ + "/wrong-component";
    {
        std::ofstream out(wrongFile);
        out << settings.host << " " << settings.port << " " << settings.componentDomain << " "
            << settings.userDomain << " " << settings.secret << "\n";
    }
    server_.setPushChannelFile(wrongFile);
    server_.pushChannel().addDevice("device-x");
    ASSERT_TRUE(server_.pushChannel().addToken("device-x", "JPUSH_TOKEN", "u1001@localhost"));
    server_.pushChannel().bind(1001, "device-x");
    server_.pushChannel().notify(1001, {{"type", "VERIFY_PASS"}}, "t", "c");
    ASSERT_TRUE(server_.pushChannel().waitUntilIdle(20));
    ASSERT_FALSE(server_.pushChannel().deliveries().empty());
    EXPECT_FALSE(server_.pushChannel().deliveries().back().sent) << "a wrong secret is refused";
    base::RunLoop::main().runFor(0.5);
    EXPECT_TRUE(messages_.empty());
}

}  // namespace
