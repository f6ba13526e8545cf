/*
 * Plays queues of voice items on a manual clock and checks which sounds are heard, in what order,
 * and when the owner is told that the queue has ended. Tests fill the queue, call beginPlay() and
 * sample the player as time moves on. Items are recognised by their length, so the sounds within a
 * test have distinct durations. ClearedLog counts the end reports, and that count also stops the
 * sampling.
 */
#include "src/media/VoiceQueueManager.h"

#include <gtest/gtest.h>

#include "MediaTestWorld.h"
#include "base/FileManager.h"
#include "media/AudioPlayer.h"
#include "src/media/PLEAudioManager.h"

namespace {

struct ClearedLog : VoiceQueueManagerDelegate {
    void didVoiceQueueCleared() override { ++cleared; }
    int cleared = 0;
};

class VoiceQueueManagerTest : public mediatest::MediaTestWorld {
  protected:
    void SetUp() override {
        MediaTestWorld::SetUp();
        queue = VoiceQueueManager::create();
        log = std::make_shared<ClearedLog>();
        queue->setDelegate(log);
    }
    // The length of what the queue's player sounds now (0 when silent): tells the items apart.
    double sounding() const {
        // The player may be null when nothing has been played yet, so it is tested before use.
        const auto& player = queue->audioManager()->player();
        return player && player->isPlaying() ? player->duration() : 0.0;
    }
    // What sounds at each step of `step` seconds, until the queue reports its end.
    std::vector<double> playedLengths(double step, int steps) {
        std::vector<double> heard;
        // Any earlier end report makes this loop return at once with an empty list, so it serves
        // only the first run of a queue in a test. `steps` is the upper bound that keeps a stuck
        // queue from looping forever.
        for (int i = 0; i < steps && log->cleared == 0; ++i) {
            const double now = sounding();
            // A new entry is made only when the length changes. Two neighbouring items of equal
            // length would merge into one, and an item shorter than `step` could be missed.
            if (now > 0 && (heard.empty() || heard.back() != now)) heard.push_back(now);
            run(step);
        }
        return heard;
    }

