/*
 * Checks, cleans, measures, hashes and splits text. Input is UTF-8, and the functions that look at
 * single characters or lengths convert it to UTF-16 units first. Word splitting is a chain:
 * splitTextToWords takes the tokens, lemmaForToken normalises each one, and singular applies the
 * tables and then the suffix rules. The word tables and the fixed patterns are built on first use
 * and then only read, so calls share no changing state.
 */
#include "src/Common/tools/StringTools.h"

#include <algorithm>
#include <cstdio>
#include <unordered_map>
#include <unordered_set>

#include "base/Crypto.h"
#include "base/Date.h"
#include "base/Regex.h"
#include "base/Strings.h"

namespace {

bool isHighSurrogate(char16_t u) {
    return u >= 0xD800 && u <= 0xDBFF;
}
// Covers both halves of a pair, high (D800 to DBFF) and low (DC00 to DFFF).
bool isSurrogate(char16_t u) {
    return u >= 0xD800 && u <= 0xDFFF;
}

// A UTF-16 unit that stands for a character of three UTF-8 bytes (CJK, full-width forms).
// Surrogate halves are not characters of their own and count as "other".
bool isThreeByteUnit(char16_t u) {
    return u >= 0x0800 && !isSurrogate(u);
}

// Punctuation that typed names and titles must not begin or end with. ASCII punctuation except
// the double quote, plus the common Chinese and typographic marks.
bool isSpecialCharacter(char16_t u) {
    // The ranges step over 0x22, the double quote, and also leave out the space, digits and
    // letters.
    if (u == 0x21 || (u >= 0x23 && u <= 0x2F) || (u >= 0x3A && u <= 0x40) ||
        (u >= 0x5B && u <= 0x60) || (u >= 0x7B && u <= 0x7E))
        return true;
    switch (u) {
        case 0x00B7:
        case 0x00D7:
        case 0x2014:
        case 0x2018:
        case 0x2019:
        case 0x201C:
        case 0x201D:
        case 0x2026:
        case 0x3001:
        case 0x3002:
        case 0x300A:
        case 0x300B:
        case 0x3010:
        case 0x3011:
        case 0xFF01:
        case 0xFF03:
        case 0xFF05:
        case 0xFF06:
        case 0xFF08:
        case 0xFF09:
        case 0xFF0B:
        case 0xFF0C:
        case 0xFF0D:
        case 0xFF1A:
        case 0xFF1B:
        case 0xFF1D:
        case 0xFF1F:
        case 0xFF20:
        case 0xFF5B:
        case 0xFF5C:
        case 0xFF5D:
        case 0xFF5E:
        case 0xFFE5:
            return true;
        default:
            return false;
    }
}

bool endsWith(std::string_view s, std::string_view suffix) {
    // The size test must come first, or the unsigned subtraction would wrap for a text shorter
    // than the suffix.
    return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

bool hasLatinLetter(std::string_view s) {
    // Looks at bytes, which is enough for ASCII letters: the bytes of a multi-byte UTF-8 character
    // are all 0x80 or above. An accented letter alone does not count.
    return std::any_of(s.begin(), s.end(),
                       [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); });
}

// Lemmas of common irregular forms, and words that end in s but are their own lemma.
const std::unordered_map<std::string, std::string>& irregularLemmas() {
    // Keys must be lower case, as lookups use lowercased words. Regular-looking plurals are listed
    // where the suffix rules would go wrong: "leaves" would give "leave" and "buses" would give
    // "buse".
    static const std::unordered_map<std::string, std::string> table = {
        {"is", "be"},          {"was", "be"},        {"are", "be"},        {"were", "be"},
        {"am", "be"},          {"been", "be"},       {"has", "have"},      {"had", "have"},
        {"does", "do"},        {"did", "do"},        {"done", "do"},       {"goes", "go"},
        {"went", "go"},        {"gone", "go"},       {"men", "man"},       {"women", "woman"},
        {"children", "child"}, {"feet", "foot"},     {"teeth", "tooth"},   {"mice", "mouse"},
        {"geese", "goose"},    {"leaves", "leaf"},   {"wives", "wife"},    {"knives", "knife"},
        {"lives", "life"},     {"wolves", "wolf"},   {"halves", "half"},   {"shelves", "shelf"},
        {"thieves", "thief"},  {"loaves", "loaf"},   {"calves", "calf"},   {"buses", "bus"},
        {"gases", "gas"},      {"viruses", "virus"}, {"bonuses", "bonus"}, {"campuses", "campus"},
        {"canoes", "canoe"},   {"quizzes", "quiz"},  {"better", "good"},   {"best", "good"},
    };
    return table;
}

const std::unordered_set<std::string>& ownLemmaWords() {
    static const std::unordered_set<std::string> words = {
        "this",       "his",         "its",        "us",        "yes",     "as",      "thus",
        "plus",       "always",      "perhaps",    "across",    "unless",  "news",    "series",
        "species",    "lens",        "chaos",      "atlas",     "canvas",  "alias",   "christmas",
        "physics",    "mathematics", "maths",      "means",     "whereas", "besides", "towards",
        "afterwards", "upstairs",    "downstairs", "sometimes", "ours",    "yours",   "hers",
        "theirs",     "politics",    "economics",  "trousers",  "jeans",   "glasses", "scissors",
        "clothes",    "pants",
    };
    return words;
}

// Expects a lowercased word. The order matters: exact table entries win over the suffix rules, and
// the longer suffixes are tried before the plain final s.
std::string singular(const std::string& w) {
    if (auto it = irregularLemmas().find(w); it != irregularLemmas().end()) return it->second;
    // Without this, "news" would lose its s and become "new".
    if (ownLemmaWords().count(w)) return w;
    if (!endsWith(w, "s") || w.size() < 3) return w;
    // Singular words such as "class", "focus" and "basis" end this way and stay whole.
    if (endsWith(w, "ss") || endsWith(w, "us") || endsWith(w, "is")) return w;
    // "stories" becomes "story", while the four-letter "ties" falls through to the last rule and
    // becomes "tie".
    if (endsWith(w, "ies") && w.size() > 4) return w.substr(0, w.size() - 3) + "y";
    // These plurals add es, so two letters go: "boxes" gives "box" and "classes" gives "class".
    if (endsWith(w, "sses") || endsWith(w, "ches") || endsWith(w, "shes") || endsWith(w, "xes"))
        return w.substr(0, w.size() - 2);
    // The length limit separates "heroes", which gives "hero", from "shoes", which has five
    // letters and loses just its s to give "shoe".
    if (endsWith(w, "oes") && w.size() > 5) return w.substr(0, w.size() - 2);
    return w.substr(0, w.size() - 1);
}

}  // namespace

