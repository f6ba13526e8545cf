#pragma once
// ui::ViewControllerAnimatedTransitioning: a custom animator for presenting or dismissing a
// controller (the custom presentation style). It animates the views the context hands it and
// calls completeTransition() on the context when done.

#include <memory>

namespace ui {

class ViewControllerContextTransitioning;

class ViewControllerAnimatedTransitioning {
  public:
    virtual ~ViewControllerAnimatedTransitioning() = default;
    virtual double transitionDuration(const ViewControllerContextTransitioning& context) const = 0;
    virtual void animateTransition(
        const std::shared_ptr<ViewControllerContextTransitioning>& context) = 0;
    virtual void animationEnded(bool transitionCompleted) { (void)transitionCompleted; }
};

}  // namespace ui
