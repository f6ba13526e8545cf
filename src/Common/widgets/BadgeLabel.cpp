/*
 * Draws a label as a pill-shaped badge with optional border, shadow and gloss. Setting the text
 * resizes the label, and the resize adds the border, applies the minimum width and then fits the
 * corner radius and the gloss to the final height. Measuring adds half the text's height as side
 * room, and drawing takes the same amount off again, so the two must be changed together.
 */
#include "src/Common/widgets/BadgeLabel.h"

#include <algorithm>

#include "gfx/Color.h"
#include "gfx/Font.h"
#include "gfx/GradientLayer.h"

void BadgeLabel::setUp() {
    ui::Label::setUp();
    initBadge();
    setTextColor(gfx::Color::white());
    setFont(gfx::Font::boldSystemFont(17));
    setTextAlignment(gfx::TextAlignment::Center);
    setBackgroundColor(gfx::Color::fromRGB255(0, 0, 255));
}

void BadgeLabel::initBadge() {
    layerRef().setCornerRadius(bounds().height() / 2);
    layerRef().setBorderColor(gfx::Color::white());
}

void BadgeLabel::setBackgroundColor(const gfx::Color& color) {
    // A clear colour is ignored and the earlier fill stays, so the badge can't lose its background
    // this way.
    if (color == gfx::Color::clear()) return;
    ui::View::setBackgroundColor(color);
}

void BadgeLabel::setHasBorder(bool on) {
    layerRef().setBorderWidth(on ? 2 : 0);
}
bool BadgeLabel::hasBorder() const {
    return layerRef().borderWidth() > 0;
}

void BadgeLabel::setHasShadow(bool on) {
    if (on) {
        layerRef().setShadowOpacity(0.5);
        layerRef().setShadowColor(gfx::Color::black());
        layerRef().setShadowOffset({1, 2});
        layerRef().setMasksToBounds(false);
    } else {
        // The shadow's opacity stays as it was; masking to the bounds cuts the shadow off, which
        // is why hasShadow tests both.
        layerRef().setMasksToBounds(true);
    }
}

bool BadgeLabel::hasShadow() const {
    return layerRef().shadowOpacity() != 0 && !layerRef().masksToBounds();
}

void BadgeLabel::setHasGloss(bool on) {
    if (!on) {
        if (gloss_) gloss_->setHidden(true);
        return;
    }
    if (gloss_) {
        gloss_->setHidden(false);
        return;
    }
    // Created on first use and afterwards just hidden or shown, so switching it repeatedly doesn't
    // stack layers.
    gloss_ = gfx::GradientLayer::create();
    gloss_->setFrame(layerRef().bounds());
    gloss_->setCornerRadius(layerRef().cornerRadius());
    gloss_->setColors({gfx::Color::white(), gfx::Color(1, 1, 1, 0)});
    // The white starts above the label, so at the top edge 0.15 of the 0.8 span has passed and its
    // opacity is down to about 0.81.
    gloss_->setStartPoint({0.5, -0.15});
    gloss_->setEndPoint({0.5, 0.65});
    layerRef().addSublayer(gloss_);
}

bool BadgeLabel::hasGloss() const {
    return gloss_ && !gloss_->isHidden();
}

void BadgeLabel::setStyle(int style) {
    if (style != 0 && style != 1) return;
    const bool raised = style == 0;
    setBackgroundColor(raised ? gfx::Color::fromRGB255(214, 0, 0)
                              : gfx::Color::fromRGB255(142, 156, 183));
    // The border and the minimum width reach the frame at the next sizeToFit, so a style is best
    // set before the text.
    setHasBorder(raised);
    setHasShadow(raised);
    setHasGloss(raised);
    minWidth_ = raised ? 0 : 30;
}

void BadgeLabel::setText(std::string text) {
    ui::Label::setText(std::move(text));
    sizeToFit();
}

void BadgeLabel::sizeToFit() {
    ui::View::sizeToFit();
    const gfx::Rect fitted = frame();
    const double b = layerRef().borderWidth();
    // A fitted size of 15 by 20 with a border of 2 grows to 19 by 24 and is then widened to 24 by
    // 24, a circle.
    gfx::Rect f{fitted.origin.x, fitted.origin.y, fitted.width() + 2 * b, fitted.height() + 2 * b};
    setFrame(f);
    const double m = std::max(minWidth_, bounds().height());
    if (bounds().width() < m) setFrame({f.origin.x, f.origin.y, m, f.height()});
    const double radius = bounds().height() / 2;
    layerRef().setCornerRadius(radius);
    if (gloss_) {
        gloss_->setCornerRadius(radius);
        gloss_->setFrame(layerRef().bounds());
    }
}

gfx::Rect BadgeLabel::textRectForBounds_limitedToNumberOfLines(const gfx::Rect& bounds,
                                                               int numberOfLines) const {
    const double b = layerRef().borderWidth();
    gfx::Rect inner{bounds.origin.x + b, bounds.origin.y + b, std::max(0.0, bounds.width() - 2 * b),
                    std::max(0.0, bounds.height() - 2 * b)};
    gfx::Rect r = ui::Label::textRectForBounds_limitedToNumberOfLines(inner, numberOfLines);
    r.size.width += r.height() / 2;
    return r;
}

void BadgeLabel::drawTextInRect(gfx::Canvas& canvas, const gfx::Rect& rect) {
    const double b = layerRef().borderWidth();
    gfx::Rect r{rect.origin.x + b, rect.origin.y + b, std::max(0.0, rect.width() - 2 * b),
                std::max(0.0, rect.height() - 2 * b)};
    // A quarter of the height is kept free on either side: 34 by 24 with a border of 2 leaves 30
    // by 20, and the text gets the middle 20.
    r.origin.x += r.height() / 4;
    r.size.width = std::max(0.0, r.width() - r.height() / 2);
    ui::Label::drawTextInRect(canvas, r);
}

gfx::Size BadgeLabel::sizeThatFits(gfx::Size size) const {
    gfx::Size fit = ui::Label::sizeThatFits(size);
    // The counterpart of that inset: a text of 20 by 20 asks for 30 by 20, and sizeToFit adds the
    // border to make 34 by 24.
    fit.width += fit.height / 2;
    return fit;
}
