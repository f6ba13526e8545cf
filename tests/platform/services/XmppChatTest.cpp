// The chat client over XMPP against a real Prosody on loopback (scripts/chat-server): login
// answers, a text with its extension dictionary and a picture kept offline for a student who logs
// in later, the delivery receipt and the read mark back to the teacher, a live reply, and both
// histories after a restart of the clients.

#include <gtest/gtest.h>
#include <strophe.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>

#include "ChatServerProcess.h"
#include "base/FileManager.h"
#include "base/OutsideWork.h"
#include "base/RealTimeLimits.h"
#include "base/RunLoop.h"
#include "base/Sandbox.h"
#include "base/Settings.h"
#include "base/TestReset.h"
#include "services/ChatClient.h"
#include "services/XmppChatTransport.h"
#include "testing/TestWorld.h"

namespace {

namespace ChatBodyType = services::ChatBodyType;
using services::ChatClient;
using services::ChatError;
using services::ChatMessage;
using services::XmppChatTransport;

struct Events : services::ChatClientDelegate {
    std::vector<ChatMessage> offline, live;
    std::vector<std::string> sent, delivered, read;
    void didReceiveOfflineMessages(const std::vector<ChatMessage>& m) override {
        offline.insert(offline.end(), m.begin(), m.end());
    }
    void didReceiveMessage(const ChatMessage& m) override { live.push_back(m); }
    void didSendMessage(const ChatMessage& m, const std::optional<ChatError>& e) override {
        if (!e) sent.push_back(m.messageId);
    }
    void didReceiveHasDeliveredResponse(const ChatMessage& m) override {
        delivered.push_back(m.messageId);
    }
    void didReceiveHasReadResponse(const ChatMessage& m) override { read.push_back(m.messageId); }
};

class XmppChatTest : public TestWorld {
  protected:
    static void SetUpTestSuite() {
        char folder[] = "/tmp/pelinor-chat-server-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        dataFolder_ = folder;
        server_ = new ChatServerProcess(dataFolder_);
    }
    static void TearDownTestSuite() {
        delete server_;
        server_ = nullptr;
        std::filesystem::remove_all(dataFolder_);
    }
    void SetUp() override {
        TestWorld::SetUp();
        // Kept messages carry the server's wall-clock stamps: the virtual clock starts there too.
        clock->set(static_cast<double>(std::time(nullptr)));
        ASSERT_TRUE(server_->ready())
            << "scripts/chat-server did not start (see " << dataFolder_ << ")";
    }

    struct Side {
        std::unique_ptr<ChatClient> client = std::make_unique<ChatClient>();
        std::shared_ptr<Events> events = std::make_shared<Events>();
    };
    // A client of the local server, logged in (or with the login's error code in `code`).
    static std::unique_ptr<Side> connect(const std::string& account, const std::string& password,
                                         int* code = nullptr, int port = 0) {
        auto side = std::make_unique<Side>();
        auto settings = server_->settings();
        if (port) settings.port = port;
        side->client->setTransport(XmppChatTransport::create(settings));
        side->client->addDelegate(side->events);
        std::optional<int> answer;
        side->client->asyncLoginWithUsername_password_completion(
            account, password, [&](const base::Value&, const std::optional<ChatError>& e) {
                answer = e ? e->errorCode : 0;
            });
        base::RunLoop::main().runUntil([&] { return answer.has_value(); }, 20);
        if (code) *code = answer.value_or(-1);
        return side;
    }
    static bool waitFor(const std::function<bool()>& condition) {
        return base::RunLoop::main().runUntil(condition, 20);
    }

