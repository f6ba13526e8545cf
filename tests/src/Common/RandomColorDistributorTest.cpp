// The colour distributor: each colour once a cycle in the drawn order, a new cycle after the
// last, nothing from an empty list.

#include <gtest/gtest.h>

#include <vector>

#include "src/Common/RandomColorDistributor.h"

namespace {

TEST(RandomColorDistributorTest, EachColourOnceACycleThenANewCycle) {
    // Always the last remaining colour: the cycle comes out reversed.
    auto d = RandomColorDistributor::initWithDefaultColors([](std::size_t n) { return n - 1; });
    const auto& all = RandomColorDistributor::defaultColors();
    ASSERT_EQ(all.size(), 7u);
    EXPECT_EQ(all.front(), gfx::Color::fromRGB255(81, 166, 248));
    for (int cycle = 0; cycle < 2; ++cycle)
        for (std::size_t i = all.size(); i-- > 0;) EXPECT_EQ(d->getRandomColor(), all[i]);

    auto none = RandomColorDistributor::initWithColors({});
    EXPECT_FALSE(none->getRandomColor());
}

}  // namespace
