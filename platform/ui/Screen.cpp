/*
 * Answers screen questions from the current DeviceProfile at each call and caches nothing.
 */
#include "ui/Screen.h"

#include "ui/DeviceProfile.h"

namespace ui {

Screen& Screen::mainScreen() {
    static Screen screen;
    return screen;
}

gfx::Rect Screen::bounds() const {
    return DeviceProfile::current().screenBounds();
}

gfx::Rect Screen::applicationFrame() const {
    gfx::Rect b = bounds();
    double bar = DeviceProfile::current().statusBarFrame().size.height;
    // A 320 by 568 screen with a 20 point bar gives {0, 20, 320, 548}.
    return {0, bar, b.size.width, b.size.height - bar};
}

double Screen::scale() const {
    return DeviceProfile::current().scale();
}

gfx::Size Screen::currentModeSize() const {
    gfx::Size p = DeviceProfile::current().portraitScreenSize();
    // Built from the portrait size, so rotation does not change it: 320 by 568 at scale 2 is 640
    // by 1136.
    return {p.width * scale(), p.height * scale()};
}

gfx::Rect Screen::nativeBounds() const {
    return {{0, 0}, currentModeSize()};
}

}  // namespace ui
