// The word page as the student page creator makes it: the first-run guides of the self-study
// frame, the sentence, "Words" and "Notes" with the word statistic and the interrupted flag, the
// study modes, the spelling outcomes and the automatic page turn, one full feedback per spoken
// attempt, the listening record, and how each mode looks.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "StudentPageTestSupport.h"
#include "base/FileManager.h"
#include "base/RunLoop.h"
#include "base/Sandbox.h"
#include "base/Settings.h"
#include "base/Strings.h"
#include "media/Microphone.h"
#include "media/PcmFile.h"
#include "media/PocketSphinxRecognizer.h"
#include "src/Common/state/FirstTimeGuideManager.h"
#include "src/Common/state/StudentGlobal.h"
#include "src/Common/widgets/PLTextViewWithDictionaryView.h"
#include "src/Common/widgets/StorageFullMessage.h"
#include "src/account/CurrentStudent.h"
#include "src/account/StudentUser.h"
#include "src/media/CompareRecorder.h"
#include "src/media/SpeechEvaluationManager.h"
#include "src/media/SpeechEvaluationResult.h"
#include "src/pages/StudyModeSelectView.h"
#include "src/storage/Achievement.h"
#include "src/templates/student/LearnWordTemplate.h"
#include "src/templates/student/LearnWordView.h"
#include "src/templates/student/StudentAskHelpView.h"
#include "testing/ScreenshotPath.h"
#include "testing/SmallDisk.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TextView.h"

