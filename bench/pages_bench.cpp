// The teacher page engine on a cached course of 300 pages: opening it to its first shown page
// (the list built from the cache, the extra pages counted, the title page made and slid in)
// against a 100 ms goal, and building the next page of a turn (the creator's view, the transition
// started) against the 16 ms of one frame. The pages are the sample lessons' course pages, taken
// in turn, drawn by the app's own templates with the lessons' pictures and sounds in the resource
// cache, as a teacher meets them. Times are CPU time on the virtual clock; the clock is
// moved (untimed) to let each turn finish. The counters "cpu_ms" (mean CPU time of the timed
// part), "goal_ms" and "ratio" (cpu_ms / goal_ms, below 1 meets it) print beside each result.
//
// BM_OpenSampleLessonToFirstDrawnPage runs first, once, cold in the process (nothing of the
// engine, its templates, fonts or pictures made before): the first sample lesson as the teacher
// downloaded it (all its pages), opened to its title page, slid in (the clock moved a second,
// its work counted) and drawn, then turned on to its first content page, slid in and the window
// drawn at the screen's scale. "cpu_ms" is the process's CPU time of all that (to the first
// drawn content page), "title_cpu_ms" of its first part, "wall_ms" the wall time; the label names
// the page shown. The goal is the open's 100 ms.

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "BenchWorld.h"
#include "CpuGoal.h"
#include "SampleLessons.h"

#include "base/Clock.h"
#include "base/RunLoop.h"
#include "base/Settings.h"
#include "base/TestReset.h"
#include "base/UserDefaults.h"
#include "gfx/Bitmap.h"
#include "gfx/Layer.h"
#include "gfx/Renderer.h"
#include "src/Common/state/CommonGlobal.h"
#include "src/Common/state/CommonInfoPersistenceManager.h"
#include "src/Common/state/PathTools.h"
#include "src/Common/state/TeacherGlobal.h"
#include "src/exam/run/TestInfoManager.h"
#include "src/net/ServerManager.h"
#include "src/net/StoreRequestCommunicator.h"
#include "src/pages/TeacherPageCreator.h"
#include "src/pages/TeacherPageManager.h"
#include "src/storage/StorageEnvironment.h"
#include "src/storage/TeacherCourseInfoCacheManager.h"
#include "src/storage/TeacherCourseInfoPersistenceManager.h"
#include "src/storage/TeacherStorageWrapper.h"
#include "src/templates/teacher/TeacherTemplateRegistry.h"
#include "ui/DeviceProfile.h"
#include "ui/View.h"
#include "ui/Window.h"

namespace {

constexpr double kOpenGoalMs = 100;
constexpr double kNextPageGoalMs = 16;
constexpr int kPages = 300;

// The course pages of the sample lessons, in turn until there are 300, as one cached course.
base::Value benchCourse(const std::vector<std::pair<std::string, base::Value>>& lessons) {
    const base::Value exercises = bench::gatherPages(lessons, kPages, [](const base::Value& doc) {
        base::Value pages = base::Value::array();
        for (const auto& record : doc.get("exercises").items())
            if (record.get("type").isNumber() && record.get("type").longLongValue() == 0)
                pages.append(record);
        return pages;
    });
    return base::Value::dictionary({{"id", "c1"},
                                    {"name", "Bench"},
                                    {"types", base::Value::array({0})},
                                    {"exercises", exercises}});
}

struct PagesWorld {
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::View> parent;
    bool ready = false;  // the course and its resources are in place

