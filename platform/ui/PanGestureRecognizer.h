#pragma once
// ui::PanGestureRecognizer: a drag of between minimumNumberOfTouches and
// maximumNumberOfTouches fingers. It begins once their centre has moved a few points, reports
// Changed on every move and Ended when the last finger lifts. The translation is the centre's
// movement since the start (or since setTranslation), measured in a given view's coordinates;
// fingers added or lifted mid-drag do not make it jump.

#include <limits>

#include "ui/GestureRecognizer.h"

namespace ui {

class PanGestureRecognizer : public GestureRecognizer {
  public:
    static constexpr double kHysteresis = 10;  // points before a drag begins

    using GestureRecognizer::GestureRecognizer;
    std::string className() const override { return "PanGestureRecognizer"; }

    std::size_t minimumNumberOfTouches() const { return minTouches_; }
    void setMinimumNumberOfTouches(std::size_t n) { minTouches_ = n < 1 ? 1 : n; }
    std::size_t maximumNumberOfTouches() const { return maxTouches_; }
    void setMaximumNumberOfTouches(std::size_t n) { maxTouches_ = n; }

    gfx::Point translationInView(const View* view) const;
    gfx::Point translationInView(const std::shared_ptr<View>& v) const {
        return translationInView(v.get());
    }
    void setTranslation_inView(gfx::Point translation, const View* view);
    void setTranslation_inView(gfx::Point t, const std::shared_ptr<View>& v) {
        setTranslation_inView(t, v.get());
    }
    // Points per second of the last movement.
    gfx::Point velocityInView(const View* view) const;
    gfx::Point velocityInView(const std::shared_ptr<View>& v) const {
        return velocityInView(v.get());
    }

    void touchesBegan(const TouchSet& touches, Event* event) override;
    void touchesMoved(const TouchSet& touches, Event* event) override;
    void touchesEnded(const TouchSet& touches, Event* event) override;
    void reset() override;

  private:
    gfx::Point centroid(const TouchSet& without = {}) const;

    std::size_t minTouches_ = 1;
    std::size_t maxTouches_ = std::numeric_limits<std::size_t>::max();
    gfx::Point origin_;    // window coordinates the translation is measured from
    gfx::Point current_;   // the centre at the last event
    gfx::Point velocity_;  // window points per second
    double lastTime_ = 0;
    gfx::Point previous_;  // the centre at the previous instant, for the velocity
    double previousTime_ = 0;
    bool started_ = false;
};

}  // namespace ui
