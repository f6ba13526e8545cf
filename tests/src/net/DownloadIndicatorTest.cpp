/*
 * Tests the download screen from its start to the one final word it gives its delegate: finished,
 * failed or canceled. A test builds an indicator with a queue of resource ids, starts it against
 * the local server with delayed or failing answers, and drives progress and speed through
 * notifications, as the download itself does. Two kinds of time matter: runUntil lets the network
 * work, while driver_.runFor moves the clock that voices, pauses and slides depend on. Others
 * cover the source of the slides: cached courses, wrong notes and the built-in phrases.
 */
#include "src/net/DownloadIndicator.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

#include "../EditionTestSupport.h"
#include "NetTestWorld.h"
#include "base/FileManager.h"
#include "base/Json.h"
#include "base/KeyedArchive.h"
#include "base/Random.h"
#include "media/AudioPlayer.h"
#include "src/Common/state/PLECommonTools_User.h"
#include "src/Common/state/PathTools.h"
#include "src/Common/state/StudentGlobal.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/net/SlideDataManager.h"
#include "src/net/TeacherDownloadManager.h"
#include "src/storage/StudentStorageWrapper.h"
#include "src/storage/TeacherCourseInfoCacheManager.h"
#include "src/tracking/PLEDataCollectorGlobal.h"
#include "testing/AlertDriver.h"
#include "testing/ScreenshotPath.h"
#include "testing/UIDriver.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Slider.h"
#include "ui/TextView.h"

namespace {

using devserver::RouteOverride;

// Lessons whose download must stay under way while a test looks at the screen: their answers
// are held back far longer than any test runs (a stopped server lets them go at once), so a slow
// machine cannot finish the download in the middle of the test.
constexpr double kHeldBack = 600;

// Writes each call down as a word, in order. Comparing the whole list shows a missing, repeated or
// contradictory ending in one check.
struct IndicatorOutcome : DownloadIndicatorDelegate {
    std::vector<std::string> events;
    void didDownloadFinishedWithHasUndownloadResources(bool has) override {
        events.push_back(has ? "finished:missing" : "finished");
    }
    void didDownloadFailed() override { events.push_back("failed"); }
    void didDownloadCanceled() override { events.push_back("canceled"); }
};

// Fixture that gives the indicator its own container, host_, so a test can tell that nothing was
// added to it. outcome_ is shared by all indicators of a test, which is why tests with several
// rounds clear its events.
class DownloadIndicatorTest : public nettest::NetUIWorld {
  protected:
    void SetUp() override {
        NetUIWorld::SetUp();
        host_ = ui::View::create(window_->bounds());
        window_->addSubview(host_);
        outcome_ = std::make_shared<IndicatorOutcome>();
    }

    std::vector<std::string> courseIds(const char* course) {
        const auto text = base::FileManager::readText(server_.contentRoot() + "/courses/" + course +
                                                      ".resources.json");
        std::vector<std::string> ids;
        const base::Value list = base::Json::parse(*text).value;
        for (const auto& v : list.items()) ids.push_back(v.string());
        return ids;
    }

    // Builds an indicator ready to start but does not start it. The manager leaves out resources
    // that are already on disk, so anything a test wants stored must be stored before this call.
    std::shared_ptr<DownloadIndicator> makeIndicator(const std::vector<std::string>& ids,
                                                     const char* course = "c1") {
        auto indicator = DownloadIndicator::initWithContainer(host_);
        indicator->setDelegate(outcome_);
        indicator->setCurrentCategoryId(std::string(course));
        indicator->setDownloadManager(
            DownloadManager::create<TeacherDownloadManager>(ids, std::string(course)));
        return indicator;
    }

    // Switches the edition; the saved token is per edition, so the user logs in again.
    void becomeEdition(int appType) {
        editiontest::useEdition(appType);
        CommonInfoPersistenceManager::saveTokenId(server_.issueToken("teacher"));
    }

    bool screenShown() const {
        return driver_.findViewByAccessibilityIdentifier("DownloadIndicator") != nullptr;
    }

    // Puts a sample resource into the resource cache, as a finished download leaves it.
    void storeResource(const std::string& id) {
        // The sample file may lie there bare, as a picture or as a sound; the first one found is
        // saved under the plain id, without its suffix. The method returns void because
        // ASSERT_TRUE and FAIL require it, and they leave only this helper, not the test.
        for (const char* suffix : {"", ".png", ".mp3"}) {
            const auto bytes =
                base::FileManager::readFile(server_.contentRoot() + "/res/" + id + suffix);
            if (!bytes) continue;
            ASSERT_TRUE(PLECommonTools::saveDataToFile_withResourceId(*bytes, id));
            return;
        }
        FAIL() << "no sample resource " << id;
    }

