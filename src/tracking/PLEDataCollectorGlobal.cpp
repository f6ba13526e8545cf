#include "tracking/PLEDataCollectorGlobal.h"

#include <memory>
#include <mutex>

namespace {
std::mutex instanceMutex;
std::unique_ptr<PLEDataCollectorGlobal> instance;
}  // namespace

PLEDataCollectorGlobal& PLEDataCollectorGlobal::sharedInstance() {
    std::lock_guard lock(instanceMutex);
    if (!instance) instance.reset(new PLEDataCollectorGlobal());
    return *instance;
}

void PLEDataCollectorGlobal::resetForTesting() {
    std::lock_guard lock(instanceMutex);
    instance.reset(new PLEDataCollectorGlobal());
}
