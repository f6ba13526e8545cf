// PLECommonTools' text measuring and fitting, and small settings of labels, fields, tables and
// layers that screens share so they look the same everywhere.

#include <algorithm>

#include "gfx/AttributedString.h"
#include "gfx/Font.h"
#include "gfx/GradientLayer.h"
#include "gfx/TextLayout.h"
#include "gfx/TextUtf.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/PLECommonTools.h"
#include "ui/Label.h"
#include "ui/TextField.h"
#include "ui/TextView.h"
#include "ui/ViewController.h"

namespace {
// Both measuring methods pass these options, so a height and a size measured for the same text
// follow the same line layout and leading.
constexpr unsigned kMeasureOptions =
    gfx::StringDrawingUsesLineFragmentOrigin | gfx::StringDrawingUsesFontLeading;
}

// Lays the text out inside `size` with only the font set and returns the height of its bounding
// box. The line break mode is accepted but not read, so the same font, text and size give the same
// height whatever mode is passed. The result is not rounded, so a caller that needs whole points
// has to round it up itself.
double PLECommonTools::getTextHeight_byFont_text_constrainedToSize(gfx::LineBreakMode,
                                                                   const gfx::Font& font,
                                                                   const std::string& text,
                                                                   gfx::Size size) {
    gfx::TextAttributes attributes;
    attributes.font = font;
    return gfx::boundingRect(text, size, kMeasureOptions, attributes).height();
}

// A null label is allowed here: word wrapping then stands in for the label's own mode. The text
// measured is the argument, not what the label currently shows.
double PLECommonTools::getLabelHeight_byFont_text_constrainedToSize(
    const std::shared_ptr<ui::Label>& label, const gfx::Font& font, const std::string& text,
    gfx::Size size) {
    const auto mode = label ? label->lineBreakMode() : gfx::LineBreakMode::WordWrap;
    return getTextHeight_byFont_text_constrainedToSize(mode, font, text, size);
}

// Returns width as well as height. Unlike the height methods it also asks for the last visible
// line to be truncated, because here `limitHeight` is a real bound on the text.
gfx::Size PLECommonTools::labelSizeWithString_font_limitWidth_limitHeight(const std::string& text,
                                                                          const gfx::Font& font,
                                                                          double limitWidth,
                                                                          double limitHeight) {
    gfx::TextAttributes attributes;
    attributes.font = font;
    return gfx::boundingRect(text, gfx::Size(limitWidth, limitHeight),
                             kMeasureOptions | gfx::StringDrawingTruncatesLastVisibleLine,
                             attributes)
        .size;
}

// Shrinks the font of a label that is taller than `size.height`, one point at a time. A start of
// 20 tries 20, 19 and 18 and, if none fits, ends at 17; a start below 18 is applied as it is,
// without measuring. Whatever size comes out, the label's height is finally cut to the limit.
void PLECommonTools::resetLabelFont_fontName_fontSize_constrainedToSize(
    const std::shared_ptr<ui::Label>& label, const std::string& fontName, double fontSize,
    gfx::Size size) {
    if (!label) return;
    const double limit = size.height;
    // The test uses the label's present frame, so the label must have been sized to its text
    // before the call. A label that already fits keeps its font, and `fontName` and `fontSize` are
    // not applied.
    if (label->frame().height() <= limit) return;
    double s = fontSize;
    if (s >= 18) {
        // Room kept free on top of the measured text: with a limit of 200, the text itself may
        // take 170 points, or 120 on a pad.
        const double margin = DeviceTools::isPad() ? 80 : 30;
        while (true) {
            const double needed =
                getLabelHeight_byFont_text_constrainedToSize(
                    label, gfx::Font(fontName, s), label->text(), gfx::Size(size.width, 0)) +
                margin;
            if (needed <= limit) break;
            s -= 1;
            // Ends the loop even when nothing fits; without it the size would go on falling
            // towards zero for a small limit.
            if (s < 18) break;
        }
    }
    label->setFont(gfx::Font(fontName, s));
    label->sizeToFit();
    // Sizing to fit can make the label taller than the limit again, as no margin or limit applies
    // there. Option 3 sets the height alone.
    if (label->frame().height() > limit) resetViewFrame_frameOption_value(label, 3, limit);
}

// Grows or shrinks the view's height to its content, up to `heightLimit`; a limit of zero or less
// means no limit. It returns the height from before the change, with the fraction dropped. A frame
// of 300 x 50 whose content needs 280 x 400 under a limit of 200 becomes 300 x 200, and 50 is
// returned.
std::int64_t PLECommonTools::sizeToFitForTextView_withHeightLimit(
    const std::shared_ptr<ui::View>& view, float heightLimit) {
    if (!view) return 0;
    const gfx::Rect frame = view->frame();
    const gfx::Size fitting = view->sizeThatFits(gfx::Size(frame.width(), 0));
    // The width may grow but does not fall below the present one, so short text does not narrow
    // the view.
    const double width =
        std::max(static_cast<float>(fitting.width), static_cast<float>(frame.width()));
    double height = fitting.height;
    if (heightLimit > 0 && fitting.height > heightLimit) {
        height = heightLimit;
        // The indicators flash only when the content was cut at the limit, to show that there is
        // more to scroll to.
        if (auto scroll = std::dynamic_pointer_cast<ui::ScrollView>(view))
            scroll->flashScrollIndicators();
    }
    view->setFrame(gfx::Rect(frame.origin.x, frame.origin.y, width, height));
    if (auto textView = std::dynamic_pointer_cast<ui::TextView>(view)) {
        // Setting the text anew lays it out at the new size.
        const gfx::AttributedString previous = textView->attributedText();
        textView->setAttributedText(gfx::AttributedString());
        textView->setAttributedText(previous);
    }
    return static_cast<std::int64_t>(frame.height());
}