    static inline std::string dataFolder_;
    static inline ChatServerProcess* server_ = nullptr;
};

TEST_F(XmppChatTest, LoginAnswersWithTheServiceCodes) {
    struct Case {
        const char* account;
        const char* password;
        bool closedPort;
        int code;
    } cases[] = {
        {"u1001", "chat-1001", false, 0},
        {"u1001", "wrong", false, services::ChatErrorCode::AuthenticationFailed},
        {"nobody", "x", false, services::ChatErrorCode::AuthenticationFailed},
        {"no one@else", "x", false, services::ChatErrorCode::AccountNotFound},
        {"u1001", "chat-1001", true, services::ChatErrorCode::ServerNotReachable},
    };
    for (const auto& c : cases) {
        int code = -1;
        auto side = connect(c.account, c.password, &code, c.closedPort ? 1 : 0);
        EXPECT_EQ(code, c.code) << c.account << "/" << c.password;
        EXPECT_EQ(side->client->isLoggedIn(), c.code == 0);
    }
}

TEST_F(XmppChatTest, OfflineMessagesReceiptsReadMarksAndHistoryAcrossARestart) {
    int code = -1;
    auto teacher = connect("u1001", "chat-1001", &code);
    ASSERT_EQ(code, 0);
    const std::string photo = base::Sandbox::tmpPath() + "/board.jpg";
    const std::string photoBytes = std::string("\xFF\xD8\xFF\xE0", 4) + std::string(3000, 'p');
    ASSERT_TRUE(base::FileManager::writeFileAtomically(photo, photoBytes));
    const std::string thumb = base::Sandbox::tmpPath() + "/board-thumb.jpg";
    const std::string thumbBytes = std::string("\xFF\xD8\xFF\xE0", 4) + std::string(300, 't');
    ASSERT_TRUE(base::FileManager::writeFileAtomically(thumb, thumbBytes));

    // The student is away: both messages wait at the server.
    const std::size_t workBefore = base::OutsideWork::count();
    const auto text = teacher->client->sendMessage(
        "u2001", {{ChatBodyType::Text, "Please read page 12 😀"}},
        base::Value::dictionary({{"lesson", base::Value(12)}, {"kind", base::Value("homework")}}));
    services::ChatMessageBody image{ChatBodyType::Image, ""};
    image.localPath = photo;
    image.thumbnailLocalPath = thumb;
    image.width = 640;
    image.height = 480;
    const auto picture = teacher->client->sendMessage("u2001", {image});
    ASSERT_TRUE(text && picture);
    // The sends (the picture's upload too) are work the app waits for until the server has taken
    // them (a scripted run must not end before they are sent).
    // (Out at another thread, or its answer waiting on the loop: a driver waits for both.)
    EXPECT_TRUE(base::OutsideWork::count() > workBefore || base::RunLoop::main().postedCount() > 0);
    ASSERT_TRUE(waitFor([&] { return teacher->events->sent.size() == 2; }));
    EXPECT_TRUE(waitFor([&] { return base::OutsideWork::count() == workBefore; }));
    const auto storedPicture = teacher->client->message(picture->messageId);
    EXPECT_EQ(storedPicture->messageBodies[0].remotePath.rfind("http://127.0.0.1:", 0), 0u)
        << storedPicture->messageBodies[0].remotePath;

    auto student = connect("u2001", "chat-2001", &code);
    ASSERT_EQ(code, 0);
    ASSERT_TRUE(waitFor([&] { return student->events->offline.size() == 2; }));
    EXPECT_TRUE(student->events->live.empty()) << "kept messages come as the offline batch";
    const ChatMessage& gotText = student->events->offline[0];
    EXPECT_EQ(gotText.messageId, text->messageId);
    EXPECT_EQ(gotText.conversationChatter, "u1001");
    EXPECT_EQ(gotText.messageBodies.at(0).text, "Please read page 12 😀");
    EXPECT_EQ(gotText.ext.get("kind").stringValue(), "homework");
    EXPECT_EQ(gotText.ext.get("lesson").intValue(), 12);
    const ChatMessage& gotPicture = student->events->offline[1];
    EXPECT_EQ(gotPicture.messageBodies.at(0).messageBodyType, ChatBodyType::Image);
    EXPECT_EQ(gotPicture.messageBodies.at(0).width, 640);
    EXPECT_EQ(student->client->unreadMessagesCountInConversation("u1001"), 2);

    // The bubble needs the thumbnail only: the file itself waits until the picture is opened.
    std::optional<std::optional<ChatError>> thumbnailFetched;
    student->client->fetchMessageThumbnail(
        gotPicture.messageId,
        [&](const ChatMessage&, const std::optional<ChatError>& e) { thumbnailFetched = e; });
    ASSERT_TRUE(waitFor([&] { return thumbnailFetched.has_value(); }));
    EXPECT_FALSE(thumbnailFetched->has_value());
    {
        const auto body = student->client->message(gotPicture.messageId)->messageBodies[0];
        EXPECT_EQ(body.thumbnailStatus, services::ChatAttachmentStatus::Downloaded);
        EXPECT_EQ(base::FileManager::readText(body.thumbnailLocalPath).value_or(""), thumbBytes);
        EXPECT_NE(body.attachmentStatus, services::ChatAttachmentStatus::Downloaded);
        EXPECT_FALSE(base::FileManager::exists(body.localPath));
    }

    std::optional<std::optional<ChatError>> fetched;
    student->client->fetchMessageAttachment(
        gotPicture.messageId,
        [&](const ChatMessage&, const std::optional<ChatError>& e) { fetched = e; });
    ASSERT_TRUE(waitFor([&] { return fetched.has_value(); }));
    EXPECT_FALSE(fetched->has_value());
    const auto local = student->client->message(gotPicture.messageId)->messageBodies[0].localPath;
    EXPECT_EQ(base::FileManager::readText(local).value_or(""), photoBytes);
    // The thumbnail stays, so the bubble shows the picture from the device.
    const auto gotBody = student->client->message(gotPicture.messageId)->messageBodies[0];
    EXPECT_EQ(gotBody.thumbnailStatus, services::ChatAttachmentStatus::Downloaded);
    EXPECT_EQ(base::FileManager::readText(gotBody.thumbnailLocalPath).value_or(""), thumbBytes);

    // The student's device has both (receipts), reads the text and answers.
    ASSERT_TRUE(waitFor([&] { return teacher->events->delivered.size() == 2; }));
    student->client->markAllMessagesAsReadInConversation("u1001");
    student->client->sendReadAck(gotText);
    ASSERT_TRUE(waitFor([&] { return teacher->events->read.size() == 1; }));
    EXPECT_EQ(teacher->events->read.front(), text->messageId);
    EXPECT_TRUE(teacher->client->message(text->messageId)->isReadAcked);
    EXPECT_FALSE(teacher->client->message(picture->messageId)->isReadAcked);

    clock->advance(60);  // the student answers a minute later
    const auto reply = student->client->sendMessage("u1001", {{ChatBodyType::Text, "OK, 老师"}});
    ASSERT_TRUE(waitFor([&] { return teacher->events->live.size() == 1; }));
    EXPECT_EQ(teacher->events->live.front().messageId, reply->messageId);
    EXPECT_EQ(teacher->client->unreadMessagesCountInConversation("u2001"), 1);

    // A restart of both: the histories come from the stores, nothing arrives twice.
    teacher.reset();
    student.reset();
    teacher = connect("u1001", "chat-1001", &code);
    ASSERT_EQ(code, 0);
    student = connect("u2001", "chat-2001", &code);
    ASSERT_EQ(code, 0);
    for (auto* side : {teacher.get(), student.get()}) {
        const auto chatter = side == teacher.get() ? "u2001" : "u1001";
        const auto history = side->client->loadMessages(chatter, 0, 20);
        ASSERT_EQ(history.size(), 3u) << chatter;
        EXPECT_EQ(history[0].messageId, text->messageId);
        EXPECT_EQ(history[2].messageId, reply->messageId);
    }
    EXPECT_TRUE(teacher->client->message(text->messageId)->isReadAcked);
    EXPECT_EQ(student->client->loadTotalUnreadMessagesCountFromDatabase(), 0);
    EXPECT_EQ(teacher->client->loadTotalUnreadMessagesCountFromDatabase(), 1);
    // A round trip after the login: anything still kept would have come by now.
    // (It may itself be kept, when it beats the student's first presence to the server.)
    const auto ping = teacher->client->sendMessage("u2001", {{ChatBodyType::Text, "ping"}});
    ASSERT_TRUE(waitFor(
        [&] { return student->events->live.size() + student->events->offline.size() == 1; }));
    const auto& got =
        student->events->live.empty() ? student->events->offline : student->events->live;
    EXPECT_EQ(got.front().messageId, ping->messageId) << "nothing came a second time";
}

// The login over the network takes a while: a message written meanwhile waits for it and then
// reaches the other side.
TEST_F(XmppChatTest, AMessageWrittenDuringTheLoginGoesOutOnceItSucceeds) {
    Side teacher;
    teacher.client->setTransport(XmppChatTransport::create(server_->settings()));
    teacher.client->addDelegate(teacher.events);
    teacher.client->asyncLoginWithUsername_password_completion("u1002", "chat-1002", nullptr);
    ASSERT_FALSE(teacher.client->isLoggedIn());
    const auto early = teacher.client->sendMessage("u2002", {{ChatBodyType::Text, "早到的话"}});
    ASSERT_TRUE(early);
    ASSERT_TRUE(waitFor([&] { return teacher.events->sent.size() == 1; }));
    EXPECT_EQ(teacher.events->sent.front(), early->messageId);

    int code = -1;
    auto student = connect("u2002", "chat-2002", &code);
    ASSERT_EQ(code, 0);
    ASSERT_TRUE(waitFor([&] { return student->events->offline.size() == 1; }));
    EXPECT_EQ(student->events->offline.front().messageId, early->messageId);
    EXPECT_EQ(student->events->offline.front().messageBodies.at(0).text, "早到的话");
}

// The server stops and starts again on its ports with its data. Both clients try again by
// themselves (pauses on their clock), and what both sides wrote meanwhile, stored at once and
// shown as delivering, arrives once each and in the order written.
TEST_F(XmppChatTest, WhatBothSidesWriteWhileTheServerIsDownArrivesOnceItIsBack) {
    int code = -1;
    auto teacher = connect("u1003", "chat-1003", &code);
    ASSERT_EQ(code, 0);
    auto student = connect("u2003", "chat-2003", &code);
    ASSERT_EQ(code, 0);
    const auto before = teacher->client->sendMessage("u2003", {{ChatBodyType::Text, "before"}});
    // Live, or kept by the server when it came before the student's first presence (the login
    // answers once the stream is up, before the server has taken that presence).
    ASSERT_TRUE(waitFor(
        [&] { return student->events->live.size() + student->events->offline.size() == 1; }));
    // Time passes on the clients' clock while the real one waits for the server's answers.
    auto passUntil = [&](const std::function<bool()>& condition, double seconds = 120) {
        for (double passed = 0; !condition() && passed < seconds; passed += 0.5) {
            base::RunLoop::main().runFor(0.5);
            base::RunLoop::main().runUntil(condition, 0.1);
        }
        return condition();
    };

    server_->stop();
    ASSERT_TRUE(
        waitFor([&] { return !teacher->client->isLoggedIn() && !student->client->isLoggedIn(); }));
    std::vector<std::string> fromTeacher{before->messageId}, fromStudent;
    for (const char* text : {"一", "二", "三"}) {
        const auto t = teacher->client->sendMessage("u2003", {{ChatBodyType::Text, text}});
        const auto s = student->client->sendMessage("u1003", {{ChatBodyType::Text, text}});
        ASSERT_TRUE(t && s) << "kept while the server is down";
        EXPECT_EQ(t->deliveryState, services::ChatDeliveryState::Delivering);
        fromTeacher.push_back(t->messageId);
        fromStudent.push_back(s->messageId);
        clock->advance(1);
    }
    passUntil([] { return false; }, 20);  // a while of failed attempts
    for (const auto& id : fromTeacher) {
        if (id != before->messageId) {
            EXPECT_EQ(teacher->client->message(id)->deliveryState,
                      services::ChatDeliveryState::Delivering);
        }
    }

    ASSERT_TRUE(server_->start()) << "scripts/chat-server did not start again";
    auto received = [](Side& side, const std::string& chatter) {
        std::vector<std::string> ids;
        for (const auto& m : side.client->loadMessages(chatter, 0, 100))
            if (!m.isSender) ids.push_back(m.messageId);
        return ids;
    };
    EXPECT_TRUE(passUntil([&] {
        return received(*student, "u1003").size() == fromTeacher.size() &&
               received(*teacher, "u2003").size() == fromStudent.size() &&
               teacher->events->sent.size() == fromTeacher.size() &&
               student->events->sent.size() == fromStudent.size();
    }));
    EXPECT_TRUE(teacher->client->isLoggedIn() && student->client->isLoggedIn());
    EXPECT_EQ(received(*student, "u1003"), fromTeacher);
    EXPECT_EQ(received(*teacher, "u2003"), fromStudent);
    EXPECT_EQ(teacher->events->sent.size(), fromTeacher.size()) << "each delivered once";
    EXPECT_EQ(student->events->sent.size(), fromStudent.size());
    for (const auto& id : fromStudent)
        EXPECT_EQ(student->client->message(id)->deliveryState,
                  services::ChatDeliveryState::Delivered);
    // A round trip after everything: nothing comes a second time.
    const auto last = teacher->client->sendMessage("u2003", {{ChatBodyType::Text, "end"}});
    ASSERT_TRUE(last);
    fromTeacher.push_back(last->messageId);
    EXPECT_TRUE(passUntil([&] { return received(*student, "u1003").size() == 5; }));
    passUntil([] { return false; }, 5);
    EXPECT_EQ(received(*student, "u1003"), fromTeacher);
}

}  // namespace

