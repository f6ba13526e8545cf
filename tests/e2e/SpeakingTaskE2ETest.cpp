// The speaking-task lesson, end to end: the sample teacher opens "Unit 14 Speaking Task"
// (downloaded from the local learning service) and walks its pages: the lesson part's title
// under its updatable picture, the mind map with its downloaded picture, the three speaking-task
// pages after three taps each (topic and points risen from the bottom, the model sentences below
// the keyword beside the paused video's snapshot, the summary sentence over its video), the
// plain title and the summary paragraph; in the open question tab the question with its caption
// and the answer sheet with the answer video (open questions are content pages of subtype 14). The
// first opening page tells the teacher, once, how to use it. Each state is written as a PNG.

#include <gtest/gtest.h>

#include <string>

#include "CourseRoadTest.h"
#include "src/Common/widgets/FramedSnapshotImageView.h"
#include "src/Common/widgets/PLEZoomableUITextView.h"
#include "src/media/MoviePlayerView.h"
#include "src/pages/TeacherTextMarkView.h"
#include "src/templates/teacher/CourseFunctionButton.h"
#include "src/templates/teacher/OralLearningDetailTemplate.h"
#include "src/templates/teacher/OralLearningSummaryTemplate.h"
#include "src/templates/teacher/OralLearningSurfaceTemplate.h"
#include "src/templates/teacher/SimpleCourseContentTemplate.h"
#include "src/templates/teacher/TeacherOpenQuestionTemplate.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TextView.h"

namespace {

class SpeakingTaskE2ETest : public e2etest::CourseRoadTest {
  protected:
    void openSpeakingLesson() {
        openBookSevenLesson("c17", "Unit 14 Speaking Task");
        closeSpeakingNotice();
    }
    // The first opening page made since installation (the engine may make it ahead of time)
    // tells the teacher how to use it; the teacher reads it and closes it.
    void closeSpeakingNotice() {
        if (!alertSays(OralLearningSurfaceTemplate::kFirstTimeNotice)) return;
        noticeSeen_ = true;
        ASSERT_TRUE(alerts_.pressButton("OK"));
        driver_.runFor(0.5);
    }
    void tapEmptyPart(const std::shared_ptr<ui::View>& page, int times) {
        for (int i = 0; i < times; ++i) {
            ASSERT_TRUE(driver_.tapAt(page->convertPoint_toView({880, 690}, nullptr)));
            driver_.runFor(1.2);
        }
    }
    bool noticeSeen_ = false;
};

TEST_F(SpeakingTaskE2ETest, SpeakingPagesAfterThreeTapsAndTheSimplePages) {
    openSpeakingLesson();

    auto title = goToPage<SimpleCourseContentTemplate>("c17-title");
    ASSERT_TRUE(title);
    ASSERT_TRUE(title->titleImageView()) << "the updatable picture image/Speaking.png";
    EXPECT_TRUE(driver_.hasText("Speaking"));
    EXPECT_EQ(title->titleLabel()->textColor(), gfx::Color::white());
    screenshot("simple-title.png");

    auto map = goToPage<SimpleCourseContentTemplate>("c17-mindmap");
    ASSERT_TRUE(map);
    ASSERT_TRUE(map->image()) << "the downloaded mind map";
    EXPECT_TRUE(driver_.hasText("My Weekend: Mind Map"));
    screenshot("simple-mindmap.png");

    auto surface = goToPage<OralLearningSurfaceTemplate>("c17-surface");
    closeSpeakingNotice();
    EXPECT_TRUE(noticeSeen_) << "the first opening page tells how to use it";
    ASSERT_TRUE(surface);
    tapEmptyPart(surface, 3);
    EXPECT_TRUE(driver_.hasText("Talk about your weekend with a partner."));
    EXPECT_TRUE(driver_.hasText("My Weekend"));
    EXPECT_TRUE(driver_.hasText("● Where did you go?"));
    EXPECT_TRUE(driver_.hasText("● Who did you go with?"));
    EXPECT_FALSE(driver_.hasText("● What did you do there?")) << "not before the fourth tap";
    screenshot("oral-surface.png");

    auto plain = goToPage<OralLearningSurfaceTemplate>("c17-surface-plain");
    ASSERT_TRUE(plain);
    tapEmptyPart(plain, 1);
    ASSERT_EQ(plain->pointLabels().size(), 1u);
    EXPECT_EQ(plain->pointLabels().front()->text(), "A trip to the zoo");

    auto detail = goToPage<OralLearningDetailTemplate>("c17-detail");
    ASSERT_TRUE(detail);
    tapEmptyPart(detail, 3);
    ASSERT_TRUE(detail->moviePlayer() && detail->moviePlayer()->player()) << "the downloaded video";
    ASSERT_TRUE(detail->snapshotView());
    const std::string text = detail->textMarkView()->textView()->text();
    EXPECT_NE(text.find("Last weekend I went to the park"), std::string::npos);
    EXPECT_NE(text.find("In the evening we went home by bus."), std::string::npos);
    screenshot("oral-detail.png");

    auto summary = goToPage<OralLearningSummaryTemplate>("c17-summary");
    ASSERT_TRUE(summary);
    tapEmptyPart(summary, 3);
    ASSERT_TRUE(summary->moviePlayer() && summary->moviePlayer()->player());
    EXPECT_NE(summary->sentenceView()->text().find("tired but very happy"), std::string::npos);
    screenshot("oral-summary.png");

    auto plainTitle = goToPage<SimpleCourseContentTemplate>("c17-title-plain");
    ASSERT_TRUE(plainTitle);
    EXPECT_FALSE(plainTitle->titleImageView());
    EXPECT_TRUE(driver_.hasText("Let's Practise"));

    auto recap = goToPage<SimpleCourseContentTemplate>("c17-recap");
    ASSERT_TRUE(recap);
    ASSERT_TRUE(recap->detailTextView());
    EXPECT_NE(recap->detailTextView()->text().find("past tense"), std::string::npos);
    screenshot("simple-summary.png");
}

TEST_F(SpeakingTaskE2ETest, OpenQuestionWithItsCaptionAndTheAnswerSheet) {
    openSpeakingLesson();
    auto page = goToPage<TeacherOpenQuestionTemplate>("c17-open");
    ASSERT_TRUE(page);
    ASSERT_TRUE(page->moviePlayer() && page->moviePlayer()->player()) << "the downloaded video";
    ASSERT_TRUE(page->answerBtn());
    ASSERT_TRUE(driver_.tap(page->captionBtn()->button()));
    driver_.runFor(1.0);
    EXPECT_DOUBLE_EQ(page->captionTextView()->alpha(), 1);
    screenshot("open-question-caption.png");

    ASSERT_TRUE(driver_.tap(page->answerBtn()->button()));
    driver_.runFor(1.0);
    ASSERT_TRUE(page->answerView());
    ASSERT_TRUE(page->answerBackBtn());
    EXPECT_EQ(page->moviePlayer()->superview(), page->answerView());
    screenshot("open-question-answer.png");

    ASSERT_TRUE(driver_.tap(page->answerCaptionBtn()));
    driver_.runFor(1.0);
    EXPECT_DOUBLE_EQ(page->answerTextView()->alpha(), 1);
    EXPECT_NE(page->answerTextView()->text().find("They flew a kite"), std::string::npos);
    screenshot("open-question-answer-caption.png");

    auto noAnswer = goToPage<TeacherOpenQuestionTemplate>("c17-open-no-answer");
    ASSERT_TRUE(noAnswer);
    EXPECT_FALSE(noAnswer->answerBtn()) << "no written answer, no Reference";
}

}  // namespace
