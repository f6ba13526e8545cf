// Scroll views without touches: animated offsets on the clock, scrolling a rectangle into
// view, and zooming through the delegate's view.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "base/RunLoop.h"
#include "testing/TestWorld.h"
#include "ui/Application.h"
#include "ui/DeviceProfile.h"
#include "ui/Screen.h"
#include "ui/ScrollView.h"

using namespace ui;
using gfx::Point;
using gfx::Rect;

namespace {

struct ScrollRecorder : ScrollViewDelegate {
    std::vector<std::string> calls;
    std::vector<Point> offsets;
    std::shared_ptr<View> zoomView;
    void scrollViewDidScroll(ScrollView& s) override {
        calls.push_back("scroll");
        offsets.push_back(s.contentOffset());
    }
    void scrollViewDidEndScrollingAnimation(ScrollView&) override {
        calls.push_back("endAnimation");
    }
    void scrollViewDidEndDecelerating(ScrollView&) override { calls.push_back("endDecelerating"); }
    std::shared_ptr<View> viewForZoomingInScrollView(ScrollView&) override { return zoomView; }
    void scrollViewDidZoom(ScrollView&) override { calls.push_back("zoom"); }
};

struct ScrollViewTest : TestWorld {
    void SetUp() override {
        TestWorld::SetUp();
        recorder = std::make_shared<ScrollRecorder>();
        scroll = ScrollView::create({0, 0, 320, 480});
        scroll->setContentSize({640, 2000});
        scroll->setDelegate(recorder);
    }
    std::shared_ptr<ScrollRecorder> recorder;
    std::shared_ptr<ScrollView> scroll;
};

TEST_F(ScrollViewTest, AnimatedOffsetMovesOnTheClockAndReportsItsEnd) {
    scroll->setContentOffset_animated({0, 300}, true);
    EXPECT_EQ(scroll->contentOffset(), Point(0, 0));  // nothing moves before the clock does
    EXPECT_TRUE(scroll->isScrollAnimating());
    base::RunLoop::main().runFor(0.15);
    double mid = scroll->contentOffset().y;
    EXPECT_GT(mid, 0);
    EXPECT_LT(mid, 300);
    base::RunLoop::main().runFor(0.2);
    EXPECT_EQ(scroll->contentOffset(), Point(0, 300));
    EXPECT_FALSE(scroll->isScrollAnimating());
    ASSERT_GE(recorder->calls.size(), 3u);
    EXPECT_EQ(recorder->calls.back(), "endAnimation");
    EXPECT_EQ(std::count(recorder->calls.begin(), recorder->calls.end(), "endAnimation"), 1);
    // Offsets only grow on the way (ease in-out, no overshoot).
    for (std::size_t i = 1; i < recorder->offsets.size(); ++i)
        EXPECT_GE(recorder->offsets[i].y, recorder->offsets[i - 1].y);

    // A plain set stops a running animation where it is, without an end report.
    recorder->calls.clear();
    scroll->setContentOffset_animated({0, 0}, true);
    base::RunLoop::main().runFor(0.1);
    scroll->setContentOffset({0, 50});
    base::RunLoop::main().runFor(1);
    EXPECT_EQ(scroll->contentOffset(), Point(0, 50));
    EXPECT_EQ(std::count(recorder->calls.begin(), recorder->calls.end(), "endAnimation"), 0);
}

TEST_F(ScrollViewTest, AnimationStepsLandOnDevicePixelsAndEndOnTheTarget) {
    // Content that only moves keeps its drawing when it moves by whole device pixels.
    const double scale = Screen::mainScreen().scale();
    ASSERT_GT(scale, 0);
    scroll->setContentOffset_animated({0, 300.3}, true);
    base::RunLoop::main().runFor(1);
    ASSERT_GE(recorder->offsets.size(), 3u);
    for (std::size_t i = 0; i + 1 < recorder->offsets.size(); ++i) {
        const double y = recorder->offsets[i].y * scale;
        EXPECT_DOUBLE_EQ(y, std::round(y)) << "step " << i;
    }
    EXPECT_EQ(recorder->offsets.back(), Point(0, 300.3));
}

TEST_F(ScrollViewTest, ScrollRectToVisibleMovesTheLeast) {
    struct Case {
        Point start;
        Rect rect;
        Point want;
    } cases[] = {
        {{0, 0}, {10, 100, 50, 50}, {0, 0}},      // already visible
        {{0, 0}, {10, 600, 50, 50}, {0, 170}},    // below: bottom edge comes in
        {{0, 500}, {10, 100, 50, 50}, {0, 100}},  // above: top edge comes in
        {{0, 0}, {400, 10, 50, 50}, {130, 0}},    // to the right
        {{0, 0}, {0, 1900, 50, 400}, {0, 1520}},  // past the end: clamped to the content
        {{0, 0}, {0, 700, 50, 900}, {0, 700}},    // taller than the view: its top shows
    };
    for (const auto& k : cases) {
        scroll->setContentOffset(k.start);
        scroll->scrollRectToVisible_animated(k.rect, false);
        EXPECT_EQ(scroll->contentOffset(), k.want) << k.rect;
    }
    EXPECT_EQ(scroll->maximumContentOffset(), Point(320, 1520));
    scroll->setContentInset({20, 0, 30, 0});
    EXPECT_EQ(scroll->minimumContentOffset(), Point(0, -20));
    EXPECT_EQ(scroll->maximumContentOffset(), Point(320, 1550));
}

TEST_F(ScrollViewTest, ZoomScalesTheDelegatesViewWithinLimits) {
    recorder->zoomView = View::create({0, 0, 320, 480});
    scroll->addSubview(recorder->zoomView);
    scroll->setMinimumZoomScale(0.5);
    scroll->setMaximumZoomScale(3);
    struct Case {
        double asked, got;
    } cases[] = {{2, 2}, {10, 3}, {0.1, 0.5}, {1, 1}};
    for (const auto& k : cases) {
        scroll->setZoomScale(k.asked);
        EXPECT_EQ(scroll->zoomScale(), k.got);
        EXPECT_EQ(scroll->contentSize(), gfx::Size(320 * k.got, 480 * k.got));
        EXPECT_EQ(recorder->zoomView->frame(), Rect(0, 0, 320 * k.got, 480 * k.got));
    }
    EXPECT_EQ(std::count(recorder->calls.begin(), recorder->calls.end(), "zoom"), 4);
    // Zooming to a rectangle fills the view with it.
    scroll->zoomToRect_animated({80, 120, 160, 240}, false);
    EXPECT_EQ(scroll->zoomScale(), 2);
    EXPECT_EQ(scroll->contentOffset(), Point(160, 240));
}

}  // namespace
