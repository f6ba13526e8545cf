#include <gtest/gtest.h>

#include "MediaTestSupport.h"
#include "media/AudioFormat.h"
#include "media/AudioPlayer.h"
#include "media/MediaEncoder.h"
#include "media/PcmFile.h"

namespace media {
namespace {

using testing::MediaTest;
using testing::tone;

class AudioFormatTest : public MediaTest {};

// Every container the app meets, written under a name without a suffix (as course sounds are
// stored), must be recognised from its bytes and decode to the right length and rate.
TEST_F(AudioFormatTest, SuffixlessSoundsAreSniffedAndDecoded) {
    struct Case {
        const char* written;  // name the encoder sees (it picks the container from it)
        ContainerFormat format;
        int rate;
        int channels;
        double tolerance;  // encoders pad the start and end
    };
    const Case cases[] = {
        {"a.wav", ContainerFormat::Wav, 44100, 1, 0.001},
        {"a.aiff", ContainerFormat::Aiff, 22050, 2, 0.001},
        {"a.caf", ContainerFormat::Caf, 44100, 1, 0.001},
        {"a.mp3", ContainerFormat::Mp3, 44100, 2, 0.08},
        {"a.m4a", ContainerFormat::Mp4, 44100, 1, 0.08},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.written);
        PcmBuffer pcm = tone(1.5, c.rate, c.channels);
        std::string file = path(c.written);
        if (c.format == ContainerFormat::Mp3 || c.format == ContainerFormat::Mp4)
            ASSERT_TRUE(MediaEncoder::writeAudio(pcm, file));
        else if (c.format == ContainerFormat::Aiff) {
            // The PCM writer makes mono files only; AIFF is written as the mono mix.
            ASSERT_TRUE(writePcmFile(file, toMono(pcm), c.rate));
            pcm.channels = 1;
        } else
            ASSERT_TRUE(writePcmFile(file, pcm.samples, c.rate));
        std::string suffixless = path(std::string("sound-") + formatName(c.format).data());
        ASSERT_EQ(std::rename(file.c_str(), suffixless.c_str()), 0);

        auto bytes = readFileBytes(suffixless);
        ASSERT_TRUE(bytes);
        EXPECT_EQ(sniffFormat(*bytes), c.format);
        auto decoded = decodeAudio(*bytes);
        ASSERT_TRUE(decoded);
        EXPECT_EQ(decoded->sampleRate, c.rate);
        EXPECT_EQ(decoded->channels, pcm.channels);
        EXPECT_NEAR(decoded->duration(), 1.5, c.tolerance);
        auto player = AudioPlayer::createWithContentsOfFile(suffixless);
        ASSERT_TRUE(player);
        EXPECT_NEAR(player->duration(), 1.5, c.tolerance);
    }
}

TEST_F(AudioFormatTest, DamagedOrForeignBytesTakeTheFailurePath) {
    PcmBuffer pcm = tone(1.0);
    ASSERT_TRUE(writePcmFile(path("good.wav"), pcm.samples, 44100));
    ASSERT_TRUE(MediaEncoder::writeAudio(pcm, path("good.mp3")));
    ASSERT_TRUE(MediaEncoder::writeAudio(pcm, path("good.m4a")));
    auto wav = *readFileBytes(path("good.wav"));
    auto mp3 = *readFileBytes(path("good.mp3"));
    auto m4a = *readFileBytes(path("good.m4a"));

    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<Case> cases = {
        {"empty", {}},
        {"text", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}},
        {"png header", {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13}},
        {"wav header only", std::vector<std::uint8_t>(wav.begin(), wav.begin() + 44)},
        {"wav cut in its header", std::vector<std::uint8_t>(wav.begin(), wav.begin() + 20)},
        {"mp3 cut to 100 bytes", std::vector<std::uint8_t>(mp3.begin(), mp3.begin() + 100)},
        {"m4a cut in half", std::vector<std::uint8_t>(m4a.begin(), m4a.begin() + m4a.size() / 2)},
        {"m4a header only", std::vector<std::uint8_t>(m4a.begin(), m4a.begin() + 40)},
        {"amr magic only", {'#', '!', 'A', 'M', 'R', '\n'}},
        {"amr reserved frame", {'#', '!', 'A', 'M', 'R', '\n', 0x70, 1, 2, 3}},
    };
    // Noise after a valid-looking header must not crash any decoder.
    for (auto* head : {&wav, &mp3, &m4a}) {
        std::vector<std::uint8_t> noisy(head->begin(), head->begin() + 64);
        std::uint32_t x = 12345;
        for (int i = 0; i < 20000; ++i)
            noisy.push_back(std::uint8_t((x = x * 1103515245 + 12345) >> 24));
        cases.push_back({"header then noise", noisy});
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto decoded = decodeAudio(c.bytes);
        // A damaged file either fails or yields a bounded, well-formed buffer; never a crash.
        if (decoded) {
            EXPECT_GT(decoded->sampleRate, 0);
            EXPECT_LE(decoded->duration(), 2.0);
        }
        if (c.bytes.size() < 64) {
            EXPECT_FALSE(decoded);
            EXPECT_EQ(AudioPlayer::createWithData(c.bytes), nullptr);
        }
    }
    EXPECT_EQ(AudioPlayer::createWithContentsOfFile(path("missing")), nullptr);
}

}  // namespace
}  // namespace media
