// The frame pipeline: layout and display requests made during a turn become one layout pass and
// one display pass at the turn's end, layout first, for views in a window only; start-up's
// "first screen drawn" waits for a settled key window; UI calls off the main thread stop a
// Debug build.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "base/RunLoop.h"
#include "gfx/Layer.h"
#include "ui/Application.h"
#include "ui/DeviceProfile.h"
#include "ui/FramePipeline.h"
#include "ui/RootController.h"
#include "ui/View.h"
#include "ui/Window.h"

using namespace ui;

namespace {

std::vector<std::string>* eventLog = nullptr;

// Logs its layout passes and, through the layer display function, its display passes.
struct LoggingView : View {
    using View::View;
    std::string name;
    std::vector<std::shared_ptr<View>> dirtyOnLayout;  // marked from inside layoutSubviews
    void layoutSubviews() override {
        if (eventLog) eventLog->push_back("layout " + name);
        for (auto& v : dirtyOnLayout) v->setNeedsDisplay();
    }
};

void logDisplay(gfx::Layer& layer) {
    if (eventLog) eventLog->push_back("display " + layer.name());
}

struct FixedRoot : RootController {
    std::shared_ptr<View> view = View::create();
    std::shared_ptr<View> rootView() override { return view; }
};

struct FramePipelineTest : ::testing::Test {
    void SetUp() override {
        base::RunLoop::resetForTesting();
        DeviceProfile::resetForTesting();
        Application::resetForTesting();
        eventLog = &log;
        FramePipeline::setLayerDisplayFunction(&logDisplay);
        window = Window::create({0, 0, 320, 480});
        window->makeKeyAndVisible();
        base::RunLoop::main().runUntilIdle();
    }
    void TearDown() override {
        FramePipeline::setLayerDisplayFunction(nullptr);
        eventLog = nullptr;
    }
    std::shared_ptr<LoggingView> make(const std::string& name) {
        auto v = View::make<LoggingView>(gfx::Rect{0, 0, 100, 100});
        v->name = name;
        v->layerRef().setName(name);
        return v;
    }
    std::vector<std::string> log;
    std::shared_ptr<Window> window;
};

TEST_F(FramePipelineTest, ManyRequestsInOneTurnCostOnePassOfEachKind) {
    auto v = make("v");
    window->addSubview(v);
    base::RunLoop::main().runUntilIdle();
    log.clear();

    const auto framesBefore = FramePipeline::shared().frameCount();
    for (int i = 0; i < 20; ++i) {
        v->setNeedsLayout();
        v->setFrame({0, 0, 100.0 + i, 100});
        v->setNeedsDisplay();
    }
    EXPECT_TRUE(log.empty()) << "nothing runs inside the turn";
    base::RunLoop::main().runUntilIdle();
    EXPECT_EQ(log, (std::vector<std::string>{"layout v", "display v"}));
    EXPECT_EQ(FramePipeline::shared().frameCount(), framesBefore + 1);
    EXPECT_FALSE(v->needsLayout());

    log.clear();
    base::RunLoop::main().runUntilIdle();
    EXPECT_TRUE(log.empty()) << "a clean turn does no pass";
}

// Content marked stale from inside layoutSubviews is displayed in the same turn, after every
// layout; a drawing view is displayed once when it first shows; a view outside any window waits
// until it joins one; a view that goes away before the turn's end is skipped.
TEST_F(FramePipelineTest, LayoutComesFirstAndOnlyViewsInAWindowAreDone) {
    auto parent = make("parent");
    auto child = make("child");
    auto loose = make("loose");
    parent->dirtyOnLayout = {child};
    window->addSubview(parent);
    parent->addSubview(child);
    {
        auto doomed = make("doomed");
        window->addSubview(doomed);
        doomed->setNeedsDisplay();
        doomed->removeFromSuperview();
    }
    loose->setNeedsLayout();
    loose->setNeedsDisplay();
    base::RunLoop::main().runUntilIdle();
    EXPECT_EQ(log, (std::vector<std::string>{"layout parent", "layout child", "display parent",
                                             "display child"}));

    log.clear();
    window->addSubview(loose);
    base::RunLoop::main().runUntilIdle();
    EXPECT_EQ(log, (std::vector<std::string>{"layout loose", "display loose"}));
}

// A test (or the renderer) that lays out at once still can; the end-of-turn pass then finds
// nothing left to do.
TEST_F(FramePipelineTest, DirectLayoutIfNeededStillWorksAndLeavesNothingForTheTurn) {
    auto v = make("v");
    window->addSubview(v);
    window->layoutIfNeeded();
    EXPECT_EQ(log, (std::vector<std::string>{"layout v"}));
    base::RunLoop::main().runUntilIdle();
    EXPECT_EQ(log, (std::vector<std::string>{"layout v", "display v"})) << "laid out only once";
}

TEST_F(FramePipelineTest, FirstScreenWaitsForARootViewLaidOutAndAtRest) {
    auto& pipeline = FramePipeline::shared();
    EXPECT_FALSE(pipeline.firstScreenDrawn()) << "no root controller yet";
    auto root = std::make_shared<FixedRoot>();
    window->setRootViewController(root);
    View::animate(0.5, [&] { root->view->setAlpha(0.5); });
    base::RunLoop::main().runUntilIdle();
    EXPECT_FALSE(pipeline.firstScreenDrawn()) << "still fading";
    base::RunLoop::main().runFor(0.6);
    EXPECT_TRUE(pipeline.firstScreenDrawn());
}

#ifndef NDEBUG
TEST(FramePipelineDeathTest, UiCallsOffTheMainThreadStopADebugBuild) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            base::RunLoop::resetForTesting();
            auto v = View::create();
            std::thread([&] { v->setNeedsLayout(); }).join();
        },
        "setNeedsLayout.*off the main thread");
}
#endif

}  // namespace
