/*
 * Reads wall and steady time as fractional seconds.
 */
#include "base/Clock.h"

#include <chrono>

namespace base {

double SystemClock::now() const {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

double SystemClock::monotonicNow() const {
    using namespace std::chrono;
    // The steady clock's epoch is unspecified, so only differences between readings mean anything.
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace base
