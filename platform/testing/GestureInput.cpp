/*
 * Turns gesture calls into touch dispatches against a window, running the main run loop between
 * steps so that time passes as it would under a real finger. The whole gestures are built from
 * down, move and up, which go through send; send adds the other held fingers to the dispatch and
 * keeps fingers_ current. Shake has its own dispatch entry and involves no fingers. Tap, long
 * press, pan and pinch number their fingers from 100, 200, 300 and 400, so a finger a test holds
 * under a small id stays down throughout.
 */
#include "testing/GestureInput.h"

#include <algorithm>

#include "base/RunLoop.h"
#include "testing/UIDriver.h"
#include "ui/Application.h"
#include "ui/TouchDispatch.h"
#include "ui/TouchRouter.h"
#include "ui/View.h"
#include "ui/Window.h"

namespace ui::testing {

namespace {
constexpr double kFingerSpread = 20;  // points between fingers of a multi-finger gesture
constexpr double kTapHold = 0.05;     // seconds a tapping finger stays down
// Swipe spreads this over 5 moves, so 0.03 seconds pass before each.
constexpr double kSwipeSeconds = 0.15;

void run(double seconds) {
    base::RunLoop::main().runFor(seconds);
}
}  // namespace

GestureInput::GestureInput(std::shared_ptr<Window> window) : window_(std::move(window)) {
    TouchRouter::installIfNeeded();
}

std::shared_ptr<Window> GestureInput::window() const {
    return window_ ? window_ : Application::sharedApplication().keyWindow();
}

// Dispatches one change for one finger, listing the other held fingers first as stationary at
// their last recorded points. The phase travels as an int because the header does not declare
// TouchPhase.
bool GestureInput::send(int finger, int phase, gfx::Point p, int tapCount) {
    auto dispatch = TouchDispatch::installed();
    auto w = window();
    if (!dispatch || !w) return false;
    auto tp = static_cast<TouchPhase>(phase);
    std::vector<ui::TouchInput> inputs;
    for (auto& f : fingers_)
        if (f.id != finger) inputs.push_back({f.id, TouchPhase::Stationary, f.location, 1});
    inputs.push_back({finger, tp, p, tapCount});
    auto it =
        std::find_if(fingers_.begin(), fingers_.end(), [&](auto& f) { return f.id == finger; });
    // The record changes before the dispatch, so code that runs during it already sees the new
    // fingersDown() count. A Began for an id already held adds no second entry.
    if (tp == TouchPhase::Began && it == fingers_.end())
        fingers_.push_back({finger, p});
    else if (tp == TouchPhase::Moved && it != fingers_.end())
        it->location = p;
    else if ((tp == TouchPhase::Ended || tp == TouchPhase::Cancelled) && it != fingers_.end())
        fingers_.erase(it);
    dispatch->dispatch(*w, inputs);
    return true;
}

bool GestureInput::down(int finger, gfx::Point p, int tapCount) {
    return send(finger, int(TouchPhase::Began), p, tapCount);
}

bool GestureInput::move(int finger, gfx::Point p) {
    return send(finger, int(TouchPhase::Moved), p, 1);
}

bool GestureInput::up(int finger) {
    auto it =
        std::find_if(fingers_.begin(), fingers_.end(), [&](auto& f) { return f.id == finger; });
    if (it == fingers_.end()) return false;
    // The location is passed by value, so send can erase this finger's entry without losing the
    // point.
    return send(finger, int(TouchPhase::Ended), it->location, 1);
}

bool GestureInput::cancel(int finger) {
    auto it =
        std::find_if(fingers_.begin(), fingers_.end(), [&](auto& f) { return f.id == finger; });
    if (it == fingers_.end()) return false;
    return send(finger, int(TouchPhase::Cancelled), it->location, 1);
}

bool GestureInput::tap(gfx::Point p, int taps, int fingers) {
    // Checked up front because the results of the down and up calls below are ignored.
    if (!window() || !TouchDispatch::installed()) return false;
    for (int t = 1; t <= taps; ++t) {
        // For two fingers at {50, 80}, finger 100 lands at x 50 and finger 101 at x 70. The tap
        // number t goes along as the tap count, so the second round of a double tap reports 2.
        for (int f = 0; f < fingers; ++f) down(100 + f, {p.x + f * kFingerSpread, p.y}, t);
        run(kTapHold);
        for (int f = 0; f < fingers; ++f) up(100 + f);
        // The pause separates successive taps; after the last one the loop just drains what is
        // pending.
        if (t < taps) run(kTapHold);
    }
    base::RunLoop::main().runUntilIdle();
    return true;
}

bool GestureInput::tap(const std::shared_ptr<View>& view, int taps, int fingers) {
    if (!view || !UIDriver::isVisible(*view)) return false;
    return tap(UIDriver::windowCenterOf(*view), taps, fingers);
}

bool GestureInput::tapViewWithText(std::string_view text) {
    // A null view from the search makes the view overload return false.
    return tap(UIDriver(window()).findViewByText(text), 1, 1);
}

bool GestureInput::longPress(gfx::Point p, double seconds) {
    if (!down(200, p)) return false;
    run(seconds);
    up(200);
    base::RunLoop::main().runUntilIdle();
    return true;
}

bool GestureInput::longPress(const std::shared_ptr<View>& view, double seconds) {
    if (!view || !UIDriver::isVisible(*view)) return false;
    return longPress(UIDriver::windowCenterOf(*view), seconds);
}

bool GestureInput::pan(gfx::Point from, gfx::Point to, int steps, double seconds, int fingers) {
    if (!window() || !TouchDispatch::installed()) return false;
    // At least one step, since steps is a divisor below and the loop must reach the end point.
    steps = std::max(1, steps);
    for (int f = 0; f < fingers; ++f) down(300 + f, {from.x + f * kFingerSpread, from.y});
    for (int i = 1; i <= steps; ++i) {
        run(seconds / steps);
        // With 5 steps from x 0 to x 100 the moves land on 20, 40, 60, 80 and 100. The last
        // fraction is exactly 1, so the drag finishes at `to` before the fingers lift.
        gfx::Point p = from + (to - from) * (double(i) / steps);
        for (int f = 0; f < fingers; ++f) move(300 + f, {p.x + f * kFingerSpread, p.y});
    }
    for (int f = 0; f < fingers; ++f) up(300 + f);
    base::RunLoop::main().runUntilIdle();
    return true;
}

bool GestureInput::swipe(const std::shared_ptr<View>& view, unsigned direction, double distance,
                         int fingers) {
    if (!view || !UIDriver::isVisible(*view)) return false;
    gfx::Point from = UIDriver::windowCenterOf(*view);
    gfx::Point d;
    // Bits can be combined: right with down (9) and a distance of 100 gives {100, 100}, while
    // opposite bits cancel out. Up subtracts because y grows downward.
    if (direction & 1u) d.x += distance;
    if (direction & 2u) d.x -= distance;
    if (direction & 4u) d.y -= distance;
    if (direction & 8u) d.y += distance;
    return pan(from, from + d, 5, kSwipeSeconds, fingers);
}

bool GestureInput::pinch(gfx::Point center, double scale, double startDistance, int steps,
                         double seconds) {
    if (!window() || !TouchDispatch::installed()) return false;
    steps = std::max(1, steps);
    // Puts one finger on each side of the centre on a horizontal line: a centre x of 200 and a
    // distance of 100 give 150 and 250.
    auto at = [&](double dist, int side) {
        return gfx::Point{center.x + side * dist / 2, center.y};
    };
    down(400, at(startDistance, -1));
    down(401, at(startDistance, 1));
    for (int i = 1; i <= steps; ++i) {
        run(seconds / steps);
        // Distance grows linearly: from 100 at scale 2 over 10 steps, step 5 gives 150 and step 10
        // gives 200. A scale below 1 brings the fingers together.
        double dist = startDistance * (1 + (scale - 1) * double(i) / steps);
        move(400, at(dist, -1));
        move(401, at(dist, 1));
    }
    // Fingers lift one after the other, so 401 is still reported as stationary while 400 ends.
    up(400);
    up(401);
    base::RunLoop::main().runUntilIdle();
    return true;
}

bool GestureInput::shake() {
    auto dispatch = TouchDispatch::installed();
    auto w = window();
    if (!dispatch || !w) return false;
    dispatch->dispatchShake(*w);
    base::RunLoop::main().runUntilIdle();
    return true;
}

}  // namespace ui::testing
