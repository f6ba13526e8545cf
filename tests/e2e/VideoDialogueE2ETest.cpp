// The teacher's video dialogue pages, end to end: the sample teacher opens the lesson "Unit 13
// Video Dialogues" (downloaded from the local learning service, opened on the course screen). On
// the two-line page the downloaded video plays large until "Dialog" moves it up and fades in the
// facing pair of lines with their avatars (a downloaded picture and the updatable default); on the
// three-line page "Dialog" moves the video to the corner beside the script table. "Tips" opens the
// notes of all lines. Each state is written as video-dialogue-<what>.png on the tablet and as
// phone-video-dialogue-<what>.png on a 4.7-inch phone held in landscape.

#include <gtest/gtest.h>

#include <string>

#include "CourseRoadTest.h"
#include "src/media/MoviePlayerView.h"
#include "src/pages/dialogue/PLEDialogueHelper.h"
#include "src/pages/dialogue/VideoDialogueCell.h"
#include "src/pages/dialogue/VideoDialogueHelper.h"
#include "src/templates/teacher/TeacherTemplateRegistry.h"
#include "src/templates/teacher/TeacherVideoDialogueTemplate.h"
#include "ui/Button.h"
#include "ui/DeviceProfile.h"
#include "ui/ImageView.h"
#include "ui/ScrollView.h"
#include "ui/TableView.h"
#include "ui/TextView.h"
#include "ui/ViewController.h"

namespace {

class VideoDialogueE2ETest : public e2etest::CourseRoadTest {
  protected:
    using Page = TeacherVideoDialogueTemplate;
    void openVideoDialogueLesson() { openBookSevenLesson("c16", "Unit 13 Video Dialogues"); }

    void pressDialog(const std::shared_ptr<Page>& page) {
        ASSERT_TRUE(page->dialogButton());
        ASSERT_TRUE(driver_.tap(page->dialogButton()));
        driver_.runFor(1.0);
        EXPECT_FALSE(page->dialogButton()) << "Dialog is gone once pressed";
    }

    void walk(const std::string& prefix) {
        ASSERT_TRUE(TeacherTemplateRegistry::makerFor("TeacherVideoDialogueTemplate"));

        // Two lines: the pair layout.
        auto pair = goToPage<Page>("c16-pair");
        ASSERT_TRUE(pair);
        ASSERT_TRUE(pair->moviePlayer() && pair->moviePlayer()->player()) << "the downloaded video";
        EXPECT_EQ(pair->dialogueType(), Page::kPairLayout);
        EXPECT_TRUE(pair->dialogButton());
        EXPECT_EQ(pair->contentView()->alpha(), 0);
        screenshot(prefix + "pair-before-dialog.png");

        pressDialog(pair);
        EXPECT_EQ(pair->contentView()->alpha(), 1);
        EXPECT_TRUE(driver_.hasText("Where is the library?"));
        EXPECT_TRUE(driver_.hasText("It is next to the park."));
        ASSERT_EQ(pair->pairAvatars().size(), 2u);
        EXPECT_TRUE(pair->pairAvatars()[0]->image()) << "Tom's downloaded picture";
        EXPECT_TRUE(pair->pairAvatars()[1]->image()) << "the updatable default_1";
        EXPECT_LE(pair->moviePlayer()->frame().maxY(), pair->contentView()->frame().minY() + 1e-6)
            << "the lines sit under the moved video";
        EXPECT_FALSE(pair->notesButton()->isHidden()) << "the first line has a note";
        screenshot(prefix + "pair-after-dialog.png");

        // Three lines: the script table.
        auto script = goToPage<Page>("c16-script");
        ASSERT_TRUE(script);
        EXPECT_EQ(script->dialogueType(), Page::kTableLayout);
        screenshot(prefix + "table-before-dialog.png");

        pressDialog(script);
        auto table = script->tableView();
        ASSERT_TRUE(table);
        EXPECT_EQ(table->alpha(), 1);
        ASSERT_EQ(table->numberOfRowsInSection(0), 3u);
        EXPECT_TRUE(driver_.hasText("What are you doing, Ben?"));
        EXPECT_TRUE(driver_.hasText("I am making a kite."));
        EXPECT_TRUE(driver_.hasText("Can I help you?"));
        for (std::size_t row = 0; row < 3; ++row) {
            auto cell = std::dynamic_pointer_cast<VideoDialogueCell>(
                table->cellForRowAtIndexPath({0, row}));
            ASSERT_TRUE(cell) << row;
            EXPECT_TRUE(cell->avatarView()->image())
                << "downloaded or default picture, row " << row;
        }
        screenshot(prefix + "table-after-dialog.png");

        ASSERT_TRUE(driver_.tap(script->notesButton()));
        driver_.runFor(1.0);
        ASSERT_TRUE(script->dialogueHelper());
        EXPECT_TRUE(script->dialogueHelper()->notesView());
        EXPECT_TRUE(driver_.hasText("注释"));
        screenshot(prefix + "notes.png");
        script->dialogueHelper()->hideNotesView();
        driver_.runFor(1.0);
    }
};

TEST_F(VideoDialogueE2ETest, VideoDialoguePagesOnATablet) {
    openVideoDialogueLesson();
    walk("video-dialogue-");
}

TEST_F(VideoDialogueE2ETest, VideoDialoguePagesOnAPhoneInLandscape) {
    // The profile is chosen before the app makes its window.
    ASSERT_TRUE(ui::DeviceProfile::select("phone-4.7"));
    openVideoDialogueLesson();
    ui::DeviceProfile::current().setOrientation(ui::DeviceOrientation::LandscapeLeft);
    ui::ViewController::attemptRotationToDeviceOrientation();
    driver_.runFor(1.0);
    walk("phone-video-dialogue-");
}

}  // namespace
