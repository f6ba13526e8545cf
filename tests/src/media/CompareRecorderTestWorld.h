#pragma once
// A world for the compare recorder: the media world (a logged-in student, a tone as the
// microphone, course sounds on disk) plus the scripted recogniser, a key window with a page, and
// an owner that writes down what the control tells it with the clock time of each call.

#include <memory>
#include <string>
#include <vector>

#include "MediaTestWorld.h"
#include "media/ScriptedSpeechRecognizer.h"
#include "src/Common/state/StudentGlobal.h"
#include "src/account/CurrentStudent.h"
#include "src/account/StudentUser.h"
#include "src/exam/run/TestInfoManager.h"
#include "src/media/CompareRecorder.h"
#include "src/media/PLEAudioManager.h"
#include "src/media/RecorderWithVolumeControlHelper.h"
#include "src/media/SpeechEvaluationResult.h"
#include "ui/Window.h"

namespace comparetest {

struct Owner : CompareRecorderDelegate {
    explicit Owner(base::ManualClock* clock) : clock(clock) {}
    void didRecordBegin() override { log("recordBegin"); }
    void didRecordFinish() override { log("recordFinish"); }
    void didRecordNothing() override { log("recordNothing"); }
    void didCompareBegin() override { log("compareBegin"); }
    void didCompareStoped() override { log("compareStoped"); }
    void didCompareFinished() override { log("compareFinished"); }
    void didRecognizeFinished(const std::shared_ptr<SpeechEvaluationResult>& r) override {
        log("recognized");
        results.push_back(r);
    }
    void log(const std::string& what) {
        events.push_back(what);
        times.push_back(clock->now());
    }
    // The clock time of the first event of that name; -1 when it never came.
    double timeOf(const std::string& what) const {
        for (std::size_t i = 0; i < events.size(); ++i)
            if (events[i] == what) return times[i];
        return -1;
    }
    std::shared_ptr<SpeechEvaluationResult> lastResult() const {
        return results.empty() ? nullptr : results.back();
    }
    base::ManualClock* clock;
    std::vector<std::string> events;
    std::vector<double> times;
    std::vector<std::shared_ptr<SpeechEvaluationResult>> results;
};

// A recogniser that, asked to stop, takes its time: the test hands the last result over itself
// with finish(), so the control's waiting state can be watched.
class SlowRecognizer : public media::ScriptedSpeechRecognizer {
  public:
    void stopListening() override { stopAsked = true; }
    void finish(const std::string& text) {
        emitResult(text, true);
        emitCompleted(0, "");
    }
    bool stopAsked = false;
};

class CompareWorld : public mediatest::MediaTestWorld {
  protected:
    static constexpr const char* kVoiceId = "0a1b2c3d4e5f60718293a4b5c6d7e8f9";

    void SetUp() override {
        MediaTestWorld::SetUp();
        TestInfoManager::sharedInstance().setCurrentCategoryId("cat-1");
        CurrentStudent::setCurrentUser(std::make_shared<StudentUser>());
        useRecognizer(std::make_shared<media::ScriptedSpeechRecognizer>());
        window = ui::Window::create();
        window->makeKeyAndVisible();
        page = ui::View::create(gfx::Rect(0, 0, 1024, 768));
        page->setBackgroundColor(gfx::Color::fromRGB255(250, 246, 236));
        window->addSubview(page);
        microphoneHears(10);
        owner = std::make_shared<Owner>(clock);
    }
    void TearDown() override {
        control.reset();
        media::SpeechRecognizer::resetForTesting();
        MediaTestWorld::TearDown();
    }
    template <class R>
    void useRecognizer(std::shared_ptr<R> r) {
        recognizer = r;
        media::SpeechRecognizer::setSharedInstance(r);
        SpeechEvaluationManager::resetForTesting();
    }
    // A control on the page for "apple" with the model voice, the owner as its delegate.
    void makeControl(std::int64_t type = 0, bool autoCompare = true,
                     const std::string& voice = kVoiceId) {
        control = CompareRecorder::initWithType_canAutoCompare(type, autoCompare);
        control->setCenter(gfx::Point(512, 640));
        page->addSubview(control);
        control->setTargetString("apple");
        control->setOriginalVoice(voice);
        control->setDelegate(owner);
    }
    // Nothing records, listens, plays or waits.
    void expectIdle() {
        EXPECT_FALSE(control->isRecording());
        EXPECT_FALSE(control->isStartPending());
        EXPECT_FALSE(control->audioManager()->isRecording());
        EXPECT_FALSE(recognizer->isListening());
        EXPECT_FALSE(control->recorderWithVolumeHelper()->isAnimating());
    }
    using Events = std::vector<std::string>;

    std::shared_ptr<media::ScriptedSpeechRecognizer> recognizer;
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::View> page;
    std::shared_ptr<Owner> owner;
    std::shared_ptr<CompareRecorder> control;
};

}  // namespace comparetest
