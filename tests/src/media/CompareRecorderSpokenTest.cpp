// The compare recorder end to end: the course's model voice downloaded from the local learning
// service, spoken English (espeak-ng) as the microphone, the offline recogniser listening.

#include <gtest/gtest.h>

#include "../EditionTestSupport.h"
#include "CompareRecorderTestWorld.h"

#include <cstdlib>
#include <filesystem>

#include "base/FileManager.h"
#include "base/Json.h"
#include "base/RunLoop.h"
#include "base/Sandbox.h"
#include "base/Settings.h"
#include "base/UserDefaults.h"
#include "devserver/Server.h"
#include "media/AudioFormat.h"
#include "media/AudioPlayer.h"
#include "media/AudioSession.h"
#include "media/Microphone.h"
#include "media/PocketSphinxRecognizer.h"
#include "src/Common/state/CommonGlobal.h"
#include "src/Common/state/CommonInfoPersistenceManager.h"
#include "src/Common/state/PathTools.h"
#include "src/Common/state/StudentGlobal.h"
#include "src/account/CurrentStudent.h"
#include "src/account/StudentUser.h"
#include "src/exam/run/TestInfoManager.h"
#include "src/media/CompareRecorder.h"
#include "src/media/PLEAudioManager.h"
#include "src/media/SpeechEvaluationResult.h"
#include "src/net/NetworkTools.h"
#include "src/net/ServerManager.h"
#include "src/net/StudentDownloadManager.h"
#include "src/storage/StorageEnvironment.h"
#include "src/storage/StudentStorageWrapper.h"
#include "src/tracking/PLEDataCollector.h"
#include "testing/TestWorld.h"
#include "ui/Window.h"

