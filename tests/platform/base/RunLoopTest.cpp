#include "base/RunLoop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "base/Clock.h"
#include "testing/TestWorld.h"

namespace base {
namespace {

class RunLoopTest : public TestWorld {
  protected:
    RunLoop& loop() { return RunLoop::main(); }
};

TEST_F(RunLoopTest, DelayedTasksRunByDueTimeThenPostingOrder) {
    struct Task {
        std::string name;
        double delay;  // < 0: post()
    };
    struct Case {
        std::string label;
        std::vector<Task> tasks;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"by due time", {{"c", 3}, {"a", 1}, {"b", 2}}, "abc"},
        {"same due: post order", {{"a", 1}, {"b", 1}, {"c", 1}}, "abc"},
        {"posted before delayed", {{"d", 0}, {"p", -1}, {"q", -1}}, "pqd"},
        {"zero delay keeps order", {{"a", 0}, {"b", 0}}, "ab"},
        {"negative and NaN delays count as zero",
         {{"a", 0.5}, {"n", std::nan("")}, {"z", -0.0}},
         "nza"},
    };
    for (const auto& c : cases) {
        clock = &resetAllForTesting();
        std::string order;
        for (const auto& t : c.tasks) {
            auto task = [&order, name = t.name] { order += name; };
            if (t.delay < 0)
                loop().post(task);
            else
                loop().postDelayed(t.delay, task);
        }
        loop().runFor(10);
        EXPECT_EQ(order, c.expected) << c.label;
    }
}

TEST_F(RunLoopTest, CancelByIdAndByOwner) {
    int ownerA = 0, ownerB = 0;
    std::string order;
    auto add = [&](const char* name, double delay, const void* owner) {
        return loop().postDelayed(
            delay, [&order, name] { order += name; }, owner);
    };
    const TaskId a1 = add("a", 1, &ownerA);
    add("b", 2, &ownerB);
    add("A", 3, &ownerA);
    const TaskId n = add("n", 4, nullptr);
    add("N", 5, nullptr);

    EXPECT_TRUE(loop().isPending(a1));
    loop().cancel(a1);
    EXPECT_FALSE(loop().isPending(a1));
    loop().cancel(a1);      // twice: nothing
    loop().cancel(999999);  // unknown: nothing
    loop().cancelAll(&ownerA);
    loop().cancelAll(nullptr);  // not "every unowned task"
    loop().runFor(4);
    EXPECT_EQ(order, "bn");
    EXPECT_FALSE(loop().isPending(n));  // ran
    loop().runFor(1);
    EXPECT_EQ(order, "bnN");
}

TEST_F(RunLoopTest, CancelInsideTaskStopsALaterTaskDueAtTheSameTime) {
    std::string order;
    TaskId second = 0;
    loop().postDelayed(1, [&] {
        order += "1";
        loop().cancel(second);
    });
    second = loop().postDelayed(1, [&] { order += "2"; });
    loop().runFor(1);
    EXPECT_EQ(order, "1");
}

TEST_F(RunLoopTest, RunForJumpsToEachDueTimeAndEndsExactly) {
    const double start = clock->now();
    std::vector<double> ranAt;
    auto record = [&] { ranAt.push_back(clock->now() - start); };
    loop().postDelayed(0.5, record);
    loop().postDelayed(2.0, record);   // exactly at the end: runs
    loop().postDelayed(2.25, record);  // after the end: waits
    loop().postDelayed(1.0, [&] {
        record();
        loop().postDelayed(0, record);    // due now: runs in this runFor
        loop().postDelayed(0.5, record);  // due at 1.5: runs too
        loop().postDelayed(5, record);    // beyond: waits
    });
    loop().runFor(2.0);
    EXPECT_EQ(ranAt, (std::vector<double>{0.5, 1.0, 1.0, 1.5, 2.0}));
    EXPECT_EQ(clock->now(), start + 2.0);
    loop().runFor(0.25);
    EXPECT_EQ(ranAt.size(), 6u);
    EXPECT_EQ(clock->now(), start + 2.25);
}

TEST_F(RunLoopTest, RunForCountsChainedShortDelaysDespiteRounding) {
    // Twenty chained 0.055 s steps add up to a little more than 1.1 in floating point.
    int ticks = 0;
    std::function<void()> tick = [&] {
        if (++ticks < 20) loop().postDelayed(0.055, tick);
    };
    loop().postDelayed(0.055, tick);
    loop().runFor(1.1);
    EXPECT_EQ(ticks, 20);
}

TEST_F(RunLoopTest, RunUntilIdleRunsWhatIsReadyWithoutMovingTheClock) {
    const double start = clock->now();
    std::string order;
    loop().post([&] {
        order += "a";
        loop().post([&] { order += "c"; });
    });
    loop().postDelayed(0, [&] { order += "b"; });
    loop().postDelayed(1, [&] { order += "x"; });
    EXPECT_EQ(loop().runUntilIdle(), 3u);
    EXPECT_EQ(order, "acb");
    EXPECT_EQ(clock->now(), start);
    clock->advance(1);
    EXPECT_EQ(loop().runUntilIdle(), 1u);
    EXPECT_EQ(order, "acbx");
    EXPECT_EQ(loop().runUntilIdle(), 0u);
}

TEST_F(RunLoopTest, PostsFromOtherThreadsArriveInOrderAndWakeRunUntil) {
    std::vector<int> got;
    std::atomic<bool> ranOnWorker{false};
    std::atomic<bool> waiting{false};
    std::thread worker([&] {
        // Posts once the main thread is in runUntil, so the posts have to wake it.
        while (!waiting) std::this_thread::yield();
        ranOnWorker = !loop().isMainThread();
        for (int i = 0; i < 100; ++i) loop().post([&got, i] { got.push_back(i); });
    });
    EXPECT_TRUE(loop().runUntil(
        [&] {
            waiting = true;
            return got.size() == 100;
        },
        10));
    worker.join();
    EXPECT_TRUE(ranOnWorker);
    EXPECT_TRUE(loop().isMainThread());
    for (int i = 0; i < 100; ++i) ASSERT_EQ(got[i], i);
}

TEST_F(RunLoopTest, RunUntilStopsAsSoonAsTheConditionHoldsOrTimesOut) {
    int ran = 0;
    loop().post([&] { ++ran; });
    loop().post([&] { ++ran; });
    EXPECT_TRUE(loop().runUntil([&] { return ran == 1; }, 1));
    EXPECT_EQ(ran, 1);  // the second task is still queued
    EXPECT_FALSE(loop().runUntil([] { return false; }, 0.05));
    EXPECT_EQ(ran, 2);
    // A manual clock is not moved by waiting.
    const double before = clock->now();
    loop().postDelayed(1, [&] { ++ran; });
    EXPECT_FALSE(loop().runUntil([&] { return ran == 3; }, 0.05));
    EXPECT_EQ(clock->now(), before);
}

TEST_F(RunLoopTest, RunUntilSeesAManualClockMovedByAnotherThread) {
    bool fired = false;
    std::atomic<bool> waiting{false};
    loop().postDelayed(5, [&] { fired = true; });
    std::thread mover([&] {
        while (!waiting) std::this_thread::yield();
        clock->advance(5);
    });
    EXPECT_TRUE(loop().runUntil(
        [&] {
            waiting = true;
            return fired;
        },
        10));
    mover.join();
}

TEST_F(RunLoopTest, RunReturnsOnQuitFromATaskOrAnotherThread) {
    bool after = false;
    loop().post([&] { loop().quit(); });
    loop().post([&] { after = true; });
    loop().run();
    EXPECT_FALSE(after);  // quit stops before the next task
    loop().runUntilIdle();
    EXPECT_TRUE(after);

    // Quits once run() has started (it ran the first task): the quit has to reach a running loop.
    std::atomic<bool> running{false};
    loop().post([&] { running = true; });
    std::thread quitter([&] {
        while (!running) std::this_thread::yield();
        loop().quit();
    });
    loop().run();
    EXPECT_TRUE(running);
    quitter.join();
}

// Work that never stops coming (here a task that posts itself again) still lets the turn end,
// so the app draws its frames during a burst.
TEST_F(RunLoopTest, RunEndsTheTurnWhileReadyWorkKeepsComing) {
    int chained = 0;
    int chainedAtEnd = -1;
    std::function<void()> again = [&] {
        if (++chained < 5'000'000 && chainedAtEnd < 0) loop().post(again);
    };
    auto id = loop().addEndOfTurnObserver([&] {
        if (chainedAtEnd < 0) chainedAtEnd = chained;
        loop().quit();
    });
    loop().post(again);
    loop().run();
    loop().removeEndOfTurnObserver(id);
    EXPECT_GT(chainedAtEnd, 0);
    EXPECT_LT(chainedAtEnd, 5'000'000) << "the turn ended only once the chain had run out";
    loop().runUntilIdle();
}

TEST_F(RunLoopTest, SystemClockRunForWaitsForReal) {
    loop().setClock(std::make_shared<SystemClock>());
    EXPECT_FALSE(loop().clock().isManual());
    bool fired = false, late = false;
    loop().postDelayed(0.02, [&] { fired = true; });
    loop().postDelayed(60, [&] { late = true; });
    loop().runFor(0.1);
    EXPECT_TRUE(fired);
    EXPECT_FALSE(late);
}

TEST_F(RunLoopTest, ResetDropsPendingTasksAndInstallsAFreshClock) {
    auto captured = std::make_shared<int>(1);
    std::weak_ptr<int> watch = captured;
    bool ran = false;
    loop().post([captured, &ran] { ran = true; });
    const TaskId id = loop().postDelayed(1, [captured, &ran] { ran = true; });
    captured.reset();
    clock->advance(100);

    ManualClock& fresh = RunLoop::resetForTesting();
    EXPECT_TRUE(watch.expired());
    EXPECT_FALSE(loop().isPending(id));
    EXPECT_EQ(&loop().clock(), &fresh);
    EXPECT_TRUE(fresh.isManual());
    EXPECT_EQ(loop().now(), ManualClock().now());
    loop().runFor(5);
    EXPECT_FALSE(ran);
}

TEST_F(RunLoopTest, ResetMakesTheCallingThreadMain) {
    bool mainInThread = true;
    std::thread other([&] {
        RunLoop::resetForTesting();
        mainInThread = RunLoop::main().isMainThread();
    });
    other.join();
    EXPECT_TRUE(mainInThread);
    EXPECT_FALSE(loop().isMainThread());
    RunLoop::resetForTesting();
    EXPECT_TRUE(loop().isMainThread());
}

// The observers run once the ready work is done, after tasks that earlier tasks posted, and what
// an observer posts runs in the same runUntilIdle, followed by the observers again.
TEST_F(RunLoopTest, EndOfTurnObserversRunAfterTheReadyWorkAndAgainAfterWhatTheyPost) {
    std::vector<std::string> log;
    bool postOnce = true;
    auto id = loop().addEndOfTurnObserver([&] {
        log.push_back("end");
        if (postOnce) {
            postOnce = false;
            loop().post([&] { log.push_back("from-observer"); });
        }
    });
    loop().post([&] {
        log.push_back("a");
        loop().post([&] { log.push_back("b"); });
    });
    loop().postDelayed(1, [&] { log.push_back("later"); });
    loop().runUntilIdle();
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "end", "from-observer", "end"}));

    log.clear();
    loop().runFor(2);  // the task due on the way is followed by its own end of turn
    auto later = std::find(log.begin(), log.end(), "later");
    ASSERT_NE(later, log.end());
    ASSERT_NE(later + 1, log.end());
    EXPECT_EQ(*(later + 1), "end");

    loop().removeEndOfTurnObserver(id);
    log.clear();
    loop().post([&] { log.push_back("c"); });
    loop().runUntilIdle();
    EXPECT_EQ(log, (std::vector<std::string>{"c"}));
}

