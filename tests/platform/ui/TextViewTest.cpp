// Text view layout with the fixed-advance measurer (10-pt font: 5 points a character, 12-point
// lines): content size, index at a point, line fragments, exclusion rects, scrolling to a range,
// and the text view's own editing rules (typing attributes, newline interception, read-only).

#include <memory>
#include <string>

#include "TextTestSupport.h"
#include "gfx/TextLayout.h"
#include "gfx/TextMeasurer.h"
#include "ui/TextView.h"

using namespace ui;
using base::Range;
using gfx::Point;
using gfx::Rect;

namespace {

struct TextViewTest : texttest::TextInputFixture {
    gfx::ScopedTextMeasurer measurer{std::make_shared<gfx::FixedAdvanceMeasurer>(0.5, 1.2)};

    // 110 wide: 100 of text area after the 5-point padding on each side, 20 characters a line.
    std::shared_ptr<TextView> makeView(const std::string& text, double height = 200) {
        auto v = TextView::create({0, 0, 110, height});
        v->setFont(gfx::Font::systemFont(10));
        v->setText(text);
        return v;
    }
};

TEST_F(TextViewTest, ContentSizeAndHitTestingFollowTheLayout) {
    auto v = makeView(std::string(50, 'x'));  // one long word: broken between characters
    auto& lm = v->layoutManager();
    EXPECT_EQ(lm.numberOfLines(), 3u);
    EXPECT_EQ(lm.numberOfGlyphs(), 50u);
    EXPECT_EQ(v->contentSize(), (gfx::Size{110, 8 + 3 * 12 + 8}));
    EXPECT_EQ(v->sizeThatFits({220, 0}), (gfx::Size{220, 8 + 2 * 12 + 8}));

    struct Case {
        Point point;  // text container coordinates
        size_t index;
    };
    const Case cases[] = {
        {{5 + 5 * 3 + 1, 12 + 1}, 23},  // fourth character of the second line
        {{5 + 5 * 3 + 4.9, 1}, 3},      // right part of a character still counts as it
        {{-20, 30}, 40},                // left of the text: first character of the line
        {{500, 13}, 39},                // right of the line: its last character
        {{5, 1000}, 40},                // below the text: the last line
    };
    for (const auto& c : cases) {
        EXPECT_EQ(lm.glyphIndexForPoint_inTextContainer(c.point), c.index)
            << c.point.x << "," << c.point.y;
    }
    double fraction = -1;
    EXPECT_EQ(lm.characterIndexForPoint_inTextContainer_fractionOfDistanceBetweenInsertionPoints(
                  {5 + 5 * 3 + 1, 13}, &fraction),
              23u);
    EXPECT_NEAR(fraction, 0.2, 1e-9);

    Range line;
    EXPECT_TRUE(gfx::nearlyEqual(lm.lineFragmentRectForGlyphAtIndex_effectiveRange(25, &line),
                                 Rect{0, 12, 110, 12}));
    EXPECT_EQ(line, (Range{20, 20}));
    EXPECT_NEAR(lm.locationForGlyphAtIndex(23).x, 5 + 15, 1e-9);
    EXPECT_NEAR(lm.locationForGlyphAtIndex(23).y, 9.6, 1e-9);  // the baseline, 80% down the line
    EXPECT_TRUE(gfx::nearlyEqual(lm.boundingRectForGlyphRange_inTextContainer({18, 4}),
                                 Rect{5, 0, 100, 24}));
    EXPECT_TRUE(gfx::nearlyEqual(lm.usedRectForTextContainer(), Rect{5, 0, 100, 36}));

    // Insets move the text but not the container coordinates.
    v->setTextContainerInset({20, 10, 4, 10});
    EXPECT_EQ(v->contentSize(), (gfx::Size{110, 20 + 4 * 12 + 4}));  // 80 wide: 16 a line
    EXPECT_EQ(lm.glyphIndexForPoint_inTextContainer({5 + 1, 12 + 1}), 16u);
    EXPECT_EQ(v->caretRectForPosition(16).minX(), 10 + 5);
}

TEST_F(TextViewTest, ExclusionPathsPushTextAside) {
    auto v = makeView(std::string(40, 'x'));
    ASSERT_EQ(v->layoutManager().numberOfLines(), 2u);

    // A 50-wide block over the first line's left half: that line holds 10 characters after it.
    v->setExclusionPaths({{0, 0, 50, 12}});
    auto& lm = v->layoutManager();
    Range first;
    Rect r = lm.lineFragmentUsedRectForGlyphAtIndex_effectiveRange(0, &first);
    EXPECT_GE(r.minX(), 50);
    EXPECT_EQ(first.length, 11u);  // 50..105
    EXPECT_EQ(lm.numberOfLines(), 3u);
    EXPECT_EQ(v->contentSize().height, 8 + 3 * 12 + 8);

    // A block as wide as the view skips the band entirely.
    v->setExclusionPaths({{0, 0, 110, 24}});
    EXPECT_GE(lm.lineFragmentRectForGlyphAtIndex_effectiveRange(0).minY(), 24);
    v->setExclusionPaths({});
    EXPECT_EQ(lm.numberOfLines(), 2u);
}

TEST_F(TextViewTest, ScrollsRangesIntoViewAndKeepsIndicatorRequests) {
    std::string text;
    for (int i = 0; i < 40; ++i) text += "line" + std::to_string(i) + "\n";
    auto v = makeView(text, 60);
    ASSERT_GT(v->contentSize().height, 400);
    EXPECT_EQ(v->contentOffset(), (Point{0, 0}));

    auto& lm = v->layoutManager();
    size_t at = text.find("line30");
    v->scrollRangeToVisible({at, 6});
    Rect target = lm.boundingRectForGlyphRange_inTextContainer({at, 6}).offsetBy(0, 8);
    EXPECT_LE(v->contentOffset().y, target.minY());
    EXPECT_GE(v->contentOffset().y + 60, target.maxY());

    v->scrollRangeToVisible({0, 0});
    EXPECT_EQ(v->contentOffset().y, 0);  // with the inset above the first line
    v->flashScrollIndicators();
    EXPECT_EQ(v->indicatorFlashCount(), 1);
}

TEST_F(TextViewTest, EditingUsesTypingAttributesAndDelegateRules) {
    auto v = makeView("ab");
    struct Delegate : TextViewDelegate {
        // Return sends instead of adding a line, as chat input bars do.
        bool textView_shouldChangeTextInRange_replacementText(TextView& tv, Range,
                                                              const std::string& s) override {
            if (s == "\n") {
                ++sends;
                tv.resignFirstResponder();
                return false;
            }
            return true;
        }
        void textViewDidChange(TextView&) override { ++changes; }
        void textViewDidChangeSelection(TextView&) override { ++selections; }
        int sends = 0, changes = 0, selections = 0;
    };
    auto d = std::make_shared<Delegate>();
    v->setDelegate(d);
    texttest::NotificationLog log({TextViewTextDidChangeNotification});

    ASSERT_TRUE(v->becomeFirstResponder());
    gfx::TextAttributes red = v->typingAttributes();
    red.foregroundColor = gfx::Color::red();
    v->setTypingAttributes(red);
    ASSERT_TRUE(v->insertText("cd"));
    EXPECT_EQ(v->attributedText().attributesAt(2).foregroundColor, gfx::Color::red());
    EXPECT_EQ(v->attributedText().attributesAt(1).foregroundColor, gfx::Color::black());
    EXPECT_TRUE(v->insertText("e"));  // typing goes on in the chosen colour
    EXPECT_EQ(v->attributedText().attributesAt(4).foregroundColor, gfx::Color::red());
    EXPECT_EQ(d->changes, 2);
    EXPECT_EQ(log.posted.size(), 2u);

    v->setSelectedRange({1, 0});
    EXPECT_EQ(v->typingAttributes().foregroundColor, gfx::Color::black());  // from before the caret
    EXPECT_GE(d->selections, 3);

    EXPECT_FALSE(v->insertText("\n"));
    EXPECT_EQ(d->sends, 1);
    EXPECT_FALSE(v->isFirstResponder());
    EXPECT_EQ(v->text(), "abcde");

    // Read-only: no focus, no edits, no keyboard.
    v->setEditable(false);
    EXPECT_FALSE(v->becomeFirstResponder());
    EXPECT_FALSE(v->insertText("x"));
    EXPECT_FALSE(Keyboard::sharedInstance().isVisible());
    EXPECT_EQ(d->changes, 2);
}

TEST_F(TextViewTest, LinksAskTheDelegate) {
    auto v = makeView("");
    gfx::AttributedString s("see ");
    gfx::TextAttributes link;
    link.link = "http://127.0.0.1/word";
    s.append("this", link);
    v->setAttributedText(s);
    v->setDataDetectorTypes(DataDetectorType::Link | DataDetectorType::PhoneNumber);
    EXPECT_EQ(v->dataDetectorTypes(), 3u);
    struct Delegate : TextViewDelegate {
        bool textView_shouldInteractWithURL_inRange(TextView&, const std::string& url,
                                                    Range r) override {
            seen = url;
            range = r;
            return false;
        }
        std::string seen;
        Range range;
    };
    auto d = std::make_shared<Delegate>();
    v->setDelegate(d);
    EXPECT_FALSE(v->interactWithLinkAtCharacterIndex(1));  // plain text
    EXPECT_TRUE(d->seen.empty());
    EXPECT_FALSE(v->interactWithLinkAtCharacterIndex(5));
    EXPECT_EQ(d->seen, "http://127.0.0.1/word");
    EXPECT_EQ(d->range, (Range{4, 4}));
}

}  // namespace