namespace {

using comparetest::Owner;

// Both endings are recorded, so a wait can stop on either and a failed download need not run into
// the timeout.
struct DownloadOutcome : DownloadManagerDelegate {
    bool finished = false, failed = false;
    void didDownloadFinished() override { finished = true; }
    void didDownloadFailed() override { failed = true; }
};

// Signs a student in against a local server, then lets answer() run one complete take with a new
// control and a new owner. What a take leaves behind is read from `owner`, `heads` and the
// student's stored attempts.
class CompareRecorderSpokenTest : public TestWorld {
  protected:
    void SetUp() override {
        TestWorld::SetUp();
        // Skipping here leaves the rest of SetUp undone, but TearDown still runs, so it has to
        // cope with a server that was never started.
        if (!media::PocketSphinxRecognizer::modelAvailable()) GTEST_SKIP() << "no recogniser model";
        NetworkTools::setLinkProbeForTesting([] { return true; });
        // configure() writes the server's address into the settings, so the server has to be
        // running first.
        ASSERT_TRUE(server.start(0));
        editiontest::useStudentEdition();
        configure("");
        CommonInfoPersistenceManager::setServerId(1);
        CommonGlobal::sharedInstance().setCurrentUsername(std::string("student"));
        // The token is issued for the same name that was just made the current user.
        CommonInfoPersistenceManager::saveTokenId(server.issueToken("student"));
        // The folder comes before initStorage(), and a failure to make it ends the setup here.
        ASSERT_TRUE(PathTools::createFolderIfFileNotExists(*PathTools::getUserStorageInfoPath()));
        StudentStorageWrapper::sharedInstance()->initStorage();
        // The same course that modelVoiceId() reads and the test downloads for.
        TestInfoManager::sharedInstance().setCurrentCategoryId(std::string("c3"));
        CurrentStudent::setCurrentUser(std::make_shared<StudentUser>());
        window = ui::Window::create();
        window->makeKeyAndVisible();
    }
    void TearDown() override {
        control.reset();
        // These are shared by the whole process and outlive the fixture, so a recogniser or
        // microphone file left in place would reach the next test.
        media::SpeechRecognizer::resetForTesting();
        media::Microphone::resetForTesting();
        media::AudioSession::resetForTesting();
        NetworkTools::setLinkProbeForTesting(nullptr);
        server.stop();
        TestWorld::TearDown();
    }
    // The settings: the local service as the only server, and the microphone file (if any).
    void configure(const std::string& microphoneFile) {
        const base::Value local = base::Value::dictionary(
            {{"name", "local"}, {"host", server.hostAndPort()}, {"assetUrl", server.assetHost()}});
        // Both ids lead to the same service, so a lookup under either one stays local.
        base::Value settings = base::Value::dictionary(
            {{"servers", base::Value::dictionary({{"0", local}, {"1", local}})}});
        // Without a file the key is left out altogether, not set to an empty string.
        if (!microphoneFile.empty())
            settings.set("media", base::Value::dictionary({{"microphoneFile", microphoneFile}}));
        base::Settings::reloadForTesting(settings);
        PLEDataCollector::registerLookedUpWords();
        // Comes after the reload, so that the next microphone is set up from the new settings and
        // not from the previous file.
        media::Microphone::resetForTesting();
    }
    // The model voice of the course's word page, as the course document names it.
    std::string modelVoiceId() {
        // Reads the server's own copy on disk, so the id is known before anything is downloaded.
        const auto text = base::FileManager::readText(server.contentRoot() + "/courses/c3.json");
        const base::Value course = base::Json::parse(*text).value;
        for (const auto& page : course.get("exercises").items())
            if (page.get("checksum").string() == "c3-student-501")
                return page.get("list")[0].get("voice").string();
        // No such page: the empty id then fails the caller's length check.
        return {};
    }
    // Spoken English as a 16 kHz WAV; "" when the tools are missing.
    std::string speak(const std::string& words) {
        const std::string dir = base::Sandbox::tmpPath();
        const std::string raw = dir + "/raw.wav", out = dir + "/" + words + ".wav";
        // The words go into both the shell command and the file name, so keep them to plain
        // letters. espeak-ng writes raw.wav, overwritten by each call; sox turns it into 16-bit
        // mono without dither and puts 0.3 s of silence before the word.
        const std::string cmd = "espeak-ng -v en-us -s 130 -w '" + raw + "' '" + words +
                                "' >/dev/null 2>&1 && sox -D '" + raw + "' -r 16000 -c 1 -b 16 '" +
                                out + "' pad 0.3 0 >/dev/null 2>&1";
        return std::system(cmd.c_str()) == 0 ? out : std::string();
    }
    // One spoken answer through the control: tap, speak, let the recogniser end it, compare.
    // Keeps the clock and the decoder in step, as the audio arrives in clock time.
    void answer(const std::string& micFile, const std::string& voiceId) {
        configure(micFile);
        media::SpeechRecognizer::resetForTesting();
        SpeechEvaluationManager::resetForTesting();
        // Asked for after the reset, so this is the new instance the control will use. The cast
        // gives null if another kind of recogniser was chosen, and the take is not started.
        recognizer = std::dynamic_pointer_cast<media::PocketSphinxRecognizer>(
            media::SpeechRecognizer::sharedInstance());
        ASSERT_TRUE(recognizer);
        // The window holds the old control as a subview, so dropping the pointer alone would leave
        // it on screen beside the new one.
        if (control) control->removeFromSuperview();
        control.reset();
        // A new owner for each take: its events, times and results belong to this take alone.
        owner = std::make_shared<Owner>(clock);
        control = CompareRecorder::create();
        control->setCenter(gfx::Point(512, 640));
        window->addSubview(control);
        control->setTargetString("apple");
        control->setOriginalVoice(voiceId);
        control->setDelegate(owner);
        heads.clear();
        // Nothing stops the take from here on, so it ends only if the recogniser hears the end of
        // the word.
        control->record();
        // Forty seconds on the test's clock, not real time; a take that never completes leaves the
        // loop and fails in the caller's checks.
        const double until = clock->now() + 40;
        while (owner->timeOf("compareFinished") < 0 && clock->now() < until) {
            base::RunLoop::main().runFor(0.05);
            // Two rounds, because what the run loop handles after the first wait may give the
            // worker more to do.
            for (int i = 0; i < 2; ++i) {
                recognizer->waitForWorker();
                base::RunLoop::main().runUntilIdle();
            }
            const auto& queue = control->vqManager()->voiceQueue();
            if (control->vqManager()->isPlaying() && !queue.empty()) {
                auto head = std::filesystem::path(queue.front().stringValue()).filename().string();
                // Samples of the same item in a row count once: record.caf seen at thirty steps
                // and then the voice at ten give two entries. An item shorter than the 0.05 s step
                // could be missed.
                if (heads.empty() || heads.back() != head) heads.push_back(head);
            }
        }
    }
    // Gives -1 for a file that cannot be opened, so the callers' lower limits fail cleanly.
    static double durationOf(const std::string& path) {
        auto player = media::AudioPlayer::createWithContentsOfFile(path);
        return player ? player->duration() : -1;
    }

