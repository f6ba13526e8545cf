#include "base/TestReset.h"

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

#include "base/Clock.h"
#include "base/DispatchQueue.h"
#include "base/Log.h"
#include "base/NotificationCenter.h"
#include "base/Random.h"
#include "base/RealTimeLimits.h"
#include "base/RunLoop.h"
#include "base/Sandbox.h"
#include "base/Settings.h"
#include "base/UserDefaults.h"

namespace base {

namespace {

struct Entry {
    std::string name;
    ResetLayer layer;
    std::size_t order;  // registration order
    std::function<void()> reset;
};

struct ResetRegistry {
    std::mutex mutex;
    std::vector<Entry> entries;
};

// Made on first use: registrations run during static initialisation, in any order of files.
ResetRegistry& resetRegistry() {
    static ResetRegistry r;
    return r;
}

}  // namespace

TestResetRegistration::TestResetRegistration(const char* name, ResetLayer layer,
                                             std::function<void()> reset) {
    ResetRegistry& r = resetRegistry();
    std::lock_guard lock(r.mutex);
    r.entries.push_back({name, layer, r.entries.size(), std::move(reset)});
}

namespace {
void runRegisteredResets() {
    std::vector<Entry> entries;
    {
        ResetRegistry& r = resetRegistry();
        std::lock_guard lock(r.mutex);
        entries = r.entries;
    }
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        if (a.layer != b.layer) return a.layer < b.layer;
        return a.order > b.order;
    });
    // Resets run without the registry's lock: dropping a singleton may make another one.
    for (const Entry& e : entries) e.reset();
}
}  // namespace

void releaseSingletonsAtExit() {
    runRegisteredResets();
}

ManualClock& resetAllForTesting() {
    // Work an earlier test left on the worker pool may still use the singletons reset below.
    DispatchQueue::waitForGlobalWorkForTesting(30.0 * realTimeLimitScale());
    runRegisteredResets();

    ManualClock& clock = RunLoop::resetForTesting();
    NotificationCenter::resetForTesting();
    Sandbox::resetForTesting();
    UserDefaults::resetForTesting();
    Settings::reloadForTesting();
    Random::resetForTesting();
    Log::captureForTesting();
    return clock;
}

}  // namespace base
