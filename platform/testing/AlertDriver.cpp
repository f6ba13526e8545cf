/*
 * Reads panels and progress overlays for a test and answers them as a user would. The driver holds
 * no state: each call asks the presenter, the view tree or the application's windows afresh.
 * Pressing and typing first run the main run loop until the front panel has appeared, then act,
 * then may run the loop again, so other work pending on that loop also runs inside these calls.
 * Screenshots lay out the shown windows and draw their layers into one image.
 */
#include "testing/AlertDriver.h"

#include <algorithm>

#include "base/RunLoop.h"
#include "gfx/Canvas.h"
#include "gfx/Layer.h"
#include "gfx/Renderer.h"
#include "testing/UIDriver.h"
#include "ui/ActionSheet.h"
#include "ui/AlertPresenter.h"
#include "ui/AlertView.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/ProgressHUD.h"
#include "ui/Screen.h"
#include "ui/TextField.h"
#include "ui/TouchDispatch.h"
#include "ui/Window.h"

namespace ui::testing {

namespace {

// The texts are copies from this moment, while the panel pointer stays live; after a press or
// typing, a test needs a new description to see the change.
ShownAlert describe(const std::shared_ptr<AlertPanel>& panel) {
    ShownAlert a;
    a.panel = panel;
    a.kind = std::dynamic_pointer_cast<ActionSheet>(panel) ? "sheet" : "alert";
    a.title = panel->title();
    a.message = panel->message();
    for (long i = 0; i < panel->numberOfButtons(); ++i)
        a.buttons.push_back(panel->buttonTitleAtIndex(i));
    a.cancelButtonIndex = panel->cancelButtonIndex();
    // Only an AlertView has text fields, so for an action sheet the list stays empty.
    if (auto alert = std::dynamic_pointer_cast<AlertView>(panel))
        for (std::size_t i = 0; i < alert->numberOfTextFields(); ++i)
            a.textFields.push_back(alert->textFieldAtIndex(static_cast<long>(i))->text());
    return a;
}

std::shared_ptr<AlertPanel> frontPanel() {
    for (auto& p : AlertPresenter::shared().shownPanels())
        if (p->isVisible()) return p;
    return nullptr;
}

}  // namespace

std::vector<ShownAlert> AlertDriver::alerts() const {
    std::vector<ShownAlert> out;
    for (auto& p : AlertPresenter::shared().shownPanels())
        if (p->isVisible()) out.push_back(describe(p));
    return out;
}

std::optional<ShownAlert> AlertDriver::frontAlert() const {
    auto p = frontPanel();
    if (!p) return std::nullopt;
    return describe(p);
}

std::size_t AlertDriver::queuedAlertCount() const {
    return AlertPresenter::shared().queuedPanels().size();
}

std::vector<ShownHUD> AlertDriver::huds() const {
    std::vector<ShownHUD> out;
    UIDriver finder;
    for (auto& v : finder.findViewsByClass("ProgressHUD")) {
        // The search goes by class name; the cast gives access to the HUD's values, and a view
        // that fails it is left out.
        auto hud = std::dynamic_pointer_cast<ProgressHUD>(v);
        if (!hud) continue;
        out.push_back({hud->labelText(), hud->detailsLabelText(), static_cast<int>(hud->mode()),
                       hud->progress(), hud});
    }
    return out;
}

bool AlertDriver::waitForAlert(double maxSeconds) const {
    auto& loop = base::RunLoop::main();
    // Lets work already posted, which may be what shows the alert, run before the first look.
    loop.runUntilIdle();
    // Steps through loop time in slices of 0.05, about 40 of them for the default 2 seconds. The
    // panel is checked before the limit, so a limit of 0 still gets one look, and a panel still
    // animating in does not count.
    for (double waited = 0;; waited += 0.05) {
        auto p = frontPanel();
        if (p && p->stage() == AlertPanel::Stage::Shown) return true;
        if (waited >= maxSeconds) return false;
        loop.runFor(0.05);
    }
}

bool AlertDriver::pressButtonAtIndex(long index, bool finish) const {
    // The answer is not used: a panel that is visible but still appearing when the wait runs out
    // is pressed all the same, and only a missing one fails below.
    waitForAlert();
    auto panel = frontPanel();
    if (!panel) return false;
    auto button = panel->buttonAtIndex(index);
    if (!button || !button->isEnabled()) return false;
    // A real tap first, so the press goes through hit testing like a finger's.
    if (TouchDispatch::installed() && panel->hostWindow())
        UIDriver(panel->hostWindow()).tap(button);
    // A tap that worked has already made the panel invisible, so the action does not run twice. If
    // the panel is still visible, because no tap was made or it did not reach the button, the
    // button is pressed directly.
    if (panel->isVisible() && !panel->tapButtonAtIndex(index)) return false;
    if (finish) {
        auto& loop = base::RunLoop::main();
        // The extra 0.05 carries the clock past the end of the dismissal animation; running until
        // idle then lets work posted by it finish before the test goes on.
        loop.runFor(AlertPanel::kDismissDuration + 0.05);
        loop.runUntilIdle();
    }
    return true;
}

bool AlertDriver::pressButton(std::string_view title, bool finish) const {
    waitForAlert();
    auto panel = frontPanel();
    if (!panel) return false;
    // With equal titles the lowest index wins: for "OK", "OK" button 0 is pressed.
    // pressButtonAtIndex then looks up the front panel and checks the button again.
    for (long i = 0; i < panel->numberOfButtons(); ++i)
        if (panel->buttonTitleAtIndex(i) == title) return pressButtonAtIndex(i, finish);
    return false;
}

bool AlertDriver::typeIntoTextField(long index, std::string_view text) const {
    waitForAlert();
    // The cast gives null both when no panel is up and when the front one is an action sheet, so
    // either case returns false.
    auto alert = std::dynamic_pointer_cast<AlertView>(frontPanel());
    auto field = alert ? alert->textFieldAtIndex(index) : nullptr;
    if (!field) return false;
    // Focus comes first, as with a user's tap; a field that already has it keeps its editing
    // session over several calls.
    if (!field->isFirstResponder()) field->becomeFirstResponder();
    bool ok = field->insertText(text);
    // Work that the change posted runs before the test looks; the result is that of the insertion.
    base::RunLoop::main().runUntilIdle();
    return ok;
}

gfx::ImagePtr AlertDriver::screenshot(double scale) const {
    auto windows = Application::sharedApplication().windows();
    std::vector<std::shared_ptr<Window>> shown;
    for (auto& w : windows)
        if (!w->isHidden()) shown.push_back(w);
    if (shown.empty()) return nullptr;
    // Back to front: lower levels first, then in order of creation.
    std::stable_sort(shown.begin(), shown.end(), [](const auto& a, const auto& b) {
        // The sort must be stable to keep the application's window order within a level: levels 0,
        // 2000, 0 become 0, 0, 2000 with the two zeros in their old order.
        return a->windowLevel() < b->windowLevel();
    });
    std::vector<const gfx::Layer*> layers;
    for (auto& w : shown) {
        // Pending layout is done now, or the picture would show old frames. The layers are raw
        // pointers, so the windows held in shown must outlive the rendering.
        w->layoutIfNeeded();
        layers.push_back(w->layer().get());
    }
    gfx::Renderer::Options options;
    // Zero or a negative scale means the main screen's.
    options.scale = scale > 0 ? scale : Screen::mainScreen().scale();
    options.opaque = true;
    return gfx::Renderer::renderStack(layers, Screen::mainScreen().bounds().size, options);
}

bool AlertDriver::screenshot(const std::string& pngPath, double scale) const {
    auto image = screenshot(scale);
    // False both when no window is shown and when the file cannot be written.
    return image && image->writePng(pngPath);
}

}  // namespace ui::testing
