#pragma once
// CatalogTileInfo: a small description of a catalog tile (its title, the title shown, cover,
// place and text style), for screens that describe tiles rather than build them from the layout
// file. The default style is white "Gill Sans" at 30 points.

#include <cstdint>
#include <string>

#include "gfx/Color.h"
#include "gfx/Font.h"
#include "gfx/Geometry.h"

struct CatalogTileInfo {
    // The catalog whose tile reads differently from its catalog title.
    static constexpr const char* kRenamedTitle = "Exam";
    static constexpr const char* kRenamedTitleForShow = "Exam practice";

    const std::string& title() const { return title_; }
    // Also sets the title shown, which is the same text but for the one renamed catalog.
    void setTitle(std::string title) {
        title_ = std::move(title);
        titleForShow = title_ == kRenamedTitle ? std::string(kRenamedTitleForShow) : title_;
    }

    std::string titleForShow;
    std::string cover;
    gfx::Point coordinate{0, 0};
    float offsetX = 0;
    float offsetY = 0;
    std::int32_t tileType = 0;
    gfx::Font font = gfx::Font::fontWithName("Gill Sans", 30);
    gfx::Color fontColor = gfx::Color::white();
    bool use2X = false;

  private:
    std::string title_;
};
