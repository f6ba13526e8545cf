/*
 * Scans the raw text in one forward pass, building nothing, so both questions are settled before a
 * parser or anything recursive sees the input.
 */
#include "devserver/JsonDepth.h"

namespace devserver {

bool jsonStartsNested(std::string_view text) {
    // The parser skips one byte-order mark at the very start, then white space.
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    return first != std::string_view::npos && (text[first] == '{' || text[first] == '[');
}

bool jsonNestsDeeperThan(std::string_view text, int limit) {
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') {
                // Skips the escaped character: in "a\"[" the inner quote does not end the string,
                // so the bracket after it stays uncounted.
                ++i;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit) return true;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return false;
}

}  // namespace devserver
