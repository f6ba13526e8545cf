// The chat client when its connection comes and goes, against the in-process loopback service on
// the virtual clock: logins tried again after growing pauses and at once when the application or
// the network comes back, a refused login not tried again, and messages written meanwhile (every
// body kind) kept, shown as delivering, sent in the order written once connected, or failed after
// the client's limit and sent again on request.

#include <gtest/gtest.h>

#include "base/FileManager.h"
#include "base/NotificationCenter.h"
#include "base/RunLoop.h"
#include "base/Sandbox.h"
#include "services/ChatClient.h"
#include "services/LoopbackChatTransport.h"
#include "testing/TestWorld.h"

namespace {

using services::ChatClient;
using services::ChatError;
using services::ChatMessage;
using ChatMessageBody = services::ChatMessageBody;
using services::LoopbackChatTransport;
namespace BodyType = services::ChatBodyType;
namespace State = services::ChatDeliveryState;
namespace Code = services::ChatErrorCode;

struct ReconnectEvents : services::ChatClientDelegate {
    std::vector<std::string> log;
    void willAutoReconnect() override { log.push_back("will-reconnect"); }
    void didAutoReconnectFinishedWithError(const std::optional<ChatError>& e) override {
        log.push_back(e ? "reconnect " + std::to_string(e->errorCode) : "reconnected");
    }
    void didSendMessage(const ChatMessage& m, const std::optional<ChatError>& e) override {
        log.push_back((e ? "failed " + std::to_string(e->errorCode) + " " : "sent ") +
                      m.messageBodies.at(0).displayName + m.messageBodies.at(0).text);
    }
};

class ChatReconnectTest : public TestWorld {
  protected:
    void SetUp() override {
        TestWorld::SetUp();
        transport = LoopbackChatTransport::create();
        transport->addAccount("u1001", "chat-1001");
        transport->addAccount("u2001", "chat-2001");
        chat().setTransport(transport);
        chat().addDelegate(events);
        chat().asyncLoginWithUsername_password_completion("u1001", "chat-1001", nullptr);
        base::RunLoop::main().runUntilIdle();
        ASSERT_TRUE(chat().isLoggedIn());
    }
    static ChatClient& chat() { return ChatClient::sharedInstance(); }
    // The server goes away and the connection with it.
    void serverDown() {
        transport->setReachable(false);
        transport->dropConnection();
        base::RunLoop::main().runUntilIdle();
        ASSERT_FALSE(chat().isLoggedIn());
    }
    // The virtual times of the login attempts made within `seconds`.
    std::vector<double> attemptsWithin(double seconds) {
        std::vector<double> at;
        const double start = clock->now();
        int count = transport->loginRequestCount();
        while (clock->now() - start < seconds) {
            base::RunLoop::main().runFor(0.25);
            for (; count < transport->loginRequestCount(); ++count)
                at.push_back(clock->now() - start);
        }
        return at;
    }
    std::shared_ptr<LoopbackChatTransport> transport;
    std::shared_ptr<ReconnectEvents> events = std::make_shared<ReconnectEvents>();
};

TEST_F(ChatReconnectTest,
       ALostConnectionIsTriedAgainAfterGrowingPausesAndAtOnceWhenThingsComeBack) {
    serverDown();
    // Pauses of 1, 2, 4 ... seconds, never more than a minute apart.
    const auto at = attemptsWithin(300);
    std::vector<double> pauses;
    for (std::size_t i = 0; i < at.size(); ++i) pauses.push_back(at[i] - (i ? at[i - 1] : 0));
    ASSERT_GE(pauses.size(), 8u);
    EXPECT_NEAR(pauses[0], 1, 0.25);
    for (std::size_t i = 1; i < pauses.size(); ++i) {
        EXPECT_NEAR(pauses[i], std::min(pauses[i - 1] * 2, 60.0), 0.5) << "pause " << i;
        EXPECT_LE(pauses[i], 60.25);
    }
    EXPECT_EQ(events->log.front(), "will-reconnect");
    EXPECT_EQ(events->log.at(1), "reconnect " + std::to_string(Code::ServerNotReachable));

    // The application coming to the foreground, or the network coming back, tries at once and
    // starts the pauses from the beginning.
    struct Trigger {
        const char* what;
        std::function<void()> fire;
    } triggers[] = {
        {"foreground", [] { chat().applicationWillEnterForeground(base::Value()); }},
        {"active", [] { chat().applicationDidBecomeActive(base::Value()); }},
        {"service reachable",
         [] {
             base::NotificationCenter::defaultCenter().post("kNetworkReachabilityCustom",
                                                            base::Value(true));
         }},
        {"network changed",
         [] {
             base::NotificationCenter::defaultCenter().post(
                 "kNetworkReachabilityChangedNotification");
         }},
    };
    for (const auto& t : triggers) {
        const int before = transport->loginRequestCount();
        t.fire();
        EXPECT_EQ(transport->loginRequestCount(), before + 1) << t.what;
        base::RunLoop::main().runUntilIdle();
        const auto next = attemptsWithin(1.1);
        EXPECT_EQ(next.size(), 1u) << t.what << ": the next pause is a second again";
    }
    // The service out of reach does not count as back.
    const int before = transport->loginRequestCount();
    base::NotificationCenter::defaultCenter().post("kNetworkReachabilityCustom",
                                                   base::Value(false));
    EXPECT_EQ(transport->loginRequestCount(), before);

    transport->setReachable(true);
    attemptsWithin(3);
    EXPECT_TRUE(chat().isLoggedIn());
    EXPECT_EQ(events->log.back(), "reconnected");
    EXPECT_TRUE(attemptsWithin(300).empty()) << "connected: no more attempts";
}

TEST_F(ChatReconnectTest, ALoginTheServiceRefusesIsNotTriedAgainAndFailsWhatWaited) {
    transport->dropConnection();
    base::RunLoop::main().runUntilIdle();
    transport->addAccount("u1001", "changed elsewhere");
    const auto waiting = chat().sendMessage("u2001", {{BodyType::Text, "还在吗"}});
    ASSERT_TRUE(waiting);
    EXPECT_EQ(attemptsWithin(600).size(), 1u) << "one attempt, refused, and no other";
    EXPECT_FALSE(chat().isReconnecting());
    EXPECT_EQ(events->log.back(),
              "failed " + std::to_string(Code::AuthenticationFailed) + " 还在吗");
    // Written once the session is over: kept as failed, it goes with the account's next session.
    const auto afterwards = chat().sendMessage("u2001", {{BodyType::Text, "x"}});
    ASSERT_TRUE(afterwards);
    EXPECT_EQ(afterwards->deliveryState, State::Failed);

    // A first login that finds the service out of reach waits and tries again.
    transport->setReachable(false);
    chat().asyncLoginWithUsername_password_completion("u1001", "changed elsewhere", nullptr);
    base::RunLoop::main().runUntilIdle();
    EXPECT_TRUE(chat().isReconnecting());
    EXPECT_TRUE(chat().sendMessage("u2001", {{BodyType::Text, "y"}}));
    transport->setReachable(true);
    attemptsWithin(2);
    EXPECT_TRUE(chat().isLoggedIn());
    // The message refused at the end of the earlier session goes with a resend.
    ASSERT_TRUE(chat().resendMessage(waiting->messageId));
    base::RunLoop::main().runUntilIdle();
    EXPECT_EQ(chat().message(waiting->messageId)->deliveryState, State::Delivered);
    EXPECT_EQ(chat().message(afterwards->messageId)->deliveryState, State::Delivered);
}

TEST_F(ChatReconnectTest, WhatIsWrittenWhileAwayIsKeptAndGoesInOrderOnceConnected) {
    const std::string photo = base::Sandbox::tmpPath() + "/page.jpg";
    ASSERT_TRUE(base::FileManager::writeFileAtomically(photo, std::string("\xFF\xD8photo")));
    const std::string voice = base::Sandbox::tmpPath() + "/voice.amr";
    ASSERT_TRUE(base::FileManager::writeFileAtomically(voice, std::string("#!AMR\nvoice")));
    auto attachment = [](int type, const std::string& path, const char* name) {
        ChatMessageBody b{type, ""};
        b.localPath = path;
        b.displayName = name;
        return b;
    };
    const std::vector<ChatMessageBody> bodies{
        {BodyType::Text, "第一句"},
        attachment(BodyType::Image, photo, "image.jpg"),
        attachment(BodyType::Voice, voice, "audio"),
        {BodyType::Text, "最后一句"},
    };
    for (bool autoLogin : {false, true}) {
        SCOPED_TRACE(autoLogin ? "automatic login on" : "automatic login off");
        chat().setIsAutoLoginEnabled(autoLogin);
        events->log.clear();
        const std::size_t sentBefore = transport->sentMessages().size();
        serverDown();
        std::vector<std::string> ids;
        for (const auto& body : bodies) {
            const auto m = chat().sendMessage("u2001", {body});
            ASSERT_TRUE(m) << "stored at once, connected or not";
            EXPECT_TRUE(m->isSender);
            EXPECT_EQ(m->deliveryState, State::Delivering);
            ids.push_back(m->messageId);
            clock->advance(1);
        }
        attemptsWithin(20);
        for (const auto& id : ids) EXPECT_EQ(chat().message(id)->deliveryState, State::Delivering);
        EXPECT_EQ(transport->sentMessages().size(), sentBefore);

        transport->setReachable(true);
        attemptsWithin(40);
        ASSERT_TRUE(chat().isLoggedIn());
        ASSERT_EQ(transport->sentMessages().size(), sentBefore + ids.size());
        for (std::size_t i = 0; i < ids.size(); ++i) {
            EXPECT_EQ(transport->sentMessages()[sentBefore + i].messageId, ids[i]) << "in order";
            EXPECT_EQ(chat().message(ids[i])->deliveryState, State::Delivered);
        }
        std::erase_if(events->log, [](const std::string& e) {
            return e.find("reconnect") == std::string::npos;
        });
        EXPECT_EQ(events->log,
                  (std::vector<std::string>{"will-reconnect", "reconnect 1001", "will-reconnect",
                                            "reconnect 1001", "will-reconnect", "reconnect 1001",
                                            "will-reconnect", "reconnect 1001", "will-reconnect",
                                            "reconnected"}))
            << "retried whatever the automatic login says";
    }
}

TEST_F(ChatReconnectTest, AMessageThatCannotGoWithinTheLimitFailsStaysAndCanBeSentAgain) {
    serverDown();
    const auto early = chat().sendMessage("u2001", {{BodyType::Text, "早"}});
    clock->advance(ChatClient::kSendLimit / 2);
    const auto late = chat().sendMessage("u2001", {{BodyType::Text, "晚"}});
    ASSERT_TRUE(early && late);
    attemptsWithin(ChatClient::kSendLimit / 2 + 1);
    EXPECT_EQ(chat().message(early->messageId)->deliveryState, State::Failed);
    EXPECT_EQ(chat().message(late->messageId)->deliveryState, State::Delivering);
    EXPECT_EQ(events->log.back(), "failed " + std::to_string(Code::ServerNotReachable) + " 早");
    attemptsWithin(ChatClient::kSendLimit / 2);
    EXPECT_EQ(chat().message(late->messageId)->deliveryState, State::Failed);
    EXPECT_EQ(chat().loadMessages("u2001", 0, 10).size(), 2u) << "both stay in the history";

    // Written again while still away: it waits for the connection with the others' limit anew.
    ASSERT_TRUE(chat().resendMessage(early->messageId));
    EXPECT_FALSE(chat().resendMessage(early->messageId)) << "already on its way";
    transport->setReachable(true);
    chat().applicationWillEnterForeground(base::Value());
    base::RunLoop::main().runUntilIdle();
    EXPECT_EQ(chat().message(early->messageId)->deliveryState, State::Delivered);
    ASSERT_EQ(transport->sentMessages().size(), 1u);
    EXPECT_EQ(transport->sentMessages()[0].messageId, early->messageId);
}

// The connection breaks while a send is under way (the service never answers it): the message is
// not lost and goes again, under its own id, after the next login.
TEST_F(ChatReconnectTest, ASendCutByTheConnectionGoesAgainUnderItsId) {
    transport->setSendError(ChatError{Code::NotLoggedIn, "the stream closed"});
    const auto m = chat().sendMessage("u2001", {{BodyType::Text, "半路"}});
    ASSERT_TRUE(m);
    transport->dropConnection();
    base::RunLoop::main().runUntilIdle();
    transport->setSendError(std::nullopt);
    EXPECT_EQ(chat().message(m->messageId)->deliveryState, State::Delivering);
    attemptsWithin(2);
    ASSERT_TRUE(chat().isLoggedIn());
    ASSERT_EQ(transport->sentMessages().size(), 1u);
    EXPECT_EQ(transport->sentMessages()[0].messageId, m->messageId);
    EXPECT_EQ(chat().message(m->messageId)->deliveryState, State::Delivered);
}

// The app ends while messages wait for the server: the next run sends them after its login, or
// fails them when their time is over.
TEST_F(ChatReconnectTest, WhatAnEarlierRunLeftOnItsWayGoesAfterTheNextLogin) {
    struct Case {
        const char* what;
        double away;  // seconds between the two runs
        int state;
    } cases[] = {{"back soon", 60, State::Delivered},
                 {"back after the limit", ChatClient::kSendLimit + 1, State::Failed}};
    for (const auto& c : cases) {
        serverDown();
        const auto kept = chat().sendMessage("u2001", {{BodyType::Text, c.what}});
        ASSERT_TRUE(kept);
        const std::size_t sentBefore = transport->sentMessages().size();
        ChatClient::resetForTesting();  // the app ends; it starts again later
        clock->advance(c.away);
        transport->setReachable(true);
        chat().setTransport(transport);
        chat().addDelegate(events);
        chat().asyncLoginWithUsername_password_completion("u1001", "chat-1001", nullptr);
        base::RunLoop::main().runUntilIdle();
        ASSERT_TRUE(chat().isLoggedIn()) << c.what;
        EXPECT_EQ(chat().message(kept->messageId)->deliveryState, c.state) << c.what;
        EXPECT_EQ(transport->sentMessages().size(), sentBefore + (c.state == State::Delivered))
            << c.what;
    }
}

}  // namespace
