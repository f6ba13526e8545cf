// The statistics screens against a 16 ms frame.
//
// BM_ClassReportArrival: what the main thread pays when a new lesson report of a class of 60,
// 500 and 5,000 students (four statistics, a new entity tag) arrives while the last one is shown,
// as the course cover's refresh has it: from the refresh's request (a small part) through the
// HTTP answer's completion with its body, the report's merge, its cache file and the delegate's
// report of its own, to the new report view built and the whole window drawn into the screen's
// kept pixels as the window host draws a frame. The answer comes from the local service over
// loopback; "cpu_ms" is the main thread's CPU time (CLOCK_THREAD_CPUTIME_ID), so the answer's
// decoding and the cache file's encoding and write, which run on workers, are not counted, nor is
// the service's own work. Between runs the cache writes are waited for, outside the timed part.
//
// BM_ClassReport: of that, the report view alone (built showing one statistic, the teacher
// switches to another, the window drawn), with the shown report view released inside the timed
// part.
//
// BM_ClassTabOpen: the teacher opens the class tab on a class of 60, 500 and 5,000 students, cold
// in the process (the caches of pictures, fonts and settings reset before it, as at a session's
// start). The screen is made and shown, the class list asked of the local service over loopback
// and shown, the first class's members asked for and the window drawn (the spinner over the empty
// student area): "open_cpu_ms" is the main thread's CPU time of that. The service holds the
// members' answer until the screen is quiet; the timed part starts when the answer has been read
// and handed to the main loop, and ends with the window drawn showing the members: "cpu_ms" is the
// main thread's CPU time of it (the decoding on a worker is not counted), "wall_ms" its wall time
// (which is). A big class makes the tiles beyond its first rows in the turns after that frame:
// "turn_max_ms" is the longest of those turns with its layout, "all_cpu_ms" the main thread's CPU
// time until every tile is made. "kb_per_student" is the growth of the process's resident memory
// from before the screen was made, over the class's size.
//
// BM_ClassRankingOpen: the class's ranking ("排行") on the statistics screen with 60, 500 and
// 5,000 students, cold in the same way: the screen opened and quiet, the ranking asked for; the
// timed part from the ranking's answer handed to the main loop to the window drawn showing it.
// "cpu_ms", "wall_ms", "open_cpu_ms" and "kb_per_student" as above.
//
// BM_WordSplitOf20000Words: the word split of a 20,000-word course text, the first step of every
// word count.
//
// "cpu_ms" is the mean CPU time of one run, "ratio" that time against the frame (below 1 fits in
// one frame). Judge the numbers on a Release build.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <thread>

#include "BenchWorld.h"
#include "base/Json.h"
#include "base/RunLoop.h"
#include "base/Sandbox.h"
#include "base/Settings.h"
#include "base/TestReset.h"
#include "base/Value.h"
#include "devserver/Server.h"
#include "gfx/Bitmap.h"
#include "gfx/Renderer.h"
#include "src/Common/state/CommonInfoPersistenceManager.h"
#include "src/Common/state/PathTools.h"
#include "src/Common/tools/StringTools.h"
#include "src/classes/ManageClassViewController.h"
#include "src/classes/StudentContainerView.h"
#include "src/net/NetworkTools.h"
#include "src/stats/ClassStatisticsDisplayView.h"
#include "src/stats/ClassStatisticsGetter.h"
#include "src/stats/ClassStatisticsGetterDelegate.h"
#include "src/stats/ClassStatisticsReport.h"
#include "src/stats/StatisticsRankView.h"
#include "src/stats/StudyStatisticsViewController.h"
#include "src/storage/BackgroundArchives.h"
#include "src/storage/TeacherCourseInfoPersistenceManager.h"
#include "ui/NavigationController.h"
#include "ui/SegmentedControl.h"
#include "ui/Window.h"

