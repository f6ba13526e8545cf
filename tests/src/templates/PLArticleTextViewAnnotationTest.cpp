// Footnotes of a page's text: the footnote lines read into numbered notes, the text without them,
// the round buttons laid over the references of a text view and the note they pop up, and the
// footnote panel that lists a page's notes.

#include <gtest/gtest.h>

#include <map>

#include "../EditionTestSupport.h"
#include "PageViewsTestSupport.h"
#include "base/Strings.h"
#include "base/UserDefaults.h"
#include "gfx/AttributedString.h"
#include "gfx/Font.h"
#include "src/pages/PLArticleTextViewAnnotation.h"
#include "src/templates/teacher/PLETeacherArticleAnnotationTextView.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TextView.h"

namespace article_annotation_test {

using Notes = std::map<std::int64_t, std::string>;

// The helpers turn what the tool laid out into the coordinates of the text view's content, so that
// the tests can compare badges with the references they belong to.
class PLArticleTextViewAnnotationTest : public pageviewstest::World {
  protected:
    // The badge buttons laid over the view: one in each container on it.
    static std::size_t buttonsOn(const ui::View& view) {
        // Looks exactly two levels down: the subviews of the text view, then their subviews. A
        // subview without a button inside adds nothing, and two buttons in one container would
        // count as two.
        std::size_t count = 0;
        for (const auto& container : view.subviews()) {
            for (const auto& sub : container->subviews())
                count += dynamic_cast<ui::Button*>(sub.get()) != 0;
        }
        return count;
    }
    // The tool's i-th badge in the text view's content coordinates.
    static gfx::Rect badgeFrame(const PLArticleTextViewAnnotation& tool, std::size_t i) {
        // A badge's frame is relative to its container, and buttonArray() holds the containers, so
        // the container's origin is added. A badge at (8, 8) in a container at (100, 50) gives
        // (108, 58).
        return tool.badges()[i]->frame().offsetBy(tool.buttonArray()[i]->frame().x(),
                                                  tool.buttonArray()[i]->frame().y());
    }
    // The UTF-16 range of the first `needle` in the view's text.
    static base::Range rangeOf(const ui::TextView& view, const std::string& needle) {
        // find() counts UTF-8 bytes while text ranges count UTF-16 units, so the offset has to be
        // converted. In "全角[^4]" the reference starts at byte 6 but at UTF-16 index 2. The needle
        // must occur in the text for the range to mean anything.
        const std::string text = view.text();
        const auto at = text.find(needle);
        EXPECT_NE(at, std::string::npos) << needle;
        return {base::utf16IndexForUtf8Offset(text, at), base::utf16Length(needle)};
    }
    // The text of the badge laid with the tool's i-th button.
    static std::string badgeText(const PLArticleTextViewAnnotation& tool, std::size_t i) {
        return tool.badges()[i]->text();
    }
    // The reference's box in the view's content coordinates.
    static gfx::Rect boxOf(const ui::TextView& view, const std::string& needle) {
        // The layout manager measures inside the text container; adding the left and top inset
        // moves the box into the coordinates that the laid-out containers use.
        const gfx::Rect r =
            view.layoutManager().boundingRectForGlyphRange_inTextContainer(rangeOf(view, needle));
        const gfx::EdgeInsets inset = view.textContainerInset();
        return r.offsetBy(inset.left, inset.top);
    }
};

// The parser is called as a static function on plain text, so no view, font or edition plays a
// part here.
TEST_F(PLArticleTextViewAnnotationTest, FootnoteLinesBecomeNumberedNotes) {
    struct Case {
        const char* name;
        const char* text;
        Notes notes;
    };
    // The map is keyed by integers, so 2 comes before 10, where text keys would order them the
    // other way. Both ASCII and full-width colons end a label, and repeated colons and outer
    // blanks are dropped. Two labels without digits stand in one text, and the note expected under
    // 0 is "letters", that of the first.
    const Case cases[] = {
        {"numbers as numbers",
         "Bees[^10] and ants[^2].\n[^10]: ten\n[^2]: two",
         {{2, "two"}, {10, "ten"}}},
        {"line breaks", "[^1]: a<br />b<br/>c<br>d", {{1, "a\nb\nc\nd"}}},
        {"colons and blanks",
         "[^3]::   spaced out  \n[^4]：全角",
         {{3, "spaced out"}, {4, "全角"}}},
        // An empty note is skipped and does not take the next footnote line as its note.
        {"empty note", "[^1]:\n[^2]: two\n[^3]:   ", {{2, "two"}}},
        {"carriage returns", "x[^5]\r\n[^5]: five\r\n", {{5, "five"}}},
        {"not at a line start", "see [^1]: not a footnote", {}},
        // A label is read by its leading digits; one without any stands for 0.
        {"label not a number",
         "[^a]: letters\n[^]: none\n[^7b]: seven",
         {{0, "letters"}, {7, "seven"}}},
        {"empty text", "", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PLArticleTextViewAnnotation::getAnnotationInfoByOriginArticleText(c.text),
                  c.notes)
            << c.name;
    }

    // Footnote lines are emptied; their line breaks stay.
    EXPECT_EQ(PLArticleTextViewAnnotation::getFinalArticleText(
                  "Line one[^1].\nLine two\n\n[^1]: note\n[^2]:\n"),
              "Line one[^1].\nLine two\n\n\n\n");
    // With Windows line ends the emptied line keeps its whole "\r\n", so the result starts with a
    // line break and the number of lines is unchanged.
    EXPECT_EQ(PLArticleTextViewAnnotation::getFinalArticleText("[^1]: a\r\nText[^1]\r\n"),
              "\r\nText[^1]\r\n");
    EXPECT_EQ(PLArticleTextViewAnnotation::getFinalArticleText("No notes\n\nhere\n"),
              "No notes\n\nhere\n")
        << "a text without footnote lines stays as it is";
}

TEST_F(PLArticleTextViewAnnotationTest, OnlyReferencesInsideALineCount) {
    struct Case {
        const char* text;
        std::optional<std::string> pattern;
        bool matched;
    };
    // Without a pattern the built-in one is used. It wants something before the reference on the
    // same line, so a mark that opens the text or a line does not count, but it does not insist on
    // a number: "[^x]" matches. A given pattern replaces it, and one that cannot be compiled gives
    // false instead of an error.
    const Case cases[] = {
        {"A word[^1] here", std::nullopt, true},
        {"two lines\nand a note[^12].", std::nullopt, true},
        {"[^1] starts the text", std::nullopt, false},
        {"first line\n[^1] starts a line", std::nullopt, false},
        {"Only a footnote line\n[^1]: note", std::nullopt, false},
        {"a caret without number [^x]", std::nullopt, true},
        {"", std::nullopt, false},
        {"custom {1}", std::string(R"(\{\d\})"), true},
        {"custom [^1]", std::string("("), false},  // a broken pattern matches nothing
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PLArticleTextViewAnnotation::isMatchedAnnotationFromString(c.text, c.pattern),
                  c.matched)
            << c.text;
    }
}

