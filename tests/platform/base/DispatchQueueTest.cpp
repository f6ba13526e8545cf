/*
 * Checks the serial, global and main dispatch queues and the group that tracks work across them.
 * Blocks run on worker threads while the test runs on the main thread, so values read during the
 * work are atomic or locked, and plain ones are read only after a sync, or touched by one thread
 * alone. Work sent to the main queue runs when the test turns the main run loop, so a test must
 * run the loop, not merely block, to see it happen. Loops and waits that depend on other threads
 * mostly carry a time limit, so that a failure ends the test.
 */
#include "base/DispatchQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

#include "base/Clock.h"
#include "base/DispatchGroup.h"
#include "base/RunLoop.h"
#include "testing/TestWorld.h"

namespace base {
namespace {

class DispatchQueueTest : public TestWorld {};

TEST_F(DispatchQueueTest, SerialQueueRunsInOrderOnOneWorkerThread) {
    auto queue = DispatchQueue::serial("store");
    EXPECT_EQ(queue->label(), "store");
    // No lock is needed for these two: the queue's blocks run one at a time, and the test reads
    // them after sync has returned.
    std::vector<int> order;
    std::set<std::thread::id> threads;
    std::atomic<bool> sawCurrent{true};
    for (int i = 0; i < 500; ++i) {
        queue->async([&, i] {
            order.push_back(i);
            threads.insert(std::this_thread::get_id());
            if (!queue->isCurrent()) sawCurrent = false;
        });
    }
    queue->sync([] {});  // everything queued before has run
    ASSERT_EQ(order.size(), 500u);
    for (int i = 0; i < 500; ++i) ASSERT_EQ(order[i], i);
    ASSERT_EQ(threads.size(), 1u);
    EXPECT_NE(*threads.begin(), std::this_thread::get_id());
    EXPECT_TRUE(sawCurrent);
    EXPECT_FALSE(queue->isCurrent());
}

TEST_F(DispatchQueueTest, SyncWaitsForTheResultAndPassesExceptionsBack) {
    auto queue = DispatchQueue::serial("sync");
    int value = 0;
    std::atomic<bool> syncing{false};
    queue->async([&] {
        // Still busy when sync() is called: sync has to wait for it.
        while (!syncing) std::this_thread::yield();
        value = 1;
    });
    syncing = true;
    queue->sync([&] { value *= 10; });
    // 10 proves the order: 0 becomes 1, then 1 * 10. Had sync overtaken the first block, the value
    // would be 0 * 10 and then 1.
    EXPECT_EQ(value, 10);
    EXPECT_THROW(queue->sync([] { throw std::runtime_error("bad row"); }), std::runtime_error);
    queue->sync([&] { value = 11; });  // the queue still works
    EXPECT_EQ(value, 11);
}

TEST_F(DispatchQueueTest, SyncToTheCurrentSerialQueueIsAProgrammingError) {
    // The threadsafe style runs the test again in a fresh child process. A plain fork would copy
    // just the calling thread, and the queue needs its worker.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto queue = DispatchQueue::serial("self");
    // The inner sync would wait for a block that cannot start until the outer one ends. The
    // message is checked in debug builds; with NDEBUG the macro merely executes the statement.
    EXPECT_DEBUG_DEATH(queue->sync([&] { queue->sync([] {}); }), "sync to the serial queue");
}

TEST_F(DispatchQueueTest, GlobalQueueRunsWorkInParallel) {
    // Two pieces of work that each wait for the other can only finish side by side.
    std::atomic<int> arrived{0};
    std::atomic<int> metPartner{0};
    for (int i = 0; i < 2; ++i) {
        DispatchQueue::global().async([&] {
            ++arrived;
            // The deadline lets a block give up if the pool runs one at a time; otherwise the
            // first would spin forever and the second would never start.
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            while (arrived < 2 && std::chrono::steady_clock::now() < deadline)
                std::this_thread::yield();
            // arrived never goes down, so once both have started, each block sees 2 and metPartner
            // reaches 2.
            if (arrived == 2) ++metPartner;
        });
    }
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return metPartner == 2; }, 10));
    // sync on the pool runs inline, even from pool work (no self-wait).
    bool nested = false;
    DispatchQueue::global().sync([&] {
        EXPECT_TRUE(DispatchQueue::global().isCurrent());
        DispatchQueue::global().sync([&] { nested = true; });
    });
    EXPECT_TRUE(nested);
    EXPECT_FALSE(DispatchQueue::global().isCurrent());
}

TEST_F(DispatchQueueTest, TestsWaitForWorkLeftOnThePoolBeforeTheyReset) {
    // Work still running holds the wait; work queued behind it too.
    std::atomic<bool> release{false};
    std::atomic<int> finished{0};
    DispatchQueue::global().async([&] {
        while (!release) std::this_thread::yield();
        ++finished;
    });
    for (int i = 0; i < 8; ++i) DispatchQueue::global().async([&] { ++finished; });
    // The first block is still spinning on release, so this wait has to run out and report false.
    EXPECT_FALSE(DispatchQueue::waitForGlobalWorkForTesting(0.05));
    release = true;
    EXPECT_TRUE(DispatchQueue::waitForGlobalWorkForTesting(60));
    // One block that was held plus eight queued after it.
    EXPECT_EQ(finished, 9);
    // Work delayed and not yet due is not waited for.
    DispatchQueue::global().after(3600, [] {});
    EXPECT_TRUE(DispatchQueue::waitForGlobalWorkForTesting(60));
}

