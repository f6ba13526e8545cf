#pragma once
// ui::Label: read-only text, plain or attributed, in one font and colour by default. It wraps
// at word boundaries up to numberOfLines (0: no limit), cuts the last line by lineBreakMode,
// can shrink its font to fit its width (adjustsFontSizeToFitWidth, down to minimumScaleFactor
// of the font size; 0 means no shrinking), and draws its text vertically centred. Measuring
// (sizeThatFits) and drawing use the same gfx text layout. Subclasses may move the text by
// overriding textRectForBounds_limitedToNumberOfLines and drawTextInRect.

#include <optional>
#include <string>

#include "gfx/AttributedString.h"
#include "gfx/Font.h"
#include "ui/View.h"

namespace gfx {
class TextLayout;
}

namespace ui {

class Label : public View {
  public:
    static std::shared_ptr<Label> create(const gfx::Rect& frame = {}) { return make<Label>(frame); }
    explicit Label(const gfx::Rect& frame = {});
    std::string className() const override { return "Label"; }

    const std::string& text() const { return text_; }
    // Virtual: a label that follows its text (a badge resizing itself) refines it.
    virtual void setText(std::string text);
    // The attributed text when one was set; otherwise the plain text in the label's font,
    // colour and alignment.
    gfx::AttributedString attributedText() const;
    bool hasAttributedText() const { return attributed_.has_value(); }
    void setAttributedText(std::optional<gfx::AttributedString> text);

    const gfx::Font& font() const { return font_; }
    void setFont(const gfx::Font& font);
    const gfx::Color& textColor() const { return textColor_; }
    void setTextColor(const gfx::Color& color);
    gfx::TextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(gfx::TextAlignment alignment);
    int numberOfLines() const { return numberOfLines_; }
    void setNumberOfLines(int lines);
    gfx::LineBreakMode lineBreakMode() const { return lineBreakMode_; }
    void setLineBreakMode(gfx::LineBreakMode mode);
    bool adjustsFontSizeToFitWidth() const { return adjustsFontSize_; }
    void setAdjustsFontSizeToFitWidth(bool on);
    double minimumScaleFactor() const { return minimumScaleFactor_; }
    void setMinimumScaleFactor(double f);
    std::optional<gfx::Color> shadowColor() const { return shadowColor_; }
    void setShadowColor(std::optional<gfx::Color> color);
    gfx::Size shadowOffset() const { return shadowOffset_; }
    void setShadowOffset(gfx::Size offset);
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool on);
    std::optional<gfx::Color> highlightedTextColor() const { return highlightedTextColor_; }
    void setHighlightedTextColor(std::optional<gfx::Color> color);
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool on);
    double preferredMaxLayoutWidth() const { return preferredMaxLayoutWidth_; }
    void setPreferredMaxLayoutWidth(double w) { preferredMaxLayoutWidth_ = w; }

    // The font the text is drawn in at the current bounds (smaller when shrinking to fit).
    gfx::Font fontForDrawing() const;
    // The colour the text is drawn in now (highlighted and disabled looks applied).
    gfx::Color drawingTextColor() const;

    // Where the text sits inside `bounds`: the bounds origin and the size of the laid-out text
    // (at most `numberOfLines` lines; 0: no limit), never larger than the bounds.
    virtual gfx::Rect textRectForBounds_limitedToNumberOfLines(const gfx::Rect& bounds,
                                                               int numberOfLines) const;
    // Draws the text vertically centred in `rect`.
    virtual void drawTextInRect(gfx::Canvas& canvas, const gfx::Rect& rect);

    gfx::Size sizeThatFits(gfx::Size size) const override;
    void draw(gfx::Canvas& canvas, const gfx::Rect& rect) override;
    std::string accessibilityText() const override;

    // The layout of the text in a box of `size` (0 in a direction: unbounded) with `font`.
    gfx::TextLayout layoutFor(gfx::Size size, const gfx::Font& font, int numberOfLines) const;

  private:
    void changed();

    std::string text_;
    std::optional<gfx::AttributedString> attributed_;
    gfx::Font font_ = gfx::Font::systemFont(17);
    gfx::Color textColor_ = gfx::Color::black();
    gfx::TextAlignment alignment_ = gfx::TextAlignment::Natural;
    int numberOfLines_ = 1;
    gfx::LineBreakMode lineBreakMode_ = gfx::LineBreakMode::TruncateTail;
    bool adjustsFontSize_ = false;
    double minimumScaleFactor_ = 0;
    std::optional<gfx::Color> shadowColor_;
    gfx::Size shadowOffset_{0, -1};
    bool highlighted_ = false;
    std::optional<gfx::Color> highlightedTextColor_;
    bool enabled_ = true;
    double preferredMaxLayoutWidth_ = 0;
};

}  // namespace ui
