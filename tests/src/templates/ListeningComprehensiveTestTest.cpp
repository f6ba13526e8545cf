// The student's audio and video listening tests as the student page creator makes them: the
// sub-questions closed until the audio begins and the player locked while answering, answer
// sequences with their points, coins and exam records, the single-question page that submits on
// its first choice, the "Text" switch, the listened and watched durations on the virtual clock,
// spoken attempts on the listening text, the behaviour event of the video page, damaged and
// missing media, and pictures before and after answering on the tablet and the 4.7-inch phone.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../EditionTestSupport.h"
#include "StudentPageTestSupport.h"
#include "base/UserDefaults.h"
#include "media/AudioPlayer.h"
#include "media/MoviePlayerController.h"
#include "media/PcmFile.h"
#include "src/Common/state/CommonGlobal.h"
#include "src/Common/state/FirstTimeGuideManager.h"
#include "src/Common/widgets/PLTextViewWithDictionaryView.h"
#include "src/exam/results/StudentExamManager.h"
#include "src/exam/run/ScoreCoinManager.h"
#include "src/media/MoviePlayerView.h"
#include "src/media/PelinorAudioPlayer.h"
#include "src/media/SpeechEvaluationResult.h"
#include "src/templates/student/AnswerItemLabel.h"
#include "src/templates/student/AudioComprehensiveTestTemplate.h"
#include "src/templates/student/StudentAskHelpView.h"
#include "src/templates/student/StudentSimpleSelectTextAnswerTemplate.h"
#include "src/templates/student/VideoComprehensiveTestTemplate.h"
#include "src/tracking/PLEDataCollectorGlobal.h"
#include "ui/Button.h"
#include "ui/ImageView.h"

namespace listening_comprehensive_test {

using base::Value;
using Audio = AudioComprehensiveTestTemplate;
using Video = VideoComprehensiveTestTemplate;

const std::string kAudioId = "eeeeeeeeeeeeeeeeeeeeeeeeeeeeee12";
const std::string kDamagedAudioId = "eeeeeeeeeeeeeeeeeeeeeeeeeeeeee13";
// SetUp stores nothing under this id, so a page built on it finds no video file at all. That
// differs from a damaged file, which exists but cannot play, and the two cases lead to different
// expectations.
const std::string kMissingVideoId = "eeeeeeeeeeeeeeeeeeeeeeeeeeeeee14";
// The clip runs from 5 s to the sound's end: the player reports each play that reaches it.
constexpr double kAudioSeconds = 65;
// The text carries a footnote marker in its first sentence and the footnote's own line at the end.
// A test looks for words of that last line to prove it is left out of the text shown, so keep both
// parts when changing the story.
const char* kStory =
    "On Saturday Kate goes to the farm[^1] with her grandpa. They feed the hens and pick "
    "apples.\n[^1]: A farm is land where people grow food.";

// Sub-question n: right answer "right-n", wrong answers "wrong-n-a" and "wrong-n-b".
Value question(int n) {
    const std::string k = std::to_string(n);
    return Value::dictionary({{"id", "lq" + k},
                              {"question", "Question " + k + "?"},
                              {"right", Value::array({"right-" + k})},
                              {"wrong", Value::array({"wrong-" + k + "-a", "wrong-" + k + "-b"})}});
}

Value questions(int count) {
    Value list = Value::array();
    for (int i = 0; i < count; ++i) list.append(question(i));
    return list;
}

// Start 5 cuts the first five seconds off the 65-second sound, which leaves a 60-second clip; the
// duration test relies on that number. The checksum and the sub-question ids are the same for
// every count, so pages are told apart only by the run that shows them.
Value audioItem(int count, bool picture, const std::string& audio = kAudioId) {
    Value item = Value::dictionary({{"type", 9},
                                    {"type_string", "group_test_item_audio"},
                                    {"checksum", "audio-test"},
                                    {"id", "la1"},
                                    {"audio", audio},
                                    {"start", 5},
                                    {"text", kStory},
                                    {"list", questions(count)}});
    // The key is left out altogether when no picture is wanted. With it, the page has an
    // explanationImageView, which the layout and text-switch tests require. The id must be one of
    // the six that SetUp stores.
    if (picture) item.set("image", studentpagetest::pictureId(1));
    return item;
}

// The checksum "video-test" doubles as the key under which the collector counts this page's
// events, so the tests that read the count must use the same string.
Value videoItem(int count, const std::string& video) {
    return Value::dictionary({{"type", 9},
                              {"type_string", "group_test_item_video"},
                              {"checksum", "video-test"},
                              {"id", "lv1"},
                              {"video", video},
                              {"text", "Coloured bars stand side by side. A tone sounds."},
                              {"list", questions(count)}});
}

// The fixture gives each test a stored sound, a damaged sound, a sample video and six pictures,
// and the helpers that show a page, start its audio and choose an answer. Tests loop over cases
// inside one fixture, so state kept in singletons outlives a case and has to be reset by hand
// where it matters.
class ListeningComprehensiveTestTest : public studentpagetest::StudentPageWorld {
  protected:
    // The base SetUp runs first, then the edition is chosen and the storage path made, because the
    // resource paths asked for below are worked out after that. An ASSERT that fails here ends
    // SetUp.
    void SetUp() override {
        StudentPageWorld::SetUp();
        // The student edition, whose shared widgets draw for the student; its resources live in
        // its own folder.
        editiontest::useStudentEdition();
        ASSERT_TRUE(PathTools::createUserStorageInfoPath());
        for (int i = 0; i < 6; ++i) storePicture(studentpagetest::pictureId(i), i);
        auto path = PathTools::getResourcePath(kAudioId);
        ASSERT_TRUE(path);
        // The folder is made from the path up to its last slash, since the sound files are the
        // first things written there by this fixture.
        base::FileManager::createDirectory(path->substr(0, path->rfind('/')));
        // A constant level is enough, as only the length matters to these tests: 8000 samples a
        // second for 65 seconds gives 520000 samples.
        std::vector<std::int16_t> tone(std::size_t(8000 * kAudioSeconds), 800);
        ASSERT_TRUE(media::writePcmFile(*path, tone, 8000));
        auto damaged = PathTools::getResourcePath(kDamagedAudioId);
        ASSERT_TRUE(damaged);
        // Four bytes make a file that exists but holds no sound, so the page finds its resource
        // and then fails to play it.
        ASSERT_TRUE(
            base::FileManager::writeFileAtomically(*damaged, base::Bytes{'I', 'D', '3', 0}));
        videoId_ = pageviewstest::storeSampleVideo();
        // The exam results live in a singleton, so they are emptied here to keep one test's
        // answers out of the next one's count.
        StudentExamManager::sharedInstance()->initExamResultArray();
    }

