// The pop-tip bubble: its width limit per device, where it sits and where its pointer points,
// its height for wrapped text, the touches that dismiss it (or not), the auto-dismiss timer, and
// screenshots of a bubble over a word on the tablet and on a phone.

#include "ui/PopTipView.h"

#include <gtest/gtest.h>

#include "base/RunLoop.h"
#include "base/Timer.h"
#include "base/Value.h"
#include "gfx/Image.h"
#include "gfx/Renderer.h"
#include "gfx/TextMeasurer.h"
#include "testing/ScreenshotPath.h"
#include "testing/TestWorld.h"
#include "ui/Button.h"
#include "ui/DeviceProfile.h"
#include "ui/Label.h"
#include "ui/TouchRouter.h"
#include "ui/Window.h"

namespace {

struct Listener : ui::PopTipViewDelegate {
    void popTipViewWasDismissedByUser(ui::PopTipView& view) override {
        ++calls;
        last = &view;
    }
    int calls = 0;
    ui::PopTipView* last = nullptr;
};

class PopTipViewTest : public TestWorld {
  protected:
    void SetUp() override {
        TestWorld::SetUp();
        ui::DeviceProfile::select("tablet");
        window = ui::Window::create();
        window->makeKeyAndVisible();
        container = ui::View::create(window->bounds());
        window->addSubview(container);
    }
    // Every character 5 points wide and every line 12 high at the 10-point font used here.
    std::shared_ptr<ui::PopTipView> bubble(std::string message) {
        auto tip = ui::PopTipView::create(std::move(message));
        tip->setTextFont(gfx::Font::systemFont(10));
        tip->setCornerRadius(10);
        tip->setPointerSize(12);
        tip->setSidePadding(2);
        tip->setTopMargin(2);
        return tip;
    }
    std::shared_ptr<ui::View> target(const gfx::Rect& frame,
                                     const std::shared_ptr<ui::View>& parent = nullptr) {
        auto t = ui::View::create(frame);
        (parent ? parent : container)->addSubview(t);
        return t;
    }
    void touch(gfx::Point p) {
        ui::TouchRouter::shared().dispatch(*window, {{1, ui::TouchPhase::Began, p, 1}});
        base::RunLoop::main().runFor(0.05);
        ui::TouchRouter::shared().dispatch(*window, {{1, ui::TouchPhase::Ended, p, 1}});
    }

