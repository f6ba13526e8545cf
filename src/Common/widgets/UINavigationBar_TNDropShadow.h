#pragma once
// A shadow under a navigation bar, drawn from the bar's own outline (the course page container's
// bar casts one on the page).

#include "gfx/Color.h"
#include "gfx/Geometry.h"

namespace ui {
class NavigationBar;
}

namespace UINavigationBar_TNDropShadow {
void dropShadowWithOffset_radius_color_opacity(ui::NavigationBar& bar, gfx::Size offset,
                                               double radius, const gfx::Color& color,
                                               double opacity);
}
