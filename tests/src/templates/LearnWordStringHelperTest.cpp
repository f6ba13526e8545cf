// The word card text cut into spelling units: the English part before a Chinese part, bracketed
// notes, ideographic spaces, syllable dots and hyphens, phrases and sentences.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/templates/student/LearnWordStringHelper.h"

namespace learn_word_string_helper_test {

struct Case {
    const char* text;
    std::vector<std::string> units;
    const char* answer;
    bool isPhrase;
    bool isPureWords;
};

TEST(LearnWordStringHelperTest, CutsWordCardTextsIntoUnitsAnswerAndFlags) {
    const std::vector<Case> cases = {
        {"apple 苹果", {"a", "p", "p", "l", "e"}, "apple", false, false},
        {"apple", {"a", "p", "p", "l", "e"}, "apple", false, true},
        {"ap·ple", {"ap", "ple"}, "apple", false, false},
        {"well-known", {"well", "known"}, "wellknown", false, false},
        {"look at 看", {"look", "at"}, "look at", true, false},
        {"so...that 如此……以至于", {"so", "...", "that"}, "so ... that", true, false},
        {"so ... that 如此", {"so", "...", "that"}, "so ... that", true, false},
        {"Thank you.  谢谢", {"Thank", "you", "."}, "Thank you .", false, false},
        {"Come here!  过来", {"Come", "here", "!"}, "Come here !", false, false},
        // After ".", "?" or "!" and one space no English part is found: the first word counts.
        {"Thank you. 谢谢", {"T", "h", "a", "n", "k"}, "Thank", false, true},
        {"How are you? 你好吗", {"H", "o", "w"}, "How", false, true},
        {"Hello! 你好", {"H", "e", "l", "l", "o", "!"}, "Hello!", false, true},
        {"look (at) 看", {"l", "o", "o", "k"}, "look", false, false},
        {"(at)look", {"l", "o", "o", "k"}, "look", false, true},
        {"苹果 apple", {"苹", "果"}, "苹果", false, true},
        {"go\u3000走", {"g", "o"}, "go", false, false},
        // A Chinese part makes a marked word plain letters, its dots and hyphens included.
        {"ap·ple 苹果", {"a", "p", "·", "p", "l", "e"}, "ap·ple", false, false},
        // Two spaces in a row keep an empty unit.
        {"look  at 看", {"look", "", "at"}, "look  at", true, false},
        // A character past U+FFFF stays one unit, and never marks a Chinese part.
        {"a😀b", {"a", "😀", "b"}, "a😀b", false, true},
        {"ok \U0001F600", {"o", "k"}, "ok", false, true},
        {"", {}, "", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        LearnWordStringHelper helper;
        EXPECT_EQ(helper.splitWordString(c.text), c.units);
        EXPECT_EQ(helper.rightAnswer(), c.answer);
        EXPECT_EQ(helper.isPhrase(), c.isPhrase);
        EXPECT_EQ(helper.isPureWords(), c.isPureWords);
    }
}

TEST(LearnWordStringHelperTest, BracketsAndWhiteSpace) {
    EXPECT_EQ(LearnWordStringHelper::deleteBrackets("look (at) now (x)"), "look now (x)");
    EXPECT_EQ(LearnWordStringHelper::deleteBrackets("(at)look"), "look");
    EXPECT_EQ(LearnWordStringHelper::deleteBrackets("look (at"), "look (at");
    EXPECT_EQ(LearnWordStringHelper::deleteBrackets("a) b (c"), "a) b (c");
    EXPECT_EQ(LearnWordStringHelper::deleteMutableWhiteSpaceBy("\n apple \t\n"), "apple");
    EXPECT_TRUE(LearnWordStringHelper::isLetter("Q"));
    EXPECT_FALSE(LearnWordStringHelper::isLetter("é"));
    EXPECT_FALSE(LearnWordStringHelper::isLetter("ab"));
}

}  // namespace learn_word_string_helper_test