TEST_F(PLArticleTextViewAnnotationTest, ButtonsCoverTheReferencesAndPopTheirNotes) {
    auto view = ui::TextView::create({40, 40, 600, 400});
    view->setEditable(false);
    view->setFont(gfx::Font::systemFont(24));
    // Three references but two notes, so the third serves to test a reference whose note is
    // missing.
    view->setText(
        "Apples[^1] grow on trees[^2], and so do pears[^3].\n"
        "[^1]: a round fruit\n[^2]: tall plants\n");
    window_->addSubview(view);

    editiontest::useTeacherEdition();
    PLArticleTextViewAnnotation tool;
    const gfx::Color white = gfx::Color::white().withAlpha(0.8);
    // No article text is passed, so the notes can come from nowhere but the view's own text.
    // Laying the buttons also rewrites that text without its footnote lines.
    tool.addArticleAnnotaionsWithTextView(view, std::nullopt, white, gfx::Color::black());
    // The three line breaks at the end are that of the sentence and those of the two emptied
    // footnote lines.
    EXPECT_EQ(view->text(), "Apples[^1] grow on trees[^2], and so do pears[^3].\n\n\n")
        << "footnote lines are emptied in the shown text";
    // An ASSERT, because the loop and the taps below index the tool's lists up to 2.
    ASSERT_EQ(tool.buttons().size(), 3u);
    const char* refs[] = {"[^1]", "[^2]", "[^3]"};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(tool.buttonArray()[i]->superview(), view);
        EXPECT_EQ(badgeText(tool, i), std::to_string(i + 1));
        EXPECT_EQ(tool.badges()[i]->backgroundColor(), white);
        // The container takes the mark's box and the clear button covers all of it; on the
        // tablet the badge sits 8 points right and down of the box.
        const gfx::Rect box = boxOf(*view, refs[i]);
        EXPECT_EQ(tool.buttonArray()[i]->frame(), box) << refs[i];
        EXPECT_EQ(tool.buttons()[i]->frame(), gfx::Rect(0, 0, box.width(), box.height()));
        EXPECT_EQ(tool.buttons()[i]->backgroundColor(), gfx::Color::clear());
        EXPECT_NEAR(badgeFrame(tool, i).x(), box.x() + 8, 0.5) << refs[i];
        EXPECT_NEAR(badgeFrame(tool, i).y(), box.y() + 8, 0.5) << refs[i];
        // The mark keeps its characters and is merely drawn in a clear colour. That way it still
        // takes up its room in the line, and its box can be measured again when the buttons are
        // laid anew.
        const auto at = rangeOf(*view, refs[i]).location;
        EXPECT_EQ(view->attributedText().attributesAt(at).foregroundColor, gfx::Color::clear())
            << "the reference itself is hidden under its button";
    }

    // A tap pops the note up; while it shows, a tap anywhere (another badge too) only closes it;
    // a reference without a note says so.
    ASSERT_TRUE(driver_.tap(tool.buttons()[0]));
    EXPECT_TRUE(driver_.hasText("a round fruit"));
    ASSERT_TRUE(tool.maskView());
    // Opening and closing take a tap each: while a note is up, this tap closes it although it
    // lands on a button. The mask goes together with the note.
    ASSERT_TRUE(driver_.tap(tool.buttons()[0]));
    EXPECT_FALSE(tool.popTip());
    EXPECT_FALSE(tool.maskView());
    ASSERT_TRUE(driver_.tap(tool.buttons()[0]));
    // A tap on the second badge with the first note open is used up by the closing. That is why
    // the same badge has to be tapped once more before "tall plants" appears.
    ASSERT_TRUE(driver_.tap(tool.buttons()[1]));
    EXPECT_FALSE(tool.popTip()) << "the open note closes, no other opens";
    ASSERT_TRUE(driver_.tap(tool.buttons()[1]));
    EXPECT_TRUE(driver_.hasText("tall plants"));
    EXPECT_FALSE(driver_.hasText("a round fruit"));
    ASSERT_TRUE(driver_.tap(tool.buttons()[1]));
    ASSERT_TRUE(driver_.tap(tool.buttons()[2]));
    EXPECT_TRUE(driver_.hasText(PLArticleTextViewAnnotation::kMissingNote));
    ASSERT_TRUE(driver_.tap(tool.buttons()[2]));
    // This note is left open on purpose: removeAllButtons() has to take down the open note as well
    // as the badges.
    ASSERT_TRUE(driver_.tap(tool.buttons()[0]));
    tool.removeAllButtons();
    EXPECT_FALSE(tool.popTip());
    EXPECT_EQ(buttonsOn(*view), 0u);

    // Laid again after the text grew: the buttons follow the references. Laying again without
    // removing keeps the earlier badges; removing first leaves none behind.
    view->setFont(gfx::Font::systemFont(40));
    // The footnote lines have gone from the view's text by now, so a note must be handed over
    // separately. Number 3, which had none before, gets one here.
    tool.setDesignatedAnotateDictionary({{3, "given by the page"}});
    tool.addArticleAnnotaionsWithTextView(view, view->text(), white, gfx::Color::black());
    // Laid a second time without removal in between, which adds three buttons to the three already
    // there.
    tool.addArticleAnnotaionsWithTextView(view, view->text(), white, gfx::Color::black());
    EXPECT_EQ(tool.buttons().size(), 6u);
    EXPECT_EQ(buttonsOn(*view), 6u) << "two badges over each reference";
    tool.removeAllButtons();
    tool.addArticleAnnotaionsWithTextView(view, view->text(), white, gfx::Color::black());
    ASSERT_EQ(tool.buttons().size(), 3u);
    EXPECT_EQ(buttonsOn(*view), 3u) << "none left behind";
    // The box is measured anew in the 40-point font, so the check fails if the badge stays where
    // the 24-point text had put it.
    EXPECT_NEAR(badgeFrame(tool, 2).x(), boxOf(*view, "[^3]").x() + 8, 0.5);
    EXPECT_NEAR(badgeFrame(tool, 2).y(), boxOf(*view, "[^3]").y() + 8, 0.5);
    ASSERT_TRUE(driver_.tap(tool.buttons()[2]));
    EXPECT_TRUE(driver_.hasText("given by the page"));
}

