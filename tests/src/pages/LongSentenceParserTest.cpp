// The logic-tree markup: how a unit line is read, how a passage splits into sentences and units,
// and how a unit's text is styled (underlines, brackets, sizes on tablet and phone).

#include "src/pages/LongSentenceParser.h"

#include <gtest/gtest.h>

#include "gfx/AttributedString.h"
#include "src/pages/LongSentenceInfo.h"
#include "ui/DeviceProfile.h"
#include "ui/TextView.h"

namespace {

// The selected device is state shared by the whole process, and font sizes depend on it. Resetting
// it both before and after each test keeps a phone chosen in one test from halving the sizes
// expected in another.
class LongSentenceParserTest : public ::testing::Test {
  protected:
    void SetUp() override { ui::DeviceProfile::resetForTesting(); }
    void TearDown() override { ui::DeviceProfile::resetForTesting(); }
};

TEST_F(LongSentenceParserTest, UnitLineGivesKindDepthAndTextWithoutMarks) {
    // The first character decides the kind: "*" gives 1, ">" gives 2, and "^" or no mark gives 0.
    // Depth is the length of the leading run of ">", so ">>>that we saw" has depth 3. Only that
    // mark or run is removed: ">*x" keeps its "*", and a leading blank makes " *not a trunk" plain
    // text.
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
        {">>>", 2, 3, ""},
        {">*x", 2, 1, "*x"},
        {"^*x", 0, 0, "*x"},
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

    // Within a sentence the cut is at line ends. Empty lines vanish, and the carriage return of a
    // "\r\n" ending does not stay on the unit: ">b\r\n" gives ">b".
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
    // The units joined: each ends in its blank, and the footnote line is a unit like the others
    // (no empty line before it).
    EXPECT_EQ(LongSentenceParser::parseArticleToSentence(tree),
              "The boy \nwho[^1] ran \nfast \ncame home. \n[^1]: a note \nHe slept. ");
    // These are the same units before joining. The joined form puts a line break between units and
    // none after the last, so it ends in the blank of "He slept. ".
    EXPECT_EQ(LongSentenceParser::parseArticleToSentenceUnit(tree),
              (std::vector<std::string>{"The boy ", "who[^1] ran ", "fast ", "came home. ",
                                        "[^1]: a note ", "He slept. "}));
    EXPECT_EQ(LongSentenceParser::parseArticleToSentence(""), "");
    // A line of blanks is a unit too: trimmed, then its one blank.
    EXPECT_EQ(LongSentenceParser::parseArticleToSentenceUnit("// \n//"),
              (std::vector<std::string>{" "}));
    EXPECT_EQ(LongSentenceParser::parseArticleToSentence("a\n \nb"), "a \n \nb ");

    // Marks inside a unit go too, so the plain text never shows "_" or doubled brackets, and a
    // one-digit reference takes the footnote form.
    struct Case {
        // In the second case ">>a>b" loses its leading marks and the inner ">" as well, leaving
        // "ab". The third shows the order of trimming: blanks, tab and line end go first, then the
        // single closing blank is added.
        const char* tree;
        const char* plain;
    } cases[] = {
        {"*The man//>who came\n^home", "The man \nwho came \nhome "},
        {"*the _old_ ((grey)) man[2]\n>>a>b", "the old grey man[^2] \nab "},
        {"  padded\t\r\n", "padded "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LongSentenceParser::parseArticleToSentence(c.tree), c.plain) << c.tree;
}

TEST_F(LongSentenceParserTest, SeparatorsKeepBlankPartsAndHelpersStripMarks) {
    using List = std::vector<std::string>;
    // Only truly empty parts are dropped, so the part holding one blank survives. An empty text
    // gives an empty list, and an empty separator gives the whole text back as one part.
    EXPECT_EQ(LongSentenceParser::parseString_bySeperator("a\n \n\nb", "\n"),
              (List{"a", " ", "b"}));
    EXPECT_EQ(LongSentenceParser::parseString_bySeperator("", "//"), List{});
    EXPECT_EQ(LongSentenceParser::parseString_bySeperator("abc", ""), List{"abc"});
    // Each doubled bracket shrinks to a single one in one pass, without looking again at the
    // result: "(((x)))" becomes "((x))", not "(x)". An opening pair with no partner is shortened
    // too, and the underline helper removes a lone "_" as well as paired ones.
    EXPECT_EQ(LongSentenceParser::dealWithBracket("(((x))) ((y"), "((x)) (y");
    EXPECT_EQ(LongSentenceParser::dealwithUnderline("_a_ b_"), "a b");
}

TEST_F(LongSentenceParserTest, UnderlinePairsAndBracketsShapeTheText) {
    // Ranges are start and length in the text as shown, after the marks are gone. In "the _old_
    // man" the word moves from index 5 to 4, giving {4, 3}. In the Chinese case the opening quote
    // and two characters come first, so the underlined one sits at {3, 1}.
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
    // An empty input gives no string at all. That differs from "__" above, which gives a string
    // object whose text is empty.
    EXPECT_FALSE(LongSentenceParser::makeAttributeString_withUnitType_scale("", 1, 1.0));
}

TEST_F(LongSentenceParserTest, KindScaleAndDeviceChooseFontAndColour) {
    // The size is a base for the kind (36, 42 or 32 for kinds 0, 1 and 2) times the scale, halved
    // on a phone. Kind 0 at scale 1.2 on a phone gives 36 * 1.2 * 0.5 = 21.6.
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
        // The device has to be chosen before the text is made, since the size is worked out from
        // the device current at that moment.
        ASSERT_TRUE(ui::DeviceProfile::select(c.device));
        auto text =
            LongSentenceParser::makeAttributeString_withUnitType_scale("a _b_", c.kind, c.scale);
        ASSERT_TRUE(text);
        // The sample has a plain part and an underlined part. Checking every run makes sure that
        // underlining does not cost a run its font or colours.
        for (const auto& run : text->runs()) {
            ASSERT_TRUE(run.attributes.font);
            EXPECT_EQ(run.attributes.font->fontName(), "Gill Sans") << c.device;
            EXPECT_DOUBLE_EQ(run.attributes.font->pointSize(), c.size) << c.device << c.kind;
            EXPECT_EQ(run.attributes.foregroundColor, c.colour) << c.device << c.kind;
            EXPECT_EQ(run.attributes.backgroundColor, gfx::Color::clear());
        }
    }
}

TEST_F(LongSentenceParserTest, UnknownKindGetsNoStyleButKeepsItsUnderlines) {
    auto text = LongSentenceParser::makeAttributeString_withUnitType("a _b_", 5);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->string(), "a b");
    for (const auto& run : text->runs()) {
        EXPECT_FALSE(run.attributes.font);
        EXPECT_FALSE(run.attributes.foregroundColor);
        EXPECT_FALSE(run.attributes.backgroundColor);
    }
    // Index 2 of "a b" is the "b", which keeps its underline even though kind 5 brings no font or
    // colours.
    EXPECT_EQ(text->attributesAt(2).underlineStyle, gfx::UnderlineStyle::Single);
}

