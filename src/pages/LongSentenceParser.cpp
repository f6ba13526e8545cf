/*
 * Turns a unit's markup into display text, either as an attributed string with underlined runs or
 * as one uniform style on a text view. Both routes take colour and size from the same table by
 * unit type and make double brackets single before anything else. The variants without a scale
 * pass 1.0.
 */
#include "src/pages/LongSentenceParser.h"

#include "gfx/AttributedString.h"
#include "src/Common/tools/DeviceTools.h"
#include "ui/TextView.h"

namespace {

struct KindStyle {
    double stringSize;
    double textViewSize;
    gfx::Color colour;
};

// The numbers match LongSentenceInfo::Kind. With nullopt the callers still produce the text but
// set no font or colour.
std::optional<KindStyle> styleOfKind(std::int64_t unitType) {
    switch (unitType) {
        case 0:
            return KindStyle{36, 17.934, gfx::Color::white()};
        case 1:
            return KindStyle{42, 20.496, gfx::Color::fromRGB255(252, 189, 0)};
        case 2:
            return KindStyle{32, 16.226, gfx::Color::white()};
        default:
            return std::nullopt;
    }
}

}  // namespace

std::optional<gfx::AttributedString> LongSentenceParser::makeAttributeString_withUnitType_scale(
    std::string_view text, std::int64_t unitType, double scale) {
    if (text.empty()) return std::nullopt;
    gfx::TextAttributes plain;
    if (auto style = styleOfKind(unitType)) {
        plain.font = gfx::Font("Gill Sans", style->stringSize * scale * DeviceTools::getUIScale());
        plain.foregroundColor = style->colour;
        plain.backgroundColor = gfx::Color::clear();
    }
    gfx::TextAttributes underlined = plain;
    underlined.underlineStyle = gfx::UnderlineStyle::Single;

    // Brackets are replaced first because the offsets below index the shortened text.
    std::string source = dealWithBracket(text);
    gfx::AttributedString result;
    size_t at = 0;
    while (at < source.size()) {
        // Underscores are taken in pairs from the left. For "a_b_c", open is 1 and close is 3: "a"
        // goes in plain, "b" underlined, and the scan resumes at 4, where "c" has no further pair
        // and is appended plain.
        size_t open = source.find('_', at);
        size_t close = open == std::string::npos ? open : source.find('_', open + 1);
        if (close == std::string::npos) {
            // No partner: the rest, a lone "_" included, is ordinary text rather than lost.
            result.append(std::string_view(source).substr(at), plain);
            break;
        }
        result.append(std::string_view(source).substr(at, open - at), plain);
        result.append(std::string_view(source).substr(open + 1, close - open - 1), underlined);
        at = close + 1;
    }
    return result;
}

std::optional<gfx::AttributedString> LongSentenceParser::makeAttributeString_withUnitType(
    std::string_view text, std::int64_t unitType) {
    return makeAttributeString_withUnitType_scale(text, unitType, 1.0);
}

void LongSentenceParser::setTextView_markedString_withUnitType_scale(
    const std::shared_ptr<ui::TextView>& textView, std::string_view text, std::int64_t unitType,
    double scale) {
    if (!textView || text.empty()) return;
    // One font and colour cover the whole view here, so the underscores are dropped instead of
    // paired.
    textView->setText(dealwithUnderline(dealWithBracket(text)));
    if (auto style = styleOfKind(unitType)) {
        textView->setTextColor(style->colour);
        textView->setFont(
            gfx::Font("Gill Sans", style->textViewSize * scale * DeviceTools::getUIScale()));
    }
}

void LongSentenceParser::setTextView_markedString_withUnitType(
    const std::shared_ptr<ui::TextView>& textView, std::string_view text, std::int64_t unitType) {
    setTextView_markedString_withUnitType_scale(textView, text, unitType, 1.0);
}
