#pragma once
// Text-link buttons of the student pages ("Next", "Notes", "Dialog", ...) are laid out at sizes
// made for a narrower face than the one that draws them here; a title that ran over its button
// would be cut to "…xt". This keeps the button's size where the title fits and widens it where
// the title needs more room.

#include <memory>

#include "gfx/Geometry.h"

namespace ui {
class Button;
}

namespace title_button_fit {

// The button at least `size`, wider (with a little room on each side) when its title needs it;
// its left edge stays where it is.
void fitTitle(const std::shared_ptr<ui::Button>& button, gfx::Size size);

}  // namespace title_button_fit
