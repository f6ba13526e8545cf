/*
 * Checks the Regex wrapper: options, captures, replacement templates, escaping and invalid
 * patterns. Positions are counted in UTF-16 units although the texts are UTF-8, so characters
 * outside the basic plane count as two. Errors are kept in the object or an optional string, and
 * the text then comes back unchanged.
 */
#include "base/Regex.h"

#include <gtest/gtest.h>

namespace base {
namespace {

TEST(Regex, OptionsAnchorsAndLookAround) {
    struct Case {
        const char* pattern;
        unsigned options;
        const char* text;
        std::size_t matches;
    } cases[] = {
        {"^ab", Regex::None, "ab\nab", 1},
        {"^ab", Regex::MultiLine, "ab\nab", 2},
        {"ab$", Regex::MultiLine, "ab\r\nab", 2},
        {"a.b", Regex::None, "a\nb", 0},
        {"a.b", Regex::DotAll, "a\nb", 1},
        {"hello", Regex::None, "HeLLo hello", 1},
        {"hello", Regex::CaseInsensitive, "HeLLo hello", 2},
        {"\\bcat(?=s\\b)", Regex::None, "cat cats catsup", 1},
        {"(?<!re)do", Regex::None, "redo do undo", 2},
        {"\\p{Han}+", Regex::None, "abc中文def汉字", 2},
        {"a b # comment", Regex::IgnoreWhitespace, "ab", 1},
        {"x*", Regex::None, "abc", 4},  // empty matches advance instead of looping
    };
    // With x* on "abc" there is an empty match at each of the positions 0 to 3, hence 4. The
    // look-behind skips the "do" of "redo" but accepts the one in "undo".
    for (const auto& c : cases) {
        Regex re(c.pattern, c.options);
        ASSERT_TRUE(re.isValid()) << re.error();
        EXPECT_EQ(re.numberOfMatches(c.text), c.matches) << c.pattern << " in " << c.text;
    }
    EXPECT_TRUE(Regex("^[a-z]+$").matchesEntirely("abc"));
    EXPECT_FALSE(Regex("[a-z]+").matchesEntirely("abc1"));
    EXPECT_TRUE(Regex("[a-z]+").hasMatch("1abc"));
}

TEST(Regex, CaptureGroupsAsUtf16RangesAndTexts) {
    Regex re("(\\d+)(x)?-(\\p{Han}+)");
    ASSERT_EQ(re.numberOfCaptureGroups(), 3u);
    auto matches = re.allMatches("😀12-中文 7x-书");
    ASSERT_EQ(matches.size(), 2u);
    // The emoji fills units 0 and 1, so the match starts at 2. Group 3 follows "12-" and starts at
    // 5.
    EXPECT_EQ(matches[0].range(), (Range{2, 5}));
    EXPECT_EQ(matches[0].text(), "12-中文");
    EXPECT_EQ(matches[0].text(1), "12");
    EXPECT_EQ(matches[0].range(2), Range::notFound());  // the optional group took no part
    EXPECT_EQ(matches[0].text(2), "");
    EXPECT_EQ(matches[0].range(3), (Range{5, 2}));
    EXPECT_EQ(matches[1].text(2), "x");
    EXPECT_EQ(matches[1].range(3), (Range{11, 1}));  // the emoji counts 2
    // A group number beyond the pattern's three gives notFound.
    EXPECT_EQ(matches[1].range(9), Range::notFound());

    // Unit 3 lies between "1" and "2", so the search finds only "2".
    auto second = re.firstMatch("😀12-中文 7x-书", 3);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->text(1), "2");
    EXPECT_FALSE(re.firstMatch("12-中", 99));
}

TEST(Regex, ReplaceAllWithTemplates) {
    Regex re("(\\w+)@(\\w+)");
    EXPECT_EQ(re.replaceAll("a@b, c@d", "$2 at $1"), "b at a, d at c");
    EXPECT_EQ(re.replaceAll("a@b", "\\$1"), "$1");
    EXPECT_EQ(Regex("apple", Regex::CaseInsensitive).replaceAll("Apple APPLE", "pear"),
              "pear pear");
    EXPECT_EQ(re.replaceAll("no match", "$1"), "no match");

    std::string error;
    // The pattern has two groups, so $7 is an error and nothing is replaced.
    EXPECT_EQ(re.replaceAll("a@b", "$7", &error), "a@b");
    EXPECT_FALSE(error.empty());

    std::string literal = "1+1=2? (yes) $5 a.b";
    Regex exact(Regex::escapedPattern(literal));
    ASSERT_TRUE(exact.isValid()) << exact.error();
    EXPECT_TRUE(exact.matchesEntirely(literal));
    // An unescaped dot would also match the "x" here.
    EXPECT_FALSE(exact.hasMatch("1+1=2? (yes) $5 axb"));
    EXPECT_EQ(Regex("x").replaceAll("x", Regex::escapedTemplate("$1\\")), "$1\\");
}

TEST(Regex, InvalidPatternIsAnErrorThatMatchesNothing) {
    for (const char* bad : {"(", "[a-", "a{2,1}", "*a", "(?<name"}) {
        Regex re(bad);
        // Matching and replacing remain callable on a pattern that failed to compile, so callers
        // get no match or the original text.
        EXPECT_FALSE(re.isValid()) << bad;
        EXPECT_NE(re.error().find("invalid pattern"), std::string::npos) << bad;
        EXPECT_FALSE(re.hasMatch("anything"));
        EXPECT_TRUE(re.allMatches("(((").empty());
        EXPECT_EQ(re.replaceAll("text", "x"), "text");
    }
}

}  // namespace
}  // namespace base
