#include "services/SpeechSynthesizer.h"

#include <gtest/gtest.h>

#include <cmath>

#include "base/RunLoop.h"
#include "media/AudioOutput.h"

namespace services {
namespace {

constexpr int kSpeechRate = 8000;

class SpeechSynthesizerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        base::RunLoop::resetForTesting();
        media::AudioOutput::shared().startCapture(kSpeechRate);
    }
    void TearDown() override { media::AudioOutput::shared().stopCapture(); }
    void run(double seconds) { base::RunLoop::main().runFor(seconds); }
    // Clock time (from the start) of the last sample that is not silence; -1 for none.
    double lastSound() const {
        const auto& s = media::AudioOutput::shared().captured();
        for (std::size_t i = s.size(); i-- > 0;)
            if (std::fabs(s[i]) > 0.01f) return double(i) / kSpeechRate;
        return -1;
    }
};

TEST_F(SpeechSynthesizerTest, NamesAreSpokenInTheirLanguageForAPlausibleTime) {
    struct Case {
        const char* name;
        const char* voice;
    };
    for (const Case& c : {Case{"Li Lei", "en"}, Case{"Alexander Johnson", "en"},
                          Case{"王小明", "cmn"}, Case{"Tom 李", "cmn"}}) {
        SCOPED_TRACE(c.name);
        media::AudioOutput::shared().startCapture(kSpeechRate);
        auto synth = SpeechSynthesizer::create();
        synth->speakUtterance(c.name, SpeechSynthesizer::kDefaultRate);
        EXPECT_EQ(synth->voice(), c.voice);
        EXPECT_TRUE(synth->isSpeaking());
        // A name lasts a fraction of a second to a couple of seconds.
        EXPECT_GT(synth->duration(), 0.3);
        EXPECT_LT(synth->duration(), 3.0);
        run(synth->duration() + 0.5);
        EXPECT_FALSE(synth->isSpeaking());
        media::AudioOutput::shared().stopCapture();
        // The sink heard it, and for as long as it lasts.
        const double heard = lastSound();
        EXPECT_GT(heard, synth->duration() * 0.6);
        EXPECT_LE(heard, synth->duration() + 0.03);
    }
}

TEST_F(SpeechSynthesizerTest, ANewerNameCutsTheOneBeingSpoken) {
    auto first = SpeechSynthesizer::create();
    first->speakUtterance("Alexander Maximilian Johnson", SpeechSynthesizer::kDefaultRate);
    const double long1 = first->duration();
    run(0.3);
    // As the roll call does: the previous synthesiser goes, the new one speaks.
    first.reset();
    auto second = SpeechSynthesizer::create();
    second->speakUtterance("李雷", SpeechSynthesizer::kDefaultRate);
    const double short2 = second->duration();
    ASSERT_LT(0.3 + short2 + 0.1, long1) << "the first name must outlast the cut";
    run(long1 + 0.5);
    media::AudioOutput::shared().stopCapture();
    // Only the second name is heard after the cut, and nothing once it has ended.
    EXPECT_NEAR(lastSound(), 0.3 + short2, 0.05);

    // Stopping, and speaking again on the same synthesiser, cut the same way.
    media::AudioOutput::shared().startCapture(kSpeechRate);
    second->speakUtterance("Alexander Maximilian Johnson", 0.5f);
    run(0.2);
    second->stopSpeaking();
    EXPECT_FALSE(second->isSpeaking());
    run(1.0);
    media::AudioOutput::shared().stopCapture();
    EXPECT_LE(lastSound(), 0.2 + 1e-3);
    EXPECT_GT(lastSound(), 0.0);
}

TEST_F(SpeechSynthesizerTest, RateFollowsTheScaleAndOddTextsAreSafe) {
    EXPECT_EQ(SpeechSynthesizer::wordsPerMinuteFor(SpeechSynthesizer::kDefaultRate), 175);
    EXPECT_EQ(SpeechSynthesizer::wordsPerMinuteFor(0), 80);
    EXPECT_EQ(SpeechSynthesizer::wordsPerMinuteFor(1), 450);
    EXPECT_EQ(SpeechSynthesizer::wordsPerMinuteFor(7), 450);
    EXPECT_EQ(SpeechSynthesizer::wordsPerMinuteFor(std::nanf("")), 175);
    // A faster rate speaks the same name in less time.
    auto slow = SpeechSynthesizer::create();
    slow->speakUtterance("Alexander Johnson", 0.2f);
    auto fast = SpeechSynthesizer::create();
    fast->speakUtterance("Alexander Johnson", 0.8f);
    EXPECT_LT(fast->duration(), slow->duration() * 0.8);

    // Nothing to say, broken UTF-8 and a very long text: no crash, a bounded utterance.
    auto odd = SpeechSynthesizer::create();
    odd->speakUtterance("", SpeechSynthesizer::kDefaultRate);
    EXPECT_FALSE(odd->isSpeaking());
    odd->speakUtterance("\xE7\x8E", SpeechSynthesizer::kDefaultRate);
    odd->speakUtterance(std::string(100000, 'a') + " b", SpeechSynthesizer::kDefaultRate);
    EXPECT_LT(odd->duration(), 120.0);
}

}  // namespace
}  // namespace services