namespace {

// A peer that writes its own XML: a bare connection of `account` with a stream of its own.
class RawPeer {
  public:
    RawPeer(const services::XmppSettings& settings, const std::string& account,
            const std::string& password) {
        xmpp_initialize();
        ctx_ = xmpp_ctx_new(nullptr, nullptr);
        conn_ = xmpp_conn_new(ctx_);
        xmpp_conn_set_flags(conn_, XMPP_CONN_FLAG_DISABLE_TLS | XMPP_CONN_FLAG_DISABLE_SM);
        const std::string jid = account + "@" + settings.domain + "/raw";
        xmpp_conn_set_jid(conn_, jid.c_str());
        xmpp_conn_set_pass(conn_, password.c_str());
        xmpp_handler_add(conn_, &RawPeer::onError, nullptr, "message", "error", this);
        xmpp_handler_add(conn_, &RawPeer::onMessage, nullptr, "message", nullptr, this);
        xmpp_connect_client(conn_, settings.host.c_str(),
                            static_cast<unsigned short>(settings.port), &RawPeer::onConnection,
                            this);
        pumpUntil([this] { return connected_ || ended_; });
    }
    ~RawPeer() {
        if (connected_ && !ended_) {
            xmpp_disconnect(conn_);
            pumpUntil([this] { return ended_; });
        }
        xmpp_conn_release(conn_);
        xmpp_ctx_free(ctx_);
    }
    bool connected() const { return connected_ && !ended_; }
    // Sends `xml` as it is and runs until the server has answered it with an error or ended the
    // stream; false when neither came.
    bool sendAndAwaitTheServer(const std::string& xml) {
        const int errors = errors_;
        xmpp_send_raw(conn_, xml.data(), xml.size());
        return pumpUntil([&] { return errors_ > errors || ended_; });
    }
    bool streamEnded() const { return ended_; }
    // Queues `xml` as it is; pump() writes it out (and reads what comes) a turn at a time.
    void send(const std::string& xml) { xmpp_send_raw(conn_, xml.data(), xml.size()); }
    void pump() { xmpp_run_once(ctx_, 1); }
    // What came for this peer: delivery receipts by the id they name, errors by the id of the
    // message that came back (with their condition), messages with a body by their id, and the
    // address of the last one's sender.
    std::map<std::string, int> receipts, messages;
    std::map<std::string, std::vector<std::string>> errors;
    std::string lastSender;

