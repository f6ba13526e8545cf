/*
 * Holds one custom transition's controllers, container and target frame for its animator, and
 * turns the animator's completeTransition call into one run of the callback given at construction.
 */
#include "ui/ViewControllerContextTransitioning.h"

#include "ui/View.h"
#include "ui/ViewController.h"

namespace ui {

ViewControllerContextTransitioning::ViewControllerContextTransitioning(
    std::shared_ptr<View> container, std::shared_ptr<ViewController> from,
    std::shared_ptr<ViewController> to, bool animated, gfx::Rect toFinalFrame,
    std::function<void(bool)> onComplete)
    : container_(std::move(container)),
      from_(std::move(from)),
      to_(std::move(to)),
      toFinalFrame_(toFinalFrame),
      onComplete_(std::move(onComplete)),
      animated_(animated) {}

std::shared_ptr<ViewController> ViewControllerContextTransitioning::viewControllerForKey(
    TransitionContextKey key) const {
    return key == TransitionContextKey::From ? from_ : to_;
}

std::shared_ptr<View> ViewControllerContextTransitioning::viewForKey(
    TransitionContextKey key) const {
    auto vc = viewControllerForKey(key);
    return vc ? vc->view() : nullptr;
}

gfx::Rect ViewControllerContextTransitioning::initialFrameForViewController(
    const ViewController& vc) const {
    // Controllers are matched by address, so a null from_ can't match and is not dereferenced. The
    // incoming controller, or an outgoing one whose view isn't loaded, gets a default Rect.
    if (&vc == from_.get() && from_->isViewLoaded()) return from_->viewIfLoaded()->frame();
    return {};
}

gfx::Rect ViewControllerContextTransitioning::finalFrameForViewController(
    const ViewController& vc) const {
    if (&vc == to_.get()) return toFinalFrame_;
    return {};
}

void ViewControllerContextTransitioning::completeTransition(bool didComplete) {
    if (completed_) return;
    // Set before the callback runs, so a nested completeTransition returns at once.
    // completeTransition(false) leaves both completed_ and cancelled_ true.
    completed_ = true;
    cancelled_ = !didComplete;
    if (auto done = std::move(onComplete_)) done(didComplete);
}

}  // namespace ui
