#pragma once
// Finding a bundle picture without decoding it, and decoding one ahead of its use.

#include <string_view>

namespace gfx {

// Whether the bundle holds a file gfx::Image::imageNamed would read for `name` (a damaged file
// counts: imageNamed then answers null). Nothing is decoded.
bool hasImageNamed(std::string_view name);

// Starts decoding the picture gfx::Image::imageNamed(name) would answer on a worker of
// base::DispatchQueue::global(), so that a screen about to show it does not decode it on the
// main thread. imageNamed then takes the result (waiting for it when it is under way, or decoding
// it itself when no worker has started it yet). Nothing happens for a name already cached.
void prefetchImageNamed(std::string_view name);

}  // namespace gfx