namespace {

constexpr double kFrameMs = 16;

double cpuSeconds() {
    return static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
}

double threadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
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

// The screen's pixels, kept from one frame to the next as the window host keeps them; a new
// report is drawn over all of them (its view covers the window).
class WindowFrames {
  public:
    explicit WindowFrames(ui::Window& window) : window_(window) {
        options_.scale = 2;
        options_.opaque = true;
    }
    void draw() {
        const gfx::Size screen = window_.bounds().size;
        gfx::Renderer::renderStackInto(
            pixels_, {window_.layer().get()}, screen,
            {gfx::Rect{0, 0, screen.width * options_.scale, screen.height * options_.scale}},
            options_);
    }
    const uint32_t* pixels() const { return pixels_.data(); }

  private:
    ui::Window& window_;
    gfx::Bitmap pixels_;
    gfx::Renderer::Options options_;
};

// With PELINOR_BENCH_SHOTS naming a folder, the first run of a case keeps the window it drew
// there as a PNG (outside the timed part), to look at what was measured.
void keepShot(const ui::Window& window, const std::string& name) {
    const char* folder = std::getenv("PELINOR_BENCH_SHOTS");
    if (!folder || !*folder) return;
    gfx::Renderer::renderToPng(*window.layer(), std::string(folder) + "/" + name + ".png", 2);
}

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
    WindowFrames frames(*world.window);
    const auto draw = [&] { frames.draw(); };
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
        benchmark::DoNotOptimize(frames.pixels());
        benchmark::DoNotOptimize(view->studentArray().count());
        cpu += cpuSeconds() - begin;
        state.PauseTiming();
        base::RunLoop::main().runUntilIdle();
        state.ResumeTiming();
    }
    keepShot(*world.window, "report-" + std::to_string(students));
    shown->removeFromSuperview();
    report(state, cpu);
}
// The course cover's part: a report of its own, its report view made anew over the last one.
class CoverLike : public ClassStatisticsGetterDelegate {
  public:
    CoverLike(std::shared_ptr<ui::Window> window, base::Value learning)
        : window_(std::move(window)), learning_(std::move(learning)) {}
    void updateReportDataWithDictionary_learningData(const base::Value& report,
                                                     const base::Value&) override {
        report_ = class_statistics_report::shareRows(report);
        if (view_) view_->removeFromSuperview();
        view_ = ClassStatisticsDisplayView::
            initWithFrame_learningArray_wordRecordType_studentDictionary_currentClass_currentType_displayType_learnedStudents(
                {0, 0, 1024, 768}, learning_, std::nullopt, report_, "301", std::string("课后测试"),
                0, base::Value::array());
        window_->addSubview(view_);
        view_->layoutIfNeeded();
        ++shown_;
    }
    void didFinishAllRequest() override { ++finished_; }
    int shown() const { return shown_; }
    int finished() const { return finished_; }
    void clear() {
        if (view_) view_->removeFromSuperview();
        view_.reset();
    }

  private:
    std::shared_ptr<ui::Window> window_;
    base::Value learning_;
    base::Value report_;
    std::shared_ptr<ClassStatisticsDisplayView> view_;
    int shown_ = 0;
    int finished_ = 0;
};

// Starts the local service on a free port, points the app at it and signs the sample teacher in.
bool serveSampleTeacher(devserver::Server& server) {
    if (!server.start(0)) return false;
    NetworkTools::setLinkProbeForTesting([] { return true; });
    base::Settings::reloadForTesting(base::Value::dictionary(
        {{"servers",
          base::Value::array({base::Value::dictionary({{"host", "none.test"}}),
                              base::Value::dictionary({{"host", server.hostAndPort()}})})}}));
    CommonInfoPersistenceManager::saveTokenId(server.issueToken("teacher"));
    return true;
}