    // Members are destroyed in reverse order, so the server outlasts the window and the control.
    devserver::Server server;
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<media::PocketSphinxRecognizer> recognizer;
    std::shared_ptr<Owner> owner;
    std::shared_ptr<CompareRecorder> control;
    std::vector<std::string> heads;
};

TEST_F(CompareRecorderSpokenTest, SayingTheWordScoresAndComparesWithTheDownloadedModelVoice) {
    // The course's model voice comes down from the service as any course resource does.
    const std::string voiceId = modelVoiceId();
    ASSERT_EQ(voiceId.size(), 32u);
    // The service keeps course sounds as the app stores them: suffixless MP3.
    const auto served = base::FileManager::readFile(server.contentRoot() + "/res/" + voiceId);
    ASSERT_TRUE(served);
    ASSERT_EQ(media::sniffFormat(*served), media::ContainerFormat::Mp3);
    auto outcome = std::make_shared<DownloadOutcome>();
    auto download = StudentDownloadManager::initWithResourceList_categoryId({voiceId}, "c3");
    download->setDelegate(outcome);
    download->download();
    // Waits for either ending, at most 30 s; the next check then tells success from failure.
    ASSERT_TRUE(
        base::RunLoop::main().runUntil([&] { return outcome->finished || outcome->failed; }, 30));
    ASSERT_TRUE(outcome->finished);
    const auto voicePath = PathTools::getResourcePath(voiceId);
    ASSERT_TRUE(voicePath && base::FileManager::exists(*voicePath));
    const double voiceSeconds = durationOf(*voicePath);
    ASSERT_GT(voiceSeconds, 0.3) << "the downloaded MP3 decodes";

    const std::string apple = speak("apple");
    // The speech tools are needed only from here, so the download has been checked even where they
    // are missing.
    if (apple.empty()) GTEST_SKIP() << "espeak-ng or sox missing";
    const std::string banana = speak("banana");

    // The decoder does not always hear the same audio the same way: up to three attempts.
    for (int attempt = 0; attempt < 3; ++attempt) {
        answer(apple, voiceId);
        // Stops at the first take that scores. If the first scores 0 and the second 3, the checks
        // below see only the second; after three misses they judge the third.
        if (owner->lastResult() && owner->lastResult()->score() > 0) break;
    }
    // The order shows that the result arrives while the comparison is still playing, after the
    // recording has finished.
    EXPECT_EQ(owner->events,
              (std::vector<std::string>{"recordBegin", "compareBegin", "recordFinish", "recognized",
                                        "compareFinished"}));
    ASSERT_TRUE(owner->lastResult());
    EXPECT_GT(owner->lastResult()->score(), 0) << owner->lastResult()->resultString();
    // The attempt is kept in the student's folder.
    const auto kept = SpeechEvaluationManager::localRecorderPath();
    ASSERT_TRUE(kept && base::FileManager::exists(*kept));
    const base::Value attempts = SpeechEvaluationManager::sharedInstance()->getLocalRecorder();
    // At least one, not exactly one: takes that scored nothing are kept too, so earlier tries may
    // come before the last entry.
    ASSERT_GE(attempts.count(), 1u);
    const base::Value last = attempts[attempts.count() - 1];
    EXPECT_EQ(last.get("score").longLongValue(), owner->lastResult()->score());
    // The take, then the model voice, each played to its end on the clock.
    EXPECT_EQ(heads, (std::vector<std::string>{"record.caf", voiceId}));
    // Measured before the next answer() makes another recording.
    const double take = durationOf(PLEAudioManager::getRecordedFilePath());
    EXPECT_GT(take, 1.0);
    // A take of 1.5 s and a voice of 0.8 s must bring the end 2.3 s after the beginning, within
    // 0.1 s.
    EXPECT_NEAR(owner->timeOf("compareFinished") - owner->timeOf("compareBegin"),
                take + voiceSeconds, 0.1);

    // A wrong word scores nothing, and is kept as such.
    ASSERT_FALSE(banana.empty());
    // The target stays "apple", which answer() sets for every take.
    answer(banana, voiceId);
    ASSERT_TRUE(owner->lastResult());
    EXPECT_EQ(owner->lastResult()->score(), 0) << owner->lastResult()->resultString();
    const base::Value after = SpeechEvaluationManager::sharedInstance()->getLocalRecorder();
    EXPECT_EQ(after[after.count() - 1].get("score").longLongValue(), 0);
    // A score of zero does not cut the comparison short: it still plays to its end.
    EXPECT_EQ(owner->events.back(), "compareFinished");
}

}  // namespace
