// The colour distributor: each colour once a cycle in the drawn order, a new cycle after the
// last, nothing from an empty list.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "base/Random.h"
#include "src/Common/tools/RandomColorDistributor.h"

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

// The app's own random source: every cycle of seven is the seven colours in some order, and a
// seeded run colours the same way again.
TEST(RandomColorDistributorTest, SeededCyclesAreWholeAndRepeatable) {
    const auto& all = RandomColorDistributor::defaultColors();
    auto draw = [&](std::uint64_t seed) {
        base::Random::resetForTesting(seed);
        auto d = RandomColorDistributor::initWithDefaultColors();
        std::vector<gfx::Color> drawn;
        for (int i = 0; i < 21; ++i) drawn.push_back(*d->getRandomColor());
        return drawn;
    };
    const auto drawn = draw(42);
    for (std::size_t cycle = 0; cycle < 3; ++cycle) {
        for (const auto& colour : all) {
            EXPECT_EQ(
                std::count(drawn.begin() + 7 * cycle, drawn.begin() + 7 * (cycle + 1), colour), 1)
                << "cycle " << cycle;
        }
    }
    EXPECT_EQ(draw(42), drawn);
    EXPECT_NE(draw(43), drawn);
    base::Random::resetForTesting();
}

}  // namespace
