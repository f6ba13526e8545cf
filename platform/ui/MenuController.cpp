/*
 * Keeps the state of one shared menu and announces when it shows and hides; it draws nothing
 * itself. Choosing an item hides the menu through the same path as a direct call, so the hide
 * notifications go out before the item's action runs. The target view is looked up at each query,
 * so once it is gone the window rect is null.
 */
#include "ui/MenuController.h"

#include "base/NotificationCenter.h"
#include "base/TestReset.h"
#include "ui/View.h"

namespace ui {

namespace {
MenuController* sharedMenu = nullptr;
}

MenuController& MenuController::sharedMenuController() {
    if (!sharedMenu) sharedMenu = new MenuController();  // lives for the whole run
    return *sharedMenu;
}

void MenuController::resetForTesting() {
    // Assigns over the existing object instead of making another, so references handed out earlier
    // stay valid.
    sharedMenuController() = MenuController();
}
static const base::TestResetRegistration menuControllerReset("MenuController", base::ResetLayer::Ui,
                                                             [] {
                                                                 MenuController::resetForTesting();
                                                             });

void MenuController::setTargetRect_inView(const gfx::Rect& rect,
                                          const std::shared_ptr<View>& view) {
    targetRect_ = rect;
    targetView_ = view;
}

gfx::Rect MenuController::targetRectInWindow() const {
    auto view = targetView_.lock();
    if (!view || targetRect_.isNull()) return gfx::Rect::null();
    return view->convertRect_toView(targetRect_, nullptr);
}

void MenuController::setMenuVisible_animated(bool visible, bool) {
    // Setting the current value again posts nothing. visible_ changes between the two posts, so a
    // Will observer still reads the old state and a Did observer the new one.
    if (visible == visible_) return;
    auto& center = base::NotificationCenter::defaultCenter();
    center.post(visible ? MenuControllerWillShowMenuNotification
                        : MenuControllerWillHideMenuNotification);
    visible_ = visible;
    center.post(visible ? MenuControllerDidShowMenuNotification
                        : MenuControllerDidHideMenuNotification);
}

std::vector<std::string> MenuController::visibleTitles() const {
    std::vector<std::string> titles;
    if (!visible_) return titles;
    for (const auto& item : items_) titles.push_back(item.title);
    return titles;
}

bool MenuController::performItemWithTitle(std::string_view title) {
    if (!visible_) return false;
    for (const auto& item : items_) {
        // Of several items with the same title, the first one is chosen.
        if (item.title != title) continue;
        auto action = item.action;  // the action may replace the items
        setMenuVisible(false);
        if (action) action();
        return true;
    }
    return false;
}

}  // namespace ui