TEST_F(DispatchQueueTest, MainQueueRunsOnTheRunLoop) {
    DispatchQueue& main = DispatchQueue::main();
    EXPECT_TRUE(main.isMain());
    EXPECT_TRUE(main.isCurrent());

    bool inline_ = false;
    main.sync([&] { inline_ = true; });  // from the main thread: at once
    EXPECT_TRUE(inline_);

    std::atomic<bool> ranOnMain{false};
    std::atomic<bool> syncReturned{false};
    // A plain int is enough, because both changes to it happen in blocks that run on the main
    // thread: 42 from the sync, then 43 from the async.
    int fromWorker = 0;
    std::thread worker([&] {
        main.sync([&] {
            ranOnMain = RunLoop::main().isMainThread();
            fromWorker = 42;
        });
        syncReturned = true;
        main.async([&] { fromWorker += 1; });
    });
    // The loop must run before join(). The worker is blocked in main.sync until this thread runs
    // its block, so joining first would leave each waiting for the other.
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return fromWorker == 43; }, 10));
    worker.join();
    EXPECT_TRUE(ranOnMain);
    EXPECT_TRUE(syncReturned);
}

TEST_F(DispatchQueueTest, AfterOnMainFollowsTheClockElsewhereRealTime) {
    bool mainFired = false;
    DispatchQueue::main().after(5, [&] { mainFired = true; });
    RunLoop::main().runFor(4.9);
    EXPECT_FALSE(mainFired);
    RunLoop::main().runFor(0.1);
    EXPECT_TRUE(mainFired);

    auto queue = DispatchQueue::serial("later");
    std::vector<int> order;
    // The worker appends while the condition below reads the size from the main thread, so both
    // take the lock.
    std::mutex mutex;
    auto add = [&](int i) {
        std::lock_guard lock(mutex);
        order.push_back(i);
    };
    // Submitted in the reverse of the order they fall due, so the result shows that the delay
    // decides and not the order of the calls.
    queue->after(0.03, [&] { add(2); });
    queue->after(0.01, [&] { add(1); });
    queue->async([&] { add(0); });
    EXPECT_TRUE(RunLoop::main().runUntil(
        [&] {
            std::lock_guard lock(mutex);
            return order.size() == 3;
        },
        10));
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
}

TEST_F(DispatchQueueTest, ReleasingASerialQueueFinishesQueuedWorkDropsDelayedWork) {
    std::atomic<int> ran{0};
    std::atomic<bool> delayedRan{false};
    std::atomic<bool> releasing{false};
    {
        auto queue = DispatchQueue::serial("closing");
        // The first block holds the queue until the release begins, so the rest is still queued.
        queue->async([&] {
            while (!releasing) std::this_thread::yield();
            ++ran;
        });
        for (int i = 1; i < 20; ++i) queue->async([&] { ++ran; });
        queue->after(60, [&] { delayedRan = true; });
        releasing = true;
    }
    // Read straight after the scope ends, with no wait in between: releasing the queue must itself
    // block until the one held block and the 19 behind it have run. The block due in 60 seconds is
    // dropped, not waited for.
    EXPECT_EQ(ran, 20);
    EXPECT_FALSE(delayedRan);

    // The last holder may be the queue's own work.
    std::atomic<bool> done{false};
    {
        auto queue = DispatchQueue::serial("self-release");
        // The block owns a copy of the handle, and mutable lets it reset that copy. If the outer
        // handle has already gone, the queue is released on its own worker, where waiting for that
        // worker to finish would never end.
        queue->async([queue, &done]() mutable {
            queue.reset();
            done = true;
        });
    }
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return done.load(); }, 10));
}

TEST_F(DispatchQueueTest, GroupNotifiesAndWaitsWhenAllWorkIsDone) {
    DispatchGroup group;
    std::atomic<int> sum{0};
    bool notified = false;
    // i is captured by value since the loop moves on before the block runs; 1 to 10 add up to 55.
    for (int i = 1; i <= 10; ++i) group.async(DispatchQueue::global(), [&sum, i] { sum += i; });
    group.notify(DispatchQueue::main(), [&] {
        EXPECT_EQ(sum, 55);
        notified = true;
    });
    // wait blocks this thread without turning the run loop, so the notification on the main queue
    // still needs the loop run below.
    EXPECT_TRUE(group.wait(10));
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return notified; }, 10));

    // Manual enter/leave; an extra leave is ignored.
    group.enter();
    EXPECT_FALSE(group.wait(0.02));
    bool second = false;
    group.notify(DispatchQueue::main(), [&] { second = true; });
    RunLoop::main().runUntilIdle();
    // The loop has gone idle, yet one enter is still open, so the notification is held back.
    EXPECT_FALSE(second);
    group.leave();
    group.leave();
    RunLoop::main().runUntilIdle();
    EXPECT_TRUE(second);
    // A zero timeout just asks for the state now. True shows that the extra leave did not upset
    // the count.
    EXPECT_TRUE(group.wait(0));

    // notify on an empty group runs at the next turn.
    bool third = false;
    group.notify(DispatchQueue::main(), [&] { third = true; });
    RunLoop::main().runUntilIdle();
    EXPECT_TRUE(third);
}

}  // namespace
}  // namespace base
