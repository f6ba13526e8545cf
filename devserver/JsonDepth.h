#pragma once
// How deep a text that the JSON parser will read nests arrays and objects, counted without
// parsing: the service copies and writes parsed bodies recursively, so a body nested deeper than
// the limit is refused before it is parsed at all.

#include <string_view>

namespace devserver {

// Whether the parser would build nested values from `text`: after an optional UTF-8 byte-order
// mark and white space, it starts an array or an object.
bool jsonStartsNested(std::string_view text);

// Whether `text` nests arrays and objects deeper than `limit`. Brackets inside strings do not
// count; for valid JSON the count is the true depth, and invalid JSON never reaches anything
// recursive.
bool jsonNestsDeeperThan(std::string_view text, int limit);

}  // namespace devserver
