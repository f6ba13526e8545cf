// The reading text answer pages, end to end: the sample teacher opens the lesson "Unit 10 Read and
// Answer" (downloaded from the local learning service). On the highlighted page the story shows
// rendered with its highlights under the playing listening bar, the teacher switches to the
// markable text and back, then taps a wrong and the right option. On the step page the teacher
// taps the story forward sentence by sentence until the question and its options appear. Each
// state is written as read-answer-<what it shows>.png.

#include <gtest/gtest.h>

#include <string>

#include "CourseRoadTest.h"
#include "src/Common/widgets/AnswerItemButton.h"
#include "src/Common/widgets/PLEZoomableUITextView.h"
#include "src/media/PelinorAudioPlayer.h"
#include "src/pages/TeacherTextMarkView.h"
#include "src/templates/teacher/CourseFunctionButton.h"
#include "src/templates/teacher/SelectTextAnswerTemplate.h"
#include "src/templates/teacher/TeacherTemplateRegistry.h"
#include "ui/Button.h"
#include "ui/TextView.h"

namespace {

using ReadingAnswerPage = SelectTextAnswerTemplate;

class ReadAndAnswerE2ETest : public e2etest::CourseRoadTest {
  protected:
    void openReadAndAnswerLesson() { openBookSevenLesson("c13", "Unit 10 Read and Answer"); }
    std::shared_ptr<AnswerItemButton> option(const ReadingAnswerPage& page, bool right) {
        for (const auto& b : page.answerButtonList()) {
            bool isRight = false;
            for (const auto& r : page.originalRightAnswerArray().items())
                isRight = isRight || r.stringValue() == b->answer();
            if (isRight == right) return b;
        }
        ADD_FAILURE() << "no " << (right ? "right" : "wrong") << " option";
        return nullptr;
    }
    // The teacher taps the page below its texts, as in class.
    void tapPage(const ReadingAnswerPage& page) {
        const gfx::Point inPage{page.bounds().width() - 60, page.bounds().height() - 60};
        ASSERT_TRUE(driver_.tapAt(page.convertPoint_toView(inPage, nullptr)));
        driver_.runFor(0.5);
    }
    static std::string markText(const ReadingAnswerPage& page) {
        return page.textMarkView()->textView()->attributedText().string();
    }
};

TEST_F(ReadAndAnswerE2ETest, HighlightedStoryAfterAnswering) {
    openReadAndAnswerLesson();
    ASSERT_TRUE(TeacherTemplateRegistry::makerFor("SelectTextAnswerTemplate"));

    auto page = goToPage<ReadingAnswerPage>("c13-highlight");
    ASSERT_TRUE(page);
    ASSERT_TRUE(page->audioPlayer()) << "the downloaded story sound";
    EXPECT_TRUE(page->audioPlayer()->isPlaying());
    ASSERT_TRUE(page->readingTextView());
    EXPECT_NE(page->readingTextView()->attributedText().string().find("little green frog"),
              std::string::npos);
    EXPECT_EQ(markText(*page).find("<font"), std::string::npos);
    EXPECT_EQ(page->answerButtonList().size(), 4u);

    // To the markable text and back.
    ASSERT_TRUE(page->alterButton());
    ASSERT_TRUE(driver_.tap(page->alterButton()->button()));
    driver_.runFor(1.0);
    EXPECT_EQ(page->textMarkView()->alpha(), 1);
    EXPECT_EQ(page->readingTextView()->alpha(), 0);
    ASSERT_TRUE(driver_.tap(page->alterButton()->button()));
    driver_.runFor(1.0);
    EXPECT_EQ(page->readingTextView()->alpha(), 1);

    auto wrong = option(*page, false);
    auto right = option(*page, true);
    ASSERT_TRUE(wrong && right);
    ASSERT_TRUE(driver_.tap(wrong));
    driver_.runFor(0.5);
    ASSERT_TRUE(driver_.tap(right));
    driver_.runFor(1.0);
    EXPECT_EQ(wrong->flag(), AnswerItemButton::Wrong);
    EXPECT_EQ(right->flag(), AnswerItemButton::Right);
    screenshot("read-answer-highlight.png");
}

TEST_F(ReadAndAnswerE2ETest, StepStoryThenQuestionAndOptions) {
    openReadAndAnswerLesson();
    auto page = goToPage<ReadingAnswerPage>("c13-steps");
    ASSERT_TRUE(page);
    ASSERT_TRUE(page->showStepByStep());
    EXPECT_TRUE(page->audioPlayer());
    EXPECT_NE(markText(*page).find("seven o'clock"), std::string::npos);
    EXPECT_EQ(markText(*page).find("glass of milk"), std::string::npos);

    // Two taps show the other sentences; the third ends the steps.
    tapPage(*page);
    tapPage(*page);
    EXPECT_NE(markText(*page).find("takes the bus"), std::string::npos);
    EXPECT_FALSE(page->questionTextView());
    tapPage(*page);
    ASSERT_TRUE(page->questionTextView());
    EXPECT_EQ(page->answerButtonList().size(), 3u);
    EXPECT_TRUE(driver_.hasText("By bus."));
    screenshot("read-answer-steps.png");
}

}  // namespace
