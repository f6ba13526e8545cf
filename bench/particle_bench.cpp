// Particle frames per second: one ParticleEmitter3D drawn with OpenGL ES 1.1 into a 480 x 480
// off-screen frame on Mesa's software renderer, held to one core (LP_NUM_THREADS=0: llvmpipe
// rasterises on the calling thread). The argument is the emission rate; with a 2-second life the
// live count settles at about twice the rate. A frame is what a reward screen does each time:
// clear, drawSelf (update, fill and draw) and wait for the pixels. The counter "fps" is frames a
// second once the count has settled; 60 keeps up with the screen. "median_ms" is the median of
// those settled frames. "worst_ms" is the slowest single frame from the emitter's very first one
// on (its buffers are made and the count grows while it settles, so those frames count too; the
// context is made before), and "worst_per_budget" that frame over a 60 Hz frame's 16.7 ms (at
// most 1 keeps every frame on time).

#include <benchmark/benchmark.h>

#include <GLES/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <vector>

#include "base/Clock.h"
#include "base/RunLoop.h"
#include "gfx/GLES1Context.h"
#include "src/rewards/ParticleEmitter3D.h"

namespace {

void BM_ParticleFrames(benchmark::State& state) {
    setenv("LP_NUM_THREADS", "0", 1);
    base::ManualClock& clock = base::RunLoop::resetForTesting();
    auto context = gfx::GLES1Context::create(480, 480);
    if (!context || !context->makeCurrent()) {
        state.SkipWithError("no OpenGL ES 1.1 context");
        return;
    }
    glViewport(0, 0, 480, 480);
    glMatrixMode(GL_PROJECTION);
    glOrthof(-2, 2, -2, 2, -10, 10);
    glMatrixMode(GL_MODELVIEW);
    ParticleEmitter3D::Settings s;
    s.name = "bench";
    s.azimuthVariance = 180;
    s.pitchVariance = 60;
    s.speed = 1;
    s.speedVariance = 0.5f;
    s.particlesPerSecond = static_cast<std::uint32_t>(state.range(0));
    s.particleLifespan = 2;
    s.startColor = {1, 0.8f, 0.2f, 1};
    s.finishColor = {1, 0.2f, 0, 0.5f};
    s.force = {0, -1, 0};
    s.mode = static_cast<int>(state.range(1));
    s.particleSize = 6;
    auto emitter = ParticleEmitter3D::initWithSettings(s);
    emitter->startEmitting();
    // One whole frame, in milliseconds.
    auto frame = [&] {
        const auto start = std::chrono::steady_clock::now();
        glClear(GL_COLOR_BUFFER_BIT);
        emitter->drawSelf();
        glFinish();
        clock.advance(1.0 / 60);
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
            .count();
    };
    // The frames up to the settled particle count.
    double worst = 0;
    for (int i = 0; i < 150; ++i) worst = std::max(worst, frame());
    std::vector<double> frames;
    for (auto _ : state) frames.push_back(frame());
    std::sort(frames.begin(), frames.end());
    if (!frames.empty()) {
        worst = std::max(worst, frames.back());
        state.counters["median_ms"] = frames[frames.size() / 2];
        state.counters["worst_ms"] = worst;
        state.counters["worst_per_budget"] = worst / (1000.0 / 60);
    }
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["particles"] = emitter->currentParticleCount();
}

}  // namespace

// Rates 100, 300 and 1000 a second (below 60 a second a 60 Hz frame emits nothing: trunc(rate x dt)
// is 0); modes 2 (diamonds) and 4 (discs).
BENCHMARK(BM_ParticleFrames)->ArgsProduct({{100, 300, 1000}, {2, 4}})->UseRealTime();
BENCHMARK_MAIN();
