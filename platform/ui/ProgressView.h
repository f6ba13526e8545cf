/*
 * Holds the bar's style, progress, colours and images. The setters store their value and then mark
 * the view for redrawing, so several changes in a row need no explicit refresh. Colours left unset
 * are resolved when they are read, not when the view is made.
 */
#pragma once
// ui::ProgressView: a thin bar filled to `progress` (always within 0..1), in tint colours or
// images.

#include <optional>

#include "gfx/Image.h"
#include "ui/View.h"

namespace ui {

enum class ProgressViewStyle { Default = 0, Bar = 1 };

class ProgressView : public View {
  public:
    // Used for the frame made by create() and for sizeThatFits(). Drawing fills the bounds
    // instead, so a taller frame gives a taller bar.
    static constexpr double kHeight = 2;

    static std::shared_ptr<ProgressView> create(
        ProgressViewStyle style = ProgressViewStyle::Default);
    explicit ProgressView(ProgressViewStyle style = ProgressViewStyle::Default);
    std::string className() const override { return "ProgressView"; }

    ProgressViewStyle progressViewStyle() const { return style_; }
    void setProgressViewStyle(ProgressViewStyle s) { style_ = s, setNeedsDisplay(); }
    double progress() const { return progress_; }
    void setProgress(double p) { setProgress_animated(p, false); }
    // The model value changes at once either way; the bar has no separate value to animate.
    void setProgress_animated(double p, bool animated);

    // Without a colour of its own the filled part follows the view's current tintColor().
    gfx::Color progressTintColor() const { return progressTint_.value_or(tintColor()); }
    void setProgressTintColor(std::optional<gfx::Color> c) { progressTint_ = c, setNeedsDisplay(); }
    gfx::Color trackTintColor() const;
    // Passing nullopt brings back the default grey.
    void setTrackTintColor(std::optional<gfx::Color> c) { trackTint_ = c, setNeedsDisplay(); }
    gfx::ImagePtr progressImage() const { return progressImage_; }
    void setProgressImage(gfx::ImagePtr i) { progressImage_ = std::move(i), setNeedsDisplay(); }
    gfx::ImagePtr trackImage() const { return trackImage_; }
    void setTrackImage(gfx::ImagePtr i) { trackImage_ = std::move(i), setNeedsDisplay(); }

    gfx::Size sizeThatFits(gfx::Size size) const override;
    void draw(gfx::Canvas& canvas, const gfx::Rect& rect) override;

  private:
    ProgressViewStyle style_;
    // Stays within 0..1 because setProgress_animated() is the only writer.
    double progress_ = 0;
    std::optional<gfx::Color> progressTint_;
    std::optional<gfx::Color> trackTint_;
    gfx::ImagePtr progressImage_;
    gfx::ImagePtr trackImage_;
};

}  // namespace ui
