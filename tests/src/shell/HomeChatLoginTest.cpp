// The home screen's chat login against the loopback chat service and the local learning service
// (which takes the re-registration requests), and how it announces incoming messages.

#include <gtest/gtest.h>

#include "../EditionTestSupport.h"
#include "LocalServiceLaunchTest.h"
#include "base/RunLoop.h"
#include "base/UserDefaults.h"
#include "services/CallRecord.h"
#include "services/ChatClient.h"
#include "services/ChatDeviceUtil.h"
#include "services/LoopbackChatTransport.h"
#include "src/Common/state/CommonInfoPersistenceManager.h"
#include "src/Common/state/StudentGlobal.h"
#include "src/Common/state/TeacherGlobal.h"
#include "src/account/CurrentTeacher.h"
#include "src/account/User.h"
#include "src/chat/UserContactViewController.h"
#include "src/shell/HomeViewController.h"
#include "ui/Application.h"

namespace {

using services::ChatClient;
using services::LoopbackChatTransport;

class HomeChatLoginTest : public shelltest::LocalServiceLaunchTest {
  protected:
    void SetUp() override {
        LocalServiceLaunchTest::SetUp();
        editiontest::useTeacherEdition();
        CommonInfoPersistenceManager::saveUsername(std::string("teacher"));
        CommonGlobal::sharedInstance().setCurrentUsername(std::string("teacher"));
        CommonInfoPersistenceManager::saveTokenId(server_.issueToken("teacher"));
        CommonInfoPersistenceManager::saveUserId(base::Value(1001));
        auto user = std::make_shared<User>();
        user->setName(std::string("teacher"));
        user->setEasemob_username(std::string("u1001"));
        user->setEasemob_password(std::string("chat-1001"));
        CurrentTeacher::setCurrentUser(user);
        transport = LoopbackChatTransport::create();
        ChatClient::sharedInstance().setTransport(transport);
        home = ui::ViewController::make<HomeViewController>();
        home->loadViewIfNeeded();
        ChatClient::sharedInstance().addDelegate(
            std::static_pointer_cast<services::ChatClientDelegate>(home));
    }
    // Runs until the chat service has had `logins` login requests and nothing is left to do.
    void settle(int logins) {
        base::RunLoop::main().runUntil([&] { return transport->loginRequestCount() >= logins; },
                                       10);
        base::RunLoop::main().runFor(1);
    }
    std::int64_t state() const { return TeacherGlobal::sharedInstance().chatLoginState(); }

