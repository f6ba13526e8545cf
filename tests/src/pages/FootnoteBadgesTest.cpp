// Footnote badges over a page's text: where the notes come from, the badge each device and edition
// gets, the note bubble with its dimming layer, and a picture of a footnoted page.

#include <gtest/gtest.h>

#include <map>

#include "../EditionTestSupport.h"
#include "PageViewsTestSupport.h"
#include "base/Strings.h"
#include "base/UserDefaults.h"
#include "base/Value.h"
#include "gfx/AttributedString.h"
#include "gfx/Font.h"
#include "src/pages/PLArticleTextViewAnnotation.h"
#include "testing/ScreenshotPath.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/PopTipView.h"
#include "ui/TextView.h"

namespace footnote_badges_test {

using Notes = std::map<std::int64_t, std::string>;

// Runs the annotation tool on real text views: it reads notes from a source text, a caller's table
// or the page's data, hides each reference mark in the text, and lays a button with a badge over
// it. Tapping a button opens the note in a bubble on a dimming layer. The tool takes its sources
// first and the call that adds the annotations comes after them. Expected places come from the
// view's own layout, so the tests do not depend on exact glyph widths.
class FootnoteBadgesTest : public pageviewstest::World {
  protected:
    // Tests start in the teacher edition; those that need the student edition switch it
    // themselves.
    void SetUp() override {
        World::SetUp();
        setTeacher(true);
    }
    static void setTeacher(bool teacher) { editiontest::useEdition(teacher ? 1 : 0); }
    // Gives a read-only view in the test window, with the font set before the text. The window
    // keeps it until the test removes it.
    std::shared_ptr<ui::TextView> textView(const std::string& text, gfx::Rect frame) {
        auto view = ui::TextView::create(frame);
        view->setEditable(false);
        view->setFont(gfx::Font::systemFont(22));
        view->setText(text);
        window_->addSubview(view);
        return view;
    }
    // The box of the first `needle` in the view's content coordinates.
    static gfx::Rect boxOf(const ui::TextView& view, const std::string& needle) {
        // The search yields a byte offset while text ranges count UTF-16 units, so the start and
        // the length are both converted. In "Twelve[^12] notes." the mark starts at 6 and is 5
        // long. The needle must occur in the text, as the search result is used unchecked.
        const std::string text = view.text();
        const base::Range range{base::utf16IndexForUtf8Offset(text, text.find(needle)),
                                base::utf16Length(needle)};
        const gfx::Rect r = view.layoutManager().boundingRectForGlyphRange_inTextContainer(range);
        // The layout measures from the text container's corner; adding the insets gives the view's
        // content coordinates, in which the buttons are placed.
        return r.offsetBy(view.textContainerInset().left, view.textContainerInset().top);
    }
};

TEST_F(FootnoteBadgesTest, NotesComeFromTheFirstSourceThatHasAny) {
    struct Case {
        const char* name;
        const char* origin;
        std::optional<Notes> designated;
        base::Value page;
        Notes notes;
    };
    // Each case gives a lower source other notes, so the result shows which one won. Lines of
    // "annotate" are numbered from 0, so "zero\none" gives notes 0 and 1, while note lines in a
    // text carry their own numbers. In the last case "new_text" is empty, so the text comes from
    // "tree".
    const Case cases[] = {
        {"the text's own note lines beat the caller's table",
         "x[^1]\n[^1]: from the text",
         Notes{{1, "given"}},
         base::Value::dictionary({{"annotate", "zero\none"}}),
         {{1, "from the text"}}},
        {"the caller's table when the text has no note lines",
         "x[^1]",
         Notes{{1, "given"}},
         base::Value::dictionary({{"annotate", "zero\none"}}),
         {{1, "given"}}},
        {"an empty caller table gives way to the page's lines",
         "x[^1]",
         Notes{},
         base::Value::dictionary({{"annotate", "zero\none"}}),
         {{0, "zero"}, {1, "one"}}},
        {"the page text stands in for a missing source text",
         "",
         std::nullopt,
         base::Value::dictionary({{"new_text", ""}, {"tree", "t[^2]\n[^2]: from the tree"}}),
         {{2, "from the tree"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto view = textView("A word[^1] and[^0].", {20, 20, 600, 200});
        PLArticleTextViewAnnotation tool;
        tool.setOriginArticleText(c.origin);
        // No table at all and an empty table are different inputs: the first leaves the setter
        // uncalled, the second passes a table without notes.
        if (c.designated) tool.setDesignatedAnotateDictionary(*c.designated);
        tool.setInfoDict(c.page);
        // The view shows the same text in every case, so only the note sources can change the
        // result.
        tool.addArticleAnnotaionsWithTextView(view, view->text(), gfx::Color::red(),
                                              gfx::Color::white());
        EXPECT_EQ(tool.anotateTextDictinary(), c.notes);
        view->removeFromSuperview();
    }
}

// Follows one reference from its source text to the hidden mark, the badge, the open bubble and
// its closing, then hides and shows the button again.
TEST_F(FootnoteBadgesTest, TheMarkHidesUnderABadgeAndItsNoteOpensInTheBubble) {
    const std::string source = "The mark[^1] here.\n[^1]: a<br/>b";
    auto view =
        textView(PLArticleTextViewAnnotation::getFinalArticleText(source), {20, 20, 600, 200});
    EXPECT_EQ(view->text(), "The mark[^1] here.\n") << "the note line becomes an empty line";
    PLArticleTextViewAnnotation tool;
    tool.setOriginArticleText(source);
    int shown = 0;
    // Counts openings; the later check expects 1 still, so closing the bubble must not run the
    // callback.
    tool.setDidShownNotes([&] { ++shown; });
    tool.addArticleAnnotaionsWithTextView(view, view->text(), gfx::Color::red(),
                                          gfx::Color::white());
    EXPECT_EQ(tool.anotateTextDictinary(), (Notes{{1, "a\nb"}}));
    ASSERT_EQ(tool.buttonArray().size(), 1u);
    const auto at = base::utf16IndexForUtf8Offset(view->text(), view->text().find("[^1]"));
    const gfx::TextAttributes mark = view->attributedText().attributesAt(at);
    // The mark stays in the text, so it has to vanish by its looks: clear colour makes it
    // invisible, and strongly negative kerning draws its characters together to take up little
    // room.
    EXPECT_EQ(mark.foregroundColor, gfx::Color::clear());
    ASSERT_TRUE(mark.kern);
    EXPECT_LE(*mark.kern, -5.0);
    EXPECT_EQ(mark.baselineOffset, 0.0);

    ASSERT_TRUE(driver_.tap(tool.buttons()[0]));
    EXPECT_EQ(shown, 1);
    ASSERT_TRUE(tool.popTip());
    EXPECT_TRUE(driver_.hasText("a\nb"));
    // The layers are nested: the bubble sits on the dimming layer, which sits on the window.
    EXPECT_EQ(tool.maskView()->superview(), window_) << "the dimming layer covers the window";
    EXPECT_EQ(tool.popTip()->superview(), tool.maskView());
    // The note shows in the pop-tip bubble: white, black text with its line spacing, no border,
    // popping up with its pointer at the badge below it, closed by a tap anywhere.
    auto bubble = std::dynamic_pointer_cast<ui::PopTipView>(tool.popTip());
    ASSERT_TRUE(bubble);
    EXPECT_EQ(bubble->message(), "a\nb");
    EXPECT_EQ(bubble->animation(), 1);
    EXPECT_TRUE(bubble->dismissTapAnywhere());
    EXPECT_EQ(bubble->popTipBackgroundColor(), gfx::Color::white());
    EXPECT_EQ(bubble->textColor(), gfx::Color::black());
    EXPECT_EQ(bubble->cornerRadius(), 5);
    EXPECT_EQ(bubble->borderWidth(), 0);
    EXPECT_FALSE(bubble->has3DStyle());
    EXPECT_EQ(bubble->textAlignment(), gfx::TextAlignment::Left);
    EXPECT_EQ(bubble->textFont().pointSize(), 24) << "the tablet's note size";
    EXPECT_EQ(bubble->sidePadding(), 50);
    const auto target = bubble->targetObject();
    ASSERT_TRUE(target);
    EXPECT_EQ(target, tool.badges()[0]) << "the badge of the tapped reference";
    EXPECT_EQ(bubble->pointDirection(), ui::PointDirection::Up) << "the badge is near the top";
    driver_.runFor(0.5);  // the pop has ended
    // Badge and bubble belong to different parents, so both boxes are turned into window
    // coordinates before they are compared.
    const gfx::Rect badge = target->convertRect_toView(target->bounds(), window_.get());
    const gfx::Rect tip = bubble->convertRect_toView(bubble->bounds(), window_.get());
    EXPECT_GE(tip.minY(), badge.maxY() - 1) << "below the badge it points at";
    // The target point is measured from inside the side padding, so the padding is added to the
    // bubble's left edge to find the pointer on the window.
    const double pointerX = tip.minX() + bubble->sidePadding() + bubble->targetPoint().x;
    EXPECT_GE(pointerX, badge.minX() - 1) << "the pointer reaches the badge";
    EXPECT_LE(pointerX, badge.maxX() + 1) << "the pointer reaches the badge";
    // Two lines with the bubble's 8 points between them: taller than two lines set tight.
    const double line = bubble->textFont().lineHeight();
    EXPECT_GE(bubble->contentFrame().height(), 2 * line + ui::PopTipView::kMessageLineSpacing - 1);
    ASSERT_TRUE(driver_.screenshot(ui::testing::screenshotPath("footnote_pop_tip.png")));
    // A tap anywhere closes it.
    ASSERT_TRUE(driver_.tapAt({5, window_->bounds().height() - 5}));
    EXPECT_FALSE(tool.popTip());
    EXPECT_FALSE(tool.maskView());
    EXPECT_EQ(shown, 1);

    // Hiding keeps the button in the array, so the same button can be shown again.
    tool.hideAllButtons();
    EXPECT_TRUE(tool.buttonArray()[0]->isHidden());
    tool.showAllButtons();
    EXPECT_FALSE(tool.buttonArray()[0]->isHidden());
}

// Notes are not given here at all: badges come from the marks in the text alone. The two-digit
// mark checks that the label carries the whole number.
TEST_F(FootnoteBadgesTest, BadgesFollowTheDeviceAndTheEdition) {
    struct Case {
        const char* device;
        bool teacher;
        double diameter, offsetX, offsetY, font, kern;
        const char* label;
    };
    // Phone sizes are one set of base values, 8, 10, 11 and 7, times a factor for the device. For
    // the 5.5 phone it is 1.294, so 8 becomes 10.352 and 11 becomes 14.234; for the 4.7 phone it
    // is 1.173, so 7 becomes 8.211. The tablet has its own values. Students get an empty badge.
    const Case cases[] = {
        {"tablet", true, 16, 8, 8, 14, -5, "12"},
        {"tablet", false, 16, 8, 8, 14, -5, ""},
        {"phone-5.5", true, 10.352, 12.94, 14.234, 9.058, -1, "12"},
        {"phone-4.7", true, 9.384, 11.73, 12.903, 8.211, -1, "12"},
        {"phone-4", false, 8, 10, 11, 7, -1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.device) + (c.teacher ? " teacher" : " student"));
        // Device and edition are set before the view and the tool exist, so both are made for this
        // case.
        ASSERT_TRUE(ui::DeviceProfile::select(c.device));
        setTeacher(c.teacher);
        auto view = textView("Twelve[^12] notes.", {0, 0, 300, 100});
        PLArticleTextViewAnnotation tool;
        tool.addArticleAnnotaionsWithTextView(view, view->text(), gfx::Color::red(),
                                              gfx::Color::white());
        ASSERT_EQ(tool.buttonArray().size(), 1u);
        const auto& badge = tool.badges()[0];
        const gfx::Rect box = boxOf(*view, "[^12]");
        EXPECT_EQ(tool.buttonArray()[0]->frame(), box);
        // The badge's frame is relative to its button, and the button lies exactly on the mark's
        // box, so adding the box's corner gives content coordinates.
        const gfx::Rect frame = badge->frame().offsetBy(box.x(), box.y());
        EXPECT_NEAR(frame.x(), box.x() + c.offsetX, 1e-6);
        EXPECT_NEAR(frame.y(), box.y() + c.offsetY, 1e-6);
        EXPECT_NEAR(frame.width(), c.diameter, 1e-9);
        EXPECT_NEAR(frame.height(), c.diameter, 1e-9);
        EXPECT_NEAR(badge->font().pointSize(), c.font, 1e-9);
        EXPECT_EQ(badge->text(), c.label);
        EXPECT_EQ(badge->backgroundColor(), gfx::Color::red());
        const auto at = base::utf16IndexForUtf8Offset(view->text(), view->text().find("[^12]"));
        const auto kern = view->attributedText().attributesAt(at).kern;
        ASSERT_TRUE(kern);
        // An upper bound: the kerning may be tighter than the listed value but not looser.
        EXPECT_LE(*kern, c.kern);
        // The hidden mark takes no more room than the badge: no gap before the next word.
        EXPECT_LE(box.maxX(), frame.maxX() + 3);
        view->removeFromSuperview();
    }
}

TEST_F(FootnoteBadgesTest, FootnotedPageWithItsBubbleOpen) {
    struct Case {
        const char* device;
        const char* shot;
    };
    const Case cases[] = {{"tablet", "footnotes.png"}, {"phone-5.5", "footnotes-phone.png"}};
    const std::string source =
        "The fox[^1] jumped over the old fence[^2] at dawn[^3], and the farmer's dog slept on "
        "in the warm barn.\n"
        "Nobody saw it go, but the hens knew[^4].\n"
        "[^1]: fox 狐狸，一种机敏的动物\n"
        "[^2]: fence 篱笆<br>a wall made of wood or wire\n"
        "[^3]: dawn 黎明\n"
        "[^4]: knew 知道 (know 的过去式)";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.device);
        ASSERT_TRUE(ui::DeviceProfile::select(c.device));
        // A new window for each device, so its bounds, from which the text frame is derived, fit
        // the selected screen.
        window_ = ui::Window::create();
        window_->setBackgroundColor(gfx::Color::fromRGB255(236, 240, 244));
        window_->makeKeyAndVisible();
        const gfx::Rect b = window_->bounds();
        const bool pad = std::string(c.device) == "tablet";
        auto view =
            textView(PLArticleTextViewAnnotation::getFinalArticleText(source),
                     {b.width() * 0.08, b.height() * 0.2, b.width() * 0.84, b.height() * 0.6});
        view->setBackgroundColor(gfx::Color::white());
        view->setFont(gfx::Font::systemFont(pad ? 30 : 16));
        // The helper laid the text out at 22 points; it is set again under the final font, before
        // the marks are measured for their badges.
        view->setText(view->text());
        PLArticleTextViewAnnotation tool;
        tool.setOriginArticleText(source);
        tool.addArticleAnnotaionsWithTextView(
            view, view->text(), gfx::Color::fromRGB255(231, 90, 60), gfx::Color::white());
        // One button for each of the four marks; the note lines were taken out of the shown text
        // and add none.
        ASSERT_EQ(tool.buttonArray().size(), 4u);
        // Index 1 is the second reference, whose note holds a break tag, so the bubble must show
        // two lines.
        ASSERT_TRUE(driver_.tap(tool.buttons()[1]));
        driver_.runFor(0.3);
        ASSERT_TRUE(driver_.hasText("fence 篱笆\na wall made of wood or wire"));
        EXPECT_TRUE(b.contains(tool.popTip()->frame())) << "the bubble stays on the screen";
        EXPECT_TRUE(driver_.screenshot(ui::testing::screenshotPath(c.shot)));
        // Takes the tool's buttons away before the tool itself goes out of scope at the end of the
        // pass.
        tool.removeAllButtons();
    }
}

}  // namespace footnote_badges_test
