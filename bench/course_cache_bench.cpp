// The course cache as a course grows: a course document of 500, 5,000 and 50,000 pages (each a
// word page with a short list of entries, as the course service sends them) is written to its
// cache file as a keyed archive and read back whole, as the course screen does when it opens
// (the time of a read ends with the tree it made; letting go of that tree is not part of it).
// The goal is 50,000 pages written and read in under a second each, and a cost per page that does
// not grow with the course: "us_per_page" is the time of one page, "ratio" that time against the
// goal's share of one page (20 us), so a flat ratio below 1 across the sizes meets it.
// After the runs a summary gives, for each size and direction, the whole time, the time of one
// page, that time against the smallest course's (1.0 everywhere is linear scaling) and whether
// the largest course met the one-second goal and cost no more per page than the smallest (within
// 1.2x). Judge the numbers on a Release build.
//
// Times on a machine that other work keeps busy swing widely; two counts do not: "allocs_per_page"
// (operator new calls of one read or write, per page) and "faults_per_page" (the thread's
// minor page faults, per page). The summary prints both beside the times.

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <new>
#include <string>
#include <vector>

#include "base/KeyedArchive.h"
#include "base/Value.h"

// Every operator new of the program is counted (malloc'd memory of libraries is not).
std::atomic<std::uint64_t> gAllocations{0};

// The replacements pair malloc with free; the compiler cannot see that they are a pair.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
#pragma GCC diagnostic pop

