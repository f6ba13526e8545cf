#include "src/media/CompareRecorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "CompareRecorderTestWorld.h"
#include "base/FileManager.h"
#include "gfx/Image.h"
#include "gfx/Layer.h"
#include "media/AudioPlayer.h"
#include "src/Common/state/StudentAchievementInfo.h"
#include "src/Common/state/StudentAchievementManager.h"
#include "src/Common/tools/Notifications.h"
#include "src/media/PLEAudioManager.h"
#include "src/media/RecorderWithVolumeControlHelper.h"
#include "testing/AlertDriver.h"
#include "testing/UIDriver.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

namespace comparetest {
namespace {

using Event = media::ScriptedSpeechRecognizer::Event;

class CompareRecorderTest : public CompareWorld {
  protected:
    // A finger on the microphone button (down and up take 0.05 s; the action runs on the lift).
    void tapRecord() { ASSERT_TRUE(ui::testing::UIDriver(window).tap(control->recordButton())); }
    // The button's action at this very instant, for timings finer than a finger's tap.
    void pressRecord() {
        control->recordButton()->sendActionsForControlEvents(ui::ControlEvent::TouchUpInside);
    }
    // The distinct items the voice queue had at its head, sampled every 0.05 s for `seconds`.
    std::vector<std::string> headsPlayed(double seconds) {
        std::vector<std::string> heads;
        for (double t = 0; t < seconds; t += 0.05) {
            const auto& queue = control->vqManager()->voiceQueue();
            if (!queue.empty() && control->vqManager()->isPlaying()) {
                std::string head =
                    std::filesystem::path(queue.front().stringValue()).filename().string();
                if (heads.empty() || heads.back() != head) heads.push_back(head);
            }
            run(0.05);
        }
        return heads;
    }
};

TEST_F(CompareRecorderTest, RecognizerEndingTheWordStopsTheRecordingAndTheResultFollowsTheStop) {
    // The model voice may be a playable course sound or one that cannot be played: either way
    // the comparison plays the take and comes to its end.
    struct Case {
        const char* name;
        bool voiceOnDisk;
        double voiceSeconds;
    };
    const Case cases[] = {{"playable voice", true, 0.5}, {"missing voice", false, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        owner->events.clear();
        owner->times.clear();
        owner->results.clear();
        if (c.voiceOnDisk)
            storeResource(kVoiceId, c.voiceSeconds);
        else
            base::FileManager::remove(*PathTools::getResourcePath(kVoiceId));
        makeControl();
        recognizer->setScript({{1.0, Event::BeginOfSpeech, ""},
                               {2.0, Event::EndOfSpeech, ""},
                               {2.0, Event::Result, "apple", true},
                               {2.0, Event::Completed, "", false, 0}});
        tapRecord();
        const double t0 = clock->now();
        EXPECT_TRUE(control->isRecording());
        run(0.1);
        EXPECT_TRUE(control->audioManager()->isRecording());
        EXPECT_TRUE(recognizer->isListening());
        run(2.0);  // the recogniser heard the end of the word
        EXPECT_TRUE(control->isRecording()) << "the recording goes on for a moment";
        EXPECT_TRUE(owner->results.empty()) << "no result while recording";
        run(0.3);
        expectIdle();
        EXPECT_EQ(owner->events,
                  (Events{"recordBegin", "compareBegin", "recordFinish", "recognized"}));
        EXPECT_NEAR(owner->timeOf("recordFinish") - t0, 2.4, 1e-6);
        EXPECT_NEAR(owner->timeOf("recognized") - t0, 2.4, 1e-6);
        ASSERT_EQ(owner->results.size(), 1u);
        EXPECT_EQ(owner->results[0]->score(), 3);
        EXPECT_EQ(control->getRecorderFileDuration(), 2);

        // The take (2.3 s) plays, then the model voice; the end is reported on the clock.
        EXPECT_TRUE(control->isPlaying());
        EXPECT_EQ(control->stopReplayButton()->alpha(), 1);
        EXPECT_EQ(control->recordButton()->alpha(), 0);
        run(2.3 + c.voiceSeconds + 0.2);
        EXPECT_NEAR(owner->timeOf("compareFinished") - t0, 2.4 + 2.3 + c.voiceSeconds, 0.06);
        EXPECT_FALSE(control->isPlaying());
        EXPECT_EQ(control->recordButton()->alpha(), 1);
        EXPECT_EQ(control->stopReplayButton()->alpha(), 0);
        control->removeFromSuperview();
        control.reset();
    }
}

TEST_F(CompareRecorderTest, TwoRestartsRecordSegmentsThatPlayInOrderBeforeTheModelVoice) {
    microphoneHears(130);
    storeResource(kVoiceId, 0.5);
    makeControl();
    const double limit = media::SpeechRecognizer::kSessionLimit;
    recognizer->setScript({{20, Event::Result, "apple", false},
                           {limit, Event::Result, "", true},
                           {limit, Event::Completed, "", false, 0}});
    recognizer->setStopText("apple");
    tapRecord();
    run(0.1 + 2 * (limit + 0.3) + 3);
    EXPECT_EQ(recognizer->startCount(), 3);
    EXPECT_TRUE(control->audioManager()->isRecording());
    tapRecord();
    expectIdle();
    const auto documents = PathTools::getDocumentDirectoryPath();
    for (const char* name : {"record.caf", "1.caf", "2.caf"})
        EXPECT_TRUE(base::FileManager::exists(documents + "/" + name)) << name;
    EXPECT_EQ(owner->events, (Events{"recordBegin", "compareBegin", "recordFinish", "recognized"}));

    EXPECT_EQ(headsPlayed(2 * limit + 10),
              (std::vector<std::string>{"record.caf", "1.caf", "2.caf", kVoiceId}));
    EXPECT_EQ(owner->events.back(), "compareFinished");

    // A shorter second answer to the same target compares only itself: the old segments went.
    recognizer->setScript({});
    tapRecord();
    run(1.5);
    tapRecord();
    EXPECT_FALSE(base::FileManager::exists(documents + "/1.caf"));
    EXPECT_EQ(headsPlayed(3), (std::vector<std::string>{"record.caf", kVoiceId}));
}

TEST_F(CompareRecorderTest, StoppingAPlayingComparisonStillReportsWhoStoppedIt) {
    struct Case {
        const char* how;
        const char* reported;
    };
    const Case cases[] = {{"compare", "compareBegin"}, {"stop-replay button", "compareStoped"}};
    storeResource(kVoiceId, 0.5);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        makeControl();
        tapRecord();
        run(1.1);
        tapRecord();
        ASSERT_TRUE(control->isPlaying());
        owner->events.clear();
        run(0.5);
        if (std::string(c.how) == "compare")
            control->compare();
        else
            ASSERT_TRUE(ui::testing::UIDriver(window).tap(control->stopReplayButton()));
        EXPECT_EQ(owner->events, (Events{c.reported}));
        EXPECT_FALSE(control->isPlaying());
        EXPECT_FALSE(control->vqManager()->isPlaying());
        EXPECT_EQ(control->recordButton()->alpha(), 1) << "the learner can record again";
        EXPECT_EQ(control->stopReplayButton()->alpha(), 0);
        EXPECT_TRUE(control->compareButton()->layer()->animationKeys().empty());
        run(3);
        EXPECT_EQ(owner->events, (Events{c.reported})) << "no end of a stopped comparison";
        control->removeFromSuperview();
    }
}

TEST_F(CompareRecorderTest, WithoutAutomaticComparisonTheEndIsReportedAtTheStop) {
    storeResource(kVoiceId, 0.5);
    makeControl(0, false);
    tapRecord();
    run(1.1);
    tapRecord();
    const double stop = clock->now();
    EXPECT_EQ(owner->events,
              (Events{"recordBegin", "compareFinished", "recordFinish", "recognized"}));
    EXPECT_EQ(owner->timeOf("compareFinished"), stop);
    EXPECT_FALSE(control->isPlaying());
    EXPECT_EQ(control->recordButton()->alpha(), 1);
    EXPECT_EQ(control->stopReplayButton()->alpha(), 0);

    // The owner compares later, when it wants.
    control->compare();
    EXPECT_TRUE(control->isPlaying());
    run(1.0 + 0.5 + 0.1);
    EXPECT_EQ(owner->events.back(), "compareFinished");
}

TEST_F(CompareRecorderTest, ASecondTapBeforeRecordingStartsEndsIdleWithNothingToCompare) {
    storeResource(kVoiceId, 0.5);
    for (double gap : {0.0, 0.05, 0.099}) {
        SCOPED_TRACE(gap);
        makeControl();
        // An earlier take of the same target must not pass for this one.
        tapRecord();
        run(1.1);
        tapRecord();
        run(3);
        ASSERT_TRUE(PLEAudioManager::hasRecordFile());
        owner->events.clear();
        const int startsBefore = recognizer->startCount();

        pressRecord();
        run(gap);
        pressRecord();
        EXPECT_TRUE(ui::testing::UIDriver(window).hasText(CompareRecorder::kNoRecordingText));
        run(1);
        expectIdle();
        EXPECT_FALSE(control->isRecognizing());
        EXPECT_EQ(recognizer->startCount(), startsBefore) << "the recogniser never listened";
        EXPECT_FALSE(PLEAudioManager::hasRecordFile());
        EXPECT_FALSE(control->isPlaying());
        EXPECT_EQ(owner->events, (Events{"recordBegin", "compareBegin", "recordFinish"}));
        EXPECT_FALSE(control->recognizingLabel());
        EXPECT_EQ(control->recordButton()->alpha(), 1);
        run(3);
        EXPECT_FALSE(control->audioManager()->isRecording()) << "the withdrawn start stays away";
        control->removeFromSuperview();
    }
}

TEST_F(CompareRecorderTest, ATapInsideTheAutomaticStopGapStopsOnceAndStartsNothing) {
    storeResource(kVoiceId, 0.5);
    makeControl();
    recognizer->setScript(
        {{1.0, Event::Result, "apple", true}, {1.0, Event::Completed, "", false, 0}});
    tapRecord();
    run(0.1 + 1.0 + 0.1);
    tapRecord();  // inside the 0.3 s before the automatic stop
    EXPECT_EQ(owner->events, (Events{"recordBegin", "compareBegin", "recordFinish", "recognized"}));
    run(1);
    expectIdle();
    EXPECT_EQ(owner->events.size(), 4u) << "the pending stop never toggled into a new take";
}

TEST_F(CompareRecorderTest, WaitingLabelShowsOnlyWhenRecognitionOutlastsTheStop) {
    auto slow = std::make_shared<SlowRecognizer>();
    useRecognizer(slow);
    storeResource(kVoiceId, 3);
    makeControl();
    tapRecord();
    run(1.1);
    tapRecord();
    ASSERT_TRUE(slow->stopAsked);
    auto label = control->recognizingLabel();
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text(), "识别中…");
    EXPECT_EQ(label->alpha(), 0);
    run(1.9);
    EXPECT_EQ(label->alpha(), 0);
    run(0.2);
    EXPECT_EQ(label->alpha(), 1);
    EXPECT_FALSE(label->layer()->animationKeys().empty()) << "it blinks";
    EXPECT_EQ(owner->events, (Events{"recordBegin", "compareBegin", "recordFinish"}));
    slow->finish("apple");
    EXPECT_FALSE(control->recognizingLabel());
    EXPECT_FALSE(label->superview());
    EXPECT_EQ(owner->events.back(), "recognized");
}

// A busy machine: the recogniser is still working on a take the learner stopped with a tap when
// the learner starts the next one. That take records at once; its recognition starts once the
// earlier attempt has reported, whose result neither ends it nor passes for its own; both
// attempts count in the lesson's speech points, and both results come, in order, once the take
// has stopped. A take stopped before its recognition could start still gets one.
TEST_F(CompareRecorderTest, ATakeStartedWhileTheOneBeforeIsStillRecognisedGetsItsOwnResult) {
    auto slow = std::make_shared<SlowRecognizer>();
    useRecognizer(slow);
    storeResource(kVoiceId, 0.5);
    makeControl();
    StudentAchievementManager::sharedInstance().updateKey_value(1, "0");
    auto speechPoints = [] {
        auto info = StudentAchievementManager::sharedInstance().getCurrentCourseAchievementInfo();
        return info && info->speechCountString ? *info->speechCountString : std::string();
    };
    tapRecord();
    run(1.1);
    tapRecord();
    ASSERT_TRUE(slow->stopAsked);
    run(2.0);  // the comparison has played; the first take is still being recognised
    ASSERT_TRUE(control->recognizingLabel());

    tapRecord();  // the second take
    run(0.2);
    EXPECT_TRUE(control->audioManager()->isRecording());
    EXPECT_FALSE(control->recognizingLabel());
    EXPECT_EQ(slow->startCount(), 1) << "the recogniser is still busy with the first take";
    slow->stopAsked = false;
    slow->finish("apple");  // the first take's answer
    EXPECT_EQ(speechPoints(), "3");
    EXPECT_EQ(slow->startCount(), 2) << "listening for the second take";
    EXPECT_TRUE(slow->isListening());
    run(1.0);
    EXPECT_TRUE(control->isRecording()) << "the earlier result does not end this take";
    EXPECT_TRUE(owner->results.empty()) << "no result while recording";

    tapRecord();
    ASSERT_TRUE(slow->stopAsked);
    ASSERT_EQ(owner->results.size(), 1u);
    EXPECT_EQ(owner->results[0]->score(), 3) << "the first take's result first";
    slow->finish("apply");
    ASSERT_EQ(owner->results.size(), 2u);
    EXPECT_EQ(owner->results[1]->score(), 2);
    EXPECT_EQ(speechPoints(), "5");
    EXPECT_FALSE(control->recognizingLabel());

    // A third take, slow to recognise again, and a fourth stopped before its recognition could
    // start: that attempt starts and stops at once when the third has reported.
    run(2.0);
    slow->stopAsked = false;
    tapRecord();
    run(1.1);
    tapRecord();
    ASSERT_TRUE(slow->stopAsked);
    slow->stopAsked = false;
    run(2.0);
    tapRecord();
    run(0.5);
    tapRecord();  // stopped while the take before is still being recognised
    EXPECT_FALSE(control->isRecording());
    slow->finish("apple");
    EXPECT_TRUE(slow->stopAsked) << "the waiting attempt started and was stopped at once";
    slow->finish("");
    ASSERT_EQ(owner->results.size(), 4u);
    EXPECT_EQ(owner->results[2]->score(), 3);
    EXPECT_EQ(owner->results[3]->score(), 0);
    EXPECT_FALSE(control->recognizingLabel());
    run(2.0);
    expectIdle();
}

TEST_F(CompareRecorderTest, ACancelledRecognitionLeavesNothingToWaitFor) {
    // A page cancels the session (the learner changed the study mode) while the take goes on.
    storeResource(kVoiceId, 0.5);
    makeControl();
    tapRecord();
    run(1.1);
    SpeechEvaluationManager::sharedInstance()->recognizeCancel();
    EXPECT_FALSE(control->isRecognizing());
    EXPECT_TRUE(control->isRecording());
    run(1.0);
    tapRecord();
    EXPECT_FALSE(control->recognizingLabel()) << "no result will come";
    run(3);
    EXPECT_EQ(owner->events,
              (Events{"recordBegin", "compareBegin", "recordFinish", "compareFinished"}));
}

TEST_F(CompareRecorderTest, RecognizerFailureFloatsItsTextAndTheTakeCarriesOn) {
    struct Case {
        int code;
        const char* text;
        const char* shown;
    };
    const Case cases[] = {{10118, "您好像没有说话哦", "您好像没有说话哦"},
                          {10200, "network", "网络不好，听不见"}};
    storeResource(kVoiceId, 0.5);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        makeControl();
        owner->events.clear();
        recognizer->setScript({{1.0, Event::Completed, c.text, false, c.code}});
        tapRecord();
        run(1.1);
        auto label = control->badNetWorkLabel();
        ASSERT_TRUE(label);
        EXPECT_EQ(label->text(), c.shown);
        EXPECT_EQ(label->textColor(), gfx::Color::fromRGB255(255, 111, 18));
        const gfx::Rect button = control->recordButton()->frame();
        // Placed 10 points above the button; the model already holds where it floats to.
        EXPECT_NEAR(label->frame().maxY(), button.y() - 10 - 50, 1e-6);
        EXPECT_FALSE(label->layer()->animationKeys().empty());
        EXPECT_NEAR(label->frame().midX(), button.midX(), 1e-6);
        EXPECT_TRUE(control->isRecording()) << "the recording carries on";
        run(1.0);
        tapRecord();
        EXPECT_FALSE(control->recognizingLabel()) << "nothing left to wait for";
        EXPECT_EQ(owner->events, (Events{"recordBegin", "compareBegin", "recordFinish"}));
        run(1.6);
        EXPECT_FALSE(label->superview()) << "floated away";
        EXPECT_EQ(std::count(owner->events.begin(), owner->events.end(), "recognized"), 0);
        control->removeFromSuperview();
    }
}

