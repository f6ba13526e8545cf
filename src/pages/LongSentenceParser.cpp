#include "src/pages/LongSentenceParser.h"

#include "gfx/AttributedString.h"
#include "src/Common/DeviceTools.h"
#include "src/pages/LongSentenceInfo.h"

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

}  // namespace

std::optional<gfx::AttributedString> LongSentenceParser::makeAttributeString_withUnitType_scale(
    std::string_view text, std::int64_t unitType, double scale) {
    if (text.empty()) return std::nullopt;
    double size = 36;
    gfx::Color colour = gfx::Color::white();
    if (unitType == 1) {
        size = 42;
        colour = gfx::Color::fromRGB255(252, 189, 0);
    } else if (unitType == 2) {
        size = 32;
    }
    gfx::TextAttributes plain;
    plain.font = gfx::Font("Gill Sans", size * scale * DeviceTools::getUIScale());
    plain.foregroundColor = colour;
    plain.backgroundColor = gfx::Color::clear();
    gfx::TextAttributes underlined = plain;
    underlined.underlineStyle = gfx::UnderlineStyle::Single;

    std::string source = replaceAll(replaceAll(std::string(text), "((", "("), "))", ")");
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

std::vector<std::string> LongSentenceParser::parseArticle(std::string_view text) {
    std::vector<std::string> sentences;
    size_t at = 0;
    while (at <= text.size()) {
        size_t sep = text.find("//", at);
        auto part =
            text.substr(at, sep == std::string_view::npos ? std::string_view::npos : sep - at);
        if (!part.empty()) sentences.emplace_back(part);
        if (sep == std::string_view::npos) break;
        at = sep + 2;
    }
    return sentences;
}

std::vector<std::string> LongSentenceParser::parseLongSentence(std::string_view sentence) {
    std::vector<std::string> lines;
    size_t at = 0;
    while (at <= sentence.size()) {
        size_t nl = sentence.find('\n', at);
        auto line =
            sentence.substr(at, nl == std::string_view::npos ? std::string_view::npos : nl - at);
        if (line.ends_with('\r')) line.remove_suffix(1);
        if (!line.empty()) lines.emplace_back(line);
        if (nl == std::string_view::npos) break;
        at = nl + 1;
    }
    return lines;
}

std::string LongSentenceParser::parseArticleToSentence(std::string_view text) {
    std::string out;
    for (const auto& sentence : parseArticle(text)) {
        for (const auto& line : parseLongSentence(sentence)) {
            if (trimmed(line).empty()) continue;
            if (!out.empty()) out += '\n';
            out += LongSentenceInfo(line).text;
        }
    }
    return out;
}

std::vector<std::string> LongSentenceParser::parseArticleToSentenceUnit(std::string_view text) {
    std::vector<std::string> units;
    for (const auto& sentence : parseArticle(text)) {
        for (const auto& line : parseLongSentence(sentence)) {
            const LongSentenceInfo info(line);
            auto unit = trimmed(info.text);
            if (unit.empty()) continue;
            std::string entry = line.starts_with("[^") ? "\n" : "";
            entry += unit;
            entry += ' ';
            units.push_back(std::move(entry));
        }
    }
    return units;
}
