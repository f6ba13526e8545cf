#pragma once
// Text helpers shared by the student store's source files.

#include <string>
#include <string_view>

namespace studentstore {

// The word in lower case, as the statistics store and compare it; plain ASCII words (nearly all)
// skip the Unicode case mapping.
std::string lowerWord(std::string_view word);

// Whether op is one of the comparisons the count queries accept ("=" or ">=").
bool isCountComparison(std::string_view op);

}  // namespace studentstore
