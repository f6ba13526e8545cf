#include "ui/FramePipeline.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "base/RunLoop.h"
#include "gfx/Animation.h"
#include "gfx/Layer.h"
#include "ui/Application.h"
#include "ui/MainThread.h"
#include "ui/Window.h"

namespace ui {

#ifndef NDEBUG
void detail::assertMainThread(const char* function) {
    if (base::isMainThread()) return;
    std::fprintf(stderr,
                 "ui: %s called off the main thread; post the change to the main run loop\n",
                 function);
    std::abort();
}
#endif

namespace {

// A layout pass whose layoutSubviews keep dirtying views that were already laid out gets this
// many rounds in one turn; what is left waits for the next turn rather than spinning here.
constexpr int kMaxLayoutRounds = 8;

FramePipeline::LayerDisplayFunction layerDisplay = nullptr;

// An animation that is still to end (kept finished ones and endless ones do not hold a screen
// from being at rest: a spinner turns forever on a finished screen).
bool hasEndingAnimation(const gfx::Layer& layer) {
    if (layer.hasAnimations()) {
        for (const auto& key : layer.animationKeys()) {
            auto a = layer.animationForKey(key);
            if (a && a->isRemovedOnCompletion() && std::isfinite(a->activeDuration())) return true;
        }
    }
    for (const auto& sub : layer.sublayers())
        if (hasEndingAnimation(*sub)) return true;
    return false;
}

bool treeNeedsLayout(const View& view) {
    if (view.needsLayout()) return true;
    for (const auto& sub : view.subviews())
        if (treeNeedsLayout(*sub)) return true;
    return false;
}

}  // namespace

FramePipeline& FramePipeline::shared() {
    static FramePipeline* pipeline =
        new FramePipeline();  // never destroyed: views may outlive statics
    return *pipeline;
}

void FramePipeline::resetForTesting() {
    FramePipeline& p = shared();
    for (auto& w : p.layoutQueue_)
        if (auto window = w.lock()) window->layoutScheduled_ = false;
    for (auto& v : p.displayQueue_)
        if (auto view = v.lock()) view->displayQueued_ = false;
    p.layoutQueue_.clear();
    p.displayQueue_.clear();
    p.frames_ = 0;
    p.lastLayouts_ = p.lastDisplays_ = 0;
    p.firstScreenDrawn_ = false;
}

void FramePipeline::setLayerDisplayFunction(LayerDisplayFunction function) {
    layerDisplay = function;
}

void FramePipeline::observe() {
    if (observer_) return;
    observer_ = base::RunLoop::main().addEndOfTurnObserver([this] {
        if (hasPendingWork()) runPasses();
    });
}

void FramePipeline::scheduleLayout(Window& window) {
    if (window.layoutScheduled_) return;
    auto weak = window.weak_from_this();
    if (weak.expired()) return;  // still being constructed: it schedules itself when shown
    window.layoutScheduled_ = true;
    layoutQueue_.push_back(std::static_pointer_cast<Window>(weak.lock()));
    observe();
}

void FramePipeline::scheduleDisplay(View& view) {
    if (view.displayQueued_) return;
    auto self = view.weak_from_this().lock();
    if (!self) return;  // still being constructed: not in a window yet
    view.displayQueued_ = true;
    displayQueue_.push_back(std::static_pointer_cast<View>(self));
    observe();
}

void FramePipeline::runPasses() {
    if (running_) return;  // a layoutSubviews that spins the loop does not start a pass inside one
    UI_ASSERT_MAIN_THREAD();
    running_ = true;
    layoutPass();
    displayPass();
    ++frames_;
    running_ = false;
}

void FramePipeline::layoutPass() {
    lastLayouts_ = 0;
    for (int round = 0; round < kMaxLayoutRounds && !layoutQueue_.empty(); ++round) {
        auto queue = std::move(layoutQueue_);
        layoutQueue_.clear();
        for (auto& weak : queue) {
            auto window = weak.lock();
            if (!window) continue;
            window->layoutScheduled_ = false;
            window->layoutIfNeeded();
            ++lastLayouts_;
        }
    }
}

void FramePipeline::displayPass() {
    lastDisplays_ = 0;
    auto queue = std::move(displayQueue_);
    displayQueue_.clear();
    for (auto& weak : queue) {
        auto view = weak.lock();
        if (!view) continue;
        view->displayQueued_ = false;
        if (!view->layerRef().needsDisplay() || !view->window()) continue;
        if (layerDisplay) layerDisplay(view->layerRef());
        ++lastDisplays_;
    }
}

bool FramePipeline::firstScreenDrawn() {
    if (firstScreenDrawn_) return true;
    if (frames_ == 0 || running_ || hasPendingWork()) return false;
    auto window = Application::sharedApplication().keyWindow();
    // The root controller's view may have made way for a controller presented over it, so any
    // content in the window counts.
    if (!window || window->isHidden() || !window->rootViewController() ||
        window->subviews().empty())
        return false;
    if (treeNeedsLayout(*window) || hasEndingAnimation(window->layerRef())) return false;
    firstScreenDrawn_ = true;
    return true;
}

}  // namespace ui
