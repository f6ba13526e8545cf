/*
 * Moves the text rectangle in by the margins before the base label draws: 100 wide with left 10
 * and right 5 leaves 85.
 */
#include "src/Common/widgets/InsetsLabel.h"

gfx::Rect InsetsLabel::insetRect(const gfx::Rect& rect) const {
    return {rect.origin.x + insets_.left, rect.origin.y + insets_.top,
            rect.width() - insets_.left - insets_.right,
            rect.height() - insets_.top - insets_.bottom};
}

void InsetsLabel::drawTextInRect(gfx::Canvas& canvas, const gfx::Rect& rect) {
    ui::Label::drawTextInRect(canvas, insetRect(rect));
}
