#pragma once
// UIViewController_HUD: a screen's own loading overlay (kept per controller) and short text hints
// near the bottom of the window. Free functions named after the controller category.

#include <memory>
#include <string>

namespace ui {
class ProgressHUD;
class View;
class ViewController;
}  // namespace ui

namespace UIViewController_HUD {

// A new overlay in the view with the hint, kept as the controller's HUD; hidden 2 s later (with
// animation only when `autoRemove` is set).
void showHudInView_hint_autoRemove(ui::ViewController& controller,
                                   const std::shared_ptr<ui::View>& view, const std::string& hint,
                                   bool autoRemove);
void showHudInView_hint(ui::ViewController& controller, const std::shared_ptr<ui::View>& view,
                        const std::string& hint);
// A text-only hint on the app's window that lets touches through and goes away after 2 s.
std::shared_ptr<ui::ProgressHUD> showHint(const std::string& hint);
std::shared_ptr<ui::ProgressHUD> showHint_yOffset(const std::string& hint, float yOffset);
void hideHud(ui::ViewController& controller);
std::shared_ptr<ui::ProgressHUD> HUD(const ui::ViewController& controller);
void setHUD(ui::ViewController& controller, std::shared_ptr<ui::ProgressHUD> hud);

}  // namespace UIViewController_HUD
