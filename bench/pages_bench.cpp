// The teacher page engine on a cached course of 300 pages: opening it to its first shown page
// (the list built from the cache, the extra pages counted, the title page made and slid in)
// against a 100 ms goal, and building the next page of a turn (the creator's view, the transition
// started) against the 16 ms of one frame. Times are CPU time on the virtual clock; the clock is
// moved (untimed) to let each turn finish. The counters "cpu_ms" (mean CPU time of the timed
// part), "goal_ms" and "ratio" (cpu_ms / goal_ms, below 1 meets it) print beside each result.

#include <benchmark/benchmark.h>

#include <string>

#include "BenchWorld.h"
#include "CpuGoal.h"

#include "base/Clock.h"
#include "base/RunLoop.h"
#include "base/Settings.h"
#include "base/TestReset.h"
#include "base/UserDefaults.h"
#include "gfx/Font.h"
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
#include "ui/Label.h"
#include "ui/View.h"
#include "ui/Window.h"

namespace {

constexpr double kOpenGoalMs = 100;
constexpr double kNextPageGoalMs = 16;
constexpr int kPages = 300;

base::Value benchCourse() {
    base::Value exercises = base::Value::array();
    for (int i = 0; i < kPages; ++i) {
        const std::string n = std::to_string(i);
        if (i % 3 == 0) {
            exercises.append(base::Value::dictionary(
                {{"type", 0},
                 {"subtype", 100},
                 {"checksum", "w" + n},
                 {"list",
                  base::Value::array({base::Value::dictionary(
                      {{"word", "word" + n}, {"image", "img" + n}, {"english", "w" + n}})})}}));
        } else if (i % 3 == 1) {
            exercises.append(
                base::Value::dictionary({{"type", 0},
                                         {"subtype", 100},
                                         {"checksum", "k" + n},
                                         {"word", "word" + std::to_string(i - 1)},
                                         {"contrastInfo", base::Value::dictionary()}}));
        } else {
            exercises.append(base::Value::dictionary(
                {{"type", 0}, {"subtype", 105}, {"checksum", "p" + n}, {"text", "Page " + n}}));
        }
    }
    return base::Value::dictionary(
        {{"id", "c1"}, {"types", base::Value::array({0})}, {"exercises", exercises}});
}

struct PagesWorld {
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::View> parent;

    PagesWorld() {
        base::resetAllForTesting();
        bench::registerTeacherWorld();
        TeacherStorageWrapper::sharedInstance()->initStorage();
        PathTools::createUserStorageInfoPath();
        TeacherCourseInfoPersistenceManager::saveClassList(
            base::Value::array({base::Value::dictionary({{"id", 7}, {"name", "1班"}})}));
        auto& global = TeacherGlobal::sharedInstance();
        global.setSubPathOfCacheCourse(std::string("select/b1"));
        global.setCurrentCategoryId(std::string("c1"));
        TeacherCourseInfoCacheManager::sharedInstance()->cacheCourseInfo_subPath_courseId(
            benchCourse(), "select/b1", "c1");
        // A page that shows its record's text, as a simple content page does.
        auto maker = [](const gfx::Rect& frame, const base::Value& record, std::int32_t) {
            auto page = ui::View::create(frame);
            auto label = ui::Label::create({40, 40, frame.size.width - 80, 80});
            label->setText(record.get("checksum").stringValue());
            label->setFont(gfx::Font::systemFont(40));
            page->addSubview(label);
            return page;
        };
        for (const char* name :
             {"WordComplexView", "CompareContainerView", "SimpleCourseContentTemplate",
              "CourseTitleView", "CourseCover", "KeywordCandidateView", "CourseCountTemplate"})
            TeacherPageCreator::registerTemplate(name, maker);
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

void BM_OpenCourseOf300PagesToFirstPage(benchmark::State& state) {
    PagesWorld world;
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