// runUntil gives the observers their turn before it checks the condition and waits, so a
// condition that only an end-of-turn pass makes true is seen without a timeout.
TEST_F(RunLoopTest, RunUntilSeesWhatAnEndOfTurnObserverDid) {
    bool passDone = false;
    auto id = loop().addEndOfTurnObserver([&] { passDone = true; });
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(loop().runUntil([&] { return passDone; }, 5.0));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    loop().removeEndOfTurnObserver(id);
}

// An observer that always finds more to do cannot keep runUntilIdle from returning; one that
// removes itself while running is not called again.
TEST_F(RunLoopTest, EndOfTurnObserversCannotHoldTheLoopAndMayRemoveThemselves) {
    int endless = 0;
    auto a = loop().addEndOfTurnObserver([&] {
        ++endless;
        loop().post([] {});
    });
    loop().runUntilIdle();
    EXPECT_GT(endless, 1);
    loop().removeEndOfTurnObserver(a);

    int calls = 0;
    RunLoop::ObserverId self = 0;
    self = loop().addEndOfTurnObserver([&] {
        ++calls;
        loop().removeEndOfTurnObserver(self);
    });
    loop().post([] {});
    loop().runUntilIdle();
    loop().post([] {});
    loop().runUntilIdle();
    EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace base
