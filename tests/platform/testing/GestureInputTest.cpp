/*
 * Sends synthetic touches through the normal touch dispatch and checks what recognisers and
 * controls report back, then draws a screen of controls and samples its colours. The tests share
 * one fixture, which puts up a white key window of 480 by 320 points; a test adds its views to it
 * and acts through GestureInput or UIDriver. Handlers write to local counters, so the assertions
 * read results straight after a gesture, or after the run loop has been given time where a
 * recogniser has to wait.
 */
#include "testing/GestureInput.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "base/RunLoop.h"
#include "gfx/Bitmap.h"
#include "gfx/Image.h"
#include "gfx/Layer.h"
#include "testing/TestWorld.h"
#include "testing/UIDriver.h"
#include "ui/ActivityIndicatorView.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/DeviceProfile.h"
#include "ui/Label.h"
#include "ui/LongPressGestureRecognizer.h"
#include "ui/PageControl.h"
#include "ui/PinchGestureRecognizer.h"
#include "ui/ProgressView.h"
#include "ui/SegmentedControl.h"
#include "ui/Slider.h"
#include "ui/SwipeGestureRecognizer.h"
#include "ui/Switch.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/TouchRouter.h"
#include "ui/VisualEffectView.h"
#include "ui/Window.h"

using namespace ui;
using ui::testing::GestureInput;
using ui::testing::UIDriver;

namespace {

class GestureInputTest : public TestWorld {
  protected:
    void SetUp() override {
        TestWorld::SetUp();
        // The size matters to the tests below: (240, 160) is the window's centre, and a screenshot
        // at scale 2 must be 960 pixels wide.
        window = Window::create({0, 0, 480, 320});
        window->setBackgroundColor(gfx::Color::white());
        window->makeKeyAndVisible();
    }
    std::shared_ptr<Window> window;
};

}  // namespace

TEST_F(GestureInputTest, GesturesReachRecognisersThroughTheDispatch) {
    auto v = View::create({0, 0, 480, 320});
    window->addSubview(v);
    int taps = 0, doubles = 0, swipes = 0, presses = 0;
    double scale = 0;
    auto single = std::make_shared<TapGestureRecognizer>([&](GestureRecognizer&) { ++taps; });
    auto twice = std::make_shared<TapGestureRecognizer>([&](GestureRecognizer&) { ++doubles; });
    twice->setNumberOfTapsRequired(2);
    // A single tap cannot be reported until the double tap has given up waiting for a second
    // touch. Without this link a double tap would count as a single one too.
    single->requireGestureRecognizerToFail(twice);
    auto swipe = std::make_shared<SwipeGestureRecognizer>([&](GestureRecognizer&) { ++swipes; });
    swipe->setDirection(SwipeDirection::Up);
    // The handler may be called for more than one state of the same press, so only Began is
    // counted.
    auto press = std::make_shared<LongPressGestureRecognizer>([&](GestureRecognizer& g) {
        if (g.state() == GestureRecognizerState::Began) ++presses;
    });
    // Each call overwrites the scale, so what remains is the last value the pinch reported.
    auto pinch = std::make_shared<PinchGestureRecognizer>(
        [&](GestureRecognizer& g) { scale = static_cast<PinchGestureRecognizer&>(g).scale(); });
    for (auto r :
         std::vector<std::shared_ptr<GestureRecognizer>>{single, twice, swipe, press, pinch})
        v->addGestureRecognizer(r);

    GestureInput input;
    ASSERT_TRUE(input.tap(v));
    // Gives the double tap time to fail, which releases the held single tap; the count is read
    // only after that.
    base::RunLoop::main().runFor(0.5);
    EXPECT_EQ(taps, 1);
    ASSERT_TRUE(input.doubleTap(v));
    base::RunLoop::main().runFor(0.5);
    EXPECT_EQ(doubles, 1);
    // Still 1 from the first gesture: the double tap added nothing to the single count.
    EXPECT_EQ(taps, 1);
    ASSERT_TRUE(input.swipe(v, SwipeDirection::Up));
    EXPECT_EQ(swipes, 1);
    ASSERT_TRUE(input.longPress(v, 0.8));
    EXPECT_EQ(presses, 1);
    ASSERT_TRUE(input.pinch({240, 160}, 0.5));
    EXPECT_NEAR(scale, 0.5, 1e-9);
    // Each gesture must lift the fingers it put down, or the next one would start with touches
    // left over.
    EXPECT_EQ(input.fingersDown(), 0u);
}

