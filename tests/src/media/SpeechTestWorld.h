/*
 * Builds the state that a speech attempt needs and records what comes out of it. SetUp puts the
 * scripted recogniser in the shared place, fetches the manager and gives it a Heard as delegate,
 * so events pass from the script through the manager into `events`, `times` and `results`. Tests
 * move the clock with run(), or use say() for a complete attempt once a target has been prepared.
 */
#pragma once
// A clean world for the speech tests: a logged-in student "alice" on one server with a course
// run, the scripted recogniser as the shared one, and a delegate that writes down what it hears
// with the clock time of each call.

#include <memory>
#include <string>
#include <vector>

#include "base/Clock.h"
#include "base/RunLoop.h"
#include "base/Settings.h"
#include "media/ScriptedSpeechRecognizer.h"
#include "src/Common/state/CommonGlobal.h"
#include "src/Common/state/CommonInfoPersistenceManager.h"
#include "src/Common/state/StudentGlobal.h"
#include "src/account/CurrentStudent.h"
#include "src/account/StudentUser.h"
#include "src/exam/run/TestInfoManager.h"
#include "src/media/SpeechEvaluationManager.h"
#include "src/media/SpeechEvaluationResult.h"
#include "testing/TestWorld.h"

namespace speechtest {

struct Heard : SpeechDelegate {
    explicit Heard(base::ManualClock* clock) : clock(clock) {}
    void speechRecognizeDidFinished(const std::shared_ptr<SpeechEvaluationResult>& r) override {
        log("finished");
        results.push_back(r);
    }
    void speechRecognizeDidFailed(const std::string& message) override { log("failed:" + message); }
    void speechRecognizeDidCancel() override { log("cancel"); }
    void speechRecognizeRestart(const std::string& fileName) override {
        log("restart:" + fileName);
    }
    // The one place that adds an event, which keeps `events` and `times` equally long. A test may
    // clear `events` alone, but the two then no longer match by index.
    void log(const std::string& what) {
        events.push_back(what);
        times.push_back(clock->now());
    }
    // Not owned: it is the test world's clock and has to outlive this object.
    base::ManualClock* clock;
    std::vector<std::string> events;
    std::vector<double> times;
    std::vector<std::shared_ptr<SpeechEvaluationResult>> results;
};

class SpeechWorld : public TestWorld {
  protected:
    void SetUp() override {
        TestWorld::SetUp();
        // One server entry is enough, because server id 0 chosen below refers to the first.
        base::Settings::reloadForTesting(base::Value::dictionary(
            {{"servers",
              base::Value::array({base::Value::dictionary({{"host", "local.test"}})})}}));
        CommonInfoPersistenceManager::setServerId(0);
        CommonGlobal::sharedInstance().setCurrentUsername("alice");
        TestInfoManager::sharedInstance().setCurrentCategoryId("cat-1");
        recognizer = std::make_shared<media::ScriptedSpeechRecognizer>();
        // Installed before the manager is fetched, so that the manager meets the scripted
        // recogniser from the start.
        media::SpeechRecognizer::setSharedInstance(recognizer);
        user = std::make_shared<StudentUser>();
        CurrentStudent::setCurrentUser(user);
        manager = SpeechEvaluationManager::sharedInstance();
        heard = std::make_shared<Heard>(clock);
        manager->setDelegate(heard);
    }
    void TearDown() override {
        media::SpeechRecognizer::resetForTesting();
        TestWorld::TearDown();
    }
    void run(double seconds) { base::RunLoop::main().runFor(seconds); }
    // One attempt that hears `words` when it is stopped `seconds` after its start.
    std::shared_ptr<SpeechEvaluationResult> say(const std::string& words, double seconds = 2) {
        // An empty script keeps the session silent until the stop, which then delivers `words`.
        // The target is not touched, so the caller's last preparation applies.
        recognizer->setScript({});
        recognizer->setStopText(words);
        manager->recognizeStart();
        run(seconds);
        // Counted just before the stop, so only a result delivered inside recognizeStop() is
        // returned. If the attempt fails, or another delegate is set, the count does not grow and
        // the answer is null instead of an older result.
        const std::size_t before = heard->results.size();
        manager->recognizeStop();
        return heard->results.size() > before ? heard->results.back() : nullptr;
    }

    std::shared_ptr<media::ScriptedSpeechRecognizer> recognizer;
    std::shared_ptr<StudentUser> user;
    std::shared_ptr<SpeechEvaluationManager> manager;
    std::shared_ptr<Heard> heard;
};

}  // namespace speechtest