TEST_F(PLArticleTextViewAnnotationTest, ReferencesAtALineStartGetNoButton) {
    auto view = ui::TextView::create({0, 0, 500, 300});
    view->setText("[^1] is not a reference\nbut this[^2] is");
    window_->addSubview(view);
    PLArticleTextViewAnnotation tool;
    tool.addArticleAnnotaionsWithTextView(view, view->text(), gfx::Color::white(),
                                          gfx::Color::black());
    // A single button is made, yet its tag ends in 2: the tag follows the number written in the
    // reference, not the button's place in the list.
    ASSERT_EQ(tool.buttons().size(), 1u);
    EXPECT_EQ(tool.buttons()[0]->tag(), PLArticleTextViewAnnotation::kButtonTagBase + 2);
}

TEST_F(PLArticleTextViewAnnotationTest, PanelListsTheNotesInNumberOrderOrSaysThereAreNone) {
    struct Case {
        const char* name;
        const char* origin;
        base::Value page;
        std::string listed;
        bool notice;
    };
    // The notes are looked for in the source article first, then in the page's new_text, then in
    // its text. In the second case both page texts have a note and new_text wins; in the third it
    // is empty and text is used. Each listed note is its number, a full stop, the note and an
    // empty line.
    const Case cases[] = {
        {"source article", "A[^10] b[^2].\n[^10]: ten\n[^2]: two", base::Value(),
         "2. two\n\n10. ten\n\n", false},
        {"falls back to new_text", "No footnotes here.",
         base::Value::dictionary(
             {{"text", "t[^1]\n[^1]: from text"}, {"new_text", "n[^1]\n[^1]: from new_text"}}),
         "1. from new_text\n\n", false},
        {"text when new_text is empty", "",
         base::Value::dictionary({{"new_text", ""}, {"text", "t[^4]\n[^4]: from text"}}),
         "4. from text\n\n", false},
        {"none at all", "plain", base::Value::dictionary({{"new_text", "plain too"}}),
         PLETeacherArticleAnnotationTextView::kNoAnnotationNotice, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto tool = std::make_shared<PLArticleTextViewAnnotation>();
        tool->setOriginArticleText(c.origin);
        tool->setInfoDict(c.page);
        auto panel = PLETeacherArticleAnnotationTextView::create();
        panel->showArticleAnnotationTextWithTool(tool);
        EXPECT_EQ(panel->listedText(), c.listed);
        // The colour sets the notice apart from a real list: red when there are no notes, black
        // otherwise.
        EXPECT_EQ(panel->textView()->textColor(),
                  c.notice ? gfx::Color::red() : gfx::Color::black());
        EXPECT_EQ(panel->titleLabel()->text(), "注释");
        EXPECT_FALSE(panel->textView()->isEditable());
    }
}

TEST_F(PLArticleTextViewAnnotationTest, PanelSizesFollowTheDevice) {
    struct Case {
        const char* device;
        gfx::Size panel;
        double titleX, textTop, textWidth;
    };
    // The larger phone uses the smaller one's measures times 1.294, which makes the panel about
    // 517.6 by 388.2 and its text 427 wide. The text is centred, so 880 - 140 leaves 70 points on
    // either side on the tablet and 400 - 70 leaves 35 on the phone.
    const Case cases[] = {
        {"tablet", {880, 700}, 60, 150, 880 - 140},
        {"phone-4", {400, 300}, 40, 75, 400 - 70},
        {"phone-5.5", {400 * 1.294, 300 * 1.294}, 40 * 1.294, 75 * 1.294, (400 - 70) * 1.294},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.device);
        // The device has to be chosen before the panel is created and laid out, or the panel would
        // be measured for the previous case's device.
        ASSERT_TRUE(ui::DeviceProfile::select(c.device));
        auto panel = PLETeacherArticleAnnotationTextView::create();
        // A panel without a tool has no notes to list but must still take its full size.
        panel->showArticleAnnotationTextWithTool(nullptr);
        EXPECT_NEAR(panel->frame().width(), c.panel.width, 1e-6);
        EXPECT_NEAR(panel->frame().height(), c.panel.height, 1e-6);
        EXPECT_NEAR(panel->titleLabel()->frame().x(), c.titleX, 1e-6);
        EXPECT_NEAR(panel->textView()->frame().y(), c.textTop, 1e-6);
        EXPECT_NEAR(panel->textView()->frame().width(), c.textWidth, 1e-6);
        EXPECT_NEAR(panel->textView()->frame().midX(), c.panel.width / 2, 1e-6);
    }
}

TEST_F(PLArticleTextViewAnnotationTest, FootnotePanelOnTheTablet) {
    auto tool = std::make_shared<PLArticleTextViewAnnotation>();
    // The notes mix English and Chinese, one has a line break written as a tag, and number 10
    // follows number 2, so the panel shows its ordering, wrapping and both scripts at once.
    tool->setOriginArticleText(
        "The fox[^1] jumped over the fence[^2] at dawn[^10].\n"
        "[^1]: fox 狐狸，一种机敏的动物\n[^2]: fence 篱笆<br>a wall made of wood\n"
        "[^10]: dawn 黎明");
    auto panel = PLETeacherArticleAnnotationTextView::create();
    panel->showArticleAnnotationTextWithTool(tool);
    panel->setCenter(window_->bounds().center());
    window_->addSubview(panel);
    driver_.runFor(0.1);
    EXPECT_TRUE(driver_.hasText("10. dawn 黎明"));
    // The check covers taking the screenshot; the picture itself is not compared with anything
    // here.
    EXPECT_TRUE(driver_.screenshot(pageviewstest::shotPath("teacher-footnote-panel.png")));
}

}  // namespace article_annotation_test
