/*
 * Checks that a movie player keeps picture and sound together, and that a soundless film still
 * runs to its end while the output stays silent. The long test makes its film with ffmpeg, plays
 * it in small clock steps and notes when the picture turns white, while the shared audio output
 * captures what is played. Both lists of times count from the same clock reading taken before
 * capture starts, so they can be compared pair by pair. Capture has to start before play() and
 * stop before the samples are examined.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "MediaTestSupport.h"
#include "base/NotificationCenter.h"
#include "gfx/Image.h"
#include "media/AudioOutput.h"
#include "media/MediaEncoder.h"
#include "media/MoviePlayerController.h"

namespace media {
namespace {

using testing::MediaTest;
using Player = MoviePlayerController;

// A minute of film, 25 frames a second: black, with a white flash of five frames and a 1 kHz
// tone burst of the same 0.2 s every 183 frames (7.32 s) from the 25th frame (1 s) on.
constexpr double kFirstFlash = 1.0;
constexpr double kFlashPeriod = 7.32;

bool makeSyncFilm(const std::string& path) {
    // The single quotes inside the double-quoted filters reach ffmpeg itself, which would
    // otherwise take the commas in the expressions as separators between filters.
    std::string cmd =
        "ffmpeg -v error -nostdin -y "
        "-f lavfi -i \"color=c=black:s=160x120:r=25:d=60,"
        "drawbox=c=white:t=fill:enable='gte(n,25)*lt(mod(n-25,183),5)'\" "
        "-f lavfi -i "
        "\"aevalsrc='gte(t,1)*lt(mod(t-1,7.32),0.2)*0.6*sin(2*PI*1000*t)':s=44100:d=60\" "
        "-c:v libx264 -preset ultrafast -pix_fmt yuv420p -c:a aac -b:a 96k -shortest '" +
        path + "' > /dev/null 2>&1";
    return std::system(cmd.c_str()) == 0;
}

// Clock times (from `origin`) where the sound rises out of at least 0.3 s of silence.
std::vector<double> soundOnsets(const AudioOutput& out, double origin) {
    std::vector<double> onsets;
    const auto& s = out.captured();
    const int rate = out.captureRate() > 0 ? out.captureRate() : 8000;
    const auto quiet = std::size_t(0.3 * rate);
    // Starting with the silence already full lets a sound in the very first sample count as an
    // onset.
    std::size_t silent = quiet;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (std::fabs(s[i]) > 0.1f) {
            // The tone dips under the threshold at each zero crossing, but only for a few samples.
            // At 8000 Hz it takes 2400 quiet samples to arm the next onset, so one burst gives one
            // entry.
            if (silent >= quiet)
                onsets.push_back(out.captureStartTime() + double(i) / rate - origin);
            silent = 0;
        } else {
            ++silent;
        }
    }
    return onsets;
}

bool isBright(const gfx::ImagePtr& frame) {
    // A missing frame counts as dark; otherwise the centre of the 160x120 picture decides.
    return frame && frame->colorAt(gfx::Point(80, 60)).r > 0.5;
}

class MovieSoundTest : public MediaTest {
  protected:
    void SetUp() override {
        MediaTest::SetUp();
        base::NotificationCenter::resetForTesting();
    }
    // Runs even when an ASSERT has left the test early, so a capture on the shared output does not
    // carry over into the next test.
    void TearDown() override {
        AudioOutput::shared().stopCapture();
        MediaTest::TearDown();
    }
};

TEST_F(MovieSoundTest, PictureAndSoundStayTogetherThroughPauseAndSeekOverAMinute) {
    ASSERT_TRUE(makeSyncFilm(path("sync.mp4")));
    const double start = clock->now();
    AudioOutput::shared().startCapture(8000);
    auto player = Player::create(path("sync.mp4"));
    player->setShouldAutoplay(false);
    player->prepareToPlay();
    ASSERT_TRUE(player->isPreparedToPlay());
    ASSERT_TRUE(player->hasSound());
    bool finished = false;
    auto token = base::NotificationCenter::defaultCenter().addObserver(
        Player::kPlaybackDidFinishNotification,
        [&](const base::Notification&) { finished = true; });

    player->play();
    std::vector<double> flashes;
    bool bright = false, paused = false, sought = false;
    double pausedAt = 0;
    // The 90 s cap leaves room above the expected 73.5 s and ends the loop if the finish
    // notification never comes.
    while (!finished && clock->now() - start < 90) {
        run(0.005);
        bool now = isBright(player->currentFrame());
        // Only the change from dark to bright is noted, so a flash lasting many 5 ms steps counts
        // once.
        if (now && !bright) flashes.push_back(clock->now() - start);
        bright = now;
        // A pause of 2.5 s between two flashes: picture, sound and played time all stand still.
        if (!paused && player->currentPlaybackTime() >= 20.0) {
            player->pause();
            pausedAt = player->currentPlaybackTime();
            run(2.5);
            EXPECT_DOUBLE_EQ(player->currentPlaybackTime(), pausedAt);
            player->play();
            paused = true;
        }
        // A seek back from 40 s to 29 s plays two flashes again.
        if (!sought && player->currentPlaybackTime() >= 40.0) {
            // Both ends of the jump lie in dark, silent stretches, so no flash is cut. The ones at
            // 30.28 s and 37.6 s come round again.
            player->setCurrentPlaybackTime(29.0);
            sought = true;
        }
    }
    ASSERT_TRUE(finished);
    AudioOutput::shared().stopCapture();
    // Played: 60 s of film, 11 s of it twice, and the pause.
    EXPECT_NEAR(clock->now() - start, 60 + 11 + 2.5, 0.05);
    EXPECT_DOUBLE_EQ(player->currentPlaybackTime(), player->duration());

    const auto sounds = soundOnsets(AudioOutput::shared(), start);
    // Nine flashes lie in the film, from 1 s to 1 + 8 * 7.32 = 59.56 s, and the seek repeats two.
    // Equal counts also keep the indexing below in range.
    ASSERT_EQ(flashes.size(), 11u);
    ASSERT_EQ(sounds.size(), flashes.size());
    double worst = 0;
    for (std::size_t i = 0; i < flashes.size(); ++i) {
        SCOPED_TRACE("flash " + std::to_string(i) + " at " + std::to_string(flashes[i]));
        EXPECT_NEAR(flashes[i], sounds[i], 0.04);
        worst = std::max(worst, std::fabs(flashes[i] - sounds[i]));
    }
    // The first flash comes at its own time in the film.
    EXPECT_NEAR(flashes[0], kFirstFlash, 0.04);
    EXPECT_NEAR(flashes[1], kFirstFlash + kFlashPeriod, 0.04);
    RecordProperty("worstDriftMs", int(worst * 1000));
}

TEST_F(MovieSoundTest, AFilmWithoutSoundKeepsItsOwnClockAndTheOutputStaysSilent) {
    ASSERT_TRUE(MediaEncoder::writeVideo(path("silent.mp4"), 160, 120, 10, 1.0));
    const double start = clock->now();
    AudioOutput::shared().startCapture(8000);
    auto player = Player::create(path("silent.mp4"));
    player->setShouldAutoplay(false);
    player->prepareToPlay();
    ASSERT_TRUE(player->isPreparedToPlay());
    EXPECT_FALSE(player->hasSound());
    player->play();
    run(0.5);
    EXPECT_NEAR(player->currentPlaybackTime(), 0.5, 1e-6);
    run(1.0);
    EXPECT_EQ(player->playbackState(), MoviePlaybackState::Stopped);
    AudioOutput::shared().stopCapture();
    // Silence is captured too: 1.5 s of clock time should give about 12000 samples.
    EXPECT_NEAR(double(AudioOutput::shared().captured().size()) / 8000, clock->now() - start, 0.01);
    for (float s : AudioOutput::shared().captured()) ASSERT_EQ(s, 0.0f);
}

}  // namespace
}  // namespace media
