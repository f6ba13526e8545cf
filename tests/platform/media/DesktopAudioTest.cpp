// A window session's sound: the output and capture devices are opened through SDL's audio
// drivers, chosen here with SDL_AUDIODRIVER so no real sound card is needed. "dummy" is a device
// that takes and gives silence; a driver name that does not exist is a machine without sound,
// where the app must keep its silent sink, say so once, and play on.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "MediaTestSupport.h"
#include "base/Log.h"
#include "media/AudioOutput.h"
#include "media/AudioPlayer.h"
#include "media/DesktopAudio.h"
#include "media/Microphone.h"
#include "media/PcmFile.h"

namespace media {
namespace {

struct RecordingSink : MicrophoneSink {
    int sinkSampleRate() const override { return 16000; }
    void consumeSamples(const std::int16_t*, std::size_t count) override { heard += count; }
    std::size_t heard = 0;
};

class DesktopAudioTest : public testing::MediaTest {
  protected:
    void SetUp() override {
        MediaTest::SetUp();
        base::Log::captureForTesting();
        const char* before = std::getenv("SDL_AUDIODRIVER");
        hadDriver = before != nullptr;
        if (before) savedDriver = before;
    }
    void TearDown() override {
        DesktopAudio::stop();
        if (hadDriver)
            setenv("SDL_AUDIODRIVER", savedDriver.c_str(), 1);
        else
            unsetenv("SDL_AUDIODRIVER");
        MediaTest::TearDown();
    }
    bool hadDriver = false;
    std::string savedDriver;
};

TEST_F(DesktopAudioTest, DevicesAreUsedWhereTheyExistAndTheSilentSinkStaysWhereNot) {
    struct Case {
        const char* driver;
        bool microphoneFile;
        bool output, capture, microphone;
        const char* warning;  // empty: nothing logged
    };
    const Case cases[] = {
        {"dummy", false, true, true, true, ""},
        // The file the settings name stays the microphone, even with a capture device there.
        {"dummy", true, true, false, true, ""},
        {"no-such-sound-driver", false, false, false, false, "sounds play silently"},
    };
    auto pcm = testing::tone(0.5, 8000);
    ASSERT_TRUE(writePcmFile(path("voice.wav"), pcm.samples, 8000));
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.driver) + (c.microphoneFile ? " with a microphone file" : ""));
        DesktopAudio::stop();
        base::Log::captureForTesting();
        if (c.microphoneFile)
            useMicrophoneFile(path("voice.wav"));
        else
            base::Settings::reloadForTesting();
        Microphone::resetForTesting();
        setenv("SDL_AUDIODRIVER", c.driver, 1);

        auto devices = DesktopAudio::start();
        EXPECT_EQ(devices.output, c.output);
        EXPECT_EQ(devices.capture, c.capture);
        EXPECT_EQ(AudioOutput::shared().isDeviceOutput(), c.output);
        EXPECT_EQ(Microphone::shared().isAvailable(), c.microphone);
        if (*c.warning)
            EXPECT_TRUE(base::Log::containsForTesting(base::LogLevel::Warning, c.warning));
        else
            EXPECT_TRUE(base::Log::capturedForTesting().empty());

        // Whatever the device, a player runs on the clock and finishes.
        auto player = AudioPlayer::createWithContentsOfFile(path("voice.wav"));
        ASSERT_TRUE(player);
        bool finished = false;
        player->setFinished([&](AudioPlayer&, bool ok) { finished = ok; });
        ASSERT_TRUE(player->play());
        run(0.6);
        EXPECT_TRUE(finished);

        // A recorder's sink is taken on when there is a source, and refused cleanly when not.
        RecordingSink sink;
        EXPECT_EQ(Microphone::shared().addSink(&sink), c.microphone);
        Microphone::shared().removeSink(&sink);
    }
    // Stopped, the session is back to the silent sink and no capture device.
    DesktopAudio::stop();
    base::Settings::reloadForTesting();
    Microphone::resetForTesting();
    EXPECT_FALSE(AudioOutput::shared().isDeviceOutput());
    EXPECT_FALSE(Microphone::shared().isAvailable());
}

}  // namespace
}  // namespace media
