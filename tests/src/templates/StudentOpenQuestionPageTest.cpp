// The student's open question page as the student page creator makes it: a recording shows the
// question and replaces the answer row, the bubble's width follows the recording, a playback
// without a recording leaves no bubble animating, the reference answer page borrows the player
// and gives it back on its first frame, the listening time is added once per showing and once per
// reference opening, the first-time guide shows once, and pictures before and after an answer.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../EditionTestSupport.h"
#include "StudentPageTestSupport.h"
#include "base/UserDefaults.h"
#include "media/MoviePlayerController.h"
#include "src/Common/state/CommonGlobal.h"
#include "src/Common/state/FirstTimeGuideManager.h"
#include "src/media/CompareRecorder.h"
#include "src/media/MoviePlayerView.h"
#include "src/templates/student/StudentAskHelpView.h"
#include "src/templates/student/StudentOpenQuestionAnswerTemplate.h"
#include "src/templates/student/StudentOpenQuestionTemplate.h"
#include "src/tracking/PLEDataCollectorGlobal.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TextView.h"
#include "ui/Window.h"

namespace student_open_question_test {

using base::Value;
using Page = StudentOpenQuestionTemplate;
using Answer = StudentOpenQuestionAnswerTemplate;

// The records are built from these two texts and the checks compare against them, so the shown
// text, the events and the request for comment are held to the same words.
constexpr const char* kQuestion = "What can you see in the clip?";
constexpr const char* kAnswer = "I can see coloured bars.";

class StudentOpenQuestionPageTest : public studentpagetest::StudentPageWorld {
  protected:
    // The base set-up runs first, and the sample clip must be stored before record() is called,
    // because record() copies videoId_ into the item. Collecting data is switched on for the tests
    // that read the collector.
    void SetUp() override {
        StudentPageWorld::SetUp();
        editiontest::useStudentEdition();
        ASSERT_TRUE(PathTools::createUserStorageInfoPath());
        videoId_ = pageviewstest::storeSampleVideo();
        CommonGlobal::sharedInstance().setAllowToCollectDatas(true);
    }
    // The question and the answer use the same clip, so both have the same duration; the listening
    // checks rely on this. A part that is switched off leaves its keys out of the item.
    Value record(bool video = true, bool answer = true) const {
        Value item =
            Value::dictionary({{"type", 14}, {"checksum", "open-1"}, {"question_text", kQuestion}});
        if (video) {
            item.set("question_video", videoId_);
            item.set("answer_video", videoId_);
        }
        if (answer) item.set("answer_text", kAnswer);
        return item;
    }
    // The page as the second item of a run (not learned yet, so it is freed by an answer).
    std::shared_ptr<Page> show(const Value& item) {
        startRun(Value::array({Value::dictionary({{"type", 1}}), item}), 1);
        // The collector is a shared instance that outlives a page. Clearing its counts here lets a
        // test that shows the page twice expect one visit each time.
        PLEDataCollectorGlobal::sharedInstance().resetTemplateTimesInfo();
        return showCurrent<Page>();
    }
    // One recording, as the compare recorder reports it.
    static void answer(Page& page) {
        page.didRecordBegin();
        page.didRecordFinish();
    }
    std::string videoId_;
};

// Follows a page through two recordings. The first reveals the question and frees the page, and
// the second must take the place of the first row, not add another below it.
TEST_F(StudentOpenQuestionPageTest, ARecordingShowsTheQuestionAndReplacesTheAnswerRow) {
    // Kept for the whole test because it gathers the requests sent, which are read at the very
    // end.
    const auto screen = studentpagetest::GuidanceScreen::install();
    auto page = show(record());
    ASSERT_TRUE(page && page->moviePlayer());
    ASSERT_TRUE(page->questionButton());
    EXPECT_EQ(page->questionTextView()->alpha(), 0);
    auto recorder = page->studentComapreRecorder();
    ASSERT_TRUE(recorder);
    EXPECT_EQ(recorder->alpha(), 1);
    EXPECT_EQ(recorder->targetString(), "") << "an open answer is never scored";
    EXPECT_FALSE(recorder->canAutoCompare());
    EXPECT_FALSE(run().isCurrentPageLearned());

    // The video has to be playing before the recording begins, otherwise the check below would
    // pass without anything having been paused.
    page->moviePlayer()->play();
    page->didRecordBegin();
    EXPECT_NE(page->moviePlayer()->player()->playbackState(), media::MoviePlaybackState::Playing)
        << "recording pauses the question video";
    page->didRecordFinish();
    // The question fades in, so its full alpha and the missing caption button are checked only
    // after 0.6 seconds.
    driver_.runFor(0.6);
    EXPECT_FALSE(page->questionButton()) << "Caption goes once the question shows";
    EXPECT_EQ(page->questionTextView()->alpha(), 1);
    EXPECT_EQ(page->studentAskForHelpView()->alpha(), 1);
    EXPECT_TRUE(run().isCurrentPageLearned()) << "an answer frees the page";
    // This copy of the pointer keeps the first row alive after the page has let go of it, so its
    // superview can still be asked for after the second recording.
    const auto firstRow = page->answerView();
    ASSERT_TRUE(firstRow && firstRow->superview());
    ASSERT_TRUE(page->answerButton());
    EXPECT_GE(page->answerButton()->frame().y(), firstRow->frame().maxY());

    answer(*page);
    EXPECT_FALSE(firstRow->superview()) << "the new recording replaces the row";
    ASSERT_TRUE(page->answerView() && page->answerView()->superview());
    // The lengths are kept for both recordings although only the newest row is shown.
    EXPECT_EQ(page->audioLengthArray().count(), 2u);
    // No time passes between beginning and finishing, and the bubble still reads one second.
    EXPECT_EQ(page->durationLabel()->text(), "1''");

    // A request for comment carries the question.
    page->handleDidSelectFriendForGuidance_guidanceType("friend", 2);
    ASSERT_EQ(screen->sent.size(), 1u);
    EXPECT_EQ(screen->sent[0].guidanceType, 2);
    EXPECT_EQ(screen->sent[0].target, kQuestion);
}

// The width grows evenly from 0 to 60 seconds and then stays the same. On the tablet it goes from
// 80 + 25 = 105 to 334 points, so 30 seconds give (105 + 334) / 2 = 219.5; on the phone it goes
// from 100 to 139, so 30 seconds give 119.5.
TEST_F(StudentOpenQuestionPageTest, TheBubbleWidensWithTheRecordingUpToAMinute) {
    struct Case {
        const char* device;
        double narrowest, widest;
    };
    // The picture is 80 points wide; tablets add 25 points, phones 20.
    for (const Case& c : {Case{"tablet", 105, 334}, Case{"phone-4.7", 100, 139}}) {
        SCOPED_TRACE(c.device);
        useDevice(c.device);
        EXPECT_DOUBLE_EQ(Page::bubbleWidth(80, 0), c.narrowest);
        EXPECT_DOUBLE_EQ(Page::bubbleWidth(80, 30), (c.narrowest + c.widest) / 2);
        EXPECT_DOUBLE_EQ(Page::bubbleWidth(80, 60), c.widest);
        // Five minutes give the same width as one, so a long recording cannot push the bubble past
        // its widest.
        EXPECT_DOUBLE_EQ(Page::bubbleWidth(80, 300), c.widest);
    }
}

// The voice button is there after answer(), but there is no sound behind it. The tap must leave
// both the playing state and the animation off, since no end of playback would come to stop them.
TEST_F(StudentOpenQuestionPageTest, PlayingBackWithoutARecordingLeavesTheBubbleStill) {
    auto page = show(record());
    ASSERT_TRUE(page);
    answer(*page);
    ASSERT_TRUE(page->voiceButton());
    ASSERT_TRUE(driver_.tap(page->voiceButton()));
    EXPECT_FALSE(page->isPlayingAnswer());
    EXPECT_FALSE(page->playImageView()->isAnimating());
}

// The page and its reference answer share one player view. The test follows that view from one
// parent to the other and back, twice, to show that it comes back fit to be borrowed again.
TEST_F(StudentOpenQuestionPageTest, TheReferenceAnswerBorrowsThePlayerAndGivesItBack) {
    auto page = show(record());
    ASSERT_TRUE(page && page->moviePlayer());
    auto player = page->moviePlayer();
    driver_.runFor(0.5);
    player->setSmallScreen();
    // The centre is read after the switch to the small screen, because this is the place the
    // player must return to.
    const gfx::Point home = page->moviePlayCenter();
    answer(*page);
    driver_.runFor(0.6);
    page->hideSwipeLeftTipView();  // the first-time guide, when it came
    // Read after the recording and before the first opening, so the difference at the end holds
    // just what the two openings add.
    const double before = run().phraseListeningDuration();
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(driver_.tap(page->answerButton()));
        // The test holds its own pointer to the answer page, which lets it check after the exit
        // that the page has left its superview.
        auto answerPage = page->answerTemplate();
        ASSERT_TRUE(answerPage);
        EXPECT_TRUE(answerPage->superview());
        EXPECT_EQ(player->superview(), answerPage);
        // The button stays disabled while the answer page is open, so it cannot be opened a second
        // time on top of itself.
        EXPECT_FALSE(page->answerButton()->isEnabled());
        driver_.runFor(5);  // the answer video plays to its end
        EXPECT_EQ(answerPage->listeningCount(), 1);
        EXPECT_EQ(page->listeningCount(), 0) << "the answer page counts its own plays";

        ASSERT_TRUE(driver_.tap(answerPage->answerButton()));
        driver_.runFor(0.6);
        EXPECT_EQ(answerPage->answerTextView()->alpha(), 1);
        // The text view joins a heading, the answer and an empty line after it: "Answer:\nI can
        // see coloured bars.\n\n".
        EXPECT_EQ(answerPage->answerTextView()->text(),
                  std::string("Answer:\n") + kAnswer + "\n\n");
        const Value event = answerPage->behaviourEventData();
        EXPECT_EQ(event.get("english").stringValue(), kAnswer);
        EXPECT_EQ(event.get("problem_checksum").stringValue(), "open-1");
        // The duration is in milliseconds and runs from the opening: 5 seconds of video and 0.6
        // seconds for the text make 5600, with 100 to spare either way.
        EXPECT_NEAR(event.get("duration").doubleValue(), 5600, 100);

        ASSERT_TRUE(driver_.tap(answerPage->exitButton()));
        driver_.runFor(0.6);
        EXPECT_FALSE(page->answerTemplate());
        EXPECT_FALSE(answerPage->superview());
        EXPECT_EQ(player->superview(), page);
        EXPECT_EQ(player->center(), home);
        EXPECT_NE(player->player()->playbackState(), media::MoviePlaybackState::Playing);
        EXPECT_NEAR(player->getRealListenedDuration(), 0, 0.05) << "back on its first frame";
        EXPECT_TRUE(page->answerButton()->isEnabled());
    }
    // Each opening adds one complete play of the answer video.
    EXPECT_NEAR(run().phraseListeningDuration() - before, 2 * player->duration(), 0.1);
}

