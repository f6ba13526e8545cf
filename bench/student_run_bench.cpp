// The student page engine on a cached course of 300 items: opening it to its first page (the run
// loaded from the student's cached course data, the engine made and the first page built and
// slid in) beside the teacher engine's 100 ms goal, and one answer-driven turn (the run moved,
// the next page built, the slide started) beside the 16 ms of one frame. The items are the sample
// lessons' own, drawn by the app's templates with the lessons' pictures and sounds in the
// resource cache, as a student meets them. Times are CPU time on the virtual clock; the clock is
// moved (untimed) to let each slide finish. The counters "cpu_ms", "goal_ms" and "ratio"
// (cpu_ms / goal_ms, below 1 meets it) print beside each result.

#include <benchmark/benchmark.h>

#include <string>

#include "BenchWorld.h"
#include "CpuGoal.h"
#include "SampleLessons.h"

#include "base/RunLoop.h"
#include "base/TestReset.h"
#include "base/UserDefaults.h"
#include "src/Common/state/PathTools.h"
#include "src/Common/state/StudentGlobal.h"
#include "src/exam/run/TestInfoManager.h"
#include "src/pages/PageTemplateRegistry.h"
#include "src/pages/StudentPageManager.h"
#include "src/storage/StudentCourseInfoPersistenceManager.h"
#include "src/storage/StudentStorageWrapper.h"
#include "src/templates/student/StudentTemplateRegistry.h"
#include "ui/DeviceProfile.h"
#include "ui/View.h"
#include "ui/Window.h"

namespace {

constexpr double kOpenGoalMs = 100;
constexpr double kTurnGoalMs = 16;
constexpr int kItems = 300;
constexpr int kStudyPages = 100;

// A student's course of 300 items from the sample lessons as the service publishes them: the
// lessons' study pages ("courses", or the teacher's pages where a lesson has none) make the first
// 100, their exercise items (those of a kind of their own, not course pages) the other 200.
base::Value benchCourse(const std::vector<std::pair<std::string, base::Value>>& lessons) {
    const base::Value courses =
        bench::gatherPages(lessons, kStudyPages, [](const base::Value& doc) {
            return doc.get("courses").isArray() ? doc.get("courses") : doc.get("exercises");
        });
    const base::Value exercises =
        bench::gatherPages(lessons, kItems - kStudyPages, [](const base::Value& doc) {
            base::Value items = base::Value::array();
            if (!doc.get("courses").isArray()) return items;
            for (const auto& record : doc.get("exercises").items())
                if (!record.has("subtype")) items.append(record);
            return items;
        });
    return base::Value::dictionary(
        {{"id", "c1"}, {"name", "Bench"}, {"courses", courses}, {"exercises", exercises}});
}

struct StudentRunWorld {
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::View> parent;
    bool ready = false;  // the course and its resources are in place

    StudentRunWorld() {
        base::resetAllForTesting();
        bench::registerTeacherWorld();
        base::UserDefaults::standard().setInteger_forKey(0, "AppType");
        ui::DeviceProfile::select("tablet");
        StudentStorageWrapper::sharedInstance()->initStorage();
        PathTools::createUserStorageInfoPath();
        StudentGlobal::sharedInstance().setStudyType(3);
        TestInfoManager& run = TestInfoManager::sharedInstance();
        run.setCurrentBookId(std::string("b1"));
        run.setCurrentCategoryId(std::string("c1"));
        const auto lessons = bench::sampleLessons();
        const base::Value course = benchCourse(lessons);
        ready = course.get("courses").count() + course.get("exercises").count() ==
                    std::size_t(kItems) &&
                bench::placeSampleResources(lessons);
        StudentCourseInfoPersistenceManager::setTestInfo(course);
        StudentTemplateRegistry::registerTemplates();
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
    if (!world.ready) return state.SkipWithError("the sample lessons could not be put in place");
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
    if (!world.ready) return state.SkipWithError("the sample lessons could not be put in place");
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
