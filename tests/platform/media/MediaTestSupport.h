#pragma once
// Sound files made on the spot for the media tests: tones written as PCM, encoded to MP3/M4A,
// and a microphone source named in the settings. Nothing is downloaded.

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "base/Clock.h"
#include "base/RunLoop.h"
#include "base/Sandbox.h"
#include "base/Settings.h"
#include "base/Value.h"
#include "media/AudioFormat.h"
#include "media/AudioOutput.h"
#include "media/AudioSession.h"
#include "media/Microphone.h"

namespace media::testing {

inline PcmBuffer tone(double seconds, int rate = 44100, int channels = 1, double amplitude = 0.5,
                      double hz = 440) {
    PcmBuffer pcm;
    pcm.sampleRate = rate;
    pcm.channels = channels;
    auto frames = std::size_t(seconds * rate);
    pcm.samples.resize(frames * std::size_t(channels));
    for (std::size_t i = 0; i < frames; ++i) {
        auto s = std::int16_t(
            std::lround(amplitude * 32767 * std::sin(2 * M_PI * hz * double(i) / rate)));
        for (int c = 0; c < channels; ++c)
            pcm.samples[i * std::size_t(channels) + std::size_t(c)] = s;
    }
    return pcm;
}

// Every test starts on a manual clock, in a fresh sandbox, with no microphone.
class MediaTest : public ::testing::Test {
  protected:
    void SetUp() override {
        clock = &base::RunLoop::resetForTesting();
        dir = base::Sandbox::resetForTesting() + "/media";
        std::string cmd = "mkdir -p '" + dir + "'";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
        base::Settings::reloadForTesting();
        Microphone::resetForTesting();
        AudioSession::resetForTesting();
    }
    void TearDown() override {
        Microphone::resetForTesting();
        base::Settings::reloadForTesting();
    }
    std::string path(const std::string& name) const { return dir + "/" + name; }
    void useMicrophoneFile(const std::string& file) {
        base::Settings::reloadForTesting(base::Value::dictionary(
            {{"media", base::Value::dictionary({{"microphoneFile", base::Value(file)}})}}));
        Microphone::resetForTesting();
    }
    void run(double seconds) { base::RunLoop::main().runFor(seconds); }

    base::ManualClock* clock = nullptr;
    std::string dir;
};

}  // namespace media::testing