    gfx::ScopedTextMeasurer measurer{std::make_shared<gfx::FixedAdvanceMeasurer>(0.5, 1.2)};
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::View> container;
    std::shared_ptr<Listener> listener = std::make_shared<Listener>();
};

TEST_F(PopTipViewTest, WidthLimitByDeviceAndMaximumWidth) {
    struct Case {
        double container, maximum;
        bool tablet;
        double limit;
    };
    const Case cases[] = {
        {1024, 0, true, 341},     {768, 0, true, 256},      {320, 0, false, 213},
        {375, 0, false, 250},     {1024, 300, true, 300},   {320, 200, false, 200},
        {1024, 1024, true, 1004}, {1024, 2000, true, 1004}, {320, 320, false, 310},
        {320, 999, false, 310},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(ui::PopTipView::widthLimit(c.container, c.maximum, c.tablet), c.limit)
            << c.container << " / " << c.maximum << (c.tablet ? " tablet" : " phone");
    }

    // On a phone 320 points wide a long message wraps within 213 points.
    ui::DeviceProfile::select("phone-4");
    auto phone = ui::Window::create();
    auto box = ui::View::create({0, 0, 320, 568});
    phone->addSubview(box);
    auto word = ui::View::create({140, 100, 40, 20});
    box->addSubview(word);
    std::string words;
    for (int i = 0; i < 60; ++i) words += "ab ";
    auto tip = bubble(words);
    tip->presentPointingAtView_inView_animated(word, box, false);
    const double textWidth = tip->bubbleSize().width - 20;
    EXPECT_LE(textWidth, 213);
    EXPECT_GT(textWidth, 213 - 15) << "lines are filled up to the limit";
    EXPECT_GT(tip->bubbleSize().height - 40, 12) << "the message wraps";
}

// Container 1024 x 768 on the tablet; the message is 50 x 12 points, so the bubble is 70 x 52
// and the view 74 high (pointer 12 + bubble 52 + 10).
TEST_F(PopTipViewTest, PlacementAndPointerTable) {
    using D = ui::PointDirection;
    struct Case {
        const char* name;
        gfx::Rect target;
        D preferred;
        D direction;
        gfx::Rect frame;
        double pointerX;  // from the bubble's left edge
        double bubbleY;   // in the view
    };
    const Case cases[] = {
        {"upper half, any: below, pointing up",
         {500, 100, 40, 20},
         D::Any,
         D::Up,
         {483, 122, 74, 74},
         35,
         12},
        {"lower half, any: above, pointing down",
         {500, 600, 40, 20},
         D::Any,
         D::Down,
         {483, 526, 74, 74},
         35,
         8},
        {"up asked for in the lower half",
         {500, 600, 40, 20},
         D::Up,
         D::Up,
         {483, 622, 74, 74},
         35,
         12},
        {"down asked for in the upper half",
         {500, 100, 40, 20},
         D::Down,
         D::Down,
         {483, 26, 74, 74},
         35,
         8},
        // The bubble stays at the side padding; only the pointer moves, never into the corner
        // (radius 10 + pointer 12 from the bubble's edge).
        {"left edge", {0, 100, 20, 20}, D::Any, D::Up, {0, 122, 74, 74}, 22, 12},
        {"right edge", {1004, 100, 20, 20}, D::Any, D::Up, {950, 122, 74, 74}, 48, 12},
    };
    for (const auto& c : cases) {
        auto t = target(c.target);
        auto tip = bubble("abcdefghij");
        tip->setPreferredPointDirection(c.preferred);
        tip->presentPointingAtView_inView_animated(t, container, false);
        EXPECT_EQ(tip->superview(), container) << c.name;
        EXPECT_EQ(tip->targetObject(), t) << c.name;
        EXPECT_EQ(tip->bubbleSize(), gfx::Size(70, 52)) << c.name;
        EXPECT_EQ(tip->pointDirection(), c.direction) << c.name;
        EXPECT_EQ(tip->frame(), c.frame) << c.name;
        EXPECT_DOUBLE_EQ(tip->targetPoint().x, c.pointerX) << c.name;
        EXPECT_DOUBLE_EQ(tip->bubbleFrame().y(), c.bubbleY) << c.name;
        EXPECT_EQ(tip->contentFrame(), tip->bubbleFrame().offsetBy(10, 20)) << c.name;
        tip->dismissAnimated(false);
        t->removeFromSuperview();
    }
}

TEST_F(PopTipViewTest, TargetsOutsideTheContainerAreReachedFromItsEdge) {
    // A container lower in a page: a target above it gets the bubble at the container's top,
    // pointing up; one below it, at its bottom, pointing down, whatever was asked for.
    auto page = container;
    auto inner = ui::View::create({0, 200, 1024, 400});
    page->addSubview(inner);
    auto above = target({500, 50, 40, 20}, page);
    auto below = target({500, 700, 40, 20}, page);
    auto tip = bubble("abcdefghij");
    tip->setPreferredPointDirection(ui::PointDirection::Down);
    tip->presentPointingAtView_inView_animated(above, inner, false);
    EXPECT_EQ(tip->pointDirection(), ui::PointDirection::Up);
    EXPECT_DOUBLE_EQ(tip->frame().y(), 2);
    tip->dismissAnimated(false);

    tip->setPreferredPointDirection(ui::PointDirection::Up);
    tip->presentPointingAtView_inView_animated(below, inner, false);
    EXPECT_EQ(tip->pointDirection(), ui::PointDirection::Down);
    EXPECT_DOUBLE_EQ(tip->frame().y(), 400 - 74);
}

TEST_F(PopTipViewTest, HeightKeepsTwiceTheRadiusAboveAndBelowTheLines) {
    auto t = target({500, 100, 40, 20});
    struct Case {
        std::string message, title;
        double maxWidth;
        gfx::Size bubble;
    };
    const Case cases[] = {
        {"abcdefghij", "", 0, {70, 52}},                   // one line: 12 + 4 × 10
        {"abcdefghij klmnopqrst", "", 60, {70, 72}},       // two lines: 12 + 8 + 12 + 40
        {"abcdefghij klmnopqrst", "Title", 60, {70, 84}},  // a title line of 12 on top
        {"abc", "A longer title", 0, {90, 64}},            // the title sets the width
    };
    for (const auto& c : cases) {
        auto tip = bubble(c.message);
        tip->setTitle(c.title);
        tip->setTitleFont(gfx::Font::systemFont(10));
        tip->setMaxWidth(c.maxWidth);
        tip->presentPointingAtView_inView_animated(t, container, false);
        EXPECT_EQ(tip->bubbleSize(), c.bubble) << c.message << " / " << c.title;
        tip->dismissAnimated(false);
    }
}

TEST_F(PopTipViewTest, TouchesDismissOrPassOnAsSet) {
    auto t = target({500, 100, 40, 20});
    auto tip = bubble("abcdefghij");
    tip->setDelegate(listener);
    const gfx::Point onBubble{520, 160};

    // Tap-to-dismiss off: the bubble stays and nobody is told.
    tip->setDisableTapToDismiss(true);
    tip->presentPointingAtView_inView_animated(t, container, false);
    touch(onBubble);
    base::RunLoop::main().runFor(0.5);
    EXPECT_EQ(tip->superview(), container);
    EXPECT_EQ(listener->calls, 0);

    // On: the touch lights the bubble up, the delegate hears at once, the bubble fades out and
    // is cleaned up, ready to be shown again.
    tip->setDisableTapToDismiss(false);
    touch(onBubble);
    EXPECT_EQ(listener->calls, 1);
    EXPECT_EQ(listener->last, tip.get());
    EXPECT_TRUE(tip->highlight());
    base::RunLoop::main().runFor(0.5);
    EXPECT_FALSE(tip->superview());
    EXPECT_FALSE(tip->highlight());
    EXPECT_FALSE(tip->targetObject());

    // Tap anywhere: a touch far from the bubble dismisses it too, and the full-container button
    // goes with it.
    tip->setDismissTapAnywhere(true);
    tip->presentPointingAtView_inView_animated(t, container, false);
    ASSERT_TRUE(tip->dismissTarget());
    EXPECT_EQ(tip->dismissTarget()->frame(), container->bounds());
    EXPECT_EQ(tip->dismissTarget()->superview(), container);
    auto button = tip->dismissTarget();
    touch({100, 700});
    EXPECT_EQ(listener->calls, 2);
    base::RunLoop::main().runFor(0.5);
    EXPECT_FALSE(tip->superview());
    EXPECT_FALSE(button->superview());
    EXPECT_FALSE(tip->dismissTarget());
}

TEST_F(PopTipViewTest, AutoDismissFiresOnceAndTellsTheDelegate) {
    auto t = target({500, 100, 40, 20});
    for (const bool animated : {false, true}) {
        auto tip = bubble("abcdefghij");
        tip->setDelegate(listener);
        tip->presentPointingAtView_inView_animated(t, container, true);
        tip->autoDismissAnimated_atTimeInterval(animated, 3);
        ASSERT_TRUE(tip->autoDismissTimer());
        EXPECT_TRUE(tip->autoDismissTimer()->userInfo().get("animated").boolValue() == animated);
        base::RunLoop::main().runFor(2.9);
        EXPECT_EQ(tip->superview(), container) << animated;
        base::RunLoop::main().runFor(0.5);
        EXPECT_FALSE(tip->superview()) << animated;
        EXPECT_FALSE(tip->autoDismissTimer()) << animated;
    }
    EXPECT_EQ(listener->calls, 2);

    // Dismissed by its owner before the time: the timer goes with it, nobody is told.
    auto tip = bubble("abcdefghij");
    tip->setDelegate(listener);
    tip->presentPointingAtView_inView_animated(t, container, false);
    tip->autoDismissAnimated_atTimeInterval(false, 1);
    tip->dismissAnimated(false);
    base::RunLoop::main().runFor(2);
    EXPECT_EQ(listener->calls, 2);
}

// A bubble over a word of a sentence, with the real fonts, on the tablet and on a phone.
TEST(PopTipViewScreenshot, BubbleOverAWord) {
    struct Case {
        const char* device;
        const char* file;
        double fontSize;
        const char* after;
    };
    const Case cases[] = {{"tablet", "poptip_word_tablet.png", 28, "through the valley."},
                          {"phone-4.7", "poptip_word_phone.png", 17, "slowly."}};
    for (const auto& c : cases) {
        base::resetAllForTesting();
        ui::DeviceProfile::select(c.device);
        auto window = ui::Window::create();
        window->setBackgroundColor(gfx::Color::fromRGB255(250, 248, 240));
        window->makeKeyAndVisible();
        const double w = window->bounds().width();
        auto before = ui::Label::create();
        auto word = ui::Label::create();
        auto after = ui::Label::create();
        double x = w * 0.12;
        const double y = window->bounds().height() * 0.55;
        for (auto& [label, text] : std::vector<std::pair<std::shared_ptr<ui::Label>, std::string>>{
                 {before, "The river was"}, {word, "meandering"}, {after, c.after}}) {
            label->setText(text);
            label->setFont(gfx::Font::systemFont(c.fontSize));
            label->setTextColor(gfx::Color::fromRGB255(40, 40, 40));
            label->sizeToFit();
            label->setFrame({x, y, label->frame().width(), label->frame().height()});
            x += label->frame().width() + c.fontSize * 0.3;
            window->addSubview(label);
        }
        word->setTextColor(gfx::Color::fromRGB255(20, 110, 200));

        auto tip = ui::PopTipView::createWithTitle_message(
            "meander",
            "To follow a winding course, turning this way and that, like a river "
            "across a plain.");
        tip->setTitleFont(gfx::Font::boldSystemFont(c.fontSize * 0.7));
        tip->setTextFont(gfx::Font::systemFont(c.fontSize * 0.6));
        tip->presentPointingAtView_inView_animated(word, window, false);
        EXPECT_EQ(tip->pointDirection(), ui::PointDirection::Down) << c.device;
        const gfx::Point pointer = tip->convertPoint_toView(
            {tip->targetPoint().x + tip->sidePadding(), tip->targetPoint().y}, window.get());
        EXPECT_LE(pointer.y, word->frame().y()) << "the pointer stops above the word";
        EXPECT_NEAR(pointer.x, word->frame().midX(), 1) << "and points at its middle";
        EXPECT_GE(tip->frame().x(), 0);
        EXPECT_LE(tip->frame().maxX(), w);
        base::RunLoop::main().runUntilIdle();

        auto shot = gfx::Renderer::render(*window->layer(), 2);
        ASSERT_TRUE(shot);
        ASSERT_TRUE(shot->writePng(ui::testing::screenshotPath(c.file)));
        // Inside the bubble it is the bubble's colour, beside the pointer the page shows.
        const gfx::Rect bubbleRect = tip->convertRect_toView(tip->bubbleFrame(), window.get());
        const gfx::Color inside = shot->colorAt({bubbleRect.x() + 7, bubbleRect.midY()});
        EXPECT_LT(inside.r, 0.6) << c.device;
        const gfx::Color beside = shot->colorAt({pointer.x + 14, pointer.y - 2});
        EXPECT_GT(beside.r, 0.9) << c.device;
    }
    base::resetAllForTesting();
}

}  // namespace
