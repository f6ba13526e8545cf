#pragma once
// base::Range: a span of text or items counted from `location`. Text ranges are in UTF-16 code
// units, the unit the app's views, text fields and regexes count in.

#include <cstddef>

namespace base {

struct Range {
    static constexpr std::size_t NotFound = static_cast<std::size_t>(-1);

    std::size_t location = 0;
    std::size_t length = 0;

    static constexpr Range notFound() { return {NotFound, 0}; }

    constexpr std::size_t end() const { return location + length; }
    constexpr bool found() const { return location != NotFound; }
    constexpr bool contains(std::size_t index) const {
        return found() && index >= location && index < end();
    }
    constexpr bool operator==(const Range&) const = default;
};

}  // namespace base