    PagesWorld() {
        base::resetAllForTesting();
        bench::registerTeacherWorld();
        ui::DeviceProfile::select("tablet");
        TeacherStorageWrapper::sharedInstance()->initStorage();
        PathTools::createUserStorageInfoPath();
        TeacherCourseInfoPersistenceManager::saveClassList(
            base::Value::array({base::Value::dictionary({{"id", 7}, {"name", "1班"}})}));
        auto& global = TeacherGlobal::sharedInstance();
        global.setSubPathOfCacheCourse(std::string("select/b1"));
        global.setCurrentCategoryId(std::string("c1"));
        auto cache = TeacherCourseInfoCacheManager::sharedInstance();
        cache->createRootCacheFolder();
        cache->createCatalogCacheFolders();
        const auto lessons = bench::sampleLessons();
        const base::Value course = benchCourse(lessons);
        ready = course.get("exercises").count() == std::size_t(kPages) &&
                bench::placeSampleResources(lessons) &&
                cache->cacheCourseInfo_subPath_courseId(course, "select/b1", "c1");
        TeacherTemplateRegistry::registerTemplates();
        window = ui::Window::create();
        window->makeKeyAndVisible();
        parent = ui::View::create({0, 0, 1024, 768});
        window->addSubview(parent);
    }
    ~PagesWorld() {
        window.reset();
        parent.reset();
        TeacherPageCreator::unregisterAllTemplatesForTesting();
        base::resetAllForTesting();
    }
};

void BM_OpenSampleLessonToFirstDrawnPage(benchmark::State& state) {
    PagesWorld world;
    if (!world.ready) return state.SkipWithError("the sample lessons could not be put in place");
    // The first lesson as its course document has it, in place of the gathered course.
    const auto lessons = bench::sampleLessons();
    if (lessons.empty()) return state.SkipWithError("no sample lesson");
    base::Value lesson = lessons.front().second.copy();
    lesson.set("id", "c1");
    if (!TeacherCourseInfoCacheManager::sharedInstance()->cacheCourseInfo_subPath_courseId(
            lesson, "select/b1", "c1"))
        return state.SkipWithError("the lesson could not be cached");
    gfx::Bitmap pixels;
    gfx::Renderer::Options options;
    options.scale = 2;
    options.opaque = true;
    const gfx::Size screen = world.window->bounds().size;
    std::shared_ptr<TeacherPageManager> engine;
    double cpu = 0, wall = 0, titleCpu = 0;
    std::string shown;
    for (auto _ : state) {
        const auto wallBegin = std::chrono::steady_clock::now();
        const double begin = bench::cpuSeconds();
        engine = TeacherPageManager::create("c1", 0, world.parent);
        engine->removeCurrentView();
        engine->setCurrentTestIndex(0);
        const auto draw = [&] {
            world.window->layoutIfNeeded();
            gfx::Renderer::renderStackInto(
                pixels, {world.window->layer().get()}, screen,
                {gfx::Rect{0, 0, screen.width * options.scale, screen.height * options.scale}},
                options);
            benchmark::DoNotOptimize(pixels.data());
        };
        engine->showNextPage(0);
        base::RunLoop::main().runFor(1);
        draw();
        titleCpu += bench::cpuSeconds() - begin;
        // The lesson's title page first; the teacher turns on to its first content page.
        for (int turn = 0; turn < 3 && engine->currentView() &&
                           engine->currentView()->className() == "CourseTitleView";
             ++turn) {
            engine->showNextPage(0);
            base::RunLoop::main().runFor(1);
        }
        draw();
        cpu += bench::cpuSeconds() - begin;
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBegin).count();
        state.PauseTiming();
        if (engine->currentView()) shown = engine->currentView()->className();
        engine->clear();
        engine.reset();
        base::RunLoop::main().runUntilIdle();
        state.ResumeTiming();
    }
    bench::reportAgainstGoal(state, kOpenGoalMs, cpu);
    state.counters["wall_ms"] = wall * 1e3 / double(state.iterations());
    state.counters["title_cpu_ms"] = titleCpu * 1e3 / double(state.iterations());
    state.SetLabel(lessons.front().first + ": " + shown);
}
BENCHMARK(BM_OpenSampleLessonToFirstDrawnPage)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();

void BM_OpenCourseOf300PagesToFirstPage(benchmark::State& state) {
    PagesWorld world;
    if (!world.ready) return state.SkipWithError("the sample lessons could not be put in place");
    std::shared_ptr<TeacherPageManager> engine;
    const double cpu = bench::timeEach(
        state,
        [&] {
            engine = TeacherPageManager::create("c1", 0, world.parent);
            engine->removeCurrentView();
            engine->setCurrentTestIndex(0);
            engine->showNextPage(0);
            benchmark::DoNotOptimize(engine->nextView());
        },
        [&] {
            base::RunLoop::main().runFor(1);
            engine->clear();
            engine.reset();
            base::RunLoop::main().runUntilIdle();
        });
    bench::reportAgainstGoal(state, kOpenGoalMs, cpu);
}
BENCHMARK(BM_OpenCourseOf300PagesToFirstPage)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();

void BM_BuildNextPage(benchmark::State& state) {
    PagesWorld world;
    if (!world.ready) return state.SkipWithError("the sample lessons could not be put in place");
    auto engine = TeacherPageManager::create("c1", 0, world.parent);
    engine->removeCurrentView();
    engine->setCurrentTestIndex(3);
    engine->showNextPage(0);
    base::RunLoop::main().runFor(1);
    const double cpu = bench::timeEach(
        state,
        [&] {
            engine->showNextPage(0);
            benchmark::DoNotOptimize(engine->nextView());
        },
        [&] {
            base::RunLoop::main().runFor(1);
            if (engine->currentTestIndex() > kPages - 5) engine->setCurrentTestIndex(3);
        });
    bench::reportAgainstGoal(state, kNextPageGoalMs, cpu);
}
BENCHMARK(BM_BuildNextPage)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

}  // namespace

BENCHMARK_MAIN();