    std::shared_ptr<LoopbackChatTransport> transport;
    std::shared_ptr<HomeViewController> home;
};

TEST_F(HomeChatLoginTest, LoginCycleEndsByTheServiceAnswer) {
    struct Case {
        const char* name;
        std::function<void(LoopbackChatTransport&)> service;
        bool autoLogin;
        int logins;           // login requests the chat service sees
        int reRegistrations;  // requests to the learning service
        std::int64_t state;   // 0: left as it was
    } cases[] = {
        {"registered", [](auto& t) { t.addAccount("u1001", "chat-1001"); }, false, 1, 0, 1},
        {"wrong password 1003", [](auto& t) { t.addAccount("u1001", "other"); }, false, 1, 0, 2},
        {"locked 1004",
         [](auto& t) {
             t.addAccount("u1001", "chat-1001");
             t.setAccountForbidden("u1001", true);
         },
         false, 1, 0, 2},
        // Each 1005 asks the service to register the account again and logs in anew; the seventh
        // answer finds the six requests of the cycle used up.
        {"never registered 1005", [](auto&) {}, false, 7, 6, 2},
        // Any other code asks for nothing more of the learning service; the login is marked
        // failed and the chat client itself tries again a second later (then after longer
        // pauses) while the user stays logged in.
        {"unreachable", [](auto& t) { t.setReachable(false); }, false, 2, 0, 2},
        {"automatic login on", [](auto& t) { t.addAccount("u1001", "chat-1001"); }, true, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        transport = LoopbackChatTransport::create();
        c.service(*transport);
        auto& chat = ChatClient::sharedInstance();
        chat.setTransport(transport);
        chat.setIsAutoLoginEnabled(c.autoLogin);
        TeacherGlobal::sharedInstance().setChatLoginState(0);
        server_.clearRequests();
        home = ui::ViewController::make<HomeViewController>();
        home->loadViewIfNeeded();
        chat.addDelegate(std::static_pointer_cast<services::ChatClientDelegate>(home));

        home->loginForChat();
        settle(c.logins);
        EXPECT_EQ(transport->loginRequestCount(), c.logins);
        EXPECT_EQ(server_.requestsTo("/easemob/retry").size(), std::size_t(c.reRegistrations));
        EXPECT_EQ(home->chatRetryTimes(), c.reRegistrations);
        EXPECT_EQ(state(), c.state);
        // Logged in by itself or just now: pushes show the details under the user's name.
        if (c.state == 1 || c.autoLogin) {
            EXPECT_EQ(chat.pushOptions().displayStyle, 1);
            EXPECT_EQ(chat.pushOptions().nickname, "teacher");
        }
        EXPECT_EQ(chat.isAutoLoginEnabled(), c.state == 1 || c.autoLogin);
    }
}

// The contact screens of each edition read the chat login from their own edition's state.
TEST_F(HomeChatLoginTest, EachEditionKeepsTheChatLoginStateInItsOwnState) {
    home->setChatLoginState(1);
    editiontest::useStudentEdition();
    home->setChatLoginState(2);
    EXPECT_EQ(TeacherGlobal::sharedInstance().chatLoginState(), 1);
    EXPECT_EQ(StudentGlobal::sharedInstance().chatLoginState(), 2);
}

// A refused login is tried again by the home screen when the conversation list comes on screen,
// and only while the last login failed.
TEST_F(HomeChatLoginTest, TheConversationListRetriesAFailedLogin) {
    transport->addAccount("u1001", "other");
    TeacherGlobal::sharedInstance().setMainViewController(home);
    HomeViewController::registerChatLoginRetry();
    home->loginForChat();
    settle(1);
    ASSERT_EQ(state(), 2);

    auto list = TeacherContactViewController::initWithChatterId(std::nullopt);
    list->loadViewIfNeeded();
    transport->addAccount("u1001", "chat-1001");  // the account was put right meanwhile
    list->viewDidAppear(false);
    settle(2);
    EXPECT_EQ(transport->loginRequestCount(), 2);
    EXPECT_EQ(state(), 1);
    list->viewDidAppear(false);
    base::RunLoop::main().runFor(1);
    EXPECT_EQ(transport->loginRequestCount(), 2) << "logged in: nothing to retry";
}

TEST_F(HomeChatLoginTest, AnotherAccountStillLoggedInIsLoggedOffFirst) {
    transport->addAccount("u1001", "chat-1001");
    transport->addAccount("u9999", "old");
    auto& chat = ChatClient::sharedInstance();
    services::CallRecord::clear();
    chat.asyncLoginWithUsername_password_completion("u9999", "old", nullptr);
    base::RunLoop::main().runUntilIdle();
    ASSERT_EQ(chat.loginInfo().get("username").stringValue(), "u9999");

    home->loginForChat();
    settle(2);
    EXPECT_EQ(chat.loginInfo().get("username").stringValue(), "u1001");
    EXPECT_EQ(transport->loggedInAccount(), "u1001");
    // The log-off (unbinding the device) came before the login with the user's account.
    std::vector<std::string> order;
    for (const auto& call : services::CallRecord::callsOf("ChatClient"))
        if (call.call == "logoffWithUnbindDeviceToken")
            order.push_back(call.detail.boolValue() ? "logoff+unbind" : "logoff");
        else if (call.call == "asyncLoginWithUsername_password_completion")
            order.push_back("login " + call.detail.stringValue());
    EXPECT_EQ(order, (std::vector<std::string>{"login u9999", "logoff+unbind", "login u1001"}));
    EXPECT_EQ(state(), 1);
}

class HomeMessageTest : public HomeChatLoginTest {
  protected:
    void SetUp() override {
        HomeChatLoginTest::SetUp();
        transport->addAccount("u1001", "chat-1001");
        transport->addGroup("u1001", {"g-1", "三年级一班"});
        transport->addGroup("u1001", {"g-muted", "家长群"});
        transport->setGroupIgnored("u1001", "g-muted", true);
        home->loginForChat();
        settle(1);
        ASSERT_EQ(state(), 1);
    }
    void send(int type, const std::string& chatter, int bodyType = services::ChatBodyType::Text,
              const std::string& text = "hello") {
        services::ChatMessage m;
        m.messageType = type;
        m.conversationChatter = chatter;
        m.from = "student_2001";
        m.groupSenderName = "Lily";
        m.messageBodies = {{bodyType, text}};
        transport->deliver("u1001", m);
        base::RunLoop::main().runUntilIdle();
    }
    static std::vector<std::string> bodies() {
        std::vector<std::string> out;
        for (const auto& n :
             ui::Application::sharedApplication().scheduledLocalNotifications().items())
            out.push_back(n.get("alertBody").stringValue());
        return out;
    }
};

TEST_F(HomeMessageTest, ActiveAppPlaysTheSoundAtMostOnceInThreeSeconds) {
    send(0, "student_2001");
    base::RunLoop::main().runFor(2.9);
    send(0, "student_2001");
    EXPECT_EQ(services::ChatDeviceUtil::soundTimes().size(), 1u);
    base::RunLoop::main().runFor(0.2);
    send(1, "g-1");
    EXPECT_EQ(services::ChatDeviceUtil::soundTimes().size(), 2u);
    EXPECT_EQ(services::CallRecord::callsOf("ChatDeviceUtil").size(), 4u) << "sound, vibration x2";
    EXPECT_TRUE(bodies().empty()) << "no notification while active";
    base::RunLoop::main().runFor(5);
    // A muted group stays silent; a one-to-one chat is never filtered, whatever its id.
    send(1, "g-muted");
    EXPECT_EQ(services::ChatDeviceUtil::soundTimes().size(), 2u);
    send(0, "g-muted");
    EXPECT_EQ(services::ChatDeviceUtil::soundTimes().size(), 3u);
}

TEST_F(HomeMessageTest, InactiveAppSchedulesNotificationsWithTheSendersAndTheBody) {
    ui::Application::sharedApplication().simulateDidEnterBackground();
    struct Case {
        int type;
        const char* chatter;
        int bodyType;
        const char* body;
    } cases[] = {
        // Group messages of a known group name the sender and the group subject.
        {1, "g-1", services::ChatBodyType::Text, "Lily(三年级一班):hello"},
        {1, "g-1", services::ChatBodyType::Image, "Lily(三年级一班):[图片]"},
        {1, "g-1", services::ChatBodyType::Video, "Lily(三年级一班):[视频]"},
        {1, "g-1", services::ChatBodyType::Location, "Lily(三年级一班):[位置]"},
        {1, "g-1", services::ChatBodyType::Voice, "Lily(三年级一班):[音频]"},
        {1, "g-1", services::ChatBodyType::File, "Lily(三年级一班):"},
        // No contact name for the sender (not in the friends list), no known group.
        {0, "student_2001", services::ChatBodyType::Text, "您有一条新消息"},
        {1, "g-unknown", services::ChatBodyType::Text, "您有一条新消息"},
    };
    std::vector<std::string> expected;
    for (const auto& c : cases) {
        send(c.type, c.chatter, c.bodyType);
        expected.push_back(c.body);
    }
    send(1, "g-muted");
    EXPECT_EQ(bodies(), expected);
    const auto first =
        ui::Application::sharedApplication().scheduledLocalNotifications().items()[0];
    EXPECT_EQ(first.get("alertAction").stringValue(), "打开");
    EXPECT_TRUE(services::ChatDeviceUtil::soundTimes().empty());
    EXPECT_EQ(ChatClient::sharedInstance().loadTotalUnreadMessagesCountFromDatabase(), 9);
}

}  // namespace