    std::shared_ptr<VoiceQueueManager> queue;
    std::shared_ptr<ClearedLog> log;
};

TEST_F(VoiceQueueManagerTest, PlaysEveryKindOfItemInOrderThenTellsTheOwnerOnce) {
    const std::string id = "00112233445566778899aabbccddeeff";
    storeResource(id, 1.0);
    // The recording made here becomes the "record.caf" item below: 0.75 s taken from a 10 s supply
    // of sound. Its length is checked more loosely than the others, to 0.05 s.
    microphoneHears(10);
    auto recorder = PLEAudioManager::create();
    recorder->recordWithDelegate({});
    run(0.75);
    recorder->stopRecorder();
    queue->addToQueue(base::Value(id));
    queue->addToQueue(base::Value(toneFile("b.wav", 2.0)));
    queue->addToQueue(base::Value::data(*base::FileManager::readFile(toneFile("c.wav", 0.5))));
    queue->addToQueue(base::Value("record.caf"));
    queue->addToQueue(base::Value());  // nil is ignored
    EXPECT_EQ(queue->voiceQueue().size(), 4u);
    EXPECT_TRUE(queue->containsObject(base::Value(id)));

    queue->beginPlay();
    // The four items last 1.0 + 2.0 + 0.5 + 0.75 = 4.25 s, well inside the 40 steps of 0.25 s,
    // which allow 10 s.
    const auto heard = playedLengths(0.25, 40);
    ASSERT_EQ(heard.size(), 4u);
    EXPECT_NEAR(heard[0], 1.0, 0.01);
    EXPECT_NEAR(heard[1], 2.0, 0.01);
    EXPECT_NEAR(heard[2], 0.5, 0.01);
    EXPECT_NEAR(heard[3], 0.75, 0.05);
    // Extra time after the end, to show that the report does not come a second time.
    run(5);
    EXPECT_EQ(log->cleared, 1);
    EXPECT_TRUE(queue->voiceQueue().empty());
}

TEST_F(VoiceQueueManagerTest, UnplayableItemsAreSkippedInsteadOfHaltingTheQueue) {
    // The bad items stand at the head and, three in a row, between the two good ones, so both the
    // first start and the step to the next item have to skip them.
    queue->addToQueue(base::Value("ffffffffffffffffffffffffffffffff"));  // not downloaded
    queue->addToQueue(base::Value(toneFile("a.wav", 1.0)));
    queue->addToQueue(base::Value::data(base::Bytes{1, 2, 3}));  // not a sound
    queue->addToQueue(base::Value(scratch + "/missing.wav"));
    queue->addToQueue(base::Value("../../not-an-id"));
    queue->addToQueue(base::Value(toneFile("b.wav", 0.5)));
    queue->beginPlay();
    const auto heard = playedLengths(0.1, 40);
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_NEAR(heard[0], 1.0, 0.01);
    EXPECT_NEAR(heard[1], 0.5, 0.01);
    run(1);
    EXPECT_EQ(log->cleared, 1);
}

TEST_F(VoiceQueueManagerTest, AQueueOfOnlyBadItemsEndsAfterBeginPlayReturns) {
    queue->addToQueue(base::Value("ffffffffffffffffffffffffffffffff"));
    queue->addToQueue(base::Value("record.caf"));  // nothing recorded
    queue->beginPlay();
    EXPECT_EQ(log->cleared, 0) << "the owner hears of the end only after its own call returns";
    // Runs what beginPlay() left waiting in the loop. An owner may therefore safely finish its own
    // work after the call before the report arrives.
    base::RunLoop::main().runUntilIdle();
    EXPECT_EQ(log->cleared, 1);
    EXPECT_TRUE(queue->voiceQueue().empty());
}

TEST_F(VoiceQueueManagerTest, AnItemPutAtTheHeadDuringPlayPlaysNextAndTheCurrentOneOnce) {
    queue->addToQueue(base::Value(toneFile("a.wav", 1.0)));
    queue->addToQueue(base::Value(toneFile("b.wav", 0.5)));
    queue->beginPlay();
    run(0.4);
    // At 0.4 s the 1.0 s sound is still playing and still holds the front of the queue, so the new
    // item goes behind it. Placed before it, the current sound would be played twice.
    queue->addToQueueHead(base::Value(toneFile("c.wav", 2.0)));
    const auto heard = playedLengths(0.1, 60);
    ASSERT_EQ(heard.size(), 3u);
    EXPECT_NEAR(heard[0], 1.0, 0.01);
    EXPECT_NEAR(heard[1], 2.0, 0.01) << "the newcomer, right after the sound that was playing";
    EXPECT_NEAR(heard[2], 0.5, 0.01);
    EXPECT_EQ(log->cleared, 1);

    // Idle, the head really is the front.
    queue->addToQueue(base::Value(toneFile("d.wav", 0.5)));
    queue->addToQueueHead(base::Value(toneFile("e.wav", 1.5)));
    // The end was already reported once, so playedLengths() would return nothing here; the player
    // is read directly instead, as the sound starts within beginPlay().
    queue->beginPlay();
    EXPECT_NEAR(sounding(), 1.5, 0.01);
}

TEST_F(VoiceQueueManagerTest, StopKeepsTheItemsAndTellsNobody) {
    queue->addToQueue(base::Value(toneFile("a.wav", 1.0)));
    queue->addToQueue(base::Value(toneFile("b.wav", 0.5)));
    queue->beginPlay();
    run(0.5);
    queue->stopplay();
    // Long enough for both items to have finished, had the stop let the queue move on. The item
    // that was playing is still counted in the queue.
    run(3);
    EXPECT_EQ(log->cleared, 0);
    EXPECT_EQ(queue->voiceQueue().size(), 2u);
    queue->beginPlay();
    EXPECT_NEAR(sounding(), 1.0, 0.01) << "the stopped item plays again from the start";

    queue->clearQueue();
    EXPECT_TRUE(queue->voiceQueue().empty());
    EXPECT_GT(sounding(), 0) << "clearing leaves the sound playing";
    // Just over the 1.0 s of the sound that clearing left playing. Its end finds the queue empty
    // and brings the one report that the stop had not caused.
    run(1.1);
    EXPECT_EQ(log->cleared, 1);
}

}  // namespace
