#pragma once
// base::Random: the app's source of non-secret random choices (question order, shuffled options,
// the student called on, retry jitter). One shared instance; tests seed it so that a shuffled
// exam or a roll call comes out the same on every run. Thread-safe.
//
// The draws are computed here from the engine's raw output rather than by the standard
// distributions, so a seed gives the same sequence with any standard library.
// Keys and secrets never come from here: use crypto::randomBytes().

#include <cstdint>
#include <memory>
#include <mutex>
#include <random>
#include <utility>
#include <vector>

namespace base {

class Random {
  public:
    static Random& shared();
    // Seeds the shared instance (tests).
    static void resetForTesting(std::uint64_t seed = 1);

    explicit Random(std::uint64_t seed);
    Random();  // seeded from the system's entropy

    void seed(std::uint64_t seed);
    std::uint32_t next32();
    std::uint64_t next64();
    // A uniform integer in [low, high] (both included); low when high < low.
    std::int64_t uniformInt(std::int64_t low, std::int64_t high);
    // A uniform integer in [0, bound); 0 when bound is 0.
    std::uint32_t uniform(std::uint32_t bound);
    // A uniform double in [low, high).
    double uniformDouble(double low = 0.0, double high = 1.0);

    // Fisher-Yates shuffle: every order equally likely.
    template <class T>
    void shuffle(std::vector<T>& items) {
        for (std::size_t i = items.size(); i > 1; --i) {
            auto j = static_cast<std::size_t>(uniformInt(0, static_cast<std::int64_t>(i - 1)));
            using std::swap;
            swap(items[i - 1], items[j]);
        }
    }

  private:
    std::uint64_t belowLocked(std::uint64_t bound);  // uniform in [0, bound), bound > 0

    std::mutex mutex_;
    std::mt19937_64 engine_;
};

}  // namespace base
