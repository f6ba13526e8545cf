#pragma once
// RandomColorDistributor: hands out colours from a fixed list in a random order, each colour once
// a cycle; when all were given, a new cycle starts. Dialogue lines colour their revealed segments
// with it, so neighbouring segments rarely share a colour.

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "gfx/Color.h"

class RandomColorDistributor {
  public:
    // `random(n)` answers a number in [0, n); tests pass a fixed sequence.
    using RandomSource = std::function<std::size_t(std::size_t)>;

    static std::shared_ptr<RandomColorDistributor> initWithColors(std::vector<gfx::Color> colors,
                                                                  RandomSource random = {});
    static std::shared_ptr<RandomColorDistributor> initWithDefaultColors(RandomSource random = {});
    static const std::vector<gfx::Color>& defaultColors();

    // None when the list is empty.
    std::optional<gfx::Color> getRandomColor();
    const std::vector<gfx::Color>& colors() const { return colors_; }

    RandomColorDistributor(std::vector<gfx::Color> colors, RandomSource random);

  private:
    std::vector<gfx::Color> colors_;
    std::vector<gfx::Color> mutableColors_;
    RandomSource random_;
};
