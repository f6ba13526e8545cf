// Marking words of a reading text from the shared edit menu, the text's pinch zoom, chunks and
// whole texts with their footnote buttons, sizing to the height limit, and a picture of a marked
// text.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../EditionTestSupport.h"
#include "PageViewsTestSupport.h"
#include "base/Strings.h"
#include "base/UserDefaults.h"
#include "gfx/AttributedString.h"
#include "gfx/Font.h"
#include "src/Common/widgets/PLEZoomableUITextView.h"
#include "src/pages/PLArticleTextViewAnnotation.h"
#include "src/pages/TeacherTextMarkView.h"
#include "testing/ScreenshotPath.h"
#include "ui/MenuController.h"
#include "ui/PinchGestureRecognizer.h"

namespace text_mark_view_test {

// Checks a reading text whose selected words take marks from the shared edit menu, with its zoom,
// footnote buttons, sizing and scrolling. The fixture's markView() puts a view into the window
// with one Recorder as delegate, which counts what the view reports and can supply marks of its
// own. A mark travels from the selection, through the menu's items, to the attributes of the text,
// so words are selected before a title is chosen. The menu is reset around each test, while the
// recorder's counts add up over the views of one test.
const char* const kSentence = "The fox jumped over the fence and ran into the woods at dawn.";

// Stands in for the page that owns the text. Its counts are totals over the views that share it,
// so a test with several views either clears them or reckons with the earlier ones.
struct Recorder : TextMarkViewDelegate {
    int marked = 0;
    int zoomed = 0;
    std::vector<double> scrolled;
    // While this is empty the view keeps its built-in marks. A test fills it before making the
    // view that should show the marks.
    std::vector<MenuItemInfo> ownMarks;
    // The answer tells the view whether the delegate has set the marks itself: true after handing
    // over ownMarks, false to leave the view's marks alone.
    bool setMarkMenu(TextMarkView& view) override {
        if (ownMarks.empty()) return false;
        view.setMenuItemInfoArray(ownMarks);
        return true;
    }
    void didMenuMarked() override { ++marked; }
    void didZoomed() override { ++zoomed; }
    // Keeps each reported offset, so a test can compare the last report with where the text really
    // stands.
    void didScroll(double y) override { scrolled.push_back(y); }
};

class TextMarkViewTest : public pageviewstest::World {
  protected:
    void SetUp() override {
        World::SetUp();
        editiontest::useTeacherEdition();
        // The menu is one object for the whole program; items or visibility left over from another
        // test would otherwise show up in this one.
        ui::MenuController::resetForTesting();
        recorder_ = std::make_shared<Recorder>();
    }
    void TearDown() override {
        ui::MenuController::resetForTesting();
        World::TearDown();
    }
    // No text and an empty text are different inputs here: std::nullopt gives a view without an
    // inner text view, "" gives one with an empty text.
    std::shared_ptr<TeacherTextMarkView> markView(const std::optional<std::string>& text,
                                                  double size = 30,
                                                  gfx::Rect frame = {40, 60, 600, 400}) {
        auto view = TeacherTextMarkView::create(
            frame, text, gfx::Color::black(), gfx::Font::fontWithName("Georgia", size), recorder_);
        window_->addSubview(view);
        return view;
    }
    // Finds the first occurrence of the needle, which must be in the text. find() counts UTF-8
    // bytes while text ranges count UTF-16 units, so both ends are converted: 狐 is three bytes but
    // one unit. In kSentence "over the fence" gives location 15 and length 14.
    static base::Range rangeOf(const ui::TextView& view, const std::string& needle) {
        const std::string text = view.text();
        return {base::utf16IndexForUtf8Offset(text, text.find(needle)), base::utf16Length(needle)};
    }
    static std::vector<std::string> menuTitles() {
        std::vector<std::string> titles;
        for (const auto& item : ui::MenuController::sharedMenuController().menuItems())
            titles.push_back(item.title);
        return titles;
    }
    // Selects `words` the way a teacher does and chooses `title` from the edit menu.
    static bool markFromMenu(const TeacherTextMarkView& view, const std::string& words,
                             const std::string& title) {
        // The selection comes first because the chosen item acts on whatever is selected at that
        // moment.
        view.textView()->setSelectedRange(rangeOf(*view.textView(), words));
        auto& menu = ui::MenuController::sharedMenuController();
        menu.setMenuVisible(true);
        return menu.performItemWithTitle(title);
    }
    std::shared_ptr<Recorder> recorder_;
};

// Each case marks the same words twice, first with 主干 and then with its own title, and reads back
// the attributes. What is left of the first mark would show as a wrong colour, font or underline.
TEST_F(TextMarkViewTest, EachMarkReplacesTheAttributesOfTheSelectedWordsOnly) {
    struct Case {
        const char* title;
        // False for a title that the menu does not offer, which has to be sent to the view
        // directly.
        bool inMenu;
        std::optional<gfx::Color> color;
        std::optional<std::string> fontName;
        double fontSize;
        // No value means the attribute is absent, which is not the same as an underline style of
        // None.
        std::optional<gfx::UnderlineStyle> underline;
    };
    // The sizes follow from the view's size of 30: 补充说明 is two points smaller, 28, and the other
    // marks keep 30. Only 清除 writes an underline style, so cleared words still carry attributes,
    // unlike words given an unknown title.
    const Case cases[] = {
        {"主干", true, gfx::Color::fromRGB255(151, 85, 0), "Georgia-Bold", 30, std::nullopt},
        {"连接词", true, gfx::Color::fromRGB255(128, 128, 128), "Georgia", 30, std::nullopt},
        {"补充说明", true, gfx::Color::fromRGB255(77, 77, 77), "Georgia-Italic", 28, std::nullopt},
        {"清除", true, gfx::Color::black(), "Georgia", 30, gfx::UnderlineStyle::None},
        // A title no mark has leaves the words with no attributes at all.
        {"标记", false, std::nullopt, std::nullopt, 0, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // The recorder outlives the view of one case, so without this the count of 2 below would
        // hold for the first case only.
        recorder_->marked = 0;
        auto view = markView(kSentence);
        // Give the words something to lose first, so "replaces" is visible.
        ASSERT_TRUE(markFromMenu(*view, "over the fence", "主干"));
        if (c.inMenu) {
            ASSERT_TRUE(markFromMenu(*view, "over the fence", c.title));
        } else {
            // Does by hand what markFromMenu() does up to the choice, then calls the handler
            // without going through the menu.
            view->textView()->setSelectedRange(rangeOf(*view->textView(), "over the fence"));
            view->tappedMenuItem(c.title);
        }
        const auto& text = view->textView()->attributedText();
        const base::Range marked = rangeOf(*view->textView(), "over the fence");
        base::Range run;
        // Also fills run with the stretch of text that shares these attributes. If it equals the
        // selection, 15 and 14, the mark has neither spilled over nor left out a letter.
        const gfx::TextAttributes attrs = text.attributesAt(marked.location, &run);
        EXPECT_EQ(run.location, marked.location);
        EXPECT_EQ(run.length, marked.length) << "the mark covers exactly the selection";
        EXPECT_EQ(attrs.foregroundColor, c.color);
        // Stops the case here if only one side has a font, because the lines below dereference
        // both.
        ASSERT_EQ(attrs.font.has_value(), c.fontName.has_value());
        if (c.fontName) {
            EXPECT_EQ(attrs.font->fontName(), *c.fontName);
            EXPECT_DOUBLE_EQ(attrs.font->pointSize(), c.fontSize);
            EXPECT_EQ(attrs.backgroundColor, gfx::Color::clear());
        } else {
            EXPECT_TRUE(attrs.empty());
        }
        EXPECT_EQ(attrs.underlineStyle, c.underline);
        EXPECT_EQ(text.attributesAt(0).foregroundColor, gfx::Color::black())
            << "words before untouched";
        EXPECT_EQ(text.attributesAt(0).font, view->font());
        // After a mark the selection shrinks to a caret at the start of the marked words, here
        // {15, 0}.
        EXPECT_EQ(view->textView()->selectedRange(), (base::Range{marked.location, 0}));
        // One report for the first 主干 and one for the case's own title; the unknown title is
        // reported too.
        EXPECT_EQ(recorder_->marked, 2);
        view->removeFromSuperview();
    }
}

// Only selects words and never shows the menu before reading its titles, so the items must be in
// place as soon as there is a selection.
TEST_F(TextMarkViewTest, TheMarksAreInTheMenuBeforeAnyPinch) {
    auto view = markView(kSentence);
    view->textView()->setSelectedRange(rangeOf(*view->textView(), "fox"));
    EXPECT_EQ(menuTitles(), (std::vector<std::string>{"主干", "连接词", "补充说明", "清除"}));

    // A delegate's own marks take the place of the teacher marks, also before any pinch.
    recorder_->ownMarks = {{"重点", {}}};
    auto other = markView(kSentence);
    other->textView()->setSelectedRange(rangeOf(*other->textView(), "fox"));
    EXPECT_EQ(menuTitles(), std::vector<std::string>{"重点"});

    // The base view's own marks.
    auto base =
        TextMarkView::create({0, 0, 300, 200}, std::string("a b"), gfx::Font::systemFont(20));
    // Selects the "a". The shared menu still holds the previous view's single mark, so the two
    // titles below also show that a selection replaces the items of another view.
    base->textView()->setSelectedRange({0, 1});
    EXPECT_EQ(menuTitles(), (std::vector<std::string>{"标记", "清除"}));

    // The view claims no edit action and puts the menu away when asked.
    auto& menu = ui::MenuController::sharedMenuController();
    // The menu has to be visible first, or finding it hidden after the question would prove
    // nothing.
    menu.setMenuVisible(true);
    EXPECT_FALSE(view->canPerformAction_withSender("copy:"));
    EXPECT_FALSE(menu.isMenuVisible());
    EXPECT_FALSE(view->textViewShouldBeginEditing(*view->textView()));
}

// The starts lie close to the limits on purpose. From 96 a spread may only end above 96 and below
// 100, and from 22 a pinch may only end below 22 and above 20, so both a missing limit and a zoom
// that does nothing are caught.
TEST_F(TextMarkViewTest, PinchZoomStaysBetweenTwentyAndAHundredAndTheMarksFollow) {
    struct Case {
        const char* name;
        double start;
        double scale;
    };
    const Case cases[] = {
        // The last step passes 100 and is refused: the marks keep the size the text shows.
        {"spread past the top", 96, 1.4},
        {"pinched past the bottom", 22, 0.05},
        {"a modest spread", 30, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto view = markView(kSentence, c.start, {40, 60, 900, 600});
        // The steps of one pinch as its recogniser reports them, the last one ending it.
        for (int step = 1; step <= 10; ++step)
            view->textView()->applyZoomScale(c.scale, step == 10);
        // The size shown by the text view is the measure for the rest of the case: the view's own
        // size, its font and its marks must all agree with it.
        const double size = view->textView()->font().pointSize();
        EXPECT_GT(size, PLEZoomableUITextView::kMinimumFontSize);
        EXPECT_LT(size, PLEZoomableUITextView::kMaximumFontSize);
        if (c.scale > 1) {
            EXPECT_GT(size, c.start);
        } else {
            EXPECT_LT(size, c.start);
        }
        // The view keeps its size as a float, so the text's size is narrowed before comparing.
        EXPECT_FLOAT_EQ(view->fontSize(), float(size)) << "the size the text really shows";
        EXPECT_DOUBLE_EQ(view->font().pointSize(), size);
        EXPECT_EQ(view->font().fontName(), "Georgia");
        const auto& marks = view->menuItemInfoArray();
        // Guards the indexing below; the order is that of the menu, so 0 is 主干 and 2 is 补充说明.
        ASSERT_EQ(marks.size(), 4u);
        EXPECT_NEAR(marks[0].attrs.font->pointSize(), size, 1e-4);
        // The gap of two points survives the zoom: a text at 60 would have this mark at 58.
        EXPECT_NEAR(marks[2].attrs.font->pointSize(), size - 2, 1e-4);
        view->removeFromSuperview();
    }
}

// Here the page hands a recogniser to zoom(), unlike the pinch on the text itself in the test
// above. An empty text is neither resized nor reported.
TEST_F(TextMarkViewTest, ThePagesPinchZoomsRefitsAndTellsButNotOnAnEmptyText) {
    ui::PinchGestureRecognizer pinch(nullptr);
    pinch.setScale(3);
    auto empty = markView(std::string());
    empty->zoom(pinch);
    EXPECT_EQ(recorder_->zoomed, 0);
    EXPECT_DOUBLE_EQ(empty->textView()->font().pointSize(), 30);

    auto view = markView(kSentence, 30, {40, 60, 600, 100});
    // A scale of 3 does not triple the size in one call: 30 becomes 33.
    view->zoom(pinch);
    EXPECT_EQ(recorder_->zoomed, 1);
    EXPECT_DOUBLE_EQ(view->textView()->font().pointSize(), 33);
    EXPECT_GT(view->frame().height(), 60) << "refitted to the larger text";

    // No text at all: no text view, nothing to zoom; "" gives an empty one.
    auto none = markView(std::nullopt);
    EXPECT_EQ(none->textView(), nullptr);
    // Without an inner text view both calls must do nothing, so the count stays at the 1 that the
    // filled view gave.
    none->zoom(pinch);
    none->appendFullText("x");
    EXPECT_EQ(recorder_->zoomed, 1);
    ASSERT_NE(empty->textView(), nullptr);
    EXPECT_EQ(empty->textView()->text(), "");
}

// Follows a text that arrives in pieces, the flag being true for the piece that ends it, and then
// a whole text that takes its place. Each reference such as [^1] in the shown text gets one
// button.
TEST_F(TextMarkViewTest, ChunksAndWholeTextsGetTheirFootnoteButtons) {
    auto view = markView(std::string(), 30, {40, 60, 700, 500});
    view->appendText_needShowEndFlag("The fox[^1] jumped. ", false);
    view->appendText_needShowEndFlag("It ran[^2] away.", true);
    EXPECT_EQ(view->textView()->text(), "The fox[^1] jumped. It ran[^2] away.");
    ASSERT_EQ(view->annotationTools()->buttonArray().size(), 2u);
    // Kept to show that a chunk without visible words leaves the size alone.
    const double height = view->frame().height();

    // A chunk that is only a footnote line adds nothing visible but renews the buttons.
    view->appendText_needShowEndFlag("[^1]: fox 狐狸", false);
    EXPECT_EQ(view->textView()->text(), "The fox[^1] jumped. It ran[^2] away.");
    EXPECT_EQ(view->annotationTools()->buttonArray().size(), 2u);
    EXPECT_DOUBLE_EQ(view->frame().height(), height);

    // In spite of its name this replaces what was there: the earlier chunks and their two buttons
    // go, and the one reference left gives one button.
    view->appendFullText("A new text[^3].\n[^3]: new 新的");
    EXPECT_EQ(view->textView()->text(), "A new text[^3].\n") << "the footnote line is emptied";
    EXPECT_EQ(view->annotationTools()->buttonArray().size(), 1u);
    EXPECT_EQ(view->textView()->attributedText().attributesAt(0), view->defaultAttributes());
}

TEST_F(TextMarkViewTest, SizingStopsAtTheHeightLimitAndScrollsToTheEnd) {
    auto view = markView(std::string(), 30, {40, 60, 500, 100});
    view->sizeToFit();
    EXPECT_DOUBLE_EQ(view->frame().y(), 60) << "the top edge stays";
    EXPECT_DOUBLE_EQ(view->textView()->contentOffset().y, 0);

    // The height of the new frame, 300, becomes the limit up to which the view may grow.
    view->resetFrame({40, 60, 500, 300});
    EXPECT_FLOAT_EQ(view->heightLimit(), 300);
    std::string longText;
    // Thirty sentences of 61 characters make 1830, far more than 500 by 300 points can show at
    // size 30, so the limit is certain to be reached.
    for (int i = 0; i < 30; ++i) longText += kSentence;
    view->appendFullText(longText);
    EXPECT_DOUBLE_EQ(view->frame().height(), 300);
    EXPECT_DOUBLE_EQ(view->frame().y(), 60);
    // The view keeps its place sideways as well: 40 + 500 / 2 = 290.
    EXPECT_DOUBLE_EQ(view->frame().midX(), 290);
    EXPECT_GT(view->textView()->contentOffset().y, 0) << "the newest words are in sight";
    // back() on an empty vector is undefined, so at least one report is required first.
    ASSERT_FALSE(recorder_->scrolled.empty());
    EXPECT_DOUBLE_EQ(recorder_->scrolled.back(), view->textView()->contentOffset().y);
    view->scrollTextViewToTop();
    EXPECT_DOUBLE_EQ(view->textView()->contentOffset().y, 0);
}

TEST_F(TextMarkViewTest, MarkedTextPicture) {
    window_->setBackgroundColor(gfx::Color::fromRGB255(236, 240, 244));
    const gfx::Rect b = window_->bounds();
    auto view = markView(std::string(), 32,
                         {b.width() * 0.08, b.height() * 0.15, b.width() * 0.84, b.height() * 0.6});
    view->setBackgroundColor(gfx::Color::white());
    view->appendFullText(
        "The fox jumped over the old fence[^1] at dawn, and the farmer's dog slept on in the "
        "warm barn.\nNobody saw it go, but the hens knew.\n[^1]: fence 篱笆");
    // The marks come after appendFullText(), which gives the whole text its default attributes.
    // Each phrase is looked up by its first occurrence, so the words chosen must not appear
    // earlier in the text.
    ASSERT_TRUE(markFromMenu(*view, "The fox jumped over the old fence", "主干"));
    ASSERT_TRUE(markFromMenu(*view, "and", "连接词"));
    ASSERT_TRUE(markFromMenu(*view, "in the warm barn", "补充说明"));
    driver_.runFor(0.1);
    EXPECT_TRUE(driver_.screenshot(ui::testing::screenshotPath("text-mark.png")));
}

}  // namespace text_mark_view_test
