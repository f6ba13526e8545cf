#pragma once
// ColorRoundButton: a round colour swatch for choosing a pen colour. A tap selects it and posts
// "ColorRoundButtonSelected" (object: the swatch, user info "SelectedColor": its colour in the
// form colorValue() gives); every other swatch on screen hears that and deselects itself, so a
// row of swatches needs no common owner. Not selected it shows at alpha 0.4, selected at 0.8.

#include <memory>
#include <optional>

#include "gfx/Color.h"
#include "ui/View.h"

namespace base {
struct Notification;
class Value;
}  // namespace base
namespace ui {
class GestureRecognizer;
}

class ColorRoundButton : public ui::View {
  public:
    ColorRoundButton(double unit, const gfx::Color& color);
    ~ColorRoundButton() override;
    static std::shared_ptr<ColorRoundButton> initWithUnit_color(double unit,
                                                                const gfx::Color& color) {
        return make<ColorRoundButton>(unit, color);
    }
    std::string className() const override { return "ColorRoundButton"; }

    const gfx::Color& selfColor() const { return selfColor_; }
    bool selected() const { return selected_; }

    void handleTap(ui::GestureRecognizer& sender);
    void handleReceivedButtonSelectedMsg(const base::Notification& notification);
    void setSelectedStatus();
    void setUnSelectedStatus();

    // "SelectedColor" as it travels in user info: {"red", "green", "blue", "alpha"} from 0 to 1.
    static base::Value colorValue(const gfx::Color& color);
    // Null when the value is not of that form.
    static std::optional<gfx::Color> colorFromValue(const base::Value& value);

  protected:
    void setUp() override;

  private:
    gfx::Color selfColor_;
    bool selected_ = false;
};
