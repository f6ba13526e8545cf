// The reading checker on the virtual clock: the tick on which a text of n words counts as read,
// a second start that neither restarts nor doubles the count, and a clear before the end.

#include "src/stats/ReadChecker.h"

#include <gtest/gtest.h>

#include "base/RunLoop.h"
#include "testing/TestWorld.h"

namespace read_checker_test {

class ReadCheckerTest : public TestWorld {};

TEST_F(ReadCheckerTest, ATextCountsAsReadOnTheFirstWholeTickAfterItsTime) {
    struct Case {
        std::int64_t words;
        int tick;
    };
    for (const Case c : {Case{0, 1}, Case{10, 3}, Case{11, 4}, Case{20, 6}}) {
        auto checker = ReadChecker::initWithReadingWordCount(c.words);
        int finished = 0;
        checker->setDidFinishRead([&] { ++finished; });
        checker->startReadTimer();
        base::RunLoop::main().runFor(c.tick - 0.5);
        EXPECT_EQ(finished, 0) << c.words << " words";
        base::RunLoop::main().runFor(0.5);
        checker->startReadTimer();  // after the end: nothing
        base::RunLoop::main().runFor(10);
        EXPECT_EQ(finished, 1) << c.words << " words";
    }
}

TEST_F(ReadCheckerTest, ASecondStartKeepsTheCountAndClearStopsIt) {
    auto checker = ReadChecker::initWithReadingWordCount(10);
    int finished = 0;
    checker->setDidFinishRead([&] { ++finished; });
    checker->startReadTimer();
    base::RunLoop::main().runFor(2);
    checker->startReadTimer();
    base::RunLoop::main().runFor(1);
    EXPECT_EQ(finished, 1) << "the second start neither restarted nor doubled the count";

    checker->clear();
    checker->startReadTimer();  // after clear: the full time again
    base::RunLoop::main().runFor(2);
    checker->clear();
    base::RunLoop::main().runFor(10);
    EXPECT_EQ(finished, 1) << "cleared before the end: the block never ran";
}

}  // namespace read_checker_test