TEST_F(LongSentenceParserTest, TextViewTakesPlainTextAndTheKindsStyle) {
    // The text view has its own base sizes: 17.934, 20.496 and 16.226 for kinds 0, 1 and 2, again
    // scaled and halved on a phone. Unit marks are not stripped here, so the leading "*" stays.
    // Unlike the styled string, a lone "_" is removed: "odd _kind" shows as "odd kind".
    struct Case {
        const char* device;
        const char* text;
        std::int64_t kind;
        double scale;
        const char* shown;  // nullptr: the view keeps "before"
        double size;        // 0: font untouched
        gfx::Color colour;
    } cases[] = {
        {"tablet", "*((so)) _he_ left", 1, 1.0, "*(so) he left", 20.496,
         gfx::Color::fromRGB255(252, 189, 0)},
        {"tablet", "x", 2, 2.0, "x", 16.226 * 2, gfx::Color::white()},
        {"phone-4.7", "x", 0, 1.0, "x", 17.934 * 0.5, gfx::Color::white()},
        {"tablet", "odd _kind", 7, 1.0, "odd kind", 0, gfx::Color::black()},
        {"tablet", "", 1, 1.0, nullptr, 0, gfx::Color::black()},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(ui::DeviceProfile::select(c.device));
        auto view = ui::TextView::create({0, 0, 200, 100});
        // Known starting values make an untouched property visible. An unknown kind still replaces
        // the text but leaves font and colour alone, and an empty text changes nothing.
        view->setText("before");
        view->setTextColor(gfx::Color::black());
        view->setFont(gfx::Font("Helvetica", 11));
        LongSentenceParser::setTextView_markedString_withUnitType_scale(view, c.text, c.kind,
                                                                        c.scale);
        EXPECT_EQ(view->text(), c.shown ? c.shown : "before") << c.text;
        EXPECT_EQ(view->textColor(), c.colour) << c.text;
        if (c.size > 0) {
            EXPECT_EQ(view->font().fontName(), "Gill Sans") << c.text;
            EXPECT_DOUBLE_EQ(view->font().pointSize(), c.size) << c.text;
        } else {
            EXPECT_EQ(view->font().fontName(), "Helvetica") << c.text;
        }
    }
    // A missing view must be tolerated: the call just has to return.
    LongSentenceParser::setTextView_markedString_withUnitType(nullptr, "x", 0);
}

}  // namespace