  private:
    bool pumpUntil(const std::function<bool()>& done) {
        const auto end = std::chrono::steady_clock::now() +
                         std::chrono::duration<double>(20 * base::realTimeLimitScale());
        while (!done() && std::chrono::steady_clock::now() < end) xmpp_run_once(ctx_, 20);
        return done();
    }
    static void onConnection(xmpp_conn_t* conn, xmpp_conn_event_t event, int, xmpp_stream_error_t*,
                             void* self) {
        auto* peer = static_cast<RawPeer*>(self);
        if (event == XMPP_CONN_CONNECT) {
            peer->connected_ = true;
            xmpp_send_raw_string(conn, "<presence/>");
        } else {
            peer->ended_ = true;
        }
    }
    static int onError(xmpp_conn_t*, xmpp_stanza_t*, void* self) {
        ++static_cast<RawPeer*>(self)->errors_;
        return 1;
    }
    static int onMessage(xmpp_conn_t*, xmpp_stanza_t* stanza, void* self) {
        auto* peer = static_cast<RawPeer*>(self);
        const char* id = xmpp_stanza_get_id(stanza);
        const char* type = xmpp_stanza_get_type(stanza);
        if (type && std::string(type) == "error") {
            xmpp_stanza_t* error = xmpp_stanza_get_child_by_name(stanza, "error");
            xmpp_stanza_t* condition = error ? xmpp_stanza_get_children(error) : nullptr;
            const char* name = condition ? xmpp_stanza_get_name(condition) : nullptr;
            peer->errors[id ? id : ""].push_back(name ? name : "");
        } else if (xmpp_stanza_t* r = xmpp_stanza_get_child_by_name_and_ns(stanza, "received",
                                                                           "urn:xmpp:receipts")) {
            const char* acked = xmpp_stanza_get_attribute(r, "id");
            ++peer->receipts[acked ? acked : ""];
        } else if (xmpp_stanza_get_child_by_name(stanza, "body")) {
            ++peer->messages[id ? id : ""];
            if (const char* from = xmpp_stanza_get_from(stanza)) peer->lastSender = from;
        }
        return 1;
    }
    xmpp_ctx_t* ctx_ = nullptr;
    xmpp_conn_t* conn_ = nullptr;
    bool connected_ = false, ended_ = false;
    int errors_ = 0;
};

// What a peer's stanza or our own message may not do to the connection: a stanza the server
// takes (up to 256 KB) of tens of thousands of elements, side by side or nested, is refused by
// the server as it comes; a longer one ends only the sender's stream. Each time the teacher's
// connection stays up and the peer's next message arrives, and nothing of the refused ones does.
// A text too long for the server is refused by the client itself: kept, marked failed, and the
// next message goes.
TEST_F(XmppChatTest, SprawlingAndOversizedStanzasLeaveTheConnectionUsable) {
    int code = -1;
    auto teacher = connect("u1002", "chat-1002", &code);
    ASSERT_EQ(code, 0);
    auto student = connect("u2002", "chat-2002", &code);
    ASSERT_EQ(code, 0);
    const std::string head = R"(<message to="u1002@)" + server_->settings().domain +
                             R"(" type="chat" id="hostile"><body>hostile</body>)"
                             R"(<ext xmlns="urn:pelinor:chat">)";
    const std::string tail = "</ext></message>";
    std::string wide = head, deep = head;
    for (int i = 0; i < 60000; ++i) wide += "<a/>";
    for (int i = 0; i < 30000; ++i) deep += "<a>";
    for (int i = 0; i < 30000; ++i) deep += "</a>";
    wide += tail;
    deep += tail;
    const std::string big = head + std::string(1 << 20, 'x') + tail;
    const struct {
        const char* what;
        const std::string& xml;
        bool streamEnds;
    } cases[] = {
        {"60,000 sibling elements in 240 KB", wide, false},
        {"an element nested 30,000 deep", deep, false},
        {"a stanza of 1 MB", big, true},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        {
            RawPeer peer(server_->settings(), "u2002", "chat-2002");
            ASSERT_TRUE(peer.connected());
            EXPECT_TRUE(peer.sendAndAwaitTheServer(c.xml));
            EXPECT_EQ(peer.streamEnded(), c.streamEnds);
        }
        const std::string text = "next " + std::to_string(++n);
        ASSERT_TRUE(student->client->sendMessage("u1002", {{ChatBodyType::Text, text}}));
        ASSERT_TRUE(waitFor([&] { return teacher->events->live.size() == std::size_t(n); }));
        EXPECT_EQ(teacher->events->live.back().messageBodies.at(0).text, text);
        EXPECT_TRUE(teacher->client->isLoggedIn());
    }
    EXPECT_FALSE(teacher->client->message("hostile"));

    const auto tooLong =
        teacher->client->sendMessage("u2002", {{ChatBodyType::Text, std::string(1 << 20, 'y')}});
    ASSERT_TRUE(tooLong);
    ASSERT_TRUE(waitFor([&] {
        const auto m = teacher->client->message(tooLong->messageId);
        return m && m->deliveryState == services::ChatDeliveryState::Failed;
    }));
    const auto after = teacher->client->sendMessage("u2002", {{ChatBodyType::Text, "after"}});
    ASSERT_TRUE(after);
    ASSERT_TRUE(waitFor([&] { return !student->events->live.empty(); }));
    EXPECT_EQ(student->events->live.back().messageId, after->messageId);
    EXPECT_EQ(student->events->live.size(), 1u) << "the refused text never went";
    EXPECT_TRUE(teacher->client->isLoggedIn());
}

