// The cost of drawing a full tablet frame: 1024 x 768 points at scale 2 (2048 x 1536 pixels) on
// a white background, 200 labels in a grid, rendered by gfx::Renderer into an image as a
// screenshot or the desktop window gets it.
//  - FullFrame: every label asks to be redrawn before each frame (text laid out and drawn).
//  - UnchangedFrame: the same frame again with nothing changed.
//  - ShadowedLabels: a full frame of 200 labels that each draw a text shadow.
// The counter "ratio" is the frame time / 16.7 ms (one frame at 60 Hz): below 1 keeps up.
// Judge it on a Release build.

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "base/RunLoop.h"
#include "gfx/Image.h"
#include "gfx/Renderer.h"
#include "ui/Label.h"
#include "ui/View.h"

namespace {

constexpr double kFrameBudget = 1.0 / 60;
constexpr int kLabels = 200;

struct Scene {
    std::shared_ptr<ui::View> root;
    std::vector<std::shared_ptr<ui::Label>> labels;
};

Scene makeScene(bool shadows) {
    Scene s;
    s.root = ui::View::create({0, 0, 1024, 768});
    s.root->setBackgroundColor(gfx::Color::white());
    const int columns = 8;
    const double w = 1024.0 / columns, h = 768.0 / (kLabels / columns);
    for (int i = 0; i < kLabels; ++i) {
        auto label =
            ui::Label::create({(i % columns) * w + 4, (i / columns) * h + 2, w - 8, h - 4});
        label->setText("Lesson " + std::to_string(i + 1) + " · 单词");
        label->setFont(gfx::Font::systemFont(15));
        label->setTextColor(gfx::Color(0.1, 0.2, 0.4, 1));
        if (shadows) {
            label->setShadowColor(gfx::Color(0, 0, 0, 0.5));
            label->setShadowOffset({1, 1});
        }
        s.root->addSubview(label);
        s.labels.push_back(label);
    }
    return s;
}

gfx::ImagePtr renderFrame(const Scene& s) {
    gfx::Renderer::Options o;
    o.scale = 2;
    o.opaque = true;
    return gfx::Renderer::render(*s.root->layer(), o);
}

void reportRatio(benchmark::State& state, double seconds) {
    double perFrame = state.iterations() ? seconds / double(state.iterations()) : 0;
    state.counters["frame_ms"] = benchmark::Counter(perFrame * 1000);
    state.counters["ratio"] = benchmark::Counter(perFrame / kFrameBudget);
}

// Times the frames only; marking the labels for redrawing is left out.
void runFrames(benchmark::State& state, const Scene& scene, bool redrawAll) {
    double spent = 0;
    for (auto _ : state) {
        if (redrawAll)
            for (auto& l : scene.labels) l->setNeedsDisplay();
        auto start = std::chrono::steady_clock::now();
        auto image = renderFrame(scene);
        benchmark::DoNotOptimize(image);
        image.reset();  // handed back before the next frame, as a window host does
        double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        spent += t;
        state.SetIterationTime(t);
    }
    reportRatio(state, spent);
}

void BM_FullFrame(benchmark::State& state) {
    base::RunLoop::resetForTesting();
    Scene scene = makeScene(false);
    runFrames(state, scene, true);
}

void BM_UnchangedFrame(benchmark::State& state) {
    base::RunLoop::resetForTesting();
    Scene scene = makeScene(false);
    renderFrame(scene);
    runFrames(state, scene, false);
}

void BM_ShadowedLabels(benchmark::State& state) {
    base::RunLoop::resetForTesting();
    Scene scene = makeScene(true);
    runFrames(state, scene, true);
}

}  // namespace

BENCHMARK(BM_FullFrame)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnchangedFrame)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShadowedLabels)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(0.5);

BENCHMARK_MAIN();
