// A question end to end over a real chat server (Prosody on loopback, scripts/chat-server): the
// student's client sends the marked page and the text from the question screen to the teacher,
// who is away; the teacher logs in later on the same device, the message centre shows the
// student's row with its badge and the picture in the chat, the teacher answers, the badge
// clears, and the student's client receives the answer.

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>

#include "../net/NetTestWorld.h"
#include "base/RunLoop.h"
#include "gfx/Image.h"
#include "services/ChatClient.h"
#include "services/XmppChatTransport.h"
#include "src/chat/ChatListCell.h"
#include "src/chat/ChatViewController.h"
#include "src/chat/MessageModel.h"
#include "src/chat/MessageReadManager.h"
#include "src/chat/SendQuestionViewController.h"
#include "src/chat/TeacherConversationViewController.h"
#include "src/chat/UserChatManager.h"
#include "src/chat/UserContactViewController.h"
#include "testing/ScreenshotPath.h"
#include "testing/UIDriver.h"
#include "tests/platform/services/ChatServerProcess.h"
#include "ui/DeviceProfile.h"
#include "ui/NavigationController.h"
#include "ui/TableView.h"

namespace {

using services::ChatClient;

class QuestionOverChatServerTest : public nettest::NetUIWorld {
  protected:
    static void SetUpTestSuite() {
        char folder[] = "/tmp/pelinor-question-server-XXXXXX";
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
        NetUIWorld::SetUp();
        clock->set(static_cast<double>(std::time(nullptr)));
        ASSERT_TRUE(server_->ready()) << "scripts/chat-server did not start";
    }
    static bool waitFor(const std::function<bool()>& condition) {
        return base::RunLoop::main().runUntil(condition, 20);
    }
    // Logs `client` in as `account` over the local server; the login's error code or 0.
    static int login(ChatClient& client, const std::string& account, const std::string& password) {
        client.setTransport(services::XmppChatTransport::create(server_->settings()));
        std::optional<int> answer;
        client.asyncLoginWithUsername_password_completion(
            account, password,
            [&](const base::Value&, const std::optional<services::ChatError>& e) {
                answer = e ? e->errorCode : 0;
            });
        waitFor([&] { return answer.has_value(); });
        return answer.value_or(-1);
    }
    static inline std::string dataFolder_;
    static inline ChatServerProcess* server_ = nullptr;
    ui::testing::UIDriver driver_;
};

TEST_F(QuestionOverChatServerTest, AskedOnOneSideAnsweredOnTheOther) {
    ASSERT_TRUE(ui::DeviceProfile::select("tablet"));
    auto& chat = ChatClient::sharedInstance();
    // The student asks while the teacher is away.
    ASSERT_EQ(login(chat, "u2001", "chat-2001"), 0);
    const char* source = std::getenv("PELINOR_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    auto page = gfx::Image::fromFile(std::string(source) + "/assets/images/San Francisco.jpg");
    ASSERT_NE(page, nullptr);
    page = page->resized({400, 260}, 1);
    auto question = SendQuestionViewController::initWithImage(page);
    auto nav = ui::NavigationController::create(question);
    window_->setRootViewController(nav);
    driver_.runFor(0.5);
    question->createViewWithImage_chatter_isGroup(page, "u1001", false);
    std::vector<bool> heard;
    question->setDidsendMessageWithError([&](bool failed) { heard.push_back(failed); });
    question->didClickedSendButtonWithMessage("第三题为什么选B？");
    ASSERT_TRUE(waitFor([&] { return !heard.empty(); }));
    EXPECT_EQ(heard, std::vector<bool>{false}) << "both messages reached the server";
    chat.logoffWithUnbindDeviceToken(false);
    question.reset();

    // The teacher logs in later on this device: both come as offline messages.
    ASSERT_EQ(login(chat, "u1001", "chat-1001"), 0);
    ASSERT_TRUE(waitFor([&] { return chat.unreadMessagesCountInConversation("u2001") == 2; }));
    UserChatManager::sharedInstance().saveFriendsListToLocal(base::Value::array(
        {base::Value::dictionary({{"id", base::Value(std::int64_t{2001})},
                                  {"username", base::Value("u2001")},
                                  {"nickname", base::Value("王小明")},
                                  {"real_name", base::Value("王小明")},
                                  {"easemob_username", base::Value("u2001")},
                                  {"figure_url", base::Value("figure/default.png")},
                                  {"user_type", base::Value("student")}})}));
    auto centre = TeacherConversationViewController::create();
    window_->setRootViewController(ui::NavigationController::create(centre));
    ASSERT_TRUE(waitFor(
        [&] { return centre->contactList() && !centre->contactList()->dataArray().empty(); }));
    driver_.runFor(0.5);
    auto row = std::dynamic_pointer_cast<ChatListCell>(
        centre->contactList()->tableView()->cellForRowAtIndexPath(ui::IndexPath{0, 0}));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(centre->contactList()->dataArray()[0].conversation, "u2001");
    EXPECT_EQ(row->unreadCount(), 2);
    ASSERT_TRUE(
        driver_.screenshot(ui::testing::screenshotPath("question_centre_badge_tablet.png")));

    // Opening the row shows the text and the picture, which opens in the browser once fetched
    // from the server's file share.
    // The server stamped the messages by its wall clock: the virtual one catches up first.
    clock->set(static_cast<double>(std::time(nullptr)) + 1);
    centre->contactList()->doSelect(ui::IndexPath{0, 0});
    std::shared_ptr<ChatViewController> screen;
    ASSERT_TRUE(waitFor([&] {
        screen = centre->chatViewController();
        return screen && screen->messages().size() == 2;
    }));
    driver_.runFor(1);
    std::shared_ptr<MessageModel> picture;
    std::string text;
    for (const auto& row : screen->dataSource())
        if (const auto* m = std::get_if<std::shared_ptr<MessageModel>>(&row)) {
            if ((*m)->type == services::ChatBodyType::Image) picture = *m;
            if ((*m)->type == services::ChatBodyType::Text) text = (*m)->content;
        }
    EXPECT_EQ(text, "第三题为什么选B？");
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(chat.unreadMessagesCountInConversation("u2001"), 0);
    // The marked page goes without a thumbnail, so its bubble waits for the file itself; a tap
    // before that only asks for the picture again.
    ASSERT_TRUE(waitFor([&] {
        const auto m = chat.message(picture->messageId());
        return m && !m->messageBodies.empty() &&
               m->messageBodies[0].attachmentStatus == services::ChatAttachmentStatus::Downloaded;
    }));
    MessageReadManager::resetForTesting();
    screen->chatImageCellBubblePressed(
        MessageModelManager::modelWithMessage(*chat.message(picture->messageId())));
    ASSERT_TRUE(waitFor([&] { return MessageReadManager::defaultManager().photos().size() == 1; }));
    const auto& shown = MessageReadManager::defaultManager().photos()[0].image;
    ASSERT_NE(shown, nullptr);
    EXPECT_GT(shown->pixelWidth(), 0);
    driver_.runFor(1);
    MessageReadManager::defaultManager().hideShowImagesVC();
    driver_.runFor(1);
    screen->sendTextMessage("因为第二段说了他早上七点出门。");
    driver_.runFor(1);
    row = std::dynamic_pointer_cast<ChatListCell>(
        centre->contactList()->tableView()->cellForRowAtIndexPath(ui::IndexPath{0, 0}));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->unreadCount(), 0) << "the badge clears once the teacher has read it";
    ASSERT_TRUE(driver_.screenshot(ui::testing::screenshotPath("question_answered_tablet.png")));

    // The student's client hears the answer.
    ChatClient student;
    std::optional<services::ChatMessage> answer;
    struct Listener : services::ChatClientDelegate {
        std::optional<services::ChatMessage>* out;
        void didReceiveMessage(const services::ChatMessage& m) override { *out = m; }
        void didReceiveOfflineMessages(const std::vector<services::ChatMessage>& m) override {
            if (!m.empty()) *out = m.back();
        }
    };
    auto listener = std::make_shared<Listener>();
    listener->out = &answer;
    student.addDelegate(listener);
    ASSERT_EQ(login(student, "u2001", "chat-2001"), 0);
    ASSERT_TRUE(waitFor([&] { return answer.has_value(); }));
    EXPECT_EQ(answer->messageBodies.at(0).text, "因为第二段说了他早上七点出门。");
    student.logoffWithUnbindDeviceToken(false);
    chat.logoffWithUnbindDeviceToken(false);
}

}  // namespace
