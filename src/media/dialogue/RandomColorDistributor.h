#pragma once
// RandomColorDistributor: hands out seven bright colours in a random order without repeats; once
// all seven were given a new round starts in a new order. Dialogue lines colour their revealed
// segments with it so that neighbouring segments never share a colour within a round.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "base/Value.h"
#include "gfx/Color.h"

class RandomColorDistributor : public base::Object {
  public:
    static constexpr std::size_t kColorCount = 7;
    // `random(n)` answers a number in [0, n); tests pass a fixed sequence.
    using RandomSource = std::function<std::size_t(std::size_t)>;

    static std::shared_ptr<RandomColorDistributor> create(RandomSource random = {});
    explicit RandomColorDistributor(RandomSource random);

    gfx::Color getRandomColor();
    static const std::vector<gfx::Color>& allColors();

  private:
    RandomSource random_;
    std::vector<gfx::Color> remaining_;
};
