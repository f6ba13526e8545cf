/*
 * Clears the backgrounds of both the row and its content view, as either could cover what lies
 * behind.
 */
#include "src/Common/widgets/CellariumRow.h"

void CellariumRow::setUp() {
    ui::TableViewCell::setUp();
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    setUserInteractionEnabled(true);
    setBackgroundColor(gfx::Color::clear());
    contentView()->setBackgroundColor(gfx::Color::clear());
}
