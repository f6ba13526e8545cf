/*
 * Plays fingers on a window for gesture and touch tests. Each helper comes down to send, which
 * builds one full touch list, updates the stored finger positions and hands the list to the shared
 * router at once. Time moves only in wait, so tap and drag put waits between their touches to give
 * them a duration. A finger should go down before it moves, lifts or cancels, because the last two
 * reuse its stored position.
 */
#pragma once
// A window on a manual clock with helpers that feed fingers through the touch router.

#include <gtest/gtest.h>

#include <map>

#include "base/Clock.h"
#include "base/RunLoop.h"
#include "testing/TestWorld.h"
#include "ui/Application.h"
#include "ui/DeviceProfile.h"
#include "ui/TouchRouter.h"
#include "ui/View.h"
#include "ui/Window.h"

class TouchFixture : public TestWorld {
  protected:
    void SetUp() override {
        TestWorld::SetUp();
        window = ui::Window::create({0, 0, 400, 300});
        window->makeKeyAndVisible();
    }
    std::shared_ptr<ui::View> addView(const gfx::Rect& frame,
                                      const std::shared_ptr<ui::View>& parent = nullptr) {
        auto v = ui::View::create(frame);
        (parent ? parent : std::static_pointer_cast<ui::View>(window))->addSubview(v);
        return v;
    }

    void send(int id, ui::TouchPhase phase, gfx::Point p, int taps = 1) {
        // The list covers all fingers, not just the changing one: with finger 1 held and finger 2
        // moving, it holds 1 as Stationary, then 2 as Moved.
        std::vector<ui::TouchInput> in;
        for (auto& [other, at] : down_)
            if (other != id) in.push_back({other, ui::TouchPhase::Stationary, at, 1});
        in.push_back({id, phase, p, taps});
        if (phase == ui::TouchPhase::Ended || phase == ui::TouchPhase::Cancelled)
            down_.erase(id);
        else
            down_[id] = p;
        ui::TouchRouter::shared().dispatch(*window, in);
    }
    void down(gfx::Point p, int id = 1, int taps = 1) { send(id, ui::TouchPhase::Began, p, taps); }
    void move(gfx::Point p, int id = 1) { send(id, ui::TouchPhase::Moved, p); }
    void up(int id = 1) { send(id, ui::TouchPhase::Ended, down_[id]); }
    void cancel(int id = 1) { send(id, ui::TouchPhase::Cancelled, down_[id]); }
    void wait(double seconds) { base::RunLoop::main().runFor(seconds); }

    void tap(gfx::Point p, int taps = 1) {
        // The tap count rises with each round, so a double tap sends counts 1 and 2, 0.05 s apart.
        for (int i = 1; i <= taps; ++i) {
            down(p, 1, i);
            wait(0.05);
            up();
            if (i < taps) wait(0.05);
        }
    }
    // A straight drag in `steps` moves over `seconds`.
    void drag(gfx::Point from, gfx::Point to, double seconds, int steps = 8) {
        down(from);
        for (int i = 1; i <= steps; ++i) {
            wait(seconds / steps);
            move(from + (to - from) * (double(i) / steps));
        }
        up();
    }

    std::shared_ptr<ui::Window> window;
    std::map<int, gfx::Point> down_;
};
