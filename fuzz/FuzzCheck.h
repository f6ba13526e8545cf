#pragma once
// What the fuzz targets share: a check that stops the run (so libFuzzer keeps the input as a
// crash) when a property every input must keep is broken, and the input as text.

#include <cmath>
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

// Value's equality, except that NaN (a double or a date) equals NaN here.
inline bool same(const base::Value& a, const base::Value& b) {
    using Kind = base::Value::Kind;
    if (a.kind() != b.kind()) return false;
    switch (a.kind()) {
        case Kind::Double:
            return a.doubleValue() == b.doubleValue() ||
                   (std::isnan(a.doubleValue()) && std::isnan(b.doubleValue()));
        case Kind::Date:
            return a.dateValue() == b.dateValue() ||
                   (std::isnan(a.dateValue()) && std::isnan(b.dateValue()));
        case Kind::Array: {
            if (a.items().size() != b.items().size()) return false;
            for (std::size_t i = 0; i < a.items().size(); ++i)
                if (!same(a.items()[i], b.items()[i])) return false;
            return true;
        }
        case Kind::Dictionary: {
            if (a.entries().size() != b.entries().size()) return false;
            for (std::size_t i = 0; i < a.entries().size(); ++i) {
                if (a.entries()[i].first != b.entries()[i].first) return false;
                if (!same(a.entries()[i].second, b.entries()[i].second)) return false;
            }
            return true;
        }
        default:
            return a == b;
    }
}

inline void checkSame(const base::Value& first, const base::Value& again, const char* what) {
    if (same(first, again)) return;
    std::fprintf(stderr, "fuzz check failed: %s\nfirst: %s\nagain: %s\n", what,
                 first.debugDescription().c_str(), again.debugDescription().c_str());
    std::abort();
}

}  // namespace fuzz