namespace {

long minorFaults() {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt;
}

// Allocations and minor page faults over the timed part of a run.
struct Counts {
    std::uint64_t allocations = 0;
    long faults = 0;
    std::uint64_t allocationsFrom = 0;
    long faultsFrom = 0;
    void start() {
        allocationsFrom = gAllocations.load(std::memory_order_relaxed);
        faultsFrom = minorFaults();
    }
    void stop() {
        allocations += gAllocations.load(std::memory_order_relaxed) - allocationsFrom;
        faults += minorFaults() - faultsFrom;
    }
};

constexpr double kGoalSeconds = 1.0;
constexpr int kGoalPages = 50'000;
constexpr double kGoalSecondsPerPage = kGoalSeconds / kGoalPages;
// A page of the largest course against one of the smallest: flat within what a quiet machine's
// runs swing by.
constexpr double kFlatWithin = 1.2;

base::Value makePage(int i) {
    base::Value entries = base::Value::array();
    for (int k = 0; k < 3; ++k) {
        entries.append(base::Value::dictionary({
            {"word", "word" + std::to_string(i) + "-" + std::to_string(k)},
            {"explain",
             "the meaning of word " + std::to_string(k) + " on page " + std::to_string(i)},
            {"imageId", "img" + std::to_string(i * 3 + k)},
            {"voiceId", "snd" + std::to_string(i * 3 + k)},
        }));
    }
    return base::Value::dictionary({
        {"id", "page" + std::to_string(i)},
        {"type", 0},
        {"subtype", 100},
        {"title", "Page " + std::to_string(i)},
        {"list", entries},
    });
}

base::Value makeCourse(int pages) {
    base::Value exercises = base::Value::array();
    for (int i = 0; i < pages; ++i) exercises.append(makePage(i));
    return base::Value::dictionary({
        {"id", "course1"},
        {"types", base::Value::array({0, 1, 9})},
        {"exercises", exercises},
    });
}

std::string cacheFile() {
    static const std::string folder = [] {
        auto path = std::filesystem::temp_directory_path() /
                    ("course_cache_bench." + std::to_string(::getpid()));
        std::filesystem::create_directories(path);
        return path.string();
    }();
    return folder + "/course1.course";
}

void perPage(benchmark::State& state, int pages, const Counts& counts) {
    state.counters["pages"] = pages;
    const double perRun = double(state.iterations()) * pages;
    state.counters["allocs_per_page"] = double(counts.allocations) / perRun;
    state.counters["faults_per_page"] = double(counts.faults) / perRun;
    // Counted per iteration and per second, then inverted: seconds / (iterations * value).
    const auto perIteration =
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert;
    state.counters["us_per_page"] = benchmark::Counter(pages * 1e-6, perIteration);
    state.counters["ratio"] = benchmark::Counter(pages * kGoalSecondsPerPage, perIteration);
}

void BM_WriteCourse(benchmark::State& state) {
    const int pages = int(state.range(0));
    const base::Value course = makeCourse(pages);
    const std::string path = cacheFile();
    Counts counts;
    for (auto _ : state) {
        counts.start();
        const bool written = base::KeyedArchive::archiveRootObject_toFile(course, path);
        counts.stop();
        if (!written) {
            state.SkipWithError("the course was not written");
            return;
        }
    }
    perPage(state, pages, counts);
}
BENCHMARK(BM_WriteCourse)->Arg(500)->Arg(5'000)->Arg(50'000)->Unit(benchmark::kMillisecond);

void BM_ReadCourse(benchmark::State& state) {
    const int pages = int(state.range(0));
    const std::string path = cacheFile();
    if (!base::KeyedArchive::archiveRootObject_toFile(makeCourse(pages), path)) {
        state.SkipWithError("the course was not written");
        return;
    }
    Counts counts;
    for (auto _ : state) {
        counts.start();
        base::Value course = base::KeyedArchive::unarchiveObjectWithFile(path);
        counts.stop();
        if (course.get("exercises").count() != std::size_t(pages)) {
            state.SkipWithError("the course did not read back whole");
            return;
        }
        benchmark::DoNotOptimize(course);
        // Letting go of the tree is the closing of a course, not its opening: it is left out of
        // the time (its allocations and faults were never counted).
        state.PauseTiming();
        course = base::Value();
        state.ResumeTiming();
    }
    perPage(state, pages, counts);
}
BENCHMARK(BM_ReadCourse)
    ->Arg(500)
    ->Arg(5'000)
    ->Arg(50'000)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

// The console's lines, then the summary: wall time of one write or read of each size.
class SummaryReporter : public benchmark::ConsoleReporter {
  public:
    SummaryReporter() : ConsoleReporter(::isatty(1) ? OO_ColorTabular : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred || run.run_type != Run::RT_Iteration || run.iterations == 0)
                continue;
            const std::string& name = run.run_name.function_name;
            const int pages = std::stoi(run.run_name.args);
            const std::string direction = name == "BM_WriteCourse" ? "write" : "read";
            seconds_[direction][pages] = run.real_accumulated_time / double(run.iterations);
            auto counter = [&](const char* key) {
                auto it = run.counters.find(key);
                return it == run.counters.end() ? 0.0 : double(it->second);
            };
            counts_[direction][pages] = {counter("allocs_per_page"), counter("faults_per_page")};
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\n%-6s %7s %10s %12s %14s %12s %12s\n", "", "pages", "seconds", "us per page",
                    "against 500", "allocs/page", "faults/page");
        bool met = true;
        for (const std::string direction : {"write", "read"}) {
            const auto& sizes = seconds_[direction];
            if (sizes.empty()) continue;
            const double firstPerPage = sizes.begin()->second / sizes.begin()->first;
            for (const auto& [pages, seconds] : sizes) {
                const double perPage = seconds / pages;
                const auto [allocations, faults] = counts_[direction][pages];
                std::printf("%-6s %7d %10.3f %12.2f %14.2f %12.2f %12.3f\n", direction.c_str(),
                            pages, seconds, perPage * 1e6, perPage / firstPerPage, allocations,
                            faults);
            }
            const auto goal = sizes.find(kGoalPages);
            if (goal == sizes.end()) {
                std::printf("%s: %d pages not run, the goal is not judged\n", direction.c_str(),
                            kGoalPages);
                met = false;
            } else {
                const bool ok = goal->second < kGoalSeconds;
                const double growth = goal->second / goal->first / firstPerPage;
                const bool flat = growth <= kFlatWithin;
                met = met && ok && flat;
                std::printf(
                    "%s: %d pages in %.3f s, %s the %.0f s goal; a page costs %.2fx one of "
                    "%d pages, %s\n",
                    direction.c_str(), kGoalPages, goal->second, ok ? "within" : "OVER",
                    kGoalSeconds, growth, sizes.begin()->first, flat ? "flat" : "NOT flat");
            }
        }
        std::printf("goal %s\n", met ? "met" : "NOT met");
    }

  private:
    std::map<std::string, std::map<int, double>> seconds_;
    std::map<std::string, std::map<int, std::pair<double, double>>> counts_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::error_code ec;
    std::filesystem::remove_all(std::filesystem::path(cacheFile()).parent_path(), ec);
    return 0;
}
