/*
 * Cuts a passage into sentences, then lines, using one splitter that drops empty parts for both
 * steps. For the flat reading text, the tree marks are removed from the whole passage first, then
 * each line is trimmed and the units are joined. Every function returns fresh strings and keeps no
 * state between calls.
 */
#include "src/pages/LongSentenceParser.h"

#include "src/Common/tools/StringTools.h"

// LongSentenceParser's reading of the markup text: no fonts or views, so the parsing builds and
// is checked on its own.

namespace {

// The search resumes after the inserted text, so a replacement is not itself replaced again: "((("
// becomes "((", not "(". `from` must not be empty, since an empty match would be found forever.
std::string longSentenceReplaceAll(std::string text, std::string_view from, std::string_view to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// The result points into the caller's characters, so it must not outlive them.
std::string_view longSentenceTrimmed(std::string_view s) {
    constexpr std::string_view blanks = " \t\r\n";
    auto first = s.find_first_not_of(blanks);
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(blanks) - first + 1);
}

}  // namespace

std::vector<std::string> LongSentenceParser::parseString_bySeperator(std::string_view text,
                                                                     std::string_view separator) {
    std::vector<std::string> parts;
    // An empty separator would match at every position without moving on, so the text comes back
    // whole.
    if (separator.empty()) {
        if (!text.empty()) parts.emplace_back(text);
        return parts;
    }
    size_t at = 0;
    // Starting exactly at the end is allowed and yields an empty part, which is dropped. Matches
    // are taken from the left: "a///b" split at "//" gives "a" and "/b".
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
    return longSentenceReplaceAll(longSentenceReplaceAll(std::string(text), "((", "("), "))", ")");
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
    // If the tool returns no text, the passage counts as empty and gives no units.
    const std::string plain =
        StringTools::getTextWithoutLogicTreeCharacater(std::string(text)).value_or("");
    for (const auto& sentence : parseArticle(plain)) {
        for (const auto& line : parseLongSentence(sentence)) {
            // Every line is a unit, a footnote line and a line of blanks alike.
            std::string entry(longSentenceTrimmed(line));
            entry += ' ';
            units.push_back(std::move(entry));
        }
    }
    return units;
}

std::string LongSentenceParser::parseArticleToSentence(std::string_view text) {
    std::string out;
    for (const auto& unit : parseArticleToSentenceUnit(text)) {
        // Each unit ends in a blank and so is not empty, which makes a non-empty `out` a sure sign
        // that a unit came before: "ab " and "c " give "ab \nc ".
        if (!out.empty()) out += '\n';
        out += unit;
    }
    return out;
}