// A peer whose clock lies (or who lies) writes a stamp far ahead into a live message: it neither
// counts as kept while away nor pushes the peer's next live messages ahead of the ones that come
// after them from others; both are stamped on arrival.
TEST_F(XmppChatTest, AFarFutureStampFromAPeerDoesNotMoveItsLiveMessages) {
    int code = -1;
    auto teacher = connect("u1002", "chat-1002", &code);
    ASSERT_EQ(code, 0);
    const double arrival = clock->now();
    {
        RawPeer peer(server_->settings(), "u2002", "chat-2002");
        ASSERT_TRUE(peer.connected());
        peer.send(R"(<message to="u1002@)" + server_->settings().domain +
                  R"(" type="chat" id="from-the-future"><body>ahead</body>)"
                  R"(<delay xmlns="urn:xmpp:delay" from="u2002@)" +
                  server_->settings().domain + R"(" stamp="2099-01-01T00:00:00Z"/></message>)");
        ASSERT_TRUE(waitFor([&] {
            peer.pump();
            return teacher->client->message("from-the-future").has_value();
        }));
    }
    auto student = connect("u2003", "chat-2003", &code);
    ASSERT_EQ(code, 0);
    auto other = connect("u2002", "chat-2002", &code);
    ASSERT_EQ(code, 0);
    clock->advance(5);
    const auto next = other->client->sendMessage("u1002", {{ChatBodyType::Text, "next"}});
    ASSERT_TRUE(waitFor([&] { return teacher->client->message(next->messageId).has_value(); }));
    clock->advance(5);
    const auto later = student->client->sendMessage("u1002", {{ChatBodyType::Text, "later"}});
    ASSERT_TRUE(waitFor([&] { return teacher->client->message(later->messageId).has_value(); }));

    const auto ahead = teacher->client->message("from-the-future");
    EXPECT_EQ(ahead->timestamp, arrival);
    EXPECT_TRUE(std::none_of(teacher->events->offline.begin(), teacher->events->offline.end(),
                             [](const ChatMessage& m) { return m.messageId == "from-the-future"; }))
        << "a live message, whatever its stamp says";
    EXPECT_EQ(teacher->client->message(next->messageId)->timestamp, arrival + 5);
    EXPECT_LT(teacher->client->message(next->messageId)->timestamp,
              teacher->client->message(later->messageId)->timestamp);
}

