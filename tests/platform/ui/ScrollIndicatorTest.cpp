// Scroll indicators: when they show (touch, deceleration, a flash on the clock), where they sit
// and how long they are, the per-axis switches, and the colours of the styles.

#include "TouchFixture.h"

#include "gfx/Image.h"
#include "gfx/Renderer.h"
#include "ui/ScrollView.h"

using namespace ui;
using gfx::Rect;

namespace {

class ScrollIndicatorTest : public TouchFixture {
  protected:
    void SetUp() override {
        TouchFixture::SetUp();
        scroll = ScrollView::create({0, 0, 200, 200});
        scroll->setContentSize({200, 800});
        window->addSubview(scroll);
    }
    bool shows(const std::shared_ptr<View>& bar) const {
        return bar && bar->superview() == scroll && !bar->isHidden();
    }
    std::shared_ptr<ScrollView> scroll;
};

}  // namespace

TEST_F(ScrollIndicatorTest, FlashShowsABarSizedByTheVisibleShareForHalfASecond) {
    scroll->setScrollIndicatorInsets({10, 0, 0, 0});
    auto v = scroll->verticalScrollIndicator();
    EXPECT_FALSE(shows(v)) << "nothing at rest";

    scroll->flashScrollIndicators();
    ASSERT_TRUE(shows(v));
    EXPECT_FALSE(shows(scroll->horizontalScrollIndicator()))
        << "the content is not wider than the view";
    // Track: 200 - 10 (inset) - 2 * 2.5 (margins) = 185; a quarter of the content is visible.
    EXPECT_EQ(v->frame(), (Rect{200 - 2.5 - 3, 12.5, 3, 185 / 4.0}));
    EXPECT_EQ(scroll->subviews().back(), v) << "drawn above the content";

    // At the end of the content the bar touches the bottom of its track (in content coordinates).
    scroll->setContentOffset({0, 600});
    EXPECT_NEAR(v->frame().maxY(), 600 + 200 - 2.5, 1e-9);
    wait(0.4);
    EXPECT_TRUE(shows(v));
    wait(0.2);
    EXPECT_FALSE(shows(v)) << "gone half a second after the flash";

    // Both axes share the corner; the switches keep a bar away.
    scroll->setContentSize({800, 800});
    scroll->setContentOffset({0, 0});
    scroll->flashScrollIndicators();
    auto h = scroll->horizontalScrollIndicator();
    ASSERT_TRUE(shows(h));
    EXPECT_EQ(h->frame(), (Rect{2.5, 200 - 2.5 - 3, (200 - 5 - 3) / 4.0, 3}));
    scroll->setContentOffset({0, 600});
    EXPECT_NEAR(v->frame().maxY(), 600 + 200 - 2.5 - 3, 1e-9)
        << "the vertical bar stops short of the corner";
    scroll->setShowsVerticalScrollIndicator(false);
    EXPECT_FALSE(shows(v));
    scroll->setShowsHorizontalScrollIndicator(false);
    EXPECT_FALSE(shows(h));
}

TEST_F(ScrollIndicatorTest, BarsShowWhileDraggedAndDeceleratingThroughRealTouches) {
    auto v = scroll->verticalScrollIndicator();
    down({100, 150});
    for (double y : {140.0, 120.0, 100.0}) {
        wait(0.1);
        move({100, y});
    }
    EXPECT_TRUE(scroll->isDragging());
    EXPECT_TRUE(shows(v)) << "while the content is dragged";
    wait(0.3);
    move({100, 100});
    up();
    wait(4);
    EXPECT_FALSE(shows(v)) << "once it rests again";

    // A quick flick: the bar stays while the content glides, and goes when it stops.
    drag({100, 180}, {100, 60}, 0.1);
    ASSERT_TRUE(scroll->isDecelerating());
    EXPECT_TRUE(shows(v));
    wait(4);
    EXPECT_FALSE(scroll->isDecelerating());
    EXPECT_FALSE(shows(v));
}

TEST_F(ScrollIndicatorTest, StylesDrawTheirColours) {
    struct Case {
        ScrollViewIndicatorStyle style;
        gfx::Color background;
        bool darker;  // than the background at the bar's middle
    } cases[] = {
        {ScrollViewIndicatorStyle::Default, gfx::Color::white(), true},
        {ScrollViewIndicatorStyle::Black, gfx::Color::white(), true},
        {ScrollViewIndicatorStyle::White, gfx::Color::black(), false},
    };
    for (const auto& c : cases) {
        scroll->setBackgroundColor(c.background);
        scroll->setIndicatorStyle(c.style);
        scroll->flashScrollIndicators();
        auto v = scroll->verticalScrollIndicator();
        auto image = gfx::Renderer::render(*scroll->layer(), 2);
        gfx::Color bar = image->colorAt(v->frame().center());
        gfx::Color off = image->colorAt({100, 100});
        EXPECT_EQ(bar.r < off.r - 0.2, c.darker) << int(c.style);
        EXPECT_EQ(bar.r > off.r + 0.2, !c.darker) << int(c.style);
    }
    // The default bar keeps a light rim so it also shows on dark content.
    scroll->setBackgroundColor(gfx::Color::black());
    scroll->setIndicatorStyle(ScrollViewIndicatorStyle::Default);
    auto v = scroll->verticalScrollIndicator();
    auto image = gfx::Renderer::render(*scroll->layer(), 4);
    gfx::Color rim = image->colorAt({v->frame().minX() + 0.1, v->frame().midY()});
    EXPECT_GT(rim.r, 0.2);
}
