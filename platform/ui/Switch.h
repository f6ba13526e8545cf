/*
 * Declares a control whose own state is one flag and two colours. Both setters for the flag end in
 * setOn_animated(), while the touch path changes it in endTrackingWithTouch_withEvent().
 */
#pragma once
// ui::Switch: an on/off control of a fixed size (51 x 31). A tap flips it and sends
// valueChanged; setOn() from code sends nothing.

#include <optional>

#include "ui/Control.h"

namespace ui {

class Switch : public Control {
  public:
    static constexpr gfx::Size kSize{51, 31};

    static std::shared_ptr<Switch> create(const gfx::Rect& frame = {}) {
        return make<Switch>(frame);
    }
    explicit Switch(const gfx::Rect& frame = {});
    std::string className() const override { return "Switch"; }

    bool isOn() const { return on_; }
    bool on() const { return on_; }
    void setOn(bool on) { setOn_animated(on, false); }
    void setOn_animated(bool on, bool animated);

    gfx::Color onTintColor() const { return onTint_; }
    // An empty optional brings back the default tint; setThumbTintColor() likewise goes back to
    // white.
    void setOnTintColor(std::optional<gfx::Color> c);
    gfx::Color thumbTintColor() const { return thumbTint_; }
    void setThumbTintColor(std::optional<gfx::Color> c);

    // Ignores the size offered and answers kSize.
    gfx::Size sizeThatFits(gfx::Size size) const override;
    void endTrackingWithTouch_withEvent(Touch* touch, Event* event) override;
    void draw(gfx::Canvas& canvas, const gfx::Rect& rect) override;
    bool preemptsGestureRecognizer(const GestureRecognizer& recognizer) const override;

  private:
    bool on_ = false;
    // Has no initialiser here because the default green is private to the source file; the
    // constructor sets it.
    gfx::Color onTint_;
    gfx::Color thumbTint_ = gfx::Color::white();
};

}  // namespace ui