// A peer's message is known by its sender and id. The same message again (a redelivery) is
// stored once and acknowledged as each copy comes; another message under an id the peer used
// already is not stored and not acknowledged: the peer hears it was refused (a conflict), and
// the first stays as it was.
TEST_F(XmppChatTest, AReusedIdWithOtherContentIsRefusedAndNeverAcknowledged) {
    int code = -1;
    auto teacher = connect("u1002", "chat-1002", &code);
    ASSERT_EQ(code, 0);
    RawPeer peer(server_->settings(), "u2002", "chat-2002");
    ASSERT_TRUE(peer.connected());
    auto message = [&](const std::string& id, const std::string& text) {
        return R"(<message to="u1002@)" + server_->settings().domain + R"(" type="chat" id=")" +
               id + R"("><body>)" + text +
               R"(</body><request xmlns="urn:xmpp:receipts"/></message>)";
    };
    const struct Case {
        const char* id;
        const char* second;
        int receipts;  // of the id
        bool refused;
    } cases[] = {
        {"reused-same", "Hand in page 4", 2, false},
        {"reused-other", "Hand in page 5", 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        const std::string marker = std::string(c.id) + "-next";
        peer.send(message(c.id, "Hand in page 4"));
        peer.send(message(c.id, c.second));
        // The answers come in the order the messages came: the next message's receipt is the
        // last of them.
        peer.send(message(marker, "next"));
        ASSERT_TRUE(waitFor([&] {
            peer.pump();
            return peer.receipts[marker] > 0;
        }));
        EXPECT_EQ(peer.receipts[c.id], c.receipts);
        EXPECT_EQ(peer.errors[c.id],
                  c.refused ? std::vector<std::string>{"conflict"} : std::vector<std::string>{});
        const auto stored = teacher->client->message(c.id);
        ASSERT_TRUE(stored);
        ASSERT_EQ(stored->messageBodies.size(), 1u);
        EXPECT_EQ(stored->messageBodies[0].text, "Hand in page 4");
        EXPECT_EQ(std::count_if(teacher->events->live.begin(), teacher->events->live.end(),
                                [&](const ChatMessage& m) { return m.messageId == c.id; }),
                  1);
    }
    EXPECT_EQ(teacher->client->loadMessages("u2002", 0, 100).size(), 4u);
}

