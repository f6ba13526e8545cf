#pragma once
// UTF-8 <-> UTF-16 conversion for the text code of gfx. Invalid input never fails: bad UTF-8
// bytes and lone surrogates become U+FFFD.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace gfx::utf {

std::u16string toUtf16(std::string_view utf8);
std::string toUtf8(std::u16string_view utf16);
// UTF-8 of `utf16`, and for each UTF-8 byte offset (plus the end) the UTF-16 index it starts in.
std::string toUtf8(std::u16string_view utf16, std::vector<size_t>& u16IndexOfByte);

inline bool isHighSurrogate(char16_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}
inline bool isLowSurrogate(char16_t c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}

}  // namespace gfx::utf