namespace learn_word_template_test {

using base::Value;
using Page = LearnWordTemplate;
using studentpagetest::pictureId;

const std::string kSentenceVoice = "eeeeeeeeeeeeeeeeeeeeeeeeeeeeee11";
const std::string kWordVoice = "eeeeeeeeeeeeeeeeeeeeeeeeeeeeee12";
constexpr double kSentenceSeconds = 2;
constexpr double kWordSeconds = 1;
const char* const kGuideKeys[] = {SelfStudyTemplate::kChangeStudyModeKey,
                                  SelfStudyTemplate::kSendToTeacherKey, Page::kHelpKey,
                                  CompareRecorder::kHelpKey};

Value wordCard(const std::string& definition = "apple 苹果") {
    return Value::dictionary({{"type", 500},
                              {"image", pictureId(1)},
                              {"english", "I eat an apple every day."},
                              {"chinese", "我每天吃一个苹果。"},
                              {"definition", definition},
                              {"phonetic", "/ˈæpl/"},
                              {"wordVoice", kWordVoice},
                              {"sentenceVoice", kSentenceVoice},
                              {"word", "apple"},
                              {"checksum", "word-apple"}});
}

class LearnWordTemplateTest : public studentpagetest::StudentPageWorld {
  protected:
    void SetUp() override {
        StudentPageWorld::SetUp();
        storeTone(kSentenceVoice, kSentenceSeconds);
        storeTone(kWordVoice, kWordSeconds);
        CurrentStudent::setCurrentUser(std::make_shared<StudentUser>());
        StudentGlobal::sharedInstance().setStudyMode(
            std::string(StudyModeSelectView::kReadAloudMode));
    }
    static void storeTone(const std::string& id, double seconds) {
        auto path = PathTools::getResourcePath(id);
        ASSERT_TRUE(path);
        base::FileManager::createDirectory(path->substr(0, path->rfind('/')));
        std::vector<std::int16_t> tone(std::size_t(22050 * seconds), 1000);
        ASSERT_TRUE(media::writePcmFile(*path, tone, 22050));
    }
    // Only `pending` of the first-time guide keys (the frame's, the page's, the recorder's tip)
    // are still new.
    static void guidesPending(const std::vector<std::string>& pending) {
        if (auto path = FirstTimeGuideManager::getFirstTimePath()) base::FileManager::remove(*path);
        for (const char* key : kGuideKeys) {
            if (std::find(pending.begin(), pending.end(), key) == pending.end())
                FirstTimeGuideManager::hasEnterd(key);
        }
    }
    std::shared_ptr<Page> show(const Value& card = wordCard(), std::int32_t index = 0) {
        startRun(Value::array({card, card}), index);
        return showCurrent<Page>();
    }
    static void changeMode(const char* mode) {
        StudentGlobal::sharedInstance().setStudyMode(std::string(mode));
        base::NotificationCenter::defaultCenter().post(notify::kMsgDidChangeStudyMode, Value(mode));
    }
    // The picture names on the guide overlay.
    static std::vector<std::string> overlayPictures(const Page& page) {
        std::vector<std::string> names;
        if (!page.helpBackView()) return names;
        for (const auto& v : page.helpBackView()->subviews())
            names.push_back(v->accessibilityIdentifier());
        return names;
    }
    void tapWords(Page& page) {
        ASSERT_TRUE(page.questionButton());
        ASSERT_TRUE(driver_.tap(page.questionButton()));
        driver_.runFor(Page::kWordsSeconds + 0.05);
    }
    // Spells the page's word from its open panel: the units in answer order, `wrongFirst`
    // tapping the last unit first when it is not also the first.
    void spell(Page& page, bool wrongFirst) {
        auto view = page.learnWordView();
        ASSERT_TRUE(view);
        auto tap = [&](const std::string& unit) {
            for (std::size_t i = 0; i < view->subLabels().size(); ++i) {
                if (!view->statesArray()[i] && view->subLabels()[i]->text() == unit) {
                    ASSERT_TRUE(driver_.tap(view->subLabels()[i])) << unit;
                    driver_.runFor(2 * LearnWordView::kMoveSeconds + 0.05);
                    return;
                }
            }
            FAIL() << "no tile " << unit;
        };
        if (wrongFirst) tap(view->rightWordsArray().back());
        for (const auto& unit : view->rightWordsArray()) tap(unit);
    }
};

TEST_F(LearnWordTemplateTest, FirstRunGuidesComeOneAfterAnotherAndEachOnce) {
    struct Case {
        const char* what;
        std::vector<std::string> pending;
        std::vector<std::vector<std::string>> overlays;  // before each tap
    };
    const std::string change = "change_study_mode_help", send = "send_teacher_help",
                      own = "click_image_play_help";
    const Case cases[] = {
        {"all seen", {}, {}},
        {"send to teacher only", {SelfStudyTemplate::kSendToTeacherKey}, {{send}}},
        {"change mode only", {SelfStudyTemplate::kChangeStudyModeKey}, {{change}}},
        {"the page's own only", {Page::kHelpKey}, {{own}}},
        {"all new",
         {SelfStudyTemplate::kChangeStudyModeKey, SelfStudyTemplate::kSendToTeacherKey,
          Page::kHelpKey},
         {{change}, {send, own}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        guidesPending(c.pending);
        auto page = show();
        ASSERT_TRUE(page);
        for (const auto& expected : c.overlays) {
            ASSERT_TRUE(page->helpBackView());
            EXPECT_EQ(overlayPictures(*page), expected);
            EXPECT_EQ(page->helpBackView()->superview(), window_) << "the overlay dims the window";
            ASSERT_TRUE(driver_.tap(page->helpBackView()));
        }
        EXPECT_FALSE(page->helpBackView());
        EXPECT_TRUE(page->canShowHelp());
        for (const char* key : kGuideKeys)
            EXPECT_FALSE(FirstTimeGuideManager::isFirstTimeByKey(key));
        page->removeFromSuperview();
    }
}

// The lesson starts on a full disk (the user's folder on a small file system filled to its last
// byte): no guide can be marked seen in its file. Each guide still goes with one tap and the
// page is free, the student hears that the disk is full, and the marks reach the file once there
// is room.
TEST_F(LearnWordTemplateTest, OnAFullDiskTheGuidesStillGoWithATapAndTheDiskIsSaidToBeFull) {
    namespace fs = std::filesystem;
    const auto guides = FirstTimeGuideManager::getFirstTimePath();
    ASSERT_TRUE(guides);
    const std::string folder = guides->substr(0, guides->rfind('/'));
    fs::create_directories(folder);
    const std::string aside = folder + ".aside";
    fs::rename(folder, aside);
    testing_support::SmallDisk disk(folder, 2048);
    if (!disk.ready()) {
        fs::rename(aside, folder);
        GTEST_SKIP() << disk.skipReason();
    }
    fs::copy(aside, folder, fs::copy_options::recursive);
    fs::remove_all(aside);
    guidesPending({SelfStudyTemplate::kChangeStudyModeKey, SelfStudyTemplate::kSendToTeacherKey,
                   Page::kHelpKey});
    ASSERT_TRUE(disk.fill());

    auto page = show();
    ASSERT_TRUE(page);
    const std::vector<std::vector<std::string>> overlays{
        {"change_study_mode_help"}, {"send_teacher_help", "click_image_play_help"}};
    for (const auto& expected : overlays) {
        ASSERT_TRUE(page->helpBackView()) << "a guide went without its tap";
        EXPECT_EQ(overlayPictures(*page), expected);
        if (expected.size() == 1) {
            EXPECT_TRUE(driver_.hasText(storage_full::kMessage));
            driver_.screenshot(ui::testing::screenshotPath("learn-word-disk-full.png"));
        }
        ASSERT_TRUE(driver_.tap(page->helpBackView()));
    }
    EXPECT_FALSE(page->helpBackView()) << "the guide stays over the page";
    EXPECT_TRUE(page->canShowHelp());
    for (const char* key : {SelfStudyTemplate::kChangeStudyModeKey,
                            SelfStudyTemplate::kSendToTeacherKey, Page::kHelpKey})
        EXPECT_FALSE(FirstTimeGuideManager::isFirstTimeByKey(key)) << key;

    // Room again: the next mark takes the ones before it into the file.
    disk.makeRoom();
    EXPECT_TRUE(FirstTimeGuideManager::hasEnterd(CompareRecorder::kHelpKey));
    const Value kept = FirstTimeGuideManager::getFirstTimeInfo();
    for (const char* key : kGuideKeys) EXPECT_EQ(kept.get(key).stringValue(), "Y") << key;
    page->removeFromSuperview();
}

TEST_F(LearnWordTemplateTest, WordsNotesAndTheSentenceFeedTheStatisticAndTheRecord) {
    guidesPending({});
    auto page = show();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->mainContentView()->alpha(), 0);
    EXPECT_EQ(page->sentenceListeningCount(), 1) << "the sentence plays when the page has slid in";
    ASSERT_TRUE(page->explanationImage()) << "the card's picture";
    // A tap on the picture during the first hearing breaks it off.
    driver_.runFor(0.5);
    ASSERT_TRUE(driver_.tap(page->pictureView()));
    EXPECT_TRUE(page->isInterrupt());
    // "Words" before the sentence has ended: the statistic waits for its end.
    tapWords(*page);
    EXPECT_TRUE(page->hasShownWords());
    EXPECT_EQ(page->mainContentView()->alpha(), 1);
    EXPECT_TRUE(page->questionButton()->isHidden());
    ASSERT_TRUE(page->keyButton());
    EXPECT_FALSE(page->keyButton()->isHidden());
    EXPECT_EQ(page->studentComapreRecorder()->alpha(), 1);
    EXPECT_FALSE(page->didStatistisBegan());
    driver_.runFor(kSentenceSeconds);
    EXPECT_TRUE(page->isAudioEverPlayedOnce());
    EXPECT_TRUE(page->didStatistisBegan());
    EXPECT_EQ(page->phraseListeningCount(), 1);

    // "Notes": translation, headword and transcription, with the headword's own play button.
    ASSERT_TRUE(driver_.tap(page->keyButton()));
    EXPECT_TRUE(page->hasShownNotes());
    EXPECT_TRUE(page->keyButton()->isHidden());
    const std::string notes = page->refTextView()->attributedText().string();
    for (const char* part :
         {"I eat an apple every day.", "我每天吃一个苹果。", "apple 苹果", "/ˈæpl/"})
        EXPECT_NE(notes.find(part), std::string::npos) << part;
    ASSERT_TRUE(page->wordPlayButton());
    ASSERT_TRUE(driver_.tap(page->wordPlayButton()));
    EXPECT_EQ(page->coreWordListeningCount(), 1);
    driver_.runFor(kWordSeconds + 0.1005);

    const Value record = page->learnWordCollectionData();
    EXPECT_EQ(record.get("interrupted"), Value(true));
    EXPECT_EQ(record.get("phrase_audio_times"), Value(2));
    EXPECT_EQ(record.get("keyword_audio_times"), Value(1));
    EXPECT_EQ(record.get("expand_notes"), Value(true));
    EXPECT_EQ(record.get("vocab_type"), Value("read"));
    EXPECT_NE(std::fmod(record.get("duration").doubleValue(), 1.0), 0.0)
        << "the time on the page goes in milliseconds with their fractions";
    EXPECT_TRUE(record.get("spell_correct").isNil()) << "only in spell mode";
    EXPECT_EQ(record.get("vocab_id"), Value("word-apple"));

    // The run's listening record grows by the page's full hearings when the page goes away.
    run().phraseListeningArray() = Value::array(
        {Value::dictionary({{"phrase", "I eat an apple every day."}, {"listeningCount", 2}})});
    page->removeFromSuperview();
    page.reset();
    EXPECT_EQ(run().phraseListeningArray(),
              Value::array({Value::dictionary(
                  {{"phrase", "I eat an apple every day."}, {"listeningCount", 3}})}));

    // Heard to its end first, "Words" later: the statistic begins at the tap.
    auto second = show();
    driver_.runFor(kSentenceSeconds + 0.1);
    EXPECT_FALSE(second->didStatistisBegan()) << "the text is not on show yet";
    EXPECT_FALSE(second->isInterrupt());
    tapWords(*second);
    EXPECT_TRUE(second->didStatistisBegan());
}

// A sentence may carry the course's emphasis markup: the card draws the marked words bold and
// never shows a tag; the recorder and the sentence-only view work on the plain sentence.
TEST_F(LearnWordTemplateTest, EmphasisMarkupIsDrawnBoldAndNeverShown) {
    guidesPending({});
    const struct {
        const char* english;
        const char* shown;
        std::vector<std::string> bold;
    } cases[] = {
        {"<b>apple</b>", "apple", {"apple"}},
        {"I eat an <b>apple</b> every <B>day</B>.", "I eat an apple every day.", {"apple", "day"}},
        {"A <strong>red</strong> <i>apple</i>.", "A red apple.", {"red"}},
        {"An <b>open apple", "An open apple", {"open apple"}},
        {"No tags at all.", "No tags at all.", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.english);
        Value card = wordCard();
        card.set("english", Value(c.english));
        auto page = show(card);
        ASSERT_TRUE(page);
        const gfx::AttributedString& text = page->refTextView()->attributedText();
        EXPECT_EQ(text.string(), c.shown);
        std::vector<std::string> bold;
        for (const auto& run : text.runs()) {
            if (run.attributes.font && run.attributes.font->weight() == gfx::FontWeight::Bold)
                bold.push_back(
                    base::toUtf8(text.utf16().substr(run.range.location, run.range.length)));
        }
        EXPECT_EQ(bold, c.bold);
        page->removeFromSuperview();
    }
}

TEST_F(LearnWordTemplateTest, StudyModesChooseTheRecorderOrTheSpellButton) {
    guidesPending({});
    auto page = show();
    auto recorder = page->studentComapreRecorder();
    ASSERT_TRUE(recorder);
    // Before "Words" neither shows, whatever the mode; a change breaks off the first hearing.
    changeMode(StudyModeSelectView::kSpellMode);
    driver_.runFor(Page::kModeSeconds + 0.05);
    EXPECT_EQ(page->spellButton()->alpha(), 0);
    EXPECT_EQ(recorder->alpha(), 0);
    EXPECT_TRUE(page->isInterrupt());
    tapWords(*page);
    EXPECT_EQ(page->spellButton()->alpha(), 1);
    EXPECT_EQ(recorder->alpha(), 0);

    struct Step {
        const char* mode;
        double spell, recorder;
    };
    for (const Step& s :
         {Step{StudyModeSelectView::kReciteMode, 0, 1}, Step{StudyModeSelectView::kSpellMode, 1, 0},
          Step{StudyModeSelectView::kReadAloudMode, 0, 1}}) {
        SCOPED_TRACE(s.mode);
        changeMode(s.mode);
        driver_.runFor(Page::kModeSeconds + 0.05);
        EXPECT_EQ(page->spellButton()->alpha(), s.spell);
        EXPECT_EQ(recorder->alpha(), s.recorder);
    }
    // A change without a mode is ignored.
    base::NotificationCenter::defaultCenter().post(notify::kMsgDidChangeStudyMode);
    driver_.runFor(Page::kModeSeconds + 0.05);
    EXPECT_EQ(recorder->alpha(), 1);

    // The spelling panel: a fresh exercise each time it opens; a mode change closes it.
    changeMode(StudyModeSelectView::kSpellMode);
    driver_.runFor(Page::kModeSeconds + 0.05);
    ASSERT_TRUE(driver_.tap(page->spellButton()));
    driver_.runFor(Page::kSpellPanelSeconds + 0.05);
    ASSERT_TRUE(page->spellView());
    EXPECT_FALSE(page->spellView()->isHidden());
    EXPECT_EQ(page->coreWordListeningCount(), 1) << "the headword plays as the panel opens";
    const auto first = page->learnWordView();
    ASSERT_TRUE(driver_.tap(page->spellBackBtn()));
    driver_.runFor(Page::kSpellPanelSeconds + 0.05);
    EXPECT_FALSE(page->spellView());
    ASSERT_TRUE(driver_.tap(page->spellButton()));
    driver_.runFor(Page::kSpellPanelSeconds + 0.05);
    ASSERT_TRUE(page->learnWordView());
    EXPECT_NE(page->learnWordView(), first);
    changeMode(StudyModeSelectView::kReciteMode);
    EXPECT_FALSE(page->spellView());
}

TEST_F(LearnWordTemplateTest, AFinishedSpellingTurnsThePageWithOrWithoutCoins) {
    struct Case {
        const char* what;
        bool wrongFirst, swipeBegan;
        std::int64_t coins;
        std::size_t turns;
    };
    const Case cases[] = {
        {"right first time", false, false, 10, 1},
        {"one wrong tap", true, false, 0, 1},
        {"a swipe had begun", false, true, 10, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        guidesPending({});
        StudentGlobal::sharedInstance().setStudyMode(std::string(StudyModeSelectView::kSpellMode));
        auto page = show(wordCard(), 1);
        ASSERT_TRUE(page);
        pageviewstest::Recorder turns(notify::kDidPageSwiped);
        auto achievement = CurrentStudent::currentUser()->achievement();
        const std::int64_t before = achievement->coinIncrement();
        tapWords(*page);
        ASSERT_TRUE(driver_.tap(page->spellButton()));
        driver_.runFor(Page::kSpellPanelSeconds + 0.05);
        if (c.swipeBegan) {
            ASSERT_FALSE(page->gestureRecognizers().empty());
            EXPECT_TRUE(page->gestureRecognizerShouldBegin(*page->gestureRecognizers().front()));
        }
        spell(*page, c.wrongFirst);
        driver_.runFor(3);  // the coin animation or the answer's enlargement
        EXPECT_EQ(page->isRight(), !c.wrongFirst);
        EXPECT_EQ(page->currentPageTotalCoin(), c.coins);
        EXPECT_EQ(achievement->coinIncrement() - before, c.coins);
        EXPECT_EQ(page->scoreBoard() != nullptr, c.coins > 0);
        EXPECT_EQ(turns.posts.size(), c.turns);
        if (!turns.posts.empty())
            EXPECT_EQ(turns.posts[0].userInfo.get("SwipeDirectionKey"), Value(0));
        EXPECT_TRUE(page->slidingToNext());
        EXPECT_TRUE(page->gestureRecognizers().empty()) << "an automatic turn blocks later swipes";
        EXPECT_EQ(page->learnWordCollectionData().get("spell_correct"), Value(!c.wrongFirst));
        EXPECT_EQ(page->learnWordCollectionData().get("vocab_type"), Value("spell"));
        page->removeFromSuperview();
    }
}

TEST_F(LearnWordTemplateTest, EachSpokenAttemptGetsOneFullFeedbackWhicheverEndsLast) {
    guidesPending({});
    auto page = show();
    auto result = [](std::int64_t score) {
        auto r = std::make_shared<SpeechEvaluationResult>();
        r->setScore(score);
        r->setCoin(score / 2);
        r->setEqual(score / 100.0);
        r->setResultString("i eat an apple");
        return r;
    };
    // Recognised before the comparison ended: the score now, the full feedback at the end.
    page->didRecordBegin();
    page->didRecordFinish();
    page->didRecognizeFinished(result(80));
    EXPECT_EQ(page->fullFeedbackCount(), 0);
    EXPECT_TRUE(page->speechResult());
    page->didCompareFinished();
    EXPECT_EQ(page->fullFeedbackCount(), 1);
    EXPECT_FALSE(page->speechResult());
    // Recognised after the comparison ended: both at once.
    page->didRecordBegin();
    page->didRecordFinish();
    page->didCompareFinished();
    EXPECT_EQ(page->fullFeedbackCount(), 1);
    page->didRecognizeFinished(result(40));
    EXPECT_EQ(page->fullFeedbackCount(), 2);
    EXPECT_FALSE(page->speechResult());
    EXPECT_EQ(page->speechScore(), 120);
    EXPECT_EQ(page->currentPageTotalCoin(), 60);
    EXPECT_EQ(page->audioCreditArray(), Value::array({80, 40}));
    EXPECT_TRUE(page->isInterrupt()) << "recorded before the sentence was ever heard out";
}

// The ask-for-help bar comes with "Words", steps aside while the student records, and then
// offers "求点评发音" and the next page.
TEST_F(LearnWordTemplateTest, TheAskForHelpBarComesWithWordsAndOffersEvaluationAfterARecording) {
    guidesPending({});
    auto page = show();
    const auto bar = page->studentAskForHelpView();
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->alpha(), 0);
    EXPECT_EQ(bar->guidanceButton()->titleForState(ui::ControlState::Normal), "求点评发音");
    tapWords(*page);
    EXPECT_EQ(bar->alpha(), 1);
    EXPECT_EQ(bar->guidanceButton()->alpha(), 0) << "nothing to evaluate before a recording";
    ASSERT_TRUE(bar->nextPageButton());
    EXPECT_EQ(bar->nextPageButton()->alpha(), 0);

    page->didRecordBegin();
    EXPECT_EQ(bar->alpha(), 0);
    page->didRecordFinish();
    EXPECT_EQ(bar->alpha(), 1);
    EXPECT_EQ(bar->guidanceButton()->alpha(), 1);
    EXPECT_EQ(bar->nextPageButton()->alpha(), 1);
    EXPECT_TRUE(driver_.screenshot(pageviewstest::shotPath("learn-word-after-recording.png")));

    std::vector<Value> turns;
    base::NotificationCenter::defaultCenter().addObserver(
        &turns, notify::kDidPageSwiped,
        [&turns](const base::Notification& n) { turns.push_back(n.userInfo); });
    ASSERT_TRUE(driver_.tap(bar->nextPageButton()));
    base::NotificationCenter::defaultCenter().removeObserver(&turns);
    ASSERT_EQ(turns.size(), 1u);
    EXPECT_EQ(turns[0].get("SwipeDirectionKey"), Value(0));
}

TEST_F(LearnWordTemplateTest, PicturesOfEachMode) {
    for (const char* device : {"tablet", "phone-4.7"}) {
        useDevice(device);
        guidesPending({});
        for (const char* mode :
             {StudyModeSelectView::kReadAloudMode, StudyModeSelectView::kReciteMode,
              StudyModeSelectView::kSpellMode}) {
            SCOPED_TRACE(std::string(device) + " " + mode);
            StudentGlobal::sharedInstance().setStudyMode(std::string(mode));
            auto page = show();
            ASSERT_TRUE(page);
            const std::string name =
                std::string("learn-word-") + device + "-" +
                (mode == std::string(StudyModeSelectView::kReadAloudMode) ? "read"
                 : mode == std::string(StudyModeSelectView::kReciteMode)  ? "recite"
                                                                          : "spell");
            if (mode == std::string(StudyModeSelectView::kReadAloudMode)) {
                EXPECT_TRUE(driver_.screenshot(pageviewstest::shotPath(name + "-start.png")));
            }
            tapWords(*page);
            if (mode == std::string(StudyModeSelectView::kReadAloudMode)) {
                ASSERT_TRUE(driver_.tap(page->keyButton()));
            }
            if (mode == std::string(StudyModeSelectView::kSpellMode)) {
                ASSERT_TRUE(driver_.tap(page->spellButton()));
                driver_.runFor(Page::kSpellPanelSeconds + 0.05);
            }
            EXPECT_TRUE(driver_.screenshot(pageviewstest::shotPath(name + ".png")));
            page->removeFromSuperview();
        }
        // The first-run guide over the window.
        guidesPending({SelfStudyTemplate::kChangeStudyModeKey});
        auto page = show();
        EXPECT_TRUE(driver_.screenshot(
            pageviewstest::shotPath(std::string("learn-word-") + device + "-guide.png")));
        page->removeFromSuperview();
    }
}

// Spoken English (espeak-ng) as the microphone and the on-device recogniser listening: the word
// page's recorder scores the headword heard against its sentence.
TEST_F(LearnWordTemplateTest, SayingTheWordScoresAndAWrongWordScoresNothing) {
    if (!media::PocketSphinxRecognizer::modelAvailable()) GTEST_SKIP() << "no recogniser model";
    // Without dither (-D), which sox adds at random on every run: each run hears the same samples.
    auto speak = [](const std::string& words) {
        const std::string dir = base::Sandbox::tmpPath();
        const std::string raw = dir + "/raw.wav", out = dir + "/" + words + ".wav";
        const std::string cmd = "espeak-ng -v en-us -s 130 -w '" + raw + "' '" + words +
                                "' >/dev/null 2>&1 && sox -D '" + raw + "' -r 16000 -c 1 -b 16 '" +
                                out + "' pad 0.3 0 >/dev/null 2>&1";
        return std::system(cmd.c_str()) == 0 ? out : std::string();
    };
    const std::string apple = speak("apple"), banana = speak("banana");
    if (apple.empty() || banana.empty()) GTEST_SKIP() << "espeak-ng or sox missing";
    guidesPending({});
    Value card = wordCard();
    // A sentence holding the word: the heard word must be one of its words to score at all.
    card.set("english", "an apple");
    std::string lastScreen;
    // One attempt: the take, the recogniser's end of it, the comparison; the page's score.
    auto attempt = [&](const std::string& micFile) -> std::int64_t {
        base::Settings::reloadForTesting(
            Value::dictionary({{"media", Value::dictionary({{"microphoneFile", micFile}})}}));
        media::Microphone::resetForTesting();
        media::SpeechRecognizer::resetForTesting();
        SpeechEvaluationManager::resetForTesting();
        auto recognizer = std::dynamic_pointer_cast<media::PocketSphinxRecognizer>(
            media::SpeechRecognizer::sharedInstance());
        EXPECT_TRUE(recognizer);
        if (!recognizer) return -1;
        auto page = show(card);
        auto recorder = page->studentComapreRecorder();
        EXPECT_TRUE(recorder);
        if (!recorder) return -1;
        driver_.runFor(kSentenceSeconds + 0.1);
        tapWords(*page);
        recorder->record();
        const double until = base::RunLoop::main().now() + 40;
        while (page->fullFeedbackCount() == 0 && base::RunLoop::main().now() < until) {
            base::RunLoop::main().runFor(0.05);
            for (int i = 0; i < 2; ++i) {
                recognizer->waitForWorker();
                base::RunLoop::main().runUntilIdle();
            }
        }
        EXPECT_EQ(page->fullFeedbackCount(), 1);
        const std::int64_t score = page->speechScore();
        // What was on screen after an attempt that scored nothing (a message, the page's state).
        if (score <= 0) {
            std::error_code ec;
            lastScreen = micFile + " (" + std::to_string(std::filesystem::file_size(micFile, ec)) +
                         " bytes):";
            for (const auto& text : driver_.visibleTexts()) lastScreen += " \"" + text + "\"";
        }
        page->removeFromSuperview();
        return score;
    };
    // The decoder does not always hear the same audio the same way: up to three attempts.
    std::int64_t heard = 0;
    for (int i = 0; i < 3 && heard <= 0; ++i) heard = attempt(apple);
    EXPECT_GT(heard, 0) << lastScreen;
    // Sentence scoring gives an attempt that shares anything with the sentence one point at
    // least; a wrong word earns no more than that.
    const std::int64_t wrong = attempt(banana);
    EXPECT_LT(wrong, heard);
    EXPECT_LE(wrong, 1);
}

}  // namespace learn_word_template_test
