#pragma once
// ui::Screen: the main screen as the current device profile describes it.

#include "gfx/Geometry.h"

namespace ui {

class Screen {
  public:
    static Screen& mainScreen();

    // In points, in the current interface orientation.
    gfx::Rect bounds() const;
    // bounds() less the status bar.
    gfx::Rect applicationFrame() const;
    double scale() const;
    double nativeScale() const { return scale(); }
    // The screen in pixels, portrait.
    gfx::Size currentModeSize() const;
    gfx::Rect nativeBounds() const;

  private:
    Screen() = default;
};

}  // namespace ui
