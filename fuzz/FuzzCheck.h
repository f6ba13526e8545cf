#pragma once
// What the fuzz targets share: a check that stops the run (so libFuzzer keeps the input as a
// crash) when a property every input must keep is broken, and the input as text.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "base/Value.h"

namespace fuzz {

inline std::string_view text(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

inline void check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}

inline void checkSame(const base::Value& first, const base::Value& again, const char* what) {
    if (first == again) return;
    std::fprintf(stderr, "fuzz check failed: %s\nfirst: %s\nagain: %s\n", what,
                 first.debugDescription().c_str(), again.debugDescription().c_str());
    std::abort();
}

}  // namespace fuzz
