/*
 * Reads a record's "id" as a non-negative 64-bit integer, trying integer, double and decimal text
 * in turn and returning nullopt for whatever fits none of them.
 */
#include "src/classes/RecordIds.h"

#include <cmath>

#include "base/Value.h"

namespace record_ids {

std::optional<std::int64_t> idOf(const base::Value& record) {
    if (!record.isDictionary()) return std::nullopt;
    const base::Value id = record.get("id");
    if (id.isInt()) {
        const std::int64_t value = id.longLongValue();
        return value < 0 ? std::nullopt : std::optional<std::int64_t>(value);
    }
    if (id.isDouble()) {
        const double value = id.doubleValue();
        // The negated range test also rejects NaN, whose comparisons are false. It runs before the
        // cast, which is undefined for values out of range. Below 9.0e15 a double holds whole
        // numbers exactly: 12.0 gives 12, 12.5 gives nothing.
        if (!(value >= 0 && value < 9.0e15) || std::floor(value) != value) return std::nullopt;
        return static_cast<std::int64_t>(value);
    }
    if (!id.isString()) return std::nullopt;
    const std::string& text = id.string();
    // Eighteen digits stay below the 64-bit maximum of about 9.2e18, so the loop cannot overflow.
    // Leading zeros are accepted: "042" gives 42.
    if (text.empty() || text.size() > 18) return std::nullopt;
    std::int64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

}  // namespace record_ids
