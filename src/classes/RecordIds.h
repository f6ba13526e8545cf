#pragma once
// The id of a class or member record as the service sends it: a whole number, or the decimal text
// of one. Kept 64-bit. Anything else (missing, null, a fraction, a negative number, other text)
// is no id, so it never becomes part of a request or a file name.

#include <cstdint>
#include <optional>

namespace base {
class Value;
}

namespace record_ids {

std::optional<std::int64_t> idOf(const base::Value& record);

}  // namespace record_ids