// With neither video nor answer text the page has no player and offers no reference button, even
// after a recording.
TEST_F(StudentOpenQuestionPageTest, ATextQuestionHasNoVideoAndNoReference) {
    auto page = show(record(false, false));
    ASSERT_TRUE(page);
    EXPECT_FALSE(page->moviePlayer());
    EXPECT_LT(page->questionButton()->frame().maxY(), 80) << "the question lies at the top";
    answer(*page);
    EXPECT_FALSE(page->answerButton());
    // With no player there is nothing that could have been listened to, so the check must leave
    // the run's total exactly as it was.
    const double before = run().phraseListeningDuration();
    page->checkListeningStatistic();
    EXPECT_EQ(run().phraseListeningDuration(), before);
    // An answer page without an answer text shows only its heading.
    auto answerPage = Answer::initWithFrame_info_moviePlayer(window_->bounds(), page->info(), {});
    EXPECT_EQ(answerPage->answerTextView()->text(), "Answer:\n");
}

// Seven full plays are counted, but at most five are paid into the run's total. The count drops
// from 7 to 5 and the total grows by five clip lengths.
TEST_F(StudentOpenQuestionPageTest, ListeningTimeIsAddedOncePerShowing) {
    auto page = show(record());
    ASSERT_TRUE(page && page->moviePlayer());
    for (int i = 0; i < 7; ++i) {
        page->moviePlayer()->play();
        // Five seconds are enough for the clip to reach its end, so each round counts as one
        // complete play.
        driver_.runFor(5);
    }
    EXPECT_EQ(page->listeningCount(), 7);
    const double clip = page->moviePlayer()->duration();
    const double before = run().phraseListeningDuration();
    // Asking whether a gesture may begin is what adds the listening time. It is asked twice, and
    // the total must still grow by five clips and not ten.
    for (int i = 0; i < 2; ++i) page->gestureRecognizerShouldBegin(*page->gestureRecognizers()[0]);
    EXPECT_EQ(page->listeningCount(), 5);
    EXPECT_NEAR(run().phraseListeningDuration() - before, 5 * clip, 0.1);
}

