/*
 * Draws colours like cards from a pack: each draw takes one out of remaining_, and an empty pack
 * is refilled from the fixed list.
 */
#include "RandomColorDistributor.h"

#include <random>

std::shared_ptr<RandomColorDistributor> RandomColorDistributor::create(RandomSource random) {
    return std::make_shared<RandomColorDistributor>(std::move(random));
}

// The default source shares one engine, seeded once, among all distributors. It needs n of at
// least 1, as n - 1 would wrap at 0; getRandomColor() ensures that by refilling first.
RandomColorDistributor::RandomColorDistributor(RandomSource random) : random_(std::move(random)) {
    if (!random_) {
        random_ = [](std::size_t n) {
            static std::mt19937 engine{std::random_device{}()};
            return std::uniform_int_distribution<std::size_t>(0, n - 1)(engine);
        };
    }
}

const std::vector<gfx::Color>& RandomColorDistributor::allColors() {
    // Bright enough on the dark scene pictures of teacher pages and on white student pages.
    static const std::vector<gfx::Color> colors = {
        gfx::Color::fromRGB255(255, 87, 34),  gfx::Color::fromRGB255(255, 193, 7),
        gfx::Color::fromRGB255(76, 175, 80),  gfx::Color::fromRGB255(3, 169, 244),
        gfx::Color::fromRGB255(156, 39, 176), gfx::Color::fromRGB255(233, 30, 99),
        gfx::Color::fromRGB255(0, 150, 136)};
    return colors;
}

gfx::Color RandomColorDistributor::getRandomColor() {
    if (remaining_.empty()) remaining_ = allColors();
    // The remainder keeps an injected source in range: an answer of 9 with 7 colours left picks
    // index 2.
    const std::size_t index = random_(remaining_.size()) % remaining_.size();
    const gfx::Color color = remaining_[index];
    remaining_.erase(remaining_.begin() + static_cast<std::ptrdiff_t>(index));
    return color;
}
