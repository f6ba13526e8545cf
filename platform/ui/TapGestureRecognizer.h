#pragma once
// ui::TapGestureRecognizer: recognises numberOfTapsRequired taps of numberOfTouchesRequired
// fingers. Fingers may not wander more than a few points; the next tap must come down within
// the maximum tap interval (on the clock) near the first one, or the recogniser fails.

#include <map>

#include "ui/GestureRecognizer.h"

namespace ui {

class TapGestureRecognizer : public GestureRecognizer {
  public:
    static constexpr double kMaximumTapInterval = 0.35;  // seconds between taps
    static constexpr double kAllowableMovement = 10;     // points a finger may move
    static constexpr double kMaximumTapDistance = 45;    // points between taps

    using GestureRecognizer::GestureRecognizer;
    std::string className() const override { return "TapGestureRecognizer"; }

    int numberOfTapsRequired() const { return tapsRequired_; }
    void setNumberOfTapsRequired(int n) { tapsRequired_ = n < 1 ? 1 : n; }
    int numberOfTouchesRequired() const { return touchesRequired_; }
    void setNumberOfTouchesRequired(int n) { touchesRequired_ = n < 1 ? 1 : n; }

    void touchesBegan(const TouchSet& touches, Event* event) override;
    void touchesMoved(const TouchSet& touches, Event* event) override;
    void touchesEnded(const TouchSet& touches, Event* event) override;
    void reset() override;
    bool isAwaitingMoreTouches() const override { return awaitingNextTap_; }

  private:
    int tapsRequired_ = 1;
    int touchesRequired_ = 1;
    int tapsCompleted_ = 0;
    std::size_t mostTouches_ = 0;
    bool awaitingNextTap_ = false;
    gfx::Point firstTapLocation_;
    std::map<const Touch*, gfx::Point> starts_;
};

}  // namespace ui
