// Cost of the collectors' local work: 1,000 behaviour events recorded and packed into batches of
// ten, and 1,000 usage-statistics events recorded from a background thread and drained into rows.
// No client is registered, so nothing leaves the device: the stores' work is what is measured.
// Both are timed by the wall clock: the recording thread and the stores' queues do their work on
// other threads than the one that runs the benchmark, so its processor time would leave it out.
#include <benchmark/benchmark.h>

#include <string>
#include <thread>

#include "base/TestReset.h"
#include "base/UserDefaults.h"
#include "src/tracking/DataCollection.h"
#include "src/tracking/DataCollectionDB.h"
#include "src/tracking/PLETabulon.h"
#include "src/tracking/PLETabulonDB.h"

namespace {

void BM_BehaviourEventsRecordedAndBatched1000(benchmark::State& state) {
    base::resetAllForTesting();
    base::UserDefaults::standard().setInteger_forKey(1, "AppType");
    auto& dc = DataCollection::sharedInstance();
    dc.startWithAppkey_userId_device_hostInfo("com.pelinoredu.teacher", std::string("7"),
                                              std::string("bench-device"), base::Value());
    const base::Value properties = base::Value::dictionary({{"page", "p1"}, {"course", "c1"}});
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i)
            dc.recordEventWithUserId_eventKey_properties(std::string("7"), "view", properties);
        state.PauseTiming();
        auto& store = DataCollectionDB::sharedInstance();
        for (const auto& batch : store.getQueue()) store.removeFromQueue(batch.id);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_BehaviourEventsRecordedAndBatched1000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_StatisticsEventsFromABackgroundThreadDrained1000(benchmark::State& state) {
    base::resetAllForTesting();
    auto& tabulon = PLETabulon::sharedInstance();
    for (auto _ : state) {
        std::thread recorder([&] {
            for (int i = 0; i < 1000; ++i) {
                tabulon.recordEvent_segmentation_count(
                    "word", base::Value::dictionary({{"userId", "7"}, {"word", std::to_string(i)}}),
                    1);
            }
        });
        recorder.join();
        tabulon.recordEventsForMQS();
        state.PauseTiming();
        auto& store = PLETabulonDB::sharedInstance();
        for (const auto& row : store.getQueue()) store.removeFromQueue(row.rowid);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_StatisticsEventsFromABackgroundThreadDrained1000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