TEST_F(GestureInputTest, TapViewWithTextPressesTheButton) {
    auto button = Button::buttonWithType(ButtonType::System);
    button->setTitle_forState("Start lesson", ControlState::Normal);
    button->setFrame({20, 20, 200, 44});
    window->addSubview(button);
    int pressed = 0;
    button->addAction([&](Control&) { ++pressed; }, ControlEvent::TouchUpInside);
    GestureInput input;
    EXPECT_TRUE(input.tapViewWithText("Start lesson"));
    EXPECT_EQ(pressed, 1);
    EXPECT_FALSE(input.tapViewWithText("No such text"));

    // A segment is found by its title too.
    auto seg = SegmentedControl::createWithItems({"A", "B"});
    seg->setFrame({20, 100, 200, 29});
    window->addSubview(seg);
    // Lays the segments out in their new frame before the search, so the tap lands where "B" is
    // drawn. Segments count from 0, hence index 1 for "B".
    UIDriver(window).layout();
    EXPECT_TRUE(input.tapViewWithText("B"));
    EXPECT_EQ(seg->selectedSegmentIndex(), 1);
}

TEST_F(GestureInputTest, ScreenshotOfControls) {
    auto label = Label::create({20, 16, 440, 30});
    label->setText("Controls 控件");
    label->setFont(gfx::Font::boldSystemFont(22));
    label->setShadowColor(gfx::Color::gray());
    window->addSubview(label);

    auto button = Button::create({20, 60, 140, 44});
    button->setTitle_forState("Press me", ControlState::Normal);
    button->setBackgroundColor(gfx::Color::fromRGB255(0, 122, 255));
    button->layer()->setCornerRadius(8);
    window->addSubview(button);

    // The size is left to the switch. The colour check at (190, 81) relies on its track lying 10
    // points right of and 15 below this origin.
    auto sw = Switch::create({180, 66, 0, 0});
    sw->setOn(true);
    window->addSubview(sw);

    auto seg = SegmentedControl::createWithItems({"Day", "Week", "Month"});
    seg->setFrame({250, 68, 210, 29});
    seg->setSelectedSegmentIndex(1);
    window->addSubview(seg);

    auto slider = Slider::create({20, 120, 200, 31});
    slider->setValue(0.3);
    window->addSubview(slider);

    auto progress = ProgressView::create();
    progress->setFrame({250, 134, 210, 2});
    progress->setProgress(0.6);
    window->addSubview(progress);

    auto pages = PageControl::create({20, 160, 200, 37});
    pages->setNumberOfPages(5);
    pages->setCurrentPage(2);
    pages->setPageIndicatorTintColor(gfx::Color::lightGray());
    pages->setCurrentPageIndicatorTintColor(gfx::Color::darkGray());
    window->addSubview(pages);

    auto spinner = ActivityIndicatorView::create(ActivityIndicatorViewStyle::Gray);
    spinner->setCenter({300, 180});
    spinner->startAnimating();
    window->addSubview(spinner);

    // A striped backdrop under a blur.
    auto stripes = View::create({250, 210, 210, 90});
    // Even stripes are blue and odd ones red, 15 points wide with gaps of 15; the last runs from
    // 180 to 195 in a view 210 wide.
    for (int i = 0; i < 7; ++i) {
        auto s = View::create({i * 30.0, 0, 15, 90});
        s->setBackgroundColor(i % 2 ? gfx::Color::red() : gfx::Color::blue());
        stripes->addSubview(s);
    }
    window->addSubview(stripes);
    // Covers x 290 to 420 and y 220 to 290, inside the stripes; its centre, (355, 255), is the
    // point sampled below.
    auto blur = VisualEffectView::create(BlurEffect::effectWithStyle(BlurEffectStyle::Light),
                                         {290, 220, 130, 70});
    window->addSubview(blur);

    std::filesystem::path out = std::filesystem::temp_directory_path() / "pelinor-controls.png";
    if (const char* dir = std::getenv("PELINOR_SCREENSHOT_DIR"))
        out = std::filesystem::path(dir) / "controls.png";
    UIDriver driver(window);
    auto image = driver.screenshot(2);
    ASSERT_TRUE(image);
    ASSERT_TRUE(image->writePng(out.string()));
    EXPECT_EQ(image->pixelWidth(), 960);

    // Spot checks: the switch's track is its on tint, the selected segment is tinted, and the
    // blur mixes the stripes below it into a paler colour than either stripe.
    auto at = [&](gfx::Point p) { return image->colorAt(p); };
    EXPECT_GT(at({190, 81}).g, 0.7);
    // The middle segment's centre line is x = 250 + 105 = 355, and y = 72 is 4 points below the
    // control's top, clear of the title.
    gfx::Color selected = at({seg->frame().midX(), 72});
    EXPECT_GT(selected.b, 0.8);
    // White would pass the blue bound as well, so it is the red bound that tells the tint from an
    // unselected background.
    EXPECT_LT(selected.r, 0.3);
    gfx::Color blurred = at({355, 255});
    // Pure blue has no red and pure red has no blue, so neither stripe's own colour can pass both
    // bounds.
    EXPECT_GT(blurred.r, 0.4);
    EXPECT_GT(blurred.b, 0.4);
}
