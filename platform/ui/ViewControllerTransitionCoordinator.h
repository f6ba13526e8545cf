#pragma once
// ui::ViewControllerTransitionCoordinator: handed to viewWillTransitionToSize so a controller
// can animate alongside a size change (rotation) and learn when it is over.

#include <functional>

namespace ui {

class ViewControllerTransitionCoordinator {
  public:
    explicit ViewControllerTransitionCoordinator(double duration) : duration_(duration) {}

    double transitionDuration() const { return duration_; }
    bool isAnimated() const { return duration_ > 0; }
    // Runs `animation` as an animation of the transition's duration now and `completion` when
    // the transition ends (on the clock). True when accepted.
    bool animateAlongsideTransition_completion(const std::function<void()>& animation,
                                               std::function<void()> completion);

  private:
    double duration_;
};

}  // namespace ui
