#pragma once
// ui::IndexPath: the address of a row in a table view or an item in a collection view: a
// section and a position inside it. Ordered section first, so sorted paths read top to bottom.

#include <compare>
#include <cstddef>
#include <ostream>

namespace ui {

struct IndexPath {
    std::size_t section = 0;
    std::size_t row = 0;  // the item, in a collection view

    constexpr IndexPath() = default;
    constexpr IndexPath(std::size_t s, std::size_t r) : section(s), row(r) {}
    static constexpr IndexPath indexPathForRow_inSection(std::size_t row, std::size_t section) {
        return {section, row};
    }
    static constexpr IndexPath indexPathForItem_inSection(std::size_t item, std::size_t section) {
        return {section, item};
    }
    constexpr std::size_t item() const { return row; }

    constexpr auto operator<=>(const IndexPath&) const = default;
    constexpr bool operator==(const IndexPath&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const IndexPath& p) {
    return os << "[" << p.section << ", " << p.row << "]";
}

}  // namespace ui
