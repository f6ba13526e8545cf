#pragma once
// ui::VisualEffectView: a frosted backdrop. It draws a blurred copy of what lies behind it,
// tinted by the blur style, when it can read back what was drawn beneath it (a plain
// translation/scale to the canvas); otherwise a translucent fill of the style's tint. Content
// goes into contentView().

#include "ui/View.h"

namespace ui {

enum class BlurEffectStyle { ExtraLight = 0, Light = 1, Dark = 2 };

// The effect a VisualEffectView shows.
struct BlurEffect {
    BlurEffectStyle style = BlurEffectStyle::Light;
    static BlurEffect effectWithStyle(BlurEffectStyle s) { return {s}; }
};

class VisualEffectView : public View {
  public:
    static constexpr double kBlurRadius = 20;  // points

    static std::shared_ptr<VisualEffectView> create(BlurEffect effect, const gfx::Rect& frame = {});
    explicit VisualEffectView(BlurEffect effect, const gfx::Rect& frame = {});
    std::string className() const override { return "VisualEffectView"; }

    BlurEffect effect() const { return effect_; }
    void setEffect(BlurEffect e) { effect_ = e, setNeedsDisplay(); }
    const std::shared_ptr<View>& contentView() const { return contentView_; }
    // The tint laid over the blur.
    gfx::Color tint() const;

    void layoutSubviews() override;
    void draw(gfx::Canvas& canvas, const gfx::Rect& rect) override;

  protected:
    void setUp() override;

  private:
    BlurEffect effect_;
    std::shared_ptr<View> contentView_;
};

}  // namespace ui