    // A course run on the item; section 0 is the study part (recorder and ask-for-help bar),
    // section 2 the listening-test part (next arrow, footnote buttons).
    template <class T>
    std::shared_ptr<T> show(const Value& item, std::int64_t section = 2) {
        // The section is set before showCurrent builds the page, because the page's recorder, bar
        // and buttons depend on it. ASSERT macros cannot be used in a function that returns a
        // value, so a failed build comes back as a null pointer and each caller checks it.
        startRun(Value::array({item}));
        run().setCourseSection(section);
        run().initExamStatisticInfo();
        PLEDataCollectorGlobal::sharedInstance().resetTemplateTimesInfo();
        return showCurrent<T>();
    }

    // Sub-questions take answers only after the sound has begun, so tests call this before
    // picking. The half second lets the start reach the page on the virtual clock. A failed ASSERT
    // leaves only this helper; the calling test goes on.
    void startAudio(const Audio& page) {
        ASSERT_TRUE(page.audioPlayer());
        page.audioPlayer()->play();
        driver_.runFor(0.5);
    }

    // Picks `text` on sub-question `index` as its tap does.
    template <class T>
    static void pick(const T& page, std::size_t index, const std::string& text) {
        ASSERT_LT(index, page.templateArray().size());
        for (const auto& label : page.templateArray()[index]->answerButtonArray()) {
            if (label->answer() == text) {
                label->handleSingleTap();
                return;
            }
        }
        ADD_FAILURE() << "no option " << text;
    }

