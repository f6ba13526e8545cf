/*
 * Builds a text layout from the label's text and style, and uses it to measure, to shrink the font
 * and to draw. layoutFor() is the common path: sizeThatFits() calls it with the full font, while
 * drawing and textRectForBounds_limitedToNumberOfLines() first ask fontForDrawing() for a size
 * that fits the bounds. Plain and attributed text share text_, which mirrors the attributed
 * string, so the checks for empty text work for both. Style setters end in changed(), which asks
 * for both a redraw and a new layout.
 */
#include "ui/Label.h"

#include <cmath>

#include "gfx/Canvas.h"
#include "gfx/TextLayout.h"

namespace ui {

namespace {
// Steps of the shrink-to-fit search, in points.
constexpr double kShrinkStep = 0.5;

// Rounds a measured length up to whole points, ignoring the rounding noise of the layout sums.
double ceilPoints(double v) {
    // 20.0000001 stays 20, while 20.3 becomes 21.
    return std::ceil(v - 1e-6);
}
}  // namespace

Label::Label(const gfx::Rect& frame) : View(frame) {
    setUserInteractionEnabled(false);
    setOpaque(false);
}

void Label::changed() {
    setNeedsDisplay();
    setNeedsLayout();
}

void Label::setText(std::string text) {
    text_ = std::move(text);
    // Plain text replaces attributed text; if it stayed, layoutFor() would go on using it.
    attributed_.reset();
    changed();
}

gfx::AttributedString Label::attributedText() const {
    if (attributed_) return *attributed_;
    gfx::TextAttributes a;
    a.font = font_;
    // The label's base colour, without the highlighted or disabled look that drawingTextColor()
    // adds.
    a.foregroundColor = textColor_;
    gfx::ParagraphStyle p;
    p.alignment = alignment_;
    p.lineBreakMode = lineBreakMode_;
    a.paragraphStyle = p;
    return gfx::AttributedString(text_, a);
}

void Label::setAttributedText(std::optional<gfx::AttributedString> text) {
    attributed_ = std::move(text);
    text_ = attributed_ ? attributed_->string() : std::string();
    changed();
}

void Label::setFont(const gfx::Font& font) {
    font_ = font, changed();
}
void Label::setTextColor(const gfx::Color& color) {
    textColor_ = color, changed();
}
void Label::setTextAlignment(gfx::TextAlignment a) {
    alignment_ = a, changed();
}
void Label::setNumberOfLines(int lines) {
    // Negative counts become 0, which means no limit.
    numberOfLines_ = lines < 0 ? 0 : lines, changed();
}
void Label::setLineBreakMode(gfx::LineBreakMode mode) {
    lineBreakMode_ = mode, changed();
}
void Label::setAdjustsFontSizeToFitWidth(bool on) {
    adjustsFontSize_ = on, changed();
}
void Label::setMinimumScaleFactor(double f) {
    minimumScaleFactor_ = std::clamp(f, 0.0, 1.0);
    changed();
}
void Label::setShadowColor(std::optional<gfx::Color> c) {
    shadowColor_ = c, changed();
}
void Label::setShadowOffset(gfx::Size offset) {
    shadowOffset_ = offset, changed();
}
void Label::setHighlighted(bool on) {
    highlighted_ = on, changed();
}
void Label::setHighlightedTextColor(std::optional<gfx::Color> c) {
    highlightedTextColor_ = c;
    changed();
}
void Label::setEnabled(bool on) {
    enabled_ = on, changed();
}

gfx::TextLayout Label::layoutFor(gfx::Size size, const gfx::Font& font, int lines) const {
    gfx::TextAttributes defaults;
    defaults.font = font;
    defaults.foregroundColor = drawingTextColor();
    gfx::ParagraphStyle p;
    p.alignment = alignment_;
    p.lineBreakMode = lineBreakMode_;
    defaults.paragraphStyle = p;
    gfx::AttributedString text = attributed_ ? *attributed_ : gfx::AttributedString(text_);
    // Attributed text at the label's own font skips this step and keeps its fonts as they are.
    if (!attributed_ || font != font_) {
        // Plain text (or text being shrunk) is set in the label's (possibly smaller) font.
        gfx::TextAttributes f;
        f.font = font;
        if (attributed_) {
            for (auto& run : attributed_->runs()) {
                if (!run.attributes.font) continue;
                gfx::TextAttributes scaled;
                // Each run shrinks by the same ratio, so mixed sizes keep their proportions: when
                // a 20 point label is tried at 15, a 12 point run becomes 9.
                scaled.font = run.attributes.font->withSize(run.attributes.font->pointSize() *
                                                            font.pointSize() / font_.pointSize());
                text.addAttributes(scaled, run.range);
            }
        } else {
            text.addAttributes(f, {0, text.length()});
        }
    }
    gfx::TextContainer c;
    c.size = size;
    c.maximumNumberOfLines = std::size_t(lines);
    c.lineBreakMode = lineBreakMode_;
    return gfx::TextLayout(std::move(text), c, defaults);
}

gfx::Font Label::fontForDrawing() const {
    if (!adjustsFontSize_ || minimumScaleFactor_ <= 0 || text_.empty()) return font_;
    gfx::Size box = bounds().size;
    if (box.width <= 0) return font_;
    const double full = font_.pointSize();
    const double smallest = full * minimumScaleFactor_;
    // One line is measured without a width limit and compared with the box; several lines are laid
    // out in the box and fit when nothing is cut.
    auto fits = [&](double size) {
        gfx::Font f = font_.withSize(size);
        if (numberOfLines_ == 1) return layoutFor({0, 0}, f, 1).usedRect().width() <= box.width;
        return !layoutFor({box.width, box.height}, f, numberOfLines_).isTruncated();
    };
    if (fits(full)) return font_;
    // Start from the proportional guess for one line, then step down until it fits.
    double size = full;
    if (numberOfLines_ == 1) {
        double w = layoutFor({0, 0}, font_, 1).usedRect().width();
        // Rounded down to a half point: 17 point text 130 wide in a box of 100 gives 13.08, so the
        // search starts at 13 and needs few layouts.
        if (w > 0) size = std::floor(full * box.width / w / kShrinkStep) * kShrinkStep;
        size = std::min(size, full);
    }
    while (size > smallest && !fits(size)) size -= kShrinkStep;
    // The last step can pass the limit: with a smallest size of 10.2, 10.5 steps to 10 and is
    // raised to 10.2 here. At that size the text may still not fit.
    return font_.withSize(std::max(size, smallest));
}

gfx::Color Label::drawingTextColor() const {
    // The highlighted colour wins even when the label is disabled.
    if (highlighted_ && highlightedTextColor_) return *highlightedTextColor_;
    // Scales the colour's own alpha, so 0.5 becomes 0.22.
    if (!enabled_) return textColor_.withAlpha(textColor_.a * 0.44);
    return textColor_;
}

gfx::Rect Label::textRectForBounds_limitedToNumberOfLines(const gfx::Rect& bounds,
                                                          int lines) const {
    if (text_.empty()) return {bounds.origin, {0, 0}};
    // The height is left open so that only the line count limits the layout; the result is cut to
    // the bounds below.
    auto layout = layoutFor({bounds.width(), 0}, fontForDrawing(), lines);
    gfx::Rect used = layout.usedRect();
    return {bounds.origin,
            {std::min(ceilPoints(used.width()), bounds.width()),
             std::min(ceilPoints(used.height()), bounds.height())}};
}

void Label::drawTextInRect(gfx::Canvas& canvas, const gfx::Rect& rect) {
    if (text_.empty()) return;
    gfx::Font font = fontForDrawing();
    auto layout = layoutFor({rect.width(), rect.height()}, font, numberOfLines_);
    gfx::Rect used = layout.usedRect();
    // Text 20 high in a rect 40 high starts 10 down. Text taller than the rect starts at its top,
    // so the first lines stay visible. Subtracting used.minY() makes up for a layout whose text
    // does not begin at its own origin.
    double y = rect.minY() + std::max(0.0, (rect.height() - used.height()) / 2) - used.minY();
    canvas.save();
    // Set inside save and restore, so the shadow does not reach later drawing.
    if (shadowColor_) canvas.setShadow(shadowOffset_, 0, *shadowColor_);
    canvas.drawTextLayout(layout, {rect.minX(), y});
    canvas.restore();
}

void Label::draw(gfx::Canvas& canvas, const gfx::Rect&) {
    // Uses the whole bounds, not the rect passed in, since centring depends on the full height.
    // The call is virtual, so a subclass can move the text.
    drawTextInRect(canvas, bounds());
}

gfx::Size Label::sizeThatFits(gfx::Size size) const {
    if (text_.empty()) return {0, 0};
    // An offered width of zero or less means no limit, and only then does a label with several
    // lines fall back to its preferred width.
    double width = size.width > 0 ? size.width : 0;
    if (numberOfLines_ != 1 && preferredMaxLayoutWidth_ > 0 && width == 0)
        width = preferredMaxLayoutWidth_;
    // A one-line label ignores the offered width and reports its full natural width, measured
    // before shrinking.
    auto layout = layoutFor({numberOfLines_ == 1 ? 0 : width, 0}, font_, numberOfLines_);
    gfx::Rect used = layout.usedRect();
    return {ceilPoints(used.width()), ceilPoints(used.height())};
}

std::string Label::accessibilityText() const {
    if (!accessibilityLabel().empty()) return accessibilityLabel();
    return text_;
}

}  // namespace ui
