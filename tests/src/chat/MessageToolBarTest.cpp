// The chat input bar: its default height per device, the three styles (guidance and light start
// recording), sending by a typed newline or the light style's button, growth capped at 100,
// the more panel and the keyboard, and the recording steps told to the delegate in order.

#include <gtest/gtest.h>

#include "../EditionTestSupport.h"
#include "base/UserDefaults.h"
#include "services/DevicePermissions.h"
#include "src/chat/GrixMessageToolBar.h"
#include "testing/ScreenshotPath.h"
#include "testing/TestWorld.h"
#include "testing/UIDriver.h"
#include "ui/Button.h"
#include "ui/DeviceProfile.h"
#include "ui/Keyboard.h"
#include "ui/Label.h"
#include "ui/Window.h"

namespace {

// Keeps every reported action as a string in one list, so a test can compare order and count with
// a single equality. Heights go to a separate list; mixed in, each frame change would break those
// exact comparisons.
struct BarDelegate : GrixMessageToolBarDelegate {
    std::vector<std::string> calls;
    std::vector<double> heights;
    void didChangeFrameToHeight(double h) override { heights.push_back(h); }
    void didSendText(const std::string& text) override { calls.push_back("send " + text); }
    void didStyleChangeToRecord(bool on) override {
        calls.push_back(on ? "record on" : "record off");
    }
    void didStartRecordingVoiceAction(ui::View&) override { calls.push_back("start"); }
    void didCancelRecordingVoiceAction(ui::View&) override { calls.push_back("cancel"); }
    void didFinishRecoingVoiceAction(ui::View&) override { calls.push_back("finish"); }
    void didDragOutsideAction(ui::View&) override { calls.push_back("out"); }
    void didDragInsideAction(ui::View&) override { calls.push_back("in"); }
};

class MessageToolBarTest : public TestWorld {
  protected:
    // bar() reads the bounds of window_ and hands out delegate_, so both have to exist before a
    // test calls it. A test that needs another device selects it itself.
    void SetUp() override {
        TestWorld::SetUp();
        ASSERT_TRUE(ui::DeviceProfile::select("phone-4.7"));
        window_ = ui::Window::create();
        window_->makeKeyAndVisible();
        delegate_ = std::make_shared<BarDelegate>();
    }
    // Undoes SetUp in reverse: the window goes, with its hold on the bars added to it, before the
    // base fixture is torn down.
    void TearDown() override {
        window_.reset();
        TestWorld::TearDown();
    }
    // Makes one of three styles: chat by default, guidance with (false, true), light with (false,
    // false). The frame asks for a height of 10 but its top lies D above the window's bottom, so
    // once the bar raises itself to D it ends exactly on the bottom edge. With D = 56, it spans
    // the last 56 points.
    std::shared_ptr<GrixMessageToolBar> bar(bool chat = true, bool guidance = false) {
        const double D = GrixMessageToolBar::defaultHeight();
        auto b = GrixMessageToolBar::initWithFrame_isForChat_isForGuidance(
            gfx::Rect{0, window_->bounds().height() - D, window_->bounds().width(), 10}, chat,
            guidance);
        // Set before the bar is added: the guidance and light styles report "record on" on being
        // added, and a delegate set afterwards would miss it.
        b->setDelegate(delegate_);
        window_->addSubview(b);
        return b;
    }
    std::shared_ptr<ui::Window> window_;
    // Shared by all bars of one test, so calls pile up across them; tests clear the list or look
    // only at its last entry.
    std::shared_ptr<BarDelegate> delegate_;
};

TEST_F(MessageToolBarTest, DefaultHeightsAndStyles) {
    // The two tablet rows differ only in edition, 56 against 60, which shows that the height
    // depends on the edition as well as the device.
    struct Case {
        const char* device;
        bool teacher;
        double height;
    } cases[] = {{"phone-4.7", false, 66.560712},
                 {"phone-5.5", false, 54},
                 {"tablet", true, 56},
                 {"tablet", false, 60}};
    for (const auto& c : cases) {
        ASSERT_TRUE(ui::DeviceProfile::select(c.device));
        editiontest::useEdition(c.teacher ? 1 : 0);
        EXPECT_DOUBLE_EQ(GrixMessageToolBar::defaultHeight(), c.height) << c.device;
    }
    // Teacher tablet: the input is 521 wide whatever the bar's width.
    editiontest::useTeacherEdition();
    // The last row of the loop left the tablet selected, so switching the edition is enough to get
    // the teacher tablet's bar.
    auto wide = bar();
    EXPECT_DOUBLE_EQ(wide->frame().height(), 56) << "raised from 10";
    EXPECT_DOUBLE_EQ(wide->inputTextView()->frame().width(), 521);
    // The minimum height holds for later frames too: 20 is below the default and becomes 56 again.
    wide->setBarFrame(gfx::Rect{0, 0, 600, 20});
    EXPECT_DOUBLE_EQ(wide->frame().height(), 56);
    EXPECT_TRUE(delegate_->calls.empty()) << "the chat style starts with the keyboard";
    EXPECT_NE(wide->moreButton(), nullptr);
    EXPECT_EQ(wide->sendButton(), nullptr);

    // Guidance and light styles switch to recording as soon as they are added.
    editiontest::useStudentEdition();
    ASSERT_TRUE(ui::DeviceProfile::select("phone-4.7"));
    for (bool guidance : {true, false}) {
        // The delegate still holds the previous pass's "record on"; without clearing, the second
        // pass would see two entries and fail the exact comparison.
        delegate_->calls.clear();
        auto b = bar(false, guidance);
        EXPECT_EQ(delegate_->calls, std::vector<std::string>{"record on"});
        EXPECT_FALSE(b->recordButton()->isHidden());
        EXPECT_TRUE(b->inputTextView()->isHidden());
        EXPECT_EQ(b->moreButton(), nullptr);
        // Only the light style has a send button; guidance has neither that nor the more button.
        EXPECT_EQ(b->sendButton() != nullptr, !guidance);
        if (guidance) EXPECT_DOUBLE_EQ(b->inputTextView()->frame().width(), 309.538278);
    }
}

// The question screen's bar (the light style) shows its record button where the input stood, as
// tall as the input at least, on the tablet and the phone: "按住说话" is never squeezed into a
// sliver at the top of the bar.
TEST_F(MessageToolBarTest, TheRecordButtonTakesTheInputsPlace) {
    editiontest::useStudentEdition();
    for (const char* device : {"tablet", "phone-4.7"}) {
        SCOPED_TRACE(device);
        ASSERT_TRUE(ui::DeviceProfile::select(device));
        // bar() takes its position and width from window_, so a new window is made after the
        // device is chosen; the one from SetUp was made for phone-4.7.
        window_ = ui::Window::create();
        window_->makeKeyAndVisible();
        auto b = bar(false, false);
        // The input is hidden in this style, but its frame still marks the place the record button
        // has to fill.
        const gfx::Rect input = b->inputTextView()->frame();
        const gfx::Rect record = b->recordButton()->frame();
        EXPECT_GE(record.height(), input.height());
        EXPECT_GE(record.width(), input.width() * 0.9);
        // Together the three vertical checks mean the button covers the input's whole span and
        // stays inside the bar. An input from 10 to 46 needs a button starting at 10 or above and
        // ending at 46 or below that.
        EXPECT_LE(record.minY(), input.minY());
        EXPECT_GE(record.maxY(), input.maxY());
        EXPECT_LE(record.maxY(), b->frame().height());
    }
}

TEST_F(MessageToolBarTest, SendingAndGrowing) {
    auto b = bar();
    const double D = b->frame().height();
    const double bottom = b->frame().maxY();
    auto input = b->inputTextView();
    input->setText(std::string(400, 'a'));
    // The change handler is called by hand after setText, so the check does not depend on the text
    // view reporting a change made in code.
    b->textViewDidChange(*input);
    EXPECT_DOUBLE_EQ(b->frame().maxY(), bottom) << "grows upwards";
    EXPECT_GT(b->frame().height(), D);
    EXPECT_LE(b->frame().height(), D + 100) << "the input stops at 100";
    const double grown = b->frame().height();
    input->setText(std::string(800, 'a'));
    b->textViewDidChange(*input);
    // Twice the text gives the same height, so 400 characters had already reached the cap; the
    // bound above alone would also pass for a bar still growing.
    EXPECT_DOUBLE_EQ(b->frame().height(), grown);

    // A typed newline sends the text and shrinks the bar back; nothing is inserted.
    EXPECT_FALSE(b->textView_shouldChangeTextInRange_replacementText(*input, {800, 0}, "\n"));
    EXPECT_EQ(delegate_->calls.back(), "send " + std::string(800, 'a'));
    EXPECT_EQ(input->text(), "");
    EXPECT_DOUBLE_EQ(b->frame().height(), D);
    EXPECT_DOUBLE_EQ(delegate_->heights.back(), D);

    // The light style's button sends but keeps the height until the next change.
    auto light = bar(false, false);
    // Puts the bar in record mode whatever it was in before, so the single toggle that follows is
    // sure to end in typing.
    light->resetInputTypeToRecord();
    light->buttonAction(*light->styleChangeButton());  // back to typing
    light->inputTextView()->setText(std::string(300, 'b'));
    light->textViewDidChange(*light->inputTextView());
    const double lightGrown = light->frame().height();
    light->sendButton()->sendActionsForControlEvents(ui::ControlEvent::TouchUpInside);
    EXPECT_EQ(delegate_->calls.back(), "send " + std::string(300, 'b'));
    EXPECT_EQ(light->inputTextView()->text(), "");
    EXPECT_DOUBLE_EQ(light->frame().height(), lightGrown);
}

TEST_F(MessageToolBarTest, MorePanelAndKeyboard) {
    auto b = bar();
    const double D = b->frame().height();
    b->buttonAction(*b->styleChangeButton());  // record mode
    delegate_->calls.clear();
    b->moreButton()->sendActionsForControlEvents(ui::ControlEvent::TouchUpInside);
    EXPECT_TRUE(delegate_->calls.empty()) << "no style change for the panel";
    EXPECT_EQ(b->activityButtomView(), b->moreView());
    EXPECT_FALSE(b->inputTextView()->isHidden());
    EXPECT_TRUE(b->recordButton()->isHidden());
    // The panel adds its 80 below the input row: with D = 60 the bar would be 140 tall and the
    // panel would start at 60.
    EXPECT_DOUBLE_EQ(b->frame().height(), D + 80);
    EXPECT_DOUBLE_EQ(b->moreView()->frame().minY(), D);

    // The keyboard rising takes the panel's place; leaving drops only the height.
    const gfx::Rect screen = window_->bounds();
    // Same size as the shown frame, but its top is at the screen's bottom edge, so the keyboard
    // lies just out of sight.
    const gfx::Rect hidden{0, screen.height(), screen.width(), 258};
    const gfx::Rect shown{0, screen.height() - 258, screen.width(), 258};
    auto post = [](const gfx::Rect& from, const gfx::Rect& to) {
        base::NotificationCenter::defaultCenter().post(
            ui::KeyboardWillChangeFrameNotification, {},
            base::Value::dictionary(
                {{ui::KeyboardFrameBeginUserInfoKey, ui::Keyboard::rectValue(from)},
                 {ui::KeyboardFrameEndUserInfoKey, ui::Keyboard::rectValue(to)},
                 {ui::KeyboardAnimationDurationUserInfoKey, 0.25}}));
    };
    post(hidden, shown);
    EXPECT_EQ(b->activityButtomView(), nullptr);
    EXPECT_EQ(b->moreView()->superview(), nullptr);
    // The keyboard's 258 replaces the panel's 80 rather than adding to it, and the bar still
    // reaches the screen's bottom, so its input row sits just above the keyboard.
    EXPECT_DOUBLE_EQ(b->frame().height(), D + 258);
    EXPECT_DOUBLE_EQ(b->frame().maxY(), screen.height());
    post(shown, hidden);
    EXPECT_DOUBLE_EQ(b->frame().height(), D);
}

// The titles under the panel's pictures ("照片", "拍照", "视频") are part of their buttons.
TEST_F(MessageToolBarTest, APanelTitleDoesWhatItsPictureDoes) {
    // Each action records the very title drawn under its picture, so the loop can compare the text
    // it tapped with the call it caused.
    struct Panel : GrixChatBarMoreViewDelegate {
        std::vector<std::string> calls;
        void moreViewPhotoAction(GrixChatBarMoreView&) override { calls.push_back("照片"); }
        void moreViewTakePicAction(GrixChatBarMoreView&) override { calls.push_back("拍照"); }
        void moreViewVideoAction(GrixChatBarMoreView&) override { calls.push_back("视频"); }
    };
    auto panel = std::make_shared<Panel>();
    auto more = GrixChatBarMoreView::initWithFrame_typw({0, 200, window_->bounds().width(), 80}, 0);
    more->setDelegate(panel);
    window_->addSubview(more);
    ui::testing::UIDriver driver(window_);
    driver.layout();
    EXPECT_TRUE(driver.screenshot(ui::testing::screenshotPath("chat-more-panel.png")));
    for (const char* title : {"照片", "拍照", "视频"}) {
        panel->calls.clear();
        ASSERT_TRUE(driver.tapText(title)) << title;
        driver.runFor(0.5);
        // Equality with a one-entry list also fails if a tap fires twice or reaches a neighbouring
        // button.
        EXPECT_EQ(panel->calls, std::vector<std::string>{title}) << title;
    }
}

TEST_F(MessageToolBarTest, RecordingStepsInOrder) {
    auto b = bar();
    b->buttonAction(*b->styleChangeButton());
    auto record = b->recordButton();
    auto indicator = std::dynamic_pointer_cast<ChatRecordView>(b->recordView());
    ASSERT_NE(indicator, nullptr);
    // The test shows the indicator itself, since BarDelegate only notes calls. That gives the
    // superview check after the cancel something to prove.
    window_->addSubview(indicator);
    delegate_->calls.clear();
    record->sendActionsForControlEvents(ui::ControlEvent::TouchDown);
    EXPECT_EQ(indicator->state(), ChatRecordView::State::Recording);
    record->sendActionsForControlEvents(ui::ControlEvent::TouchDragExit);
    EXPECT_EQ(indicator->state(), ChatRecordView::State::Outside);
    EXPECT_EQ(indicator->textLabel()->text(), "松开手指，取消发送");
    record->sendActionsForControlEvents(ui::ControlEvent::TouchDragEnter);
    // Releasing outside cancels even though the finger was last reported inside: the final event
    // decides between cancel and finish.
    record->sendActionsForControlEvents(ui::ControlEvent::TouchUpOutside);
    EXPECT_EQ(delegate_->calls, (std::vector<std::string>{"start", "out", "in", "cancel"}));
    EXPECT_EQ(indicator->superview(), nullptr);

    // A refused microphone starts nothing, but the end still reaches the delegate.
    services::DevicePermissions::sharedInstance().setRecordPermissionGranted(false);
    delegate_->calls.clear();
    record->sendActionsForControlEvents(ui::ControlEvent::TouchDown);
    record->sendActionsForControlEvents(ui::ControlEvent::TouchUpInside);
    // A delegate can therefore receive "finish" with no "start" before it and has to cope with
    // having no recording.
    EXPECT_EQ(delegate_->calls, std::vector<std::string>{"finish"});
}

}  // namespace
