#include "src/pages/LongSentenceParser.h"

#include "gfx/AttributedString.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/StringTools.h"
#include "ui/TextView.h"

namespace {

std::string replaceAll(std::string text, std::string_view from, std::string_view to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

std::string_view trimmed(std::string_view s) {
    constexpr std::string_view blanks = " \t\r\n";
    auto first = s.find_first_not_of(blanks);
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(blanks) - first + 1);
}

struct KindStyle {
    double stringSize;
    double textViewSize;
    gfx::Color colour;
};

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

    std::string source = dealWithBracket(text);
    gfx::AttributedString result;
    size_t at = 0;
    while (at < source.size()) {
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

std::vector<std::string> LongSentenceParser::parseString_bySeperator(std::string_view text,
                                                                     std::string_view separator) {
    std::vector<std::string> parts;
    if (separator.empty()) {
        if (!text.empty()) parts.emplace_back(text);
        return parts;
    }
    size_t at = 0;
    while (at <= text.size()) {
        size_t sep = text.find(separator, at);
        auto part =
            text.substr(at, sep == std::string_view::npos ? std::string_view::npos : sep - at);
        if (!part.empty()) parts.emplace_back(part);
        if (sep == std::string_view::npos) break;
        at = sep + separator.size();
    }
    return parts;
}

std::vector<std::string> LongSentenceParser::parseArticle(std::string_view text) {
    return parseString_bySeperator(text, "//");
}

std::vector<std::string> LongSentenceParser::parseLongSentence(std::string_view sentence) {
    std::vector<std::string> lines;
    for (auto& line : parseString_bySeperator(sentence, "\n")) {
        // Texts typed on other systems end their lines "\r\n"; the "\r" is no part of the unit.
        if (line.ends_with('\r')) line.pop_back();
        if (!line.empty()) lines.push_back(std::move(line));
    }
    return lines;
}

std::string LongSentenceParser::dealWithBracket(std::string_view text) {
    return replaceAll(replaceAll(std::string(text), "((", "("), "))", ")");
}

std::string LongSentenceParser::dealwithUnderline(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text)
        if (c != '_') out += c;
    return out;
}

std::vector<std::string> LongSentenceParser::parseArticleToSentenceUnit(std::string_view text) {
    std::vector<std::string> units;
    const std::string plain =
        StringTools::getTextWithoutLogicTreeCharacater(std::string(text)).value_or("");
    for (const auto& sentence : parseArticle(plain)) {
        for (const auto& line : parseLongSentence(sentence)) {
            auto unit = trimmed(line);
            if (unit.empty()) continue;
            std::string entry = unit.starts_with("[^") ? "\n" : "";
            entry += unit;
            entry += ' ';
            units.push_back(std::move(entry));
        }
    }
    return units;
}

std::string LongSentenceParser::parseArticleToSentence(std::string_view text) {
    std::string out;
    for (const auto& unit : parseArticleToSentenceUnit(text)) {
        if (!out.empty()) out += '\n';
        out += unit;
    }
    return out;
}
