/*
 * Measures the title with sizeToFit() and then rebuilds the frame at the old origin: a 115-wide
 * title in a 120-wide size gives 123.
 */
#include "src/templates/student/TitleButtonFit.h"

#include <algorithm>

#include "ui/Button.h"

namespace title_button_fit {

void fitTitle(const std::shared_ptr<ui::Button>& button, gfx::Size size) {
    if (!button) return;
    const gfx::Rect before = button->frame();
    button->sizeToFit();
    const double titleWidth = button->frame().width();
    button->setFrame({before.x(), before.y(), std::max(size.width, titleWidth + 8), size.height});
}

}  // namespace title_button_fit