// A message the recipient refused (it has another message of ours under the id) shows failed
// and is not sent again by itself: a new copy would be refused the same way.
TEST_F(XmppChatTest, AMessageTheRecipientRefusesShowsFailedAndIsNotSentAgain) {
    int code = -1;
    auto teacher = connect("u1003", "chat-1003", &code);
    ASSERT_EQ(code, 0);
    RawPeer peer(server_->settings(), "u2003", "chat-2003");
    ASSERT_TRUE(peer.connected());
    std::optional<ChatError> failure;
    struct Failures : services::ChatClientDelegate {
        std::optional<ChatError>* failure;
        void didSendMessage(const ChatMessage&, const std::optional<ChatError>& e) override {
            if (e) *failure = e;
        }
    };
    auto failures = std::make_shared<Failures>();
    failures->failure = &failure;
    teacher->client->addDelegate(failures);
    const auto sent = teacher->client->sendMessage("u2003", {{ChatBodyType::Text, "Page 4"}});
    ASSERT_TRUE(sent);
    ASSERT_TRUE(waitFor([&] {
        peer.pump();
        return peer.messages[sent->messageId] > 0 &&
               std::count(teacher->events->sent.begin(), teacher->events->sent.end(),
                          sent->messageId) > 0;
    }));
    peer.send(R"(<message type="error" to=")" + peer.lastSender + R"(" id=")" + sent->messageId +
              R"("><error type="cancel"><conflict xmlns="urn:ietf:params:xml:ns:xmpp-stanzas"/>)"
              R"(</error></message>)");
    ASSERT_TRUE(waitFor([&] {
        peer.pump();
        return failure.has_value();
    }));
    EXPECT_EQ(failure->errorCode, services::ChatErrorCode::MessageRejected);
    EXPECT_EQ(teacher->client->message(sent->messageId)->deliveryState,
              services::ChatDeliveryState::Failed);
    // Long past the pauses after which a message that came back goes again; then the next
    // message, which would follow any copy sent again.
    base::RunLoop::main().runFor(ChatClient::kFirstRetryPause * 8);
    const auto next = teacher->client->sendMessage("u2003", {{ChatBodyType::Text, "Page 5"}});
    ASSERT_TRUE(next);
    ASSERT_TRUE(waitFor([&] {
        peer.pump();
        return peer.messages[next->messageId] > 0;
    }));
    EXPECT_EQ(peer.messages[sent->messageId], 1);
    EXPECT_EQ(teacher->client->message(sent->messageId)->deliveryState,
              services::ChatDeliveryState::Failed);
}

