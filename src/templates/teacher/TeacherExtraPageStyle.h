#pragma once
// TeacherExtraPageStyle: the look shared by the pages around a lesson's content (title, cover,
// keyword page, closing page): their colours, a centred label, a rounded chip button and a
// flow layout for rows of chips, so the four pages read as one set.

#include <memory>
#include <string>
#include <vector>

#include "gfx/Color.h"
#include "gfx/Geometry.h"

namespace gfx {
class Font;
}
namespace ui {
class Button;
class Label;
class View;
}  // namespace ui

namespace teacher_extra_page {

inline constexpr gfx::Color kBackground = gfx::Color::fromRGB255(255, 249, 238);
inline constexpr gfx::Color kAccent = gfx::Color::fromRGB255(245, 166, 35);
inline constexpr gfx::Color kInk = gfx::Color::fromRGB255(51, 51, 51);
inline constexpr gfx::Color kMuted = gfx::Color::fromRGB255(136, 136, 136);
inline constexpr gfx::Color kChipOff = gfx::Color::fromRGB255(234, 234, 234);

// A label wrapped to `width`, centred on `centerX` with its top at `top`.
std::shared_ptr<ui::Label> addCenteredLabel(const std::shared_ptr<ui::View>& parent,
                                            const std::string& text, const gfx::Font& font,
                                            const gfx::Color& color, double centerX, double top,
                                            double width);
// A rounded button sized to its title, with room around it.
std::shared_ptr<ui::Button> makeChip(const std::string& title, const gfx::Font& font,
                                     double height);
// Shows a chip as chosen (accent fill, white title) or not (grey fill, muted title).
void styleChip(ui::Button& chip, bool chosen);
// Places the views left to right in rows of at most `width`, each row centred; returns the
// height used. Views keep their sizes.
double flowCentered(const std::vector<std::shared_ptr<ui::View>>& views, double width,
                    double spacing, double top);

}  // namespace teacher_extra_page