    // A cached course of catalog 1 (a keyed archive, as the course screen caches it).
    void cacheCourse(const std::string& bookId, const std::string& courseId,
                     const base::Value& data) {
        // The path is the catalog's root, then "select", the book and the course id as file name.
        // That name matters: a course is left out of the slides by its id, as the c2 file below
        // shows.
        auto cache = TeacherCourseInfoCacheManager::sharedInstance();
        cache->addCatalogId(std::string("1"));
        const std::string folder = cache->getCatalogRootPathByCatalogId(1) + "/select/" + bookId;
        ASSERT_TRUE(base::FileManager::createDirectory(folder));
        ASSERT_TRUE(base::KeyedArchive::archiveRootObject_toFile(
            data, folder + "/" + courseId + ".course"));
    }

    // An exercise holding one word; its picture and voice are resource ids that must be in the
    // cache before the card can become a slide.
    static base::Value wordCard(const std::string& image, const std::string& voice,
                                const std::string& english) {
        return base::Value::dictionary(
            {{"type", 0},
             {"subtype", 100},
             {"list", base::Value::array({base::Value::dictionary(
                          {{"image", image}, {"sentenceVoice", voice}, {"english", english}})})}});
    }

    ui::testing::UIDriver driver_;
    ui::testing::AlertDriver alerts_;
    std::shared_ptr<ui::View> host_;
    std::shared_ptr<IndicatorOutcome> outcome_;
};

// The size must be strictly below the free space: with 1000 free, 999 starts and 1000 is refused.
// A size of 0 starts too.
TEST_F(DownloadIndicatorTest, TooLittleFreeSpaceShowsTheAlertAndStartsNothing) {
    struct Case {
        std::int64_t size;
        bool starts;
    };
    const std::int64_t freeSpace = 1000;
    // A fixed answer in place of the device's real free space, so the limit does not depend on the
    // machine.
    DownloadIndicator::setFreeSpaceProbeForTesting([=] { return freeSpace; });
    for (const Case& c : {Case{0, true}, Case{999, true}, Case{1000, false}, Case{5000, false}}) {
        SCOPED_TRACE(c.size);
        server_.clearRequests();
        server_.setOverride("/teacher/exercise/*", RouteOverride::delayed(0.3));
        auto indicator = makeIndicator(courseIds("c2"), "c2");
        indicator->downloadResourcesbyResourceSize(c.size);
        driver_.runFor(0.5);
        EXPECT_EQ(screenShown(), c.starts);
        const auto alert = alerts_.frontAlert();
        if (c.starts) {
            EXPECT_FALSE(alert);
            // Ends the run of this row, so its workers do not send requests during the next one.
            indicator->cancelDownload();
        } else {
            ASSERT_TRUE(alert);
            EXPECT_EQ(alert->title, "警告");
            EXPECT_EQ(alert->message, "没有足够的空间。请清除缓存或者卸载一些无用的软件。");
            EXPECT_EQ(alert->buttons, std::vector<std::string>{"OK"});
            EXPECT_TRUE(alerts_.pressButton("OK"));
            // Idle workers show that nothing was asked for, and the empty event list that a
            // refusal is told by the alert alone, not through the delegate.
            for (const auto& worker : indicator->downloadManager()->serverCommunicatorArray())
                EXPECT_TRUE(worker->isIdle());
            EXPECT_TRUE(outcome_->events.empty());
        }
        // Rows that started have left "canceled" behind from their own clean-up.
        outcome_->events.clear();
    }
}

TEST_F(DownloadIndicatorTest, AnEmptyQueueEndsAtOnceWithoutAScreen) {
    // Everything is stored already: the manager has nothing left to fetch.
    const auto ids = courseIds("c4");
    for (const auto& id : ids) storeResource(id);
    auto indicator = makeIndicator(ids, "c4");
    ASSERT_TRUE(indicator->downloadManager()->targetResources().empty());
    indicator->downloadResources();
    // Checked without moving any clock: the delegate is told inside downloadResources().
    EXPECT_EQ(outcome_->events, std::vector<std::string>{"finished"});
    EXPECT_TRUE(host_->subviews().empty());
    EXPECT_FALSE(ui::Application::sharedApplication().isIdleTimerDisabled());
    EXPECT_TRUE(server_.requests().empty());
}

// Speeds are in K and switch to M from 1024 on, divided by 1024: 1536 gives 1.5 M. The unit is
// chosen before rounding, so 1023.96 stays in K and reads 1024.0.
TEST_F(DownloadIndicatorTest, SpeedTextAndItsPlaceAtTheBarsRightEnd) {
    struct Case {
        double speed;
        const char* text;
    };
    for (const Case& c :
         {Case{1536, "1.5 M/秒"}, Case{512.34, "512.3 K/秒"}, Case{1024, "1.0 M/秒"},
          Case{1023.96, "1024.0 K/秒"}, Case{0, "0.0 K/秒"}}) {
        EXPECT_EQ(DownloadIndicator::speedText(c.speed), c.text) << c.speed;
    }

    server_.setOverride("/teacher/exercise/*", RouteOverride::delayed(0.3));
    auto indicator = makeIndicator(courseIds("c2"), "c2");
    indicator->downloadResources();
    ASSERT_TRUE(indicator->speedLabel());
    // The text before the first report has two decimals, while speedText(0) has one, so the two
    // must not be compared with each other.
    EXPECT_EQ(indicator->speedLabel()->text(), "0.00 K/秒");
    EXPECT_EQ(indicator->downloadLabel()->text(), "下载进度");
    // Speed reaches the screen only through this notification, and the label has changed by the
    // time post() returns.
    base::NotificationCenter::defaultCenter().post(
        "UpdateSpeed", {}, base::Value::dictionary({{"DownloadSpeed", 1536.0}}));
    EXPECT_EQ(indicator->speedLabel()->text(), "1.5 M/秒");
    const gfx::Rect bar = indicator->downloadProgressView()->frame();
    const gfx::Rect speed = indicator->speedLabel()->frame();
    const gfx::Rect caption = indicator->downloadLabel()->frame();
    // Checked after the text has changed, so the label must keep its right edge on the bar's even
    // when its content differs in length.
    EXPECT_DOUBLE_EQ(speed.maxX(), bar.maxX());
    EXPECT_DOUBLE_EQ(caption.minX(), bar.minX());
    // The teacher tablet puts both under the bar.
    EXPECT_DOUBLE_EQ(speed.minY(), bar.maxY() + 10);
    indicator->cancelDownload();
}

// Follows a whole run: one bar step for each file, then a stopped run with the screen still up,
// then the closing once the slide has had its time.
TEST_F(DownloadIndicatorTest, ProgressFollowsARealDownloadAndTheScreenClosesAfterTheSlide) {
    // One worker and slow answers, so each stored file shows as its own step.
    OnlineConfigParameters::setForTesting("UmDownloadWorkerCount", base::Value(1));
    server_.setOverride("/teacher/exercise/*", RouteOverride::delayed(0.05));
    const auto ids = courseIds("c2");
    auto indicator = makeIndicator(ids, "c2");
    indicator->downloadResources();
    // Observed after the screen's own observer, so each value is the bar's after the step.
    std::vector<double> values;
    auto token = base::NotificationCenter::defaultCenter().addObserver(
        "UpdateDownloadInfo", [&](const base::Notification&) {
            // A step that comes when there is no bar is not recorded, so the count below also
            // proves that the bar was there for every file.
            if (auto bar = indicator->downloadProgressView()) values.push_back(bar->value());
        });
    ASSERT_TRUE(screenShown());
    EXPECT_TRUE(ui::Application::sharedApplication().isIdleTimerDisabled());
    EXPECT_EQ(indicator->downloadProgressView()->value(), 0);
    // isStop() tells that the downloading is over, not that the screen has closed; the checks
    // below depend on that difference.
    ASSERT_TRUE(runUntil([&] { return indicator->isStop(); }, 30));

    ASSERT_EQ(values.size(), ids.size());
    // Equal steps ending at exactly 1: with four files the values would be 0.25, 0.5, 0.75 and 1.
    for (std::size_t i = 0; i < values.size(); ++i)
        EXPECT_DOUBLE_EQ(values[i], double(i + 1) / double(ids.size())) << i;
    // The slide on screen finishes first (its voice, or its silent wait).
    EXPECT_TRUE(screenShown());
    EXPECT_TRUE(outcome_->events.empty());
    // The silent wait is the longest this slide needs when it has no voice; the extra second
    // carries the clock past the closing.
    driver_.runFor(DownloadIndicator::kSilentSlideSeconds + 1);
    EXPECT_FALSE(screenShown());
    EXPECT_EQ(outcome_->events, std::vector<std::string>{"finished"});
    EXPECT_FALSE(ui::Application::sharedApplication().isIdleTimerDisabled());
    EXPECT_TRUE(indicator->didFinishLoading());
    // Long enough for any forgotten timer to fire; a second "finished" would show in the count.
    driver_.runFor(30);
    EXPECT_EQ(outcome_->events.size(), 1u);
}

// The numbers are posted by hand, 3 / 12 = 0.25, while the real answers are held for two seconds
// and so cannot move the bar in between.
TEST_F(DownloadIndicatorTest, ThreeOfTwelveFilesStoredPutsTheBarAtAQuarter) {
    server_.setOverride("/teacher/exercise/*", RouteOverride::delayed(2));
    auto indicator = makeIndicator(courseIds("c2"), "c2");
    indicator->downloadResources();
    base::NotificationCenter::defaultCenter().post(
        "UpdateDownloadInfo", {},
        base::Value::dictionary(
            {{"TotalDownloadResourceNumber", 12}, {"DownloadedResourceNumber", 3}}));
    EXPECT_DOUBLE_EQ(indicator->downloadProgressView()->value(), 0.25);
    indicator->cancelDownload();
}

TEST_F(DownloadIndicatorTest, AnEndDuringAVoiceLetsItFinishThenClosesOnce) {
    // Without course material on the device every slide is a built-in one with its voice.
    server_.setOverride("/teacher/exercise/*", RouteOverride::delayed(0.05));
    auto indicator = makeIndicator(courseIds("c4"), "c4");
    indicator->downloadResources();
    ASSERT_TRUE(indicator->voicePlayer());
    ASSERT_TRUE(indicator->musicPlayer() && indicator->musicPlayer()->isPlaying());
    const double voiceSeconds = indicator->voicePlayer()->duration();
    // A very short voice would leave no real middle in which the download could end.
    ASSERT_GT(voiceSeconds, 0.2);
    driver_.runFor(voiceSeconds / 2);  // mid-voice
    ASSERT_TRUE(runUntil([&] { return indicator->isStop(); }, 30));
    // The run is over, but the clock has not moved: the voice still plays and the screen stays.
    EXPECT_TRUE(indicator->voicePlayer() && indicator->voicePlayer()->isPlaying());
    EXPECT_TRUE(screenShown());
    EXPECT_TRUE(outcome_->events.empty());
    // Half of the voice is still to come, so a full length more takes the clock safely past its
    // end and the screen closes.
    driver_.runFor(voiceSeconds);
    EXPECT_FALSE(screenShown());
    EXPECT_EQ(outcome_->events, std::vector<std::string>{"finished"});
    // Closing the screen releases both players, the voice and the background music.
    EXPECT_FALSE(indicator->voicePlayer());
    EXPECT_FALSE(indicator->musicPlayer());
    driver_.runFor(20);
    EXPECT_EQ(outcome_->events.size(), 1u);
}

// Cancelling by the button must undo all that the start set up: the screen, the manager, the idle
// timer lock and the just-bought mark. The owner hears of it once.
TEST_F(DownloadIndicatorTest, CancelTakesTheScreenDownAndStopsTheRun) {
    server_.setOverride("/teacher/exercise/*", RouteOverride::delayed(1));
    auto indicator = makeIndicator(courseIds("c1"));
    // Set beforehand so that the check below can see it being cleared by the cancel.
    PLEDataCollectorGlobal::sharedInstance().setIsJustBought(true);
    indicator->downloadResources();
    driver_.runFor(0.5);
    auto cancel = driver_.findViewByAccessibilityIdentifier("DownloadIndicatorCancel");
    ASSERT_TRUE(cancel);
    EXPECT_DOUBLE_EQ(cancel->frame().x(), 26);
    EXPECT_DOUBLE_EQ(cancel->frame().y(), 26);
    // A tap on the button instead of a call to cancelDownload(), so the link between the two is
    // covered as well.
    ASSERT_TRUE(driver_.tap(cancel));
    EXPECT_EQ(outcome_->events, std::vector<std::string>{"canceled"});
    EXPECT_FALSE(screenShown());
    // The manager is dropped with the run; the same indicator needs a new one before it can start
    // again.
    EXPECT_FALSE(indicator->downloadManager());
    EXPECT_FALSE(PLEDataCollectorGlobal::sharedInstance().isJustBought());
    EXPECT_FALSE(ui::Application::sharedApplication().isIdleTimerDisabled());
    // Nothing further: no late progress, no second word, no slide coming back, and no file
    // asked for beyond the ones the eight workers had in flight (the course has 23).
    runUntil([] { return false; }, 2.5);
    // The wait before this one let late network answers arrive; this one lets the screen's own
    // timers fire, if any were left.
    driver_.runFor(20);
    EXPECT_EQ(outcome_->events.size(), 1u);
    EXPECT_FALSE(screenShown());
    EXPECT_LE(server_.requests().size(), std::size_t(DownloadManager::kDefaultWorkerCount));
}

// The notification has the same effect as the cancel button, and the screen must be gone by the
// time post() returns.
TEST_F(DownloadIndicatorTest, ALogoutMidRunTakesTheScreenDownAndTellsTheOwner) {
    server_.setOverride("/teacher/exercise/*", RouteOverride::delayed(1));
    auto indicator = makeIndicator(courseIds("c1"));
    indicator->downloadResources();
    ASSERT_TRUE(screenShown());
    base::NotificationCenter::defaultCenter().post("CancelRequest");
    EXPECT_FALSE(screenShown());
    EXPECT_EQ(outcome_->events, std::vector<std::string>{"canceled"});
    EXPECT_FALSE(indicator->voicePlayer());
    EXPECT_FALSE(ui::Application::sharedApplication().isIdleTimerDisabled());
    // Longer than the one second for which answers are held, so those under way come in after the
    // cancel and must change nothing.
    runUntil([] { return false; }, 1.5);
    driver_.runFor(20);
    EXPECT_EQ(outcome_->events.size(), 1u);
}

// The button appears only when the edition is 0 and the study type is 2; the other two rows each
// break one of these conditions.
TEST_F(DownloadIndicatorTest, SkipIsOfferedOnTheStudyLineOnlyAndMovesToTheNextCourse) {
    server_.setOverride("/teacher/exercise/*", RouteOverride::delayed(1));
    int nextCourseAsked = 0;
    // The hook takes the place of the real move to the next course, so the test can count how
    // often it is asked for.
    DownloadIndicator::setSkipToNextCourseHook([&] { ++nextCourseAsked; });
    struct Case {
        int appType;
        std::int64_t studyType;
        bool offered;
    };
    for (const Case& c : {Case{1, 2, false}, Case{0, 0, false}, Case{0, 2, true}}) {
        // Puts both values into one number for the failure text: edition 1 with study type 2 reads
        // 12, edition 0 with study type 2 reads 2.
        SCOPED_TRACE(c.appType * 10 + c.studyType);
        becomeEdition(c.appType);
        StudentGlobal::sharedInstance().setStudyType(c.studyType);
        outcome_->events.clear();
        auto indicator = makeIndicator(courseIds("c1"));
        indicator->downloadResources();
        driver_.runFor(0.5);
        auto skip = indicator->skipBtn();
        EXPECT_EQ(skip != nullptr, c.offered);
        // Without a button the row is done, but its download is still running and has to be ended
        // first.
        if (!skip) {
            indicator->cancelDownload();
            continue;
        }
        // At the top right, with the cancel button's offsets.
        EXPECT_DOUBLE_EQ(indicator->skipBtn()->frame().maxX(), window_->bounds().width() - 26);
        EXPECT_DOUBLE_EQ(indicator->skipBtn()->frame().minY(), 26);
        EXPECT_EQ(skip->currentTitle(), "跳过本课");
        ASSERT_TRUE(driver_.tap(skip));
        // For the owner a skip is a cancel, with the same single event; the wish for the next
        // course goes through the hook.
        EXPECT_EQ(outcome_->events, std::vector<std::string>{"canceled"});
        EXPECT_FALSE(screenShown());
        EXPECT_EQ(nextCourseAsked, 1);
    }
}

// The counterpart of the test that lets a voice finish: a failure does not wait for it. The clock
// is not moved before the checks, so the closing cannot come from the voice ending.
TEST_F(DownloadIndicatorTest, AFailedRunClosesAtOnceEvenMidVoice) {
    server_.setOverride("/teacher/exercise/*", RouteOverride::answering(500));
    auto indicator = makeIndicator(courseIds("c4"), "c4");
    indicator->downloadResources();
    ASSERT_TRUE(indicator->voicePlayer() && indicator->voicePlayer()->isPlaying());
    // Waits for the delegate's word itself, because on a failure the screen is already down when
    // that word is given.
    ASSERT_TRUE(runUntil([&] { return !outcome_->events.empty(); }, 30));
    EXPECT_EQ(outcome_->events, std::vector<std::string>{"failed"});
    EXPECT_FALSE(screenShown());
    EXPECT_FALSE(indicator->voicePlayer());
    EXPECT_FALSE(indicator->musicPlayer());
    EXPECT_FALSE(ui::Application::sharedApplication().isIdleTimerDisabled());
    driver_.runFor(20);
    EXPECT_EQ(outcome_->events.size(), 1u);
}

// Two rules for the random order of the built-in phrases: the first of the list never opens the
// show, and no phrase follows itself. Repeats further apart are allowed.
TEST_F(DownloadIndicatorTest, BuiltInSlidesNeverStartWithTheFirstPhraseNorRepeat) {
    server_.setOverride("/teacher/exercise/*", RouteOverride::delayed(kHeldBack));
    auto indicator = makeIndicator(courseIds("c4"), "c4");
    const auto& phrases = DownloadIndicator::defaultPhrases();
    // Five seeds give several orders, since a single draw could satisfy both rules by luck.
    for (std::uint64_t seed = 1; seed <= 5; ++seed) {
        SCOPED_TRACE(seed);
        // Seeded before the start, because the first slide is drawn inside downloadResources().
        base::Random::resetForTesting(seed);
        // The cancel at the end of each round drops the manager, so the object is cleared and
        // given a new one before it runs again.
        indicator->clear();
        indicator->setDownloadManager(
            DownloadManager::create<TeacherDownloadManager>(courseIds("c4"), std::string("c4")));
        indicator->downloadResources();
        ASSERT_TRUE(indicator->currentSlide());
        EXPECT_NE(*indicator->currentSlide()->explain, phrases.front());
        // Empty at first, so the first comparison passes for any phrase.
        std::string previous;
        for (int i = 0; i < 12; ++i) {
            const auto& slide = *indicator->currentSlide();
            EXPECT_NE(*slide.explain, previous);
            EXPECT_EQ(*slide.imageId, *slide.explain + ".jpg");
            EXPECT_EQ(*slide.voiceId, *slide.explain + ".mp3");
            EXPECT_TRUE(indicator->learnImageView()->image()) << *slide.explain;
            previous = *slide.explain;
            // Its voice, then the 4-second pause.
            ASSERT_TRUE(indicator->voicePlayer()) << previous;
            // The hundredth of a second carries the clock just past the moment of change, so each
            // round of the loop moves on by one slide.
            driver_.runFor(indicator->voicePlayer()->duration() +
                           DownloadIndicator::kPauseAfterVoiceSeconds + 0.01);
        }
        indicator->cancelDownload();
    }
}

// Three course files lie in the cache and one may supply a slide. The test asks the data manager
// directly first, then checks that the screen shows the same card.
TEST_F(DownloadIndicatorTest, SlidesComeFromCachedCoursesAndSkipFilesWithoutAny) {
    const std::string apple = "cd69743a964c02f5033f4c3e2c3d77e1";
    const std::string appleVoice = "47507a48bd81985e799797051279cb5f";
    storeResource(apple);
    storeResource(appleVoice);
    // One course with nothing valid (its picture was never stored), one with a word card, and the
    // course being downloaded, whose own file is never used.
    cacheCourse("b1", "empty",
                base::Value::dictionary(
                    {{"exercises", base::Value::array({wordCard("080fb778d76efefa86e2c66d4cc30076",
                                                                appleVoice, "cat")})}}));
    cacheCourse(
        "b2", "words",
        base::Value::dictionary(
            {{"exercises", base::Value::array({wordCard(apple, appleVoice, "<b>apple</b>")})}}));
    cacheCourse(
        "b3", "c2",
        base::Value::dictionary(
            {{"exercises", base::Value::array({wordCard(apple, appleVoice, "not this one")})}}));

    SlideDataManager& manager = SlideDataManager::sharedInstance();
    manager.initStatus();
    // With wrong notes off, the batch asked for below has to come from the course files.
    EXPECT_FALSE(manager.needReadWrongNote());
    // Whatever order the files come in, the first call answers the word card: a file without a
    // slide is dropped and the next one read in the same call.
    const auto batch = manager.getABatchDataByExcludeCategoryId(std::string("c2"));
    ASSERT_EQ(batch.size(), 1u);
    // The cached text was "<b>apple</b>"; the markup is taken out before it is shown.
    EXPECT_EQ(batch[0].explain, "apple");
    EXPECT_EQ(batch[0].source, SlideData::kSourceCourse);
    // The only usable file has been handed out, so a further call finds nothing.
    EXPECT_TRUE(manager.getABatchData().empty());
    // Of the three files, the one without a usable card and the excluded c2 are gone; the path
    // kept is that of the file that gave a slide.
    ASSERT_EQ(manager.cachedCategoryInfoFilePathArray().size(), 1u);
    EXPECT_NE(manager.cachedCategoryInfoFilePathArray()[0].find("/b2/words.course"),
              std::string::npos);

    // The screen shows it first, with its own picture and voice.
    server_.setOverride("/teacher/exercise/*", RouteOverride::delayed(kHeldBack));
    auto indicator = makeIndicator(courseIds("c2"), "c2");
    indicator->downloadResources();
    ASSERT_TRUE(indicator->currentSlide());
    EXPECT_EQ(indicator->currentSlide()->imageId, apple);
    EXPECT_TRUE(indicator->learnImageView()->image());
    ASSERT_TRUE(indicator->voicePlayer());
    // The path contains the resource id, which tells the card's own voice from a built-in one.
    EXPECT_NE(indicator->voicePlayer()->path().find(appleVoice), std::string::npos);
    indicator->cancelDownload();
}

TEST_F(DownloadIndicatorTest, AVoiceThatCannotPlayMovesOnToABuiltInSlide) {
    const std::string apple = "cd69743a964c02f5033f4c3e2c3d77e1";
    // A file is stored under this id, so the slide counts as complete, but its three bytes are no
    // audio; the trouble appears only when the player tries to open it.
    const std::string brokenVoice = "0123456789abcdef0123456789abcdef";
    storeResource(apple);
    ASSERT_TRUE(
        PLECommonTools::saveDataToFile_withResourceId(base::Bytes{'n', 'o', 't'}, brokenVoice));
    cacheCourse("b1", "words",
                base::Value::dictionary(
                    {{"exercises", base::Value::array({wordCard(apple, brokenVoice, "apple")})}}));
    server_.setOverride("/teacher/exercise/*", RouteOverride::delayed(kHeldBack));
    auto indicator = makeIndicator(courseIds("c2"), "c2");
    indicator->downloadResources();
    ASSERT_TRUE(indicator->currentSlide());
    EXPECT_EQ(indicator->currentSlide()->imageId, apple);
    // The slide is shown even though its voice cannot play. With no voice there is no end of
    // playback to wait for, so the change to the next slide has to be started another way.
    EXPECT_FALSE(indicator->voicePlayer());
    // Not stuck on the silent slide: a built-in one with its voice follows at once.
    driver_.runFor(0.01);
    ASSERT_TRUE(indicator->currentSlide());
    EXPECT_EQ(indicator->currentSlide()->voiceId, *indicator->currentSlide()->explain + ".mp3");
    EXPECT_TRUE(indicator->voicePlayer());
    indicator->cancelDownload();
}

// The screen belongs to the indicator object: letting the object go takes the screen down, while
// the download carries on under the manager.
TEST_F(DownloadIndicatorTest, ReleasingTheScreenObjectMidRunTakesTheScreenDown) {
    server_.setOverride("/teacher/exercise/*", RouteOverride::delayed(1));
    auto indicator = makeIndicator(courseIds("c4"), "c4");
    // A reference of the test's own, so the manager outlives the indicator and its run can be
    // watched to the end.
    auto manager = indicator->downloadManager();
    indicator->downloadResources();
    ASSERT_TRUE(screenShown());
    // This must be the last owner. If a timer, an observer or a player held the indicator
    // strongly, the screen would still be up at the next check.
    indicator.reset();
    EXPECT_FALSE(screenShown());
    EXPECT_FALSE(ui::Application::sharedApplication().isIdleTimerDisabled());
    // The run goes on for its owner, with nobody left to tell.
    ASSERT_TRUE(runUntil([&] { return manager->targetResources().empty(); }, 30));
    driver_.runFor(10);
    EXPECT_TRUE(outcome_->events.empty());
}

// Edition 1 never reads wrong notes. Edition 0 reads them by default and stops when the parameter
// is 0, given as a number or as a string.
TEST_F(DownloadIndicatorTest, WrongNoteSlidesComeFirstOnlyInTheStudentEdition) {
    struct Case {
        int appType;
        base::Value parameter;  // "UmUseWrongNoteSlideData"; nil: absent
        bool readsWrongNotes;
    };
    const Case cases[] = {{1, base::Value(), false},
                          {0, base::Value(), true},
                          {0, base::Value(0), false},
                          {0, base::Value("0"), false},
                          {0, base::Value(1), true}};
    for (const Case& c : cases) {
        editiontest::useEdition(c.appType);
        // Removes the value set by the row before, so a row with a nil parameter really tests the
        // default.
        OnlineConfigParameters::resetForTesting();
        if (!c.parameter.isNilOrNull())
            OnlineConfigParameters::setForTesting("UmUseWrongNoteSlideData", c.parameter);
        // The answer is read after this call, so the edition and the parameter have to be in place
        // before it.
        SlideDataManager::sharedInstance().initStatus();
        EXPECT_EQ(SlideDataManager::sharedInstance().needReadWrongNote(), c.readsWrongNotes)
            << c.appType;
    }
}

// Three wrong answers go into the student's store, all from one archived test file, and only the
// complete one comes back as a slide.
TEST_F(DownloadIndicatorTest, WrongNoteSlidesNeedTheirPictureAndVoice) {
    const std::string apple = "cd69743a964c02f5033f4c3e2c3d77e1";
    const std::string appleVoice = "47507a48bd81985e799797051279cb5f";
    // Never passed to storeResource(), so an exercise that uses it has no picture on disk.
    const std::string neverStored = "080fb778d76efefa86e2c66d4cc30076";
    becomeEdition(0);
    storeResource(apple);
    storeResource(appleVoice);
    auto store = StudentStorageWrapper::sharedInstance();
    store->initStorage();
    // Without an open store the items below could not be saved, and the test would fail later with
    // a less telling message.
    ASSERT_TRUE(store->isOpen());
    const std::string testFile = PathTools::getAppDocumentPath() + "/b/unit.test";
    ASSERT_TRUE(base::FileManager::createDirectory(base::deletingLastPathComponent(testFile)));
    auto exercise = [](int type, const std::string& word, const std::string& image,
                       const std::string& voice) {
        return base::Value::dictionary(
            {{"type", type}, {"word", word}, {"answer", word}, {"image", image}, {"voice", voice}});
    };
    ASSERT_TRUE(base::KeyedArchive::archiveRootObject_toFile(
        base::Value::dictionary(
            {{"exercises", base::Value::array({exercise(6, "apple", apple, appleVoice),
                                               exercise(6, "cat", neverStored, appleVoice),
                                               exercise(3, "it's", apple, appleVoice)})}}),
        testFile));
    // The index is the position in the "exercises" array archived above, so the three calls note
    // all three exercises.
    for (int index = 0; index < 3; ++index) {
        store->saveTestWrongedItemToNote_withIndex_section(testFile, index, "exercises");
    }

    SlideDataManager& manager = SlideDataManager::sharedInstance();
    manager.initStatus();
    ASSERT_TRUE(manager.needReadWrongNote());
    // The picture that was never stored and the answer without a voice are left out.
    const auto batch = manager.getABatchData();
    ASSERT_EQ(batch.size(), 1u);
    EXPECT_EQ(batch[0].explain, "apple");
    EXPECT_EQ(batch[0].source, SlideData::kSourceWrongNote);
}

// The list takes only wrong-note pictures, keeps each id once and drops the oldest beyond 200.
TEST_F(DownloadIndicatorTest, ShownWrongNotePicturesAreRememberedUpToTwoHundred) {
    SlideDataManager& manager = SlideDataManager::sharedInstance();
    auto slide = [](std::int64_t source, std::string image) {
        SlideData s;
        s.source = source;
        s.imageId = std::move(image);
        return s;
    };
    // A slide from a course and an empty value are both accepted and both leave the list as it is.
    manager.addUsedSlideData(slide(SlideData::kSourceCourse, "course-picture"));
    manager.addUsedSlideData(std::nullopt);
    EXPECT_TRUE(manager.selectedWrongNoteImageIdArray().empty());
    // Each id is added twice. Of 205 different ids the first five, p0 to p4, are pushed out, so p5
    // leads. If repeats were counted, 410 entries would leave p105 in front.
    for (int i = 0; i < 205; ++i) {
        manager.addUsedSlideData(slide(SlideData::kSourceWrongNote, "p" + std::to_string(i)));
        manager.addUsedSlideData(slide(SlideData::kSourceWrongNote, "p" + std::to_string(i)));
    }
    const auto& ids = manager.selectedWrongNoteImageIdArray();
    ASSERT_EQ(ids.size(), SlideDataManager::kMaxSelectedWrongNoteImageIds);
    EXPECT_EQ(ids.front(), "p5");
    EXPECT_EQ(ids.back(), "p204");
}

// The app becoming active changes the slide only between beginMonitorDidBecomeActive() and
// stopMonitorBecomeActive(). The index moves during post(), without the clock running.
TEST_F(DownloadIndicatorTest, BecomingActiveShowsTheNextSlideAtOnceWhileMonitoring) {
    server_.setOverride("/teacher/exercise/*", RouteOverride::delayed(kHeldBack));
    auto indicator = makeIndicator(courseIds("c4"), "c4");
    indicator->downloadResources();
    indicator->beginMonitorDidBecomeActive();
    auto& center = base::NotificationCenter::defaultCenter();
    const std::int64_t before = indicator->defaultImageCurrentIndex();
    center.post("MsgAppDidBecomeActive");
    // Only the change is checked, because the next built-in slide is drawn at random.
    EXPECT_NE(indicator->defaultImageCurrentIndex(), before);
    indicator->stopMonitorBecomeActive();
    const std::int64_t now = indicator->defaultImageCurrentIndex();
    center.post("MsgAppDidBecomeActive");
    EXPECT_EQ(indicator->defaultImageCurrentIndex(), now);

    // clear() returns the object to its first state: no list, index 0, nothing pending.
    indicator->cancelDownload();
    indicator->clear();
    EXPECT_TRUE(indicator->needDownload());
    EXPECT_FALSE(indicator->isStop());
    EXPECT_TRUE(indicator->dataArray().empty());
    EXPECT_EQ(indicator->defaultImageCurrentIndex(), 0);
    // Lets the clock run on so that a slide timer surviving clear() would bring something back.
    driver_.runFor(20);
    EXPECT_FALSE(screenShown());
}

// The screen mid-download, devserver holding every resource back: the teacher's tablet, and
// the student's portrait phone, whose layout differs.
TEST_F(DownloadIndicatorTest, ScreenshotsMidDownload) {
    // Each row sets up a device with an edition, starts a download that cannot finish, and fixes
    // progress and speed by notification, so the picture comes out the same on each run.
    struct Case {
        const char* device;
        int appType;
        const char* shot;
    };
    for (const Case& c : {Case{"tablet", 1, "download-indicator-teacher-tablet.png"},
                          Case{"phone-4.7", 0, "download-indicator-student-phone-4.7.png"}}) {
        SCOPED_TRACE(c.shot);
        // The device is chosen before the window is created, since the window takes its size from
        // it.
        ASSERT_TRUE(ui::DeviceProfile::select(c.device));
        becomeEdition(c.appType);
        StudentGlobal::sharedInstance().setStudyType(2);  // the study line offers the skip
        // The fixture's window and container were sized for the earlier device, so both are
        // replaced for every row.
        window_ = ui::Window::create();
        window_->makeKeyAndVisible();
        host_ = ui::View::create(window_->bounds());
        window_->addSubview(host_);
        // The editions fetch from different paths; holding back both keeps the run open whichever
        // one the row uses.
        server_.setOverride("/teacher/exercise/*", RouteOverride::delayed(kHeldBack));
        server_.setOverride("/student/*", RouteOverride::delayed(kHeldBack));
        auto indicator = makeIndicator(courseIds("c1"));
        indicator->downloadResources();
        // No real file arrives, so the progress is posted: 9 of 23 puts the bar at about 0.39.
        base::NotificationCenter::defaultCenter().post(
            "UpdateDownloadInfo", {},
            base::Value::dictionary(
                {{"TotalDownloadResourceNumber", 23}, {"DownloadedResourceNumber", 9}}));
        driver_.runFor(2.5);  // the zoom has ended and the sentence has scrolled
        // The sampler has reported the held-back workers' speed; the last report says more.
        base::NotificationCenter::defaultCenter().post(
            "UpdateSpeed", {}, base::Value::dictionary({{"DownloadSpeed", 312.5}}));
        EXPECT_EQ(indicator->speedLabel()->text(), "312.5 K/秒");
        // On a failure the delegate's events are printed, which tells whether the run had already
        // ended and how.
        ASSERT_TRUE(screenShown()) << ::testing::PrintToString(outcome_->events);
        const gfx::Rect frame = indicator->displayView()->frame();
        // The lower edges of the screen and of its sentence must stay inside the window; the check
        // is made for each device because the two layouts differ.
        EXPECT_LE(frame.maxY(), window_->bounds().height());
        EXPECT_LE(indicator->explainTextView()->frame().maxY(), window_->bounds().height());
        EXPECT_TRUE(driver_.screenshot(ui::testing::screenshotPath(c.shot)));
        // The answers would be held for minutes, so the run has to be ended here before the next
        // row or the end of the test.
        indicator->cancelDownload();
    }
}

}  // namespace
