#include "base/ConcurrentFor.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <thread>
#include <vector>

namespace base {
namespace {

// Each piece runs exactly once, whoever calls and however many pieces there are.
void expectEachOnce(int count) {
    std::vector<std::atomic<int>> runs(std::size_t(std::max(count, 0)));
    concurrentFor(count, [&](int i) { runs[std::size_t(i)].fetch_add(1); });
    for (int i = 0; i < count; ++i)
        ASSERT_EQ(runs[std::size_t(i)].load(), 1) << i << " of " << count;
}

TEST(ConcurrentForTest, RunsEveryPieceOnce) {
    EXPECT_GE(concurrentForWidth(), 1);
    for (int count : {0, 1, 2, 7, 64, 1000}) expectEachOnce(count);
    // Loop after loop: a helper waking late for one loop never runs a piece of the next twice.
    for (int round = 0; round < 200; ++round) expectEachOnce(13);
}

TEST(ConcurrentForTest, NestedAndSimultaneousLoopsFinish) {
    std::atomic<int> inner{0};
    concurrentFor(8, [&](int) { concurrentFor(8, [&](int) { inner.fetch_add(1); }); });
    EXPECT_EQ(inner.load(), 64);

    std::atomic<int> total{0};
    std::vector<std::thread> callers;
    for (int t = 0; t < 4; ++t)
        callers.emplace_back([&] {
            for (int round = 0; round < 50; ++round)
                concurrentFor(16, [&](int) { total.fetch_add(1); });
        });
    for (auto& c : callers) c.join();
    EXPECT_EQ(total.load(), 4 * 50 * 16);
}

TEST(ConcurrentForTest, ForkedChildRunsItsLoopsAlone) {
    concurrentFor(8, [](int) {});  // the helpers exist before the fork
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::atomic<int> runs{0};
        concurrentFor(100, [&](int) { runs.fetch_add(1); });
        _exit(runs.load() == 100 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace base
