#pragma once
// ui::FramePipeline: turns setNeedsLayout / setNeedsDisplay into one layout pass and one display
// pass at the end of the main run loop's turn, for the windows and views that asked. Any number
// of requests made in one turn (a table reload moving fifty cells, a label set three times)
// cost one pass; the app and tests get the same behaviour, since tests drive the same loop
// (runUntilIdle() is one turn). Calling layoutIfNeeded() directly still lays out at once.
//
// Order at the end of a turn: layout first (every scheduled window's tree, repeated while the
// layout itself dirties more, a bounded number of times), then display (each view that called
// setNeedsDisplay and is still in a window has its layer's content brought up to date through
// the layer display function). Views outside a window wait: attaching one to a window schedules
// that window.
//
// Main thread only. Holds windows and views weakly: a view that goes away leaves no work.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace gfx {
class Layer;
}

namespace ui {

class View;
class Window;

class FramePipeline {
  public:
    static FramePipeline& shared();
    // Forgets every pending request and the frame count (the end-of-turn observer stays).
    static void resetForTesting();

    void scheduleLayout(Window& window);
    void scheduleDisplay(View& view);
    bool hasPendingWork() const { return !layoutQueue_.empty() || !displayQueue_.empty(); }

    // Runs the layout pass and then the display pass now (the end-of-turn observer calls this).
    void runPasses();

    // Brings a layer's content up to date for the views that asked to be redrawn. The graphics
    // layer installs its content updater here; without one the layer keeps its needs-display
    // mark and is painted afresh by the renderer's next pass.
    using LayerDisplayFunction = void (*)(gfx::Layer& layer);
    static void setLayerDisplayFunction(LayerDisplayFunction function);

    // Passes that had work to do, and what the last one did.
    std::uint64_t frameCount() const { return frames_; }
    std::size_t lastLayoutWindowCount() const { return lastLayouts_; }
    std::size_t lastDisplayViewCount() const { return lastDisplays_; }

    // True once passes have run and, with none pending, the key window is visible, has a root
    // controller and content, nothing left to lay out and no animation still to end: the
    // first screen a user sees at rest. Once true it stays true (until resetForTesting).
    // Start-up waits for this, asked after each turn, before the app's first screenshot; it
    // looks at the window only when asked, so a test that never asks pays nothing.
    bool firstScreenDrawn();

  private:
    FramePipeline() = default;
    void observe();
    void layoutPass();
    void displayPass();

    std::vector<std::weak_ptr<Window>> layoutQueue_;
    std::vector<std::weak_ptr<View>> displayQueue_;
    std::uint64_t observer_ = 0;
    std::uint64_t frames_ = 0;
    std::size_t lastLayouts_ = 0;
    std::size_t lastDisplays_ = 0;
    bool running_ = false;
    bool firstScreenDrawn_ = false;
};

}  // namespace ui