// Rebuilds the view's text from its plain string, so attributes set earlier are replaced by black
// on clear in the view's font. The first occurrence of `indicator` is then coloured red, and later
// occurrences stay black.
void PLECommonTools::resetTextViewPosition_withIndicator_autoScroll(
    const std::shared_ptr<ui::TextView>& textView, const std::string& indicator, bool autoScroll) {
    if (!textView) return;
    gfx::TextAttributes base;
    base.foregroundColor = gfx::Color::black();
    base.backgroundColor = gfx::Color::clear();
    base.font = gfx::Font(textView->font().fontName(), textView->font().pointSize());
    gfx::TextAttributes highlighted = base;
    highlighted.foregroundColor = gfx::Color(1, 0, 0, 1);

    gfx::AttributedString text(textView->text(), base);
    // The search runs on UTF-16 units because its result is used directly as a range in the
    // attributed text. Byte offsets in UTF-8 would point elsewhere after any non-ASCII character.
    const std::u16string needle = gfx::utf::toUtf16(indicator);
    // Searching for an empty string would succeed at position 0, so an empty indicator is treated
    // as not found.
    const size_t at = needle.empty() ? std::u16string::npos : text.utf16().find(needle);
    if (at != std::u16string::npos) text.setAttributes(highlighted, base::Range{at, needle.size()});
    // Read before the text is moved into the view, since `text` must not be relied on after that.
    const size_t length = text.length();
    textView->setAttributedText(std::move(text));
    if (at != std::u16string::npos && autoScroll) {
        // Scrolls to the unit just after the match. For a text of 10 units, a match at 4 of length
        // 3 gives the range {7, 1}; a match at 7 ends the text and gives the empty range {10, 0},
        // which stays within bounds.
        const size_t after = at + needle.size();
        textView->scrollRangeToVisible(base::Range{after, after < length ? size_t{1} : size_t{0}});
    }
}

// Looks one level up only: the result is non-null when the superview's next responder is itself a
// view controller. A view nested deeper gets null, as does a view without a superview.
std::shared_ptr<ui::ViewController> PLECommonTools::getUIViewControllerFromView(
    const std::shared_ptr<ui::View>& view) {
    if (!view || !view->superview()) return nullptr;
    return std::dynamic_pointer_cast<ui::ViewController>(view->superview()->nextResponder());
}

// The placeholder carries its colour as an attribute, separately from the text colour, so typed
// text can be darker than the hint.
void PLECommonTools::setWhiteStyleUITextField_placeHolder(
    const std::shared_ptr<ui::TextField>& textField, const std::string& placeholder) {
    if (!textField) return;
    const gfx::Color grey = gfx::Color::fromRGB255(200, 200, 200, 1);
    gfx::TextAttributes attributes;
    attributes.foregroundColor = grey;
    textField->setAttributedPlaceholder(gfx::AttributedString(placeholder, attributes));
    textField->setTintColor(grey);
    textField->setTextColor(gfx::Color::fromRGB255(159, 160, 160, 1));
}

// Text, colour and font are copied from the label as they stand at the call, so set them first.
// Attributes that differed between parts of the text are replaced by one uniform style.
void PLECommonTools::setPelinorDefaultShadowWithLabel(const std::shared_ptr<ui::Label>& label) {
    if (!label) return;
    gfx::Shadow shadow;
    shadow.blurRadius = 10;
    shadow.color = gfx::Color::black().withAlpha(0.15);
    gfx::TextAttributes attributes;
    attributes.foregroundColor = label->textColor();
    attributes.font = label->font();
    attributes.shadow = shadow;
    label->setAttributedText(gfx::AttributedString(label->text(), attributes));
}

std::shared_ptr<gfx::GradientLayer>
PLECommonTools::getHorizontalGradientLayerWithFrame_fromColr_toColor(const gfx::Rect& frame,
                                                                     const gfx::Color& from,
                                                                     const gfx::Color& to) {
    auto layer = gfx::GradientLayer::create();
    layer->setFrame(frame);
    layer->setColors({from, to});
    // Start and end are in unit coordinates of the layer, so the gradient runs from the left edge
    // to the right edge at any frame size.
    layer->setStartPoint(gfx::Point(0, 0.5));
    layer->setEndPoint(gfx::Point(1, 0.5));
    return layer;
}

std::shared_ptr<gfx::GradientLayer> PLECommonTools::getHorizontalGradientLayerWithFrame(
    const gfx::Rect& frame) {
    return getHorizontalGradientLayerWithFrame_fromColr_toColor(
        frame, gfx::Color::fromRGB255(255, 221, 113, 1), gfx::Color::fromRGB255(255, 187, 31, 1));
}
