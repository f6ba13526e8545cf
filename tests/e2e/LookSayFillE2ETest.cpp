// The look-and-say and choose-the-word pages, end to end: the sample teacher opens the lesson
// "Unit 11 Look, Say and Fill" (downloaded from the local learning service). On the look-and-say
// page the picture fills the page; the question button drops the task in on its sheet, a tap takes
// it away; the listen button brings the model answer with its clipped recording, and the article
// button lets the text flow in around the small picture. In the choose-the-word tab the teacher
// taps a wrong and then the right word; the complete sentence replaces the one with the blank.
// Each state is written as look-and-say-<state>.png or fill-blanks-<state>.png.

#include <gtest/gtest.h>

#include <string>

#include "CourseRoadTest.h"
#include "src/Common/widgets/AnswerItemButton.h"
#include "src/Common/widgets/PLTextViewWithDictionaryView.h"
#include "src/media/PelinorAudioPlayer.h"
#include "src/templates/teacher/CourseFunctionButton.h"
#include "src/templates/teacher/FillBlanksBySelectWordsTemplate.h"
#include "src/templates/teacher/TeacherLookAndSayTemplate.h"
#include "src/templates/teacher/UITextViewWithImageManager.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TextView.h"

namespace {

class LookSayFillE2ETest : public e2etest::CourseRoadTest {
  protected:
    void openLesson() { openBookSevenLesson("c14", "Unit 11 Look, Say and Fill"); }
};

TEST_F(LookSayFillE2ETest, LookAndSayPictureTaskAndModelAnswer) {
    openLesson();
    auto page = goToPage<TeacherLookAndSayTemplate>("c14-look-say");
    ASSERT_TRUE(page);
    ASSERT_TRUE(page->imageView() && page->imageView()->image()) << "the downloaded picture";
    screenshot("look-and-say-picture.png");

    ASSERT_TRUE(driver_.tap(page->questionButton()->button()));
    driver_.runFor(1.5);
    ASSERT_TRUE(page->coverView());
    EXPECT_DOUBLE_EQ(page->paperView()->frame().y(), 0) << "the sheet settled at the top";
    EXPECT_TRUE(
        driver_.hasText("Look at the picture. Say what the children are doing in the "
                        "park. Use three sentences."));
    screenshot("look-and-say-task.png");
    ASSERT_TRUE(driver_.tap(page->coverView()));
    driver_.runFor(0.6);
    EXPECT_FALSE(page->coverView());

    ASSERT_TRUE(driver_.tap(page->listenButton()->button()));
    driver_.runFor(1.5);
    // The model answer's recording, clipped to 2 s to 13.5 s.
    ASSERT_TRUE(page->audioPlayer());
    ASSERT_TRUE(page->audioPlayer()->audioPlayer()) << "the downloaded recording";
    EXPECT_DOUBLE_EQ(page->audioPlayer()->initialPlaybackTime(), 2.0);
    EXPECT_DOUBLE_EQ(page->audioPlayer()->endPlaybackTime(), 13.5);
    ASSERT_TRUE(driver_.tap(page->listenButton()->button()));
    driver_.runFor(1.5);
    EXPECT_EQ(page->listenStep(), TeacherLookAndSayTemplate::ListenStep::Done);
    EXPECT_EQ(page->textViewManager()->textView()->alpha(), 1);
    EXPECT_TRUE(driver_.hasText("A girl is flying a red kite"));
    screenshot("look-and-say-model-answer.png");
}

TEST_F(LookSayFillE2ETest, FillBlanksAfterAWrongAndTheRightWord) {
    openLesson();
    // Three words: the bar's right end is empty, yet a button like the others (a tap on it is a
    // wrong answer).
    auto three = goToPage<FillBlanksBySelectWordsTemplate>("c14-fill-three");
    ASSERT_TRUE(three);
    EXPECT_TRUE(three->answerItems()[3]->answer().empty());
    EXPECT_TRUE(three->answerItems()[3]->isUserInteractionEnabled());

    auto page = goToPage<FillBlanksBySelectWordsTemplate>("c14-fill-four");
    ASSERT_TRUE(page);
    ASSERT_TRUE(page->questionImageView()) << "the downloaded picture";
    EXPECT_TRUE(driver_.hasText("The boy is ________ in the lake."));
    std::shared_ptr<AnswerItemButton> wrong, right;
    for (const auto& b : page->answerItems()) {
        if (b->answer() == "swimming") right = b;
        if (b->answer() == "flying") wrong = b;
    }
    ASSERT_TRUE(wrong && right);
    ASSERT_TRUE(driver_.tap(wrong));
    driver_.runFor(0.5);
    ASSERT_TRUE(driver_.tap(right));
    driver_.runFor(0.5);
    EXPECT_EQ(wrong->flag(), AnswerItemButton::Wrong);
    EXPECT_EQ(right->flag(), AnswerItemButton::Right);
    EXPECT_EQ(page->questionLabel()->text(), "The boy is swimming in the lake.");
    screenshot("fill-blanks-right-word.png");
}

}  // namespace
