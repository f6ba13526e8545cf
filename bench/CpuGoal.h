#pragma once
// Timing against a goal for the page engine benchmarks: CPU seconds of the process (the clock
// the goals are stated in), and the counters "cpu_ms" (mean CPU time of the timed part),
// "goal_ms" and "ratio" (cpu_ms / goal_ms, below 1 meets it) printed beside each result.

#include <benchmark/benchmark.h>

#include <ctime>

namespace bench {

inline double cpuSeconds() {
    return static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
}

inline void reportAgainstGoal(benchmark::State& state, double goalMs, double cpuTotal) {
    const double meanMs = state.iterations() ? cpuTotal * 1e3 / state.iterations() : 0;
    state.counters["goal_ms"] = goalMs;
    state.counters["cpu_ms"] = meanMs;
    state.counters["ratio"] = meanMs / goalMs;
}

// Runs the benchmark's iterations: `timed` on the CPU clock, then `untimed` (letting the clock
// move, clearing up) outside the measurement; answers the CPU seconds of the timed parts.
template <class Timed, class Untimed>
double timeEach(benchmark::State& state, Timed timed, Untimed untimed) {
    double cpu = 0;
    for (auto _ : state) {
        const double begin = cpuSeconds();
        timed();
        cpu += cpuSeconds() - begin;
        state.PauseTiming();
        untimed();
        state.ResumeTiming();
    }
    return cpu;
}

}  // namespace bench
