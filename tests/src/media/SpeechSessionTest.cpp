/*
 * Drives the speech evaluation manager through whole attempts on a manual clock and checks what
 * its delegate hears, what gets scored and whether the recogniser is left idle. An attempt is
 * prepared with a target, started, moved on with run() and ended by the script, a stop or a
 * cancel. The scripted recogniser feeds its events to the manager, which finishes, fails, cancels
 * or restarts the attempt and tells `heard`. A target has to be set before the first start,
 * because the score is measured against it. The last fixture replaces the script with the offline
 * decoder, fed from a sound file.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "SpeechTestWorld.h"
#include "base/FileManager.h"
#include "base/Sandbox.h"
#include "base/Settings.h"
#include "media/Microphone.h"
#include "media/PocketSphinxRecognizer.h"
#include "src/Common/state/PathTools.h"

namespace speechtest {
namespace {

using base::Value;
using Event = media::ScriptedSpeechRecognizer::Event;
using Steps = std::vector<media::ScriptedSpeechRecognizer::Step>;
using Strings = std::vector<std::string>;

class SpeechSessionTest : public SpeechWorld {
  protected:
    // Event names with their times relative to `start`.
    std::vector<std::pair<std::string, double>> timeline(double start) const {
        std::vector<std::pair<std::string, double>> out;
        // Name and time share an index because Heard::log() appends to both vectors. A test that
        // clears `events` alone would pair new names with old times, so call this only where
        // nothing has been cleared.
        for (std::size_t i = 0; i < heard->events.size(); ++i)
            out.emplace_back(heard->events[i], heard->times[i] - start);
        return out;
    }
};

TEST_F(SpeechSessionTest, PreparationSetsTheRecognizerForSentencesAndWords) {
    struct Case {
        Value target;
        bool sentence;
        const char* expectedTarget;
        const char* silence;
    };
    // The order of the cases matters: the last two pass no target and expect what "Good morning"
    // left behind. They also pass false for the sentence flag, so "1500" instead of "4000" shows
    // that the flag is ignored along with the missing target.
    const Case cases[] = {
        {Value("How are you?"), true, "How are you?", "1500"},
        {Value("apple"), false, "apple", "4000"},
        {Value("Good morning"), true, "Good morning", "1500"},
        // No target: everything stays as the last preparation left it.
        {Value(), false, "Good morning", "1500"},
        {Value::null(), false, "Good morning", "1500"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expectedTarget);
        manager->initIFlyRecognizerWithTargetString_isSentence(c.target, c.sentence);
        EXPECT_EQ(manager->targetString(), c.expectedTarget);
        for (const char* key : {"vad_eos", "vad_bos", "vad_speech_tail", "eos"})
            EXPECT_EQ(recognizer->parameter(key), c.silence) << key;
        EXPECT_EQ(recognizer->parameter(media::SpeechRecognizer::kTargetTextKey), c.expectedTarget);
    }
    // These parameters do not depend on the target, so one check after the loop is enough; it also
    // shows that the two empty preparations did not disturb them.
    EXPECT_EQ(recognizer->parameter("domain"), "iat");
    EXPECT_EQ(recognizer->parameter("sample_rate"), "16000");
    EXPECT_EQ(recognizer->parameter("language"), "en_us");
    EXPECT_EQ(recognizer->parameter("result_type"), "json");
    // The recogniser reports to the manager, and the manager in turn reports to `heard`; without
    // this link no scripted event would reach a test.
    EXPECT_EQ(recognizer->delegate(), manager);
}

TEST_F(SpeechSessionTest, LongSpeechRestartsIntoNumberedSegmentsAndKeepsItsText) {
    // Each session hears one word, then runs into the recogniser's own limit without an end of
    // speech.
    const double limit = media::SpeechRecognizer::kSessionLimit;
    // A step holds the seconds since its session began, the event, its text, whether the result is
    // the last one, and a completion code, where 0 means no error. The script plays again from its
    // beginning in each restarted session, so "one" is heard once in each of the first two.
    recognizer->setScript({{20, Event::Result, "one", false},
                           {limit, Event::Result, "", true},
                           {limit, Event::Completed, "", false, 0}});
    recognizer->setStopText("three");
    manager->initIFlyRecognizerWithTargetString_isSentence(Value("one one three"), true);
    const double start = clock->now();
    manager->recognizeStart();
    // Each round takes the limit plus a 0.3 s pause before the restart. The further 5 s end inside
    // the third session, before its "one" at 20 s, so that session adds only the stop text
    // "three".
    run(2 * (limit + 0.3) + 5);
    EXPECT_TRUE(recognizer->isListening());
    // Only the restarts are counted here, two of them, while startCount() below also includes the
    // first start and gives 3.
    EXPECT_EQ(manager->startTimes(), 2);
    manager->recognizeStop();

    auto events = timeline(start);
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].first, "restart:1.caf");
    EXPECT_NEAR(events[0].second, limit + 0.3, 1e-6);
    EXPECT_EQ(events[1].first, "restart:2.caf");
    EXPECT_NEAR(events[1].second, 2 * (limit + 0.3), 1e-6);
    EXPECT_EQ(events[2].first, "finished");
    EXPECT_EQ(heard->results[0]->resultString(), "one one three ");
    EXPECT_EQ(heard->results[0]->score(), 6);  // all 11 letters heard: 11 x 0.6 = 6.6
    // The attempt is timed as a whole: both pauses and all three sessions lie between its start
    // and its end, so a restart must not reset the start time.
    EXPECT_NEAR(manager->endTime() - manager->startTime(), 2 * (limit + 0.3) + 5, 1e-6);
    EXPECT_EQ(recognizer->startCount(), 3);
    EXPECT_FALSE(recognizer->isListening());
}

TEST_F(SpeechSessionTest, EachSessionIsEitherFinishedOrRestartedAroundFiftySeconds) {
    struct Case {
        const char* name;
        Steps steps;
        Strings expected;  // what the delegate hears within 52 s
    };
    // The moment speech ends decides the outcome: up to and including 50.0 s it is a real end,
    // later it counts as the recogniser cutting the speaker off. The first such event settles it,
    // so a last result at 49.9 s is not reopened by a completion at 50.1 s.
    const Case cases[] = {
        {"end of speech exactly at 50 s is a real end",
         {{50.0, Event::EndOfSpeech, ""},
          {50.5, Event::Result, "apple", true},
          {50.5, Event::Completed, "", false, 0}},
         {"finished"}},
        {"a last result exactly at 50 s finishes instead of hanging",
         {{50.0, Event::Result, "apple", true}, {50.0, Event::Completed, "", false, 0}},
         {"finished"}},
        {"finished at 49.9 s stays finished when the completion comes at 50.1 s",
         {{49.9, Event::Result, "apple", true}, {50.1, Event::Completed, "", false, 0}},
         {"finished"}},
        {"a session ending by itself after 50 s restarts",
         {{50.1, Event::Result, "apple", true}, {50.1, Event::Completed, "", false, 0}},
         {"restart:1.caf"}},
        {"end of speech after 50 s is no real end",
         {{50.1, Event::EndOfSpeech, ""},
          {50.2, Event::Result, "apple", true},
          {50.2, Event::Completed, "", false, 0}},
         {"restart:1.caf"}},
        {"a completion without a last result decides on its own",
         {{50.5, Event::Completed, "", false, 0}},
         {"restart:1.caf"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        heard->events.clear();
        recognizer->setScript(c.steps);
        manager->initIFlyRecognizerWithTargetString(Value("apple"));
        manager->recognizeStart();
        // 52 s leaves room for the latest ending, 50.5 s, plus the 0.3 s pause before a restart is
        // announced. The new session is then too young to reach any scripted step, so a second
        // event cannot appear.
        run(52);
        EXPECT_EQ(heard->events, c.expected);
        // A finished attempt stays finished: no restart is left behind.
        if (c.expected[0] == "finished") {
            EXPECT_FALSE(manager->isRestartPending());
            EXPECT_FALSE(recognizer->isListening());
        }
        // The restart cases are still listening here. Cancelling ends that session before the next
        // script is set, and the clear at the top of the loop drops whatever the cancel reports.
        // Segment numbers begin again with each attempt, hence "1.caf" in every restart case.
        manager->recognizeCancel();
        run(1);
    }
}

TEST_F(SpeechSessionTest, FailuresAndCancelsAreReportedAndTheNextAttemptStartsEmpty) {
    struct Case {
        int code;
        const char* text;
        const char* expected;
    };
    // For the first two codes the recogniser's own text is replaced by a fixed message; for the
    // third the text is passed on unchanged.
    const Case cases[] = {
        {10200, "network down", "failed:网络不好，听不见"},
        {20001, "no network", "failed:网络不好，听不见"},
        {10114, "引擎忙", "failed:引擎忙"},
    };
    manager->initIFlyRecognizerWithTargetString(Value("apple"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        heard->events.clear();
        recognizer->setScript(
            {{1, Event::Result, "banana", false}, {2, Event::Completed, c.text, false, c.code}});
        manager->recognizeStart();
        run(3);
        EXPECT_EQ(heard->events, Strings{c.expected});
        EXPECT_TRUE(manager->getLocalRecorder().isNil());  // not scored, not kept
    }

    // The failed attempts heard "banana"; the next one is scored on its own words only.
    auto result = say("apple");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->resultString(), "apple ");
    EXPECT_EQ(result->score(), 3);

    // A cancel while listening is reported once and scores nothing.
    heard->events.clear();
    // The stop text is still "apple" from say(), but a cancel does not deliver it, and the
    // "banana" already heard must not be scored either. The count of 1 below is the single attempt
    // scored so far.
    recognizer->setScript({{1, Event::Result, "banana", false}});
    manager->recognizeStart();
    run(2);
    manager->recognizeCancel();
    run(1);
    EXPECT_EQ(heard->events, Strings{"cancel"});
    EXPECT_EQ(manager->getLocalRecorder().count(), 1u);
    EXPECT_EQ(say("apple")->resultString(), "apple ");

    // A listener that ignores results: the next attempt still starts empty.
    auto deaf = std::make_shared<SpeechDelegate>();
    // say() returns null for this attempt because `heard` is not the delegate and gets no result.
    // The words must be dropped by the manager itself, not as a side effect of a delegate taking
    // them.
    manager->setDelegate(deaf);
    say("banana");
    manager->setDelegate(heard);
    EXPECT_EQ(say("apple")->resultString(), "apple ");
}

TEST_F(SpeechSessionTest, AStopOrCancelBetweenSessionsEndsTheAttemptIdle) {
    const double limit = media::SpeechRecognizer::kSessionLimit;
    const Steps bySelf = {{10, Event::Result, "apple", false},
                          {limit, Event::Result, "", true},
                          {limit, Event::Completed, "", false, 0}};
    struct Case {
        bool stop;
        Strings expected;
    };
    for (const auto& c : {Case{true, {"finished"}}, Case{false, {"cancel"}}}) {
        SCOPED_TRACE(c.stop ? "stop" : "cancel");
        heard->events.clear();
        recognizer->setScript(bySelf);
        manager->initIFlyRecognizerWithTargetString(Value("apple"));
        manager->recognizeStart();
        // This lands in the 0.3 s pause after the limit: the first session has ended and the
        // second has not begun. The restart is announced only when the new session starts, so no
        // "restart" event is expected in either case.
        run(limit + 0.1);
        ASSERT_TRUE(manager->isRestartPending());
        c.stop ? manager->recognizeStop() : manager->recognizeCancel();
        run(5);
        EXPECT_EQ(heard->events, c.expected);
        EXPECT_FALSE(manager->isRestartPending());
        EXPECT_FALSE(recognizer->isListening());
        // The recogniser is shared by both cases, so its count adds up: one start after the first,
        // two after the second. A restart slipping through during the 5 s would make it higher.
        EXPECT_EQ(recognizer->startCount(), c.stop ? 1 : 2);
    }
    // The stop scored what the session had heard.
    ASSERT_EQ(heard->results.size(), 1u);
    EXPECT_EQ(heard->results[0]->resultString(), "apple ");
}

TEST_F(SpeechSessionTest, ABatchOfSeveralTextsIsJoinedInItsOwnOrder) {
    manager->initIFlyRecognizerWithTargetString_isSentence(Value("zebra apple"), true);
    recognizer->setScript({});
    manager->recognizeStart();
    // The key carries the recognised text and the value only a number, so two keys in one
    // dictionary make a batch of two texts. "zebra" is put before "apple" because sorting the keys
    // would swap them and give "apple zebra ".
    const std::string zebra = media::SpeechRecognizer::resultsForText("zebra")[0].keys()[0];
    const std::string apple = media::SpeechRecognizer::resultsForText("apple")[0].keys()[0];
    // The batch is handed straight to the manager as a last result, since the empty script makes
    // the session hear nothing by itself. The attempt finishes within this call, without running
    // the loop.
    manager->onResults(Value::array({Value::dictionary({{zebra, "100"}, {apple, "90"}})}), true);
    ASSERT_EQ(heard->results.size(), 1u);
    EXPECT_EQ(heard->results[0]->resultString(), "zebra apple ");
    EXPECT_DOUBLE_EQ(heard->results[0]->equal(), 1.0);
}

TEST_F(SpeechSessionTest, OnlyTheRecordingAndItsSegmentsAreRemoved) {
    const std::string docs = PathTools::getDocumentDirectoryPath();
    ASSERT_TRUE(base::FileManager::createDirectory(docs));
    const Strings mine = {"record.caf", "1.caf", "12.caf"};
    // Near misses for the pattern of "record.caf" or digits followed by ".caf": an extra ending, a
    // letter before the digit, another recording's name and an ordinary name with the same
    // extension.
    const Strings others = {"notes.caf.txt", "x1.caf", "record_for_amr.wav", "keep.caf"};
    for (const auto& name : mine) base::FileManager::writeFileAtomically(docs + "/" + name, "a");
    for (const auto& name : others) base::FileManager::writeFileAtomically(docs + "/" + name, "a");
    manager->removeOriRecodFiles();
    for (const auto& name : mine) EXPECT_FALSE(base::FileManager::exists(docs + "/" + name));
    for (const auto& name : others) EXPECT_TRUE(base::FileManager::exists(docs + "/" + name));
}

// Labelled: the offline recogniser on spoken English made by espeak-ng; skipped without the
// model or the tools.
class SpokenAppleTest : public SpeechWorld {
  protected:
    void SetUp() override {
        SpeechWorld::SetUp();
        // A skip in SetUp keeps the test body from running, but TearDown still runs.
        if (!media::PocketSphinxRecognizer::modelAvailable()) GTEST_SKIP() << "no model";
    }
    void TearDown() override {
        SpeechWorld::TearDown();
        // The test points the microphone at a file, so its state is dropped here before another
        // test uses it.
        media::Microphone::resetForTesting();
    }
};

TEST_F(SpokenAppleTest, ASpokenAppleScoresAboveZero) {
    const std::string dir = base::Sandbox::root() + "/speech";
    ASSERT_TRUE(base::FileManager::createDirectory(dir));
    const std::string raw = dir + "/apple-raw.wav", wav = dir + "/apple.wav";
    // Both tools must succeed for the command to return 0. sox converts the speech to 16 kHz mono
    // 16-bit samples, and -D turns off dithering, whose random noise would make the file differ
    // between runs.
    const std::string cmd = "espeak-ng -v en-us -s 130 -w '" + raw +
                            "' apple >/dev/null 2>&1 && sox -D '" + raw +
                            "' -r 16000 -c 1 -b 16 '" + wav + "' >/dev/null 2>&1";
    if (std::system(cmd.c_str()) != 0) GTEST_SKIP() << "espeak-ng or sox missing";
    base::Settings::reloadForTesting(
        Value::dictionary({{"media", Value::dictionary({{"microphoneFile", Value(wav)}})}}));

    // The decoder now and then hears the lone word as distractors; three tries keep the test
    // about the session, not about the decoder's luck.
    std::int64_t best = 0;
    for (int attempt = 0; attempt < 3 && best == 0; ++attempt) {
        media::Microphone::resetForTesting();
        auto sphinx = std::make_shared<media::PocketSphinxRecognizer>();
        // The new recogniser has to be the shared one before the manager is created again.
        // `manager` must then be fetched anew, or the loop would go on driving the instance from
        // before the reset.
        media::SpeechRecognizer::setSharedInstance(sphinx);
        SpeechEvaluationManager::resetForTesting();
        manager = SpeechEvaluationManager::sharedInstance();
        manager->setDelegate(heard);
        heard->events.clear();
        manager->initIFlyRecognizerWithTargetString(Value("apple"));
        manager->recognizeStart();
        // At most 900 steps of 0.1 s, so 90 s on the clock. Decoding happens on a worker that does
        // not follow the manual clock, so each step waits for it and then delivers what it posted.
        // Nothing calls recognizeStop(): the session has to end by itself.
        for (int step = 0; step < 900 && heard->events.empty(); ++step) {
            run(0.1);
            sphinx->waitForWorker();
            base::RunLoop::main().runUntilIdle();
        }
        ASSERT_EQ(heard->events, Strings{"finished"});
        best = std::max(best, heard->results.back()->score());
    }
    EXPECT_GT(best, 0);
}

}  // namespace
}  // namespace speechtest
