/*
 * Shows progress overlays and short text hints. An overlay shown for a controller is stored in a
 * table through setHUD, where hideHud finds it again. The showHint functions put theirs on the
 * application's window and hand it back without storing it, so hideHud does not reach those.
 */
#include "src/Common/widgets/UIViewController_HUD.h"

#include <map>

#include "ui/Application.h"
#include "ui/ProgressHUD.h"
#include "ui/Screen.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

namespace UIViewController_HUD {

namespace {
// The overlay of each controller, as an associated object: it goes when the controller goes.
std::map<const ui::ViewController*,
         std::pair<std::weak_ptr<const ui::ViewController>, std::shared_ptr<ui::ProgressHUD>>>&
huds() {
    static std::map<const ui::ViewController*, std::pair<std::weak_ptr<const ui::ViewController>,
                                                         std::shared_ptr<ui::ProgressHUD>>>
        table;
    // Each access first drops the entries whose controller has gone, so a new controller at a
    // reused address does not inherit an old overlay.
    for (auto it = table.begin(); it != table.end();)
        it = it->second.first.expired() ? table.erase(it) : std::next(it);
    return table;
}
}  // namespace

std::shared_ptr<ui::ProgressHUD> HUD(const ui::ViewController& controller) {
    // The further huds() calls purge again but leave this iterator valid: erasing from a map
    // affects only the erased entries, and this controller is alive.
    auto it = huds().find(&controller);
    return it == huds().end() ? nullptr : it->second.second;
}

void setHUD(ui::ViewController& controller, std::shared_ptr<ui::ProgressHUD> hud) {
    // The controller is held weakly, so its entry does not keep the screen alive. Storing a null
    // hud reads back the same as having no entry.
    huds()[&controller] = {controller.sharedAs<ui::ViewController>(), std::move(hud)};
}

void showHudInView_hint_autoRemove(ui::ViewController& controller,
                                   const std::shared_ptr<ui::View>& view, const std::string& hint,
                                   bool autoRemove) {
    if (!view) return;
    auto hud = ui::ProgressHUD::createWithView(view);
    hud->setLabelText(hint);
    view->addSubview(hud);
    hud->show(true);
    setHUD(controller, hud);
    hud->hide_afterDelay(autoRemove, 2);
}

void showHudInView_hint(ui::ViewController& controller, const std::shared_ptr<ui::View>& view,
                        const std::string& hint) {
    showHudInView_hint_autoRemove(controller, view, hint, false);
}

std::shared_ptr<ui::ProgressHUD> showHint(const std::string& hint) {
    return showHint_yOffset(hint, 0);
}

std::shared_ptr<ui::ProgressHUD> showHint_yOffset(const std::string& hint, float yOffset) {
    auto delegate = ui::Application::sharedApplication().delegate();
    std::shared_ptr<ui::View> window = delegate ? delegate->window() : nullptr;
    // The key window is the fallback when the delegate is missing or has no window. With neither,
    // the result is null, so callers must check it before use.
    if (!window) window = ui::Application::sharedApplication().keyWindow();
    if (!window) return nullptr;
    auto hud = ui::ProgressHUD::showHUDAddedTo_animated(window, true);
    // The hint lies over the whole window, so it must not take touches meant for the screen
    // beneath.
    hud->setUserInteractionEnabled(false);
    hud->setMode(ui::ProgressHUDMode::Text);
    hud->setLabelText(hint);
    hud->setMargin(10);
    // A screen 568 high starts from 200 and others from 150, so a yOffset of 20 gives 220 or 170.
    const double base = ui::Screen::mainScreen().bounds().height() == 568 ? 200 : 150;
    hud->setYOffset(base + yOffset);
    hud->setRemoveFromSuperViewOnHide(true);
    hud->hide_afterDelay(true, 2);
    return hud;
}

void hideHud(ui::ViewController& controller) {
    // Does nothing for a controller without an overlay; the entry stays in the table after hiding.
    if (auto hud = HUD(controller)) hud->hide(true);
}

}  // namespace UIViewController_HUD
