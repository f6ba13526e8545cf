// Passing messages beyond plain text: the quarter turn of a text message, picture messages and the
// mascot with its speech bubble, on the tablet and on a phone, with screenshots of each.

#include <gtest/gtest.h>

#include <cmath>

#include "CommonTestWorld.h"
#include "base/RunLoop.h"
#include "base/Timer.h"
#include "gfx/Image.h"
#include "gfx/Layer.h"
#include "src/Common/tools/BundleSounds.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/widgets/AutoRemoveMessageView.h"
#include "src/Common/widgets/Pelinor.h"
#include "testing/ScreenshotPath.h"
#include "testing/TestWorld.h"
#include "testing/UIDriver.h"
#include "ui/Application.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TextView.h"
#include "ui/Window.h"

namespace {

// Notes the bundle sounds played, with whether the mute switch silences them.
struct SoundsHeard : BundleSounds {
    // Only a reference to the list is kept, so the list must outlive the recorder. The fixture
    // owns the list and takes the recorder out in TearDown, before its members are destroyed.
    explicit SoundsHeard(std::vector<std::pair<std::string, bool>>& sounds) : sounds(sounds) {}
    void playBundleSound(const std::string& name, bool muted) override {
        sounds.push_back({name, muted});
    }
    std::vector<std::pair<std::string, bool>>& sounds;
};

// Gives the tests a reset world, a recorder in place of the bundle sounds and a window on a chosen
// device. The title label that openWindow adds is the window's first subview, so the counts and
// indexes of window subviews below include it.
class MessageViewsTest : public TestWorld {
  protected:
    void SetUp() override {
        TestWorld::SetUp();
        commontest::resetWorld(1);
        BundleSounds::install(std::make_shared<SoundsHeard>(sounds));
    }
    void TearDown() override {
        BundleSounds::install(nullptr);
        TestWorld::TearDown();
    }
    // The key window on the device, tinted like a page so that messages show against it.
    void openWindow(const std::string& device) {
        ui::DeviceProfile::select(device);
        window = ui::Window::create();
        window->setBackgroundColor(gfx::Color::fromRGB255(250, 246, 236));
        window->makeKeyAndVisible();
        auto page = ui::Label::create(gfx::Rect(20, 40, window->bounds().width() - 40, 60));
        page->setText("Lesson 3 · Animals");
        page->setFont(gfx::Font::boldSystemFont(DeviceTools::isPad() ? 34 : 22));
        page->setTextColor(gfx::Color::fromRGB255(60, 60, 60));
        window->addSubview(page);
    }
    // Lets timers, animations and completions due in this stretch take place. The tests add up
    // their stretches and look just before and just after an expected moment, often 0.01 seconds
    // to either side.
    void run(double seconds) { base::RunLoop::main().runFor(seconds); }

