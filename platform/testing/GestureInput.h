#pragma once
// ui::testing::GestureInput: finger gestures for tests, fed through the installed
// ui::TouchDispatch (the touch router unless another is installed), the same path the desktop
// host uses, with the main clock advanced between the steps. Points are window coordinates.
// Every call returns false when there is no window or no dispatch.

#include <memory>
#include <string_view>
#include <vector>

#include "gfx/Geometry.h"

namespace ui {
class View;
class Window;
}  // namespace ui

namespace ui::testing {

class GestureInput {
  public:
    // The key window unless one is given.
    explicit GestureInput(std::shared_ptr<Window> window = nullptr);

    // ---- Single fingers, step by step (other fingers stay down, reported as stationary) ----
    bool down(int finger, gfx::Point p, int tapCount = 1);
    bool move(int finger, gfx::Point p);
    bool up(int finger);
    bool cancel(int finger);

    // ---- Whole gestures ----
    // `taps` taps of `fingers` fingers (spread 20 points apart) at a point or a view's centre.
    bool tap(gfx::Point p, int taps = 1, int fingers = 1);
    bool tap(const std::shared_ptr<View>& view, int taps = 1, int fingers = 1);
    bool doubleTap(const std::shared_ptr<View>& view) { return tap(view, 2); }
    // The first visible view whose text is `text`, tapped at its centre.
    bool tapViewWithText(std::string_view text);
    // Holds a finger still for `seconds` of clock time, then lifts it.
    bool longPress(gfx::Point p, double seconds = 1.0);
    bool longPress(const std::shared_ptr<View>& view, double seconds = 1.0);
    // A straight drag in `steps` moves over `seconds`, then lift.
    bool pan(gfx::Point from, gfx::Point to, int steps = 10, double seconds = 0.5, int fingers = 1);
    // A quick stroke of `distance` points from a view's centre (direction bits: right 1,
    // left 2, up 4, down 8).
    bool swipe(const std::shared_ptr<View>& view, unsigned direction, double distance = 100,
               int fingers = 1);
    // Two fingers `startDistance` apart about `center`, spread (or pinched) to
    // startDistance * scale.
    bool pinch(gfx::Point center, double scale, double startDistance = 100, int steps = 10,
               double seconds = 0.3);
    bool shake();

    // Fingers currently down.
    std::size_t fingersDown() const { return fingers_.size(); }

  private:
    struct Finger {
        int id;
        gfx::Point location;
    };
    bool send(int finger, int phase, gfx::Point p, int tapCount);
    std::shared_ptr<Window> window() const;

    std::shared_ptr<Window> window_;
    std::vector<Finger> fingers_;
};

}  // namespace ui::testing
