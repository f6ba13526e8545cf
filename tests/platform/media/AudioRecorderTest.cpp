#include <gtest/gtest.h>

#include <cmath>

#include "MediaTestSupport.h"
#include "media/AmrCodec.h"
#include "media/AudioRecorder.h"
#include "media/PcmFile.h"

namespace media {
namespace {

using testing::MediaTest;
using testing::tone;

class AudioRecorderTest : public MediaTest {
  protected:
    void SetUp() override {
        MediaTest::SetUp();
        AudioSession::sharedInstance().setCategory(AudioSession::Category::PlayAndRecord,
                                                   AudioSession::DefaultToSpeaker);
    }
    // A microphone that hears `seconds` of tone and then silence.
    void microphoneHearsTone(double seconds, double amplitude = 0.5, int rate = 16000) {
        auto pcm = tone(seconds, rate, 1, amplitude);
        ASSERT_TRUE(writePcmFile(path("mic.wav"), pcm.samples, rate));
        useMicrophoneFile(path("mic.wav"));
    }
};

TEST_F(AudioRecorderTest, RecordsCafAt44kWhileAContinuousWavAt8kSpansSegments) {
    microphoneHearsTone(10);
    auto wav = AudioRecorder::create(path("record_for_amr.wav"), {.sampleRate = 8000});
    auto first = AudioRecorder::create(path("record.caf"), {.sampleRate = 44100});
    ASSERT_TRUE(wav && first);
    int finished = 0;
    first->setFinished([&](AudioRecorder&, bool ok) { finished += ok; });
    ASSERT_TRUE(wav->record());
    ASSERT_TRUE(first->record());
    run(1.0);
    first->stop();
    // The main recording restarts into segment files while the 8 kHz one keeps going.
    auto second = AudioRecorder::create(path("1.caf"), {.sampleRate = 44100});
    ASSERT_TRUE(second->record());
    run(1.5);
    second->stop();
    wav->stop();
    run(0.1);
    EXPECT_EQ(finished, 1);

    struct Case {
        const char* name;
        ContainerFormat format;
        int rate;
        double seconds;
    };
    const Case cases[] = {
        {"record.caf", ContainerFormat::Caf, 44100, 1.0},
        {"1.caf", ContainerFormat::Caf, 44100, 1.5},
        {"record_for_amr.wav", ContainerFormat::Wav, 8000, 2.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto info = soundFileInfo(path(c.name));
        ASSERT_TRUE(info);
        EXPECT_EQ(info->format, c.format);
        EXPECT_EQ(info->sampleRate, c.rate);
        EXPECT_EQ(info->channels, 1);
        EXPECT_TRUE(info->pcm16);
        EXPECT_TRUE(info->littleEndian);
        EXPECT_NEAR(double(info->frames) / c.rate, c.seconds, 1.0 / c.rate + 1e-9);
    }
    // The continuous file is the tone without a gap at the segment switch: no run of zeros.
    auto pcm = decodeAudioFile(path("record_for_amr.wav"));
    ASSERT_TRUE(pcm);
    int zeroRun = 0, longest = 0;
    for (auto s : pcm->samples) {
        zeroRun = s == 0 ? zeroRun + 1 : 0;
        longest = std::max(longest, zeroRun);
    }
    EXPECT_LT(longest, 3);
}

TEST_F(AudioRecorderTest, RecordingFailsCleanlyWithoutMicrophoneCategoryOrFolder) {
    auto recorder = AudioRecorder::create(path("record.caf"), {});
    ASSERT_TRUE(recorder);
    EXPECT_FALSE(recorder->record());  // no microphone named in the settings
    microphoneHearsTone(1);
    AudioSession::sharedInstance().setCategory(AudioSession::Category::SoloAmbient);
    EXPECT_FALSE(recorder->record());
    AudioSession::sharedInstance().setCategory(AudioSession::Category::PlayAndRecord);
    auto nowhere = AudioRecorder::create(path("missing-folder/record.caf"), {});
    EXPECT_FALSE(nowhere->record());
    EXPECT_EQ(AudioRecorder::create(path("x.caf"), {.numberOfChannels = 2}), nullptr);
    EXPECT_EQ(AudioRecorder::create(path("x.caf"), {.isFloat = true}), nullptr);
    EXPECT_TRUE(recorder->record());
    EXPECT_TRUE(recorder->isRecording());
}

// Known amplitudes must read as their dB levels, and the ladder must be monotonic so that a
// volume-driven button grows with the voice.
TEST_F(AudioRecorderTest, MeteringFollowsTheLevelLadder) {
    const double amplitudes[] = {0.001, 0.01, 0.1, 0.5, 1.0};
    float previous = AudioRecorder::kSilenceDb;
    for (double a : amplitudes) {
        SCOPED_TRACE(a);
        microphoneHearsTone(1, a);
        auto recorder = AudioRecorder::create(path("meter.wav"), {.sampleRate = 16000});
        recorder->setMeteringEnabled(true);
        ASSERT_TRUE(recorder->record());
        run(0.5);
        recorder->updateMeters();
        float db = recorder->averagePowerForChannel(0);
        // The RMS of a sine is its amplitude / sqrt(2): 3 dB below its peak.
        EXPECT_NEAR(db, 20 * std::log10(a / std::sqrt(2.0)), 0.2);
        EXPECT_NEAR(recorder->peakPowerForChannel(0), 20 * std::log10(a), 0.2);
        EXPECT_GT(db, previous);
        previous = db;
        recorder->stop();
    }
    // After the file ends the microphone hears silence: the floor.
    microphoneHearsTone(0.2);
    auto recorder = AudioRecorder::create(path("meter.wav"), {.sampleRate = 16000});
    recorder->setMeteringEnabled(true);
    recorder->record();
    run(0.5);
    recorder->updateMeters();
    run(0.5);
    recorder->updateMeters();
    EXPECT_EQ(recorder->averagePowerForChannel(0), AudioRecorder::kSilenceDb);
    EXPECT_NEAR(std::pow(10.0, 0.05 * recorder->averagePowerForChannel(0)), 0.0, 1e-7);
}

TEST_F(AudioRecorderTest, AmrRoundTripKeepsLengthAndVoice) {
    microphoneHearsTone(3, 0.4);
    auto recorder = AudioRecorder::create(path("record_for_amr.wav"), {.sampleRate = 8000});
    ASSERT_TRUE(recorder->record());
    run(2.0);
    recorder->stop();
    ASSERT_TRUE(AmrCodec::wavToAmr(path("record_for_amr.wav"), path("amr_record.amr")));
    auto amr = readFileBytes(path("amr_record.amr"));
    ASSERT_TRUE(amr);
    EXPECT_EQ(sniffFormat(*amr), ContainerFormat::Amr);
    EXPECT_EQ(std::string(amr->begin(), amr->begin() + 6), "#!AMR\n");
    // 12.2 kbit/s: 32 bytes a 20 ms frame, 100 frames.
    EXPECT_EQ(amr->size(), 6u + 100 * 32);

    ASSERT_TRUE(AmrCodec::amrToWav(path("amr_record.amr"), path("back.wav")));
    auto back = decodeAudioFile(path("back.wav"));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->sampleRate, 8000);
    EXPECT_NEAR(back->duration(), 2.0, 0.001);
    double energy = 0;
    for (auto s : back->samples) energy += double(s) * s;
    double rms = std::sqrt(energy / double(back->samples.size())) / 32768;
    EXPECT_NEAR(rms, 0.4 / std::sqrt(2.0), 0.1);  // a lossy codec, but the voice is there

    // A truncated message is rejected rather than played in part.
    std::vector<std::uint8_t> cut(amr->begin(), amr->begin() + 6 + 32 * 10 + 7);
    EXPECT_FALSE(AmrCodec::decode(cut.data(), cut.size()));
    EXPECT_FALSE(AmrCodec::amrToWav(path("missing.amr"), path("x.wav")));
}

}  // namespace
}  // namespace media
