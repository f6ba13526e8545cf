// The chat screen on the loopback chat service: time separators by the 60-second rule, the first
// page and an earlier page (one shared separator dropped), messages of this partner only, read
// acknowledgements by kind and visibility, sending a text with its delivery state, the offline
// batch reloading the newest page, and a picture of the screen with every kind of row.

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "../EditionTestSupport.h"
#include "base/Date.h"
#include "base/FileManager.h"
#include "base/RealTimeLimits.h"
#include "base/RunLoop.h"
#include "base/Sandbox.h"
#include "base/Settings.h"
#include "base/UserDefaults.h"
#include "gfx/Image.h"
#include "media/Microphone.h"
#include "media/VideoCamera.h"
#include "services/ChatClient.h"
#include "services/ChatDeviceManager.h"
#include "services/LoopbackChatTransport.h"
#include "src/chat/ChatViewController.h"
#include "src/chat/MessageModel.h"
#include "src/chat/MessageReadManager.h"
#include "src/chat/UserChatManager.h"
#include "src/chat/ZuvoChatViewCell.h"
#include "testing/ScreenshotPath.h"
#include "testing/TestWorld.h"
#include "testing/UIDriver.h"
#include "ui/Application.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/DeviceProfile.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/MenuController.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/Pasteboard.h"
#include "ui/Window.h"

namespace {

namespace body = services::ChatBodyType;

class ChatScreenTest : public TestWorld {
  protected:
    void SetUp() override {
        TestWorld::SetUp();
        ASSERT_TRUE(ui::DeviceProfile::select("phone-4.7"));
        base::Date::setDefaultTimeZone("Asia/Shanghai");
        clock->set(1'700'000'000);  // 06:13 in Shanghai
        transport_ = services::LoopbackChatTransport::create(true);
        chat().setTransport(transport_);
        chat().asyncLoginWithUsername_password_completion("u1001", "pw", nullptr);
        base::RunLoop::main().runUntilIdle();
        ASSERT_TRUE(chat().isLoggedIn());
        window_ = ui::Window::create();
        window_->makeKeyAndVisible();
    }
    void TearDown() override {
        // A hint a late answer put up fades out before its window goes: a fade cut off holds
        // its view for good.
        base::RunLoop::main().runFor(3);
        screen_.reset();
        window_.reset();
        TestWorld::TearDown();
    }
    static services::ChatClient& chat() { return services::ChatClient::sharedInstance(); }
    // A message from `from` at `at` seconds since 1970.
    void receive(double at, int type = body::Text, const std::string& text = "hi",
                 const std::string& from = "u2001") {
        services::ChatMessage m;
        m.messageId = "r" + std::to_string(++count_);
        m.from = m.conversationChatter = from;
        m.to = "u1001";
        m.timestamp = at;
        m.messageBodies = {{type, text}};
        // A voice travels with its length, as the chat layer sends it.
        if (type == body::Voice) m.messageBodies[0].duration = 4;
        transport_->deliver("u1001", m);
        base::RunLoop::main().runUntilIdle();
    }
    void open() {
        screen_ = ChatViewController::initWithChatter_isGroup("u2001", false);
        window_->setRootViewController(ui::NavigationController::create(screen_));
        driver_.runFor(0.5);
    }
    // The rows as text: separators as "|time", messages by their content or kind.
    std::vector<std::string> rows() const {
        std::vector<std::string> out;
        for (const auto& row : screen_->dataSource()) {
            if (const auto* text = std::get_if<std::string>(&row))
                out.push_back("|" + *text);
            else
                out.push_back(std::get<std::shared_ptr<MessageModel>>(row)->content);
        }
        return out;
    }
    std::shared_ptr<services::LoopbackChatTransport> transport_;
    std::shared_ptr<ui::Window> window_;
    std::shared_ptr<ChatViewController> screen_;
    ui::testing::UIDriver driver_;
    int count_ = 0;
};

TEST_F(ChatScreenTest, SeparatorsAndPages) {
    const double t = 1'700'000'000 - 3600;  // 05:13:20
    // 25 messages: the first page holds the newest 20, pull to refresh brings the other 5.
    for (int i = 0; i < 25; ++i) receive(t + i * 30, body::Text, "m" + std::to_string(i));
    open();
    ASSERT_EQ(screen_->messages().size(), 20u);
    const auto first = rows();
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first.front(), "|05:15") << "a page always starts with a separator";
    // 30 s apart: one separator for the first two, then one every 61+ s from the last.
    EXPECT_EQ(first[1], "m5");
    EXPECT_EQ(first[2], "m6");
    EXPECT_EQ(first[3], "m7");
    EXPECT_EQ(first[4], "|05:17");

    screen_->slimeRefreshStartRefresh();
    base::RunLoop::main().runUntilIdle();
    EXPECT_EQ(screen_->messages().size(), 25u);
    const auto all = rows();
    EXPECT_EQ(all.front(), "|05:13");
    EXPECT_EQ(all[1], "m0");
    // Separators never stand twice in a row.
    for (std::size_t i = 1; i < all.size(); ++i)
        EXPECT_FALSE(all[i][0] == '|' && all[i - 1][0] == '|') << i;

