#pragma once
// ui::RootController: what a window needs of the controller that fills it (the view controller
// implements it). The window holds it strongly and shows its view at the window's bounds.

#include <memory>

namespace ui {

class View;
class Window;

class RootController {
  public:
    virtual ~RootController() = default;
    // The view to show; made on first use.
    virtual std::shared_ptr<View> rootView() = 0;
    // Around installing and removing the root view (appearance calls hang here).
    virtual void willBecomeRootOfWindow(Window& window) { (void)window; }
    virtual void didBecomeRootOfWindow(Window& window) { (void)window; }
    virtual void willStopBeingRootOfWindow(Window& window) { (void)window; }
};

}  // namespace ui
