#pragma once
// ui::ViewControllerTransitioningDelegate: hands out the animators for a controller presented
// with the custom style. nullptr means "use the built-in transition".

#include <memory>

namespace ui {

class ViewController;
class ViewControllerAnimatedTransitioning;

class ViewControllerTransitioningDelegate {
  public:
    virtual ~ViewControllerTransitioningDelegate() = default;
    virtual std::shared_ptr<ViewControllerAnimatedTransitioning>
    animationControllerForPresentedController_presentingController_sourceController(
        ViewController& presented, ViewController& presenting, ViewController& source) {
        (void)presented, (void)presenting, (void)source;
        return nullptr;
    }
    virtual std::shared_ptr<ViewControllerAnimatedTransitioning>
    animationControllerForDismissedController(ViewController& dismissed) {
        (void)dismissed;
        return nullptr;
    }
};

}  // namespace ui