    // A message of another partner leaves the lists alone; this partner's is added.
    receive(t + 3000, body::Text, "other", "u2002");
    EXPECT_EQ(screen_->messages().size(), 25u);
    receive(t + 3600, body::Text, "late");
    EXPECT_EQ(rows().back(), "late");
    EXPECT_EQ(rows()[rows().size() - 2], "|06:13");
    EXPECT_EQ(screen_->tableView_heightForRowAtIndexPath(*screen_->tableView(), {0, 999}), 0.0);
    EXPECT_EQ(screen_->tableView_cellForRowAtIndexPath(*screen_->tableView(), {0, 999}), nullptr);
}

TEST_F(ChatScreenTest, MessagesStampedAheadOfTheClockStayInTheNewestPage) {
    // The sender's clock runs ten minutes ahead (or this device's was set back): its message is
    // still the newest row, on opening and when an offline batch reloads the page.
    receive(1'700'000'000 - 60, body::Text, "before");
    receive(1'700'000'000 + 600, body::Text, "ahead");
    open();
    ASSERT_FALSE(rows().empty());
    EXPECT_EQ(rows().back(), "ahead");
    chat().logoffWithUnbindDeviceToken(false);
    // Five minutes later on both clocks, still ten minutes apart.
    clock->advance(300);
    receive(1'700'000'000 + 900, body::Text, "offline ahead");
    chat().asyncLoginWithUsername_password_completion("u1001", "pw", nullptr);
    base::RunLoop::main().runUntilIdle();
    EXPECT_EQ(screen_->messages().size(), 3u);
    EXPECT_EQ(rows().back(), "offline ahead");
}

TEST_F(ChatScreenTest, ABurstIntoTheOpenScreenShowsEveryMessageOnceInOrder) {
    open();
    // 300 messages handed over in one turn, one of our own written in the middle of them.
    const double t = 1'700'000'000;
    std::vector<std::string> expected;
    for (int i = 0; i < 300; ++i) {
        services::ChatMessage m;
        m.messageId = "burst" + std::to_string(i);
        m.from = m.conversationChatter = "u2001";
        m.to = "u1001";
        m.timestamp = t + i;
        m.messageBodies = {{body::Text, "b" + std::to_string(i)}};
        transport_->deliver("u1001", m);
        expected.push_back("b" + std::to_string(i));
        if (i == 150) {
            base::RunLoop::main().post([this] { EXPECT_TRUE(screen_->sendTextMessage("mine")); });
            expected.push_back("mine");
        }
    }
    driver_.runFor(1);
    std::vector<std::string> shown;
    for (const auto& row : rows())
        if (row.empty() || row[0] != '|') shown.push_back(row);
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(screen_->messages().size(), expected.size());
    auto& table = *screen_->tableView();
    EXPECT_EQ(table.numberOfRowsInSection(0), screen_->dataSource().size());
    // Scrolled to the newest: its cell is on screen.
    ASSERT_FALSE(table.indexPathsForVisibleRows().empty());
    EXPECT_EQ(table.indexPathsForVisibleRows().back().row, screen_->dataSource().size() - 1);
    EXPECT_EQ(chat().unreadMessagesCountInConversation("u2001"), 0) << "marked read as shown";
}

TEST_F(ChatScreenTest, ReadAcknowledgementsByKindAndVisibility) {
    open();
    const double now = 1'700'000'000;
    receive(now, body::Text, "text");
    receive(now + 1, body::Voice, "");
    receive(now + 2, body::Image, "");
    EXPECT_EQ(transport_->readAcks(), std::vector<std::string>{"r1"})
        << "only the text is acknowledged on arrival";

    // Invisible or in the background: nothing; coming back acknowledges what qualifies.
    screen_->setIsInvisible(true);
    receive(now + 3, body::Text, "while away");
    ui::Application::sharedApplication().simulateDidEnterBackground();
    screen_->setIsInvisible(false);
    receive(now + 4, body::Location, "");
    base::RunLoop::main().runUntilIdle();
    EXPECT_EQ(transport_->readAcks(), std::vector<std::string>{"r1"});
    ui::Application::sharedApplication().simulateMoveToForeground();
    screen_->setIsInvisible(false);
    base::RunLoop::main().runUntilIdle();
    EXPECT_EQ(transport_->readAcks(), (std::vector<std::string>{"r1", "r4", "r5"}));
    EXPECT_EQ(chat().unreadMessagesCountInConversation("u2001"), 0);

    // Own messages and group messages are never acknowledged.
    services::ChatMessage own;
    own.from = "u1001";
    EXPECT_FALSE(screen_->shouldAckMessage_read(own, true));
    services::ChatMessage group;
    group.from = "u2001";
    group.messageType = services::ChatMessageType::GroupChat;
    EXPECT_FALSE(screen_->shouldAckMessage_read(group, true));
    services::ChatMessage voice;
    voice.from = "u2001";
    voice.messageBodies = {{body::Voice, ""}};
    EXPECT_FALSE(screen_->shouldAckMessage_read(voice, false));
    EXPECT_TRUE(screen_->shouldAckMessage_read(voice, true));
}

TEST_F(ChatScreenTest, ScrollingTheListPutsTheKeyboardAwayOnceItHasBeenUp) {
    const double now = 1'700'000'000;
    for (int i = 0; i < 30; ++i) receive(now - 600 + i * 10, body::Text, "line");
    open();
    auto table = screen_->tableView();
    auto field = screen_->chatToolBar()->inputTextView();
    auto scrollUp = [&] {
        table->setContentOffset({0, table->contentOffset().y - 40});
        driver_.runFor(0.1);
    };
    // Just up: the list's own moves right after the keyboard came do not put it away.
    ASSERT_TRUE(field->becomeFirstResponder());
    driver_.runFor(0.2);
    scrollUp();
    EXPECT_TRUE(field->isFirstResponder());
    // A message arriving while the user types scrolls the list to it: the keyboard stays.
    driver_.runFor(0.5);
    ASSERT_TRUE(screen_->didBeginEditing());
    receive(now + 1, body::Text, "new");
    driver_.runFor(0.3);
    EXPECT_TRUE(field->isFirstResponder());
    // Half a second later the user's own scroll puts it away.
    driver_.runFor(0.5);
    scrollUp();
    EXPECT_FALSE(field->isFirstResponder());
    EXPECT_FALSE(screen_->didBeginEditing());
}

TEST_F(ChatScreenTest, SendingShowsTheDeliveryStateAndOfflineReloads) {
    open();
    int willSend = 0;
    screen_->setDidSendMessage([&] { ++willSend; });
    transport_->setSendError(services::ChatError{services::ChatErrorCode::MessageRejected, "no"});
    screen_->didSendText("你好😊");
    base::RunLoop::main().runUntilIdle();
    ASSERT_EQ(screen_->messages().size(), 1u);
    const auto model = std::get<std::shared_ptr<MessageModel>>(screen_->dataSource().back());
    EXPECT_TRUE(model->isSender);
    EXPECT_EQ(model->content, "你好😊");
    EXPECT_EQ(model->status(), services::ChatDeliveryState::Failed);
    EXPECT_GE(willSend, 1);

    // The retry button sends again; now the service takes it.
    transport_->setSendError(std::nullopt);
    screen_->routerEventWithName_userInfo({chatevent::kResendButtonTap, model, {}, nullptr});
    base::RunLoop::main().runUntilIdle();
    EXPECT_EQ(model->status(), services::ChatDeliveryState::Delivered);
    ASSERT_FALSE(transport_->sentMessages().empty());
    EXPECT_EQ(transport_->sentMessages().back().messageBodies.at(0).text, "你好[):]")
        << "emoji travel as codes";

    // An offline batch reloads the newest page: what was shown plus the batch.
    chat().logoffWithUnbindDeviceToken(false);
    receive(1'700'000'000 - 50, body::Text, "off 1");
    receive(1'700'000'000 - 40, body::Text, "off 2");
    chat().asyncLoginWithUsername_password_completion("u1001", "pw", nullptr);
    base::RunLoop::main().runUntilIdle();
    EXPECT_EQ(screen_->messages().size(), 3u);
}

// With no account to keep it for (no chat login in this run) nothing can take a text: it stays
// in the field and the screen says it was not sent, instead of clearing as if it went.
TEST_F(ChatScreenTest, ATextThatCannotBeSentStaysInTheField) {
    services::ChatClient::resetForTesting();
    chat().setTransport(transport_);
    open();
    auto bar = screen_->chatToolBar();
    bar->inputTextView()->setText("明天交作业");
    bar->sendButtonAction();
    driver_.runFor(0.5);
    EXPECT_EQ(bar->inputTextView()->text(), "明天交作业");
    EXPECT_TRUE(screen_->messages().empty());
    EXPECT_TRUE(driver_.hasText("消息发送失败"));
    EXPECT_TRUE(transport_->sentMessages().empty());
}

// Logged off (or refused), every kind written shows at once as ours and failed, with its retry
// mark, nothing is lost, and it all goes once the session is back.
TEST_F(ChatScreenTest, EveryKindWrittenWithoutASessionShowsFailedAndGoesWhenItIsBack) {
    open();
    screen_->setTitle("小明");
    chat().logoffWithUnbindDeviceToken(false);
    const char* source = std::getenv("PELINOR_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    auto picture = gfx::Image::fromFile(std::string(source) + "/assets/images/San Francisco.jpg");
    ASSERT_NE(picture, nullptr);
    const std::string voice = base::Sandbox::tmpPath() + "/recorded.amr";
    const std::string film = base::Sandbox::tmpPath() + "/film.mp4";
    ASSERT_TRUE(base::FileManager::writeFileAtomically(voice, std::string("#!AMR\n")));
    ASSERT_TRUE(base::FileManager::writeFileAtomically(film, std::string("film")));

    screen_->didSendText("明天交作业");
    screen_->sendImageMessage(picture->resized({240, 160}, 1));
    screen_->sendAudioMessage(voice, 3);
    EXPECT_TRUE(screen_->sendVideoMessage(film));
    driver_.runFor(1);
    ASSERT_EQ(screen_->messages().size(), 4u);
    std::vector<std::int64_t> kinds;
    for (const auto& row : screen_->dataSource())
        if (const auto* m = std::get_if<std::shared_ptr<MessageModel>>(&row)) {
            EXPECT_TRUE((*m)->isSender);
            EXPECT_EQ((*m)->status(), services::ChatDeliveryState::Failed) << (*m)->type;
            kinds.push_back((*m)->type);
        }
    EXPECT_EQ(kinds,
              (std::vector<std::int64_t>{body::Text, body::Image, body::Voice, body::Video}));
    EXPECT_TRUE(screen_->chatToolBar()->inputTextView()->text().empty());
    EXPECT_FALSE(driver_.hasText("消息发送失败"));
    EXPECT_TRUE(transport_->sentMessages().empty());
    // The picture is decoded on a worker: the screenshot waits for it.
    std::shared_ptr<MessageModel> shownPicture;
    for (const auto& row : screen_->dataSource())
        if (const auto* m = std::get_if<std::shared_ptr<MessageModel>>(&row))
            if ((*m)->type == body::Image) shownPicture = *m;
    ASSERT_NE(shownPicture, nullptr);
    EXPECT_TRUE(base::RunLoop::main().runUntil([&] { return shownPicture->image != nullptr; }));
    ASSERT_TRUE(driver_.screenshot(ui::testing::screenshotPath("chat_failed_without_session.png")));

    chat().asyncLoginWithUsername_password_completion("u1001", "pw", nullptr);
    driver_.runFor(1);
    ASSERT_EQ(transport_->sentMessages().size(), 4u);
    for (const auto& row : screen_->dataSource()) {
        if (const auto* m = std::get_if<std::shared_ptr<MessageModel>>(&row)) {
            EXPECT_EQ((*m)->status(), services::ChatDeliveryState::Delivered) << (*m)->type;
        }
    }
    ASSERT_TRUE(driver_.screenshot(ui::testing::screenshotPath("chat_sent_once_back.png")));
}

// Pictures (sent with a thumbnail, or without one like a question's marked page), voices and files
// arriving in the open chat are fetched at once and their rows drawn again with them.
TEST_F(ChatScreenTest, AttachmentsArrivingInTheOpenChatAreFetchedAndShown) {
    open();
    screen_->setTitle("小明");
    const char* source = std::getenv("PELINOR_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    auto picture = gfx::Image::fromFile(std::string(source) + "/assets/images/San Francisco.jpg");
    ASSERT_NE(picture, nullptr);
    const std::string page = base::Sandbox::tmpPath() + "/page.jpg";
    const std::string thumb = base::Sandbox::tmpPath() + "/thumb.jpg";
    const auto pageBytes = picture->resized({240, 160}, 1)->jpegData(0.6);
    const auto thumbBytes = picture->resized({120, 80}, 1)->jpegData(0.6);
    ASSERT_TRUE(base::FileManager::writeFileAtomically(page, base::Bytes(pageBytes)));
    ASSERT_TRUE(base::FileManager::writeFileAtomically(thumb, base::Bytes(thumbBytes)));
    auto upload = [&](const std::string& path) {
        std::string url;
        transport_->uploadFile(path, "image/jpeg",
                               [&](const std::string& u, const auto&) { url = u; });
        base::RunLoop::main().runUntilIdle();
        return url;
    };
    services::ChatMessageBody marked(body::Image, "");
    marked.remotePath = upload(page);
    marked.width = 240, marked.height = 160;
    services::ChatMessageBody photo = marked;
    photo.thumbnailRemotePath = upload(thumb);
    photo.thumbnailWidth = 120, photo.thumbnailHeight = 80;
    services::ChatMessageBody voice(body::Voice, "");
    voice.remotePath = upload(page);
    voice.duration = 2;
    const std::vector<std::pair<std::string, services::ChatMessageBody>> arriving = {
        {"marked", marked}, {"photo", photo}, {"voice", voice}};
    for (const auto& [id, b] : arriving) {
        services::ChatMessage m;
        m.messageId = id;
        m.from = m.conversationChatter = "u2001";
        m.to = "u1001";
        m.timestamp = 1'700'000'000;
        m.messageBodies = {b};
        transport_->deliver("u1001", m);
    }
    driver_.runFor(1);
    const auto here = services::ChatAttachmentStatus::Downloaded;
    EXPECT_EQ(chat().message("marked")->messageBodies[0].attachmentStatus, here);
    EXPECT_EQ(chat().message("photo")->messageBodies[0].thumbnailStatus, here);
    EXPECT_EQ(chat().message("voice")->messageBodies[0].attachmentStatus, here);
    int pictures = 0;
    for (const auto& row : screen_->dataSource())
        if (const auto* m = std::get_if<std::shared_ptr<MessageModel>>(&row))
            if ((*m)->type == body::Image) {
                ++pictures;
                EXPECT_FALSE(MessageModelManager::pictureFile(**m).empty())
                    << (*m)->messageId() << ": its row has the picture";
            }
    EXPECT_EQ(pictures, 2);
    ASSERT_TRUE(driver_.screenshot(ui::testing::screenshotPath("chat_pictures_arriving.png")));
}

// Opening a chat fetches only what was never fetched: a download that failed waits for a tap,
// and a file that is here is not fetched again when the chat opens again.
TEST_F(ChatScreenTest, OpeningAChatAgainFetchesNothingTwice) {
    struct Counting : services::LoopbackChatTransport {
        using LoopbackChatTransport::LoopbackChatTransport;
        std::vector<std::string> asked;
        void downloadFile(const std::string& url, const std::string& path,
                          DownloadDone done) override {
            asked.push_back(url);
            LoopbackChatTransport::downloadFile(url, path, std::move(done));
        }
    };
    auto counting = std::make_shared<Counting>(true);
    transport_ = counting;
    chat().setTransport(counting);
    chat().asyncLoginWithUsername_password_completion("u1001", "pw", nullptr);
    base::RunLoop::main().runUntilIdle();
    ASSERT_TRUE(chat().isLoggedIn());
    const std::string sound = base::Sandbox::tmpPath() + "/sound.bin";
    ASSERT_TRUE(base::FileManager::writeFileAtomically(sound, std::string("#!AMR\n")));
    std::string url;
    counting->uploadFile(sound, "application/octet-stream",
                         [&](const std::string& u, const auto&) { url = u; });
    base::RunLoop::main().runUntilIdle();
    struct Sent {
        const char* id;
        int type;
        std::string remote;
    } sent[] = {{"picture", body::Image, "loopback://files/none"},
                {"voice", body::Voice, "loopback://files/none-either"},
                {"file", body::File, url}};
    for (const auto& m : sent) {
        services::ChatMessage message;
        message.messageId = m.id;
        message.from = message.conversationChatter = "u2001";
        message.to = "u1001";
        message.timestamp = 1'700'000'000;
        message.messageBodies = {{m.type, ""}};
        message.messageBodies[0].remotePath = m.remote;
        counting->deliver("u1001", message);
    }
    base::RunLoop::main().runUntilIdle();

    open();
    driver_.runFor(1);
    EXPECT_EQ(counting->asked.size(), 3u) << "each once";
    auto status = [&](const char* id) {
        return chat().message(id)->messageBodies.at(0).attachmentStatus;
    };
    // The file's length is read on a worker before it counts as here.
    EXPECT_TRUE(base::RunLoop::main().runUntil(
        [&] { return status("file") != services::ChatAttachmentStatus::Downloading; }));
    EXPECT_EQ(status("picture"), services::ChatAttachmentStatus::Failed);
    EXPECT_EQ(status("voice"), services::ChatAttachmentStatus::Failed);
    EXPECT_EQ(status("file"), services::ChatAttachmentStatus::Downloaded);

    counting->asked.clear();
    screen_.reset();
    open();
    driver_.runFor(1);
    EXPECT_TRUE(counting->asked.empty()) << "opened again: nothing fetched again";

    // A tap on the failed voice fetches it again.
    screen_->chatAudioCellBubblePressed(
        MessageModelManager::modelWithMessage(*chat().message("voice")));
    driver_.runFor(1);
    EXPECT_EQ(counting->asked, std::vector<std::string>{"loopback://files/none-either"});
}

// A chat opened while the chat login still runs (a fresh start of the app): what is written
// shows at once as our own, delivering, and goes when the login succeeds.
TEST_F(ChatScreenTest, ATextWrittenDuringTheLoginShowsAsOursAndGoesAfterIt) {
    open();
    chat().logoffWithUnbindDeviceToken(false);
    chat().asyncLoginWithUsername_password_completion("u1001", "pw", nullptr);
    screen_->didSendText("明天见");
    ASSERT_EQ(screen_->messages().size(), 1u);
    const auto early = MessageModelManager::modelWithMessage(screen_->messages()[0]);
    EXPECT_TRUE(early->isSender);
    EXPECT_EQ(early->status(), services::ChatDeliveryState::Delivering);
    EXPECT_TRUE(transport_->sentMessages().empty());
    base::RunLoop::main().runUntilIdle();
    ASSERT_TRUE(chat().isLoggedIn());
    const auto model = std::get<std::shared_ptr<MessageModel>>(screen_->dataSource().back());
    EXPECT_TRUE(model->isSender);
    EXPECT_EQ(model->status(), services::ChatDeliveryState::Delivered);
    ASSERT_EQ(transport_->sentMessages().size(), 1u);
    EXPECT_EQ(transport_->sentMessages().back().messageBodies.at(0).text, "明天见");
}

}  // namespace

namespace {

TEST_F(ChatScreenTest, ScreenWithTheBarTypingAndRecording) {
    for (const char* device : {"phone-4.7", "tablet"}) {
        ASSERT_TRUE(ui::DeviceProfile::select(device));
        window_ = ui::Window::create();
        window_->makeKeyAndVisible();
        const double now = 1'700'000'000;
        const bool first = screen_ == nullptr && count_ == 0;
        if (first) {
            receive(now - 300, body::Text, "老师，这道题我不会做。");
            receive(now - 290, body::Voice, "");
        } else {
            clock->advance(60);  // the reply of the first round is in the past now
        }
        open();
        screen_->setTitle("小明");
        if (first) {
            screen_->didSendText("先读一遍题目，再看第二段。");
            receive(now + 5, body::Text, "好的，谢谢老师！👍🏽🇨🇳");
        }
        driver_.runFor(1);
        EXPECT_TRUE(driver_.hasText("好的，谢谢老师！👍🏽🇨🇳"));
        ASSERT_TRUE(driver_.screenshot(
            ui::testing::screenshotPath(std::string("chat_screen_") + device + ".png")));

        // Hold to talk: the record button in place of the input, the indicator over the list.
        auto bar = screen_->chatToolBar();
        bar->buttonAction(*bar->styleChangeButton());
        window_->addSubview(bar->recordView());
        bar->recordView()->setCenter(window_->bounds().center());
        bar->recordButton()->sendActionsForControlEvents(ui::ControlEvent::TouchDown);
        driver_.runFor(0.5);
        EXPECT_TRUE(driver_.hasText("按住说话"));
        EXPECT_TRUE(driver_.hasText("手指上滑，取消发送"));
        ASSERT_TRUE(driver_.screenshot(
            ui::testing::screenshotPath(std::string("chat_screen_recording_") + device + ".png")));
        bar->recordButton()->sendActionsForControlEvents(ui::ControlEvent::TouchUpOutside);
        screen_.reset();
    }
}

}  // namespace

namespace {

// A silent 16-bit mono WAV of `seconds` at 8 kHz: what the test microphone hears.
std::string silentWav(double seconds) {
    const auto samples = static_cast<std::uint32_t>(seconds * 8000);
    std::string out = "RIFF";
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xff);
    };
    auto u16 = [&](std::uint16_t v) {
        out += static_cast<char>(v & 0xff), out += static_cast<char>(v >> 8);
    };
    u32(36 + samples * 2);
    out += "WAVEfmt ";
    u32(16), u16(1), u16(1), u32(8000), u32(16000), u16(2), u16(16);
    out += "data";
    u32(samples * 2);
    out.append(samples * 2, '\0');
    return out;
}

TEST_F(ChatScreenTest, VoiceRecordingSendsAmrOrShowsTooShort) {
    const std::string wav = base::Sandbox::root() + "/mic.wav";
    ASSERT_TRUE(base::FileManager::writeFileAtomically(wav, silentWav(30)));
    base::Settings::reloadForTesting(
        base::Value::dictionary({{"media", base::Value::dictionary({{"microphoneFile", wav}})}}));
    media::Microphone::resetForTesting();
    open();
    auto bar = screen_->chatToolBar();
    bar->buttonAction(*bar->styleChangeButton());
    auto record = bar->recordButton();

    // Held 3.9 s and released inside: a voice of 3 whole seconds, AMR whatever its name.
    record->sendActionsForControlEvents(ui::ControlEvent::TouchDown);
    EXPECT_EQ(screen_->titleState(), 1);
    driver_.runFor(3.9);
    record->sendActionsForControlEvents(ui::ControlEvent::TouchUpInside);
    driver_.runFor(0.5);
    EXPECT_EQ(screen_->titleState(), 0);
    ASSERT_EQ(screen_->messages().size(), 1u);
    const auto sent = *chat().message(screen_->messages().back().messageId);
    const auto& voice = sent.messageBodies.at(0);
    EXPECT_EQ(voice.messageBodyType, body::Voice);
    EXPECT_EQ(voice.duration, 3);
    const auto bytes = base::FileManager::readFile(voice.localPath);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(std::string(bytes->begin(), bytes->begin() + 6), "#!AMR\n");

    // Released after half a second: "too short" for a second, the button resting meanwhile.
    record->sendActionsForControlEvents(ui::ControlEvent::TouchDown);
    driver_.runFor(0.5);
    record->sendActionsForControlEvents(ui::ControlEvent::TouchUpInside);
    EXPECT_EQ(screen_->titleState(), 4);
    EXPECT_FALSE(record->isEnabled());
    driver_.runFor(1.1);
    EXPECT_EQ(screen_->titleState(), 0);
    EXPECT_TRUE(record->isEnabled());
    // Released outside: nothing either.
    record->sendActionsForControlEvents(ui::ControlEvent::TouchDown);
    driver_.runFor(2);
    record->sendActionsForControlEvents(ui::ControlEvent::TouchDragExit);
    EXPECT_EQ(screen_->titleState(), 2);
    record->sendActionsForControlEvents(ui::ControlEvent::TouchUpOutside);
    driver_.runFor(0.5);
    EXPECT_EQ(screen_->titleState(), 0);
    EXPECT_EQ(screen_->messages().size(), 1u);

    // The recorder makes its files from digits and letters only.
    auto& recorder = services::ChatDeviceManager::sharedInstance();
    for (const char* name : {"../x", "a/b", "", "x.wav"})
        EXPECT_TRUE(recorder.startRecordingWithFileName(name)) << name;
    EXPECT_FALSE(recorder.isRecording());
    EXPECT_TRUE(recorder.stopRecording().error);
}

TEST_F(ChatScreenTest, TeacherTabletRecordsInAStripAndAnInterruptionCancels) {
    const std::string wav = base::Sandbox::root() + "/mic.wav";
    ASSERT_TRUE(base::FileManager::writeFileAtomically(wav, silentWav(30)));
    base::Settings::reloadForTesting(
        base::Value::dictionary({{"media", base::Value::dictionary({{"microphoneFile", wav}})}}));
    media::Microphone::resetForTesting();
    editiontest::useTeacherEdition();  // the teacher edition
    ASSERT_TRUE(ui::DeviceProfile::select("tablet"));
    window_ = ui::Window::create();
    window_->makeKeyAndVisible();
    open();
    screen_->setTitle("王小明");
    auto bar = screen_->chatToolBar();
    bar->buttonAction(*bar->styleChangeButton());
    auto record = bar->recordButton();
    const auto barTitle = screen_->navigationItem()->titleView();

    // Recording: the state shows in a grey strip right above the list, not in the bar.
    record->sendActionsForControlEvents(ui::ControlEvent::TouchDown);
    driver_.runFor(0.5);
    EXPECT_EQ(screen_->titleState(), 1);
    auto strip = screen_->chattView();
    ASSERT_TRUE(strip);
    EXPECT_EQ(strip->superview().get(), screen_->view().get());
    EXPECT_EQ(strip->frame(), (gfx::Rect{0, 0, screen_->tableView()->frame().width(), 36}));
    EXPECT_EQ(screen_->tableView()->frame().y(), 36);
    ASSERT_EQ(strip->subviews().size(), 1u);
    EXPECT_EQ(strip->subviews()[0]->center(), strip->bounds().center());
    {
        // Both lines fit the strip's 36 points, the lower one under the title.
        auto& titles = UserChatManager::sharedInstance();
        ASSERT_TRUE(titles.titleLabel() && titles.subLabel());
        const gfx::Rect title = titles.titleLabel()->frame();
        const gfx::Rect sub = titles.subLabel()->frame();
        EXPECT_GE(title.y(), 0);
        EXPECT_GE(title.height(), titles.titleLabel()->sizeThatFits({200, 100}).height);
        EXPECT_LE(sub.maxY(), 36);
        EXPECT_GE(sub.y(), title.maxY() - 4);
    }
    EXPECT_EQ(screen_->navigationItem()->titleView(), barTitle);
    ASSERT_TRUE(driver_.screenshot(
        ui::testing::screenshotPath("chat_screen_recording_strip_teacher_tablet.png")));

    // Another app takes the foreground: the recording is cancelled and its state goes away.
    ui::Application::sharedApplication().simulateWillResignActive();
    driver_.runFor(0.2);
    EXPECT_FALSE(services::ChatDeviceManager::sharedInstance().isRecording());
    EXPECT_EQ(screen_->titleState(), 0);
    EXPECT_FALSE(screen_->chattView());
    EXPECT_FALSE(strip->superview());
    // The finger let go later: nothing was recorded, so nothing is sent.
    record->sendActionsForControlEvents(ui::ControlEvent::TouchUpInside);
    driver_.runFor(1.5);
    EXPECT_TRUE(screen_->messages().empty());
    EXPECT_EQ(screen_->titleState(), 0);
    EXPECT_FALSE(screen_->chattView());
}

TEST_F(ChatScreenTest, PicturesGoAsJpegWithAThumbnail) {
    open();
    const char* source = std::getenv("PELINOR_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    const auto picture =
        gfx::Image::fromFile(std::string(source) + "/assets/images/San Francisco.jpg");
    ASSERT_NE(picture, nullptr);
    auto more = std::dynamic_pointer_cast<GrixChatBarMoreView>(screen_->chatToolBar()->moreView());
    ASSERT_NE(more, nullptr);

    // A camera pick that is cancelled leaves no "camera" behind for the next library picture.
    ui::ImagePickerController::setCameraImages({picture});
    screen_->moreViewTakePicAction(*more);
    EXPECT_EQ(screen_->commonSource(), "camera");
    EXPECT_TRUE(screen_->isInvisible());
    auto picker = ui::ImagePickerController::create(ui::ImagePickerSourceType::Camera);
    screen_->imagePickerControllerDidCancel(*picker);
    EXPECT_EQ(screen_->commonSource(), std::nullopt);
    EXPECT_FALSE(screen_->isInvisible());

    ui::ImagePickerMediaInfo info;
    info.originalImage = picture;
    screen_->imagePickerController_didFinishPickingMediaWithInfo(*picker, info);
    driver_.runFor(0.5);
    ASSERT_EQ(screen_->messages().size(), 1u);
    const auto sent = *chat().message(screen_->messages().back().messageId);
    const auto& image = sent.messageBodies.at(0);
    EXPECT_EQ(image.messageBodyType, body::Image);
    EXPECT_EQ(image.displayName, "image.jpg");
    EXPECT_EQ(image.width, picture->pixelWidth());
    const auto jpeg = base::FileManager::readFile(image.localPath);
    ASSERT_TRUE(jpeg);
    EXPECT_EQ(static_cast<unsigned char>((*jpeg)[0]), 0xFF);
    EXPECT_EQ(static_cast<unsigned char>((*jpeg)[1]), 0xD8);
    const auto thumb = gfx::Image::fromFile(image.thumbnailLocalPath);
    ASSERT_NE(thumb, nullptr);
    EXPECT_EQ(std::max(thumb->pixelWidth(), thumb->pixelHeight()), 200);

    // A video without a file sends nothing.
    EXPECT_FALSE(screen_->sendVideoMessage(""));
    EXPECT_FALSE(screen_->sendVideoMessage(base::Sandbox::root() + "/none.mp4"));
    EXPECT_EQ(screen_->messages().size(), 1u);
}

// In the chat screen, whose own tap closes the panel, the titles under the panel's pictures open
// what their pictures open (the teacher on a phone).
TEST_F(ChatScreenTest, ThePanelsTitlesOpenWhatTheirPicturesOpen) {
    editiontest::useTeacherEdition();
    open();
    const char* source = std::getenv("PELINOR_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    const auto picture =
        gfx::Image::fromFile(std::string(source) + "/assets/images/San Francisco.jpg");
    ASSERT_NE(picture, nullptr);
    ui::ImagePickerController::setCameraImages({picture});
    ui::ImagePickerController::setLibraryImages({picture});
    auto bar = screen_->chatToolBar();
    for (const char* title : {"照片", "拍照"}) {
        ASSERT_TRUE(driver_.tapAt(ui::testing::UIDriver::windowCenterOf(*bar->moreButton())))
            << title;
        driver_.runFor(0.5);
        ASSERT_NE(bar->moreView()->superview(), nullptr) << title;
        ASSERT_TRUE(driver_.tapText(title)) << title;
        driver_.runFor(1);
        // The screen presents from the root of its chain, its navigation controller.
        auto picker = std::dynamic_pointer_cast<ui::ImagePickerController>(
            screen_->navigationController()->presentedViewController());
        ASSERT_NE(picker, nullptr) << title << ": the panel closed and nothing opened";
        EXPECT_EQ(picker->sourceType(), std::string(title) == "拍照"
                                            ? ui::ImagePickerSourceType::Camera
                                            : ui::ImagePickerSourceType::PhotoLibrary)
            << title;
        screen_->imagePickerControllerDidCancel(*picker);
        driver_.runFor(1);
    }
}

// The video button films with the camera (FFmpeg's generated picture stands in for it here) and
// the film goes out as a video message.
TEST_F(ChatScreenTest, CameraFilmsGoAsVideoMessages) {
    base::Settings::reloadForTesting(base::Value::dictionary(
        {{"media", base::Value::dictionary(
                       {{"cameraInput", base::Value("lavfi:testsrc=size=320x240:rate=25")}})}}));
    media::VideoCamera::install();
    open();
    auto more = std::dynamic_pointer_cast<GrixChatBarMoreView>(screen_->chatToolBar()->moreView());
    ASSERT_NE(more, nullptr);
    screen_->moreViewVideoAction(*more);
    EXPECT_EQ(screen_->commonSource(), "camera");
    driver_.runFor(1);
    driver_.layout();
    ASSERT_TRUE(screen_->imagePicker());
    EXPECT_EQ(screen_->imagePicker()->mediaType(), ui::ImagePickerMediaType::Movie);
    driver_.tapText("录像");
    ASSERT_TRUE(screen_->imagePicker()->isCapturingVideo());
    driver_.layout();
    ASSERT_TRUE(driver_.screenshot(ui::testing::screenshotPath("chat_camera_film_recording.png")));
    driver_.tapText("停止");
    base::RunLoop::main().runUntil([&] { return !screen_->messages().empty(); },
                                   60 * base::realTimeLimitScale());
    ASSERT_EQ(screen_->messages().size(), 1u);
    const auto sent = *chat().message(screen_->messages().back().messageId);
    const auto& video = sent.messageBodies.at(0);
    EXPECT_EQ(video.messageBodyType, body::Video);
    EXPECT_EQ(video.displayName, "video.mp4");
    EXPECT_EQ(screen_->commonSource(), std::nullopt);

    // Without a camera the picker says so and nothing is sent.
    base::Settings::reloadForTesting(base::Value::dictionary(
        {{"media", base::Value::dictionary(
                       {{"cameraInput", base::Value(base::Sandbox::root() + "/no-video0")}})}}));
    screen_->moreViewVideoAction(*more);
    driver_.runFor(1);
    EXPECT_TRUE(driver_.hasText("相机不可用"));
    EXPECT_EQ(screen_->messages().size(), 1u);
    ui::ImagePickerController::setCameraDevice({});
}

// --- Playing voice and browsing pictures -------------------------------------------------------

std::shared_ptr<MessageModel> voiceModel(const std::string& id, bool played) {
    services::ChatMessage m;
    m.messageId = id;
    m.messageBodies = {{body::Voice, ""}};
    m.ext = base::Value::dictionary({{"isPlayed", played}});
    auto model = std::make_shared<MessageModel>();
    model->type = body::Voice;
    model->isPlayed = played;
    model->message = m;
    return model;
}

TEST_F(ChatScreenTest, OneVoicePlaysAtATimeAndIsMarkedPlayedOnce) {
    MessageReadManager::resetForTesting();
    auto& reader = MessageReadManager::defaultManager();
    receive(1'700'000'000, body::Voice, "");
    const std::string id = "r1";
    auto first = MessageModelManager::modelWithMessage(*chat().message(id));
    auto second = voiceModel("none", true);
    std::vector<std::pair<MessageModel*, MessageModel*>> calls;
    auto update = [&](const std::shared_ptr<MessageModel>& p,
                      const std::shared_ptr<MessageModel>& c) {
        calls.emplace_back(p.get(), c.get());
    };

    EXPECT_EQ(reader.stopMessageAudioModel(), nullptr) << "nothing plays yet";
    // A text never plays and its completion is not called.
    auto text = std::make_shared<MessageModel>();
    text->type = body::Text;
    EXPECT_FALSE(reader.prepareMessageAudioModel_updateViewCompletion(text, update));
    EXPECT_TRUE(calls.empty());

    // The first play marks the stored message played.
    ASSERT_FALSE(first->isPlayed);
    EXPECT_TRUE(reader.prepareMessageAudioModel_updateViewCompletion(first, update));
    EXPECT_TRUE(first->isPlaying);
    EXPECT_TRUE(chat().message(id)->ext.get("isPlayed").boolValue());
    // Another voice takes over: (old, new).
    EXPECT_TRUE(reader.prepareMessageAudioModel_updateViewCompletion(second, update));
    EXPECT_FALSE(first->isPlaying);
    EXPECT_TRUE(second->isPlaying);
    // The same one again stops it: (it, none).
    EXPECT_FALSE(reader.prepareMessageAudioModel_updateViewCompletion(second, update));
    EXPECT_FALSE(second->isPlaying);
    EXPECT_EQ(reader.audioMessageModel(), nullptr);
    const std::vector<std::pair<MessageModel*, MessageModel*>> expected{
        {nullptr, first.get()}, {first.get(), second.get()}, {second.get(), nullptr}};
    EXPECT_EQ(calls, expected);

    // Played again: the model was played already, so the store is not written a second time.
    auto stored = chat().message(id)->ext;
    stored.set("isPlayed", false);
    auto changed = *chat().message(id);
    changed.ext = stored;
    chat().updateMessageExt(changed);
    EXPECT_TRUE(reader.prepareMessageAudioModel_updateViewCompletion(first, update));
    EXPECT_FALSE(chat().message(id)->ext.get("isPlayed").boolValue());
    EXPECT_EQ(reader.stopMessageAudioModel(), first);
    EXPECT_EQ(reader.stopMessageAudioModel(), nullptr);
}

// Pushed on a teacher's phone, the chat stands under the dark bar: the partner's name as a white
// title and a white back arrow that pops the screen.
TEST_F(ChatScreenTest, TeacherPhoneBarHasAWhiteTitleAndABackArrow) {
    editiontest::useTeacherEdition();  // the teacher edition
    auto nav = ui::NavigationController::create(ui::ViewController::make<ui::ViewController>());
    window_->setRootViewController(nav);
    screen_ = ChatViewController::initWithChatter_isGroup("u2001", false);
    screen_->setTitle("王小明");
    nav->pushViewController_animated(screen_, false);
    driver_.runFor(0.5);
    auto title = std::dynamic_pointer_cast<ui::Label>(screen_->navigationItem()->titleView());
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), "王小明");
    EXPECT_EQ(title->textColor(), gfx::Color::white());
    auto back = screen_->navigationItem()->leftBarButtonItem();
    ASSERT_NE(back, nullptr);
    ASSERT_NE(back->customView(), nullptr);
    EXPECT_TRUE(driver_.tapAt(ui::testing::UIDriver::windowCenterOf(*back->customView())));
    driver_.runFor(1);
    EXPECT_NE(nav->topViewController(), screen_);
}

// The chat shows the status bar: light in the teacher edition, dark (default) in the student's.
TEST_F(ChatScreenTest, TheStatusBarStyleFollowsTheEdition) {
    struct Case {
        const char* edition;
        std::int64_t appType;
        ui::StatusBarStyle style;
    };
    for (const Case& c : {Case{"teacher", 1, ui::StatusBarStyle::LightContent},
                          Case{"student", 0, ui::StatusBarStyle::Default}}) {
        SCOPED_TRACE(c.edition);
        editiontest::useEdition(c.appType);
        ui::Application::sharedApplication().setStatusBarStyle(
            c.appType == 1 ? ui::StatusBarStyle::Default : ui::StatusBarStyle::LightContent);
        open();
        EXPECT_FALSE(ui::Application::sharedApplication().isStatusBarHidden());
        EXPECT_EQ(ui::Application::sharedApplication().statusBarStyle(), c.style);
    }
}

// The browser zooms a photo to fill the screen only when little of it is cut off: a landscape
// picture on a phone held upright is shown whole.
TEST(PhotoBrowserZoom, FillsOnlyPhotosOfAboutTheScreensShape) {
    struct Case {
        gfx::Size photo, view;
        bool fills;
    };
    const Case cases[] = {
        {{1024, 768}, {1024, 768}, true},   // the same shape
        {{1000, 768}, {1024, 768}, true},   // nearly
        {{1024, 768}, {375, 667}, false},   // landscape on an upright phone
        {{720, 1280}, {375, 667}, true},    // a phone-shaped portrait
        {{768, 1024}, {375, 667}, false},   // a 3:4 portrait loses a quarter of its width
        {{2000, 500}, {1024, 768}, false},  // a panorama
        {{0, 768}, {1024, 768}, false},     // an empty picture
        {{1024, 768}, {0, 0}, false},       // no view yet
    };
    for (const auto& c : cases)
        EXPECT_EQ(PeliNorPhotoBrowser::photoAlmostFillsView(c.photo, c.view), c.fills)
            << c.photo.width << "x" << c.photo.height << " in " << c.view.width << "x"
            << c.view.height;
}

TEST_F(ChatScreenTest, ImageBrowserShowsPicturesAndClosesOnATap) {
    MessageReadManager::resetForTesting();
    open();
    auto& reader = MessageReadManager::defaultManager();
    const char* source = std::getenv("PELINOR_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    const std::string path = std::string(source) + "/assets/images/San Francisco.jpg";
    const auto picture = gfx::Image::fromFile(path);
    ASSERT_NE(picture, nullptr);

    // Elements that are neither a picture nor an address are skipped.
    reader.showBrowserWithImages({std::monostate{}, path, gfx::ImagePtr{}, picture});
    driver_.runFor(0.5);
    ASSERT_EQ(reader.photos().size(), 2u);
    auto browser = reader.photoBrowser();
    EXPECT_EQ(browser->currentIndex(), 0u);
    EXPECT_NE(browser->shownImage(), nullptr) << "a file address loads from the disk";
    EXPECT_TRUE(browser->navigationController()->isNavigationBarHidden());
    EXPECT_EQ(reader.photoBrowser_photoAtIndex(2), nullptr);
    ASSERT_TRUE(
        driver_.screenshot(ui::testing::screenshotPath("chat_image_browser_phone-4.7.png")));
    // The arrows hide a second after showing; the navigation bar never shows.
    driver_.runFor(1);
    EXPECT_TRUE(browser->controlsHidden());
    browser->showNextPhotoAnimated(true);
    EXPECT_EQ(browser->currentIndex(), 1u);
    browser->showNextPhotoAnimated(true);
    EXPECT_EQ(browser->currentIndex(), 1u) << "the last photo stays";

    // Any tap closes it; an empty list shows the previous photos again, from the first.
    EXPECT_TRUE(driver_.tapAt(window_->bounds().center()));
    driver_.runFor(1);
    EXPECT_EQ(reader.photoNavigationController()->presentingViewController(), nullptr);
    reader.showBrowserWithImages({});
    driver_.runFor(1);
    EXPECT_EQ(reader.photos().size(), 2u);
    EXPECT_EQ(browser->currentIndex(), 0u);
    EXPECT_NE(reader.photoNavigationController()->presentingViewController(), nullptr);
    reader.hideShowImagesVC();
    driver_.runFor(1);
}

// --- Touching messages ------------------------------------------------------------------------

TEST_F(ChatScreenTest, LongPressCopiesTextsAndDeletesAnyKindWithItsLoneSeparator) {
    ui::MenuController::resetForTesting();
    ui::Pasteboard::resetForTesting();
    const double t = 1'700'000'000 - 600;
    receive(t, body::Text, "第一条");
    receive(t + 10, body::Voice, "");
    receive(t + 300, body::Text, "独自一条");
    open();
    ASSERT_EQ(rows(), (std::vector<std::string>{"|06:03", "第一条", "", "|06:08", "独自一条"}));
    auto pressRow = [&](std::size_t row) {
        screen_->tableView()->scrollToRowAtIndexPath_atScrollPosition_animated(
            {0, row}, ui::TableViewScrollPosition::Middle, false);
        driver_.runFor(0.1);
        auto cell = std::dynamic_pointer_cast<ZuvoChatViewCell>(
            screen_->tableView()->cellForRowAtIndexPath({0, row}));
        ASSERT_NE(cell, nullptr);
        ASSERT_TRUE(driver_.longPress(cell->bubbleView()));
    };
    auto& menu = ui::MenuController::sharedMenuController();

    // A text offers copy and delete; copying puts its text on the pasteboard.
    pressRow(1);
    EXPECT_EQ(screen_->longPressIndexPath(), 1u);
    EXPECT_EQ(menu.visibleTitles(), (std::vector<std::string>{"复制", "删除"}));
    EXPECT_TRUE(menu.performItemWithTitle("复制"));
    EXPECT_EQ(ui::Pasteboard::generalPasteboard().string(), "第一条");
    EXPECT_EQ(screen_->longPressIndexPath(), std::nullopt);

    // A voice offers only delete; one of two messages under a separator leaves it standing.
    pressRow(2);
    EXPECT_EQ(menu.visibleTitles(), (std::vector<std::string>{"删除"}));
    EXPECT_TRUE(menu.performItemWithTitle("删除"));
    EXPECT_EQ(rows(), (std::vector<std::string>{"|06:03", "第一条", "|06:08", "独自一条"}));
    EXPECT_FALSE(chat().message("r2").has_value()) << "gone from the store";

    // The only message under a separator takes the separator with it.
    pressRow(3);
    EXPECT_TRUE(menu.performItemWithTitle("删除"));
    EXPECT_EQ(rows(), (std::vector<std::string>{"|06:03", "第一条"}));
    EXPECT_EQ(screen_->messages().size(), 1u);
    EXPECT_EQ(screen_->tableView()->numberOfRowsInSection(0), 2u);
    // Nothing pressed: the actions do nothing.
    screen_->deleteMenuAction();
    screen_->copyMenuAction();
    EXPECT_EQ(rows().size(), 2u);
}

TEST_F(ChatScreenTest, PicturesOpenOnceFetchedAndAreAcknowledgedThen) {
    MessageReadManager::resetForTesting();
    const char* source = std::getenv("PELINOR_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    std::string remote;
    transport_->uploadFile(std::string(source) + "/assets/images/San Francisco.jpg", "image/jpeg",
                           [&](const std::string& url, auto) { remote = url; });
    base::RunLoop::main().runUntilIdle();
    ASSERT_FALSE(remote.empty());
    auto picture = [&](const std::string& id, const std::string& url) {
        services::ChatMessage m;
        m.messageId = id;
        m.from = m.conversationChatter = "u2001";
        m.to = "u1001";
        m.timestamp = 1'700'000'000;
        services::ChatMessageBody b(body::Image, "");
        b.remotePath = url;
        b.thumbnailStatus = services::ChatAttachmentStatus::Downloaded;
        b.attachmentStatus = services::ChatAttachmentStatus::Pending;
        m.messageBodies = {b};
        transport_->deliver("u1001", m);
        base::RunLoop::main().runUntilIdle();
    };
    picture("p1", remote);
    picture("p2", "loopback://files/none");
    open();
    auto model = [&](const std::string& id) {
        for (const auto& row : screen_->dataSource())
            if (auto* m = std::get_if<std::shared_ptr<MessageModel>>(&row))
                if ((*m)->messageId() == id) return *m;
        return std::shared_ptr<MessageModel>{};
    };
    auto fresh = [&](const std::string& id) {
        auto m = MessageModelManager::modelWithMessage(*chat().message(id));
        return m;
    };
    ASSERT_NE(model("p1"), nullptr);
    EXPECT_TRUE(transport_->readAcks().empty()) << "not acknowledged before it is shown";

    // In guidance mode a picture does not open.
    screen_->setIsForGuidance(true);
    screen_->chatImageCellBubblePressed(fresh("p1"));
    driver_.runFor(0.5);
    EXPECT_EQ(MessageReadManager::defaultManager().photos().size(), 0u);
    screen_->setIsForGuidance(false);

    // Fetched first ("图片获取中"), then shown and acknowledged.
    auto p1 = fresh("p1");
    p1->message.messageBodies[0].attachmentStatus = services::ChatAttachmentStatus::Pending;
    screen_->chatImageCellBubblePressed(p1);
    EXPECT_TRUE(driver_.hasText("图片获取中"));
    driver_.runFor(1);
    // The picture is decoded on a worker: the browser opens once it is.
    EXPECT_TRUE(base::RunLoop::main().runUntil(
        [] { return MessageReadManager::defaultManager().photos().size() == 1u; }, 20));
    driver_.runFor(1);  // the browser's presentation settles
    EXPECT_EQ(transport_->readAcks(), std::vector<std::string>{"p1"});
    MessageReadManager::defaultManager().hideShowImagesVC();
    driver_.runFor(3);

    // A file the service does not have: "图片获取失败", no browser, no acknowledgement.
    MessageReadManager::resetForTesting();
    screen_->chatImageCellBubblePressed(fresh("p2"));
    driver_.runFor(0.5);
    EXPECT_TRUE(driver_.hasText("图片获取失败"));
    EXPECT_EQ(MessageReadManager::defaultManager().photos().size(), 0u);
    EXPECT_EQ(transport_->readAcks().size(), 1u);
}

// A peer's picture is fetched by the chat client, within its limits, never by its bubble: drawing
// the chat connects to nothing the peer named, and once the picture is on the device (no
// thumbnail came) the bubble shows it.
TEST_F(ChatScreenTest, PictureBubblesFetchNothingAPeerNamed) {
    const int listener = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ASSERT_EQ(listen(listener, 4), 0);
    socklen_t len = sizeof a;
    getsockname(listener, reinterpret_cast<sockaddr*>(&a), &len);
    const std::string url = "http://127.0.0.1:" + std::to_string(ntohs(a.sin_port)) + "/p.jpg";

    services::ChatMessage m;
    m.messageId = "peer-picture";
    m.from = m.conversationChatter = "u2001";
    m.to = "u1001";
    m.timestamp = 1'700'000'000;
    services::ChatMessageBody b(body::Image, "");
    b.remotePath = url;
    b.width = b.height = 100;
    m.messageBodies = {b};
    transport_->deliver("u1001", m);
    base::RunLoop::main().runUntilIdle();
    open();
    driver_.runFor(2);
    pollfd p{listener, POLLIN, 0};
    EXPECT_EQ(poll(&p, 1, 200), 0) << "nothing connected to the peer's address";
    close(listener);

    // The chat client's download (here the loopback service's file) shows in the bubble.
    const char* source = std::getenv("PELINOR_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    transport_->uploadFile(std::string(source) + "/assets/images/San Francisco.jpg", "image/jpeg",
                           [&](const std::string& stored, auto) { b.remotePath = stored; });
    base::RunLoop::main().runUntilIdle();
    m.messageId = "peer-picture-2";
    m.timestamp += 1;
    m.messageBodies = {b};
    transport_->deliver("u1001", m);
    base::RunLoop::main().runUntilIdle();
    open();
    std::shared_ptr<ChatImageBubbleView> bubble;
    EXPECT_TRUE(base::RunLoop::main().runUntil(
        [&] {
            driver_.runFor(0.1);
            bubble.reset();
            std::function<void(const std::shared_ptr<ui::View>&)> find =
                [&](const std::shared_ptr<ui::View>& v) {
                    auto candidate = std::dynamic_pointer_cast<ChatImageBubbleView>(v);
                    if (candidate && candidate->model() &&
                        candidate->model()->messageId() == "peer-picture-2")
                        bubble = candidate;
                    for (const auto& sub : v->subviews()) find(sub);
                };
            find(window_);
            return bubble && bubble->imageView()->image();
        },
        20));
    driver_.runFor(0.5);
    ASSERT_TRUE(driver_.screenshot(ui::testing::screenshotPath("chat_peer_picture_phone-4.7.png")));
}

TEST_F(ChatScreenTest, LinksOpenOnlyOnTheWeb) {
    open();
    auto& app = ui::Application::sharedApplication();
    const auto before = app.openedURLs().size();
    for (const char* url : {"https://example.org/a", "file:///etc/passwd", "javascript:alert(1)",
                            "", "http://example.org/b"})
        screen_->routerEventWithName_userInfo({chatevent::kTextURLTap, nullptr, url, nullptr});
    const std::vector<std::string> opened(app.openedURLs().begin() + before,
                                          app.openedURLs().end());
    EXPECT_EQ(opened, (std::vector<std::string>{"https://example.org/a", "http://example.org/b"}));
    // In guidance mode a video does not open (a place does: see LocationScreenTest).
    screen_->setIsForGuidance(true);
    auto video = std::make_shared<MessageModel>();
    video->type = body::Video;
    video->localPath = "/tmp/none.mp4";
    screen_->routerEventWithName_userInfo({chatevent::kVideoBubbleTap, video, "", nullptr});
    driver_.runFor(0.5);
    EXPECT_EQ(window_->rootViewController()
                  ? std::dynamic_pointer_cast<ui::ViewController>(window_->rootViewController())
                        ->presentedViewController()
                  : nullptr,
              nullptr);
}

TEST_F(ChatScreenTest, ResendOnlyForMessagesThatDidNotLeave) {
    open();
    transport_->setSendError(services::ChatError{services::ChatErrorCode::AttachmentFailed, "x"});
    screen_->didSendText("第一次");
    driver_.runFor(0.5);
    ASSERT_EQ(screen_->messages().size(), 1u);
    auto sent =
        MessageModelManager::modelWithMessage(*chat().message(screen_->messages()[0].messageId));
    ASSERT_EQ(sent->message.deliveryState, services::ChatDeliveryState::Failed);
    transport_->setSendError(std::nullopt);
    const auto before = transport_->sentMessages().size();
    screen_->routerEventWithName_userInfo({chatevent::kResendButtonTap, sent, "", nullptr});
    driver_.runFor(0.5);
    EXPECT_EQ(transport_->sentMessages().size(), before + 1);
    // Delivered now: another tap sends nothing.
    auto delivered = MessageModelManager::modelWithMessage(*chat().message(sent->messageId()));
    ASSERT_EQ(delivered->message.deliveryState, services::ChatDeliveryState::Delivered);
    screen_->routerEventWithName_userInfo({chatevent::kResendButtonTap, delivered, "", nullptr});
    driver_.runFor(0.5);
    EXPECT_EQ(transport_->sentMessages().size(), before + 1);
}

}  // namespace
