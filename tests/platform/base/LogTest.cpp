/*
 * Checks what becomes of a logged line: kept for tests to look up, printed by the default sink, or
 * handed to a sink set by the test. Each logging statement joins its streamed pieces into one
 * message, and setting an empty sink brings the default one back.
 */
#include "base/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "testing/TestWorld.h"

namespace base {
namespace {

class LogTest : public TestWorld {};

TEST_F(LogTest, CapturesEveryLevelQuietlyAndFindsAWarningByText) {
    ::testing::internal::CaptureStderr();
    logDebug() << "step " << 1;
    logInfo() << "loaded " << 2.5 << " MB";
    logWarning() << "Settings: skipping " << std::string("x.json");
    logError() << "disk full";
    // In the test world even warnings and errors are kept from stderr and only recorded.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");

    const std::vector<LogEntry> lines = Log::capturedForTesting();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].level, LogLevel::Debug);
    EXPECT_EQ(lines[0].message, "step 1");
    EXPECT_EQ(lines[1].message, "loaded 2.5 MB");
    EXPECT_TRUE(Log::containsForTesting(LogLevel::Warning, "skipping x.json"));
    EXPECT_FALSE(Log::containsForTesting(LogLevel::Error, "skipping"));  // the level counts
    EXPECT_TRUE(Log::containsForTesting(LogLevel::Error, "disk full"));
}

TEST_F(LogTest, DefaultSinkPrintsOnlyWarningsAndErrorsToStderr) {
    // Replaces the test world's quiet sink with the default one, which does print.
    Log::setSink({});
    ::testing::internal::CaptureStderr();
    logDebug() << "noise";
    logInfo() << "more noise";
    logWarning() << "look here";
    logError() << "broken";
    const std::string printed = ::testing::internal::GetCapturedStderr();
    // The exact match also proves that the debug and info lines were dropped.
    EXPECT_EQ(printed, "[warning] look here\n[error] broken\n");
}

TEST_F(LogTest, ASinkGetsWholeLinesFromManyThreads) {
    std::vector<std::string> received;  // the sink runs under the logger's lock
    Log::setSink([&](LogLevel, const std::string& line) { received.push_back(line); });
    constexpr int kThreads = 4;
    constexpr int kLines = 200;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < kLines; ++i) logInfo() << "thread " << t << " line " << i << " end";
        });
    for (auto& th : threads) th.join();
    // The sink refers to the local received, so it must be taken out before that list goes away.
    Log::setSink({});

    ASSERT_EQ(received.size(), std::size_t(kThreads * kLines));
    // Holds the line number expected next from each thread. Threads may interleave, but one
    // thread's numbers must run 0, 1, 2 and so on.
    std::vector<int> next(kThreads, 0);
    for (const std::string& line : received) {
        int t = -1, i = -1;
        char end[4] = {};
        // %3s stores at most three characters and a NUL, which fits end exactly.
        ASSERT_EQ(std::sscanf(line.c_str(), "thread %d line %d %3s", &t, &i, end), 3) << line;
        // Must stop the test here, since t is used as an index on the next line.
        ASSERT_TRUE(t >= 0 && t < kThreads) << line;
        EXPECT_EQ(i, next[t]++) << "a thread's lines arrive in its order";
        EXPECT_STREQ(end, "end");
    }
}

}  // namespace
}  // namespace base
