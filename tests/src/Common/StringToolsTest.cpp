/*
 * Checks digests and signatures, yes/no questions about text, markup removal, word splitting,
 * length counting and time texts against fixed answers. The helpers are static functions called
 * directly, so the tests need no fixture and no order among themselves. Several take an optional
 * text, and their answers to an absent one differ: the digest and the logic-tree filter pass it
 * on, the tag filter gives an empty text, and the e-mail and sentence-end questions say no. The
 * default time zone is the one shared setting touched here.
 */
#include "src/Common/tools/StringTools.h"

#include <gtest/gtest.h>

#include "base/Date.h"
#include "base/Strings.h"
#include "src/Common/tools/NSData_MD5.h"
#include "src/Common/tools/NSString_Valid.h"
#include "src/Common/tools/UITextInputManager.h"

namespace {

TEST(StringToolsTest, DigestsAgreeAcrossCasesAndStopAtNul) {
    const std::string text = "hello";
    EXPECT_EQ(StringTools::md5(text), "5D41402ABC4B2A76B9719D911017C592");
    // The same digest as above, but in lower case, so the two results cannot be compared as plain
    // strings.
    EXPECT_EQ(NSData_MD5::MD5(base::Bytes(text.begin(), text.end())),
              "5d41402abc4b2a76b9719d911017c592");
    // The length of 10 is given because the literal holds a NUL; without it the string would end
    // after "hello". The digest still covers only those first five bytes.
    EXPECT_EQ(StringTools::md5(std::string("hello\0tail", 10)), StringTools::md5(text));
    EXPECT_EQ(StringTools::md5(std::nullopt), std::nullopt);
}

TEST(StringToolsTest, HmacSha1SignatureMatchesKnownVectors) {
    // RFC 2202 test case 2 and the common "quick brown fox" vector.
    EXPECT_EQ(StringTools::base64hmacsha1_key("what do ya want for nothing?", "Jefe"),
              "7/zfauXrL6LSdBbV8YTfnCWafHk=");
    EXPECT_EQ(StringTools::base64hmacsha1_key("The quick brown fox jumps over the lazy dog", "key"),
              "3nybhbi3iqa8ino29wqQcBydtNk=");
    // The raw signature has the 20 bytes of a SHA-1 digest; the Base64 form above spells the same
    // kind of digest in 28 characters.
    EXPECT_EQ(StringTools::hmacsha1_key("x", "k").size(), 20u);
}

TEST(StringToolsTest, UuidIsCanonicalUpperCase) {
    const std::string id = StringTools::uuid();
    // 32 hexadecimal digits and 4 hyphens.
    ASSERT_EQ(id.size(), 36u);
    EXPECT_EQ(id, base::uppercased(id));
    EXPECT_NE(id, StringTools::uuid());
}

TEST(StringToolsTest, EmailTest) {
    // The last part of the domain may have two to four letters: "cn" and "info" pass, "c" and
    // "abcde" fail. The pattern must cover the whole text, so a valid address followed by other
    // words is refused.
    struct Case {
        const char* text;
        bool valid;
    } cases[] = {
        {"teacher@school.cn", true},
        {"a.b+c@mail.example.com", true},
        {"x@y.info", true},
        {"x@y.abcde", false},
        {"x@y.c", false},
        {"no-at-sign.com", false},
        {"a b@c.com", false},
        {"a@b.com trailing", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StringTools::isValidateEmail(std::string(c.text)), c.valid) << c.text;
    EXPECT_FALSE(StringTools::isValidateEmail(std::nullopt));
}

TEST(StringToolsTest, EmptinessAndFilters) {
    EXPECT_TRUE(StringTools::isEmptyString(base::Value()));
    EXPECT_TRUE(StringTools::isEmptyString(base::Value::null()));
    // A value that is not a string counts as empty, even a number other than zero.
    EXPECT_TRUE(StringTools::isEmptyString(base::Value(5)));
    EXPECT_TRUE(StringTools::isEmptyString(base::Value(" \n\t ")));
    EXPECT_FALSE(StringTools::isEmptyString(base::Value(" a ")));
    // A null value turns into an empty text, while a value that is absent stays absent, so callers
    // still have to expect nil.
    EXPECT_EQ(StringTools::filterString(base::Value::null()), base::Value(""));
    EXPECT_TRUE(StringTools::filterString(base::Value()).isNil());
    // The no-break space U+00A0 becomes a plain space, but the ideographic space U+3000 is left as
    // it is.
    EXPECT_EQ(StringTools::filterFullWidthSpace("a\u00A0b\u3000c"), "a b\u3000c");
}

TEST(StringToolsTest, TagStrippingAndMarkup) {
    EXPECT_EQ(StringTools::filtHtmlTag(std::string("<b>bold</B> and <i class=\"x\">it</i>")),
              "bold and it");
    // A tag that spans a line end stays.
    EXPECT_EQ(StringTools::filtHtmlTag(std::string("a<b\nc>d")), "a<b\nc>d");
    EXPECT_EQ(StringTools::filtHtmlTag(std::nullopt), "");
    // Digits and punctuation go, letters and spaces stay. The "'s" goes as a whole, and removing
    // the 3 leaves the spaces on both sides of it, hence the double space. A hyphen or plus leaves
    // no gap: "a-b+c" becomes "abc".
    EXPECT_EQ(StringTools::extrudeInvalidContent("Tom's 3 books, (new)! \"ok\" a-b+c"),
              "Tom  books new ok abc");
    // A single digit in brackets gains a caret, while "[12]" stays as it is. Carets in the input
    // are dropped along with asterisks, underscores and ">", and nested parentheses shrink to one
    // pair.
    struct Case {
        const char* in;
        const char* out;
    } markup[] = {
        {"**[1]**", "[^1]"},
        {"[12]", "[12]"},
        {"a_b^c>d", "abcd"},
        {"(((x)))", "(x)"},
        {"[1] and [2]", "[^1] and [^2]"},
    };
    for (const auto& c : markup)
        EXPECT_EQ(StringTools::getTextWithoutLogicTreeCharacater(std::string(c.in)), c.out) << c.in;
    EXPECT_EQ(StringTools::getTextWithoutLogicTreeCharacater(std::nullopt), std::nullopt);
}

TEST(StringToolsTest, MatchLinkGivesDistinctMatchesInOrder) {
    // The pattern is in lower case but finds "HTTP" too. The matches are then compared exactly, so
    // two spellings of one address are both kept.
    EXPECT_EQ(StringTools::matchLinkWithStr_withMatchStr(
                  "see HTTP://a.cn and http://b.cn and http://a.cn", "http://[a-z.]+"),
              (std::vector<std::string>{"HTTP://a.cn", "http://b.cn", "http://a.cn"}));
    // The second "x1" is dropped and the first keeps its place.
    EXPECT_EQ(StringTools::matchLinkWithStr_withMatchStr("x1 y2 x1", "x\\d"),
              (std::vector<std::string>{"x1"}));
    // A pattern that does not compile gives an empty list, the same answer as no match.
    EXPECT_TRUE(StringTools::matchLinkWithStr_withMatchStr("abc", "(unclosed").empty());
}

TEST(StringToolsTest, WordSplittingReducesOnlyPluralLikeTokens) {
    // Only a token that ends in "s" is reduced: "books" gives "book" and "was" gives "be", but
    // "were" and "children" stay as written.
    EXPECT_EQ(StringTools::splitTextToWords("The children were reading books, and she was happy."),
              (std::vector<std::string>{"The", "children", "were", "reading", "book", "and", "she",
                                        "be", "happy"}));
    // The reduced word comes in lower case, so "Cities" gives "city", while an untouched word
    // keeps its capital, like "The" above.
    EXPECT_EQ(StringTools::splitTextToWords("Cities have buses; the teacher's boxes."),
              (std::vector<std::string>{"city", "have", "bus", "the", "teacher", "box"}));
    // Numbers and Chinese have no lemma; a word ending in s that is its own lemma stays.
    EXPECT_EQ(StringTools::splitTextToWords("this class 42 中文 goes"),
              (std::vector<std::string>{"this", "class", "go"}));
    EXPECT_TRUE(StringTools::splitTextToWords("").empty());
}

TEST(StringToolsTest, WordSplittingTable) {
    // Irregular plurals end in no "s" and stay as written; possessives and plurals give their
    // lemma (in lower case, as the tagger has it); contractions are one word; numbers and CJK are
    // no words.
    struct Case {
        const char* text;
        std::vector<std::string> words;
    };
    // "Tree" and "tree" both appear because capitals of unreduced words are kept. Both kinds of
    // apostrophe hold a contraction together, and each stays as it was typed.
    const Case cases[] = {
        {"The children and the men", {"The", "children", "and", "the", "men"}},
        {"Don't go, don\u2019t stop", {"Don't", "go", "don\u2019t", "stop"}},
        {"Tom's cat saw the Browns' dog", {"tom", "cat", "saw", "the", "brown", "dog"}},
        {"Tree and tree; Cities", {"Tree", "and", "tree", "city"}},
        {"我爱 English 课本", {"English"}},
        {"12 apples cost 3.50 in 2016", {"apple", "cost", "in"}},
        {"   ", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(StringTools::splitTextToWords(c.text), c.words) << c.text;
}

TEST(StringToolsTest, EndSymbolOfASentence) {
    // Spaces and line ends after the last sign are skipped. A closing parenthesis or quotation
    // mark counts as an end even without a full stop before it; a comma does not.
    struct Case {
        const char* text;
        bool end;
    } cases[] = {
        {"Done.", true},
        {"Really?  ", true},
        {"(see page 3)  \n", true},
        {"He said \"hi\"", true},
        {"no end", false},
        {"", false},
        {"a,", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StringTools::hasEndSymbolOfASentence(std::string(c.text)), c.end) << c.text;
    EXPECT_FALSE(StringTools::hasEndSymbolOfASentence(std::nullopt));
}

TEST(StringToolsTest, SpecialCharactersOnlyAtTheEnds) {
    // Only the first and last characters matter, so "a#b" passes as ordinary. Spaces and line
    // breaks at the ends count as special, but a straight double quotation mark does not.
    struct Case {
        const char* text;
        bool special;
    } cases[] = {
        {"#ab", true},      {"a#b", false}, {"ab!", true},  {"ab\"", false}, {"\u3001ab", true},
        {"ab\u00B7", true}, {" ab", true},  {"ab\n", true}, {"ab", false},   {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StringTools::checkStringIsContainSpecialCharacters(std::string(c.text)),
                  c.special)
            << c.text;
}

TEST(StringToolsTest, EmojiRanges) {
    struct Case {
        const char* text;
        bool emoji;
    } cases[] = {
        {"\u00A9", true},      {"1\u20E3", true},     {"\U0001F600", true},
        {"\u2B50", true},      {"\u2192", true},      {"中文汉字", false},
        {"plain text", false}, {"\U0001F900", false}, {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StringTools::checkStringIsContainsEmoji(std::string(c.text)), c.emoji) << c.text;
}

TEST(StringToolsTest, DisplayLengthRules) {
    // The two counts differ by more than a factor. For the first text, real is 1 + 1 + 0.5 + 0.5 =
    // 3 and input is 2 + 2 + 1 + 1 = 6. A line break adds nothing to the first count but 1 to the
    // second.
    struct Case {
        const char* text;
        double real;
        long input;
    } cases[] = {
        {"中文ab", 3, 6}, {"\U0001F600", 1, 2}, {"\n", 0, 1},
        {"", 0, 0},       {"abc", 1.5, 3},      {"，", 1, 2},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(StringTools::getTextRealLength(std::string(c.text)), c.real) << c.text;
        EXPECT_EQ(UITextInputManager::getTextRealLength(c.text), c.input) << c.text;
    }
    // The limit itself is not allowed: the result must count less than 4, so "abcd" is cut to
    // "abc".
    EXPECT_EQ(UITextInputManager::getString_ByMaxCount("abcd", 4), "abc");
    // No value means that nothing had to be cut, and the caller keeps the text it has; it does not
    // mean an empty result.
    EXPECT_EQ(UITextInputManager::getString_ByMaxCount("abc", 4), std::nullopt);
    // Two Chinese characters already count 4, which reaches the limit, so just one remains.
    EXPECT_EQ(UITextInputManager::getString_ByMaxCount("中文ab", 4), "中");
    // The cut never leaves half a surrogate pair behind.
    EXPECT_EQ(UITextInputManager::getString_ByMaxCount("a\U0001F600b", 3), "a");
}

TEST(StringToolsTest, TimeAndDateTexts) {
    // The fraction of a second is cut off and not rounded: 65.9 is one minute and 5 seconds.
    EXPECT_EQ(StringTools::getTimeTextFromInterval(65.9), "01:05");
    // Minutes do not carry over into hours.
    EXPECT_EQ(StringTools::getTimeTextFromInterval(3600), "60:00");
    EXPECT_EQ(StringTools::getTimeTextFromInterval(0), "00:00");
    // The date text follows the default zone, so it is fixed here to make the answer the same on
    // any machine: the epoch is 08:00 in Shanghai. It is set again afterwards, or later tests
    // would inherit it.
    base::Date::setDefaultTimeZone("Asia/Shanghai");
    EXPECT_EQ(StringTools::getDateTimeString(0), "1970年01月01日 08:00");
    base::Date::setDefaultTimeZone("");
}

TEST(StringToolsTest, ChineseOnlyText) {
    EXPECT_TRUE(NSString_Valid::isChinese("中文"));
    // An empty text is not Chinese, although it holds no other character either.
    EXPECT_FALSE(NSString_Valid::isChinese(""));
    EXPECT_FALSE(NSString_Valid::isChinese("中a"));
    // The full-width comma does not count as a Chinese character.
    EXPECT_FALSE(NSString_Valid::isChinese("中，"));
}

}  // namespace