// Without a microphone nothing can be recorded: the take ends at once as a stop would (unscored,
// so the page can be left), and the message waits in an alert until the learner closes it.
TEST_F(CompareRecorderTest, WithoutAMicrophoneTheTakeEndsAndItsMessageWaitsForTheLearner) {
    for (const bool autoCompare : {true, false}) {
        SCOPED_TRACE(autoCompare);
        ui::testing::AlertDriver alerts;
        storeResource(kVoiceId, 0.5);
        makeControl(0, autoCompare);
        owner->events.clear();
        recognizer->setScript({{0.0, Event::Completed, "无法打开麦克风", false,
                                media::SpeechRecognizer::kErrorNoMicrophone}});
        tapRecord();
        run(0.5);
        expectIdle();
        const Events ended = autoCompare
                                 ? Events{"recordBegin", "compareBegin", "recordNothing"}
                                 : Events{"recordBegin", "compareFinished", "recordNothing"};
        EXPECT_EQ(std::vector<std::string>(
                      owner->events.begin(),
                      owner->events.begin() + std::min(owner->events.size(), ended.size())),
                  ended);
        EXPECT_FALSE(control->badNetWorkLabel()) << "no floating text that is gone at once";
        EXPECT_FALSE(PLEAudioManager::hasRecordFile()) << "the take left no recording";
        EXPECT_FALSE(control->isPlaying()) << "nothing to compare";
        ASSERT_TRUE(alerts.waitForAlert());
        EXPECT_EQ(alerts.frontAlert()->message, "无法打开麦克风");
        run(10);
        ASSERT_TRUE(alerts.frontAlert()) << "the message stays until it is closed";
        EXPECT_EQ(alerts.alerts().size(), 1u) << "one message for the one take";
        ASSERT_TRUE(alerts.pressButton("确定"));
        EXPECT_FALSE(alerts.frontAlert());
        EXPECT_EQ(std::count(owner->events.begin(), owner->events.end(), "recognized"), 0);
        control->removeFromSuperview();
    }
}

