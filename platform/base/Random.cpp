/*
 * Draws numbers from a 64-bit Mersenne Twister engine guarded by a mutex. Raw output passes
 * through next64(), while the integer ranges take the lock themselves and share belowLocked(),
 * which reduces a draw to a bound without bias. The mutex is not recursive, so code holding it
 * reads engine_ directly instead of calling next64().
 */
#include "base/Random.h"

namespace base {

Random& Random::shared() {
    static Random* instance = new Random();
    return *instance;
}

void Random::resetForTesting(std::uint64_t seed) {
    shared().seed(seed);
}

Random::Random(std::uint64_t seed) : engine_(seed) {}

Random::Random() {
    std::random_device device;
    engine_.seed(static_cast<std::uint64_t>(device()) << 32 | device());
}

void Random::seed(std::uint64_t seed) {
    std::lock_guard lock(mutex_);
    engine_.seed(seed);
}

std::uint64_t Random::next64() {
    std::lock_guard lock(mutex_);
    return engine_();
}

std::uint32_t Random::next32() {
    return static_cast<std::uint32_t>(next64() >> 32);
}

// The caller holds mutex_ and passes a nonzero bound, since the modulo would otherwise divide by
// zero.
std::uint64_t Random::belowLocked(std::uint64_t bound) {
    // Rejection sampling: drop the top values that would make the low results more likely.
    std::uint64_t limit = UINT64_MAX - UINT64_MAX % bound;
    for (;;) {
        std::uint64_t r = engine_();
        if (r < limit) return r % bound;
    }
}

std::int64_t Random::uniformInt(std::int64_t low, std::int64_t high) {
    if (high <= low) return low;
    // Unsigned subtraction cannot overflow: -3 to 3 gives span 6, hence bound 7.
    auto span = static_cast<std::uint64_t>(high) - static_cast<std::uint64_t>(low);
    std::lock_guard lock(mutex_);
    // For the full 64-bit range span + 1 would wrap to 0, so a raw draw is returned.
    if (span == UINT64_MAX) return static_cast<std::int64_t>(engine_());
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(low) + belowLocked(span + 1));
}

std::uint32_t Random::uniform(std::uint32_t bound) {
    if (bound == 0) return 0;
    std::lock_guard lock(mutex_);
    return static_cast<std::uint32_t>(belowLocked(bound));
}

double Random::uniformDouble(double low, double high) {
    double unit = static_cast<double>(next64() >> 11) * 0x1.0p-53;  // [0, 1) with 53 bits
    return low + (high - low) * unit;
}

}  // namespace base