TEST(XmppSettingsTest, TheSettingsNameTheServer) {
    base::resetAllForTesting();
    base::Settings::reloadForTesting(base::Value::dictionary(
        {{"chat", base::Value::dictionary(
                      {{"xmpp", base::Value::dictionary(
                                    {{"host", base::Value("chat.school.cn")},
                                     {"port", base::Value(5322)},
                                     {"domain", base::Value("school.cn")},
                                     {"uploadUrl", base::Value("http://10.1.2.3:5280/")}})}})}}));
    const auto s = services::XmppChatTransport::settingsFromAppSettings();
    ASSERT_TRUE(s);
    EXPECT_EQ(s->host, "chat.school.cn");
    EXPECT_EQ(s->uploadUrl, "http://10.1.2.3:5280/");
    EXPECT_EQ(s->port, 5322);
    EXPECT_EQ(s->domain, "school.cn");
    EXPECT_EQ(services::XmppChatTransport::create(*s)->settings().uploadService,
              "upload.school.cn");
    base::Settings::reloadForTesting(base::Value::dictionary(
        {{"chat", base::Value::dictionary(
                      {{"xmpp", base::Value::dictionary({{"port", base::Value(5322)}})}})}}));
    EXPECT_FALSE(services::XmppChatTransport::settingsFromAppSettings()) << "no host, no server";
    base::Settings::reloadForTesting();
    base::resetAllForTesting();
}

}  // namespace
