#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "gfx/TextLayout.h"
#include "gfx/TextMeasurer.h"

using gfx::AttributedString;
using gfx::Font;
using gfx::LineBreakMode;
using gfx::Rect;
using gfx::Size;
using gfx::TextAttributes;
using gfx::TextContainer;
using gfx::TextLayout;

namespace {

// Every character is 10 points wide and every line 20 high with a 10-point font.
class FixedText : public ::testing::Test {
  protected:
    gfx::ScopedTextMeasurer measurer{std::make_shared<gfx::FixedAdvanceMeasurer>(1.0, 2.0)};
    TextAttributes attrs() {
        TextAttributes a;
        a.font = Font("Helvetica", 10);
        return a;
    }
    TextAttributes attrs(LineBreakMode mode,
                         gfx::TextAlignment align = gfx::TextAlignment::Natural) {
        TextAttributes a = attrs();
        gfx::ParagraphStyle ps;
        ps.lineBreakMode = mode;
        ps.alignment = align;
        a.paragraphStyle = ps;
        return a;
    }
    std::vector<std::string> lineTexts(const TextLayout& l) {
        std::vector<std::string> out;
        for (const auto& line : l.lines()) out.push_back(l.text().substring(line.range).string());
        return out;
    }
};

}  // namespace

TEST_F(FixedText, BoundingRectWrapsWordsAndSumsLines) {
    struct Case {
        const char* text;
        double width;
        double w, h;
    } cases[] = {
        {"hello", 0, 50, 20},
        {"hello world", 0, 110, 20},
        {"hello world", 60, 50, 40},  // breaks after the space, which hangs
        {"hello world", 110, 110, 20},
        {"a\nbb\n", 0, 20, 40},      // a final newline adds no line
        {"abcdefghij", 35, 30, 80},  // a long word breaks between characters
        {"你好世界", 25, 20, 40},    // Han text breaks between characters
        {"", 100, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Rect r = gfx::boundingRect(c.text, Size(c.width, 0),
                                   gfx::StringDrawingUsesLineFragmentOrigin, attrs());
        EXPECT_DOUBLE_EQ(r.width(), c.w);
        EXPECT_DOUBLE_EQ(r.height(), c.h);
    }
    // Without the line-fragment option the text is one line.
    Rect one = gfx::boundingRect("hello world", Size(60, 0), 0, attrs());
    EXPECT_DOUBLE_EQ(one.height(), 20);
    EXPECT_EQ(gfx::sizeWithFont("ab\nabc", Font("Helvetica", 10)), Size(30, 40));
}

TEST_F(FixedText, LinesRangesAndTruncation) {
    TextContainer c;
    c.size = {60, 0};
    TextLayout wrap(AttributedString("one two three", attrs()), c);
    EXPECT_EQ(lineTexts(wrap), (std::vector<std::string>{"one ", "two ", "three"}));
    EXPECT_FALSE(wrap.isTruncated());

    // A label: two lines at most, tail truncation of the last visible line.
    c.maximumNumberOfLines = 2;
    c.lineBreakMode = LineBreakMode::TruncateTail;
    TextLayout label(AttributedString("one two three four", attrs()), c);
    ASSERT_EQ(label.numberOfLines(), 2u);
    EXPECT_TRUE(label.isTruncated());
    const auto& last = label.lines()[1];
    EXPECT_TRUE(last.truncatedRange.found());
    EXPECT_EQ(last.range.end(), 18u);  // the cut line holds the rest of the text
    EXPECT_LE(last.usedRect.width(), 60);

    // Height limits: lines that do not fit are dropped; truncatesLastVisibleLine adds an ellipsis.
    TextContainer h;
    h.size = {60, 45};
    h.truncatesLastVisibleLine = true;
    TextLayout tall(AttributedString("one two three four", attrs()), h);
    EXPECT_EQ(tall.numberOfLines(), 2u);
    EXPECT_TRUE(tall.lines()[1].truncatedRange.found());
    Rect r = gfx::boundingRect(
        AttributedString("one two three four", attrs()), Size(60, 45),
        gfx::StringDrawingUsesLineFragmentOrigin | gfx::StringDrawingTruncatesLastVisibleLine);
    EXPECT_DOUBLE_EQ(r.height(), 40);
}

TEST_F(FixedText, TruncationModesOnOneLine) {
    struct Case {
        LineBreakMode mode;
        std::vector<std::string> pieces;  // drawn pieces, ellipsis included
    } cases[] = {
        {LineBreakMode::TruncateTail, {"abcd", "\u2026"}},
        {LineBreakMode::TruncateHead, {"\u2026", "ghij"}},
        {LineBreakMode::TruncateMiddle, {"ab", "\u2026", "ij"}},
        {LineBreakMode::Clip, {"abcdefghij"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        TextContainer tc;
        tc.size = {50, 0};
        TextLayout l(AttributedString("abcdefghij", attrs(c.mode)), tc);
        ASSERT_EQ(l.numberOfLines(), 1u);
        auto pieces = l.pieces();
        std::sort(pieces.begin(), pieces.end(),
                  [](const auto& a, const auto& b) { return a.origin.x < b.origin.x; });
        std::vector<std::string> got;
        for (const auto& p : pieces) got.push_back(AttributedString(p.text, {}).string());
        EXPECT_EQ(got, c.pieces);
        EXPECT_LE(l.usedRect().width(), 50);
    }
}

TEST_F(FixedText, HitTestingAndRangeRectsInUtf16Units) {
    // "a😀b你" : the emoji is two UTF-16 units but one 10-point character.
    TextContainer c;
    c.size = {1000, 0};
    TextLayout l(AttributedString("a\xF0\x9F\x98\x80"
                                  "b\xE4\xBD\xA0\nxy",
                                  attrs()),
                 c);
    ASSERT_EQ(l.text().length(), 8u);  // a, 2 units, b, 你, \n, x, y
    ASSERT_EQ(l.numberOfLines(), 2u);
    EXPECT_EQ(l.lines()[0].range, (base::Range{0, 6}));
    EXPECT_EQ(l.lines()[1].range, (base::Range{6, 2}));

    struct Hit {
        double x, y;
        size_t character, caret;
    } hits[] = {
        {2, 5, 0, 0},     // left part of "a"
        {8, 5, 0, 1},     // right part of "a": caret after it
        {13, 5, 1, 1},    // inside the emoji
        {18, 5, 1, 3},    // caret after the emoji skips both units
        {33, 5, 4, 4},    // 你
        {500, 5, 4, 5},   // beyond the line end: last character, caret before the newline
        {12, 25, 7, 7},   // second line, "y"
        {-5, 100, 6, 6},  // below everything: last line, first character
    };
    for (const auto& h : hits) {
        SCOPED_TRACE(::testing::Message() << h.x << "," << h.y);
        EXPECT_EQ(l.characterIndexAtPoint({h.x, h.y}), h.character);
        EXPECT_EQ(l.caretIndexAtPoint({h.x, h.y}), h.caret);
    }
    EXPECT_EQ(l.boundingRectForRange({1, 2}), Rect(10, 0, 10, 20));
    EXPECT_EQ(l.boundingRectForRange({3, 5}), Rect(0, 0, 40, 40));  // spans both lines
    EXPECT_EQ(l.rectsForRange({3, 5}).size(), 2u);
    EXPECT_TRUE(l.boundingRectForRange(base::Range::notFound()).isNull());
    EXPECT_EQ(l.locationForCharacter(4), gfx::Point(30, 16));
    EXPECT_EQ(l.lineFragmentRectForCharacter(7), Rect(0, 20, 1000, 20));
}

TEST_F(FixedText, AlignmentSpacingIndentsAndInsets) {
    TextContainer c;
    c.size = {100, 0};
    TextLayout centred(
        AttributedString("abcd", attrs(LineBreakMode::WordWrap, gfx::TextAlignment::Center)), c);
    EXPECT_EQ(centred.usedRect(), Rect(30, 0, 40, 20));
    TextLayout right(
        AttributedString("abcd", attrs(LineBreakMode::WordWrap, gfx::TextAlignment::Right)), c);
    EXPECT_EQ(right.usedRect().minX(), 60);

    c.size = {90, 0};
    TextLayout justified(AttributedString("aa bb cc dd", attrs(LineBreakMode::WordWrap,
                                                               gfx::TextAlignment::Justified)),
                         c);
    ASSERT_EQ(justified.numberOfLines(), 2u);
    EXPECT_DOUBLE_EQ(justified.lines()[0].usedRect.width(), 90);  // stretched
    EXPECT_DOUBLE_EQ(justified.lines()[1].usedRect.width(), 20);  // last line is not

    TextAttributes spaced = attrs();
    gfx::ParagraphStyle ps;
    ps.lineSpacing = 5;
    ps.firstLineHeadIndent = 20;
    spaced.paragraphStyle = ps;
    c.size = {60, 0};
    TextLayout l(AttributedString("aaa bbb", spaced), c);
    ASSERT_EQ(l.numberOfLines(), 2u);
    EXPECT_DOUBLE_EQ(l.lines()[0].usedRect.minX(), 20);
    EXPECT_DOUBLE_EQ(l.lines()[1].rect.minY(), 25);
    EXPECT_DOUBLE_EQ(l.usedRect().height(), 45);  // no spacing after the last line

    // Kerning widens each character; a text view's insets and padding move the text.
    TextAttributes kerned = attrs();
    kerned.kern = 2;
    EXPECT_EQ(gfx::sizeWithAttributes("abc", kerned).width, 36);
    TextContainer tv;
    tv.size = {200, 0};
    tv.insets = {8, 4, 8, 4};
    tv.lineFragmentPadding = 5;
    TextLayout view(AttributedString("ab\n", attrs()), tv);
    EXPECT_EQ(view.usedRect(), Rect(9, 8, 20, 20));
    EXPECT_FALSE(view.extraLineFragmentRect().isNull());
    EXPECT_EQ(view.contentSize(), Size(208, 56));  // 8 + two lines + 8
}

TEST_F(FixedText, ExclusionRectsPushTextAside) {
    TextContainer c;
    c.size = {100, 0};
    c.exclusionRects = {Rect(0, 0, 40, 30)};  // covers the first two lines on the left
    TextLayout l(AttributedString("aaaaa bbbbb ccccc", attrs()), c);
    ASSERT_GE(l.numberOfLines(), 3u);
    EXPECT_DOUBLE_EQ(l.lines()[0].usedRect.minX(), 40);
    EXPECT_DOUBLE_EQ(l.lines()[1].usedRect.minX(), 40);
    EXPECT_DOUBLE_EQ(l.lines()[2].usedRect.minX(), 0);
}

TEST(AttributedString, RunsMergeSplitAndEdit) {
    TextAttributes red;
    red.foregroundColor = gfx::Color::red();
    TextAttributes big;
    big.font = Font("Helvetica", 30);
    AttributedString s("hello world", {});
    s.addAttributes(red, {0, 5});
    s.addAttributes(big, {3, 5});
    ASSERT_EQ(s.runs().size(), 4u);
    base::Range eff;
    auto at4 = s.attributesAt(4, &eff);
    EXPECT_EQ(eff, (base::Range{3, 2}));
    EXPECT_EQ(at4.foregroundColor, gfx::Color::red());
    EXPECT_EQ(at4.font->pointSize(), 30);
    s.setAttributes({}, {0, 100});  // clamped to the text
    EXPECT_EQ(s.runs().size(), 1u);

    AttributedString t("ab", red);
    t.append("cd", red);
    EXPECT_EQ(t.runs().size(), 1u);
    t.replaceCharacters({1, 2}, "\xF0\x9F\x98\x80");  // b,c -> emoji (2 units)
    EXPECT_EQ(t.string(),
              "a\xF0\x9F\x98\x80"
              "d");
    EXPECT_EQ(t.length(), 4u);
    EXPECT_EQ(t.attributesAt(2).foregroundColor, gfx::Color::red());
    EXPECT_EQ(t.substring({1, 2}).string(), "\xF0\x9F\x98\x80");
    // Invalid UTF-8 becomes a replacement character instead of failing.
    EXPECT_EQ(AttributedString("a\xFF").length(), 2u);
}

TEST(TextPango, ChineseMeasuresWiderThanZeroAndWraps) {
    TextAttributes a;
    a.font = Font("PingFangSC-Regular", 20);
    Size one = gfx::sizeWithAttributes("你好", a);
    EXPECT_GT(one.width, 30);
    EXPECT_GT(one.height, 20);
    Size latin = gfx::sizeWithAttributes("ab", a);
    EXPECT_GT(one.width, latin.width);
    Rect wrapped = gfx::boundingRect("你好世界你好世界", Size(one.width + 1, 0),
                                     gfx::StringDrawingUsesLineFragmentOrigin, a);
    EXPECT_NEAR(wrapped.height(), 4 * one.height, 0.01);
}

// The measurer's caches let go of their oldest texts one by one once full (thousands of chat
// rows fill them): a text measured again after they turned over measures as it did.
TEST(TextPango, MeasuresAlikeAfterTheCachesTurnOver) {
    TextAttributes a;
    a.font = Font::systemFont(16);
    const std::string first = "Question 0: which page is the homework on?";
    const Size before = gfx::sizeWithAttributes(first, a);
    for (int i = 1; i <= 4200; ++i)
        gfx::sizeWithAttributes("Question " + std::to_string(i) + ": which page?", a);
    const Size after = gfx::sizeWithAttributes(first, a);
    EXPECT_GT(before.width, 100);
    EXPECT_EQ(after.width, before.width);
    EXPECT_EQ(after.height, before.height);
}
