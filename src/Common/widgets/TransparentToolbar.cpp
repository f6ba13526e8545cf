/*
 * Makes the background clear and non-opaque, so what lies beneath shows through.
 */
#include "src/Common/widgets/TransparentToolbar.h"

#include "gfx/Color.h"

void TransparentToolbar::setUp() {
    ui::View::setUp();
    setBackgroundColor(gfx::Color::clear());
    setOpaque(false);
    translucent_ = true;
}
