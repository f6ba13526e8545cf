#pragma once
// ui::PinchGestureRecognizer: two fingers moving apart or together. scale() is cumulative
// (the distance between the fingers over the distance when they came down, times the scale
// the pinch had then, so setting it to 1 makes later changes relative); velocity() is the
// change of scale per second.

#include "ui/GestureRecognizer.h"

namespace ui {

class PinchGestureRecognizer : public GestureRecognizer {
  public:
    static constexpr double kHysteresis = 5;  // points the distance changes before it begins

    using GestureRecognizer::GestureRecognizer;
    std::string className() const override { return "PinchGestureRecognizer"; }

    double scale() const { return scale_; }
    void setScale(double scale);
    double velocity() const { return velocity_; }

    void touchesBegan(const TouchSet& touches, Event* event) override;
    void touchesMoved(const TouchSet& touches, Event* event) override;
    void touchesEnded(const TouchSet& touches, Event* event) override;
    void reset() override;

  private:
    double distance() const;

    double scale_ = 1;
    double velocity_ = 0;
    double baseScale_ = 1;
    double baseDistance_ = 0;
    double lastTime_ = 0;
    double previousScale_ = 1;  // the scale at the previous instant, for the velocity
    double previousTime_ = 0;
};

}  // namespace ui
