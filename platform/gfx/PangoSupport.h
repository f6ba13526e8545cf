#pragma once
// Shared Pango state for gfx's own .cpp files and the renderer (not for wider use: it pulls in
// Pango). One font map and context with hinting off so widths are fractional and stable.

#include <mutex>

#include <pango/pangocairo.h>

#include "gfx/Font.h"

namespace gfx::pango {

// The process-wide context; use it only while holding mutex().
PangoContext* context();
std::recursive_mutex& mutex();
// A new description for the font (free with pango_font_description_free).
PangoFontDescription* newFontDescription(const Font& font);

}  // namespace gfx::pango
