#pragma once
// Finding a bundle picture without decoding it.

#include <string_view>

namespace gfx {

// Whether the bundle holds a file gfx::Image::imageNamed would read for `name` (a damaged file
// counts: imageNamed then answers null). Nothing is decoded.
bool hasImageNamed(std::string_view name);

}  // namespace gfx
