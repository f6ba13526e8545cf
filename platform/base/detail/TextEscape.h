#pragma once
// Pieces shared by the writers that turn values into text (JSON, descriptions, old-style
// property lists): shortest round-trip numbers and the backslash escapes they all agree on.
// Internal to platform/base.

#include <charconv>
#include <cstdio>
#include <string>

namespace base::detail {

// The shortest text that reads back as exactly `d`; for finite numbers only.
inline std::string shortestFiniteDouble(double d) {
    char buffer[64];
    auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof buffer, d);
    if (ec != std::errc()) return "0";
    return std::string(buffer, ptr);
}

// Appends the escape for a quote, backslash, newline, tab or carriage return and returns true;
// returns false (appending nothing) for any other character, whose handling differs by form.
inline bool appendCommonEscape(std::string& out, char c) {
    switch (c) {
        case '"':
            out += "\\\"";
            return true;
        case '\\':
            out += "\\\\";
            return true;
        case '\n':
            out += "\\n";
            return true;
        case '\t':
            out += "\\t";
            return true;
        case '\r':
            out += "\\r";
            return true;
        default:
            return false;
    }
}

// Appends a control character as "\u00XX".
inline void appendUnicodeEscape(std::string& out, unsigned char c) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "\\u%04x", unsigned(c));
    out += hex;
}

}  // namespace base::detail
