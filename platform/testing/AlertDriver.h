#pragma once
// ui::testing::AlertDriver: what a test sees of alerts, action sheets and progress overlays,
// and how it answers them: it lists the shown panels (kind, title, message, button titles,
// text-field contents) and the visible HUDs, presses a panel's button by title or index
// through a real tap (falling back to the same action when no touch dispatch is installed),
// types into an alert's text field, and takes screenshots of every shown window stacked, so an
// alert appears over the screen beneath it.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gfx/Image.h"

namespace ui {
class AlertPanel;
class ProgressHUD;
}  // namespace ui

namespace ui::testing {

struct ShownAlert {
    std::string kind;  // "alert" or "sheet"
    std::string title;
    std::string message;
    std::vector<std::string> buttons;  // by index
    long cancelButtonIndex = -1;
    std::vector<std::string> textFields;  // their texts
    std::shared_ptr<AlertPanel> panel;
};

struct ShownHUD {
    std::string labelText;
    std::string detailsLabelText;
    int mode = 0;  // ProgressHUDMode
    double progress = 0;
    std::shared_ptr<ProgressHUD> hud;
};

class AlertDriver {
  public:
    // Panels on screen and not being dismissed, front first.
    std::vector<ShownAlert> alerts() const;
    // The front panel, if any.
    std::optional<ShownAlert> frontAlert() const;
    // Alerts waiting behind the one on screen, next first.
    std::size_t queuedAlertCount() const;
    // HUDs drawn now in any shown window, front first.
    std::vector<ShownHUD> huds() const;

    // Runs the clock until the front panel has finished appearing (at most `maxSeconds`).
    bool waitForAlert(double maxSeconds = 2) const;
    // Presses a button of the front panel; with `finish` the clock runs through the dismissal.
    // False when there is no such button or it is disabled.
    bool pressButton(std::string_view title, bool finish = true) const;
    bool pressButtonAtIndex(long index, bool finish = true) const;
    // Types into text field `index` of the front alert as a user would (the field's delegate
    // and change events see it).
    bool typeIntoTextField(long index, std::string_view text) const;

    // Every shown window, back to front, at the screen's scale (0) or `scale`.
    gfx::ImagePtr screenshot(double scale = 0) const;
    bool screenshot(const std::string& pngPath, double scale = 0) const;
};

}  // namespace ui::testing
