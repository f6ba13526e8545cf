// The logic-tree markup: how a unit line is read, how a passage splits into sentences and units,
// and how a unit's text is styled (underlines, brackets, sizes on tablet and phone).

#include "src/pages/LongSentenceParser.h"

#include <gtest/gtest.h>

#include "gfx/AttributedString.h"
#include "src/pages/LongSentenceInfo.h"
#include "ui/DeviceProfile.h"

namespace {

class LongSentenceParserTest : public ::testing::Test {
  protected:
    void SetUp() override { ui::DeviceProfile::resetForTesting(); }
    void TearDown() override { ui::DeviceProfile::resetForTesting(); }
};

TEST_F(LongSentenceParserTest, UnitLineGivesKindDepthAndTextWithoutMarks) {
    struct Case {
        const char* line;
        std::int64_t type;
        std::int32_t depth;
        const char* text;
    } cases[] = {
        {"*The man", 1, 0, "The man"},
        {"^and then", 0, 0, "and then"},
        {">who lives here", 2, 1, "who lives here"},
        {">>>that we saw", 2, 3, "that we saw"},
        {">", 2, 1, ""},
        {"plain words", 0, 0, "plain words"},
        {" *not a trunk", 0, 0, " *not a trunk"},
        {"*>mixed", 1, 0, ">mixed"},  // only the first mark counts
        {"[^1]: a note", 0, 0, "[^1]: a note"},
        {"", 0, 0, ""},
    };
    for (const auto& c : cases) {
        auto info = LongSentenceInfo::initWithString(c.line);
        EXPECT_EQ(info.type, c.type) << c.line;
        EXPECT_EQ(info.symbleCount, c.depth) << c.line;
        EXPECT_EQ(info.text, c.text) << c.line;
    }
}

TEST_F(LongSentenceParserTest, PassageSplitsIntoSentencesAndLines) {
    using List = std::vector<std::string>;
    struct Case {
        const char* text;
        List sentences;
    } articles[] = {
        {"*A\n>b//*C", {"*A\n>b", "*C"}},
        {"//*A////*B//", {"*A", "*B"}},
        {"", {}},
        {"no separator", {"no separator"}},
        {"a/b", {"a/b"}},
        {"x///y", {"x", "/y"}},
    };
    for (const auto& c : articles)
        EXPECT_EQ(LongSentenceParser::parseArticle(c.text), c.sentences) << c.text;

    struct LineCase {
        const char* sentence;
        List lines;
    } sentences[] = {
        {"*A\n\n>b\r\n^c\n", {"*A", ">b", "^c"}},
        {"\n\n", {}},
        {"one", {"one"}},
    };
    for (const auto& c : sentences)
        EXPECT_EQ(LongSentenceParser::parseLongSentence(c.sentence), c.lines) << c.sentence;
}

TEST_F(LongSentenceParserTest, PlainTextAndUnitsLoseTheTreeMarks) {
    const char* tree = "*The boy\n>who[^1] ran\n>>fast\n^came home.\n[^1]: a note//\n*He slept. \n";
    EXPECT_EQ(LongSentenceParser::parseArticleToSentence(tree),
              "The boy\nwho[^1] ran\nfast\ncame home.\n[^1]: a note\nHe slept. ");
    EXPECT_EQ(LongSentenceParser::parseArticleToSentenceUnit(tree),
              (std::vector<std::string>{"The boy ", "who[^1] ran ", "fast ", "came home. ",
                                        "\n[^1]: a note ", "He slept. "}));
    EXPECT_EQ(LongSentenceParser::parseArticleToSentence(""), "");
    EXPECT_TRUE(LongSentenceParser::parseArticleToSentenceUnit("// \n//").empty());
}

TEST_F(LongSentenceParserTest, UnderlinePairsAndBracketsShapeTheText) {
    struct Case {
        const char* text;
        const char* shown;
        std::vector<base::Range> underlined;  // UTF-16 ranges
    } cases[] = {
        {"the _old_ man", "the old man", {{4, 3}}},
        {"_a_ and _b_", "a and b", {{0, 1}, {6, 1}}},
        {"__", "", {}},
        // A lone "_" keeps itself and all that follows, none of it underlined.
        {"one _two three", "one _two three", {}},
        {"_x_ then _y", "x then _y", {{0, 1}}},
        {"((aside)) text", "(aside) text", {}},
        {"_((in))_", "(in)", {{0, 4}}},
        {"(single)", "(single)", {}},
        {"“中文_词_”", "“中文词”", {{3, 1}}},
    };
    for (const auto& c : cases) {
        auto text = LongSentenceParser::makeAttributeString_withUnitType_scale(c.text, 0, 1.0);
        ASSERT_TRUE(text) << c.text;
        EXPECT_EQ(text->string(), c.shown) << c.text;
        std::vector<base::Range> got;
        for (const auto& run : text->runs())
            if (run.attributes.underlineStyle == gfx::UnderlineStyle::Single)
                got.push_back(run.range);
        EXPECT_EQ(got, c.underlined) << c.text;
    }
    EXPECT_FALSE(LongSentenceParser::makeAttributeString_withUnitType_scale("", 1, 1.0));
}

TEST_F(LongSentenceParserTest, KindScaleAndDeviceChooseFontAndColour) {
    struct Case {
        const char* device;
        std::int64_t kind;
        double scale;
        double size;
        gfx::Color colour;
    } cases[] = {
        {"tablet", 0, 1.0, 36, gfx::Color::white()},
        {"tablet", 1, 1.0, 42, gfx::Color::fromRGB255(252, 189, 0)},
        {"tablet", 2, 1.0, 32, gfx::Color::white()},
        {"tablet", 1, 1.6, 42 * 1.6, gfx::Color::fromRGB255(252, 189, 0)},
        {"phone-4.7", 0, 1.2, 36 * 1.2 * 0.5, gfx::Color::white()},
        {"phone-4", 2, 1.0, 16, gfx::Color::white()},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(ui::DeviceProfile::select(c.device));
        auto text =
            LongSentenceParser::makeAttributeString_withUnitType_scale("a _b_", c.kind, c.scale);
        ASSERT_TRUE(text);
        for (const auto& run : text->runs()) {
            ASSERT_TRUE(run.attributes.font);
            EXPECT_EQ(run.attributes.font->fontName(), "Gill Sans") << c.device;
            EXPECT_DOUBLE_EQ(run.attributes.font->pointSize(), c.size) << c.device << c.kind;
            EXPECT_EQ(run.attributes.foregroundColor, c.colour) << c.device << c.kind;
            EXPECT_EQ(run.attributes.backgroundColor, gfx::Color::clear());
        }
    }
}

}  // namespace