TEST_F(CompareRecorderTest, TypeZeroLayoutAndTheOwnersButtonForOtherTypes) {
    makeControl();
    const auto button = control->recordButton();
    ASSERT_TRUE(button);
    EXPECT_EQ(control->bounds().size, button->bounds().size);
    EXPECT_EQ(button->bounds().width(), 60);  // 120-pixel pictures at half size on tablets
    EXPECT_TRUE(control->compareButton()->isHidden());
    EXPECT_EQ(control->compareButton()->center(), button->center());
    auto shown = button->backgroundImageForState(ui::ControlState::Normal);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->name(), "black-solid-mic-0.png");

    auto other = CompareRecorder::initWithType(1);
    EXPECT_FALSE(other->recordButton());
    EXPECT_FALSE(other->stopReplayButton());
    other->setFrame(gfx::Rect(0, 0, 300, 80));
    auto own = ui::Button::create(gfx::Rect(0, 0, 50, 50));
    other->setRecordButton(own);
    other->addSubview(own);
    other->changeMicAndPlayControlPosition();
    EXPECT_EQ(own->center(), gfx::Point(150, 40));
    EXPECT_EQ(other->compareButton()->center(),
              gfx::Point(other->compareButton()->bounds().width() / 2, 40));
}

TEST_F(CompareRecorderTest, HelpPictureComesOnceAndATapAnywhereClosesIt) {
    makeControl();
    control->showTipView();
    ASSERT_TRUE(control->tipView());
    ASSERT_TRUE(control->tipBackView());
    EXPECT_EQ(control->tipView()->superview(), page);
    EXPECT_NEAR(control->tipView()->frame().maxY(),
                control->convertRect_toView(control->recordButton()->frame(), page).y() - 2, 1e-6);
    ASSERT_TRUE(ui::testing::UIDriver(window).tapAt(gfx::Point(100, 100)));
    EXPECT_FALSE(control->tipView());
    EXPECT_FALSE(control->tipBackView());
    control->showTipView();
    EXPECT_FALSE(control->tipView()) << "only the first time";
}

