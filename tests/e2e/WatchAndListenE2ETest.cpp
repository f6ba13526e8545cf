// The video and audio comprehension pages, end to end: the sample teacher opens the lesson
// "Unit 7 Watch and Listen" (downloaded from the local learning service). On the video page the
// downloaded video fills the screen a tenth of a second after the page has turned; a swipe then
// only brings it back to its small frame below the passage, and the teacher's tap shows the
// passage. In the listening tab the cover shows its title and long summary, and the audio page
// plays the story over its picture, shows the question list beside the shrunk picture and then
// the passage flowing around it. On a phone the video page shows the video only in full screen
// and, once it is left, keeps it behind its play button. Each state is written as a PNG.

#include <gtest/gtest.h>

#include <string>

#include "CourseRoadTest.h"
#include "src/Common/widgets/ESSegmentedControl.h"
#include "src/Common/widgets/PLTextViewWithDictionaryView.h"
#include "src/media/MoviePlayerView.h"
#include "src/media/PelinorAudioPlayer.h"
#include "src/pages/TeacherTextMarkView.h"
#include "src/templates/teacher/AudioComprehensiveTemplate.h"
#include "src/templates/teacher/ComprehensiveCoverTemplate.h"
#include "src/templates/teacher/CourseFunctionButton.h"
#include "src/templates/teacher/TeacherSimpleSelectTextAnswerTemplate.h"
#include "src/templates/teacher/TeacherTemplateRegistry.h"
#include "src/templates/teacher/UITextViewWithImageManager.h"
#include "src/templates/teacher/VideoComprehensiveTemplate.h"
#include "ui/Button.h"
#include "ui/DeviceProfile.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/ScrollView.h"
#include "ui/TextView.h"

namespace {

class WatchAndListenE2ETest : public e2etest::CourseRoadTest {
  protected:
    void openWatchAndListenLesson() { openBookSevenLesson("c10", "Unit 7 Watch and Listen"); }
    // The teacher's tap on the page shows the passage.
    void tapToShowThePassage(const std::shared_ptr<VideoComprehensiveTemplate>& page) {
        const gfx::Rect b = page->bounds();
        ASSERT_TRUE(
            driver_.tapAt(page->convertPoint_toView({b.width() * 0.8, b.height() * 0.3}, nullptr)));
        driver_.runFor(1.0);
    }
};

constexpr const char* kPassageStart = "Lily and her brother Sam fly a red kite in the park.";

TEST_F(WatchAndListenE2ETest, VideoPageFillsTheScreenThenShowsItsPassageAboveTheSmallVideo) {
    openWatchAndListenLesson();
    ASSERT_TRUE(TeacherTemplateRegistry::makerFor("VideoComprehensiveTemplate"));
    auto page = goToPage<VideoComprehensiveTemplate>("c10-video");
    ASSERT_TRUE(page);
    auto movie = page->moviePlayerView();
    ASSERT_TRUE(movie && movie->player()) << "the downloaded video";
    EXPECT_TRUE(movie->isFullScreen());

    // A swipe while the video fills the screen brings it back; the page stays.
    const std::int32_t index = engine().currentTestIndex();
    engine().showNextPage(0);
    driver_.runFor(1.0);
    EXPECT_EQ(engine().currentTestIndex(), index);
    EXPECT_EQ(engine().currentView(), page);
    EXPECT_FALSE(movie->isFullScreen());

    tapToShowThePassage(page);
    EXPECT_TRUE(driver_.hasText(kPassageStart));
    EXPECT_GT(movie->frame().y(), page->textMarkView()->frame().maxY());
    ASSERT_TRUE(page->questionButton()) << "the page's questions";
    screenshot("video-comprehension.png");
}

TEST_F(WatchAndListenE2ETest, ListeningCoverAndTheAudioPageWithQuestionsAndPassage) {
    openWatchAndListenLesson();
    showTab(9);
    auto cover = goToPage<ComprehensiveCoverTemplate>("c10-cover");
    ASSERT_TRUE(cover);
    EXPECT_TRUE(driver_.hasText("Listening: A Day at the Lake"));
    ASSERT_TRUE(cover->summaryLabel());
    screenshot("listening-cover.png");

    auto page = goToPage<AudioComprehensiveTemplate>("c10-audio");
    ASSERT_TRUE(page);
    ASSERT_TRUE(page->audioPlayer()) << "the story's sound";
    ASSERT_TRUE(page->explanationImageView()) << "the downloaded picture";
    EXPECT_TRUE(page->explanationImageView()->image());

    ASSERT_TRUE(page->questionButton());
    ASSERT_TRUE(driver_.tap(page->questionButton()->button()));
    driver_.runFor(1.0);
    EXPECT_TRUE(driver_.hasText("Where do Amy and her dad go?"));
    EXPECT_TRUE(driver_.hasText("What does Amy give the ducks?"));
    screenshot("audio-comprehension.png");

    ASSERT_TRUE(page->textButton());
    ASSERT_TRUE(driver_.tap(page->textButton()->button()));
    driver_.runFor(1.0);
    EXPECT_TRUE(driver_.hasText("Today is Sunday."));
    EXPECT_EQ(page->textImageManager()->textView()->text().find("A lake is a large area"),
              std::string::npos)
        << "the footnote is a button, not a line";
    screenshot("audio-comprehension-passage.png");
}

TEST_F(WatchAndListenE2ETest, OnAPhoneTheVideoWaitsBehindItsPlayButton) {
    ASSERT_TRUE(ui::DeviceProfile::select("phone-4.7"));
    openWatchAndListenLesson();
    ui::DeviceProfile::current().setOrientation(ui::DeviceOrientation::LandscapeLeft);
    ui::ViewController::attemptRotationToDeviceOrientation();
    driver_.runFor(1.0);

    auto page = goToPage<VideoComprehensiveTemplate>("c10-video");
    ASSERT_TRUE(page);
    ASSERT_TRUE(page->isOnlyShowFullScreen());
    auto movie = page->moviePlayerView();
    ASSERT_TRUE(movie && movie->player());
    EXPECT_TRUE(movie->isFullScreen());
    // The teacher leaves full screen: the video goes back into its play button.
    movie->setSmallScreen();
    driver_.runFor(1.0);
    EXPECT_TRUE(movie->isHidden());
    ASSERT_TRUE(page->playButton());
    tapToShowThePassage(page);
    EXPECT_TRUE(driver_.hasText(kPassageStart));
    screenshot("video-comprehension-phone.png");

    // The play button brings it back to full screen.
    ASSERT_TRUE(driver_.tap(page->playButton()->button()));
    driver_.runFor(1.0);
    EXPECT_TRUE(movie->isFullScreen());
}

}  // namespace