TEST_F(StudentOpenQuestionPageTest, TheEventAndTheGuideComeOncePerPageAndPerUser) {
    // Whether the guide has been shown is kept in a file that outlasts the page. Removing it makes
    // the first visit a true first time.
    if (auto guides = FirstTimeGuideManager::getFirstTimePath()) base::FileManager::remove(*guides);
    auto& collector = PLEDataCollectorGlobal::sharedInstance();
    for (int visit = 1; visit <= 2; ++visit) {
        SCOPED_TRACE(visit);
        {
            auto page = show(record());
            ASSERT_TRUE(page);
            driver_.runFor(2);
            ASSERT_TRUE(driver_.tap(page->questionButton()));
            driver_.runFor(0.6);
            // The first visit has used up the guide, so the second visit of the same user must
            // open without it.
            EXPECT_EQ(bool(page->helpBackgroundView()), visit == 1);
            answer(*page);
            const Value event = page->behaviourEventData();
            // 2 seconds of waiting and 0.6 after the tap make 2600 milliseconds; the recording
            // itself takes no time.
            EXPECT_NEAR(event.get("duration").doubleValue(), 2600, 100);
            EXPECT_EQ(event.get("english").stringValue(), kQuestion);
            EXPECT_EQ(event.get("video_id").stringValue(), videoId_);
            // One recording with no time between its two callbacks is entered as a length of 1,
            // the same value the bubble shows.
            EXPECT_EQ(event.get("audio_length_array"), Value::array({1}));
            page->removeFromSuperview();
        }
        driver_.runFor(0.1);
        EXPECT_EQ(collector.getTemplateTimesByTemplateIndicateKey("open-1"), 1)
            << "one visit recorded when the page goes away";
    }
}