    std::shared_ptr<ui::Window> window;
    std::vector<std::pair<std::string, bool>> sounds;
};

TEST_F(MessageViewsTest, TextMessageTurnsOnlyOnOldTeacherTabletsInTheKeyWindow) {
    openWindow("tablet");
    auto message = AutoRemoveMessageView::create();
    // This device runs a current system: no message is turned, in a container or not.
    EXPECT_FALSE(message->needRotateView(true));
    EXPECT_FALSE(message->needRotateView(false));

    struct Case {
        ui::InterfaceOrientation statusBar;
        double angle;
    };
    // Only LandscapeRight turns the view by +90 degrees; LandscapeLeft and Portrait both give -90.
    // rotateView is called directly because needRotateView answers false on this device, and it
    // takes its direction from the status bar set here.
    for (const Case& c : {Case{ui::InterfaceOrientation::LandscapeRight, M_PI_2},
                          Case{ui::InterfaceOrientation::LandscapeLeft, -M_PI_2},
                          Case{ui::InterfaceOrientation::Portrait, -M_PI_2}}) {
        ui::Application::sharedApplication().setStatusBarOrientation(c.statusBar);
        auto view = ui::View::create(gfx::Rect(0, 0, 10, 10));
        message->rotateView(view);
        EXPECT_EQ(view->transform(), gfx::AffineTransform::makeRotation(c.angle))
            << static_cast<int>(c.statusBar);
    }

    // Two messages in a row overlap in the middle, the later on top; each completion runs once,
    // after its own views are gone.
    auto container = ui::View::create(gfx::Rect(0, 0, 600, 400));
    // A container of its own keeps the window's title out of the counts. A text message adds two
    // views, a box and a label above it, so the number noted by a completion tells how much of the
    // other message is still there.
    window->addSubview(container);
    std::vector<std::string> finished;
    AutoRemoveMessageView::show_withContainerView_font_fontColor_completion(
        "已保存", container, AutoRemoveMessageView::defaultFont(), gfx::Color::white(),
        [&] { finished.push_back("first " + std::to_string(container->subviews().size())); });
    run(0.5);
    AutoRemoveMessageView::show_withContainerView_completion("已发送", container, [&] {
        finished.push_back("second " + std::to_string(container->subviews().size()));
    });
    // The order is box, label, box, label: index 1 is the first message's label, and the last
    // entry is the second's.
    ASSERT_EQ(container->subviews().size(), 4u);
    auto top = std::dynamic_pointer_cast<ui::Label>(container->subviews().back());
    ASSERT_TRUE(top);
    EXPECT_EQ(top->text(), "已发送");
    EXPECT_EQ(top->center(), container->subviews()[1]->center());
    // The first message is now 1.51 seconds old and the second 1.01, so only the first is over,
    // and its completion still counts the second's two views. The next 0.5 seconds bring the
    // second to 1.51 and leave none.
    run(1.01);
    EXPECT_EQ(finished, std::vector<std::string>{"first 2"});
    run(0.5);
    EXPECT_EQ(finished, (std::vector<std::string>{"first 2", "second 0"}));
    run(3);
    EXPECT_EQ(finished.size(), 2u);
}

TEST_F(MessageViewsTest, PictureMessageShowsTheDevicesPictureForOneAndAHalfSeconds) {
    struct Case {
        const char* device;
        const char* file;
        gfx::Size size;  // half the picture's pixels
        const char* shot;
    };
    // The caller passes the same plain name on both devices; the phone picks the file with the
    // _iPhone suffix, and the view takes its size from the picture found.
    const Case cases[] = {
        {"tablet", "speech_result_perfect.png", {180, 180}, "picture-message-tablet.png"},
        {"phone-4.7", "speech_result_perfect_iPhone.png", {75, 75}, "picture-message-phone.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.device);
        openWindow(c.device);
        auto shown =
            AutoRemoveMessageView::showMessageWithImage_onView("speech_result_perfect", window);
        auto picture = std::dynamic_pointer_cast<ui::ImageView>(shown);
        ASSERT_TRUE(picture);
        ASSERT_TRUE(picture->image());
        EXPECT_EQ(picture->image()->name(), c.file);
        EXPECT_EQ(picture->frame().size, c.size);
        EXPECT_EQ(picture->center(),
                  gfx::Point(window->bounds().width() / 2, window->bounds().height() / 2));
        ui::testing::UIDriver driver(window);
        EXPECT_TRUE(driver.screenshot(ui::testing::screenshotPath(c.shot)));
        // The checks fall at 0.49, 1.00 and 1.51 seconds: at full strength, part way through the
        // fade but still in the window, and removed. presentationValue gives the animated opacity
        // of that moment instead of the layer's end value.
        run(0.49);
        EXPECT_DOUBLE_EQ(picture->layer()->presentationValue("opacity").number(), 1)
            << "still at full strength before the fade";
        run(0.51);
        EXPECT_LT(picture->layer()->presentationValue("opacity").number(), 1);
        EXPECT_EQ(picture->superview(), window);
        run(0.51);
        EXPECT_FALSE(picture->superview());
        window.reset();
    }

    // Crosswise: the middle of a 300 x 500 view taken as 500 x 300.
    openWindow("tablet");
    // The plain middle of this view would be (150, 250). With the last argument true, width and
    // height change places before halving: 500 / 2 = 250 and 300 / 2 = 150.
    auto view = ui::View::create(gfx::Rect(0, 0, 300, 500));
    window->addSubview(view);
    auto crosswise = AutoRemoveMessageView::showMessageWithImage_onView_needAlter(
        "speech_result_great", view, true);
    ASSERT_TRUE(crosswise);
    EXPECT_EQ(crosswise->center(), gfx::Point(250, 150));

    // A picture the bundle lacks shows nothing (and says so in the log).
    EXPECT_FALSE(AutoRemoveMessageView::showMessageWithImage_onView("no_such_picture", view));
    // The run loop has not run since the crosswise picture appeared, so that picture is the one
    // subview and the failed call added nothing.
    EXPECT_EQ(view->subviews().size(), 1u);
}

TEST_F(MessageViewsTest, MascotSwimsInSpeaksWaitsASecondAndSwimsOut) {
    struct Case {
        const char* device;
        double scale;
        double fontSize;  // the bubble's font: half the given size on phones
        const char* shot;
    };
    const Case cases[] = {
        {"tablet", 1.0, 28, "mascot-message-tablet.png"},
        {"phone-4.7", 0.5, 14, "mascot-message-phone.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.device);
        openWindow(c.device);
        const double w = window->bounds().width(), h = window->bounds().height();
        std::vector<std::string> events;
        auto mascot = AutoRemoveMessageView::
            showPelinorWithMsg_withContainerView_font_fontColor_spitBubbleCompletion_completion(
                "Good job!", window, gfx::Font("georgia", 28), gfx::Color::fromRGB255(0, 90, 160),
                [&] { events.push_back("bubble"); }, [&] { events.push_back("done"); });
        ASSERT_TRUE(mascot);
        EXPECT_FLOAT_EQ(mascot->scale(), float(c.scale));
        const double mw = mascot->frame().width();
        EXPECT_DOUBLE_EQ(mw, 150 * c.scale) << "the fish at its scale";
        // The order is title, dimming, mascot, so the dimming covers the page but not the mascot.
        ASSERT_EQ(window->subviews().size(), 3u);
        auto dim = window->subviews()[1];
        EXPECT_DOUBLE_EQ(dim->alpha(), 0.5);
        EXPECT_EQ(dim->frame(), window->frame());
        // With its centre half its width beyond w, the mascot's left edge touches the window's
        // right edge. On the phone that is 75 / 2 = 37.5 points beyond.
        EXPECT_EQ(mascot->layer()->presentationValue("position").point(),
                  gfx::Point(w + mw / 2, h * 0.8))
            << "starts just outside the right edge";

        run(0.31);
        EXPECT_DOUBLE_EQ(mascot->center().x, w * 0.85);
        ASSERT_TRUE(mascot->bubbleTextView());
        EXPECT_EQ(mascot->bubbleTextView()->text(), "Good job!");
        EXPECT_DOUBLE_EQ(mascot->bubbleTextView()->font().pointSize(), c.fontSize);
        EXPECT_TRUE(events.empty()) << "the bubble is still pulsing";
        run(0.4);
        EXPECT_EQ(events, std::vector<std::string>{"bubble"});
        ui::testing::UIDriver driver(window);
        EXPECT_TRUE(driver.screenshot(ui::testing::screenshotPath(c.shot)));
        run(0.98);
        EXPECT_DOUBLE_EQ(mascot->center().x, w * 0.85) << "the bubble stays a second";
        run(0.04);
        // Views take their end values as soon as an animation starts. Only about 0.03 seconds of
        // the swim out have passed, yet the centre is already outside and both alphas read 0,
        // while "done" waits for the animation to finish.
        EXPECT_DOUBLE_EQ(mascot->center().x, w + mw / 2) << "swimming out";
        EXPECT_DOUBLE_EQ(dim->alpha(), 0);
        EXPECT_DOUBLE_EQ(mascot->bubbleImageView()->alpha(), 0) << "the bubble bursts meanwhile";
        EXPECT_EQ(events.size(), 1u);
        run(0.3);
        EXPECT_EQ(events, (std::vector<std::string>{"bubble", "done"}));
        EXPECT_EQ(window->subviews().size(), 1u) << "the mascot and the dimming are gone";
        EXPECT_TRUE(sounds.empty()) << "the mascot message is silent";
        window.reset();
    }
}

// A duration of 1 second makes each swim last 0.5 seconds, while the pulse stays at 0.4 and the
// pause at 1 second. The bubble's completion therefore runs at 0.9 and the swim out begins at 1.9.
TEST_F(MessageViewsTest, MascotPauseLeavesTheRunLoopRunning) {
    openWindow("tablet");
    const double w = window->bounds().width();
    std::vector<std::string> events;
    std::shared_ptr<base::Timer> ticker;
    auto mascot = AutoRemoveMessageView::
        showPelinorWithMsg_withContainerView_font_fontColor_duration_spitBubbleCompletion_completion(
            "Well done!", nullptr, gfx::Font("georgia", 28), gfx::Color::black(), 1.0,
            [&] {
                events.push_back("bubble");
                // Timers and delayed calls go on while the bubble stays.
                ticker = base::Timer::scheduledTimer(
                    0.25, true, [&](base::Timer&) { events.push_back("tick"); });
            },
            [&] { events.push_back("done"); });
    ASSERT_TRUE(mascot);
    EXPECT_EQ(mascot->superview(), window) << "the key window stands in for a missing container";
    run(0.5 + 0.41);  // half of the duration in, then the bubble's pulse
    ASSERT_EQ(events, std::vector<std::string>{"bubble"});
    // This ends at 1.81 seconds. The timer started at about 0.9, so it has fired near 1.15, 1.40
    // and 1.65, and its fourth tick is not due before 1.9.
    run(0.9);
    EXPECT_EQ(events, (std::vector<std::string>{"bubble", "tick", "tick", "tick"}))
        << "the pause is a wait on the clock, not a stopped main thread";
    EXPECT_DOUBLE_EQ(mascot->center().x, w * 0.85) << "still speaking";
    run(0.11);
    EXPECT_GT(mascot->center().x, w) << "swimming out after a second";
    // The timer repeats and its block refers to the local events, so it must stop before the test
    // returns. Stopping it here also keeps later ticks from following "done" in the list.
    ticker->invalidate();
    run(0.5);
    EXPECT_EQ(events.back(), "done");
}

TEST_F(MessageViewsTest, PassingMessageAndMascotBubbleOnOneScreen) {
    struct Case {
        const char* device;
        const char* shot;
    };
    for (const Case& c : {Case{"tablet", "message-and-mascot-tablet.png"},
                          Case{"phone-4.7", "message-and-mascot-phone.png"}}) {
        SCOPED_TRACE(c.device);
        openWindow(c.device);
        const bool pad = DeviceTools::isPad();
        const double w = window->bounds().width();
        auto body = ui::Label::create(gfx::Rect(20, 110, w - 40, pad ? 120 : 90));
        body->setNumberOfLines(0);
        body->setFont(gfx::Font::systemFont(pad ? 24 : 15));
        body->setTextColor(gfx::Color::fromRGB255(80, 80, 80));
        body->setText("A fox lives in the wood. It sleeps by day and hunts at night.");
        window->addSubview(body);
        auto mascot = AutoRemoveMessageView::showPelinorWithMsg_withContainerView_font_fontColor(
            "Great reading!", window, gfx::Font("georgia", 28), gfx::Color::fromRGB255(0, 90, 160));
        run(0.3);
        // A notice that comes while the mascot speaks lies above the dimming.
        AutoRemoveMessageView::show("已保存");
        // At 0.75 seconds the pulse that ends at 0.7 is over, the mascot's pause is still running
        // and the notice is 0.45 seconds old.
        run(0.45);
        ASSERT_TRUE(mascot->bubbleImageView());
        EXPECT_EQ(mascot->bubbleImageView()->transform(), gfx::AffineTransform())
            << "the bubble has finished its pulse";
        // The notice's box and label were added last, so the box is second from the end, with the
        // dimming and the mascot below it.
        const auto box = window->subviews()[window->subviews().size() - 2];
        EXPECT_DOUBLE_EQ(box->alpha(), 0.7) << "the notice is still up";
        // The bubble lies inside the screen, clear of the notice.
        const gfx::Rect bubble = mascot->bubbleImageView()->convertRect_toView(
            mascot->bubbleImageView()->bounds(), window);
        // The bubble is a subview of the mascot, so its rectangle had to be converted to window
        // coordinates before it could be compared with the frame of the box, which lies directly
        // in the window.
        EXPECT_GE(bubble.minX(), 0);
        EXPECT_FALSE(bubble.intersects(box->frame()));
        // A short speech keeps to one line in the bubble's body, also in a phone's half-size
        // bubble, instead of wrapping up into its tails.
        EXPECT_LE(mascot->bubbleTextView()->frame().height(), bubble.height() / 2);
        ui::testing::UIDriver driver(window);
        EXPECT_TRUE(driver.screenshot(ui::testing::screenshotPath(c.shot)));
        run(3);
        EXPECT_EQ(window->subviews().size(), 2u) << "both have gone";
        window.reset();
    }
}

TEST_F(MessageViewsTest, FirstSpeechBuildsTheBubbleLaterOnesOnlyChangeTheText) {
    openWindow("tablet");
    auto fish = Pelinor::create();
    fish->setCenter(gfx::Point(700, 500));
    window->addSubview(fish);
    int spoken = 0;
    fish->spitBubble_font_completion("Hello!", gfx::Font("georgia", 24), [&] { ++spoken; });
    // Unlike the mascot message, a first speech made directly on the fish plays a sound; the true
    // says that the mute switch silences it.
    EXPECT_EQ(sounds, (std::vector<std::pair<std::string, bool>>{{"popup.aif", true}}));
    auto bubble = fish->bubbleImageView();
    ASSERT_TRUE(bubble);
    EXPECT_EQ(bubble->superview().get(), fish.get());
    // Untransformed (it is pulsing): its right edge on the fish's left edge, its bottom at the
    // fish's middle.
    EXPECT_EQ(bubble->bounds().size, gfx::Size(260, 150));
    // The pulse changes the transform and with it the frame, so bounds and centre are read
    // instead. A 260-point-wide bubble ending at the fish's x = 0 has its centre at -260 / 2 =
    // -130, and a centre 150 / 2 = 75 above the fish's middle puts its bottom there.
    EXPECT_EQ(bubble->center(), gfx::Point(-130, fish->bounds().height() / 2 - 75));
    auto text = fish->bubbleTextView();
    ASSERT_TRUE(text);
    EXPECT_EQ(text->center(), gfx::Point(130, 105));
    EXPECT_DOUBLE_EQ(text->bounds().width(), 260 - 40);
    const double oneLine = text->bounds().height();
    EXPECT_LT(oneLine, 150 - 20);
    run(0.39);
    EXPECT_EQ(spoken, 0);
    run(0.02);
    EXPECT_EQ(spoken, 1) << "after the pulse";

    // The bubble already exists, so the new font size, the sound flag and the completion have no
    // effect. A caller must not wait for the completion of a later speech on the same fish.
    fish->spitBubble_font_textColor_playSound_completion(
        "Bye!", gfx::Font("georgia", 40), gfx::Color::white(), true, [&] { ++spoken; });
    EXPECT_EQ(text->text(), "Bye!");
    EXPECT_DOUBLE_EQ(text->font().pointSize(), 24) << "the first speech's font stays";
    EXPECT_EQ(sounds.size(), 1u);
    EXPECT_FALSE(bubble->layer()->hasAnimations()) << "no second pulse";
    run(1);
    EXPECT_EQ(spoken, 1) << "a later speech's completion is not run";

    // A longer speech gets the lines it needs, inside the bubble.
    fish->spitBubbleWithText("Well done! You read every word of the story aloud.");
    // The text view grows with its number of lines but must keep 10 points clear of the top and
    // bottom of the 150-point-high bubble.
    EXPECT_GT(text->bounds().height(), oneLine);
    EXPECT_GE(text->frame().minY(), 10);
    EXPECT_LE(text->frame().maxY(), 150 - 10);

    bool burst = false;
    fish->brokeBubble([&] { burst = true; });
    // The end values are set at once, but the completion waits for the burst of half a second: not
    // yet run at 0.49, run by 0.51.
    EXPECT_EQ(bubble->transform(), gfx::AffineTransform::makeScale(2, 2));
    EXPECT_DOUBLE_EQ(bubble->alpha(), 0);
    run(0.49);
    EXPECT_FALSE(burst);
    run(0.02);
    EXPECT_TRUE(burst);

    // A fish that never spoke has no bubble to burst: the completion runs at once.
    bool quiet = false;
    Pelinor::createWithScale(0.5f)->brokeBubble([&] { quiet = true; });
    EXPECT_TRUE(quiet);
}

}  // namespace
