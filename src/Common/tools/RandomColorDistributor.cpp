/*
 * Draws colours without putting them back: getRandomColor picks from a working copy, removes the
 * pick, and refills the copy from the fixed list once it is empty. The random source can be
 * replaced, which makes the order repeatable.
 */
#include "RandomColorDistributor.h"

#include "base/Random.h"

std::shared_ptr<RandomColorDistributor> RandomColorDistributor::initWithColors(
    std::vector<gfx::Color> colors, RandomSource random) {
    return std::make_shared<RandomColorDistributor>(std::move(colors), std::move(random));
}

std::shared_ptr<RandomColorDistributor> RandomColorDistributor::initWithDefaultColors(
    RandomSource random) {
    return initWithColors(defaultColors(), std::move(random));
}

const std::vector<gfx::Color>& RandomColorDistributor::defaultColors() {
    static const std::vector<gfx::Color> colors = {
        gfx::Color::fromRGB255(81, 166, 248), gfx::Color::fromRGB255(112, 190, 65),
        gfx::Color::fromRGB255(244, 210, 40), gfx::Color::fromRGB255(242, 143, 25),
        gfx::Color::fromRGB255(161, 132, 94), gfx::Color::fromRGB255(235, 93, 87),
        gfx::Color::fromRGB255(126, 128, 252)};
    return colors;
}

RandomColorDistributor::RandomColorDistributor(std::vector<gfx::Color> colors, RandomSource random)
    : colors_(std::move(colors)), random_(std::move(random)) {
    if (!random_) {
        // A 32-bit draw modulo the remaining count, from the app's shared source, so a seeded
        // test run colours the same way every time.
        random_ = [](std::size_t n) { return std::size_t(base::Random::shared().next32()) % n; };
    }
}

std::optional<gfx::Color> RandomColorDistributor::getRandomColor() {
    // Must come first: refilling from an empty list would leave a modulo by zero below.
    if (colors_.empty()) return std::nullopt;
    // A refill may pick the colour that ended the last cycle, so one repeat across the boundary is
    // possible.
    if (mutableColors_.empty()) mutableColors_ = colors_;
    // The second modulo keeps an injected source in range: with 7 colours left, an answer of 9
    // picks index 2.
    const std::size_t index = random_(mutableColors_.size()) % mutableColors_.size();
    const gfx::Color color = mutableColors_[index];
    mutableColors_.erase(mutableColors_.begin() + static_cast<std::ptrdiff_t>(index));
    return color;
}