void BM_ClassReportArrival(benchmark::State& state) {
    const int students = static_cast<int>(state.range(0));
    StatsWorld world(students);
    devserver::Server server;
    if (!serveSampleTeacher(server)) {
        state.SkipWithError("the local service did not start");
        return;
    }
    base::Value learning = base::Value::array();
    for (int i = 0; i < 30; ++i)
        learning.append(base::Value::dictionary(
            {{"word", "word" + std::to_string(i)}, {"phrase", "A sentence with a word."}}));
    const std::string reportJson = base::Json::write(classReport(students));
    const std::string reportPath = "/report/group/301/lesson/c1";
    const auto answer = [&](int version) {
        devserver::RouteOverride o;
        o.jsonBody = reportJson;
        o.etag = "v" + std::to_string(version);
        server.setOverride(reportPath, o);
    };
    server.setOverride("/event/statistic/lesson", [&] {
        devserver::RouteOverride o;
        o.jsonBody = base::Json::write(base::Value::dictionary({{"learning", learning}}));
        return o;
    }());
    answer(0);
    auto cover = std::make_shared<CoverLike>(world.window, learning);
    // As the cover asks: the class's batch first, after which the refresh is open.
    auto getter = ClassStatisticsGetter::initWithNeedGetAllClasses_classArray_needGetLearningReport(
        true, base::Value::array({base::Value::dictionary({{"id", 301}})}), true);
    getter->setDelegate(cover);
    WindowFrames frames(*world.window);
    const auto draw = [&] { frames.draw(); };
    auto& loop = base::RunLoop::main();
    // The first report and its taught items: the one shown when the next arrives.
    getter->beginToGetReportWithClassId_categoryId("301", "c1");
    if (!loop.runUntil(
            [&] {
                return cover->finished() > 0 && getter->pendingBatchRequests() == 0 &&
                       getter->canRefreshStudentStatistics();
            },
            30)) {
        state.SkipWithError("the first report did not come");
        return;
    }
    draw();
    background_archives::waitForPendingWrites();
    int version = 0;
    double cpu = 0;
    for (auto _ : state) {
        state.PauseTiming();
        answer(++version);
        const int before = cover->shown();
        state.ResumeTiming();
        const double begin = threadCpuSeconds();
        // The cover's timer asks again; the answer has a new entity tag.
        getter->refreshStudentStatistics();
        if (!loop.runUntil([&] { return cover->shown() > before; }, 30)) {
            state.SkipWithError("no report came");
            break;
        }
        draw();
        benchmark::DoNotOptimize(frames.pixels());
        cpu += threadCpuSeconds() - begin;
        state.PauseTiming();
        background_archives::waitForPendingWrites();
        loop.runUntilIdle();
        state.ResumeTiming();
    }
    cover->clear();
    getter.reset();
    NetworkTools::setLinkProbeForTesting(nullptr);
    server.stop();
    report(state, cpu);
}
BENCHMARK(BM_ClassReportArrival)
    ->ArgName("students")
    ->Arg(60)
    ->Arg(500)
    ->Arg(5000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK(BM_ClassReport)
    ->ArgName("students")
    ->Arg(60)
    ->Arg(500)
    ->Arg(5000)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();

// The process's resident memory (KB).
double residentKb() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1024.0;
}

// Waits, running nothing, until another thread hands the main loop work: the answer being waited
// for has come (read off the connection) and what the main thread does with it is still ahead.
bool waitForArrival(base::RunLoop& loop, double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (loop.postedCount() == 0) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
    return true;
}

// Runs what comes for a while (answers, their follow-ups), as the screen does before the
// answer the bench waits for.
void settle(base::RunLoop& loop, double seconds) {
    loop.runUntil([] { return false; }, seconds);
}

// How long the service holds the answer the bench times: the screen is made, shown, drawn and
// quiet before it comes.
constexpr double kAnswerDelaySeconds = 0.6;
constexpr double kSettleSeconds = 0.3;

struct ArrivalFigures {
    double openCpu = 0, cpu = 0, wall = 0, grownKb = 0, allCpu = 0, turnMax = 0;
    int runs = 0;
    void report(benchmark::State& state, int students) const {
        const double n = runs ? runs : 1;
        state.counters["goal_ms"] = kFrameMs;
        state.counters["open_cpu_ms"] = openCpu * 1e3 / n;
        state.counters["cpu_ms"] = cpu * 1e3 / n;
        state.counters["ratio"] = cpu * 1e3 / n / kFrameMs;
        state.counters["wall_ms"] = wall * 1e3 / n;
        state.counters["kb_per_student"] = grownKb / n / students;
        if (allCpu > 0) {
            state.counters["all_cpu_ms"] = allCpu * 1e3 / n;
            state.counters["turn_max_ms"] = turnMax * 1e3;
        }
    }
};

