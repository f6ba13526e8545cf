#pragma once
// base string services: the text operations the app needs beyond std::string, on ICU.
//
// Text is UTF-8 in memory. Where views, text fields and attributed text count in UTF-16 code units
// (lengths, ranges, caret indices), these helpers convert between the two. Invalid UTF-8 is read
// with U+FFFD in place of each bad sequence; nothing here throws or crashes on odd text.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "base/Range.h"

namespace base {

// --- UTF-16 units -------------------------------------------------------------------------------

std::u16string toUtf16(std::string_view utf8);
std::string toUtf8(std::u16string_view utf16);
// Appends one code point as UTF-8; a surrogate or a value past U+10FFFF is written as U+FFFD.
inline void appendUtf8(std::string& out, char32_t cp) {
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | cp >> 6);
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | cp >> 12);
        out += char(0x80 | (cp >> 6 & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | cp >> 18);
        out += char(0x80 | (cp >> 12 & 0x3F));
        out += char(0x80 | (cp >> 6 & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}
// Number of UTF-16 code units of the text ("a😀" is 3).
std::size_t utf16Length(std::string_view utf8);
// Byte offset in the UTF-8 text of a UTF-16 index; an index past the end gives the text's size,
// an index inside a surrogate pair gives the offset of that character.
std::size_t utf8OffsetForUtf16Index(std::string_view utf8, std::size_t utf16Index);
// UTF-16 index of a byte offset; an offset inside a character counts from that character's start.
std::size_t utf16IndexForUtf8Offset(std::string_view utf8, std::size_t byteOffset);
// The text of a UTF-16 range, clamped to the text; a range that starts past the end is "".
std::string substringUtf16(std::string_view utf8, Range utf16Range);

// User-perceived characters (grapheme clusters: "e"+accent, flags, emoji with modifiers) as
// UTF-16 ranges, in order.
std::vector<Range> composedCharacterRanges(std::string_view utf8);
// The composed character around a UTF-16 index; notFound past the end.
Range composedCharacterRangeAt(std::string_view utf8, std::size_t utf16Index);

// --- Case, trimming, words --------------------------------------------------------------------

std::string uppercased(std::string_view text);
std::string lowercased(std::string_view text);
// First letter of every word upper case, the rest lower case ("hello wORLD" -> "Hello World").
std::string capitalized(std::string_view text);

enum class TrimSet { Whitespace, WhitespaceAndNewlines };
// Removes Unicode white space (including U+3000, the full-width space) from both ends.
std::string trimmed(std::string_view text, TrimSet set = TrimSet::WhitespaceAndNewlines);

// Words by the Unicode word rules (ICU break iterator); spaces and punctuation are left out, a
// run of Han characters may be split into several words. Ranges in UTF-16 units.
std::vector<std::string> words(std::string_view text);
std::vector<Range> wordRanges(std::string_view text);

// --- Comparing and searching ---------------------------------------------------------------------

enum CompareOptions : unsigned {
    CompareLiteral = 0,
    CaseInsensitive = 1u << 0,
    DiacriticInsensitive = 1u << 1,  // "é" == "e"
    NumericCompare = 1u << 2,        // digit runs compare by value: "file9" < "file10"
};
inline CompareOptions operator|(CompareOptions a, CompareOptions b) {
    return CompareOptions(unsigned(a) | unsigned(b));
}

// -1, 0 or 1, ordering by code point after the options are applied.
int compare(std::string_view a, std::string_view b, CompareOptions options = CompareLiteral);
bool hasPrefix(std::string_view text, std::string_view prefix,
               CompareOptions options = CompareLiteral);
bool contains(std::string_view text, std::string_view part,
              CompareOptions options = CompareLiteral);
// The first occurrence as a UTF-16 range of `text`; notFound when absent or `part` is empty.
Range rangeOf(std::string_view text, std::string_view part,
              CompareOptions options = CompareLiteral);
// Order for lists shown to people, by the rules of a locale ("" is the root rules); -1, 0 or 1.
int localizedCompare(std::string_view a, std::string_view b, std::string_view locale = {});

// Removes accents and other combining marks: "Crème Brûlée" -> "Creme Brulee".
std::string strippingDiacritics(std::string_view text);

// --- Transliteration ----------------------------------------------------------------------------

struct HanToLatinOptions {
    bool tones = true;       // "zhōng guó"; false: "zhong guo"
    bool umlautAsV = false;  // without tones, write "ü" as "v" ("lv") the way pinyin keyboards do
};
// Han characters to pinyin, syllables separated by spaces; other text passes through.
std::string hanToLatin(std::string_view text, HanToLatinOptions options = {});

// --- URL components -----------------------------------------------------------------------------

// Percent-encodes every byte except the RFC 3986 unreserved characters (A-Z a-z 0-9 - . _ ~), so
// the result is safe as a path segment or query value.
std::string percentEncode(std::string_view component);
// Decodes %XX sequences ('+' stays '+'); a '%' not followed by two hex digits is left as it is.
std::string percentDecode(std::string_view component);

}  // namespace base
