#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>

#include "MediaTestSupport.h"
#include "base/Json.h"
#include "base/OutsideWork.h"
#include "media/PcmFile.h"
#include "media/PocketSphinxRecognizer.h"
#include "media/ScriptedSpeechRecognizer.h"

namespace media {
namespace {

using testing::MediaTest;

// What a recognition session hears, in order, with the clock time of each callback.
struct Listener : SpeechRecognizerDelegate {
    explicit Listener(base::ManualClock* clock) : clock(clock), start(clock->now()) {}
    void onBeginOfSpeech() override { log("begin"); }
    void onEndOfSpeech() override { log("end"); }
    void onResults(const base::Value& results, bool isLast) override {
        log(isLast ? "last" : "result");
        auto first = results[0];
        for (const auto& key : first.keys()) heard += SpeechRecognizer::textOfResult(key);
        firstKey = first.keys().empty() ? "" : first.keys()[0];
    }
    void onCompleted(int errorCode, const std::string& errorText) override {
        log("completed");
        code = errorCode;
        text = errorText;
        done = true;
    }
    void onCancel() override {
        log("cancel");
        done = true;
    }
    void log(const std::string& what) {
        events.push_back(what);
        times.push_back(clock->now() - start);
    }
    base::ManualClock* clock;
    double start;
    std::vector<std::string> events;
    std::vector<double> times;
    std::string heard, firstKey, text;
    int code = -1;
    bool done = false;
};

class SpeechRecognizerTest : public MediaTest {
  protected:
    void TearDown() override {
        SpeechRecognizer::resetForTesting();
        MediaTest::TearDown();
    }
    // Moves the clock in small steps, letting the worker catch up after each, until the session
    // ends: what the recogniser reports then happens at the clock time of the audio.
    void runUntilDone(Listener& listener, double maxClockSeconds = 90,
                      PocketSphinxRecognizer* r = nullptr) {
        double until = clock->now() + maxClockSeconds;
        while (!listener.done && clock->now() < until) {
            run(0.1);
            if (r) {
                r->waitForWorker();
                base::RunLoop::main().runUntilIdle();
                r->waitForWorker();
                base::RunLoop::main().runUntilIdle();
            }
        }
    }
    // Spoken English from espeak-ng, as 16 kHz mono; empty when the tools are missing.
    std::string speak(const std::string& words, const std::string& name) {
        std::string raw = path(name + "-raw.wav"), out = path(name + ".wav");
        std::string cmd = "espeak-ng -v en-us -s 130 -w '" + raw + "' '" + words +
                          "' >/dev/null 2>&1 && sox -D '" + raw + "' -r 16000 -c 1 -b 16 '" + out +
                          "' >/dev/null 2>&1";
        return std::system(cmd.c_str()) == 0 ? out : std::string();
    }
    std::shared_ptr<PocketSphinxRecognizer> recognizer(const std::string& target) {
        auto r = std::make_shared<PocketSphinxRecognizer>();
        r->setParameter("iat", "domain");
        r->setParameter("16000", "sample_rate");
        r->setParameter("en_us", "language");
        r->setParameter("1500", "vad_eos");
        r->setParameter("4000", "vad_bos");
        r->setParameter("json", "result_type");
        r->setParameter(target, SpeechRecognizer::kTargetTextKey);
        return r;
    }
};

TEST_F(SpeechRecognizerTest, ResultsCarryWordsWithTheirSpacesInsideW) {
    auto results = SpeechRecognizer::resultsForText("apple  pie");
    ASSERT_EQ(results.count(), 1u);
    auto keys = results[0].keys();
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys[0], R"({"ws":[{"cw":[{"w":"apple "}]},{"cw":[{"w":"pie "}]}]})");
    EXPECT_EQ(SpeechRecognizer::textOfResult(keys[0]), "apple pie ");
    EXPECT_EQ(SpeechRecognizer::resultsForText("")[0].keys()[0], R"({"ws":[]})");
    EXPECT_EQ(SpeechRecognizer::textOfResult("not json"), "");
}

TEST_F(SpeechRecognizerTest, GrammarKeepsTheTargetInOrderWithAGarbageLoopInEachSlot) {
    const std::string g =
        PocketSphinxRecognizer::grammarFor({"how", "are", "you"}, {"+k", "+t"}, {"dog"});
    // States 0..3 between the words (3 the end), 4..6 the garbage loops of the three slots.
    EXPECT_EQ(g.rfind("FSG_BEGIN answer\nN 7\nS 0\nF 3\n", 0), 0u) << g;
    for (const char* line :
         {"T 0 1 0.9 how\n", "T 1 2 0.9 are\n", "T 2 3 0.9 you\n",  // the target, in order
          "T 1 2 0.05\n",                                           // a word left out
          "T 1 5 3e-05 +t\n", "T 5 5 3e-05 +k\n", "T 5 2 1\n",      // something else instead:
          "T 1 5 1e-07 dog\n", "T 5 5 1e-07 dog\n",                 // phones or other words
          "T 0 0 1e-05 <sil>\n", "T 3 3 1e-05 <sil>\n",             // silence or noise at
          "T 0 0 1e-08 [NOISE]\n", "T 3 3 1e-08 [NOISE]\n"})        // either end
        EXPECT_NE(g.find(line), std::string::npos) << line << " missing from\n" << g;
    // A target word is never heard out of its place, nothing but silence or noise comes before
    // the first slot or after the last, and there is none between the words.
    EXPECT_EQ(g.find("T 0 1 0.9 are"), std::string::npos);
    for (const char* loop : {"T 0 0 3e-05", "T 0 0 1e-07", "T 1 1", "T 2 2", "T 3 3 3e-05",
                             "T 3 3 1e-07", "T 4 2", "T 5 1"})
        EXPECT_EQ(g.find(loop), std::string::npos) << loop << " in\n" << g;
    EXPECT_TRUE(g.ends_with("FSG_END\n"));

    // Every phone of the model has its garbage word, none of them a dictionary word's spelling.
    const auto& garbage = PocketSphinxRecognizer::garbageWords();
    EXPECT_EQ(garbage.size(), 39u);
    for (const auto& w : garbage) EXPECT_EQ(w.front(), '+') << w;

    // Without a target anything said goes to the loop.
    EXPECT_EQ(PocketSphinxRecognizer::grammarFor({}, {"+k"}),
              "FSG_BEGIN answer\nN 1\nS 0\nF 0\nT 0 0 1e-05 <sil>\nT 0 0 1e-08 [NOISE]\n"
              "T 0 0 3e-05 +k\nFSG_END\n");
}

TEST_F(SpeechRecognizerTest, AWordSaidTheBritishWayIsOfferedInItsPlace) {
    const std::pair<const char*, const char*> cases[] = {
        {"HH AO R S", "HH AO S"},            // horse: no R before a consonant
        {"K AA R", "K AA"},                  // car: nor at the end, and its AA stays
        {"V EH R IY", ""},                   // very: an R before a vowel stays
        {"B AE S K AH T", "B AA S K AH T"},  // basket
        {"D AE N S", "D AA N S"},            // dance
        {"K AE T", ""},                      // cat
        {"HH AA T", "HH AO T"},              // hot
        {"JH ER AE F", "JH ER AA F"},        // giraffe
        {"", ""},
    };
    for (const auto& [us, british] : cases)
        EXPECT_EQ(PocketSphinxRecognizer::britishPronunciation(us), british) << us;

    // The other pronunciation takes the word's place, at its price.
    const std::string g =
        PocketSphinxRecognizer::grammarFor({"the", "horse"}, {"+k"}, {}, {{}, {"horse~1"}});
    EXPECT_NE(g.find("T 1 2 0.9 horse\nT 1 2 0.9 horse~1\n"), std::string::npos) << g;
    EXPECT_EQ(g.find("T 0 1 0.9 horse~1"), std::string::npos) << g;
}

TEST_F(SpeechRecognizerTest, WithoutMicrophoneOrModelTheSessionFailsWithACode) {
    auto r = recognizer("apple");
    auto listener = std::make_shared<Listener>(clock);
    r->setDelegate(listener);
    EXPECT_FALSE(r->startListening());
    runUntilDone(*listener, 1);
    ASSERT_TRUE(listener->done);
    EXPECT_NE(listener->code, 0);
    EXPECT_FALSE(listener->text.empty());
    EXPECT_FALSE(r->isListening());

    ASSERT_TRUE(writePcmFile(path("quiet.wav"), std::vector<std::int16_t>(1600), 16000));
    base::Settings::reloadForTesting(base::Value::dictionary(
        {{"media", base::Value::dictionary({{"microphoneFile", base::Value(path("quiet.wav"))},
                                            {"recognizerModel", base::Value(path("none"))}})}}));
    Microphone::resetForTesting();
    auto noModel = std::make_shared<Listener>(clock);
    r->setDelegate(noModel);
    EXPECT_FALSE(r->startListening());
    runUntilDone(*noModel, 1);
    EXPECT_EQ(noModel->code, SpeechRecognizer::kErrorNoModel);
}

class SpokenAnswerTest : public SpeechRecognizerTest {
  protected:
    void SetUp() override {
        SpeechRecognizerTest::SetUp();
        if (!PocketSphinxRecognizer::modelAvailable()) GTEST_SKIP() << "no recogniser model";
    }
    // Says `words` into the microphone and returns what the recogniser heard for `target`.
    std::shared_ptr<Listener> answer(const std::string& words, const std::string& target) {
        std::string file = speak(words, "answer");
        if (file.empty()) return nullptr;
        useMicrophoneFile(file);
        auto r = recognizer(target);
        auto listener = std::make_shared<Listener>(clock);
        r->setDelegate(listener);
        EXPECT_TRUE(r->startListening());
        EXPECT_TRUE(r->isListening());
        runUntilDone(*listener, 90, r.get());
        EXPECT_FALSE(r->isListening());
        return listener;
    }
};

TEST_F(SpokenAnswerTest, TheRightWordIsHeardAndAWrongOneIsNotForcedOntoTheTarget) {
    // The decoder does not always give the same words for the same audio (a few sessions in a
    // hundred hear "apple" as "car blue"), so the right answer gets up to three sessions; the
    // session pipeline around it must behave the same every time.
    std::string heard;
    for (int attempt = 0; attempt < 3 && heard.find("apple ") == std::string::npos; ++attempt) {
        auto right = answer("apple", "apple");
        if (!right) GTEST_SKIP() << "espeak-ng or sox missing";
        EXPECT_EQ(right->code, 0);
        // Speech began, ended after the silence limit, then one last result and the completion.
        EXPECT_EQ(right->events, (std::vector<std::string>{"begin", "end", "last", "completed"}));
        heard = right->heard;
    }
    // The voice's lead-in may come out as a short distractor; the target word must be there.
    EXPECT_NE(heard.find("apple "), std::string::npos) << heard;

    auto wrong = answer("banana", "apple");
    ASSERT_TRUE(wrong);
    EXPECT_EQ(wrong->code, 0);
    EXPECT_EQ(wrong->heard.find("apple"), std::string::npos) << wrong->heard;
}

TEST_F(SpokenAnswerTest, SilenceUntilTheSessionLimitEndsWithoutEndOfSpeech) {
    ASSERT_TRUE(writePcmFile(path("silence.wav"), std::vector<std::int16_t>(16000), 16000));
    useMicrophoneFile(path("silence.wav"));
    auto r = recognizer("apple");
    r->setParameter("100000", "vad_bos");
    r->setParameter("100000", "vad_eos");
    auto listener = std::make_shared<Listener>(clock);
    r->setDelegate(listener);
    ASSERT_TRUE(r->startListening());
    runUntilDone(*listener, 90, r.get());
    EXPECT_EQ(listener->events, (std::vector<std::string>{"last", "completed"}));
    EXPECT_EQ(listener->code, 0);
    EXPECT_NEAR(listener->times[0], SpeechRecognizer::kSessionLimit, 0.1 + 1e-6);

    // Nothing said within the begin-of-speech limit: a failure code, no begin or end.
    r->setParameter("2000", "vad_bos");
    auto quiet = std::make_shared<Listener>(clock);
    r->setDelegate(quiet);
    ASSERT_TRUE(r->startListening());
    runUntilDone(*quiet, 90, r.get());
    EXPECT_EQ(quiet->code, SpeechRecognizer::kErrorNoSpeech);
    EXPECT_NEAR(quiet->times.back(), 2.0, 0.1 + 1e-6);
}

TEST_F(SpokenAnswerTest, StopDeliversTheLastResultAndCancelOnlyCancels) {
    ASSERT_TRUE(writePcmFile(path("silence.wav"), std::vector<std::int16_t>(16000), 16000));
    useMicrophoneFile(path("silence.wav"));
    auto r = recognizer("apple");
    auto stopped = std::make_shared<Listener>(clock);
    r->setDelegate(stopped);
    ASSERT_TRUE(r->startListening());
    EXPECT_FALSE(r->startListening());  // one session at a time
    run(1);
    r->stopListening();
    runUntilDone(*stopped, 5, r.get());
    EXPECT_EQ(stopped->events, (std::vector<std::string>{"last", "completed"}));

    auto cancelled = std::make_shared<Listener>(clock);
    r->setDelegate(cancelled);
    ASSERT_TRUE(r->startListening());
    run(1);
    r->cancel();
    EXPECT_FALSE(r->isListening());
    runUntilDone(*cancelled, 5, r.get());
    run(5);
    r->waitForWorker();
    base::RunLoop::main().runUntilIdle();
    EXPECT_EQ(cancelled->events, (std::vector<std::string>{"cancel"}));
}

TEST_F(SpokenAnswerTest, DecodingIsOutsideWorkUntilItsAnswerIsPosted) {
    std::string file = speak("apple", "answer");
    if (file.empty()) GTEST_SKIP() << "espeak-ng or sox missing";
    useMicrophoneFile(file);
    auto r = recognizer("apple");
    auto listener = std::make_shared<Listener>(clock);
    r->setDelegate(listener);
    // Waits as a scripted run does before its next step: until no outside work is out and the
    // main loop has nothing posted, without moving the clock.
    auto& loop = base::RunLoop::main();
    const auto settle = [&] {
        return loop.runUntil(
            [&] { return base::OutsideWork::count() == 0 && loop.postedCount() == 0; }, 60);
    };
    ASSERT_TRUE(r->startListening());
    // Mid-take the worker has caught up with the audio handed over: nothing is outstanding,
    // so a waiting driver moves on while the take still listens.
    run(1);
    ASSERT_TRUE(settle());
    EXPECT_TRUE(r->isListening());
    EXPECT_EQ(listener->events, (std::vector<std::string>{"begin"}));
    // Stopped (a tap before the end of speech): the final decoding is waited for, and its
    // result has reached the delegate once the wait ends, however slow the decoding.
    r->stopListening();
    ASSERT_TRUE(settle());
    EXPECT_EQ(listener->events, (std::vector<std::string>{"begin", "last", "completed"}));
    EXPECT_EQ(listener->code, 0);
    EXPECT_FALSE(r->isListening());
}

TEST_F(SpeechRecognizerTest, ScriptedRecognizerPlaysItsStepsOnTheClock) {
    using Event = ScriptedSpeechRecognizer::Event;
    auto r = std::make_shared<ScriptedSpeechRecognizer>();
    SpeechRecognizer::setSharedInstance(r);
    EXPECT_EQ(SpeechRecognizer::sharedInstance(), r);
    r->setScript({{0.5, Event::BeginOfSpeech, ""},
                  {2.0, Event::EndOfSpeech, ""},
                  {2.1, Event::Result, "how are", false},
                  {2.2, Event::Result, "you", true},
                  {2.3, Event::Completed, "", false, 0}});
    auto listener = std::make_shared<Listener>(clock);
    r->setDelegate(listener);
    ASSERT_TRUE(r->startListening());
    run(3);
    EXPECT_EQ(listener->events,
              (std::vector<std::string>{"begin", "end", "result", "last", "completed"}));
    EXPECT_NEAR(listener->times[2], 2.1, 1e-6);
    EXPECT_EQ(listener->heard, "how are you ");
    EXPECT_FALSE(r->isListening());

    // A network failure the app must map to its own message.
    r->setScript({{1.0, Event::Completed, "network", false, 10200}});
    auto failed = std::make_shared<Listener>(clock);
    r->setDelegate(failed);
    r->startListening();
    run(0.5);
    r->cancel();  // withdraws the rest of the script
    run(2);
    EXPECT_EQ(failed->events, (std::vector<std::string>{"cancel"}));
    r->startListening();
    run(2);
    EXPECT_EQ(failed->code, 10200);
    EXPECT_EQ(r->startCount(), 3);
}

}  // namespace
}  // namespace media