// Going to the background in the middle of a take ends it as a tap would: the microphone comes
// back at rest, not showing the last level it heard, and the take is reported as stopped.
TEST_F(CompareRecorderTest, GoingToTheBackgroundEndsTheTakeAndRestsTheMicrophone) {
    auto slow = std::make_shared<SlowRecognizer>();
    useRecognizer(slow);
    microphoneHears(20, 0.6);
    makeControl();
    pressRecord();
    run(1.3);
    ASSERT_TRUE(control->isRecording());
    auto picture = control->recordButton()->backgroundImageForState(ui::ControlState::Normal);
    ASSERT_TRUE(picture);
    ASSERT_NE(picture->name(), "black-solid-mic-0.png") << "the level picture shows";

    base::NotificationCenter::defaultCenter().post(notify::kAppDidEnterBackground);
    EXPECT_FALSE(control->isRecording());
    EXPECT_FALSE(control->recorderWithVolumeHelper()->isAnimating());
    EXPECT_FALSE(control->audioManager()->isRecording());
    run(1.0);
    picture = control->recordButton()->backgroundImageForState(ui::ControlState::Normal);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->name(), "black-solid-mic-0.png");
    EXPECT_EQ(std::count(owner->events.begin(), owner->events.end(), "recordFinish"), 1);

    // Coming back, a tap starts a new take.
    base::NotificationCenter::defaultCenter().post(notify::kAppDidEnterForeground);
    pressRecord();
    run(0.5);
    EXPECT_TRUE(control->isRecording());
}

