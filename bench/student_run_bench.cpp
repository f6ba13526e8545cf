// The student page engine on a cached course of 300 items: opening it to its first page (the run
// loaded from the student's cached course data, the engine made and the first page built and
// slid in) beside the teacher engine's 100 ms goal, and one answer-driven turn (the run moved,
// the next page built, the slide started) beside the 16 ms of one frame. Times are CPU time on
// the virtual clock; the clock is moved (untimed) to let each slide finish. The counters
// "cpu_ms", "goal_ms" and "ratio" (cpu_ms / goal_ms, below 1 meets it) print beside each result.

#include <benchmark/benchmark.h>

#include <string>

#include "BenchWorld.h"
#include "CpuGoal.h"

#include "base/RunLoop.h"
#include "base/TestReset.h"
#include "base/UserDefaults.h"
#include "gfx/Font.h"
#include "src/Common/state/PathTools.h"
#include "src/Common/state/StudentGlobal.h"
#include "src/exam/run/TestInfoManager.h"
#include "src/pages/PageTemplateRegistry.h"
#include "src/pages/StudentPageManager.h"
#include "src/storage/StudentCourseInfoPersistenceManager.h"
#include "src/storage/StudentStorageWrapper.h"
#include "ui/Label.h"
#include "ui/View.h"
#include "ui/Window.h"

namespace {

constexpr double kOpenGoalMs = 100;
constexpr double kTurnGoalMs = 16;
constexpr int kItems = 300;

base::Value benchCourse() {
    base::Value courses = base::Value::array();
    base::Value exercises = base::Value::array();
    for (int i = 0; i < kItems; ++i) {
        const std::string n = std::to_string(i);
        base::Value item = base::Value::dictionary(
            {{"type", i % 3 == 0 ? 1 : 3}, {"checksum", "i" + n}, {"text", "Item " + n}});
        (i < 100 ? courses : exercises).append(item);
    }
    return base::Value::dictionary(
        {{"id", "c1"}, {"name", "Bench"}, {"courses", courses}, {"exercises", exercises}});
}

struct StudentRunWorld {
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::View> parent;

    StudentRunWorld() {
        base::resetAllForTesting();
        bench::registerTeacherWorld();
        base::UserDefaults::standard().setInteger_forKey(0, "AppType");
        StudentStorageWrapper::sharedInstance()->initStorage();
        PathTools::createUserStorageInfoPath();
        StudentGlobal::sharedInstance().setStudyType(3);
        TestInfoManager& run = TestInfoManager::sharedInstance();
        run.setCurrentBookId(std::string("b1"));
        run.setCurrentCategoryId(std::string("c1"));
        StudentCourseInfoPersistenceManager::setTestInfo(benchCourse());
        // A page that shows its item's text, as a simple exercise page does.
        auto maker = [](const gfx::Rect& frame, const base::Value& record, std::int32_t) {
            auto page = ui::View::create(frame);
            auto label = ui::Label::create({40, 40, frame.size.width - 80, 80});
            label->setText(record.get("text").stringValue());
            label->setFont(gfx::Font::systemFont(40));
            page->addSubview(label);
            return page;
        };
        for (const char* name : {"StudentSelectImageTemplate", "FillInTheBlanksTemplate"})
            PageTemplateRegistry::registerTemplate(name, maker);
        window = ui::Window::create();
        window->makeKeyAndVisible();
        parent = ui::View::create({0, 0, 1024, 768});
        window->addSubview(parent);
    }
    ~StudentRunWorld() {
        window.reset();
        parent.reset();
        PageTemplateRegistry::unregisterAllTemplatesForTesting();
        base::resetAllForTesting();
    }
};

void BM_OpenStudentCourseOf300ItemsToFirstPage(benchmark::State& state) {
    StudentRunWorld world;
    TestInfoManager& run = TestInfoManager::sharedInstance();
    std::shared_ptr<StudentPageManager> engine;
    const double cpu = bench::timeEach(
        state,
        [&] {
            run.setCurrentTestInfo(base::Value());  // read from the cache again
            run.getTestItems();
            run.setCurrentTestIndex(0);
            engine = StudentPageManager::create(world.parent);
            engine->showNextView();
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
BENCHMARK(BM_OpenStudentCourseOf300ItemsToFirstPage)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();

void BM_StudentTurnToNextPage(benchmark::State& state) {
    StudentRunWorld world;
    TestInfoManager& run = TestInfoManager::sharedInstance();
    run.getTestItems();
    run.setCurrentTestIndex(0);
    auto engine = StudentPageManager::create(world.parent);
    engine->showNextView();
    base::RunLoop::main().runFor(1);
    const double cpu = bench::timeEach(
        state,
        [&] {
            engine->showNextView();
            benchmark::DoNotOptimize(engine->nextView());
        },
        [&] {
            base::RunLoop::main().runFor(1);
            if (run.currentTestIndex() > kItems - 5) run.setCurrentTestIndex(0);
        });
    bench::reportAgainstGoal(state, kTurnGoalMs, cpu);
}
BENCHMARK(BM_StudentTurnToNextPage)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

}  // namespace

BENCHMARK_MAIN();
