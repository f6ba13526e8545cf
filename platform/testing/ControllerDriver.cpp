/*
 * Finds the controller the user is looking at and presses the controls on its bars. Questions
 * about controllers walk down from the window's root controller; presses look up a bar's view and
 * hand it to the UIDriver to tap. A window given at construction stays in use, otherwise the key
 * window is looked up for each question. After a press, settle runs the clock on so that a
 * transition can end before the next question.
 */
#include "testing/ControllerDriver.h"

#include "ui/Application.h"
#include "ui/BarButtonView.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/SplitViewController.h"
#include "ui/TabBarButton.h"
#include "ui/TabBarController.h"
#include "ui/TouchRouter.h"
#include "ui/Window.h"

namespace ui::testing {

// driver_ is declared before window_ and so copies the pointer before it is moved from; with the
// members swapped, it would get an empty one.
ControllerDriver::ControllerDriver(std::shared_ptr<Window> window)
    : driver_(window), window_(std::move(window)) {
    TouchRouter::installIfNeeded();
}

std::shared_ptr<Window> ControllerDriver::window() const {
    // Without a fixed window the answer follows the key window as it changes, and may be null.
    if (window_) return window_;
    return Application::sharedApplication().keyWindow();
}

std::shared_ptr<ViewController> ControllerDriver::topmostViewController() const {
    auto w = window();
    if (!w) return nullptr;
    auto vc = std::dynamic_pointer_cast<ViewController>(w->rootViewController());
    // Each round goes one controller deeper: a tab bar controller, its selected navigation
    // controller, the top of that stack, then what that one presents. The limit of 64 steps ends
    // the walk should controllers refer to each other in a circle.
    for (int guard = 0; vc && guard < 64; ++guard) {
        auto presented = vc->presentedViewController();
        // Looked at before the container's content, because a presented controller covers it. One
        // that is being dismissed is passed over, so the answer is already the controller beneath.
        if (presented && presented != vc && presented->presentingViewController() &&
            !presented->isBeingDismissed()) {
            vc = presented;
            continue;
        }
        std::shared_ptr<ViewController> next;
        if (auto nav = std::dynamic_pointer_cast<NavigationController>(vc))
            next = nav->topViewController();
        else if (auto tab = std::dynamic_pointer_cast<TabBarController>(vc))
            next = tab->selectedViewController();
        else if (auto split = std::dynamic_pointer_cast<SplitViewController>(vc))
            next = split->isCollapsed() || !split->detailViewController()
                       ? split->masterViewController()
                       : split->detailViewController();
        // Plain controllers and empty containers have nothing further down, so they are the answer
        // themselves.
        if (!next || next == vc) break;
        vc = next;
    }
    return vc;
}

std::shared_ptr<NavigationController> ControllerDriver::topmostNavigationController() const {
    auto top = topmostViewController();
    // The walk ends on a navigation controller itself when its stack is empty.
    if (auto nav = std::dynamic_pointer_cast<NavigationController>(top)) return nav;
    return top ? top->navigationController() : nullptr;
}

bool ControllerDriver::tapBarButtonItem(std::string_view title) const {
    auto view = driver_.findView([&](const View& v) {
        auto* b = dynamic_cast<const BarButtonView*>(&v);
        // The kind is checked so that another kind of bar button view with the same text is not
        // taken for the item.
        return b && b->kind() == BarButtonView::Kind::Item && b->text() == title;
    });
    return view && driver_.tap(view);
}

bool ControllerDriver::pressBack() const {
    auto nav = topmostNavigationController();
    // With the bar hidden there is nothing to tap, even if the stack could be popped.
    if (!nav || nav->isNavigationBarHidden()) return false;
    auto back = nav->navigationBar()->backButtonView();
    return back && driver_.tap(back);
}

bool ControllerDriver::selectTab(std::string_view title) const {
    auto view = driver_.findView([&](const View& v) {
        auto* b = dynamic_cast<const TabBarButton*>(&v);
        // Tabs are matched by their accessibility text, which has to equal the title exactly.
        return b && b->accessibilityText() == title;
    });
    return view && driver_.tap(view);
}

void ControllerDriver::settle(double seconds) const {
    driver_.runFor(seconds);
}

}  // namespace ui::testing