    std::string videoId_;
};

// Each case goes from a tap that must be ignored, through answering and submitting, to the scores,
// the posts and the exam record. The order matters: the lock, the result and the move to the next
// page are each checked before the following step changes them.
TEST_F(ListeningComprehensiveTestTest, AudioAnswerSequencesScoreOnceTheRecordingHasBegun) {
    struct Case {
        const char* what;
        int questions;
        std::vector<std::string> picks;
        float rightTotal, wrongTotal;
        std::int64_t coins;
        std::size_t wrongPosts;
    };
    // A right answer is worth 30 points and 30 coins, and a wrong one adds 30 to the wrong total
    // and no coins. One right and one wrong therefore give 30, 30 and 30, with one wrong post.
    const Case cases[] = {
        {"two questions, both right", 2, {"right-0", "right-1"}, 60, 0, 60, 0},
        {"two questions, one wrong", 2, {"wrong-0-a", "right-1"}, 30, 30, 30, 1},
        {"one question, right", 1, {"right-0"}, 30, 0, 30, 0},
        {"one question, wrong", 1, {"wrong-0-b"}, 0, 30, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both tallies are singletons and the expected values are absolute, so every case must
        // start from zero. Without this the second case would find the first case's 60 points
        // still there.
        StudentExamManager::sharedInstance()->initExamResultArray();
        ScoreCoinManager::resetForTesting();
        auto page = show<Audio>(audioItem(c.questions, false));
        ASSERT_TRUE(page);
        ASSERT_EQ(page->templateArray().size(), std::size_t(c.questions));
        // Before the audio begins no sub-question takes an answer.
        pick(*page, 0, c.picks[0]);
        EXPECT_TRUE(page->answeredItemArray().empty());
        EXPECT_TRUE(page->audioPlayer()->isUserInteractionEnabled());
        startAudio(*page);
        EXPECT_FALSE(page->audioPlayer()->isUserInteractionEnabled());
        // Pick i goes to sub-question i. With a single question this tap already submits the page,
        // which is why the branch below expects no confirm button in that case.
        for (std::size_t i = 0; i < c.picks.size(); ++i) pick(*page, i, c.picks[i]);
        if (c.questions > 1) {
            // Answered but not submitted: the player is still locked.
            EXPECT_FALSE(page->hasFinishAnswer());
            EXPECT_FALSE(page->audioPlayer()->isUserInteractionEnabled());
            ASSERT_TRUE(page->confirmAnswerButton());
            ASSERT_TRUE(driver_.tap(page->confirmAnswerButton()));
        } else {
            EXPECT_FALSE(page->confirmAnswerButton()) << "a single question submits itself";
        }
        EXPECT_TRUE(page->hasFinishAnswer());
        EXPECT_TRUE(page->audioPlayer()->isUserInteractionEnabled());
        ASSERT_TRUE(page->articleBtn());
        EXPECT_EQ(page->articleBtn()->currentTitle(), "Text");
        driver_.runFor(3);  // the coins reach the board
        const auto& tally = ScoreCoinManager::sharedInstance();
        EXPECT_FLOAT_EQ(tally.rightTotalScore(), c.rightTotal);
        EXPECT_FLOAT_EQ(tally.wrongTotalScore(), c.wrongTotal);
        EXPECT_EQ(tally.totalCoin(), c.coins);
        // The third case expects 0 after the second case's 1, so this count has to begin afresh
        // with each run that show starts.
        EXPECT_EQ(wrongPosts(), c.wrongPosts);
        EXPECT_EQ(StudentExamManager::sharedInstance()->examResult().count(),
                  std::size_t(c.questions));
        // The page stays until the student moves on, once.
        EXPECT_EQ(rightPosts(), 0u);
        // The right post stands for leaving the page, not for a right answer: the case with only a
        // wrong answer expects it too. The second call must add nothing.
        page->gotoNextPage();
        page->gotoNextPage();
        EXPECT_EQ(rightPosts(), 1u);
        const Value records = run().examStatisticInfo().get("questions");
        // The record is read after the page has moved on. The check on the count also protects the
        // subtraction in the next line, which would wrap round on an empty list.
        ASSERT_GE(records.count(), 1u);
        const Value record = records.at(records.count() - 1);
        EXPECT_EQ(record.get("type").integerValue(), 2);
        EXPECT_EQ(record.get("total").integerValue(), c.questions);
        EXPECT_EQ(record.get("article").get("speed").integerValue(), 1);
        page->removeFromSuperview();
    }
}

// Both parts show the text on the first tap; they differ in what happens to the button. In the
// listening-test part it stays and turns into "Question", while in the study part it disappears
// and the ask-for-help bar is shown instead.
TEST_F(ListeningComprehensiveTestTest, TheTextSwitchFollowsThePartOfTheCourse) {
    struct Case {
        const char* what;
        std::int64_t section;
        bool switchesBack;
    };
    const Case cases[] = {
        {"listening-test part: text and questions take turns", 2, true},
        {"study part: the text stays for reading aloud", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto page = show<Audio>(audioItem(2, true), c.section);
        ASSERT_TRUE(page);
        ASSERT_TRUE(page->explanationImageView());
        startAudio(*page);
        pick(*page, 0, "right-0");
        pick(*page, 1, "right-1");
        page->confirmAnswer();
        ASSERT_TRUE(page->articleView());
        ASSERT_TRUE(page->transitionView());
        // The footnote line is not part of the text shown.
        EXPECT_EQ(page->articleView()->text().find("A farm is land"), std::string::npos);
        // The text view already exists after submitting but is fully transparent, so the tests
        // read alpha rather than whether the view is there. The sub-questions are hidden the same
        // way when the text takes their place.
        EXPECT_EQ(page->articleView()->alpha(), 0);
        ASSERT_TRUE(driver_.tap(page->articleBtn()));
        EXPECT_EQ(page->articleView()->alpha(), 1);
        EXPECT_EQ(page->scrollViewWithPage()->alpha(), 0);
        EXPECT_TRUE(page->everTextShown());
        EXPECT_EQ(page->articleBtn()->isHidden(), !c.switchesBack);
        if (c.switchesBack) {
            EXPECT_EQ(page->articleBtn()->currentTitle(), "Question");
            EXPECT_TRUE(page->readChecker()) << "the reading time starts with the first showing";
            ASSERT_TRUE(driver_.tap(page->articleBtn()));
            EXPECT_EQ(page->articleView()->alpha(), 0);
            EXPECT_EQ(page->scrollViewWithPage()->alpha(), 1);
            EXPECT_EQ(page->articleBtn()->currentTitle(), "Text");
        } else {
            ASSERT_TRUE(page->studentAskForHelpView());
            EXPECT_EQ(page->studentAskForHelpView()->alpha(), 1);
        }
        page->removeFromSuperview();
    }
}

// The sizes are checked on both devices because the phone does not simply halve every tablet
// measure: the padding goes from 20 to 11.73 while the scale goes from 1 to 0.5.
TEST_F(ListeningComprehensiveTestTest, ThePictureFillsItsBoxAndTheTextSharesItsPlace) {
    struct Case {
        const char* device;
        double pictureHeight;  // the 400 x 360 picture fitted into the device's box
        double reservedAboveText, listPadding, scale;
    };
    const Case cases[] = {
        {"tablet", 400, 120, 20, 1},
        {"phone-4.7", 234.6 / 2 * 1.97064, 64.515, 11.73, 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.device);
        useDevice(c.device);
        // The driver is made again after the device changes, so that it works on the window now in
        // use.
        driver_ = ui::testing::UIDriver(window_);
        auto page = show<Audio>(audioItem(2, true));
        ASSERT_TRUE(page);
        ASSERT_TRUE(page->explanationImageView());
        EXPECT_NEAR(page->explanationImageView()->frame().height(), c.pictureHeight, 0.05);
        startAudio(*page);
        pick(*page, 0, "right-0");
        pick(*page, 1, "right-1");
        page->confirmAnswer();
        ASSERT_TRUE(page->transitionView());
        // The shared area: the text's room, the picture and the gap, less 80 x scale.
        const double text = page->articleViewHeight() - c.reservedAboveText - c.pictureHeight;
        EXPECT_NEAR(page->transitionView()->frame().height(),
                    text + c.pictureHeight + c.listPadding - 80 * c.scale, 0.05);
        page->removeFromSuperview();
    }
}

TEST_F(ListeningComprehensiveTestTest, ListenedDurationCountsCompletePlaysUpToFive) {
    struct Case {
        int plays;
        double position, seconds;
    };
    // A clip from 5 s to 65 s: the position plus every complete play, less the clip's start.
    const Case cases[] = {{0, 20, 15}, {3, 20, 195}, {6, 20, 315}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.plays);
        auto page = show<Audio>(audioItem(2, false));
        ASSERT_TRUE(page);
        for (int i = 0; i < c.plays; ++i) {
            page->audioPlayer()->play();
            // The clip lasts 60 seconds, so 61 carries each play past its end and lets it be
            // counted before the next one starts.
            driver_.runFor(61);
        }
        EXPECT_EQ(page->playCount(), std::min(c.plays, 5));
        EXPECT_EQ(page->everAudioPlayedOnce(), c.plays > 0);
        // The position is set on the inner player with nothing playing, so it stays at exactly 20
        // and the tight tolerance holds.
        page->audioPlayer()->audioPlayer()->setCurrentTime(c.position);
        EXPECT_NEAR(page->listenedDuration(), c.seconds, 0.01);
        // Leaving the page writes the duration into the run's record, even though no sub-question
        // was answered here. The record must agree with what listenedDuration gave just before.
        page->gotoNextPage();
        const Value records = run().examStatisticInfo().get("questions");
        ASSERT_GE(records.count(), 1u);
        EXPECT_NEAR(records.at(records.count() - 1).get("article").get("duration").doubleValue(),
                    c.seconds, 0.01);
        page->removeFromSuperview();
    }
}

// The page may or may not have a player for such a sound, so play is called only if there is one.
// The play count stays 0, unlike the video page, which counts a video it cannot play as one play.
TEST_F(ListeningComprehensiveTestTest, ADamagedSoundOpensTheSubQuestionsAtOnce) {
    // A sound that never begins would otherwise keep the student on the page for good.
    auto page = show<Audio>(audioItem(1, false, kDamagedAudioId));
    ASSERT_TRUE(page);
    if (page->audioPlayer()) page->audioPlayer()->play();
    driver_.runFor(1);
    pick(*page, 0, "right-0");
    EXPECT_TRUE(page->hasFinishAnswer()) << "the single question submits on its choice";
    EXPECT_EQ(page->playCount(), 0);
}

TEST_F(ListeningComprehensiveTestTest, VideoQuestionsComeOnTapAndTheTextSwitchesWithThem) {
    auto page = show<Video>(videoItem(2, videoId_));
    ASSERT_TRUE(page);
    ASSERT_TRUE(page->moviePlayer());
    ASSERT_TRUE(page->moviePlayer()->player());
    // No play call is made here: the video has to start by itself once the page is shown.
    driver_.runFor(1);
    EXPECT_GT(page->moviePlayer()->player()->framesShown(), 0) << "frames decoded on the clock";
    // The sub-questions are built on screen but hidden until "Question" is tapped.
    ASSERT_TRUE(page->scrollViewWithPage());
    EXPECT_EQ(page->scrollViewWithPage()->alpha(), 0);
    ASSERT_TRUE(page->showViewsButton());
    ASSERT_TRUE(driver_.tap(page->showViewsButton()));
    // The sub-questions fade in, so the clock must run past the animation before alpha reads 1.
    // The button that brought them is then gone from the page, not merely hidden.
    driver_.runFor(0.6);
    EXPECT_EQ(page->scrollViewWithPage()->alpha(), 1);
    EXPECT_FALSE(page->showViewsButton());

    pick(*page, 0, "right-0");
    pick(*page, 1, "wrong-1-a");
    ASSERT_TRUE(page->confirmAnswerButton());
    ASSERT_TRUE(driver_.tap(page->confirmAnswerButton()));
    EXPECT_EQ(wrongPosts(), 1u);
    ASSERT_TRUE(page->videoTextButton());
    // This frame is the reference for the layout below: the text must start at or under its lower
    // edge, and the "Question" button sits exactly on that edge, 40 from the left.
    const gfx::Rect video = page->smallVideoFrame();
    // The second round starts from the state the first one left, so it catches a switch that works
    // once but does not put everything back.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(driver_.tap(page->videoTextButton()));
        driver_.runFor(0.3);
        ASSERT_TRUE(page->articleView());
        EXPECT_EQ(page->articleView()->alpha(), 1);
        EXPECT_EQ(page->scrollViewWithPage()->alpha(), 0);
        EXPECT_GE(page->articleView()->frame().y(), video.maxY());
        // The two buttons replace each other by being taken out of the view tree, so superview is
        // what tells which one is on the page. Each object is kept for the next switch.
        EXPECT_FALSE(page->videoTextButton()->superview());
        ASSERT_TRUE(page->videoQuestionButton());
        EXPECT_TRUE(page->videoQuestionButton()->superview());
        EXPECT_EQ(page->videoQuestionButton()->frame().origin, gfx::Point(40, video.maxY()));
        ASSERT_TRUE(driver_.tap(page->videoQuestionButton()));
        driver_.runFor(0.3);
        EXPECT_EQ(page->articleView()->alpha(), 0);
        EXPECT_EQ(page->scrollViewWithPage()->alpha(), 1);
        EXPECT_FALSE(page->videoQuestionButton()->superview());
        EXPECT_TRUE(page->videoTextButton()->superview());
    }
    EXPECT_TRUE(page->everTextShown());
}

// The video page's compare recorder belongs to the study part of a course run; the listening
// part, exams and the notebook have none.
TEST_F(ListeningComprehensiveTestTest, TheVideoPageRecordsOnlyInTheStudyPart) {
    struct Case {
        const char* what;
        std::int64_t source, section;
        bool recorder;
    };
    // Source 0 is a course run, 1 the notebook and 2 an exam. The notebook case uses section 0
    // like the study part, so it proves that the section alone does not bring the recorder.
    const Case cases[] = {{"study part", 0, 0, true},
                          {"listening part", 0, 2, false},
                          {"exam", 2, 3, false},
                          {"notebook", 1, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The run is started by hand because show has no parameter for the source; the remaining
        // steps keep the same order, with the section set before the page is built.
        startRun(Value::array({videoItem(1, videoId_)}), 0, c.source);
        run().setCourseSection(c.section);
        run().initExamStatisticInfo();
        auto page = showCurrent<Video>();
        ASSERT_TRUE(page);
        driver_.runFor(0.5);
        EXPECT_EQ(page->studentComapreRecorder() != nullptr, c.recorder);
        page->clear();
        page->removeFromSuperview();
    }
}

TEST_F(ListeningComprehensiveTestTest, VideoPlaysCountUpToFiveAndTheLeavingEventIsRecordedOnce) {
    // Collecting is switched on before the page is made, so that the event on leaving is recorded.
    // The count is read first and compared by difference at the end.
    CommonGlobal::sharedInstance().setAllowToCollectDatas(true);
    auto& collector = PLEDataCollectorGlobal::sharedInstance();
    const std::int64_t before = collector.getTemplateTimesByTemplateIndicateKey("video-test");
    {
        auto page = show<Video>(videoItem(1, videoId_), 0);
        ASSERT_TRUE(page && page->moviePlayer());
        // The clip lasts about 4 seconds, so 5 seconds cover a whole play. Six plays are made to
        // show that the count stops at 5.
        for (int i = 0; i < 6; ++i) {
            page->moviePlayer()->play();
            driver_.runFor(5);
        }
        EXPECT_EQ(page->playCount(), 5);
        const double clip = page->moviePlayer()->duration();
        EXPECT_NEAR(clip, 4, 0.1);
        page->moviePlayer()->play();
        driver_.runFor(1.5);
        page->moviePlayer()->pause();
        // Five counted plays and the 1.5 seconds of the unfinished one give 5 x 4 + 1.5 = 21.5
        // seconds.
        EXPECT_NEAR(page->watchedDuration(), 5 * clip + 1.5, 0.1);

        // A recording pauses the video and hides the switch buttons until it ends.
        pick(*page, 0, "right-0");
        page->confirmAnswer();
        ASSERT_TRUE(page->videoTextButton());
        page->moviePlayer()->play();
        page->didRecordBegin();
        EXPECT_NE(page->moviePlayer()->player()->playbackState(),
                  media::MoviePlaybackState::Playing);
        EXPECT_TRUE(page->videoTextButton()->isHidden());
        page->didRecordFinish();
        EXPECT_FALSE(page->videoTextButton()->isHidden());

        // Spoken attempts: 3 points and a coin, then nothing; each verdict picture once both the
        // recognition and the comparison have finished.
        auto attempt = [](std::int64_t score, std::int64_t coin) {
            auto r = std::make_shared<SpeechEvaluationResult>();
            r->setScore(score), r->setCoin(coin), r->setEqual(score > 0 ? 0.9 : 0);
            r->setResultString(score > 0 ? "coloured bars" : "");
            return r;
        };
        // The first attempt is recognised before it is compared and the second the other way
        // round, so the verdict has to wait for whichever comes last. Two verdicts appear but only
        // one score, as the second attempt earned nothing.
        page->didRecognizeFinished(attempt(3, 1));
        EXPECT_EQ(page->shownResultCount(), 0);
        page->didCompareFinished();
        EXPECT_EQ(page->shownResultCount(), 1);
        page->didCompareFinished();
        page->didRecognizeFinished(attempt(0, 0));
        EXPECT_EQ(page->shownResultCount(), 2);
        EXPECT_EQ(page->shownScoreCount(), 1);
        EXPECT_EQ(page->speechTotalCredit(), 3);
        EXPECT_EQ(page->speechTotalGold(), 1);
        const Value event = page->behaviourEventData();
        // The event's gold adds the single spoken coin to the gold the page reports as acquired,
        // while its credit is the 3 spoken points.
        EXPECT_EQ(event.get("gold").integerValue(), page->totalAcquiredGold() + 1);
        EXPECT_EQ(event.get("credit").integerValue(), 3);
        EXPECT_EQ(event.get("video_id").stringValue(), videoId_);

        // Moving on releases the player, so every check that uses it has to come before this call.
        page->gotoNextPage();
        EXPECT_FALSE(page->moviePlayer());
        page->removeFromSuperview();
    }
    driver_.runFor(0.1);
    EXPECT_EQ(collector.getTemplateTimesByTemplateIndicateKey("video-test"), before + 1);
}

TEST_F(ListeningComprehensiveTestTest, AMissingOrDamagedVideoCountsAsWatched) {
    CommonGlobal::sharedInstance().setAllowToCollectDatas(true);
    auto& collector = PLEDataCollectorGlobal::sharedInstance();
    // The test needs PELINOR_SOURCE_DIR to name the source tree, because both the list of media
    // and the damaged file are read from there.
    const Value media = base::Json::readFile(std::string(std::getenv("PELINOR_SOURCE_DIR")) +
                                             "/devserver/content/media.json")
                            .value;
    const std::string damaged = media.get("damagedVideo").stringValue();
    {
        auto path = PathTools::getResourcePath(damaged);
        ASSERT_TRUE(path);
        // The damaged video is copied to the path where the page looks for its resource, so the
        // page opens it like any downloaded one.
        base::FileManager::createDirectory(path->substr(0, path->rfind('/')));
        ASSERT_TRUE(base::FileManager::copy(std::string(std::getenv("PELINOR_SOURCE_DIR")) +
                                                "/devserver/content/res/" + damaged + ".mp4",
                                            *path));
    }
    struct Case {
        const char* what;
        std::string video;
        bool player;
        std::int64_t events;
    };
    // Without a file there is no player and no event; with a damaged file the player exists and
    // leaving records one event. In both cases the page counts one play, so the student is not
    // held up by a video that cannot run.
    const Case cases[] = {
        {"missing file", kMissingVideoId, false, 0},
        {"damaged file", damaged, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::int64_t before = collector.getTemplateTimesByTemplateIndicateKey("video-test");
        {
            auto page = show<Video>(videoItem(1, c.video));
            ASSERT_TRUE(page);
            driver_.runFor(1);
            EXPECT_EQ(bool(page->moviePlayer()), c.player);
            EXPECT_EQ(page->playCount(), 1);
            EXPECT_TRUE(page->everAudioPlayedOnce());
            // The sub-questions still come and take answers.
            ASSERT_TRUE(page->showViewsButton());
            ASSERT_TRUE(driver_.tap(page->showViewsButton()));
            driver_.runFor(0.6);
            pick(*page, 0, "right-0");
            page->confirmAnswer();
            EXPECT_TRUE(page->hasFinishAnswer());
            page->gotoNextPage();
            page->removeFromSuperview();
        }
        driver_.runFor(0.1);
        EXPECT_EQ(collector.getTemplateTimesByTemplateIndicateKey("video-test"), before + c.events);
    }
}

// The pictures are named after the device and the moment, for example
// "listening-tablet-audio-before.png". A picture that cannot be saved fails the test, but nothing
// here compares its contents.
TEST_F(ListeningComprehensiveTestTest, PicturesBeforeAndAfterAnswering) {
    for (const char* device : {"tablet", "phone-4.7"}) {
        SCOPED_TRACE(device);
        useDevice(device);
        driver_ = ui::testing::UIDriver(window_);
        const std::string name = std::string("listening-") + device;
        {
            auto page = show<Audio>(audioItem(2, true));
            ASSERT_TRUE(page);
            startAudio(*page);
            EXPECT_TRUE(driver_.screenshot(pageviewstest::shotPath(name + "-audio-before.png")));
            pick(*page, 0, "right-0");
            // One right and one wrong answer are chosen so that a single picture shows both marks.
            pick(*page, 1, "wrong-1-b");
            page->confirmAnswer();
            // Three seconds let the coins finish their flight, so the picture shows the page at
            // rest.
            driver_.runFor(3);
            EXPECT_TRUE(driver_.screenshot(pageviewstest::shotPath(name + "-audio-after.png")));
            ASSERT_TRUE(driver_.tap(page->articleBtn()));
            EXPECT_TRUE(driver_.screenshot(pageviewstest::shotPath(name + "-audio-text.png")));
            page->removeFromSuperview();
        }
        {
            auto page = show<Video>(videoItem(2, videoId_));
            ASSERT_TRUE(page);
            driver_.runFor(1.2);
            // The small size is asked for here so that the picture shows the video together with
            // the button for the sub-questions.
            if (page->moviePlayer()) page->moviePlayer()->setSmallScreen();
            ASSERT_TRUE(page->showViewsButton());
            EXPECT_TRUE(driver_.screenshot(pageviewstest::shotPath(name + "-video-before.png")));
            ASSERT_TRUE(driver_.tap(page->showViewsButton()));
            driver_.runFor(0.6);
            pick(*page, 0, "right-0");
            pick(*page, 1, "right-1");
            page->confirmAnswer();
            driver_.runFor(3);
            EXPECT_TRUE(driver_.screenshot(pageviewstest::shotPath(name + "-video-after.png")));
            ASSERT_TRUE(page->videoTextButton());
            const gfx::Font font = page->videoTextButton()->titleLabel()->font();
            EXPECT_EQ(font.fontName(), "HelveticaNeue-Light");
            // The phone's font is about 0.70 of the tablet's and not half of it, so the two sizes
            // are given outright and compared almost exactly.
            EXPECT_NEAR(font.pointSize(), std::string(device) == "tablet" ? 30 : 21.114, 1e-6);
            ASSERT_TRUE(driver_.tap(page->videoTextButton()));
            driver_.runFor(0.3);
            EXPECT_TRUE(driver_.screenshot(pageviewstest::shotPath(name + "-video-text.png")));
            page->removeFromSuperview();
        }
    }
}

}  // namespace listening_comprehensive_test

namespace listening_comprehensive_test {
// In the study part the text stays with the recorder; the page still moves on once, when asked.
TEST_F(ListeningComprehensiveTestTest, AStudyPartPageMovesOnBySwipeOrNextAfterItsText) {
    // The second page of a fresh course: not learned yet, so the swipe help is offered until the
    // page is finished; once submitted, a forward swipe or the bar's next button moves on.
    for (const bool bySwipe : {true, false}) {
        SCOPED_TRACE(bySwipe ? "swipe" : "next button");
        // A user who has never seen the help.
        if (auto guides = FirstTimeGuideManager::getFirstTimePath())
            base::FileManager::remove(*guides);
        // The run starts at index 1, so the audio item is the page shown and the plain item before
        // it only makes it the second page.
        startRun(Value::array({Value::dictionary({{"type", 1}}), audioItem(2, true)}), 1);
        run().setCourseSection(0);
        run().initExamStatisticInfo();
        auto page = showCurrent<Audio>();
        ASSERT_TRUE(page);
        if (bySwipe) EXPECT_TRUE(page->tipSwipeLeft());
        startAudio(*page);
        pick(*page, 0, "right-0");
        pick(*page, 1, "right-1");
        ASSERT_TRUE(driver_.tap(page->confirmAnswerButton()));
        driver_.runFor(3);
        ASSERT_TRUE(driver_.tap(page->articleBtn()));
        driver_.runFor(1);
        EXPECT_TRUE(page->articleBtn()->isHidden());
        // Submitting and opening the text must not move the run on by themselves; the post may
        // come only from the swipe or the button below.
        EXPECT_EQ(rightPosts(), 0u);
        EXPECT_FALSE(page->tipSwipeLeft()) << "a finished page no longer asks to be finished";
        if (bySwipe) {
            const gfx::Point c = window_->bounds().center();
            // The finger travels 300 points to the left through the middle of the window, which is
            // the forward direction.
            ASSERT_TRUE(driver_.swipe({c.x + 150, c.y}, {c.x - 150, c.y}, 0.15, 6));
        } else {
            ASSERT_TRUE(page->studentAskForHelpView());
            ASSERT_TRUE(driver_.tap(page->studentAskForHelpView()->nextPageButton()));
        }
        driver_.runFor(0.5);
        EXPECT_FALSE(page->helpBackgroundView());
        EXPECT_EQ(rightPosts(), 1u);
        // The run has already moved on, so one more direct call must leave the count at 1,
        // whichever way the page was left.
        page->gotoNextPage();
        EXPECT_EQ(rightPosts(), 1u) << "the run moves on once";
        page->removeFromSuperview();
    }
}
}  // namespace listening_comprehensive_test
