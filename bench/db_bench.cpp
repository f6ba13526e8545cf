// The cost of the SQLite queue layer over the bare C API: 10,000 single-row inserts and 10,000
// keyed queries, each one a separate submit to a db::DatabaseQueue (bound values, cached
// statements, columns read by name), against the same statements prepared once and stepped
// through sqlite3 directly. Both run in the same iteration on files with the same settings;
// the counter "ratio" is queue time / bare time (aim: at most 1.1 for keyed queries).
// "cpu_ratio" is the same ratio of the thread's CPU time: on a machine that other work keeps
// busy, waiting for a core inflates wall times unevenly, and the CPU ratio stays comparable.
//
// Both files use WAL with synchronous=OFF so that disk syncs do not hide the layer's own cost.
// Judge the ratio on a Release build: in a Debug build our layer is unoptimised while the
// system's libsqlite3 is not.

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <time.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "db/DatabaseQueue.h"
#include "db/ResultSet.h"

namespace {

constexpr int kRows = 10'000;
const char* kCreate = "CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT, value INTEGER)";
const char* kInsert = "INSERT INTO t (id, name, value) VALUES (?, ?, ?)";
const char* kSelect = "SELECT name, value FROM t WHERE id = ?";

using Clock = std::chrono::steady_clock;

struct TempFolder {
    TempFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "pelinor-bench-XXXXXX").string();
        path = mkdtemp(pattern.data()) ? pattern : std::string("/tmp");
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::string path;
};

std::string rowName(int i) {
    return "row " + std::to_string(i);
}

// --- bare sqlite3 ----------------------------------------------------------------------------

struct Bare {
    explicit Bare(const std::string& path) {
        sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=OFF", nullptr, nullptr,
                     nullptr);
        sqlite3_exec(db, kCreate, nullptr, nullptr, nullptr);
        sqlite3_prepare_v2(db, kInsert, -1, &insert, nullptr);
        sqlite3_prepare_v2(db, kSelect, -1, &select, nullptr);
    }
    ~Bare() {
        sqlite3_finalize(insert);
        sqlite3_finalize(select);
        sqlite3_close_v2(db);
    }
    void insertRows() {
        for (int i = 1; i <= kRows; ++i) {
            std::string name = rowName(i);
            sqlite3_bind_int64(insert, 1, i);
            sqlite3_bind_text(insert, 2, name.c_str(), int(name.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int64(insert, 3, i * 3);
            if (sqlite3_step(insert) != SQLITE_DONE) std::abort();
            sqlite3_reset(insert);
        }
    }
    std::int64_t queryRows() {
        std::int64_t sum = 0;
        for (int i = 1; i <= kRows; ++i) {
            sqlite3_bind_int64(select, 1, i);
            if (sqlite3_step(select) == SQLITE_ROW) {
                sum += sqlite3_column_int64(select, 1);
                sum += sqlite3_column_bytes(select, 0);
            }
            sqlite3_reset(select);
        }
        return sum;
    }
    sqlite3* db = nullptr;
    sqlite3_stmt* insert = nullptr;
    sqlite3_stmt* select = nullptr;
};

// --- through the queue -----------------------------------------------------------------------

struct Queued {
    explicit Queued(const std::string& path) : queue(path) {
        queue.inDatabase([](db::Database& db) {
            db.executeStatements("PRAGMA journal_mode=WAL; PRAGMA synchronous=OFF");
            db.executeUpdate(kCreate);
        });
    }
    void insertRows() {
        for (int i = 1; i <= kRows; ++i) {
            std::string name = rowName(i);
            queue.inDatabase([&](db::Database& db) {
                if (!db.executeUpdate(kInsert, i, name, std::int64_t(i) * 3)) std::abort();
            });
        }
    }
    std::int64_t queryRows() {
        std::int64_t sum = 0;
        for (int i = 1; i <= kRows; ++i) {
            queue.inDatabase([&](db::Database& db) {
                auto rs = db.executeQuery(kSelect, i);
                if (rs && rs->next()) {
                    sum += rs->longLongIntForColumn("value");
                    sum += std::int64_t(rs->stringForColumn("name").size());
                }
            });
        }
        return sum;
    }
    db::DatabaseQueue queue;
};

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double threadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Wall and CPU time of the bare and the queued runs, summed over the iterations.
struct Spent {
    double bare = 0, queued = 0, bareCpu = 0, queuedCpu = 0;

    // Runs one bare and one queued pass; returns the queued pass's wall time.
    template <class BareRun, class QueuedRun>
    double measure(BareRun&& bareRun, QueuedRun&& queuedRun) {
        double cpu = threadCpuSeconds();
        auto start = Clock::now();
        bareRun();
        bare += secondsSince(start);
        bareCpu += threadCpuSeconds() - cpu;
        cpu = threadCpuSeconds();
        start = Clock::now();
        queuedRun();
        const double spent = secondsSince(start);
        queuedCpu += threadCpuSeconds() - cpu;
        queued += spent;
        return spent;
    }
};

void report(benchmark::State& state, const Spent& spent) {
    const double n = double(state.iterations());
    state.counters["bare_ms"] = benchmark::Counter(spent.bare * 1000 / n);
    state.counters["queue_ms"] = benchmark::Counter(spent.queued * 1000 / n);
    state.counters["ratio"] = benchmark::Counter(spent.bare > 0 ? spent.queued / spent.bare : 0);
    state.counters["cpu_ratio"] =
        benchmark::Counter(spent.bareCpu > 0 ? spent.queuedCpu / spent.bareCpu : 0);
}

// Manual time: an iteration counts the queue's time only; set-up and removal are left out.
void BM_Insert10k(benchmark::State& state) {
    Spent spent;
    for (auto _ : state) {
        TempFolder folder;
        Bare b(folder.path + "/bare.db");
        Queued q(folder.path + "/queued.db");
        state.SetIterationTime(spent.measure([&] { b.insertRows(); }, [&] { q.insertRows(); }));
    }
    report(state, spent);
}

void BM_KeyedQuery10k(benchmark::State& state) {
    TempFolder folder;
    Bare b(folder.path + "/bare.db");
    Queued q(folder.path + "/queued.db");
    b.insertRows();
    q.insertRows();
    Spent spent;
    for (auto _ : state) {
        state.SetIterationTime(spent.measure([&] { benchmark::DoNotOptimize(b.queryRows()); },
                                             [&] { benchmark::DoNotOptimize(q.queryRows()); }));
    }
    report(state, spent);
}

}  // namespace

BENCHMARK(BM_Insert10k)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_KeyedQuery10k)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);
BENCHMARK_MAIN();
