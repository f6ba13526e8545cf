#pragma once
// How many layer animations with an end (not repeating for ever) are running now, on any layer:
// what a test driver lets finish before its next touch. Main thread only, as layers are.

#include <cstddef>

namespace gfx {

std::size_t runningAnimationsWithEnd();

}  // namespace gfx
