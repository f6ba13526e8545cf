// The statistics screens against a 16 ms frame: a lesson report of a class of 60, 500 and 5,000
// students (four statistics and the taught words) arriving while the last one is shown, as the
// course cover's refresh has it: the shown report view goes (and is released), the new one is
// built showing one statistic, the teacher switches to another, and the whole window is drawn
// into the screen's kept pixels as the window host draws a frame (what comes before the view is
// made, the answer's parsing, the report's merge and cache file and the cover's copy, is not
// timed here); and the word split of a 20,000-word course text, the first step of every word
// count. "cpu_ms" is the mean CPU time of one run, "ratio" that time against the frame (below 1
// fits in one frame). Judge the numbers on a Release build.

#include <benchmark/benchmark.h>

#include <ctime>
#include <string>

#include "BenchWorld.h"
#include "base/RunLoop.h"
#include "base/Sandbox.h"
#include "base/TestReset.h"
#include "base/Value.h"
#include "gfx/Bitmap.h"
#include "gfx/Renderer.h"
#include "src/Common/state/PathTools.h"
#include "src/Common/tools/StringTools.h"
#include "src/stats/ClassStatisticsDisplayView.h"
#include "src/storage/TeacherCourseInfoPersistenceManager.h"
#include "ui/Window.h"

namespace {

constexpr double kFrameMs = 16;

double cpuSeconds() {
    return static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
}

void report(benchmark::State& state, double cpuTotal) {
    const double meanMs = state.iterations() ? cpuTotal * 1e3 / state.iterations() : 0;
    state.counters["goal_ms"] = kFrameMs;
    state.counters["cpu_ms"] = meanMs;
    state.counters["ratio"] = meanMs / kFrameMs;
}

const char* const kStatistics[] = {"单词闯关", "课堂跟读", "听力练习", "课后测试"};

base::Value classReport(int students) {
    base::Value types = base::Value::array();
    base::Value reportDictionary = base::Value::dictionary();
    for (int s = 0; s < 4; ++s) {
        types.append(kStatistics[s]);
        base::Value rows = base::Value::array();
        for (int i = 0; i < students; ++i) {
            base::Value row = base::Value::dictionary(
                {{"user_id", 5000 + i},
                 {"user_name", "学生" + std::to_string(i)},
                 {"score", (i * 37 + s * 11) % 101},
                 {"figure_url", "http://a.test/figure/" + std::to_string(i) + ".png"}});
            if (s == 1) row.set("standard", (i * 13) % 101);
            if (i % 9 == 0) row.set("finish_type", "unfinish");
            rows.append(row);
        }
        reportDictionary.set(kStatistics[s], rows);
    }
    reportDictionary.set("type", types);
    return reportDictionary;
}

struct StatsWorld {
    std::shared_ptr<ui::Window> window;
    // The class list holds the report's students and four more who have no row.
    explicit StatsWorld(int students) {
        base::resetAllForTesting();
        bench::registerTeacherWorld();
        PathTools::createUserStorageInfoPath();
        base::Value members = base::Value::array();
        for (int i = 0; i < students + 4; ++i)
            members.append(
                base::Value::dictionary({{"id", 5000 + i}, {"username", "s" + std::to_string(i)}}));
        TeacherCourseInfoPersistenceManager::saveStudentList_classId(members, 301);
        window = ui::Window::create({0, 0, 1024, 768});
        window->makeKeyAndVisible();
    }
    ~StatsWorld() {
        window.reset();
        base::resetAllForTesting();
    }
};

void BM_ClassReport(benchmark::State& state) {
    const int students = static_cast<int>(state.range(0));
    StatsWorld world(students);
    const base::Value reportDictionary = classReport(students);
    base::Value learning = base::Value::array();
    for (int i = 0; i < 30; ++i)
        learning.append(base::Value::dictionary(
            {{"word", "word" + std::to_string(i)}, {"phrase", "A sentence with a word."}}));
    const auto makeView = [&] {
        return ClassStatisticsDisplayView::
            initWithFrame_learningArray_wordRecordType_studentDictionary_currentClass_currentType_displayType_learnedStudents(
                {0, 0, 1024, 768}, learning, std::nullopt, reportDictionary, "301",
                std::string("课后测试"), 0, base::Value::array());
    };
    // The screen's pixels, kept from one frame to the next as the window host keeps them; a new
    // report is drawn over all of them (its view covers the window).
    gfx::Bitmap frame;
    gfx::Renderer::Options drawing;
    drawing.scale = 2;
    drawing.opaque = true;
    const gfx::Size screen = world.window->bounds().size;
    const auto draw = [&] {
        gfx::Renderer::renderStackInto(
            frame, {world.window->layer().get()}, screen,
            {gfx::Rect{0, 0, screen.width * drawing.scale, screen.height * drawing.scale}},
            drawing);
    };
    // The report on screen when the next one arrives.
    std::shared_ptr<ClassStatisticsDisplayView> shown = makeView();
    world.window->addSubview(shown);
    shown->layoutIfNeeded();
    draw();
    double cpu = 0;
    for (auto _ : state) {
        const double begin = cpuSeconds();
        shown->removeFromSuperview();
        auto view = makeView();
        shown = view;  // the last report's view goes here
        world.window->addSubview(view);
        view->layoutIfNeeded();
        view->didSelectedType(1);
        view->layoutIfNeeded();
        draw();
        benchmark::DoNotOptimize(frame.data());
        benchmark::DoNotOptimize(view->studentArray().count());
        cpu += cpuSeconds() - begin;
        state.PauseTiming();
        base::RunLoop::main().runUntilIdle();
        state.ResumeTiming();
    }
    shown->removeFromSuperview();
    report(state, cpu);
}
BENCHMARK(BM_ClassReport)
    ->ArgName("students")
    ->Arg(60)
    ->Arg(500)
    ->Arg(5000)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();

std::string courseText(int words) {
    const char* const sample[] = {"The",    "children's", "men",     "don't",   "like", "Tom's",
                                  "apples", "and",        "oranges", "12",      "猫",   "boxes,",
                                  "wolves", "went",       "to",      "school.", "It's", "mice"};
    std::string text;
    for (int i = 0; i < words; ++i) {
        text += sample[i % (sizeof sample / sizeof *sample)];
        text += (i % 17 == 16) ? "\n" : " ";
    }
    return text;
}

void BM_WordSplitOf20000Words(benchmark::State& state) {
    const std::string text = courseText(20'000);
    double cpu = 0;
    for (auto _ : state) {
        const double begin = cpuSeconds();
        benchmark::DoNotOptimize(StringTools::splitTextToWords(text).size());
        cpu += cpuSeconds() - begin;
    }
    report(state, cpu);
}
BENCHMARK(BM_WordSplitOf20000Words)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

}  // namespace

BENCHMARK_MAIN();
