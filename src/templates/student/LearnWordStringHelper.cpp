/*
 * Turns an English entry, optionally followed by a Chinese gloss, into an ordered list of pieces
 * and the answer string they spell. splitWordString first drops a bracketed note and normalises
 * spaces, then actionByPhrase looks for the point where Chinese text starts. If it finds English
 * there, it fills array_ and rightAnswer_, and the non-empty newRightAnswerWithSymbol_ makes
 * actionByWord return at once. Otherwise actionByWord works on the first space-delimited token.
 */
#include "src/templates/student/LearnWordStringHelper.h"

#include "base/Strings.h"

namespace learn_word_string {

bool isSurrogate(char16_t c) {
    return c >= 0xD800 && c <= 0xDFFF;
}

// A code unit that takes three bytes in UTF-8: Chinese characters, full-width signs and the
// other symbols from U+0800 to U+FFFF. A surrogate half never counts.
bool isThreeByte(char16_t c) {
    return c >= 0x0800 && !isSurrogate(c);
}

bool isAsciiLetter(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool isWhiteSpaceOrLineBreak(char16_t c) {
    return c == u' ' || (c >= 0x09 && c <= 0x0D) || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
           c == 0x205F || c == 0x3000;
}

// The separator must not be empty, or the search would never advance. Empty pieces are kept:
// "a--b" split at "-" gives "a", "" and "b".
std::vector<std::string> splitAt(const std::string& text, const std::string& separator) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (true) {
        const auto at = text.find(separator, start);
        if (at == std::string::npos) break;
        pieces.push_back(text.substr(start, at - start));
        start = at + separator.size();
    }
    pieces.push_back(text.substr(start));
    return pieces;
}

std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
    std::size_t at = 0;
    while ((at = text.find(from, at)) != std::string::npos) {
        text.replace(at, from.size(), to);
        // Skipping the inserted text is what ends the loop when the replacement contains the
        // pattern, as in "." to " .".
        at += to.size();
    }
    return text;
}

// The characters one by one. A surrogate pair stays one unit: its halves alone are no text.
std::vector<std::string> characters(const std::string& text) {
    const std::u16string units = base::toUtf16(text);
    std::vector<std::string> out;
    for (std::size_t i = 0; i < units.size(); ++i) {
        std::size_t length = 1;
        if (units[i] >= 0xD800 && units[i] <= 0xDBFF && i + 1 < units.size() &&
            units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF)
            length = 2;
        out.push_back(base::toUtf8(units.substr(i, length)));
        i += length - 1;
    }
    return out;
}

}  // namespace learn_word_string

std::string LearnWordStringHelper::deleteBrackets(const std::string& text) {
    std::u16string units = base::toUtf16(text);
    const auto open = units.find(u'(');
    const auto close = units.find(u')');
    if (open == std::u16string::npos || close == std::u16string::npos) return text;
    // A note whose ")" comes first is not a note: the text stays as it is.
    if (close < open) return text;
    // One space before the note goes with it and the one after stays, so "colour (color) red"
    // becomes "colour red" with a single space.
    std::size_t from = open;
    if (open > 0 && units[open - 1] == u' ') from = open - 1;
    units.erase(from, close - from + 1);
    return base::toUtf8(units);
}

// Trims both ends only; inner spaces stay, and text made only of white space becomes empty.
std::string LearnWordStringHelper::deleteMutableWhiteSpaceBy(const std::string& text) {
    const std::u16string units = base::toUtf16(text);
    std::size_t begin = 0;
    std::size_t end = units.size();
    while (begin < end && learn_word_string::isWhiteSpaceOrLineBreak(units[begin])) ++begin;
    while (end > begin && learn_word_string::isWhiteSpaceOrLineBreak(units[end - 1])) --end;
    return base::toUtf8(units.substr(begin, end - begin));
}

bool LearnWordStringHelper::isLetter(const std::string& character) {
    // The size test rejects empty strings and multi-byte characters before the first byte is read.
    return character.size() == 1 &&
           learn_word_string::isAsciiLetter(static_cast<unsigned char>(character[0]));
}

std::vector<std::string> LearnWordStringHelper::splitWordString(const std::string& text) {
    // Ideographic spaces must become plain ones first, because the later steps compare with ' '
    // only.
    mString_ = learn_word_string::replaceAll(deleteBrackets(text), "\u3000", " ");
    actionByPhrase(mString_);
    actionByWord(mString_);
    return array_;
}

void LearnWordStringHelper::actionByPhrase(const std::string& working) {
    const std::u16string units = base::toUtf16(working);
    // Starts at 2 because each test looks two units back. The cut needs a letter or a second space
    // before the space, so English ending in "!" is cut only when two spaces follow it.
    for (std::size_t k = 2; k < units.size(); ++k) {
        if (!learn_word_string::isThreeByte(units[k]) || units[k - 1] != u' ') continue;
        if (!learn_word_string::isAsciiLetter(units[k - 2]) && units[k - 2] != u' ') continue;
        newRightAnswerWithSymbol_ = deleteMutableWhiteSpaceBy(base::toUtf8(units.substr(0, k - 1)));
        break;
    }
    std::string english = newRightAnswerWithSymbol_;
    if (english.empty()) return;
    if (english.find(' ') != std::string::npos || english.find("...") != std::string::npos) {
        if (english.back() == '.') {
            // "Come in." becomes "Come in .", so the mark is a piece of its own; isPhrase_ is not
            // set here.
            english = learn_word_string::replaceAll(english, ".", " .");
        } else if (english.back() == '!') {
            english = learn_word_string::replaceAll(english, "!", " !");
        } else {
            // "so...that" becomes "so ... that" and splits into three pieces. Text already spaced
            // this way is left alone, since doubled spaces would produce empty pieces.
            if (english.find(" ... ") == std::string::npos)
                english = learn_word_string::replaceAll(english, "...", " ... ");
            isPhrase_ = true;
        }
        rightAnswer_ = english;
        array_ = learn_word_string::splitAt(english, " ");
    } else {
        array_ = learn_word_string::characters(english);
        rightAnswer_ = english;
    }
}

void LearnWordStringHelper::actionByWord(const std::string& working) {
    if (!newRightAnswerWithSymbol_.empty()) return;
    const std::string word = working.substr(0, working.find(' '));
    const std::string dot = "\u00B7";
    // The marks only show where to split: "ta-ble" gives the pieces "ta" and "ble" and the answer
    // "table". A hyphen takes precedence over a middle dot.
    if (word.find('-') != std::string::npos) {
        rightAnswer_ = learn_word_string::replaceAll(word, "-", "");
        array_ = learn_word_string::splitAt(word, "-");
    } else if (word.find(dot) != std::string::npos) {
        rightAnswer_ = learn_word_string::replaceAll(word, dot, "");
        array_ = learn_word_string::splitAt(word, dot);
    } else {
        array_ = learn_word_string::characters(word);
        rightAnswer_ = word;
        isPureWords_ = true;
    }
}
