// Spoken answers scored end to end: spoken English (espeak-ng) decoded by the offline recogniser
// as a session's final decoding does it, then scored and judged as the app scores and judges them.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "SpeechTestWorld.h"
#include "base/Sandbox.h"
#include "media/AudioFormat.h"
#include "media/PocketSphinxRecognizer.h"
#include "src/media/ShowSpeechResultManager.h"

namespace speechtest {
namespace {

class SpokenAnswerScoringTest : public SpeechWorld {
  protected:
    void SetUp() override {
        SpeechWorld::SetUp();
        if (!media::PocketSphinxRecognizer::modelAvailable()) GTEST_SKIP() << "no recogniser model";
    }
    // Spoken English as 16 kHz mono, with a little silence around it; empty when the tools are
    // missing.
    static std::vector<std::int16_t> speak(const std::string& words,
                                           const std::string& voice = "en-us", int speed = 130) {
        const std::string dir = base::Sandbox::tmpPath();
        const std::string raw = dir + "/raw.wav", out = dir + "/answer.wav";
        const std::string cmd = "espeak-ng -v " + voice + " -s " + std::to_string(speed) + " -w '" +
                                raw + "' '" + words + "' >/dev/null 2>&1 && sox -D '" + raw +
                                "' -r 16000 -c 1 -b 16 '" + out + "' pad 0.3 0.3 >/dev/null 2>&1";
        if (std::system(cmd.c_str()) != 0) return {};
        auto pcm = media::decodeAudioFile(out);
        return pcm ? media::toMono(*pcm) : std::vector<std::int16_t>{};
    }
};

TEST_F(SpokenAnswerScoringTest, ARightAnswerPassesAndADifferentOneDoesNot) {
    struct Case {
        const char* said;
        const char* target;
        bool sentence;
        bool right;
        const char* voice = "en-us";
        int speed = 130;
    };
    const Case cases[] = {
        {"good morning teacher", "good morning teacher", true, true},
        {"where is your pencil", "where is your pencil", true, true},
        {"apple", "apple", false, true},
        // Another sentence, even one sharing a word with the target.
        {"the cat is sleeping under the red table", "this is my sister and that is my brother",
         true, false},
        {"I like to eat apples and bananas for breakfast",
         "can you see the yellow bird in the tree", true, false},
        // A sentence for a word: the word must not be found in it.
        {"where is your pencil", "apple", false, false},
        // Another word.
        {"banana", "apple", false, false},
        // A sentence whose short words can be fitted to most of a six-word target ("let us go to
        // the" was heard), and a right one of that length in the same voice.
        {"my mother is a doctor", "let us go to the park", true, false, "en-gb-x-rp", 160},
        {"my mother is a doctor", "my mother is a doctor", true, true, "en-gb-x-rp", 160},
        // Words said the British way: no R in "horse", the long "a" of "basket".
        {"horse", "horse", false, true, "en-gb-x-rp+f1", 140},
        {"basket", "basket", false, true, "en-gb-x-rp+f1", 140},
        // "where" without its R fits "we are": still a wrong answer.
        {"we are going to the zoo", "where do you live", true, false, "en-gb-scotland+f4", 130},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.said) + " for " + c.target);
        const auto samples = speak(c.said, c.voice, c.speed);
        if (samples.empty()) GTEST_SKIP() << "espeak-ng or sox missing";
        const auto heard = media::PocketSphinxRecognizer::recognizeSamples(samples, c.target);
        ASSERT_TRUE(heard);
        manager->initIFlyRecognizerWithTargetString_isSentence(base::Value(c.target), c.sentence);
        const double equal = manager->getEqualFromResultString_targetString(*heard, c.target);
        const std::int64_t score = manager->getScoreFromResultString_targetString(*heard, c.target);
        // Passing is what the result feedback praises: "great" or "perfect".
        const auto verdict = ShowSpeechResultManager::verdictFor(equal, score, false);
        const bool passed = verdict == ShowSpeechResultManager::Verdict::Great ||
                            verdict == ShowSpeechResultManager::Verdict::Perfect;
        EXPECT_EQ(passed, c.right)
            << "heard \"" << *heard << "\", similarity " << equal << ", score " << score;
    }
}

// Another sentence said for the target earns nothing, though it shares words with the target or
// has stretches the target's words can be fitted to ("can you see the bird the" was heard in the
// first of these, "let to the" in the last, each earning points); the same voice saying the
// target earns points.
TEST_F(SpokenAnswerScoringTest, AnotherSentenceSaidForTheTargetEarnsNoPoints) {
    struct Case {
        const char* said;
        const char* target;
        const char* voice;
        int speed;
    };
    const Case cases[] = {
        {"the cat is sleeping under the red table", "can you see the yellow bird in the tree",
         "en-us", 120},
        {"she has a small brown dog", "let us go to the park", "en-gb-scotland", 140},
        {"my mother is a doctor", "let us go to the park", "en-us+f3", 130},
    };
    for (const auto& c : cases) {
        for (const bool right : {false, true}) {
            const std::string said = right ? c.target : c.said;
            SCOPED_TRACE(said + " for " + c.target + " in " + c.voice);
            const auto samples = speak(said, c.voice, c.speed);
            if (samples.empty()) GTEST_SKIP() << "espeak-ng or sox missing";
            const auto heard = media::PocketSphinxRecognizer::recognizeSamples(samples, c.target);
            ASSERT_TRUE(heard);
            manager->initIFlyRecognizerWithTargetString_isSentence(base::Value(c.target), true);
            const std::int64_t score =
                manager->getScoreFromResultString_targetString(*heard, c.target);
            if (right)
                EXPECT_GT(score, 0) << "heard \"" << *heard << "\"";
            else
                EXPECT_EQ(score, 0) << "heard \"" << *heard << "\"";
        }
    }
}

// Each answer is heard afresh: what the recogniser decoded before (another answer, or the same
// one) does not change what it hears in this one. (A Scottish voice: its answers are the ones
// that a noise estimate carried over from earlier answers changed.)
TEST_F(SpokenAnswerScoringTest, AnAnswerIsHeardTheSameWhateverCameBefore) {
    const std::pair<const char*, const char*> answers[] = {
        {"we play football after school", "it is hot and sunny today"},
        {"good morning teacher", "good morning teacher"},
        {"where is your pencil", "apple"},
        {"my mother is a doctor", "my mother is a doctor"},
    };
    std::vector<std::vector<std::int16_t>> recordings;
    for (const auto& [said, target] : answers) {
        recordings.push_back(speak(said, "en-gb-scotland", 140));
        if (recordings.back().empty()) GTEST_SKIP() << "espeak-ng or sox missing";
    }
    std::vector<std::string> first;
    for (std::size_t i = 0; i < recordings.size(); ++i)
        first.push_back(
            media::PocketSphinxRecognizer::recognizeSamples(recordings[i], answers[i].second)
                .value_or("?"));
    for (int round = 0; round < 2; ++round)
        for (std::size_t i = recordings.size(); i-- > 0;) {
            SCOPED_TRACE(std::string(answers[i].first) + " for " + answers[i].second);
            EXPECT_EQ(
                media::PocketSphinxRecognizer::recognizeSamples(recordings[i], answers[i].second)
                    .value_or("?"),
                first[i]);
        }
}

}  // namespace
}  // namespace speechtest
