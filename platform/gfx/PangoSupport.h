#pragma once
// Shared Pango state for gfx's own .cpp files and the renderer (not for wider use: it pulls in
// Pango). One font map and context with hinting off so widths are fractional and stable.

#include <mutex>
#include <string>

#include <pango/pangocairo.h>

#include "gfx/Font.h"

namespace gfx::pango {

// The process-wide context; use it only while holding mutex().
PangoContext* context();
std::recursive_mutex& mutex();
// A new description for the font (free with pango_font_description_free).
PangoFontDescription* newFontDescription(const Font& font);
// A single-paragraph layout of `utf8` in the font, without attributes, shared by measuring and
// drawing so that a text is shaped once for both. A new reference: g_object_unref it. The
// caller holds mutex() and must not change the layout.
PangoLayout* plainLayout(const Font& font, const std::string& utf8);

}  // namespace gfx::pango