// Takes three pictures on each device in the order a student meets them: before the answer, after
// it, and with the reference answer open.
TEST_F(StudentOpenQuestionPageTest, PicturesBeforeAndAfterAnAnswer) {
    for (const char* device : {"tablet", "phone-4.7"}) {
        SCOPED_TRACE(device);
        useDevice(device);
        // The driver is made anew from window_ after the device is set, so its taps and pictures
        // go to the window now in use.
        driver_ = ui::testing::UIDriver(window_);
        const std::string name = std::string("open-question-") + device;
        auto page = show(record());
        ASSERT_TRUE(page && page->moviePlayer());
        driver_.runFor(1.2);
        page->moviePlayer()->setSmallScreen();
        driver_.runFor(0.3);
        EXPECT_TRUE(driver_.screenshot(pageviewstest::shotPath(name + "-before.png")));
        answer(*page);
        driver_.runFor(0.6);
        // The first-time guide comes only once, so it may be there for one device and not the
        // other. It is closed when present, to keep it out of the picture and away from the tap
        // that follows.
        if (auto help = page->helpBackgroundView()) page->hideSwipeLeftTipView();
        EXPECT_TRUE(driver_.screenshot(pageviewstest::shotPath(name + "-after.png")));
        ASSERT_TRUE(driver_.tap(page->answerButton()));
        driver_.runFor(0.6);
        ASSERT_TRUE(driver_.tap(page->answerTemplate()->answerButton()));
        driver_.runFor(0.6);
        EXPECT_TRUE(driver_.screenshot(pageviewstest::shotPath(name + "-reference.png")));
        page->removeFromSuperview();
    }
}

}  // namespace student_open_question_test
