#pragma once
// One rule for malformed UTF-8, shared by the property-list readers and writers: each malformed
// sequence (a byte that starts none, a sequence cut short, an overlong form, an encoded
// surrogate, a value past U+10FFFF) stands for one U+FFFD. Internal to platform/base.

#include <cstdint>
#include <string>
#include <string_view>

#include "base/Strings.h"

namespace base::detail {

// Decodes the sequence at s[i] and moves i past it; a malformed one gives U+FFFD and moves i by
// one byte, or past the whole sequence when only its value is wrong.
inline std::uint32_t nextCodePoint(std::string_view s, std::size_t& i) {
    auto b = static_cast<unsigned char>(s[i]);
    int length = b < 0x80           ? 1
                 : (b >> 5) == 0x6  ? 2
                 : (b >> 4) == 0xE  ? 3
                 : (b >> 3) == 0x1E ? 4
                                    : 0;
    if (length == 0 || i + std::size_t(length) > s.size()) {
        ++i;
        return 0xFFFD;
    }
    std::uint32_t cp = length == 1   ? b
                       : length == 2 ? (b & 0x1F)
                       : length == 3 ? (b & 0x0F)
                                     : (b & 0x07);
    for (int k = 1; k < length; ++k) {
        auto c = static_cast<unsigned char>(s[i + std::size_t(k)]);
        if ((c & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        cp = cp << 6 | (c & 0x3F);
    }
    i += std::size_t(length);
    static const std::uint32_t minimum[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < minimum[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0xFFFD;
    return cp;
}

// The text with each malformed sequence replaced by U+FFFD (the text itself when valid).
inline std::string validUtf8(std::string_view s) {
    auto ascii = [&s](std::size_t from) {
        while (from < s.size() && static_cast<unsigned char>(s[from]) < 0x80) ++from;
        return from;
    };
    std::size_t i = ascii(0);
    if (i == s.size()) return std::string(s);  // plain ASCII, the common case
    std::string out;
    out.reserve(s.size());
    out.append(s.data(), i);
    while (i < s.size()) {
        appendUtf8(out, nextCodePoint(s, i));
        const std::size_t end = ascii(i);
        out.append(s.data() + i, end - i);
        i = end;
    }
    return out;
}

}  // namespace base::detail
