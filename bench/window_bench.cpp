// The desktop window's frame: the key window rendered at the tablet's 2048 x 1536 pixels as the
// window host does each frame it presents: the damage tracker finds what changed, the renderer
// draws those areas into the frame kept from the last one, and they are copied out to a frame
// buffer the size of the window's texture (SDL's upload itself is left out: it needs a display).
//  - FullScreenFrame: a navigation page of 200 labels, every label asked to redraw.
//  - PageTurnFrame: one frame in the middle of a page turn as the page engine makes it: two
//    full-screen pages in one container, the named push transition (from the right) on the
//    container's layer and both pages sliding, so both are on screen and moving. (A navigation
//    push moves a bar and a shadow as well; it is not what a reader's page turn costs.)
//  - PageCurlFrame: one frame half way through a curl-up page turn: the old page as pictured
//    when the turn began, folded over the new page drawn live, with the fold's shadows.
//  - PageTurnFirstDrawFrame: the frame of a page turn that first draws the incoming page: the
//    same push, half way, with a page whose labels have never been drawn (a fresh page each
//    iteration, as a reader turning to a page not seen before).
//  - PageFlipThrough, PageCurlThrough, PageGenieThrough: every 60 Hz frame of a whole flip
//    (two full-screen pages, the view transition from the left), curl up (the same, curling)
//    and genie (the page pulled into a 5 x 5 rectangle at the top right, as a course is left),
//    one frame per iteration, the effect started again when it ends.
//  - UnchangedScreenCheck: what a frame costs when another task ran but nothing on screen
//    changed: the damage tracker's walk over both pages' layers, finding nothing to draw.
// The counter "ratio" is the mean frame time / 16.7 ms (one frame at 60 Hz): below 1 keeps up;
// "median_ratio" is the median frame's, "worst_ratio" the slowest frame's, the one a reader
// sees stutter. Judge them on a Release
// build. "worst_cpu_ratio" is the slowest frame's processor time on the drawing thread against
// the same budget: on a busy machine wall times include waiting for a core, processor time not.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "base/RunLoop.h"
#include "gfx/Bitmap.h"
#include "gfx/DamageTracker.h"
#include "gfx/Image.h"
#include "gfx/Layer.h"
#include "gfx/Renderer.h"
#include "gfx/Transition.h"
#include "ui/DeviceProfile.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/View.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

