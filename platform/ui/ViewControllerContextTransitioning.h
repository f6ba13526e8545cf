#pragma once
// ui::ViewControllerContextTransitioning: what a custom transition animator is handed: the
// container view the transition happens in, the controllers and views going away ("from") and
// coming ("to"), their final frames, whether it is animated, and completeTransition(), which
// the animator must call when its animation is over (that finishes the presentation or
// dismissal and runs the caller's completion).

#include <functional>
#include <memory>

#include "gfx/Geometry.h"

namespace ui {

class View;
class ViewController;

enum class TransitionContextKey { From, To };

class ViewControllerContextTransitioning {
  public:
    ViewControllerContextTransitioning(std::shared_ptr<View> container,
                                       std::shared_ptr<ViewController> from,
                                       std::shared_ptr<ViewController> to, bool animated,
                                       gfx::Rect toFinalFrame,
                                       std::function<void(bool)> onComplete);

    std::shared_ptr<View> containerView() const { return container_; }
    std::shared_ptr<ViewController> viewControllerForKey(TransitionContextKey key) const;
    std::shared_ptr<View> viewForKey(TransitionContextKey key) const;
    gfx::Rect initialFrameForViewController(const ViewController& vc) const;
    gfx::Rect finalFrameForViewController(const ViewController& vc) const;
    bool isAnimated() const { return animated_; }
    bool transitionWasCancelled() const { return cancelled_; }
    bool isCompleted() const { return completed_; }
    // Ends the transition (once; later calls do nothing).
    void completeTransition(bool didComplete);

  private:
    std::shared_ptr<View> container_;
    std::shared_ptr<ViewController> from_;
    std::shared_ptr<ViewController> to_;
    gfx::Rect toFinalFrame_;
    std::function<void(bool)> onComplete_;
    bool animated_;
    bool cancelled_ = false;
    bool completed_ = false;
};

}  // namespace ui
