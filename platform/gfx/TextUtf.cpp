/*
 * Walks the input once in either direction, one code point per step. Decoding checks each sequence
 * and splits large code points into surrogates; encoding joins the pairs again and can record
 * which UTF-16 index each output byte came from. After a malformed unit both carry on with the
 * next one.
 */
#include "gfx/TextUtf.h"

#include "base/Strings.h"

namespace gfx::utf {

std::u16string toUtf16(std::string_view s) {
    std::u16string out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        char32_t cp = 0xFFFD;
        size_t len = 1;
        size_t need = c < 0x80           ? 0
                      : (c >> 5) == 0x6  ? 1
                      : (c >> 4) == 0xE  ? 2
                      : (c >> 3) == 0x1E ? 3
                                         : 9;
        if (need == 0) {
            cp = c;
        } else if (need <= 3) {
            // The lead byte holds 5, 4 or 3 payload bits, so the mask is 0x1F, 0x0F or 0x07 for 1,
            // 2 or 3 continuation bytes.
            char32_t v = c & (0x3F >> need);
            bool ok = true;
            for (size_t k = 1; ok && k <= need; ++k) {
                if (i + k >= s.size()) {
                    ok = false;
                    break;
                }
                unsigned char cc = static_cast<unsigned char>(s[i + k]);
                if ((cc & 0xC0) != 0x80)
                    ok = false;
                else
                    v = (v << 6) | (cc & 0x3F);
            }
            static const char32_t minimum[] = {0, 0x80, 0x800, 0x10000};
            // Overlong forms, surrogates and values past U+10FFFF fail here and leave len at 1, so
            // decoding resumes at the very next byte: C0 80 yields two U+FFFD.
            if (ok && v >= minimum[need] && v <= 0x10FFFF && !(v >= 0xD800 && v <= 0xDFFF)) {
                cp = v;
                len = need + 1;
            }
        }
        i += len;
        if (cp >= 0x10000) {
            // U+1F600 leaves 0xF600, which splits into D83D and DE00.
            cp -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (cp >> 10));
            out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
    }
    return out;
}

std::string toUtf8(std::u16string_view s, std::vector<size_t>& index) {
    std::string out;
    out.reserve(s.size() * 3);
    index.clear();
    index.reserve(s.size() * 3 + 1);
    for (size_t i = 0; i < s.size(); ++i) {
        char32_t cp = s[i];
        size_t start = i;
        if (isHighSurrogate(s[i]) && i + 1 < s.size() && isLowSurrogate(s[i + 1])) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            ++i;
        } else if (isHighSurrogate(s[i]) || isLowSurrogate(s[i])) {
            cp = 0xFFFD;
        }
        size_t before = out.size();
        base::appendUtf8(out, cp);
        // A lone surrogate pair as input gives 0, 0, 0, 0 here, then the end entry 2.
        index.insert(index.end(), out.size() - before, start);
    }
    index.push_back(s.size());
    return out;
}

std::string toUtf8(std::u16string_view s) {
    std::vector<size_t> ignored;
    return toUtf8(s, ignored);
}

}  // namespace gfx::utf
