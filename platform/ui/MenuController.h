#pragma once
// ui::MenuController: the shared edit menu (the bubble of commands over selected text). The app
// sets its items (a title and what to do), points it at a rect in a view and shows it; choosing
// an item hides the menu and runs the item's action. Showing posts
// "UIMenuControllerWillShowMenuNotification" and "UIMenuControllerDidShowMenuNotification",
// hiding the Hide pair; headless, each pair is posted at once.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "gfx/Geometry.h"

namespace ui {

class View;

inline constexpr const char* MenuControllerWillShowMenuNotification =
    "UIMenuControllerWillShowMenuNotification";
inline constexpr const char* MenuControllerDidShowMenuNotification =
    "UIMenuControllerDidShowMenuNotification";
inline constexpr const char* MenuControllerWillHideMenuNotification =
    "UIMenuControllerWillHideMenuNotification";
inline constexpr const char* MenuControllerDidHideMenuNotification =
    "UIMenuControllerDidHideMenuNotification";

struct MenuItem {
    std::string title;
    std::function<void()> action;
};

enum class MenuControllerArrowDirection { Default = 0, Up = 1, Down = 2, Left = 3, Right = 4 };

class MenuController {
  public:
    static MenuController& sharedMenuController();
    // Hidden, no items, no target.
    static void resetForTesting();

    const std::vector<MenuItem>& menuItems() const { return items_; }
    void setMenuItems(std::vector<MenuItem> items) { items_ = std::move(items); }

    // The rect (in `view`'s coordinates) the menu points at; the view is held weakly.
    void setTargetRect_inView(const gfx::Rect& rect, const std::shared_ptr<View>& view);
    gfx::Rect targetRect() const { return targetRect_; }
    std::shared_ptr<View> targetView() const { return targetView_.lock(); }
    // The target rect in window coordinates (null when there is no target view).
    gfx::Rect targetRectInWindow() const;

    MenuControllerArrowDirection arrowDirection() const { return arrow_; }
    void setArrowDirection(MenuControllerArrowDirection d) { arrow_ = d; }

    bool isMenuVisible() const { return visible_; }
    void setMenuVisible(bool visible) { setMenuVisible_animated(visible, false); }
    void setMenuVisible_animated(bool visible, bool animated);
    // Re-reads the items while shown (kept for callers that change them in place).
    void update() {}
    // The titles shown, in order (empty when hidden).
    std::vector<std::string> visibleTitles() const;
    // Chooses the item with that title: hides the menu, then runs the action. False when the
    // menu is hidden or has no such item.
    bool performItemWithTitle(std::string_view title);

  private:
    MenuController() = default;

    std::vector<MenuItem> items_;
    gfx::Rect targetRect_ = gfx::Rect::null();
    std::weak_ptr<View> targetView_;
    MenuControllerArrowDirection arrow_ = MenuControllerArrowDirection::Default;
    bool visible_ = false;
};

}  // namespace ui
