#pragma once
// Text made safe to stand inside HTML or XML, as element text or a quoted attribute value.

#include <string>
#include <string_view>

namespace base {

// Replaces & < > " and ' by their character references (&#39; for the apostrophe, which both
// HTML and XML read).
std::string escapeMarkup(std::string_view text);

}  // namespace base
