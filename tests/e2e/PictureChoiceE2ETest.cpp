// The picture choice pages, end to end: the sample teacher opens the lesson "Unit 4 Picture
// Choice" (downloaded from the local learning service) and taps a wrong and then the right
// picture on the look-at-the-word page (five pictures, four shown) and on the listen-and-choose
// page (three pictures). In the listening tab the teacher chooses the class 三年级一班, whose
// answers the service reports for the lesson, opens the listening picture page, shows its article
// with its footnote, answers, and taps the class chart, which opens the table of who chose which
// picture. Each state is written as picture-choice-<what it shows>.png.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CourseRoadTest.h"
#include "src/Common/widgets/AnswerItemButton.h"
#include "src/Common/widgets/ESSegmentedControl.h"
#include "src/exam/ExamItemResultChartView.h"
#include "src/pages/SelectImageByListenArticleTemplateHelper.h"
#include "src/templates/teacher/CourseFunctionButton.h"
#include "src/templates/teacher/StudentAnswerResultTableView.h"
#include "src/templates/teacher/TeacherSelectImageByListenArticleTemplate.h"
#include "src/templates/teacher/TeacherSelectImageTemplate.h"
#include "src/templates/teacher/TeacherTemplateRegistry.h"
#include "ui/Button.h"
#include "ui/TextView.h"

namespace {

constexpr const char* kClassName = "三年级一班";

class PictureChoiceE2ETest : public e2etest::CourseRoadTest {
  protected:
    void openPictureChoiceLesson() { openBookSevenLesson("c7", "Unit 4 Picture Choice"); }
    // Taps a picture that is not right, then one that is.
    void tapWrongThenRight(const std::vector<std::shared_ptr<AnswerItemButton>>& buttons,
                           const base::Value& right) {
        std::shared_ptr<AnswerItemButton> wrongButton, rightButton;
        for (const auto& b : buttons) {
            bool isRight = false;
            for (const auto& r : right.items()) isRight = isRight || r.stringValue() == b->answer();
            (isRight ? rightButton : wrongButton) = b;
        }
        ASSERT_TRUE(wrongButton && rightButton);
        ASSERT_TRUE(driver_.tap(wrongButton));
        driver_.runFor(0.5);
        ASSERT_TRUE(driver_.tap(rightButton));
        driver_.runFor(1.0);
        EXPECT_EQ(wrongButton->flag(), AnswerItemButton::Wrong);
        EXPECT_EQ(rightButton->flag(), AnswerItemButton::Right);
    }
};

TEST_F(PictureChoiceE2ETest, WordAndSoundPagesAfterAWrongAndARightTap) {
    openPictureChoiceLesson();
    ASSERT_TRUE(TeacherTemplateRegistry::makerFor("TeacherSelectImageTemplate"));

    auto word = goToPage<TeacherSelectImageTemplate>("c7-look-word");
    ASSERT_TRUE(word);
    EXPECT_EQ(word->options().count(), 5u);
    EXPECT_EQ(word->answerButtons().size(), 4u) << "five pictures, four shown";
    EXPECT_TRUE(driver_.hasText("sun"));
    // Which four of the five pictures show is chosen anew each time the page is made: the
    // teacher turns away and back until the sun is among them.
    const auto rightShown = [&] {
        for (const auto& b : word->answerButtons())
            for (const auto& r : word->originalRightAnswerArray().items())
                if (r.stringValue() == b->answer()) return true;
        return false;
    };
    for (int turn = 0; turn < 12 && !rightShown(); ++turn) {
        ASSERT_TRUE(goToPage<TeacherSelectImageTemplate>("c7-listen-word"));
        word = goToPage<TeacherSelectImageTemplate>("c7-look-word");
        ASSERT_TRUE(word);
    }
    ASSERT_TRUE(rightShown());
    tapWrongThenRight(word->answerButtons(), word->originalRightAnswerArray());
    screenshot("picture-choice-type1-after-taps.png");

    auto sound = goToPage<TeacherSelectImageTemplate>("c7-listen-word");
    ASSERT_TRUE(sound);
    EXPECT_EQ(sound->answerButtons().size(), 3u);
    ASSERT_TRUE(sound->playButton());
    tapWrongThenRight(sound->answerButtons(), sound->originalRightAnswerArray());
    screenshot("picture-choice-type2-after-taps.png");
}

TEST_F(PictureChoiceE2ETest, ListeningPictureArticleAndTheClassAnswerTable) {
    openPictureChoiceLesson();
    ASSERT_TRUE(TeacherTemplateRegistry::makerFor("TeacherSelectImageByListenArticleTemplate"));
    showTab(9);

    // The teacher chooses the class; its listening results of the lesson arrive from the service.
    screen_->showClasslistInPage();
    driver_.runFor(1.0);
    driver_.layout();
    ASSERT_TRUE(driver_.tapText(kClassName));
    ASSERT_TRUE(settle([&] {
        return TeacherGlobal::sharedInstance().oneClassExamInfo().count() > 0;
    })) << "the class's results of c7";
    screen_->dismissTestPopoverNoAnimation();
    driver_.runFor(1.0);

    auto page = goToPage<TeacherSelectImageByListenArticleTemplate>("c7-listen-picture");
    ASSERT_TRUE(page);
    EXPECT_TRUE(page->audioPlayer()) << "the clipped listening sound";
    EXPECT_EQ(page->helper()->answerButtonArray().size(), 4u);
    EXPECT_TRUE(driver_.hasText("What does Tom see in the sky?"));
    ASSERT_TRUE(page->chart());

    // The article button shows the article, its footnote as a button.
    ASSERT_TRUE(page->articleButton());
    ASSERT_TRUE(driver_.tap(page->articleButton()->button()));
    driver_.runFor(1.0);
    EXPECT_TRUE(page->isShowArticle());
    EXPECT_TRUE(driver_.hasText("Tom looks up and sees the moon"));
    EXPECT_EQ(page->articleTextView()->text().find("You can sometimes see"), std::string::npos);
    tapWrongThenRight(page->helper()->answerButtonArray(), page->originalRightAnswerArray());
    screenshot("picture-choice-listening-article.png");

    // The chart holds the class's two answers; a tap opens the table over the dimmed page.
    ASSERT_TRUE(driver_.tap(page->chart()));
    driver_.runFor(1.0);
    ASSERT_TRUE(page->resultView()) << "the answer table is open";
    EXPECT_TRUE(driver_.hasText("王小明"));
    EXPECT_TRUE(driver_.hasText("李丽"));
    screenshot("picture-choice-answer-table.png");
}

}  // namespace
