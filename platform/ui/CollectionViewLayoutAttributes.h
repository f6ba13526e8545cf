#pragma once
// ui::CollectionViewLayoutAttributes: where a collection view layout puts one element (an item
// cell or a supplementary view such as a section header) and how it shows it.

#include <string>

#include "gfx/Geometry.h"
#include "ui/IndexPath.h"

namespace ui {

enum class CollectionElementCategory { Cell = 0, SupplementaryView = 1 };

inline constexpr const char* CollectionElementKindSectionHeader =
    "CollectionElementKindSectionHeader";
inline constexpr const char* CollectionElementKindSectionFooter =
    "CollectionElementKindSectionFooter";

struct CollectionViewLayoutAttributes {
    IndexPath indexPath;
    CollectionElementCategory representedElementCategory = CollectionElementCategory::Cell;
    std::string representedElementKind;  // empty for cells
    gfx::Rect frame;
    double alpha = 1;
    bool hidden = false;
    int zIndex = 0;

    gfx::Point center() const { return frame.center(); }
    gfx::Size size() const { return frame.size; }
};

}  // namespace ui
