/*
 * Implements text operations on UTF-8 strings, with character positions counted in UTF-16 units.
 * Simple scans walk the bytes through forEachCodePoint(); work that needs Unicode rules is done on
 * an ICU string and converted back. compare(), hasPrefix() and rangeOf() share fold(), which
 * reduces text to comparable code points and remembers where each came from, so a match can be
 * mapped back to the original. Break iterators are kept per thread, while collators and the
 * transliterator are shared under one mutex.
 */
#include "base/Strings.h"

#include <unicode/brkiter.h>
#include <unicode/coll.h>
#include <unicode/normalizer2.h>
#include <unicode/translit.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <map>
#include <memory>
#include <mutex>

#include "base/detail/IcuText.h"

namespace base {
namespace {

using detail::fromUnicode;
using detail::toUnicode;

// Calls visit(byteStart, byteEnd, utf16Units, codePoint) for each character of UTF-8 text; an
// ill-formed sequence is one U+FFFD, as ICU's conversions read it.
template <class Visit>
void forEachCodePoint(std::string_view utf8, Visit&& visit) {
    const auto* s = reinterpret_cast<const uint8_t*>(utf8.data());
    int32_t length = int32_t(utf8.size());
    int32_t i = 0;
    while (i < length) {
        int32_t start = i;
        UChar32 c;
        // U8_NEXT moves i past the character and gives a negative value for ill-formed bytes; the
        // U+FFFD put in its place counts as one UTF-16 unit. A visitor returning false ends the
        // walk.
        U8_NEXT(s, i, length, c);
        if (c < 0) c = 0xFFFD;
        if (!visit(std::size_t(start), std::size_t(i), std::size_t(U16_LENGTH(c)), c)) return;
    }
}

// Break iterators are costly to make and not thread-safe: one of each kind per thread.
icu::BreakIterator* breakIterator(bool words) {
    thread_local std::unique_ptr<icu::BreakIterator> characterIterator, wordIterator;
    auto& slot = words ? wordIterator : characterIterator;
    // The slot owns the iterator, so callers must not delete it. A failed creation returns null
    // and is tried again on the next call.
    if (!slot) {
        UErrorCode status = U_ZERO_ERROR;
        slot.reset(
            words ? icu::BreakIterator::createWordInstance(icu::Locale::getRoot(), status)
                  : icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
        if (U_FAILURE(status)) slot.reset();
    }
    return slot.get();
}

bool isNewline(UChar32 c) {
    return c == '\n' || c == '\r' || c == 0x0B || c == 0x0C || c == 0x85 || c == 0x2028 ||
           c == 0x2029;
}

// With the narrower set a line break stops the trimming, and spaces behind it stay.
bool isTrimmed(UChar32 c, TrimSet set) {
    if (!u_hasBinaryProperty(c, UCHAR_WHITE_SPACE)) return false;
    return set == TrimSet::WhitespaceAndNewlines || !isNewline(c);
}

const icu::Normalizer2* nfd() {
    UErrorCode status = U_ZERO_ERROR;
    return icu::Normalizer2::getNFDInstance(status);
}

const icu::Normalizer2* nfc() {
    UErrorCode status = U_ZERO_ERROR;
    return icu::Normalizer2::getNFCInstance(status);
}

// Expects decomposed text: in a precomposed "é" the accent is part of the letter and stays.
icu::UnicodeString removeNonspacingMarks(const icu::UnicodeString& s) {
    icu::UnicodeString out;
    for (int32_t i = 0; i < s.length();) {
        UChar32 c = s.char32At(i);
        if (u_charType(c) != U_NON_SPACING_MARK) out.append(c);
        i += U16_LENGTH(c);
    }
    return out;
}

// Text prepared for comparing under options: code points, each with the UTF-16 range of the
// original text it came from (a folded "ss" from "ß" points twice at the same range; a dropped
// accent widens the range of the letter before it).
struct Folded {
    std::u32string chars;
    std::vector<std::size_t> start, end;
};

// Folds each character on its own while index counts UTF-16 units of the original. In "Straße" the
// "ß" at index 4 folds to two "s" entries, both with the range 4 to 5.
Folded fold(std::string_view text, CompareOptions options) {
    Folded f;
    bool transform = options & (CaseInsensitive | DiacriticInsensitive);
    std::size_t index = 0;
    forEachCodePoint(text, [&](std::size_t, std::size_t, std::size_t units, UChar32 c) {
        std::size_t from = index;
        index += units;
        if (!transform) {
            f.chars.push_back(char32_t(c));
            f.start.push_back(from);
            f.end.push_back(index);
            return true;
        }
        icu::UnicodeString s(c);
        if (options & DiacriticInsensitive) {
            UErrorCode status = U_ZERO_ERROR;
            s = removeNonspacingMarks(nfd()->normalize(s, status));
        }
        if (options & CaseInsensitive) s.foldCase();
        // A character that folds to nothing extends the entry before it: "e" plus U+0301 leaves
        // one "e" with the range 0 to 2, so a match covers the accent too. At the start of the
        // text there is no entry to extend.
        if (s.isEmpty() && !f.end.empty()) f.end.back() = index;
        for (int32_t i = 0; i < s.length();) {
            UChar32 folded = s.char32At(i);
            i += U16_LENGTH(folded);
            f.chars.push_back(char32_t(folded));
            f.start.push_back(from);
            f.end.push_back(index);
        }
        return true;
    });
    return f;
}

// Takes decimal digits of any script, so digits of different scripts compare by value.
int digitValue(char32_t c) {
    return u_charDigitValue(UChar32(c));
}  // -1 when not a digit

int sign(long v) {
    return v < 0 ? -1 : v > 0 ? 1 : 0;
}

// Compares code point by code point; under numeric, two digit runs that meet are compared as
// numbers without converting them, so a long run cannot overflow. "file10" comes after "file9"
// because its run is longer.
int compareFolded(const std::u32string& a, const std::u32string& b, bool numeric) {
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (numeric && digitValue(a[i]) >= 0 && digitValue(b[j]) >= 0) {
            std::size_t ai = i, bj = j;
            while (ai < a.size() && digitValue(a[ai]) == 0) ++ai;  // leading zeros
            while (bj < b.size() && digitValue(b[bj]) == 0) ++bj;
            std::size_t ae = ai, be = bj;
            while (ae < a.size() && digitValue(a[ae]) >= 0) ++ae;
            while (be < b.size() && digitValue(b[be]) >= 0) ++be;
            // With leading zeros gone, the longer run is the larger number; equal lengths are
            // decided by the first differing digit. "007" and "7" count as equal, and the
            // comparison goes on behind them.
            if (ae - ai != be - bj) return ae - ai < be - bj ? -1 : 1;
            for (; ai < ae; ++ai, ++bj) {
                int d = digitValue(a[ai]) - digitValue(b[bj]);
                if (d != 0) return sign(d);
            }
            i = ae;
            j = be;
            continue;
        }
        if (a[i] != b[j]) return a[i] < b[j] ? -1 : 1;
        ++i;
        ++j;
    }
    if (i < a.size()) return 1;
    if (j < b.size()) return -1;
    return 0;
}

std::mutex& icuCacheMutex() {
    static std::mutex mutex;
    return mutex;
}

}  // namespace

std::u16string toUtf16(std::string_view utf8) {
    auto s = toUnicode(utf8);
    return std::u16string(reinterpret_cast<const char16_t*>(s.getBuffer()), size_t(s.length()));
}

std::string toUtf8(std::u16string_view utf16) {
    return fromUnicode(icu::UnicodeString(utf16.data(), int32_t(utf16.size())));
}

std::size_t utf16Length(std::string_view utf8) {
    std::size_t count = 0;
    forEachCodePoint(utf8, [&](std::size_t, std::size_t, std::size_t units, UChar32) {
        count += units;
        return true;
    });
    return count;
}

// An index in the middle of a surrogate pair gives the start of that character: in "a" followed by
// U+1F600, index 2 gives byte 1. An index at or past the end gives the size.
std::size_t utf8OffsetForUtf16Index(std::string_view utf8, std::size_t utf16Index) {
    std::size_t index = 0, offset = utf8.size();
    forEachCodePoint(utf8, [&](std::size_t start, std::size_t, std::size_t units, UChar32) {
        if (index + units > utf16Index) {
            offset = start;
            return false;
        }
        index += units;
        return true;
    });
    return offset;
}

// Counts the characters that end at or before byteOffset, so an offset inside a character gives
// that character's index: for the two bytes of "é", offset 1 gives 0 and offset 2 gives 1.
std::size_t utf16IndexForUtf8Offset(std::string_view utf8, std::size_t byteOffset) {
    std::size_t index = 0;
    forEachCodePoint(utf8, [&](std::size_t, std::size_t end, std::size_t units, UChar32) {
        if (end > byteOffset) return false;
        index += units;
        return true;
    });
    return index;
}

std::string substringUtf16(std::string_view utf8, Range range) {
    if (!range.found()) return {};
    std::size_t start = utf8OffsetForUtf16Index(utf8, range.location);
    // Compared by subtraction because location + length could wrap around; a length too large to
    // add means "up to the end".
    std::size_t end = range.length > Range::NotFound - range.location
                          ? utf8.size()
                          : utf8OffsetForUtf16Index(utf8, range.end());
    if (end <= start) return {};
    return std::string(utf8.substr(start, end - start));
}

// Gives the characters as a reader sees them: "e" followed by U+0301 is one range of length 2.
std::vector<Range> composedCharacterRanges(std::string_view utf8) {
    std::vector<Range> ranges;
    auto text = toUnicode(utf8);
    auto* it = breakIterator(false);
    if (!it) return ranges;
    // The iterator refers to text without copying it, so text must outlive the loop.
    it->setText(text);
    int32_t start = it->first();
    for (int32_t end = it->next(); end != icu::BreakIterator::DONE; start = end, end = it->next())
        ranges.push_back({std::size_t(start), std::size_t(end - start)});
    return ranges;
}

Range composedCharacterRangeAt(std::string_view utf8, std::size_t utf16Index) {
    for (const Range& r : composedCharacterRanges(utf8))
        if (r.contains(utf16Index)) return r;
    return Range::notFound();
}

// The root locale keeps the result independent of the user's language. The length can change: "ß"
// becomes "SS".
std::string uppercased(std::string_view text) {
    return fromUnicode(toUnicode(text).toUpper(icu::Locale::getRoot()));
}

std::string lowercased(std::string_view text) {
    return fromUnicode(toUnicode(text).toLower(icu::Locale::getRoot()));
}

// A null iterator lets ICU find the words itself. The rest of each word is lowercased: "hELLO
// wORLD" becomes "Hello World".
std::string capitalized(std::string_view text) {
    return fromUnicode(toUnicode(text).toTitle(nullptr, icu::Locale::getRoot()));
}

std::string trimmed(std::string_view text, TrimSet set) {
    // These starting values mean that nothing to keep was seen, which the test after the walk
    // turns into "". For "  hi " begin becomes 2 and end 4; spaces between kept characters stay.
    std::size_t begin = text.size(), end = 0;
    forEachCodePoint(text, [&](std::size_t start, std::size_t stop, std::size_t, UChar32 c) {
        if (!isTrimmed(c, set)) {
            if (begin == text.size()) begin = start;
            end = stop;
        }
        return true;
    });
    if (begin >= end) return {};
    return std::string(text.substr(begin, end - begin));
}

std::vector<Range> wordRanges(std::string_view text) {
    std::vector<Range> ranges;
    auto s = toUnicode(text);
    auto* it = breakIterator(true);
    if (!it) return ranges;
    it->setText(s);
    int32_t start = it->first();
    for (int32_t end = it->next(); end != icu::BreakIterator::DONE; start = end, end = it->next()) {
        int32_t status = it->getRuleStatus();
        // This status range marks the pieces between words, such as spaces and punctuation: "Hi,
        // you" gives the ranges 0 to 2 and 4 to 7.
        if (status >= UBRK_WORD_NONE && status < UBRK_WORD_NONE_LIMIT) continue;
        ranges.push_back({std::size_t(start), std::size_t(end - start)});
    }
    return ranges;
}

std::vector<std::string> words(std::string_view text) {
    auto s = toUnicode(text);
    std::vector<std::string> out;
    for (const Range& r : wordRanges(text))
        out.push_back(fromUnicode(s.tempSubString(int32_t(r.location), int32_t(r.length))));
    return out;
}

int compare(std::string_view a, std::string_view b, CompareOptions options) {
    return compareFolded(fold(a, options).chars, fold(b, options).chars, options & NumericCompare);
}

bool hasPrefix(std::string_view text, std::string_view prefix, CompareOptions options) {
    // An empty prefix matches nothing: callers test "starts with what was typed" and an empty
    // field must not select every entry.
    if (prefix.empty()) return false;
    auto t = fold(text, options).chars;
    auto p = fold(prefix, options).chars;
    return t.size() >= p.size() && t.compare(0, p.size(), p) == 0;
}

// Finds the first match in the folded text and returns its place in the original. "Straße"
// searched for "SS" ignoring case folds to "strasse", matches at entries 4 and 5, and gives
// location 4, length 1.
Range rangeOf(std::string_view text, std::string_view part, CompareOptions options) {
    if (part.empty()) return Range::notFound();
    Folded t = fold(text, options);
    auto p = fold(part, options).chars;
    auto at = t.chars.find(p);
    // A part made only of dropped accents folds to nothing, and find() would report that at 0.
    if (at == std::u32string::npos || p.empty()) return Range::notFound();
    std::size_t start = t.start[at], end = t.end[at + p.size() - 1];
    return {start, end - start};
}

bool contains(std::string_view text, std::string_view part, CompareOptions options) {
    return rangeOf(text, part, options).found();
}

// Collators are made once per locale and never removed from the map, so the pointer stays valid
// after the lock is released.
int localizedCompare(std::string_view a, std::string_view b, std::string_view locale) {
    static std::map<std::string, std::unique_ptr<icu::Collator>, std::less<>> collators;
    icu::Collator* collator = nullptr;
    {
        std::lock_guard lock(icuCacheMutex());
        auto it = collators.find(locale);
        if (it == collators.end()) {
            UErrorCode status = U_ZERO_ERROR;
            std::unique_ptr<icu::Collator> made(icu::Collator::createInstance(
                locale.empty() ? icu::Locale::getRoot() : icu::Locale(std::string(locale).c_str()),
                status));
            // The failure is stored as null, so this locale is not tried again and falls back to
            // compare().
            if (U_FAILURE(status)) made.reset();
            it = collators.emplace(std::string(locale), std::move(made)).first;
        }
        collator = it->second.get();
    }
    if (!collator) return compare(a, b);
    UErrorCode status = U_ZERO_ERROR;
    // Collator::compare is const and safe to call from several threads.
    auto result = collator->compareUTF8(icu::StringPiece(a.data(), int32_t(a.size())),
                                        icu::StringPiece(b.data(), int32_t(b.size())), status);
    if (U_FAILURE(status)) return compare(a, b);
    return result == UCOL_LESS ? -1 : result == UCOL_GREATER ? 1 : 0;
}

std::string strippingDiacritics(std::string_view text) {
    // NFC puts back together what was taken apart but is no accent, such as Hangul syllables. A
    // letter without a decomposition, such as "ø", stays.
    UErrorCode status = U_ZERO_ERROR;
    auto s = removeNonspacingMarks(nfd()->normalize(toUnicode(text), status));
    return fromUnicode(nfc()->normalize(s, status));
}

std::string hanToLatin(std::string_view text, HanToLatinOptions options) {
    icu::UnicodeString s = toUnicode(text);
    {
        static std::unique_ptr<icu::Transliterator> transliterator;
        static bool tried = false;
        std::lock_guard lock(icuCacheMutex());  // transliterators are not thread-safe
        if (!tried) {
            // Set before the attempt, so a failure is not repeated; the text then comes back
            // unchanged.
            tried = true;
            UErrorCode status = U_ZERO_ERROR;
            transliterator.reset(
                icu::Transliterator::createInstance("Han-Latin", UTRANS_FORWARD, status));
            if (U_FAILURE(status)) transliterator.reset();
        }
        if (!transliterator) return std::string(text);
        transliterator->transliterate(s);
    }
    if (options.tones) return fromUnicode(s);
    UErrorCode status = U_ZERO_ERROR;
    s = nfd()->normalize(s, status);
    if (options.umlautAsV) {
        // Must come before the marks are removed. "lǜ" decomposes to "lu", U+0308, U+0300; the
        // replacement leaves "lv" and U+0300, which ends as "lv", or as "lu" without the option.
        s.findAndReplace(icu::UnicodeString(u"u\u0308"), icu::UnicodeString(u"v"));
        s.findAndReplace(icu::UnicodeString(u"U\u0308"), icu::UnicodeString(u"V"));
    }
    return fromUnicode(nfc()->normalize(removeNonspacingMarks(s), status));
}

std::string percentEncode(std::string_view component) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(component.size() * 3);
    // Works on bytes, so "é" becomes "%C3%A9". unsigned char keeps c >> 4 within 0 to 15 for bytes
    // above 0x7F.
    for (unsigned char c : component) {
        bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                          (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' || c == '~';
        if (unreserved) {
            out += char(c);
        } else {
            out += '%';
            out += digits[c >> 4];
            out += digits[c & 0xf];
        }
    }
    return out;
}

std::string percentDecode(std::string_view component) {
    auto hexValue = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    std::string out;
    out.reserve(component.size());
    for (std::size_t i = 0; i < component.size(); ++i) {
        // A "%" without two hex digits after it is kept as it stands, as in "100%" or "%4". A "+"
        // is not turned into a space.
        if (component[i] == '%' && i + 2 < component.size() && hexValue(component[i + 1]) >= 0 &&
            hexValue(component[i + 2]) >= 0) {
            out += char(hexValue(component[i + 1]) << 4 | hexValue(component[i + 2]));
            i += 2;
        } else {
            out += component[i];
        }
    }
    return out;
}

}  // namespace base