namespace {

constexpr double kFrameBudget = 1.0 / 60;
constexpr int kLabels = 200;

std::shared_ptr<ui::ViewController> makePage(int number,
                                             std::vector<std::shared_ptr<ui::Label>>& labels) {
    auto vc = ui::ViewController::create();
    auto root = vc->view();
    root->setBackgroundColor(gfx::Color::white());
    const int columns = 8;
    const double w = 1024.0 / columns, h = 700.0 / (kLabels / columns);
    for (int i = 0; i < kLabels; ++i) {
        auto label =
            ui::Label::create({(i % columns) * w + 4, 64 + (i / columns) * h + 2, w - 8, h - 4});
        label->setText("Page " + std::to_string(number) + " · " + std::to_string(i + 1) + " 单词");
        label->setFont(gfx::Font::systemFont(15));
        root->addSubview(label);
        labels.push_back(label);
    }
    return vc;
}

struct Scene {
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::NavigationController> nav;
    std::vector<std::shared_ptr<ui::Label>> labels;
    gfx::DamageTracker damage;
    gfx::Bitmap frame;
    std::vector<std::uint32_t> frameBuffer;
};

double presentFrame(Scene& s);

Scene makeScene() {
    base::RunLoop::resetForTesting();
    ui::DeviceProfile::resetForTesting();  // the tablet: 1024 x 768 points at scale 2
    Scene s;
    s.window = ui::Window::create({0, 0, 1024, 768});
    s.nav = ui::NavigationController::create(makePage(1, s.labels));
    s.window->setRootViewController(s.nav);
    s.window->makeKeyAndVisible();
    base::RunLoop::main().runUntilIdle();
    presentFrame(s);  // the screen as it was shown before the timed frames
    return s;
}

double threadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// The processor time of the last presented frame, and the slowest timed frame's since the last
// report.
double lastFrameCpu = 0, worstCpu = 0;

// What the host does for one presented frame, timed.
double presentFrame(Scene& s) {
    const double cpuStart = threadCpuSeconds();
    struct CpuTimer {
        double start;
        ~CpuTimer() { lastFrameCpu = threadCpuSeconds() - start; }
    } cpuTimer{cpuStart};
    auto start = std::chrono::steady_clock::now();
    s.window->layoutIfNeeded();
    const std::vector<const gfx::Layer*> layers{s.window->layer().get()};
    const gfx::Size screen{1024, 768};
    const std::vector<gfx::Rect> areas = s.damage.update(layers, screen, 2);
    gfx::Renderer::Options o;
    o.scale = 2;
    o.opaque = true;
    gfx::Renderer::renderStackInto(s.frame, layers, screen, areas, o);
    const int width = s.frame.width();
    s.frameBuffer.resize(std::size_t(width) * s.frame.height());
    for (const gfx::Rect& area : areas) {
        const int x = int(area.minX()), w = int(area.width());
        for (int y = int(area.minY()); y < int(area.maxY()); ++y)
            std::memcpy(s.frameBuffer.data() + std::size_t(y) * width + x,
                        s.frame.data() + std::size_t(y) * (s.frame.stride() / 4) + x,
                        std::size_t(w) * 4);
    }
    benchmark::DoNotOptimize(s.frameBuffer.data());
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

bool animating(const gfx::Layer& layer) {
    if (layer.hasAnimations()) return true;
    for (const auto& sub : layer.sublayers())
        if (sub && animating(*sub)) return true;
    return false;
}

// `frames` holds each timed frame's wall time; with `slowest` the median and worst frames are
// reported too.
void report(benchmark::State& state, std::vector<double> frames, bool slowest) {
    double spent = 0;
    for (double t : frames) spent += t;
    const double perFrame = frames.empty() ? 0 : spent / double(frames.size());
    state.counters["frame_ms"] = benchmark::Counter(perFrame * 1000);
    state.counters["ratio"] = benchmark::Counter(perFrame / kFrameBudget);
    if (slowest && !frames.empty()) {
        std::sort(frames.begin(), frames.end());
        const std::size_t n = frames.size();
        const double median = n % 2 ? frames[n / 2] : (frames[n / 2 - 1] + frames[n / 2]) / 2;
        state.counters["median_ms"] = benchmark::Counter(median * 1000);
        state.counters["median_ratio"] = benchmark::Counter(median / kFrameBudget);
        state.counters["worst_ms"] = benchmark::Counter(frames.back() * 1000);
        state.counters["worst_ratio"] = benchmark::Counter(frames.back() / kFrameBudget);
        state.counters["worst_cpu_ratio"] = benchmark::Counter(worstCpu / kFrameBudget);
    }
    worstCpu = 0;
}

// Presents the scene once per iteration, each frame timed on its own.
void presentFrames(benchmark::State& state, Scene& s) {
    std::vector<double> frames;
    for (auto _ : state) {
        double t = presentFrame(s);
        frames.push_back(t);
        worstCpu = std::max(worstCpu, lastFrameCpu);
        state.SetIterationTime(t);
    }
    report(state, std::move(frames), true);
}

// Every frame of an effect that `start` begins (and returns true once it runs): one frame per
// iteration on the 60 Hz clock, begun again when it ends.
template <class Start>
void presentEffect(benchmark::State& state, Scene& s, gfx::Layer& layer, Start&& start) {
    std::vector<double> frames;
    for (auto _ : state) {
        state.PauseTiming();
        if (!layer.presentationTransition()) {
            base::RunLoop::main().runUntilIdle();
            if (!start()) {
                state.SkipWithError("the effect is not running");
                return;
            }
            presentFrame(s);  // the frame the effect was started in, not one of its own
        }
        base::RunLoop::main().runFor(kFrameBudget);
        const bool running = layer.presentationTransition().has_value();
        state.ResumeTiming();
        if (!running) {
            state.SetIterationTime(0);
            continue;
        }
        const double t = presentFrame(s);
        frames.push_back(t);
        worstCpu = std::max(worstCpu, lastFrameCpu);
        state.SetIterationTime(t);
    }
    report(state, std::move(frames), true);
}

struct TwoPages {
    std::shared_ptr<ui::View> container, shown, other;
    std::vector<std::shared_ptr<ui::Label>> labels;
};

TwoPages addTwoPages(Scene& s) {
    TwoPages p;
    p.container = ui::View::create({0, 0, 1024, 768});
    p.shown = makePage(3, p.labels)->view();
    p.other = makePage(4, p.labels)->view();
    p.shown->setFrame({0, 0, 1024, 768});
    p.other->setFrame({0, 0, 1024, 768});
    p.container->addSubview(p.shown);
    s.window->addSubview(p.container);
    base::RunLoop::main().runUntilIdle();
    presentFrame(s);
    return p;
}

// The view transition `option` from the page on show to the other one, back and forth.
void BM_PageTransitionThrough(benchmark::State& state, ui::AnimationOptions option) {
    Scene s = makeScene();
    TwoPages p = addTwoPages(s);
    presentEffect(state, s, *p.container->layer(), [&] {
        ui::View::transitionWithView(p.container, 1.0, option, [&] {
            p.shown->removeFromSuperview();
            p.container->addSubview(p.other);
        });
        std::swap(p.shown, p.other);
        return p.container->layer()->presentationTransition().has_value();
    });
}

void BM_PageFlipThrough(benchmark::State& state) {
    BM_PageTransitionThrough(state, ui::AnimationOption::TransitionFlipFromLeft);
}

void BM_PageCurlThrough(benchmark::State& state) {
    BM_PageTransitionThrough(state, ui::AnimationOption::TransitionCurlUp);
}

void BM_PageGenieThrough(benchmark::State& state) {
    Scene s = makeScene();
    TwoPages p = addTwoPages(s);
    presentEffect(state, s, *p.shown->layer(), [&] {
        gfx::Transition genie(gfx::TransitionType::GenieInto, gfx::TransitionSubtype::FromBottom);
        genie.setGenieRect({990, 20, 5, 5});
        genie.setDuration(0.8);
        p.shown->layer()->addAnimation(genie, gfx::Transition::Key);
        return p.shown->layer()->presentationTransition().has_value();
    });
}

void BM_FullScreenFrame(benchmark::State& state) {
    Scene s = makeScene();
    std::vector<double> frames;
    for (auto _ : state) {
        for (auto& l : s.labels) l->setNeedsDisplay();
        double t = presentFrame(s);
        frames.push_back(t);
        worstCpu = std::max(worstCpu, lastFrameCpu);
        state.SetIterationTime(t);
    }
    report(state, std::move(frames), true);
}

void BM_PageTurnFrame(benchmark::State& state) {
    Scene s = makeScene();
    // The reader's container fills the screen; the page on show fills the container.
    auto container = ui::View::create({0, 0, 1024, 768});
    std::vector<std::shared_ptr<ui::Label>> firstLabels, secondLabels;
    auto first = makePage(3, firstLabels)->view();
    auto second = makePage(4, secondLabels)->view();
    first->setFrame({0, 0, 1024, 768});
    container->addSubview(first);
    s.window->addSubview(container);
    base::RunLoop::main().runUntilIdle();
    presentFrame(s);  // the first page is drawn once, as it was before the turn began

    // The turn: the next page comes in from the right as the current one leaves to the left,
    // under the push transition recorded on the container.
    second->setFrame({1024, 0, 1024, 768});
    container->addSubview(second);
    gfx::Transition push(gfx::TransitionType::Push, gfx::TransitionSubtype::FromRight);
    push.setDuration(0.5);
    container->layer()->addAnimation(push, gfx::Transition::Key);
    ui::View::animate(0.5, [&] {
        first->setFrame({-1024, 0, 1024, 768});
        second->setFrame({0, 0, 1024, 768});
    });
    base::RunLoop::main().runFor(0.25);  // halfway: both pages half on screen
    if (!container->layer()->animationForKey(gfx::Transition::Key) || !animating(*first->layer()) ||
        !animating(*second->layer())) {
        state.SkipWithError("the page turn is not running");
        return;
    }
    presentFrames(state, s);
}

void BM_PageTurnFirstDrawFrame(benchmark::State& state) {
    Scene s = makeScene();
    auto container = ui::View::create({0, 0, 1024, 768});
    s.window->addSubview(container);
    std::vector<std::shared_ptr<ui::Label>> labels;
    auto current = makePage(3, labels)->view();
    current->setFrame({0, 0, 1024, 768});
    container->addSubview(current);
    base::RunLoop::main().runUntilIdle();
    presentFrame(s);
    std::vector<double> frames;
    int number = 4;
    for (auto _ : state) {
        state.PauseTiming();
        labels.clear();
        auto next = makePage(number++, labels)->view();
        // The transition pictures the current page before the next one joins the container, so
        // nothing of the next page is drawn before the timed frame.
        gfx::Transition push(gfx::TransitionType::Push, gfx::TransitionSubtype::FromRight);
        push.setDuration(0.5);
        container->layer()->addAnimation(push, gfx::Transition::Key);
        next->setFrame({1024, 0, 1024, 768});
        container->addSubview(next);
        ui::View::animate(0.5, [&] {
            current->setFrame({-1024, 0, 1024, 768});
            next->setFrame({0, 0, 1024, 768});
        });
        base::RunLoop::main().runFor(0.25);
        const bool turning = container->layer()->animationForKey(gfx::Transition::Key) != nullptr;
        state.ResumeTiming();
        if (!turning) {
            state.SkipWithError("the page turn is not running");
            return;
        }
        const double t = presentFrame(s);
        frames.push_back(t);
        worstCpu = std::max(worstCpu, lastFrameCpu);
        state.SetIterationTime(t);
        state.PauseTiming();
        base::RunLoop::main().runFor(0.5);  // the turn ends; the new page is the current one
        current->removeFromSuperview();
        current = next;
        state.ResumeTiming();
    }
    report(state, std::move(frames), true);
}

void BM_PageCurlFrame(benchmark::State& state) {
    Scene s = makeScene();
    auto container = ui::View::create({0, 0, 1024, 768});
    std::vector<std::shared_ptr<ui::Label>> firstLabels, secondLabels;
    auto first = makePage(3, firstLabels)->view();
    auto second = makePage(4, secondLabels)->view();
    first->setFrame({0, 0, 1024, 768});
    second->setFrame({0, 0, 1024, 768});
    container->addSubview(first);
    s.window->addSubview(container);
    base::RunLoop::main().runUntilIdle();
    presentFrame(s);

    // The turn: the current page curls up off the next one, pictured as it was before.
    ui::View::transitionWithView(container, 0.5, ui::AnimationOption::TransitionCurlUp, [&] {
        first->removeFromSuperview();
        container->addSubview(second);
    });
    base::RunLoop::main().runFor(0.25);  // halfway: the fold crosses the middle of the page
    if (!container->layer()->presentationTransition()) {
        state.SkipWithError("the page curl is not running");
        return;
    }
    // The turn's earlier frames drew the new page's labels once; a frame half way keeps them.
    presentFrame(s);
    presentFrames(state, s);
}

void BM_UnchangedScreenCheck(benchmark::State& state) {
    Scene s = makeScene();
    std::vector<std::shared_ptr<ui::Label>> more;
    auto second = makePage(2, more)->view();
    s.window->addSubview(second);
    base::RunLoop::main().runUntilIdle();
    presentFrame(s);  // drawn once, as the window shows it
    gfx::DamageTracker tracker;
    std::vector<const gfx::Layer*> layers{s.window->layer().get()};
    tracker.update(layers, {1024, 768}, 2);
    std::vector<double> checks;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        auto areas = tracker.update(layers, {1024, 768}, 2);
        benchmark::DoNotOptimize(areas.data());
        double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!areas.empty()) {
            state.SkipWithError("an unchanged screen was damaged");
            return;
        }
        checks.push_back(t);
        state.SetIterationTime(t);
    }
    report(state, std::move(checks), false);
}

}  // namespace

BENCHMARK(BM_FullScreenFrame)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PageTurnFrame)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PageTurnFirstDrawFrame)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PageCurlFrame)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PageFlipThrough)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PageCurlThrough)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PageGenieThrough)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnchangedScreenCheck)->UseManualTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
