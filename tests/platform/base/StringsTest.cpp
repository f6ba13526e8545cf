/*
 * Pins down text functions that take UTF-8 strings but count positions in UTF-16 units, along with
 * case mapping, word splitting, comparison, pinyin and percent-encoding. A range is a location and
 * a length in those units, so an emoji of four bytes counts as two. Positions past the end or
 * inside a character have defined results, which the tests fix as well.
 */
#include "base/Strings.h"

#include <gtest/gtest.h>

namespace base {
namespace {

// "a", "中" (3 bytes, 1 unit), "😀" (4 bytes, 2 units), "é" precomposed (2 bytes, 1 unit).
const std::string kMixed = "a中😀é";

TEST(Utf16, LengthsAndIndexConversions) {
    struct Case {
        // A combining accent counts by itself, so "e" with U+0301 is 2 units although it shows as
        // one character.
        std::string text;
        std::size_t units;
    } lengths[] = {{"", 0},     {"abc", 3},     {"中文", 2},    {"😀", 2},
                   {kMixed, 5}, {"e\u0301", 2}, {"\xff\xfe", 2}};  // each bad byte counts as one
                                                                   // replacement character
    for (const auto& c : lengths) EXPECT_EQ(utf16Length(c.text), c.units) << c.text;

    struct Index {
        // The byte offsets are running sums of the character sizes 1, 3, 4 and 2: unit 2 is byte 1
        // + 3 = 4, and unit 4 is byte 4 + 4 = 8. Index 99 is past the end and is clamped to 10,
        // the length in bytes.
        std::size_t utf16, byte;
    } indices[] = {{0, 0}, {1, 1}, {2, 4}, {4, 8}, {5, 10}, {99, 10}};
    for (const auto& c : indices) {
        EXPECT_EQ(utf8OffsetForUtf16Index(kMixed, c.utf16), c.byte) << c.utf16;
        // The clamped index has no way back: byte 10 gives 5, not 99.
        if (c.utf16 <= 5) {
            EXPECT_EQ(utf16IndexForUtf8Offset(kMixed, c.byte), c.utf16) << c.byte;
        }
    }
    EXPECT_EQ(utf8OffsetForUtf16Index(kMixed, 3), 4u);  // inside the emoji: its start
    EXPECT_EQ(utf16IndexForUtf8Offset(kMixed, 2), 1u);  // inside "中": its start
    EXPECT_EQ(toUtf8(toUtf16(kMixed)), kMixed);
    EXPECT_EQ(toUtf16(kMixed).size(), 5u);
}

TEST(Utf16, SubstringsAreClamped) {
    struct Case {
        Range range;
        // A length that is too long is cut at the end of the text, and a location past the end
        // gives an empty string. NotFound as a length means the rest of the text, but as a
        // location it selects nothing.
        const char* expected;
    } cases[] = {
        {{0, 1}, "a"},           {{1, 1}, "中"}, {{2, 2}, "😀"}, {{1, 3}, "中😀"},
        {{4, 100}, "é"},         {{5, 1}, ""},   {{50, 2}, ""}, {{0, Range::NotFound}, "a中😀é"},
        {Range::notFound(), ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(substringUtf16(kMixed, c.range), c.expected)
            << c.range.location << "," << c.range.length;
}

TEST(Utf16, ComposedCharacterSequences) {
    // e + combining acute, a flag (two regional indicators), a family joined with ZWJ, "中".
    std::string text = "e\u0301🇨🇳👨‍👩‍👧中";
    // Locations and lengths in units: the accented e takes 2, the flag two pairs, 4, and the
    // family three pairs plus two joiners, 8. So "中" starts at 2 + 4 + 8 = 14, and index 15 is
    // already the end.
    std::vector<Range> expected{{0, 2}, {2, 4}, {6, 8}, {14, 1}};
    EXPECT_EQ(composedCharacterRanges(text), expected);
    // Unit 9 lies within the family, so the whole sequence from 6 is returned.
    EXPECT_EQ(composedCharacterRangeAt(text, 9), (Range{6, 8}));
    EXPECT_EQ(composedCharacterRangeAt(text, 15), Range::notFound());
    EXPECT_TRUE(composedCharacterRanges("").empty());
}

TEST(Strings, CaseMappingAndTrimming) {
    // "ß" becomes two letters, so a mapped string can be longer than its source and old indexes
    // may not fit it.
    EXPECT_EQ(uppercased("straße ärger"), "STRASSE ÄRGER");
    EXPECT_EQ(lowercased("ÄRGER Hello"), "ärger hello");
    // An apostrophe does not start a new word: the result is "It's", not "It'S". Capitals later in
    // a word are lowered.
    EXPECT_EQ(capitalized("hello wORLD, it's me"), "Hello World, It's Me");
    struct Case {
        std::string text;
        const char* all;
        // Whitespace alone does not include line breaks. In the second case a newline stands at
        // each outer edge and shields the tab and spaces behind it.
        const char* spacesOnly;
    } cases[] = {
        {"  hi  ", "hi", "hi"},
        {"\n\t hi there \r\n", "hi there", "\n\t hi there \r\n"},
        {"\u3000全角\u3000", "全角", "全角"},
        {" \n ", "", "\n"},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(trimmed(c.text), c.all) << c.text;
        EXPECT_EQ(trimmed(c.text, TrimSet::Whitespace), c.spacesOnly) << c.text;
    }
}

TEST(Strings, WordsSkipSpacesAndPunctuation) {
    EXPECT_EQ(words("Hello, world! It's 3.5 o'clock."),
              (std::vector<std::string>{"Hello", "world", "It's", "3.5", "o'clock"}));
    // The emoji is no word but still takes up units 2 and 3, so "am" starts at 5.
    EXPECT_EQ(wordRanges("I 😀 am"), (std::vector<Range>{{0, 1}, {5, 2}}));
    EXPECT_TRUE(words("  ...  ").empty());
    // Chinese has no spaces to split at; the test asks only for some words and leaves open where
    // the cuts fall.
    EXPECT_FALSE(words("我们学习英语").empty());
}

TEST(Strings, CompareWithOptions) {
    struct Case {
        const char* a;
        const char* b;
        CompareOptions options;
        // The result is exactly -1, 0 or 1. With NumericCompare a run of digits counts as one
        // number, so 9 sorts before 10 and 010 equals 10; "File10b" and "file10a" tie on the
        // number and are decided by the last letter.
        int expected;
    } cases[] = {
        {"abc", "abc", CompareLiteral, 0},
        {"abc", "abd", CompareLiteral, -1},
        {"ABC", "abc", CompareLiteral, -1},
        {"ABC", "abc", CaseInsensitive, 0},
        {"Résumé", "resume", CaseInsensitive, 1},
        {"Résumé", "resume", CaseInsensitive | DiacriticInsensitive, 0},
        {"e\u0301", "é", DiacriticInsensitive, 0},
        {"file9", "file10", CompareLiteral, 1},
        {"file9", "file10", NumericCompare, -1},
        {"file010", "file10", NumericCompare, 0},
        {"v2.10", "v2.9", NumericCompare, 1},
        {"File10b", "file10a", CaseInsensitive | NumericCompare, 1},
        {"ab", "abc", CompareLiteral, -1},
        {"", "", CompareLiteral, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(compare(c.a, c.b, c.options), c.expected) << c.a << " vs " << c.b;
        // Swapping the arguments must flip the sign, or sorting with this function would be
        // inconsistent.
        EXPECT_EQ(compare(c.b, c.a, c.options), -c.expected) << c.b << " vs " << c.a;
    }
}

TEST(Strings, PrefixContainsAndRanges) {
    const CompareOptions loose = CaseInsensitive | DiacriticInsensitive;
    EXPECT_TRUE(hasPrefix("Élan vital", "el", loose));
    EXPECT_FALSE(hasPrefix("Élan vital", "el"));
    EXPECT_FALSE(hasPrefix("abc", ""));  // an empty field selects nothing
    EXPECT_FALSE(hasPrefix("ab", "abc"));
    EXPECT_TRUE(contains("Crème Brûlée", "BRULEE", loose));
    EXPECT_FALSE(contains("Crème Brûlée", "BRULEE", CaseInsensitive));
    EXPECT_FALSE(contains("abc", ""));

    struct Case {
        std::string text, part;
        CompareOptions options;
        // Ranges refer to the original text, not to its folded form. The emoji takes 2 units and
        // "Stra" 4, so "ß" is at 6 with length 1, though the search text has two letters.
        Range expected;
    } cases[] = {
        {"a中😀é", "é", CompareLiteral, {4, 1}},
        {"😀Straße", "SS", CaseInsensitive, {6, 1}},  // both "s" of the fold point at "ß"
        {"cafe\u0301!", "CAFE", loose, {0, 5}},      // the dropped accent belongs to the match
        {"xyz", "q", loose, Range::notFound()},
    };
    for (const auto& c : cases) EXPECT_EQ(rangeOf(c.text, c.part, c.options), c.expected) << c.text;
}

TEST(Strings, LocalizedCompareOrdersForPeople) {
    EXPECT_LT(localizedCompare("apple", "Banana"), 0);
    // The literal order goes by character code, where the capital "B" comes before the small "a".
    EXPECT_GT(compare("apple", "Banana"), 0);
    EXPECT_EQ(localizedCompare("same", "same", "en_US"), 0);
}

TEST(Strings, HanToPinyin) {
    struct Case {
        const char* han;
        const char* tones;
        const char* plain;
    } cases[] = {
        {"中国", "zhōng guó", "zhong guo"},
        {"老师", "lǎo shī", "lao shi"},
        {"Book 1 英语", "Book 1 yīng yǔ", "Book 1 ying yu"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(hanToLatin(c.han), c.tones) << c.han;
        EXPECT_EQ(hanToLatin(c.han, {.tones = false}), c.plain) << c.han;
    }
    // Without tones "ü" turns into a plain "u" by default, which makes "绿" look like "lu";
    // umlautAsV keeps the two apart.
    EXPECT_EQ(hanToLatin("绿", {.tones = false}), "lu");
    EXPECT_EQ(hanToLatin("绿", {.tones = false, .umlautAsV = true}), "lv");
    EXPECT_EQ(strippingDiacritics("Crème Brûlée"), "Creme Brulee");
}

TEST(Strings, PercentEncodingOfComponents) {
    struct Case {
        // A std::string rather than a char pointer, because the last case holds a zero byte that
        // would end a C string at once.
        std::string plain;
        const char* encoded;
    } cases[] = {
        {"AZaz09-._~", "AZaz09-._~"},
        {"a b&c=d/e?f#g+h", "a%20b%26c%3Dd%2Fe%3Ff%23g%2Bh"},
        {"中", "%E4%B8%AD"},
        {"..", ".."},
        {std::string("\0%", 2), "%00%25"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(percentEncode(c.plain), c.encoded);
        EXPECT_EQ(percentDecode(c.encoded), c.plain);
    }
    // Decoding leaves a plus sign and broken escapes as they are. A bad "%zz" does not stop the
    // "%4a" after it from becoming "J".
    EXPECT_EQ(percentDecode("a+b%2"), "a+b%2");
    EXPECT_EQ(percentDecode("%zz%4a"), "%zzJ");
}

}  // namespace
}  // namespace base
