#pragma once
// ui::testing::ControllerDriver: the controller side of driving the app in tests: which
// controller the user sees on top, and the taps a user makes on bars: a bar button item by its
// title, the back button, a tab by its title. Taps go through the same touch path as
// UIDriver's (hit testing, controls), so a covered or hidden button cannot be tapped.

#include <memory>
#include <string_view>

#include "testing/UIDriver.h"

namespace ui {
class ViewController;
class NavigationController;
class TabBarController;
class Window;
}  // namespace ui

namespace ui::testing {

class ControllerDriver {
  public:
    // Works on the key window unless given one.
    explicit ControllerDriver(std::shared_ptr<Window> window = nullptr);

    const UIDriver& driver() const { return driver_; }

    // The controller on top: from the window's root, through what is presented, the top of a
    // navigation stack, the selected tab and a split view's detail.
    std::shared_ptr<ViewController> topmostViewController() const;
    // The navigation controller nearest the top (the topmost one's, or the topmost itself).
    std::shared_ptr<NavigationController> topmostNavigationController() const;

    // Taps the visible bar button (navigation bar or toolbar) showing `title`; false when none.
    bool tapBarButtonItem(std::string_view title) const;
    // Taps the back button of the topmost navigation bar; false when there is none.
    bool pressBack() const;
    // Taps the tab titled `title` of the visible tab bar; false when there is none.
    bool selectTab(std::string_view title) const;
    // Waits out running transitions and animations (a second of clock time by default).
    void settle(double seconds = 1.0) const;

  private:
    std::shared_ptr<Window> window() const;
    UIDriver driver_;
    std::shared_ptr<Window> window_;
};

}  // namespace ui::testing
