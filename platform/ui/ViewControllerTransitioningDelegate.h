#pragma once
// ui::ViewControllerTransitioningDelegate: hands out the animators for a controller presented
// with the custom style, and the presentation controller that decides how it is shown. nullptr
// means "use the built-in transition" / "the custom style's default (the presenter stays)".

#include <memory>

namespace ui {

class ViewController;
class ViewControllerAnimatedTransitioning;
class PresentationController;

class ViewControllerTransitioningDelegate {
  public:
    virtual ~ViewControllerTransitioningDelegate() = default;
    virtual std::shared_ptr<ViewControllerAnimatedTransitioning>
    animationControllerForPresentedController_presentingController_sourceController(
        ViewController& presented, ViewController& presenting, ViewController& source) {
        (void)presented, (void)presenting, (void)source;
        return nullptr;
    }
    virtual std::shared_ptr<PresentationController>
    presentationControllerForPresentedViewController_presentingViewController_sourceViewController(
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
