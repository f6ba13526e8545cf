#pragma once
// Conversions between the UTF-8 text the platform passes around and ICU's UTF-16 strings, shared
// by the sources that hand text to ICU (strings, regular expressions, dates). Internal to
// platform/base: it pulls in ICU, so no public header includes it.

#include <string>
#include <string_view>

#include <unicode/unistr.h>

namespace base::detail {

// Ill-formed UTF-8 becomes U+FFFD, as ICU reads it.
inline icu::UnicodeString toUnicode(std::string_view utf8) {
    return icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), int32_t(utf8.size())));
}

inline std::string fromUnicode(const icu::UnicodeString& s) {
    std::string out;
    s.toUTF8String(out);
    return out;
}

}  // namespace base::detail