std::optional<std::string> StringTools::md5(const std::optional<std::string>& text) {
    // An absent text has no digest, whereas an empty one is hashed like any other.
    if (!text) return std::nullopt;
    std::string_view bytes(*text);
    // The digest covers the text up to a first NUL, as a C string would.
    if (auto nul = bytes.find('\0'); nul != std::string_view::npos) bytes = bytes.substr(0, nul);
    return base::crypto::md5Hex(bytes, base::crypto::HexCase::Upper);
}

base::Bytes StringTools::hmacsha1_key(std::string_view text, std::string_view key) {
    // The library takes the key first, the reverse of this method. Both are string views, so a
    // swap would compile and yield a different code.
    return base::crypto::hmacSha1(key, text);
}

std::string StringTools::base64hmacsha1_key(std::string_view text, std::string_view key) {
    // Encodes the raw digest bytes, not their hex form.
    return base::crypto::base64Encode(hmacsha1_key(text, key));
}

std::string StringTools::uuid() {
    return base::crypto::uuidString();
}

bool StringTools::isValidateEmail(const std::optional<std::string>& text) {
    if (!text) return false;
    static const base::Regex pattern(R"([A-Z0-9a-z._%+-]+@[A-Za-z0-9.-]+\.[A-Za-z]{2,4})");
    return pattern.matchesEntirely(*text);
}

bool StringTools::isEmptyString(const base::Value& object) {
    // Null, numbers and other values that are not strings count as empty, as does a string of
    // whitespace alone.
    if (!object.isString()) return true;
    return trimString(object.string()).empty();
}

