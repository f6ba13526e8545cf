// Cost of opening the teacher store for a user and of learned-page writes and reads through it.
#include <benchmark/benchmark.h>

#include <string>

#include "BenchWorld.h"

#include "base/Sandbox.h"
#include "base/Settings.h"
#include "base/UserDefaults.h"
#include "db/Database.h"
#include "src/Common/state/CommonGlobal.h"
#include "src/Common/state/CommonInfoPersistenceManager.h"
#include "src/Common/state/PathTools.h"
#include "src/exam/run/TestInfoManager.h"
#include "src/net/ServerManager.h"
#include "src/net/StoreRequestCommunicator.h"
#include "src/storage/StorageEnvironment.h"
#include "src/storage/TeacherStorageWrapper.h"

namespace {

void setUpWorld() {
    base::Sandbox::resetForTesting();
    base::UserDefaults::resetForTesting();
    ServerManager::resetForTesting();
    bench::registerTeacherWorld();
    TeacherStorageWrapper::resetForTesting();
}

void BM_OpenTeacherStore(benchmark::State& state) {
    setUpWorld();
    auto store = TeacherStorageWrapper::sharedInstance();
    store->initStorage();  // the file exists from here on: each run opens and checks it
    for (auto _ : state) store->initStorage();
}
BENCHMARK(BM_OpenTeacherStore)->Unit(benchmark::kMicrosecond);

void BM_LearnedPagesWriteAndRead1000(benchmark::State& state) {
    setUpWorld();
    auto store = TeacherStorageWrapper::sharedInstance();
    store->initStorage();
    // Every round starts from the same table: 1,000 rows of an earlier lesson, plus the 1,000 the
    // round writes, which are taken out again (untimed) so the table does not grow round by round.
    for (int i = 0; i < 1000; ++i) {
        store->countPageLearnedByClass_withCategoryId_pageId(3, "lesson0",
                                                             "page" + std::to_string(i));
    }
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i) {
            store->countPageLearnedByClass_withCategoryId_pageId(3, "lesson1",
                                                                 "page" + std::to_string(i));
        }
        int total = 0;
        for (int i = 0; i < 1000; ++i) {
            total += store->getPageLearnedCountByClass_withCategoryId_pageId(
                3, "other", "page" + std::to_string(i));
        }
        benchmark::DoNotOptimize(total);
        state.PauseTiming();
        store->updateTable("Delete FROM classLearnedPages WHERE categoryId = ?",
                           {base::Value("lesson1")});
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LearnedPagesWriteAndRead1000)->Unit(benchmark::kMillisecond);

// The reads alone, over 1,000 pages a class was shown in another lesson (rows put in directly, in
// one transaction, so that the set-up does not dominate).
void BM_LearnedPagesRead1000(benchmark::State& state) {
    setUpWorld();
    auto store = TeacherStorageWrapper::sharedInstance();
    store->initStorage();
    {
        db::Database database(*PathTools::getUserStorageInfoPath() + "/courseInfo.db");
        database.open();
        database.beginTransaction();
        for (int i = 0; i < 1000; ++i) {
            database.executeUpdate(
                "INSERT INTO classLearnedPages (classId, categoryId, pageId) VALUES (?, ?, ?)", 3,
                "lesson0", "page" + std::to_string(i));
        }
        database.commit();
    }
    for (auto _ : state) {
        int total = 0;
        for (int i = 0; i < 1000; ++i) {
            total += store->getPageLearnedCountByClass_withCategoryId_pageId(
                3, "other", "page" + std::to_string(i));
        }
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_LearnedPagesRead1000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
