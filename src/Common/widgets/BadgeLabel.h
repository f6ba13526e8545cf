#pragma once
// BadgeLabel: a pill-shaped counter badge. The badge colour lives in the layer's background; the
// badge is never narrower than it is high (a one-digit badge is a circle) nor than minWidth, and
// its text keeps a margin of a quarter of its height at each end. Border, shadow and gloss are
// read back from the layer, not stored.

#include <memory>

#include "ui/Label.h"

namespace gfx {
class GradientLayer;
}

class BadgeLabel : public ui::Label {
  public:
    static std::shared_ptr<BadgeLabel> initWithFrame(const gfx::Rect& frame) {
        return make<BadgeLabel>(frame);
    }
    explicit BadgeLabel(const gfx::Rect& frame) : ui::Label(frame) {}
    std::string className() const override { return "BadgeLabel"; }

    void initBadge();
    // A clear colour is ignored: a badge always has a colour.
    void setBackgroundColor(const gfx::Color& color) override;
    void setHasBorder(bool on);
    bool hasBorder() const;
    void setHasShadow(bool on);
    bool hasShadow() const;
    void setHasGloss(bool on);
    bool hasGloss() const;
    // 0: red with border, shadow and gloss; 1: grey-blue, flat, at least 30 wide. Others: nothing.
    void setStyle(int style);
    double minWidth() const { return minWidth_; }
    void setMinWidth(double w) { minWidth_ = w; }
    const std::shared_ptr<gfx::GradientLayer>& gloss() const { return gloss_; }

    void setText(std::string text) override;
    void sizeToFit() override;
    gfx::Rect textRectForBounds_limitedToNumberOfLines(const gfx::Rect& bounds,
                                                       int numberOfLines) const override;
    void drawTextInRect(gfx::Canvas& canvas, const gfx::Rect& rect) override;
    // A plain label's fit widened by half its height: room for the rounded ends.
    gfx::Size sizeThatFits(gfx::Size size) const override;

  protected:
    void setUp() override;

  private:
    std::shared_ptr<gfx::GradientLayer> gloss_;
    double minWidth_ = 0;
};
