// The student's filmed dialogue page as the student page creator makes it: the lines revealed one
// by one for repeating, rows hidden while recording, the notes of the revealed lines, the
// listening time added once per showing with at most five plays, the behaviour event timed from
// the page's arrival, and pictures before and after "Dialog" on the tablet and the phone.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../EditionTestSupport.h"
#include "StudentPageTestSupport.h"
#include "base/UserDefaults.h"
#include "src/Common/state/CommonGlobal.h"
#include "src/media/CompareRecorder.h"
#include "src/media/MoviePlayerView.h"
#include "src/media/SpeechEvaluationResult.h"
#include "src/pages/dialogue/VideoDialogueCell.h"
#include "src/pages/dialogue/VideoDialogueHelper.h"
#include "src/templates/student/StudentAskHelpView.h"
#include "src/templates/student/StudentVideoDialogueTemplate.h"
#include "src/tracking/PLEDataCollectorGlobal.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/TableView.h"

namespace student_video_dialogue_test {

using base::Value;
using Page = StudentVideoDialogueTemplate;

Value line(int n) {
    const std::string k = std::to_string(n);
    return Value::dictionary({{"actor", n % 2 ? "Amy" : "Tom"},
                              {"script", "Line " + k + " of the scene."},
                              {"translation", "第" + k + "句"}});
}

class StudentVideoDialoguePageTest : public studentpagetest::StudentPageWorld {
  protected:
    void SetUp() override {
        StudentPageWorld::SetUp();
        // The student edition, whose shared widgets draw for the student; its resources live in
        // its own folder.
        editiontest::useStudentEdition();
        ASSERT_TRUE(PathTools::createUserStorageInfoPath());
        for (int i = 0; i < 6; ++i) storePicture(studentpagetest::pictureId(i), i);
        // Kept in a member because show() writes the id into the page's record and the event test
        // expects the same id back under "video_id".
        videoId_ = pageviewstest::storeSampleVideo();
    }
    // The page as item `index` of a run of such pages (a later page is not learned yet).
    std::shared_ptr<Page> show(int lines, std::int32_t index = 0) {
        Value list = Value::array();
        for (int i = 1; i <= lines; ++i) list.append(line(i));
        const Value item = Value::dictionary({{"type", 11},
                                              {"type_string", "content_scene_video"},
                                              {"checksum", "scene-1"},
                                              {"video", videoId_},
                                              {"list", list}});
        Value items = Value::array();
        // The loop includes `index` itself, so index 0 gives a run of one item and index 1 a run
        // of two that starts at the second. The items share the checksum "scene-1".
        for (std::int32_t i = 0; i <= index; ++i) items.append(item.copy());
        startRun(items, index);
        // The reset stands before the page is shown, because the page's event is timed from its
        // arrival; a reset after showCurrent would come too late for that.
        PLEDataCollectorGlobal::sharedInstance().resetTemplateTimesInfo();
        return showCurrent<Page>();
    }
    // One recording turn: begin, end, and the result after the playback.
    static void record(Page& page, std::int64_t score, std::int64_t coin) {
        // Sends the page the same callbacks a real turn would, in that order, with no recorder or
        // speech engine at work. No driver time passes here, so a turn does not lengthen a
        // measured duration.
        page.didRecordBegin();
        page.didRecordFinish();
        auto result = std::make_shared<SpeechEvaluationResult>();
        result->setScore(score), result->setCoin(coin), result->setEqual(0.9);
        page.didRecognizeFinished(result);
        page.didCompareFinished();
    }
    std::string videoId_;
};

TEST_F(StudentVideoDialoguePageTest, LinesComeOneByOneAndRowsHideWhileRecording) {
    auto page = show(3);
    ASSERT_TRUE(page);
    ASSERT_TRUE(page->moviePlayer());
    // The index counts revealed lines from 1, so 1 means that the first line is already the
    // recorder's target although "Dialog" has not been pressed and no script has been shown.
    EXPECT_EQ(page->currentShowIndex(), 1) << "the first line is ready at build time";
    EXPECT_FALSE(page->hasShownFirstScript());
    auto recorder = page->studentComapreRecorder();
    ASSERT_TRUE(recorder);
    EXPECT_EQ(recorder->targetString(), "Line 1 of the scene.");
    ASSERT_TRUE(page->dialogButton());
    ASSERT_TRUE(driver_.tap(page->dialogButton()));
    // Lets the change started by the tap finish before the button's absence and the table's full
    // alpha are checked.
    driver_.runFor(0.6);
    EXPECT_TRUE(page->hasShownFirstScript());
    EXPECT_FALSE(page->dialogButton());
    EXPECT_EQ(page->tableView()->alpha(), 1);

    for (int n = 2; n <= 3; ++n) {
        record(*page, 4, 2);
        ASSERT_TRUE(page->nextButton());
        EXPECT_EQ(page->nextButton()->alpha(), 1);
        ASSERT_TRUE(driver_.tap(page->nextButton()));
        EXPECT_EQ(recorder->targetString(), "Line " + std::to_string(n) + " of the scene.");
    }
    EXPECT_FALSE(page->nextButton()) << "no Next after the last line";
    // Recording with three lines revealed: only the last row shows.
    page->didRecordBegin();
    for (std::size_t row = 0; row < 2; ++row) {
        auto cell = page->tableView()->cellForRowAtIndexPath(ui::IndexPath(0, row));
        ASSERT_TRUE(cell);
        EXPECT_TRUE(cell->isHidden()) << row;
    }
    page->didRecordFinish();
    auto first = page->tableView()->cellForRowAtIndexPath(ui::IndexPath(0, 0));
    ASSERT_TRUE(first);
    EXPECT_FALSE(first->isHidden());
    // Two turns with score 4 and coin 2 give 2 + 2 = 4 gold and 4 + 4 = 8 credit. The last begin
    // and finish brought no result, so they add nothing to the totals or to the feedback count.
    EXPECT_EQ(page->currentPageTotalGold(), 4);
    EXPECT_EQ(page->currentPageTotalSpeechCredit(), 8);
    EXPECT_EQ(page->finalFeedbackCount(), 2);
}

TEST_F(StudentVideoDialoguePageTest, ASingleLineHasNoNextAndFreesThePageAfterOneRecording) {
    // Index 1 makes this the second page of its run, which is not learned yet; that lets the test
    // see the recording change the state.
    auto page = show(1, 1);
    ASSERT_TRUE(page);
    EXPECT_FALSE(page->nextButton());
    EXPECT_FALSE(run().isCurrentPageLearned());
    const std::size_t gestures = page->gestureRecognizers().size();
    // Remembered because the gesture count expected later depends on it: where the help was
    // offered the forward swipe replaces it and the count stays the same, otherwise the count
    // grows by one.
    const bool helpOffered = bool(page->tipSwipeLeft());
    ASSERT_TRUE(driver_.tap(page->dialogButton()));
    driver_.runFor(0.6);
    record(*page, 3, 1);
    ASSERT_TRUE(page->studentAskForHelpView());
    EXPECT_EQ(page->studentAskForHelpView()->alpha(), 1);
    // The forward swipe takes the place of the help that asked to finish the page.
    EXPECT_EQ(page->gestureRecognizers().size(), gestures + (helpOffered ? 0 : 1));
    EXPECT_FALSE(page->tipSwipeLeft());
    EXPECT_TRUE(run().isCurrentPageLearned());
}

TEST_F(StudentVideoDialoguePageTest, NotesShowTheTranslationsOfTheRevealedLines) {
    auto page = show(3);
    ASSERT_TRUE(page);
    ASSERT_TRUE(driver_.tap(page->dialogButton()));
    driver_.runFor(0.6);
    record(*page, 1, 1);
    ASSERT_TRUE(driver_.tap(page->nextButton()));
    auto& collector = PLEDataCollectorGlobal::sharedInstance();
    // The collector is shared by the whole process, so the test compares with the count from
    // before the press and not with a fixed number.
    const std::size_t before = collector.expandNotesArray.count();
    ASSERT_TRUE(driver_.tap(page->notesButton()));
    driver_.runFor(0.6);
    EXPECT_TRUE(page->isShowTips());
    EXPECT_EQ(collector.expandNotesArray.count(), before + 2);
    EXPECT_EQ(page->videoDialogueHelper()->currentShownNotesIndex(), 2);
    // A third line comes without its translation until "Notes" is pressed again.
    record(*page, 1, 1);
    ASSERT_TRUE(driver_.tap(page->nextButton()));
    EXPECT_EQ(page->notesButton()->alpha(), 1);
    EXPECT_EQ(page->videoDialogueHelper()->currentShownNotesIndex(), 2);
    ASSERT_TRUE(driver_.tap(page->notesButton()));
    EXPECT_EQ(page->videoDialogueHelper()->currentShownNotesIndex(), 3);
}

TEST_F(StudentVideoDialoguePageTest, ListeningTimeCountsFivePlaysAndIsAddedOncePerShowing) {
    auto page = show(2);
    ASSERT_TRUE(page && page->moviePlayer());
    for (int i = 0; i < 7; ++i) {
        // Each play gets five seconds of driver time, and all seven are counted as they finish;
        // the limit of five is not applied until the time is added up.
        page->moviePlayer()->play();
        driver_.runFor(5);
    }
    EXPECT_EQ(page->listeningCount(), 7);
    // An eighth play, stopped after one second, leaves a partial play to be added to the finished
    // ones.
    page->moviePlayer()->play();
    driver_.runFor(1);
    page->moviePlayer()->pause();
    const double clip = page->moviePlayer()->duration();
    // Read just before the swipes, so the difference holds nothing but what they add.
    const double before = run().phraseListeningDuration();
    // Two swipes begin: the time is added once.
    for (int i = 0; i < 2; ++i) page->gestureRecognizerShouldBegin(*page->gestureRecognizers()[0]);
    // The seven finished plays are cut to five and the partial second is added: a clip of 3
    // seconds would give 5 × 3 + 1 = 16. Adding again on the second swipe would break the sum.
    EXPECT_EQ(page->listeningCount(), 5);
    EXPECT_NEAR(run().phraseListeningDuration() - before, 5 * clip + 1, 0.1);
}

TEST_F(StudentVideoDialoguePageTest, TheEventIsTimedFromArrivalAndRecordedOnce) {
    CommonGlobal::sharedInstance().setAllowToCollectDatas(true);
    auto& collector = PLEDataCollectorGlobal::sharedInstance();
    // Read before the page exists, under the checksum that show() gives its items, so that the
    // visit can be checked as an increase of one.
    const std::int64_t visits = collector.getTemplateTimesByTemplateIndicateKey("scene-1");
    {
        auto page = show(2);
        ASSERT_TRUE(page);
        driver_.runFor(2);  // left before the video has finished once
        record(*page, 5, 2);
        const Value event = page->behaviourEventData();
        // Two seconds of driver time are 2000 in the event, so the duration is in milliseconds.
        EXPECT_NEAR(event.get("duration").doubleValue(), 2000, 1);
        // The text holds both lines of the page, though only the first has been revealed, and each
        // ends with a line break, the last one too.
        EXPECT_EQ(event.get("english").stringValue(),
                  "Line 1 of the scene.\nLine 2 of the scene.\n");
        EXPECT_EQ(event.get("gold").integerValue(), 2);
        EXPECT_EQ(event.get("credit").integerValue(), 5);
        EXPECT_EQ(event.get("video_id").stringValue(), videoId_);
        // The page leaves the window here and its last pointer in this test goes with the closing
        // brace; the visit is counted after that.
        page->removeFromSuperview();
    }
    driver_.runFor(0.1);
    EXPECT_EQ(collector.getTemplateTimesByTemplateIndicateKey("scene-1"), visits + 1);
}

TEST_F(StudentVideoDialoguePageTest, PicturesBeforeAndAfterDialog) {
    for (const char* device : {"tablet", "phone-4.7"}) {
        SCOPED_TRACE(device);
        useDevice(device);
        // The driver is made again on window_ after the device is chosen, so that taps and
        // screenshots go to the window now in use.
        driver_ = ui::testing::UIDriver(window_);
        const std::string name = std::string("video-dialogue-") + device;
        auto page = show(3);
        ASSERT_TRUE(page && page->moviePlayer());
        driver_.runFor(1.2);
        page->moviePlayer()->setSmallScreen();
        driver_.runFor(0.3);
        EXPECT_TRUE(driver_.screenshot(pageviewstest::shotPath(name + "-before.png")));
        ASSERT_TRUE(driver_.tap(page->dialogButton()));
        driver_.runFor(0.6);
        record(*page, 4, 2);
        ASSERT_TRUE(driver_.tap(page->nextButton()));
        driver_.runFor(3);
        EXPECT_TRUE(driver_.screenshot(pageviewstest::shotPath(name + "-after.png")));
        // Taken away before the next device's page is made, so that the two do not meet on screen.
        page->removeFromSuperview();
    }
}

}  // namespace student_video_dialogue_test
