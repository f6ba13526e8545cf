// The reading explanation page, end to end: the sample teacher opens the lesson "Unit 6 Reading
// Explained" (downloaded from the local learning service). On the explanation page the first unit
// of the passage's logic tree shows at once and each tap on the page adds the next; the question
// button drops the clip paper with the page's questions; "Structure" flips in the logic tree; the
// text button shows the whole passage, whose trunk the teacher marks from the edit menu. The page
// of text parts shows its parts one a tap. Each state is written as a PNG named after it.

#include <gtest/gtest.h>

#include <string>

#include "CourseRoadTest.h"
#include "base/Strings.h"
#include "src/Common/widgets/AnswerItemButton.h"
#include "src/Common/widgets/PLEUIScrollViewWithPageControl.h"
#include "src/Common/widgets/PLEZoomableUITextView.h"
#include "src/Common/widgets/TransitionTextView.h"
#include "src/pages/PLArticleTextViewAnnotation.h"
#include "src/pages/TeacherTextMarkView.h"
#include "src/templates/teacher/ComprehensiveExplanationTemplate.h"
#include "src/templates/teacher/CourseFunctionButton.h"
#include "src/templates/teacher/LongSentencesShowContainer.h"
#include "src/templates/teacher/TeacherSimpleSelectTextAnswerTemplate.h"
#include "src/templates/teacher/TeacherTemplateRegistry.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/MenuController.h"
#include "ui/TextView.h"

namespace {

using ExplanationPage = ComprehensiveExplanationTemplate;

class ReadingExplainedE2ETest : public e2etest::CourseRoadTest {
  protected:
    void openReadingLesson() { openBookSevenLesson("c9", "Unit 6 Reading Explained"); }
    // A tap on a blank spot of the page, below its text and clear of its buttons.
    void tapPage(const ExplanationPage& page) {
        const gfx::Point spot = page.convertPoint_toView(
            {page.bounds().width() / 2, page.bounds().height() - 40}, nullptr);
        ASSERT_TRUE(driver_.tapAt(spot));
        driver_.runFor(0.6);
    }
    static std::string shown(const ExplanationPage& page) {
        return page.textMarkView()->textView()->text();
    }
};

TEST_F(ReadingExplainedE2ETest, ExplanationPageStepsQuestionsTreeAndTheTrunkMark) {
    openReadingLesson();
    ASSERT_TRUE(TeacherTemplateRegistry::makerFor("ComprehensiveExplanationTemplate"));

    auto page = goToPage<ExplanationPage>("c9-explain");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->quesitionKey(), "subjects");
    ASSERT_TRUE(page->questionButton());
    ASSERT_TRUE(page->textButton());
    ASSERT_TRUE(page->annotationButton()) << "the passage has footnotes";
    ASSERT_TRUE(page->alterLogicTreeButton());
    EXPECT_EQ(shown(*page), "Last summer, Lily and her family visited a small village ");

    // Two taps: two more units.
    tapPage(*page);
    tapPage(*page);
    EXPECT_EQ(shown(*page),
              "Last summer, Lily and her family visited a small village by the sea[^1]. Every "
              "morning they walked along the beach ");
    ASSERT_EQ(page->annotationTools()->buttons().size(), 1u) << "the footnote's button";
    screenshot("explanation-after-two-taps.png");

    // The clip paper with the three questions under "subjects"; an answer keeps it open.
    ASSERT_TRUE(driver_.tap(page->questionButton()->button()));
    driver_.runFor(1.0);
    ASSERT_TRUE(page->clipPaper());
    EXPECT_DOUBLE_EQ(page->clipPaper()->frame().y(), 0);
    ASSERT_EQ(page->questionViews().size(), 3u);
    EXPECT_TRUE(driver_.hasText("Where did Lily's family go last summer?"));
    const auto& options = page->questionViews()[0]->answerButtonArray();
    ASSERT_EQ(options.size(), 4u);
    for (const auto& option : options) {
        if (option->answer() != "A small village by the sea.") continue;
        ASSERT_TRUE(driver_.tap(option));
    }
    driver_.runFor(1.0);
    EXPECT_DOUBLE_EQ(page->clipPaper()->frame().y(), 0) << "an answer does not close it";
    screenshot("explanation-clip-paper.png");
    ASSERT_TRUE(driver_.swipe(page->clipPaper()->convertPoint_toView({470, 40}, nullptr),
                              page->clipPaper()->convertPoint_toView({470, -200}, nullptr), 0.15));
    driver_.runFor(1.0);
    EXPECT_LE(page->clipPaper()->frame().maxY(), 0) << "a swipe up puts it away";

    // The logic tree, one sentence a page.
    ASSERT_TRUE(driver_.tap(page->alterLogicTreeButton()));
    driver_.runFor(1.5);
    EXPECT_FALSE(page->transitionView()->displayingPrimary());
    ASSERT_TRUE(page->logicTreeView());
    EXPECT_EQ(page->logicTreeView()->scrollViewWithPage()->pageCount(), 4);
    EXPECT_FALSE(page->textButton()->superview()) << "no text button on the tree face";
    screenshot("explanation-logic-tree.png");
    ASSERT_TRUE(driver_.tap(page->alterLogicTreeButton()));
    driver_.runFor(1.5);
    EXPECT_TRUE(page->transitionView()->displayingPrimary());

    // The whole passage, then its trunk marked from the edit menu.
    ASSERT_TRUE(driver_.tap(page->textButton()->button()));
    driver_.runFor(1.0);
    EXPECT_FALSE(page->textButton());
    const auto text = page->textMarkView()->textView();
    EXPECT_EQ(text->text().find("在海边"), std::string::npos) << "footnote lines are not shown";
    const std::string all = text->text();
    // Selects `words` where they first appear at or after `context`.
    auto select = [&](const std::string& words, const std::string& context = {}) {
        const std::size_t at = all.find(words, context.empty() ? 0 : all.find(context));
        ASSERT_NE(at, std::string::npos) << words;
        text->setSelectedRange({base::utf16IndexForUtf8Offset(all, at), base::utf16Length(words)});
        ui::MenuController::sharedMenuController().setMenuVisible(true);
    };
    auto& menu = ui::MenuController::sharedMenuController();
    select("Lily and her family visited a small village");
    ASSERT_TRUE(menu.performItemWithTitle("主干"));
    select("a storm[^2] came");
    ASSERT_TRUE(menu.performItemWithTitle("主干"));
    select("and", "and collected shells");
    ASSERT_TRUE(menu.performItemWithTitle("连接词"));
    driver_.runFor(0.5);
    const auto attrs = text->attributedText().attributesAt(
        base::utf16IndexForUtf8Offset(all, all.find("Lily and her family")));
    ASSERT_TRUE(attrs.font);
    EXPECT_EQ(attrs.font->fontName(), "Georgia-Bold");
    EXPECT_EQ(attrs.foregroundColor, gfx::Color::fromRGB255(151, 85, 0));
    screenshot("text-mark-trunk.png");
}

TEST_F(ReadingExplainedE2ETest, APageOfTextPartsShowsThemOneATap) {
    openReadingLesson();
    auto page = goToPage<ExplanationPage>("c9-parts");
    ASSERT_TRUE(page);
    EXPECT_FALSE(page->questionButton());
    ASSERT_TRUE(page->textButton());
    EXPECT_EQ(shown(*page), "Tom's school has a small garden. ");
    tapPage(*page);
    EXPECT_EQ(shown(*page),
              "Tom's school has a small garden. Every Friday, his class waters the flowers and "
              "pulls out the weeds. ");
}

}  // namespace
