#include "base/RealTimeLimits.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

namespace base {
namespace {

std::atomic<bool> realTimeLimitsStretched{false};
// The last load reading and when it was taken (steady clock, nanoseconds), so a wait loop that
// asks thousands of times a second reads /proc/loadavg at most once a second.
std::atomic<double> realTimeLimitsLoadFactor{1.0};
std::atomic<long long> realTimeLimitsReadAt{0};
constexpr double kRealTimeLimitsMaxLoadFactor = 8.0;

// The cores this process may run on: a run confined to two cores of a busy machine (taskset, a
// container's CPU set) shares those two, however many the machine has.
unsigned usableCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
        return static_cast<unsigned>(CPU_COUNT(&set));
    return std::max(1u, std::thread::hardware_concurrency());
}

double buildTimeFactor() {
    static const double factor = [] {
        const char* text = std::getenv("PELINOR_TEST_TIME_FACTOR");
        const double value = text ? std::atof(text) : 1.0;
        return value > 1.0 ? value : 1.0;
    }();
    return factor;
}

double loadFactor() {
    const long long now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                              std::chrono::steady_clock::now().time_since_epoch())
                              .count();
    long long readAt = realTimeLimitsReadAt.load(std::memory_order_relaxed);
    if (readAt != 0 && now - readAt < 1'000'000'000LL)
        return realTimeLimitsLoadFactor.load(std::memory_order_relaxed);
    if (realTimeLimitsReadAt.compare_exchange_strong(readAt, now, std::memory_order_relaxed)) {
        double load[1] = {0};
        const unsigned cores = usableCores();
        double factor = 1.0;
        if (getloadavg(load, 1) == 1)
            factor = std::clamp(load[0] / cores, 1.0, kRealTimeLimitsMaxLoadFactor);
        realTimeLimitsLoadFactor.store(factor, std::memory_order_relaxed);
    }
    return realTimeLimitsLoadFactor.load(std::memory_order_relaxed);
}

}  // namespace

double realTimeLimitScale() {
    if (!realTimeLimitsStretched.load(std::memory_order_relaxed)) return 1.0;
    return buildTimeFactor() * loadFactor();
}

void stretchRealTimeLimits() {
    realTimeLimitsStretched.store(true, std::memory_order_relaxed);
}

}  // namespace base
