/*
 * Checks timers against a clock that moves only when a test says so, which makes fire times exact.
 * The fixture notes the start time, and recorded fires are relative to it, so the expected numbers
 * read as seconds into the test. Running the loop for a while moves the clock and fires what falls
 * due; advancing the clock alone runs no callback, which imitates a busy loop.
 */
#include "base/Timer.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "base/Clock.h"
#include "testing/TestWorld.h"

namespace base {
namespace {

class TimerTest : public TestWorld {
  protected:
    void SetUp() override {
        TestWorld::SetUp();
        // Read after the base SetUp(), so that it comes from the clock this test will use.
        start = clock->now();
    }
    // Clock times (relative to the start) at which the timer's callback ran.
    Timer::Callback recorder() {
        // The callback writes into the fixture through this, so a repeating timer must be
        // invalidated before the test ends.
        return [this](Timer&) { firedAt.push_back(clock->now() - start); };
    }
    double start = 0;
    std::vector<double> firedAt;
};

TEST_F(TimerTest, RepeatingTimerFiresEveryIntervalUntilInvalidated) {
    auto timer = Timer::scheduledTimer(1.0, true, recorder());
    RunLoop::main().runFor(3.5);
    EXPECT_EQ(firedAt, (std::vector<double>{1, 2, 3}));
    EXPECT_DOUBLE_EQ(timer->fireDate(), start + 4);
    EXPECT_TRUE(timer->isValid());
    timer->invalidate();
    EXPECT_FALSE(timer->isValid());
    RunLoop::main().runFor(10);
    EXPECT_EQ(firedAt.size(), 3u);
}

TEST_F(TimerTest, OneShotFiresOnceAndIsReleasedByTheLoop) {
    auto captured = std::make_shared<int>(0);
    std::weak_ptr<int> watchCapture = captured;
    std::weak_ptr<Timer> watchTimer;
    {
        auto timer = Timer::scheduledTimer(
            2.0, false,
            [this, captured](Timer& t) {
                firedAt.push_back(clock->now() - start);
                EXPECT_EQ(t.userInfo()["kind"].stringValue(), "countdown");
            },
            Value::dictionary({{"kind", "countdown"}}));
        watchTimer = timer;
        // Leaves the callback's copy as the only owner, so watchCapture expires exactly when the
        // callback is destroyed.
        captured.reset();
    }
    EXPECT_FALSE(watchTimer.expired());  // the loop holds a scheduled timer
    RunLoop::main().runFor(10);
    EXPECT_EQ(firedAt, (std::vector<double>{2}));
    EXPECT_TRUE(watchTimer.expired());
    EXPECT_TRUE(watchCapture.expired());
}

TEST_F(TimerTest, RepeatingTimerKeepsItsRhythmAndSkipsMissedFires) {
    auto timer = Timer::scheduledTimer(1.0, true, recorder());
    // The loop was busy for 3.5 s: one late fire, then back on the original beat.
    clock->advance(3.5);
    RunLoop::main().runUntilIdle();
    // The fires due at 1, 2 and 3 are merged into a single one at 3.5.
    EXPECT_EQ(firedAt, (std::vector<double>{3.5}));
    EXPECT_DOUBLE_EQ(timer->fireDate(), start + 4);
    RunLoop::main().runFor(1.0);
    // The second time is 4: the beat still counts from the start, not from the late fire, which
    // would give 4.5.
    EXPECT_EQ(firedAt, (std::vector<double>{3.5, 4.5 - 0.5}));
    timer->invalidate();
}

TEST_F(TimerTest, ShortIntervalsDoNotDriftOverALongRun) {
    int ticks = 0;
    auto timer = Timer::scheduledTimer(0.01, true, [&](Timer&) { ++ticks; });
    RunLoop::main().runFor(60);
    // 60 / 0.01 = 6000. Rounding errors that added up, or a small delay at each fire, could push
    // the last tick past the end of the run.
    EXPECT_EQ(ticks, 6000);
    EXPECT_DOUBLE_EQ(timer->fireDate(), start + 60.01);
    timer->invalidate();
}

TEST_F(TimerTest, DistantFutureFireDatePausesAndANearDateResumes) {
    auto timer = Timer::scheduledTimer(6.0, true, recorder());
    RunLoop::main().runFor(6);
    // A pause, not a stop: the timer stays valid and can be given a new date later.
    timer->setFireDate(Timer::distantFuture());
    RunLoop::main().runFor(100);
    EXPECT_EQ(firedAt, (std::vector<double>{6}));
    EXPECT_TRUE(timer->isValid());

    timer->setFireDate(clock->now() + 2);  // resume at 108, then every 6 s
    RunLoop::main().runFor(13);
    // The clock stands at 106 when the date is set, so the run ends at 119: 108 and 114 fall
    // inside it, 120 does not.
    EXPECT_EQ(firedAt, (std::vector<double>{6, 108, 114}));
    timer->invalidate();
}

TEST_F(TimerTest, InvalidateInsideTheCallbackStopsIt) {
    int count = 0;
    auto captured = std::make_shared<int>(0);
    std::weak_ptr<int> watch = captured;
    // The returned pointer is dropped at once, so only the loop keeps this timer alive until it
    // invalidates itself.
    Timer::scheduledTimer(1.0, true, [&count, captured](Timer& t) {
        if (++count == 3) t.invalidate();
    });
    captured.reset();
    RunLoop::main().runFor(10);
    EXPECT_EQ(count, 3);
    EXPECT_TRUE(watch.expired());  // callback and timer released
}

TEST_F(TimerTest, CallbackMayMoveItsOwnNextFire) {
    auto timer = Timer::scheduledTimer(1.0, true, [this](Timer& t) {
        firedAt.push_back(clock->now() - start);
        // The date set inside the callback wins over the normal next beat. The fire at 1 moves the
        // next to 6, and the 1 second interval goes on from there with 7 and 8.
        if (firedAt.size() == 1) t.setFireDate(clock->now() + 5);
    });
    RunLoop::main().runFor(8);
    EXPECT_EQ(firedAt, (std::vector<double>{1, 6, 7, 8}));
    timer->invalidate();
}

TEST_F(TimerTest, FireRunsNowWithoutChangingARepeatingSchedule) {
    auto repeating = Timer::scheduledTimer(1.0, true, recorder());
    clock->advance(0.5);
    repeating->fire();
    RunLoop::main().runFor(0.5);
    // The extra fire at 0.5 is recorded, yet the scheduled one still comes at 1, not at 1.5.
    EXPECT_EQ(firedAt, (std::vector<double>{0.5, 1}));
    repeating->invalidate();
    repeating->fire();  // invalid: nothing
    EXPECT_EQ(firedAt.size(), 2u);

    firedAt.clear();
    auto once = Timer::scheduledTimer(1.0, false, recorder());
    // Firing a one-shot timer by hand uses it up: it turns invalid, and its scheduled time passes
    // without a second call.
    once->fire();
    EXPECT_FALSE(once->isValid());
    RunLoop::main().runFor(5);
    EXPECT_EQ(firedAt.size(), 1u);
}

TEST_F(TimerTest, UnscheduledTimerWaitsForSchedule) {
    // Its fire date is 1, but no loop knows the timer yet, so 5 seconds pass without a fire.
    auto timer = Timer::create(1.0, false, recorder());
    RunLoop::main().runFor(5);
    EXPECT_TRUE(firedAt.empty());
    // The fire date was set when the timer was made; it is already past, so it fires at once.
    timer->schedule();
    timer->schedule();  // twice: still one fire
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(firedAt, (std::vector<double>{5}));
}

TEST_F(TimerTest, ZeroIntervalIsRaisedToTheMinimum) {
    int count = 0;
    auto timer = Timer::scheduledTimer(0, true, [&](Timer&) { ++count; });
    // With a true zero interval the timer would be due again at the same instant, and the loop
    // could not get past it.
    EXPECT_EQ(timer->timeInterval(), Timer::kMinimumInterval);
    RunLoop::main().runFor(Timer::kMinimumInterval * 10);
    EXPECT_EQ(count, 10);
    timer->invalidate();
}

}  // namespace
}  // namespace base