void BM_ClassTabOpen(benchmark::State& state) {
    const int students = static_cast<int>(state.range(0));
    ArrivalFigures figures;
    for (auto _ : state) {
        state.PauseTiming();
        // Cold, as at a session's start: the world reset (its caches with it), no cached list.
        StatsWorld world(0);
        devserver::Server server;
        if (!serveSampleTeacher(server)) {
            state.SkipWithError("the local service did not start");
            return;
        }
        base::Value members = base::Value::array();
        for (int i = 0; i < students; ++i) {
            // One in ten has a picture of his own; the others show the stock figure.
            const std::string figure =
                i % 10 == 0 ? "http://" + server.hostAndPort() + "/assets/res/figure/2001.png" : "";
            members.append(base::Value::dictionary({{"id", 5000 + i},
                                                    {"username", "s" + std::to_string(i)},
                                                    {"nickname", ""},
                                                    {"realname", "学生" + std::to_string(i)},
                                                    {"figure_url", figure}}));
        }
        devserver::RouteOverride memberAnswer;
        memberAnswer.jsonBody = base::Json::write(members);
        memberAnswer.delaySeconds = kAnswerDelaySeconds;
        server.setOverride("/group/301", memberAnswer, "GET");
        devserver::RouteOverride classAnswer;
        classAnswer.jsonBody = base::Json::write(base::Value::array({base::Value::dictionary(
            {{"id", 301}, {"name", "大班"}, {"count", students}, {"image", ""}})}));
        server.setOverride("/group", classAnswer, "GET");
        // The window host's kept pixels exist before the tab opens.
        WindowFrames frames(*world.window);
        frames.draw();
        auto& loop = base::RunLoop::main();
        const double kbBefore = residentKb();

        // The tab opens: the screen made and shown, the class list asked for and shown, the
        // first class's members asked for; the window drawn (the spinner over the empty area).
        const double openBegin = threadCpuSeconds();
        auto screen = ManageClassViewController::create();
        world.window->setRootViewController(ui::NavigationController::create(screen));
        const bool listed = loop.runUntil([&] { return !screen->classArray().empty(); }, 60);
        settle(loop, kSettleSeconds);
        world.window->layoutIfNeeded();
        frames.draw();
        figures.openCpu += threadCpuSeconds() - openBegin;
        if (!listed || !waitForArrival(loop, 60)) {
            state.SkipWithError("the class list or the members did not come");
            return;
        }
        state.ResumeTiming();

        // The members' answer has come: from here to the drawn frame that shows them.
        const auto wallBegin = std::chrono::steady_clock::now();
        const double begin = threadCpuSeconds();
        bool shown = loop.runUntil(
            [&] {
                return !screen->studentArray().empty() && screen->studentContainer() &&
                       screen->studentContainer()->superview();
            },
            60);
        world.window->layoutIfNeeded();
        frames.draw();
        benchmark::DoNotOptimize(frames.pixels());
        const double firstFrame = threadCpuSeconds() - begin;
        figures.cpu += firstFrame;
        figures.wall +=
            std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBegin).count();
        // The rest of a big class's tiles, made in the turns after: each turn (one task and the
        // layout after it) must fit in a frame too.
        double allCpu = firstFrame;
        while (shown && screen->studentArray().size() < static_cast<std::size_t>(students)) {
            const std::uint64_t ran = loop.tasksRun();
            const double turnBegin = threadCpuSeconds();
            shown = loop.runUntil([&] { return loop.tasksRun() > ran; }, 60);
            world.window->layoutIfNeeded();
            const double turn = threadCpuSeconds() - turnBegin;
            figures.turnMax = std::max(figures.turnMax, turn);
            allCpu += turn;
        }
        figures.allCpu += allCpu;

        state.PauseTiming();
        if (!shown) {
            state.SkipWithError("the class's members were not shown");
            return;
        }
        figures.grownKb += residentKb() - kbBefore;
        if (figures.runs++ == 0) keepShot(*world.window, "class-tab-" + std::to_string(students));
        world.window->setRootViewController(nullptr);
        screen.reset();
        loop.runUntilIdle();
        background_archives::waitForPendingWrites();
        NetworkTools::setLinkProbeForTesting(nullptr);
        server.stop();
        state.ResumeTiming();
    }
    figures.report(state, students);
}
BENCHMARK(BM_ClassTabOpen)
    ->ArgName("students")
    ->Arg(60)
    ->Arg(500)
    ->Arg(5000)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The ranking of the class as the teacher picks "排行" on the class's statistics screen, cold: the
