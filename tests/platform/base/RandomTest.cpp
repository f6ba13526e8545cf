/*
 * Checks the random number source: equal seeds repeat the same draws, draws stay within their
 * bounds, and shuffling keeps the items. The seeds are fixed, so results that look like chance are
 * the same on each run. One test reseeds the shared generator, and the others use their own.
 */
#include "base/Random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <set>

namespace base {
namespace {

TEST(Random, SameSeedSameSequence) {
    Random::resetForTesting(42);
    std::vector<std::int64_t> first;
    for (int i = 0; i < 20; ++i) first.push_back(Random::shared().uniformInt(0, 1000));
    std::vector<int> order(10);
    std::iota(order.begin(), order.end(), 0);
    // Shuffling after the draws also checks that both runs have reached the same state by then.
    Random::shared().shuffle(order);

    Random::resetForTesting(42);
    std::vector<std::int64_t> second;
    for (int i = 0; i < 20; ++i) second.push_back(Random::shared().uniformInt(0, 1000));
    std::vector<int> again(10);
    std::iota(again.begin(), again.end(), 0);
    Random::shared().shuffle(again);

    EXPECT_EQ(first, second);
    EXPECT_EQ(order, again);
    Random::resetForTesting(43);
    EXPECT_NE(Random::shared().uniformInt(0, 1'000'000), first[0]);
}

TEST(Random, DrawsStayInRangeAndReachBothEnds) {
    Random random(7);
    std::set<std::int64_t> seen;
    for (int i = 0; i < 2000; ++i) {
        // Integer ranges include both ends, while the upper end of a double range is left out.
        auto v = random.uniformInt(-3, 3);
        ASSERT_GE(v, -3);
        ASSERT_LE(v, 3);
        seen.insert(v);
        auto d = random.uniformDouble(2.0, 2.5);
        ASSERT_GE(d, 2.0);
        ASSERT_LT(d, 2.5);
        ASSERT_LT(random.uniform(5), 5u);
    }
    EXPECT_EQ(seen.size(), 7u);
    EXPECT_EQ(random.uniformInt(5, 5), 5);
    // A reversed range gives its first argument, and a bound of 0 gives 0.
    EXPECT_EQ(random.uniformInt(5, 1), 5);
    EXPECT_EQ(random.uniform(0), 0u);
    random.uniformInt(INT64_MIN, INT64_MAX);  // the full span must not divide by zero
}

TEST(Random, ShuffleIsAPermutationAndMovesThings) {
    Random random(3);
    std::vector<int> items(52);
    std::iota(items.begin(), items.end(), 0);
    auto shuffled = items;
    random.shuffle(shuffled);
    EXPECT_NE(shuffled, items);
    // Sorting undoes the shuffle only if nothing was lost or doubled.
    std::sort(shuffled.begin(), shuffled.end());
    EXPECT_EQ(shuffled, items);

    // Every position of a 3-item list gets every item over many shuffles.
    std::set<std::vector<int>> orders;
    for (int i = 0; i < 300; ++i) {
        std::vector<int> three{1, 2, 3};
        random.shuffle(three);
        orders.insert(three);
    }
    // Three items have 3! = 6 orders.
    EXPECT_EQ(orders.size(), 6u);
    std::vector<int> empty;
    random.shuffle(empty);
}

}  // namespace
}  // namespace base
