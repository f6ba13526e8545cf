#pragma once
// ui::PresentationController: how a controller presented with the custom style is shown. The
// presented controller's transitioning delegate hands one out
// (presentationControllerForPresentedViewController...); without one the custom style leaves the
// presenter's view in place. A subclass answers whether the presenter's view leaves the window
// while the presented one is up.

#include <memory>

namespace ui {

class ViewController;

class PresentationController {
  public:
    PresentationController(std::shared_ptr<ViewController> presented,
                           std::shared_ptr<ViewController> presenting)
        : presented_(std::move(presented)), presenting_(std::move(presenting)) {}
    virtual ~PresentationController() = default;

    // True: the presenter's view is taken out of the window until dismissal.
    virtual bool shouldRemovePresentersView() const { return false; }
    std::shared_ptr<ViewController> presentedViewController() const { return presented_.lock(); }
    std::shared_ptr<ViewController> presentingViewController() const { return presenting_.lock(); }

  private:
    std::weak_ptr<ViewController> presented_;
    std::weak_ptr<ViewController> presenting_;
};

}  // namespace ui