TEST_F(CompareRecorderTest, ControlScreenshots) {
    auto slow = std::make_shared<SlowRecognizer>();
    useRecognizer(slow);
    microphoneHears(20, 0.6);
    storeResource(kVoiceId, 3);
    auto sentence = ui::Label::create(gfx::Rect(80, 200, 864, 120));
    sentence->setNumberOfLines(0);
    sentence->setText("apple");
    sentence->setFont(gfx::Font::boldSystemFont(64));
    sentence->setTextAlignment(gfx::TextAlignment::Center);
    sentence->setTextColor(gfx::Color::fromRGB255(40, 40, 40));
    page->addSubview(sentence);
    auto hint = ui::Label::create(gfx::Rect(80, 330, 864, 40));
    hint->setText("Tap the microphone and say the word.");
    hint->setFont(gfx::Font::systemFont(24));
    hint->setTextAlignment(gfx::TextAlignment::Center);
    hint->setTextColor(gfx::Color::fromRGB255(110, 110, 110));
    page->addSubview(hint);
    makeControl();
    control->showTipView();  // the first-use help over the resting control
    ASSERT_TRUE(control->tipView());
    ui::testing::UIDriver driver(window);
    const auto dir = std::filesystem::current_path();
    ASSERT_TRUE(driver.screenshot((dir / "pelinor-compare-resting.png").string()));

    tapRecord();  // the help's cover takes the first tap and closes it
    EXPECT_FALSE(control->tipView());
    EXPECT_FALSE(control->isRecording());
    tapRecord();
    run(1.3);
    ASSERT_TRUE(driver.screenshot((dir / "pelinor-compare-recording.png").string()));
    auto picture = control->recordButton()->backgroundImageForState(ui::ControlState::Normal);
    ASSERT_TRUE(picture);
    EXPECT_NE(picture->name(), "black-solid-mic-0.png") << "the level picture shows";

    tapRecord();
    run(2.1);
    ASSERT_TRUE(control->recognizingLabel());
    ASSERT_TRUE(control->isPlaying());
    ASSERT_TRUE(driver.screenshot((dir / "pelinor-compare-comparing.png").string()));
}

}  // namespace
}  // namespace comparetest
