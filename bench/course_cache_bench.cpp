// The course cache as a course grows: a course document of 500, 5,000 and 50,000 pages (each a
// word page with a short list of entries, as the course service sends them) is written to its
// cache file as a keyed archive and read back whole, as the course screen does when it opens.
// The goal is 50,000 pages written and read in under a second each, and a cost per page that does
// not grow with the course: "us_per_page" is the time of one page, "ratio" that time against the
// goal's share of one page (20 us), so a flat ratio below 1 across the sizes meets it.
// Judge the numbers on a Release build.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "base/KeyedArchive.h"
#include "base/Value.h"

namespace {

constexpr double kGoalSecondsPerPage = 1.0 / 50'000;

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

void perPage(benchmark::State& state, int pages) {
    state.counters["pages"] = pages;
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
    for (auto _ : state) {
        if (!base::KeyedArchive::archiveRootObject_toFile(course, path)) {
            state.SkipWithError("the course was not written");
            return;
        }
    }
    perPage(state, pages);
}
BENCHMARK(BM_WriteCourse)->Arg(500)->Arg(5'000)->Arg(50'000)->Unit(benchmark::kMillisecond);

void BM_ReadCourse(benchmark::State& state) {
    const int pages = int(state.range(0));
    const std::string path = cacheFile();
    if (!base::KeyedArchive::archiveRootObject_toFile(makeCourse(pages), path)) {
        state.SkipWithError("the course was not written");
        return;
    }
    for (auto _ : state) {
        base::Value course = base::KeyedArchive::unarchiveObjectWithFile(path);
        if (course.get("exercises").count() != std::size_t(pages)) {
            state.SkipWithError("the course did not read back whole");
            return;
        }
        benchmark::DoNotOptimize(course);
    }
    perPage(state, pages);
}
BENCHMARK(BM_ReadCourse)->Arg(500)->Arg(5'000)->Arg(50'000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ec;
    std::filesystem::remove_all(std::filesystem::path(cacheFile()).parent_path(), ec);
    return 0;
}