bool StringTools::checkStringIsContainsEmoji(const std::optional<std::string>& text) {
    if (!text) return false;
    const std::u16string units = base::toUtf16(*text);
    // Goes by composed sequence, so a base character and the marks joined to it are judged
    // together.
    for (const base::Range& r : base::composedCharacterRanges(*text)) {
        if (r.location >= units.size() || r.length == 0) continue;
        const char16_t h = units[r.location];
        // Clamps the length to the units that exist, which keeps the reads of the second unit
        // below in bounds.
        const std::size_t n = std::min(r.length, units.size() - r.location);
        if (isHighSurrogate(h) && n >= 2) {
            const char16_t l = units[r.location + 1];
            // Joins the surrogate pair into a code point: D83D DE00 gives 0x3D * 0x400 + 0x200 +
            // 0x10000 = 0x1F600, inside the range tested next.
            const long cp = (long(h) - 0xD800) * 0x400 + (long(l) - 0xDC00) + 0x10000;
            if (cp >= 0x1D000 && cp <= 0x1F77F) return true;
        } else if (n >= 2) {
            // U+20E3 is the combining keycap, which turns a preceding digit or sign into a key
            // symbol.
            if (units[r.location + 1] == 0x20E3) return true;
        } else {
            if ((h >= 0x2100 && h <= 0x27FF) || (h >= 0x2B05 && h <= 0x2B07) ||
                (h >= 0x2934 && h <= 0x2935) || (h >= 0x3297 && h <= 0x3299) || h == 0x2B1B ||
                h == 0x2B1C || h == 0x2B50 || h == 0x2B55 || h == 0x303D || h == 0x3030 ||
                h == 0x00A9 || h == 0x00AE)
                return true;
        }
    }
    return false;
}

// Looks at the two ends, not the middle: "a-b" gives false, "-ab" gives true. Whitespace at either
// end also gives true, and an absent or empty text gives false.
bool StringTools::checkStringIsContainSpecialCharacters(const std::optional<std::string>& text) {
    if (!text) return false;
    const std::u16string units = base::toUtf16(*text);
    std::size_t begin = 0, end = units.size();
    while (begin < end && isSpecialCharacter(units[begin])) ++begin;
    while (end > begin && isSpecialCharacter(units[end - 1])) --end;
    // Any shrinkage means a mark stood at an end. A text made of marks alone shrinks to nothing
    // and is reported as well.
    if (end - begin != units.size()) return true;
    // Both lengths are in UTF-16 units; the byte size of the trimmed text would not be comparable.
    return base::utf16Length(trimString(*text)) != units.size();
}

bool StringTools::hasEndSymbolOfASentence(const std::optional<std::string>& text) {
    if (!text) return false;
    static const base::Regex pattern(R"re([.!?()"]$)re");
    // Trimmed first, so a trailing space or line break does not hide the mark. Either parenthesis
    // or a double quote counts as an ending too.
    return pattern.hasMatch(trimString(*text));
}

std::string StringTools::trimString(std::string_view text) {
    return base::trimmed(text, base::TrimSet::WhitespaceAndNewlines);
}

base::Value StringTools::filterString(const base::Value& object) {
    // Just null is replaced; a number or a list comes back unchanged, so the result need not be a
    // string.
    if (object.isNull()) return base::Value("");
    return object;
}

