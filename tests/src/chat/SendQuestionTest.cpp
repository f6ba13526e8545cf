// The question screen on the loopback chat service: the marked screenshot goes first as a JPEG
// picture, then the text; the opener hears once per question whether a message failed, counting
// only this question's messages; pens, undo and the reused screen; a finished recording with
// nobody to send to leaves the microphone off; pictures of the screen on a phone and a tablet.

#include <gtest/gtest.h>

#include <cstdlib>

#include "base/FileManager.h"
#include "base/RunLoop.h"
#include "base/Sandbox.h"
#include "base/Settings.h"
#include "gfx/Image.h"
#include "media/Microphone.h"
#include "services/ChatClient.h"
#include "services/ChatDeviceManager.h"
#include "services/LoopbackChatTransport.h"
#include "src/Common/widgets/ScribboView.h"
#include "src/chat/SendQuestionViewController.h"
#include "testing/ScreenshotPath.h"
#include "testing/TestWorld.h"
#include "testing/UIDriver.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/DeviceProfile.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"

namespace {

namespace body = services::ChatBodyType;

class SendQuestionTest : public TestWorld {
  protected:
    void SetUp() override {
        TestWorld::SetUp();
        ASSERT_TRUE(ui::DeviceProfile::select("phone-4.7"));
        clock->set(1'700'000'000);
        transport_ = services::LoopbackChatTransport::create(true);
        chat().setTransport(transport_);
        chat().asyncLoginWithUsername_password_completion("s3001", "pw", nullptr);
        base::RunLoop::main().runUntilIdle();
        ASSERT_TRUE(chat().isLoggedIn());
        const char* source = std::getenv("PELINOR_SOURCE_DIR");
        ASSERT_NE(source, nullptr);
        page_ = gfx::Image::fromFile(std::string(source) + "/assets/images/San Francisco.jpg");
        ASSERT_NE(page_, nullptr);
        page_ = page_->resized({300, 200}, 1);
    }
    void TearDown() override {
        screen_.reset();
        window_.reset();
        TestWorld::TearDown();
    }
    static services::ChatClient& chat() { return services::ChatClient::sharedInstance(); }
    // On a tablet, a new window whose root stands for the course screen the question is asked from.
    std::shared_ptr<ui::NavigationController> tabletCourseScreen() {
        if (!ui::DeviceProfile::select("tablet")) return nullptr;
        window_ = ui::Window::create();
        window_->makeKeyAndVisible();
        auto course =
            ui::NavigationController::create(ui::ViewController::make<ui::ViewController>());
        window_->setRootViewController(course);
        driver_.runFor(0.3);
        return course;
    }
    // The screen pushed over a root screen in a window, asking `teacher`.
    void open(const std::string& teacher) {
        window_ = ui::Window::create();
        window_->makeKeyAndVisible();
        screen_ = SendQuestionViewController::initWithImage(page_);
        auto navigation =
            ui::NavigationController::create(ui::ViewController::make<ui::ViewController>());
        window_->setRootViewController(navigation);
        navigation->pushViewController(screen_, false);
        driver_.runFor(0.5);
        screen_->createViewWithImage_chatter_isGroup(page_, teacher, false);
        screen_->setCollectionDataWithFriendId_friendName(7, "李老师");
        screen_->setDidsendMessageWithError([this](bool failed) { heard_.push_back(failed); });
    }
    void stroke(gfx::Point from, gfx::Point to) {
        const auto view = screen_->drawView();
        ASSERT_TRUE(driver_.swipe(view->convertPoint_toView(from, nullptr),
                                  view->convertPoint_toView(to, nullptr)));
    }
    std::shared_ptr<services::LoopbackChatTransport> transport_;
    std::shared_ptr<ui::Window> window_;
    std::shared_ptr<SendQuestionViewController> screen_;
    gfx::ImagePtr page_;
    std::vector<bool> heard_;
    ui::testing::UIDriver driver_;
};

TEST_F(SendQuestionTest, TheMarkedPageGoesFirstThenTheText) {
    open("t1001");
    stroke({20, 20}, {200, 150});
    ASSERT_TRUE(driver_.screenshot(ui::testing::screenshotPath("question_screen_phone-4.7.png")));
    screen_->didClickedSendButtonWithMessage("第三题为什么选B？");
    driver_.runFor(1);
    // The conversation keeps them in the order they were handed over: the page, then the text
    // (the picture reaches the wire after its upload).
    const auto history = chat().loadMessages("t1001", 2'000'000'000, 10);
    ASSERT_EQ(history.size(), 2u);
    ASSERT_EQ(transport_->sentMessages().size(), 2u);
    const auto& image = history[0].messageBodies.at(0);
    EXPECT_EQ(image.messageBodyType, body::Image);
    EXPECT_EQ(image.displayName, "image.jpg");
    EXPECT_EQ(history[1].messageBodies.at(0).text, "第三题为什么选B？");
    for (const auto& m : history) {
        EXPECT_EQ(m.to, "t1001");
        EXPECT_TRUE(m.ext.isNil());
    }
    // The stored picture is a JPEG of the page at the screen's size, with the stroke on it.
    const auto picture = gfx::Image::fromFile(image.localPath);
    ASSERT_NE(picture, nullptr);
    EXPECT_GT(picture->pixelWidth(), page_->pixelWidth());
    EXPECT_EQ(heard_, std::vector<bool>{false}) << "both delivered: NO, once";
    EXPECT_TRUE(screen_->messageQueue().empty());
    EXPECT_EQ(screen_->navigationController(), nullptr) << "closed after sending";
}

TEST_F(SendQuestionTest, TheOpenerHearsOncePerQuestion) {
    const services::ChatError refused{1007, "refused"}, other{1099, "other"},
        upload{services::ChatErrorCode::AttachmentFailed, "upload failed"},
        away{services::ChatErrorCode::ServerNotReachable, "not sent in time"};
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::optional<services::ChatError>> answers;  // per queued message, in order
        std::vector<bool> heard;
    };
    const std::vector<Case> cases{
        {"only the picture, delivered", "", {std::nullopt}, {false}},
        {"both fail: YES once", "q", {refused, refused}, {true}},
        {"picture fails, text delivered", "q", {refused, std::nullopt}, {true}},
        {"an error outside the list is a success", "q", {other, std::nullopt}, {false}},
        {"a failed upload is a failure", "q", {upload, std::nullopt}, {true}},
        {"a server out of reach is a failure", "q", {away, away}, {true}},
    };
    for (const auto& c : cases) {
        heard_.clear();
        open("t1001");
        // Answers come before the loopback's own, which then find nothing of theirs queued.
        transport_->setSendError(services::ChatError{1007, "late"});
        screen_->didClickedSendButtonWithMessage(c.text);
        const auto queued = screen_->messageQueue();
        ASSERT_EQ(queued.size(), c.answers.size()) << c.name;
        // Another chat's delivery says nothing about this question.
        services::ChatMessage foreign;
        foreign.messageId = "elsewhere";
        screen_->didSendMessage(foreign, refused);
        EXPECT_TRUE(heard_.empty()) << c.name;
        for (std::size_t i = 0; i < queued.size(); ++i) {
            services::ChatMessage m;
            m.messageId = queued[i];
            screen_->didSendMessage(m, c.answers[i]);
        }
        driver_.runFor(1);
        EXPECT_EQ(heard_, c.heard) << c.name;
        EXPECT_FALSE(screen_->hasFailed()) << c.name;
        transport_->setSendError(std::nullopt);
    }
}

TEST_F(SendQuestionTest, PensUndoAndTheReusedScreen) {
    open("t1001");
    const auto& pens = screen_->drawButtons();
    ASSERT_EQ(pens.size(), 3u);
    for (const auto& pen : pens) {
        // The pen and, behind the chosen one, its ring: both pictures from the bundle.
        EXPECT_TRUE(pen->imageForState(ui::ControlState::Normal));
        EXPECT_TRUE(pen->backgroundImageForState(ui::ControlState::Selected));
    }
    EXPECT_TRUE(pens[0]->isSelected());
    EXPECT_EQ(screen_->drawView()->lineColor(), gfx::Color::fromRGB255(225, 20, 20));
    ASSERT_TRUE(driver_.tap(pens[1]));
    EXPECT_TRUE(pens[1]->isSelected());
    EXPECT_FALSE(pens[0]->isSelected());
    EXPECT_EQ(screen_->drawView()->lineColor(), gfx::Color::fromRGB255(255, 186, 0));
    EXPECT_EQ(SendQuestionViewController::penColorForTag(2), gfx::Color::fromRGB255(20, 100, 255));
    EXPECT_EQ(SendQuestionViewController::penColorForTag(7), gfx::Color::fromRGB255(225, 20, 20));
    stroke({20, 20}, {100, 20});
    stroke({20, 80}, {100, 80});
    ASSERT_EQ(screen_->drawView()->pathArray().size(), 2u);
    screen_->gotoPrevStep();
    EXPECT_EQ(screen_->drawView()->pathArray().size(), 1u) << "only the latest stroke goes";

    // The next question on the same screen: red pen, nothing drawn, voice input.
    screen_->chatToolBar()->buttonAction(*screen_->chatToolBar()->styleChangeButton());
    screen_->createViewWithImage_chatter_isGroup(page_, "t1002", false);
    EXPECT_EQ(screen_->chatToId(), "t1002");
    EXPECT_TRUE(screen_->drawButtons()[0]->isSelected());
    EXPECT_EQ(screen_->drawView()->lineColor(), gfx::Color::fromRGB255(225, 20, 20));
    EXPECT_TRUE(screen_->drawView()->pathArray().empty());
    EXPECT_FALSE(screen_->chatToolBar()->recordButton()->isHidden());
    EXPECT_EQ(SendQuestionViewController::voiceFileName(1'700'000'000, 42), "170000000042");
}

TEST_F(SendQuestionTest, AVoiceFollowsThePageAndWithNobodyToAskTheMicrophoneStops) {
    // The test microphone hears 30 s of silence.
    const auto samples = 30 * 8000;
    std::string wav = "RIFF";
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) wav += static_cast<char>((v >> (8 * i)) & 0xff);
    };
    auto u16 = [&](std::uint16_t v) {
        wav += static_cast<char>(v & 0xff), wav += static_cast<char>(v >> 8);
    };
    u32(36 + samples * 2);
    wav += "WAVEfmt ";
    u32(16), u16(1), u16(1), u32(8000), u32(16000), u16(2), u16(16);
    wav += "data";
    u32(samples * 2);
    wav.append(samples * 2, '\0');
    const std::string path = base::Sandbox::root() + "/mic.wav";
    ASSERT_TRUE(base::FileManager::writeFileAtomically(path, wav));
    base::Settings::reloadForTesting(
        base::Value::dictionary({{"media", base::Value::dictionary({{"microphoneFile", path}})}}));
    media::Microphone::resetForTesting();
    auto& device = services::ChatDeviceManager::sharedInstance();

    // Nothing can be handed to the chat client (the teacher has no chat account, or no chat account
    // of the student's had a login in this run): the microphone stops and the finished recording
    // is kept; a text stays in the bar; the screen stays open and the opener hears YES each time.
    struct Case {
        const char* what;
        const char* teacher;
        bool account;
    } cases[] = {{"no teacher's chat account", "", true}, {"no chat account", "t1001", false}};
    for (const auto& c : cases) {
        heard_.clear();
        if (!c.account) {
            services::ChatClient::resetForTesting();
            chat().setTransport(transport_);
        }
        open(c.teacher);
        screen_->didStartRecordingVoiceAction(*screen_->view());
        EXPECT_EQ(screen_->titleState(), 1) << c.what;
        EXPECT_TRUE(device.isRecording()) << c.what;
        driver_.runFor(1.5);
        screen_->didFinishRecoingVoiceAction(*screen_->view());
        EXPECT_FALSE(device.isRecording()) << c.what;
        EXPECT_NE(screen_->navigationController(), nullptr) << c.what << ": the screen stays";
        screen_->chatToolBar()->inputTextView()->setText("hello");
        screen_->chatToolBar()->sendButtonAction();
        driver_.runFor(1);
        EXPECT_TRUE(transport_->sentMessages().empty()) << c.what;
        EXPECT_NE(screen_->navigationController(), nullptr) << c.what << ": the screen stays";
        EXPECT_EQ(screen_->chatToolBar()->inputTextView()->text(), "hello") << c.what;
        EXPECT_EQ(heard_, (std::vector<bool>{true, true})) << c.what;
    }

    // The student's chat login comes: the next send takes the page, the kept voice and the text.
    chat().asyncLoginWithUsername_password_completion("s3001", "pw", nullptr);
    driver_.runFor(1);
    ASSERT_TRUE(chat().isLoggedIn());
    heard_.clear();
    screen_->chatToolBar()->sendButtonAction();
    driver_.runFor(1.5);
    {
        const auto& sent = transport_->sentMessages();
        ASSERT_EQ(sent.size(), 3u);
        EXPECT_EQ(sent[0].messageBodies.at(0).messageBodyType, body::Image);
        EXPECT_EQ(sent[1].messageBodies.at(0).messageBodyType, body::Voice);
        EXPECT_EQ(sent[1].messageBodies.at(0).duration, 1) << "the recording kept";
        EXPECT_EQ(sent[2].messageBodies.at(0).text, "hello");
        EXPECT_EQ(heard_, std::vector<bool>{false});
    }

    // A teacher to ask: the page, then the voice of its whole seconds.
    heard_.clear();
    open("t1001");
    screen_->didStartRecordingVoiceAction(*screen_->view());
    driver_.runFor(2.5);
    screen_->didFinishRecoingVoiceAction(*screen_->view());
    driver_.runFor(1.5);
    EXPECT_FALSE(device.isRecording());
    const auto& sent = transport_->sentMessages();
    ASSERT_EQ(sent.size(), 5u);
    EXPECT_EQ(sent[3].messageBodies.at(0).messageBodyType, body::Image);
    EXPECT_EQ(sent[4].messageBodies.at(0).messageBodyType, body::Voice);
    EXPECT_EQ(sent[4].messageBodies.at(0).displayName, "audio");
    EXPECT_EQ(sent[4].messageBodies.at(0).duration, 2);
    EXPECT_EQ(heard_, std::vector<bool>{false});

    // Logged off: the chat client keeps the question as failed, so the screen closes as after any
    // question and the opener hears YES; it goes when the session is back.
    chat().logoffWithUnbindDeviceToken(false);
    heard_.clear();
    open("t1001");
    screen_->didStartRecordingVoiceAction(*screen_->view());
    driver_.runFor(1.5);
    screen_->didFinishRecoingVoiceAction(*screen_->view());
    driver_.runFor(1.5);
    EXPECT_FALSE(device.isRecording());
    EXPECT_EQ(screen_->navigationController(), nullptr) << "handed over: the screen closed";
    EXPECT_EQ(heard_, std::vector<bool>{true});
    EXPECT_EQ(transport_->sentMessages().size(), 5u);
    chat().asyncLoginWithUsername_password_completion("s3001", "pw", nullptr);
    driver_.runFor(1.5);
    ASSERT_EQ(transport_->sentMessages().size(), 7u);
    EXPECT_EQ(transport_->sentMessages()[5].messageBodies.at(0).messageBodyType, body::Image);
    EXPECT_EQ(transport_->sentMessages()[6].messageBodies.at(0).messageBodyType, body::Voice);
    EXPECT_EQ(heard_, std::vector<bool>{true}) << "heard once per question";
}

TEST_F(SendQuestionTest, LeavingGivesTheBarBackItsBlackTitlesAndButtons) {
    // The course screen greys its bar's buttons before it opens the question screen; the dark
    // question bar must not leave them, or a light title, behind.
    auto greyCourseBar = [](ui::NavigationBar& bar) {
        gfx::TextAttributes title;
        title.foregroundColor = gfx::Color::white();
        bar.setTitleTextAttributes(title);
        bar.setTintColor(gfx::Color::fromWhite(65.0 / 255));
    };
    auto expectBlack = [](const ui::NavigationBar& bar) {
        EXPECT_EQ(bar.titleTextAttributes().foregroundColor, gfx::Color::black());
        EXPECT_EQ(bar.tintColor(), gfx::Color::black());
    };
    {
        SCOPED_TRACE("phone: pushed on the course screen's navigation");
        open("t1001");
        auto navigation = screen_->navigationController();
        ASSERT_TRUE(navigation);
        greyCourseBar(*navigation->navigationBar());
        driver_.runFor(0.3);
        EXPECT_EQ(navigation->navigationBar()->barTintColor(), gfx::Color::fromRGB255(50, 50, 50));
        navigation->popViewControllerAnimated(false);
        driver_.runFor(0.5);
        EXPECT_EQ(navigation->navigationBar()->barTintColor(), gfx::Color::white());
        expectBlack(*navigation->navigationBar());
        EXPECT_EQ(ui::Application::sharedApplication().statusBarStyle(),
                  ui::StatusBarStyle::Default);
    }
    {
        SCOPED_TRACE("tablet: presented over the course screen, closed after sending");
        auto course = tabletCourseScreen();
        ASSERT_TRUE(course);
        greyCourseBar(*course->navigationBar());
        screen_ = SendQuestionViewController::initWithImage(page_);
        course->presentViewController(ui::NavigationController::create(screen_), false);
        driver_.runFor(0.5);
        course->dismissViewControllerAnimated(false);
        driver_.runFor(0.5);
        expectBlack(*course->navigationBar());
    }
}

// Sending closes the screen and leaves the course screen's bar light grey (250) again, whether
// the question screen was pushed on it (phones) or presented over it (tablets).
TEST_F(SendQuestionTest, ClosingTintsTheCourseBarLightGreyAgain) {
    const gfx::Color lightGrey = gfx::Color::fromRGB255(250, 250, 250);
    {
        SCOPED_TRACE("phone");
        open("t1001");
        auto course = screen_->navigationController();
        ASSERT_TRUE(course);
        screen_->didClickedSendButtonWithMessage("问");
        driver_.runFor(1);
        EXPECT_EQ(screen_->navigationController(), nullptr);
        EXPECT_EQ(course->navigationBar()->barTintColor(), lightGrey);
    }
    {
        SCOPED_TRACE("tablet");
        auto course = tabletCourseScreen();
        ASSERT_TRUE(course);
        screen_ = SendQuestionViewController::initWithImage(page_);
        course->presentViewController(ui::NavigationController::create(screen_), false);
        driver_.runFor(0.5);
        screen_->createViewWithImage_chatter_isGroup(page_, "t1001", false);
        screen_->didClickedSendButtonWithMessage("问");
        driver_.runFor(1);
        EXPECT_EQ(course->presentedViewController(), nullptr);
        EXPECT_EQ(course->navigationBar()->barTintColor(), lightGrey);
    }
}

TEST_F(SendQuestionTest, ScreenOnATablet) {
    ASSERT_TRUE(ui::DeviceProfile::select("tablet"));
    open("t1001");
    stroke({40, 40}, {250, 160});
    driver_.runFor(0.5);
    EXPECT_TRUE(driver_.hasText(SendQuestionViewController::kClearTitle));
    ASSERT_TRUE(driver_.screenshot(ui::testing::screenshotPath("question_screen_tablet.png")));
}

}  // namespace
