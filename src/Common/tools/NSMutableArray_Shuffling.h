#pragma once
// NSMutableArray(Shuffling): a list shuffled in place, each place i taking the element at
// i + (R mod (n - i)) for a random 32-bit R from the app's shared random source (seeded in tests).

#include <cstdint>
#include <utility>
#include <vector>

#include "base/Random.h"

namespace base {
class Value;
}

namespace NSMutableArray_Shuffling {

template <class T>
void shuffle(std::vector<T>& items) {
    const std::size_t n = items.size();
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t j = i + base::Random::shared().next32() % (n - i);
        using std::swap;
        swap(items[i], items[j]);
    }
}

// An array value, in place (its other holders see the new order); anything else is left alone.
void shuffle(base::Value& array);

}  // namespace NSMutableArray_Shuffling
