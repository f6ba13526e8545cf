// The drawing panel under a finger, on the tablet (1024 x 768 points at scale 2), holding 200
// finished pen strokes:
//  - StrokeMove: one finger movement as the panel answers it: the stroke in progress extended
//    and the panel's content drawn anew (the cached picture of the finished strokes, then the
//    stroke in progress on top). The stroke in progress is restarted every 64 moves so that its
//    length stays that of a real stroke.
//  - RedrawAllStrokes: rebuilding the cached picture of the 200 strokes, as undo and redo do
//    (from the panel's kept picture of all but its last few strokes).
// The counter "ratio" is the time / 16.7 ms (one frame at 60 Hz): below 1 keeps up.
// Judge it on a Release build.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>

#include "base/RunLoop.h"
#include "gfx/Canvas.h"
#include "src/Common/widgets/ScribboView.h"
#include "ui/DeviceProfile.h"

namespace {

constexpr double kFrameBudget = 1.0 / 60;
constexpr int kStrokes = 200;
constexpr int kMovesPerStroke = 64;

// A wavy stroke across the panel, `n` moves long, different for each `seed`.
gfx::Point strokePoint(int seed, int i) {
    const double y0 = 20 + (seed * 37) % 720;
    const double x0 = 10 + (seed * 53) % 400;
    return {x0 + i * 9.0, y0 + 25 * std::sin(i * 0.35 + seed)};
}

std::shared_ptr<ScribboView> makePanel() {
    ui::DeviceProfile::resetForTesting();
    auto panel = ScribboView::create(gfx::Rect(0, 0, 1024, 768));
    panel->setLineWidth(6);
    for (int s = 0; s < kStrokes; ++s) {
        panel->setLineColor(gfx::Color::fromRGB255((s * 71) % 255, (s * 29) % 255, 120));
        panel->initCurrentTool(strokePoint(s, 0));
        for (int i = 1; i <= kMovesPerStroke; ++i)
            panel->drawLineFormPoint_toPoint(strokePoint(s, i - 1), strokePoint(s, i));
        panel->actionForTouchesEnd();
    }
    base::RunLoop::main().runUntilIdle();
    return panel;
}

void report(benchmark::State& state, double seconds) {
    const double each = state.iterations() ? seconds / double(state.iterations()) : 0;
    state.counters["ms"] = benchmark::Counter(each * 1000);
    state.counters["ratio"] = benchmark::Counter(each / kFrameBudget);
}

void StrokeMove(benchmark::State& state) {
    auto panel = makePanel();
    const gfx::Rect bounds = panel->bounds();
    gfx::Canvas canvas(bounds.size, false, 2);
    int move = 0;
    const int seed = kStrokes + 1;
    double spent = 0;
    for (auto _ : state) {
        if (move == kMovesPerStroke || move == 0) {
            state.PauseTiming();
            // Drop the previous stroke in progress without adding it to the picture.
            if (panel->currentTool()) {
                panel->actionForTouchesEnd();
                panel->undoLatestStep();
            }
            panel->initCurrentTool(strokePoint(seed, 0));
            move = 0;
            state.ResumeTiming();
        }
        const auto start = std::chrono::steady_clock::now();
        ++move;
        panel->drawLineFormPoint_toPoint(strokePoint(seed, move - 1), strokePoint(seed, move));
        canvas.clearRect(bounds);
        panel->draw(canvas, bounds);
        spent += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    if (panel->pathArray().size() < kStrokes) state.SkipWithError("the strokes were not kept");
    report(state, spent);
}
BENCHMARK(StrokeMove)->Unit(benchmark::kMicrosecond);

void RedrawAllStrokes(benchmark::State& state) {
    auto panel = makePanel();
    double spent = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        panel->updateCacheImage(true);
        spent += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    report(state, spent);
}
BENCHMARK(RedrawAllStrokes)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
