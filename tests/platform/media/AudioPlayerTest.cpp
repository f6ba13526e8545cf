/*
 * Plays generated tones through AudioPlayer on a manual clock and checks when players finish, to
 * within a microsecond. makePlayer writes an 8 kHz WAV file, opens it and installs a finish
 * handler that appends to finishes; run then moves the clock and the tests compare the entries
 * with the time since SetUp. Players in one test share that list, the clock and the single
 * AudioOutput, so expected times include pauses and earlier plays. The closing session test stands
 * apart and only switches AudioSession categories.
 */
#include <gtest/gtest.h>

#include "MediaTestSupport.h"
#include "media/AudioOutput.h"
#include "media/AudioPlayer.h"
#include "media/PcmFile.h"

namespace media {
namespace {

using testing::MediaTest;
using testing::tone;

class AudioPlayerTest : public MediaTest {
  protected:
    // Two players alive in one test need different names: the name is both the file written and
    // the label that tells their finishes apart.
    std::shared_ptr<AudioPlayer> makePlayer(double seconds, const std::string& name = "s.wav") {
        auto pcm = tone(seconds, 8000);
        EXPECT_TRUE(writePcmFile(path(name), pcm.samples, 8000));
        auto player = AudioPlayer::createWithContentsOfFile(path(name));
        EXPECT_TRUE(player);
        player->setFinished([this, name](AudioPlayer&, bool ok) {
            finishes.push_back({name, clock->now() - start, ok});
        });
        return player;
    }
    void SetUp() override {
        // The base SetUp replaces the run loop's clock, so start can only be read after it.
        MediaTest::SetUp();
        start = clock->now();
    }
    struct Finish {
        std::string name;
        // Seconds since SetUp, not since play, so time spent paused counts too.
        double at;
        bool ok;
    };
    double start = 0;
    std::vector<Finish> finishes;
};

TEST_F(AudioPlayerTest, FinishesAtTheClockTimeOfItsLength) {
    auto player = makePlayer(2.5);
    EXPECT_TRUE(player->prepareToPlay());
    EXPECT_TRUE(player->play());
    EXPECT_TRUE(player->isPlaying());
    run(1.0);
    EXPECT_NEAR(player->currentTime(), 1.0, 1e-6);
    run(1.49);
    EXPECT_TRUE(finishes.empty());
    // The clock goes from 2.49 to 2.51, yet the finish must be stamped 2.5: the callback runs at
    // its due time, not at the end of the step.
    run(0.02);
    ASSERT_EQ(finishes.size(), 1u);
    EXPECT_NEAR(finishes[0].at, 2.5, 1e-6);
    EXPECT_TRUE(finishes[0].ok);
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(player->currentTime(), 0.0);
    EXPECT_EQ(AudioOutput::shared().activeCount(), 0u);
}

TEST_F(AudioPlayerTest, PauseHoldsThePositionAndStopNeverCallsFinished) {
    auto player = makePlayer(2.0);
    player->play();
    run(0.5);
    player->pause();
    run(10);
    EXPECT_NEAR(player->currentTime(), 0.5, 1e-6);
    EXPECT_TRUE(finishes.empty());
    player->play();
    run(1.4);
    EXPECT_TRUE(finishes.empty());
    run(0.1);
    ASSERT_EQ(finishes.size(), 1u);
    // 0.5 s played, 10 s paused and the remaining 1.5 s make 12.
    EXPECT_NEAR(finishes[0].at, 10 + 2.0, 1e-6);

    player->play();
    run(1.0);
    player->stop();
    // Only 1 s of sound was left, so 5 s is long enough for a finish that stop failed to cancel to
    // show up.
    run(5);
    EXPECT_EQ(finishes.size(), 1u);
    EXPECT_FALSE(player->isPlaying());
}

TEST_F(AudioPlayerTest, SeekingMovesTheFinish) {
    auto player = makePlayer(3.0);
    player->play();
    run(0.5);
    player->setCurrentTime(2.0);
    run(0.99);
    EXPECT_TRUE(finishes.empty());
    EXPECT_NEAR(player->currentTime(), 2.99, 1e-6);
    run(0.02);
    ASSERT_EQ(finishes.size(), 1u);
    // 0.5 s before the seek plus the 1.0 s from 2.0 to 3.0.
    EXPECT_NEAR(finishes[0].at, 1.5, 1e-6);
    // Seeking while stopped is where the next play starts; a seek past the end is clamped to it,
    // and playing from the end starts over rather than finishing at once.
    player->setCurrentTime(99);
    EXPECT_NEAR(player->currentTime(), 3.0, 1e-6);
    player->play();
    run(2.9);
    EXPECT_EQ(finishes.size(), 1u);
    run(0.2);
    EXPECT_EQ(finishes.size(), 2u);
}

TEST_F(AudioPlayerTest, LoopsPlayTheGivenNumberOfExtraTimes) {
    auto player = makePlayer(1.0);
    player->setNumberOfLoops(2);
    player->play();
    run(1.25);
    // The position is counted within the current pass: 1.25 s into a 1 s sound reads 0.25.
    EXPECT_NEAR(player->currentTime(), 0.25, 1e-6);
    player->pause();
    run(3);
    player->play();  // resumes in the second of three passes
    run(1.74);
    EXPECT_TRUE(finishes.empty());
    run(0.02);
    ASSERT_EQ(finishes.size(), 1u);
    EXPECT_NEAR(finishes[0].at, 3 + 3.0, 1e-6);

    auto forever = makePlayer(0.5, "forever.wav");
    forever->setNumberOfLoops(-1);
    forever->play();
    // 200 passes of 0.5 s and 0.2 s of the next; a negative count has no last pass.
    run(100.2);
    EXPECT_TRUE(forever->isPlaying());
    EXPECT_NEAR(forever->currentTime(), 0.2, 1e-6);
    EXPECT_EQ(finishes.size(), 1u);
}

TEST_F(AudioPlayerTest, TwoPlayersMixAndFinishIndependently) {
    auto a = makePlayer(1.0, "a.wav");
    auto b = makePlayer(2.0, "b.wav");
    a->setVolume(0.5);
    b->setVolume(7);  // clamped
    EXPECT_EQ(b->volume(), 1.0f);
    a->play();
    run(0.5);
    b->play();
    EXPECT_EQ(AudioOutput::shared().activeCount(), 2u);
    // The mix over the next 10 ms holds both tones: louder than either alone.
    auto both = AudioOutput::shared().render(clock->now(), 80, 8000);
    float peakBoth = 0;
    for (float s : both) peakBoth = std::max(peakBoth, std::abs(s));
    // At half volume a peaks near 0.25 and b alone near 0.5, so a peak clearly above 0.5 needs
    // both.
    EXPECT_GT(peakBoth, 0.5f);
    run(3);
    ASSERT_EQ(finishes.size(), 2u);
    EXPECT_EQ(finishes[0].name, "a.wav");
    EXPECT_NEAR(finishes[0].at, 1.0, 1e-6);
    EXPECT_EQ(finishes[1].name, "b.wav");
    EXPECT_NEAR(finishes[1].at, 2.5, 1e-6);
    auto silence = AudioOutput::shared().render(clock->now(), 80, 8000);
    for (float s : silence) EXPECT_EQ(s, 0.0f);
}

TEST_F(AudioPlayerTest, ADroppedPlayerStopsWithoutACallback) {
    {
        auto player = makePlayer(1.0);
        player->play();
        run(0.3);
    }
    // Runs past the 1.0 s mark where the dropped player would have finished; the output must not
    // have kept it alive.
    run(2);
    EXPECT_TRUE(finishes.empty());
    EXPECT_EQ(AudioOutput::shared().activeCount(), 0u);
}

TEST_F(AudioPlayerTest, FinishedMayReleaseThePlayer) {
    auto player = makePlayer(0.2);
    // Replaces makePlayer's handler. The test's own reference goes away while the player is still
    // inside its callback, so the player must not touch freed state afterwards.
    player->setFinished([&player](AudioPlayer&, bool) { player.reset(); });
    player->play();
    run(1);
    EXPECT_EQ(player, nullptr);
}

TEST(AudioSessionTest, CategoriesDecideWhetherRecordingIsAllowed) {
    auto& session = AudioSession::sharedInstance();
    // The session is one shared object and this test has no MediaTest fixture to reset it.
    AudioSession::resetForTesting();
    EXPECT_EQ(session.category(), AudioSession::Category::SoloAmbient);
    EXPECT_FALSE(session.canRecord());
    session.setCategory(AudioSession::Category::PlayAndRecord, AudioSession::DefaultToSpeaker);
    EXPECT_TRUE(session.canRecord());
    EXPECT_TRUE(session.routesToSpeaker());
    // Leaving out the options clears the earlier speaker option instead of keeping it.
    session.setCategory(AudioSession::Category::PlayAndRecord);
    EXPECT_FALSE(session.routesToSpeaker());
    session.setCategory(AudioSession::Category::Playback);
    EXPECT_FALSE(session.canRecord());
}

}  // namespace
}  // namespace media
