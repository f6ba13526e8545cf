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
// Single paragraphs the measurer shaped (text in one font, no attributes), kept for a while so
// that drawing the same text does not shape it again. keepShaped takes a reference of its own;
// shaped gives a new reference (g_object_unref it) or null. Only while holding mutex().
void keepShaped(const Font& font, const std::string& utf8, PangoLayout* layout);
PangoLayout* shaped(const Font& font, const std::string& utf8);

}  // namespace gfx::pango