std::string StringTools::filterFullWidthSpace(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // C2 A0 is the UTF-8 form of the no-break space U+00A0. C2 only ever starts a character,
        // so the pair cannot be found inside another one, and the bound check lets a final lone C2
        // be copied as it is.
        if (static_cast<unsigned char>(text[i]) == 0xC2 && i + 1 < text.size() &&
            static_cast<unsigned char>(text[i + 1]) == 0xA0) {
            out += ' ';
            // Skips the second byte of the pair, which the space already stands for.
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string StringTools::filtHtmlTag(const std::optional<std::string>& text) {
    if (!text) return "";
    // The lazy match stops at the first closing bracket, so "<b>a</b>" leaves "a"; a greedy one
    // would remove the whole text.
    static const base::Regex pattern("<.*?>", base::Regex::CaseInsensitive);
    return pattern.replaceAll(*text, "");
}

std::string StringTools::extrudeInvalidContent(std::string_view text) {
    static const base::Regex pattern(R"([0-9,./?!;:"\r\n%@()<>^_—+\-]|'s)",
                                     base::Regex::CaseInsensitive);
    // Matches are deleted without a space in their place: "well-known" becomes "wellknown". An
    // apostrophe goes only together with a following s, so "don't" is kept.
    return pattern.replaceAll(text, "");
}

std::optional<std::string> StringTools::getTextWithoutLogicTreeCharacater(
    const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    static const base::Regex markup(R"([*_^>]|[(]{2}|[)]{2})", base::Regex::CaseInsensitive);
    static const base::Regex marker(R"(\[(\d)\])");
    // Markup goes first because it strips carets; the other order would undo the new markers.
    // "[1]" becomes "[^1]", and an existing "[^1]" loses its caret and gets it back. The marker
    // takes one digit, so "[12]" stays.
    return marker.replaceAll(markup.replaceAll(*text, ""), "[^$1]");
}

std::vector<std::string> StringTools::matchLinkWithStr_withMatchStr(std::string_view text,
                                                                    std::string_view pattern) {
    std::vector<std::string> out;
    base::Regex regex(pattern, base::Regex::CaseInsensitive);
    // The pattern comes from the caller, and one that does not compile yields an empty list.
    if (!regex.isValid()) return out;
    for (const auto& m : regex.allMatches(text)) {
        // Keeps the first of equal matches, in text order. Matching ignores case but this
        // comparison does not, so "Ab" and "ab" are both kept.
        if (std::find(out.begin(), out.end(), m.text()) == out.end()) out.push_back(m.text());
    }
    return out;
}

std::string StringTools::lemmaForToken(std::string_view token) {
    if (!hasLatinLetter(token)) return "";
    std::string w = base::lowercased(token);
    // Typographic apostrophes count as the plain one.
    for (std::size_t p; (p = w.find("\u2019")) != std::string::npos;) w.replace(p, 3, "'");
    // Returns without the plural rules, which would cut a name: "James's" gives "james", not
    // "jame".
    if (endsWith(w, "'s")) return w.substr(0, w.size() - 2);
    // Only the apostrophe is removed here; "dogs'" becomes "dogs", and singular then makes it
    // "dog".
    if (endsWith(w, "s'")) w.pop_back();
    return singular(w);
}

std::vector<std::string> StringTools::splitTextToWords(std::string_view text) {
    std::vector<std::string> out;
    for (const std::string& token : base::words(text)) {
        const std::string lemma = lemmaForToken(token);
        if (lemma.empty()) continue;  // punctuation, numbers and non-Latin text have no lemma
        const bool pluralLike =
            endsWith(token, "s") || endsWith(token, "s'") || endsWith(token, "s\u2019");
        // A token that ends in s gives way to its lowercased lemma, so "Cats" yields "cat". Other
        // tokens keep their form and case, even irregular ones: "men" stays "men". Repeated words
        // are kept, in text order.
        out.push_back(token != lemma && pluralLike ? lemma : token);
    }
    return out;
}

std::string StringTools::getDateTimeString(double secondsSince1970) {
    return base::Date::format(secondsSince1970, "yyyy年MM月dd日 HH:mm");
}

std::string StringTools::getTimeTextFromInterval(double seconds) {
    // The cast drops the fraction, so 125.9 becomes 125 and prints as "02:05". Minutes are not
    // carried into hours: 3700 prints as "61:40".
    const long whole = static_cast<long>(seconds);
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%02ld:%02ld", whole / 60, whole % 60);
    return buffer;
}

double StringTools::getTextRealLength(const std::optional<std::string>& text) {
    if (!text) return 0;
    double length = 0;
    for (char16_t u : base::toUtf16(*text)) {
        if (u == u'\n') continue;
        // Measures in full-width characters: an ASCII letter counts 0.5 and a Chinese one 1, so
        // one of each makes 1.5. A surrogate pair adds 0.5 twice and so counts as 1. Line feeds
        // add nothing.
        length += isThreeByteUnit(u) ? 1.0 : 0.5;
    }
    return length;
}
