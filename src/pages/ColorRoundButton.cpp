/*
 * Turns a square view into a round swatch and lets swatches coordinate by broadcast. setUp
 * connects both inputs: the tap, and the selection notification that every swatch posts and
 * observes. A tap selects the swatch first and then posts, and the others deselect on receipt.
 * Calling setSelectedStatus directly posts nothing, so the other swatches keep their state.
 */
#include "src/pages/ColorRoundButton.h"

#include "base/NotificationCenter.h"
#include "base/Value.h"
#include "gfx/Layer.h"
#include "src/Common/tools/Notifications.h"
#include "ui/TapGestureRecognizer.h"

namespace {
constexpr double kUnselectedAlpha = 0.4;
constexpr double kSelectedAlpha = 0.8;
}  // namespace

ColorRoundButton::ColorRoundButton(double unit, const gfx::Color& color)
    : ui::View(gfx::Rect{0, 0, unit, unit}), selfColor_(color) {}

ColorRoundButton::~ColorRoundButton() {
    // Passes the raw pointer, since a shared one can no longer be obtained during destruction.
    base::NotificationCenter::defaultCenter().removeObserver(this);
}

void ColorRoundButton::setUp() {
    ui::View::setUp();
    const double unit = bounds().width();
    // Half the side makes the square a circle: a side of 30 gives a radius of 15.
    layer()->setCornerRadius(unit / 2);
    layer()->setBorderWidth(1);
    layer()->setBorderColor(selfColor_);
    setBackgroundColor(selfColor_);
    setAlpha(kUnselectedAlpha);
    setUserInteractionEnabled(true);
    auto tap = std::make_shared<ui::TapGestureRecognizer>();
    // Needs an owning shared pointer, which does not exist yet in the constructor; that is why the
    // wiring is done in setUp.
    const auto self = sharedAs<ColorRoundButton>();
    tap->addTarget_action(self, &ColorRoundButton::handleTap);
    addGestureRecognizer(tap);
    base::NotificationCenter::defaultCenter().addObserver(
        self, notify::kColorRoundButtonSelected,
        &ColorRoundButton::handleReceivedButtonSelectedMsg);
}

void ColorRoundButton::handleTap(ui::GestureRecognizer&) {
    setSelectedStatus();
    base::NotificationCenter::defaultCenter().post(
        notify::kColorRoundButtonSelected,
        base::Value(std::static_pointer_cast<base::Object>(sharedAs<ColorRoundButton>())),
        base::Value::dictionary({{"SelectedColor", colorValue(selfColor_)}}));
}

void ColorRoundButton::handleReceivedButtonSelectedMsg(const base::Notification& notification) {
    // The sender observes its own notification too; without this check a tapped swatch would
    // deselect itself straight after being selected.
    if (notification.object.object().get() == static_cast<const base::Object*>(this)) return;
    setUnSelectedStatus();
}

void ColorRoundButton::setSelectedStatus() {
    selected_ = true;
    setAlpha(kSelectedAlpha);
}

void ColorRoundButton::setUnSelectedStatus() {
    selected_ = false;
    setAlpha(kUnselectedAlpha);
}

base::Value ColorRoundButton::colorValue(const gfx::Color& color) {
    return base::Value::dictionary(
        {{"red", color.r}, {"green", color.g}, {"blue", color.b}, {"alpha", color.a}});
}

std::optional<gfx::Color> ColorRoundButton::colorFromValue(const base::Value& value) {
    if (!value.isDictionary()) return std::nullopt;
    const auto r = value.get("red").asDouble();
    const auto g = value.get("green").asDouble();
    const auto b = value.get("blue").asDouble();
    const auto a = value.get("alpha").asDouble();
    // Tests whether each component is present, not its value, so 0 is accepted: black with alpha 1
    // converts, while a dictionary lacking "alpha" gives null.
    if (!r || !g || !b || !a) return std::nullopt;
    return gfx::Color(*r, *g, *b, *a);
}