// screen opened and quiet, the ranking asked for; from the ranking's answer to the drawn window.
void BM_ClassRankingOpen(benchmark::State& state) {
    const int students = static_cast<int>(state.range(0));
    ArrivalFigures figures;
    for (auto _ : state) {
        state.PauseTiming();
        StatsWorld world(0);
        devserver::Server server;
        if (!serveSampleTeacher(server)) {
            state.SkipWithError("the local service did not start");
            return;
        }
        base::Value list = base::Value::array();
        for (int i = 0; i < students; ++i) {
            const std::string figure =
                i % 10 == 0 ? "http://" + server.hostAndPort() + "/assets/res/figure/2001.png" : "";
            list.append(base::Value::dictionary({{"userId", 5000 + i},
                                                 {"realName", "学生" + std::to_string(i)},
                                                 {"nickname", ""},
                                                 {"figureUrl", figure},
                                                 {"score", 100 - (i * 100) / students}}));
        }
        devserver::RouteOverride rankAnswer;
        rankAnswer.jsonBody = base::Json::write(base::Value::dictionary({{"list", list}}));
        rankAnswer.delaySeconds = kAnswerDelaySeconds;
        server.setOverride("/rank/group/301/score", rankAnswer, "GET");
        auto& loop = base::RunLoop::main();
        const double kbBefore = residentKb();

        const double openBegin = threadCpuSeconds();
        auto screen = StudyStatisticsViewController::open(0, "301", nullptr, true);
        settle(loop, kSettleSeconds);
        WindowFrames frames(*screen->window());
        screen->window()->layoutIfNeeded();
        frames.draw();
        screen->segmentedControl()->setSelectedSegmentIndex(3);
        screen->classSegControlDidSelected();
        settle(loop, 0.05);
        screen->window()->layoutIfNeeded();
        frames.draw();
        figures.openCpu += threadCpuSeconds() - openBegin;
        if (!waitForArrival(loop, 60)) {
            state.SkipWithError("the ranking did not come");
            return;
        }
        state.ResumeTiming();

        const auto wallBegin = std::chrono::steady_clock::now();
        const double begin = threadCpuSeconds();
        const bool shown = loop.runUntil(
            [&] { return screen->rankView() && screen->rankView()->superview(); }, 60);
        screen->window()->layoutIfNeeded();
        frames.draw();
        benchmark::DoNotOptimize(frames.pixels());
        figures.cpu += threadCpuSeconds() - begin;
        figures.wall +=
            std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBegin).count();

        state.PauseTiming();
        if (!shown) {
            state.SkipWithError("the ranking was not shown");
            return;
        }
        figures.grownKb += residentKb() - kbBefore;
        if (figures.runs++ == 0) keepShot(*screen->window(), "ranking-" + std::to_string(students));
        screen->dismissViewController();
        screen.reset();
        loop.runUntilIdle();
        background_archives::waitForPendingWrites();
        NetworkTools::setLinkProbeForTesting(nullptr);
        server.stop();
        state.ResumeTiming();
    }
    figures.report(state, students);
}
BENCHMARK(BM_ClassRankingOpen)
    ->ArgName("students")
    ->Arg(60)
    ->Arg(500)
    ->Arg(5000)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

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
