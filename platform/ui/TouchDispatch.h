#pragma once
// ui::TouchDispatch: where synthetic touches enter the toolkit. The test driver and the desktop
// host hand it touch points in window coordinates; the touch module installs the implementation
// that hit-tests, builds touch objects and feeds views and gesture recognisers.

#include <memory>
#include <vector>

#include "gfx/Geometry.h"

namespace ui {

class Window;

enum class TouchPhase { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Cancelled = 4 };

struct TouchInput {
    int id = 0;  // the same finger keeps its id from Began to Ended
    TouchPhase phase = TouchPhase::Began;
    gfx::Point location;  // window coordinates
    int tapCount = 1;
};

class TouchDispatch {
  public:
    virtual ~TouchDispatch() = default;
    // One event: every finger that is down or just changed.
    virtual void dispatch(Window& window, const std::vector<TouchInput>& touches) = 0;
    // Shake of the device.
    virtual void dispatchShake(Window& window) { (void)window; }

    static void install(std::shared_ptr<TouchDispatch> dispatch);
    static std::shared_ptr<TouchDispatch> installed();
};

}  // namespace ui
