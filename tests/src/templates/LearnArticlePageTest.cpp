// The article learning page as the student page creator makes it: the audio article's "Text"
// and its sentences read aloud one by one, the pure reading article shown whole, the video
// article's "Learn New Words" prompt, the listening statistic saved once per showing with at most
// five plays, the video record and its abandon flag, and pictures on the tablet and the phone.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../EditionTestSupport.h"
#include "StudentPageTestSupport.h"
#include "base/UserDefaults.h"
#include "media/AudioPlayer.h"
#include "media/PcmFile.h"
#include "src/Common/state/CommonGlobal.h"
#include "src/Common/state/FirstTimeGuideManager.h"
#include "src/Common/widgets/PLTextViewWithDictionaryView.h"
#include "src/media/CompareRecorder.h"
#include "src/media/MoviePlayerView.h"
#include "src/media/PelinorAudioPlayer.h"
#include "src/stats/ArticleLearningStatisticHelper.h"
#include "src/templates/student/LearnArticleTemplate.h"
#include "src/templates/student/StudentAskHelpView.h"
#include "src/templates/student/StudentStepByStepHelper.h"
#include "src/tracking/PLEDataCollectorGlobal.h"
#include "ui/Button.h"

namespace learn_article_page_test {

using base::Value;
using Page = LearnArticleTemplate;

const std::string kVoiceId = "eeeeeeeeeeeeeeeeeeeeeeeeeeeeee22";
// Each line is one sentence for the reader. The tests expect the page to join them with a blank
// line, so changing the text means changing the expected strings too.
const char* kArticle = "Kate goes to the farm.\nShe feeds the hens.\nThen she picks apples.";

// Fixture that gives the article page real media to play. The item builders describe an audio or a
// video article and show starts a run with it, so a test chooses the kind of page through the
// dictionary alone.
class LearnArticlePageTest : public studentpagetest::StudentPageWorld {
  protected:
    void SetUp() override {
        StudentPageWorld::SetUp();
        // The student edition, whose shared widgets draw for the student; its resources live in
        // its own folder.
        editiontest::useStudentEdition();
        ASSERT_TRUE(PathTools::createUserStorageInfoPath());
        for (int i = 0; i < 6; ++i) storePicture(studentpagetest::pictureId(i), i);
        // The voice file must exist before a page is shown, because an audio article starts to
        // play at once. The folder, the path up to its last slash, is made first so that the file
        // can be written.
        auto path = PathTools::getResourcePath(kVoiceId);
        ASSERT_TRUE(path);
        base::FileManager::createDirectory(path->substr(0, path->rfind('/')));
        // 8000 samples a second for 12 seconds, all at one level. The length matters: the
        // listening test works out its seconds from it.
        std::vector<std::int16_t> tone(std::size_t(8000 * 12), 800);
        ASSERT_TRUE(media::writePcmFile(*path, tone, 8000));
        videoId_ = pageviewstest::storeSampleVideo();
        // The first-run guides cover the window; they are the frame's and the reader's business.
        for (const char* key :
             {SelfStudyTemplate::kChangeStudyModeKey, SelfStudyTemplate::kSendToTeacherKey,
              StudentStepByStepHelper::kHelpKey})
            FirstTimeGuideManager::hasEnterd(key);
        PLEDataCollectorGlobal::sharedInstance().resetTemplateTimesInfo();
    }
    // Fills the run with index + 1 copies of the item and opens the last one. An index of 1 thus
    // gives a page with another before it, which is how the tests tell a first page from a later
    // one.
    std::shared_ptr<Page> show(const Value& item, std::int32_t index = 0) {
        Value items = Value::array();
        for (std::int32_t i = 0; i <= index; ++i) items.append(item.copy());
        startRun(items, index);
        return showCurrent<Page>();
    }
    // Playback starts at second 1 of the 12-second voice, so a full play counts as 11 seconds.
    Value audioArticle() const {
        return Value::dictionary({{"type", 502},
                                  {"checksum", "article-audio"},
                                  {"voice", kVoiceId},
                                  {"start", 1},
                                  {"text", kArticle}});
    }
    // The text is left out altogether when not wanted; a video article without it is the one that
    // offers "Learn New Words".
    Value videoArticle(bool text) const {
        Value item =
            Value::dictionary({{"type", 501}, {"checksum", "article-video"}, {"video", videoId_}});
        if (text) item.set("text", kArticle);
        return item;
    }
    std::string videoId_;
};

// Walks through the page in the order a student does: listen, tap "Text", then record and move on
// sentence by sentence. The recorder's target has to keep step with the sentence shown.
TEST_F(LearnArticlePageTest, AnAudioArticleRevealsItsSentencesOneByOneForReadingAloud) {
    auto page = show(audioArticle());
    ASSERT_TRUE(page);
    ASSERT_TRUE(page->audioPlayer());
    EXPECT_TRUE(page->audioPlayer()->isPlaying()) << "an audio article plays at once";
    ASSERT_TRUE(page->textWithDictionaryView());
    // The first sentence is already set but fully transparent, so "Text" has only to fade it in.
    EXPECT_EQ(page->textWithDictionaryView()->alpha(), 0);
    EXPECT_EQ(page->textWithDictionaryView()->text(), "Kate goes to the farm.");
    ASSERT_TRUE(page->questionButton());
    EXPECT_EQ(page->questionButton()->currentTitle(), "Text");
    auto recorder = page->studentComapreRecorder();
    ASSERT_TRUE(recorder);

    ASSERT_TRUE(driver_.tap(page->questionButton()));
    driver_.runFor(0.6);
    EXPECT_TRUE(page->everTextShown());
    EXPECT_TRUE(page->questionButton()->isHidden());
    EXPECT_EQ(page->textWithDictionaryView()->alpha(), 1);
    EXPECT_EQ(page->studentAskForHelpView()->alpha(), 1);
    EXPECT_EQ(recorder->alpha(), 1);

    // Each sentence: recorded, then "Next" offers the next one, which becomes the target.
    auto reader = page->stepByStepHelp();
    ASSERT_TRUE(reader);
    // The first sentence is showing already, so two taps bring the other two. The target keeps the
    // blank line that parts a new sentence from the one before.
    for (const char* next : {"\n\nShe feeds the hens.", "\n\nThen she picks apples."}) {
        page->didRecordBegin();
        // The article must fall silent when recording begins, or it would play into the student's
        // reading.
        EXPECT_FALSE(page->audioPlayer()->isPlaying());
        page->didRecordFinish();
        ASSERT_FALSE(reader->nextSentenctButton()->isHidden());
        ASSERT_TRUE(driver_.tap(reader->nextSentenctButton()));
        EXPECT_EQ(recorder->targetString(), next);
    }
    EXPECT_TRUE(reader->hasShownAllSentence());
    // The last sentence is recorded too, but with nothing left to offer there is no "Next" to tap.
    page->didRecordBegin();
    page->didRecordFinish();
    EXPECT_GT(reader->getStepByStepReadWordsCount(), 0);
}

TEST_F(LearnArticlePageTest, ListeningIsSavedOncePerShowingWithAtMostFivePlays) {
    auto page = show(audioArticle());
    ASSERT_TRUE(page && page->audioPlayer());
    for (int i = 0; i < 7; ++i) {
        page->audioPlayer()->play();
        // 12 seconds is longer than the 11 that play from the start mark, so each turn of the loop
        // is a complete play.
        driver_.runFor(12);
    }
    EXPECT_EQ(page->playCount(), 7);
    // Puts the player at second 4, three seconds past the start mark, as if a further play were
    // under way.
    page->audioPlayer()->audioPlayer()->setCurrentTime(4);
    // The seconds are 3 for the play under way and 5 times 11 for full plays, 58 in all. Seven
    // were made but five count, and the play count itself reads 5 afterwards, so the check for 7
    // has to come earlier.
    EXPECT_NEAR(page->listenedSeconds(), 3 + 5 * 11, 0.01);
    EXPECT_EQ(page->playCount(), 5);
    // The first swipe that begins saves it; later swipes do not.
    page->gestureRecognizerShouldBegin(*page->gestureRecognizers().front());
    // The same recognizer is asked a second time, and the save count must stay at 1.
    page->gestureRecognizerShouldBegin(*page->gestureRecognizers().front());
    EXPECT_EQ(page->listeningSaves(), 1);
}

TEST_F(LearnArticlePageTest, APureReadingArticleShowsEverythingAtOnceAndIsDoneWhenShown) {
    // A page not reached before: it lets the student swipe on at once, as its next-page button
    // does, instead of asking him to finish it.
    auto page = show(Value::dictionary({{"type", 503}, {"text", kArticle}}), 1);
    ASSERT_TRUE(page);
    EXPECT_TRUE(run().currentRun()->isCurrentPageLearned());
    EXPECT_FALSE(page->tipSwipeLeft());
    // Without a voice there is nothing to listen to first, so neither the player nor the "Text"
    // button is made and the seconds below are 0.
    EXPECT_FALSE(page->audioPlayer());
    EXPECT_FALSE(page->questionButton());
    EXPECT_EQ(page->textWithDictionaryView()->text(),
              "Kate goes to the farm.\n\nShe feeds the hens.\n\nThen she picks apples.");
    ASSERT_TRUE(page->studentAskForHelpView());
    EXPECT_EQ(page->studentAskForHelpView()->alpha(), 1);
    ASSERT_TRUE(page->articleLearningStatisticHelper());
    EXPECT_TRUE(page->articleLearningStatisticHelper()->hasReadChecker());
    EXPECT_EQ(page->listenedSeconds(), 0);
}

// The same article is shown as the first page and as a later one; the later page goes straight to
// the ask-for-help view instead of the prompt.
TEST_F(LearnArticlePageTest, AVideoArticleWithoutTextPromptsToLearnWordsOnTheFirstPageOnly) {
    struct Case {
        const char* what;
        std::int32_t index;
        bool prompt;
    };
    const Case cases[] = {{"first page", 0, true}, {"later page", 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Made anew in each case, so the swipe count starts from zero.
        pageviewstest::Recorder swipes(notify::kDidPageSwiped);
        auto page = show(videoArticle(false), c.index);
        ASSERT_TRUE(page && page->moviePlayer());
        driver_.runFor(1);
        EXPECT_EQ(bool(page->learnWordsButton()), c.prompt);
        if (c.prompt) {
            EXPECT_EQ(page->learnWordsButton()->alpha(), 0);
            // The prompt exists from the start but is transparent; leaving the full screen is what
            // fades it in.
            page->moviePlayer()->setSmallScreen();
            driver_.runFor(0.5);
            EXPECT_EQ(page->learnWordsButton()->alpha(), 1);
            ASSERT_TRUE(driver_.tap(page->learnWordsButton()));
            // One tap does three things: it saves the listening, posts a single page swipe and
            // clears the page, which drops the movie player.
            EXPECT_EQ(page->listeningSaves(), 1);
            EXPECT_EQ(swipes.posts.size(), 1u);
            EXPECT_FALSE(page->moviePlayer()) << "the page was cleared";
        } else {
            ASSERT_TRUE(page->studentAskForHelpView());
            EXPECT_EQ(page->studentAskForHelpView()->alpha(), 1);
        }
        page->removeFromSuperview();
    }
}

// A record is added when the page is cleared, if collection is on and the flag is off. In the
// abandoned case the flag is used up, so it reads false afterwards; with collection off it is left
// as it was.
TEST_F(LearnArticlePageTest, TheVideoRecordFollowsTheCollectionSwitchAndTheAbandonFlag) {
    auto& collector = PLEDataCollectorGlobal::sharedInstance();
    struct Case {
        const char* what;
        bool collect, abandon;
        std::int64_t records;
        bool abandonAfter;
    };
    const Case cases[] = {
        {"collected", true, false, 1, false},
        {"abandoned", true, true, 0, false},
        {"collection off", false, true, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CommonGlobal::sharedInstance().setAllowToCollectDatas(c.collect);
        collector.setIsAbandonTemplateDataCollection(c.abandon);
        // The count adds up across the cases, so each one is measured as a difference from here.
        const std::int64_t before =
            collector.getTemplateTimesByTemplateIndicateKey("article-video");
        {
            auto page = show(videoArticle(true));
            ASSERT_TRUE(page && page->moviePlayer());
            driver_.runFor(0.5);
            page->clear();
            // The second clear must not add a second record; the page also goes out of scope
            // before the count is read, so its destruction is covered too.
            page->clear();
            page->removeFromSuperview();
        }
        EXPECT_EQ(collector.getTemplateTimesByTemplateIndicateKey("article-video"),
                  before + c.records);
        EXPECT_EQ(collector.isAbandonTemplateDataCollection(), c.abandonAfter);
    }
    // These switches belong to shared objects that outlive the test, so they are put back for the
    // tests that follow.
    CommonGlobal::sharedInstance().setAllowToCollectDatas(true);
    collector.setIsAbandonTemplateDataCollection(false);
}

TEST_F(LearnArticlePageTest, PicturesOfTheArticlePages) {
    for (const char* device : {"tablet", "phone-4.7"}) {
        SCOPED_TRACE(device);
        useDevice(device);
        // The driver is built again on the window after the change of device, before anything is
        // shown or tapped.
        driver_ = ui::testing::UIDriver(window_);
        const std::string name = std::string("learn-article-") + device;
        auto page = show(audioArticle());
        ASSERT_TRUE(page);
        driver_.runFor(0.5);
        EXPECT_TRUE(driver_.screenshot(pageviewstest::shotPath(name + "-audio-before.png")));
        ASSERT_TRUE(driver_.tap(page->questionButton()));
        driver_.runFor(0.6);
        page->didRecordBegin();
        page->didRecordFinish();
        // The first sentence has to be recorded before "Next" can be tapped, so the midway picture
        // shows the second sentence just offered.
        ASSERT_TRUE(driver_.tap(page->stepByStepHelp()->nextSentenctButton()));
        EXPECT_TRUE(driver_.screenshot(pageviewstest::shotPath(name + "-audio-midway.png")));
        page->removeFromSuperview();
    }
}

}  // namespace learn_article_page_test
