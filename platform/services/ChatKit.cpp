/*
 * Rewrites chat text for sending and for drawing, and words a message's time relative to today.
 * Both emoticon conversions run one scanner over one table, in opposite directions, while the
 * display filter is a separate pass that removes characters. The sole mutable state is the 12-hour
 * switch, read when a time of day is worded.
 */
#include "services/ChatKit.h"

#include <atomic>
#include <cmath>
#include <utility>

#include "base/Date.h"

namespace services::chatkit {

namespace {

// The chat's emoticon codes and the emoji they stand for.
constexpr std::pair<std::string_view, std::string_view> kEmoticons[] = {
    {"[):]", "😊"},  {"[:D]", "😃"},  {"[;)]", "😉"},  {"[:-o]", "😮"}, {"[:p]", "😋"},  {"[(H)]", "😎"},
    {"[:@]", "😡"},  {"[:s]", "😖"},  {"[:$]", "😳"},  {"[:(]", "😞"},  {"[:'(]", "😭"}, {"[:|]", "😐"},
    {"[(a)]", "😇"}, {"[8o|]", "😬"}, {"[8-|]", "😆"}, {"[+o(]", "😱"}, {"[<o)]", "🎅"}, {"[|-)]", "😴"},
    {"[*-)]", "😕"}, {"[:-#]", "😷"}, {"[:-*]", "😘"}, {"[^o)]", "😏"}, {"[8-)]", "😑"}, {"[(|)]", "💖"},
    {"[(u)]", "💔"}, {"[(S)]", "🌙"}, {"[(*)]", "🌟"}, {"[(#)]", "🌞"}, {"[(R)]", "🌈"}, {"[({)]", "😚"},
    {"[(})]", "😍"}, {"[(k)]", "💋"}, {"[(F)]", "🌹"}, {"[(W)]", "🍂"}, {"[(D)]", "👍"},
};

// Takes the table entry that matches at each position and never rescans its output. No code or
// emoji begins another, so table order does not affect the result. "hi [:D]" copies three bytes,
// then matches four at index 3.
std::string replaceAll(std::string_view text, bool toCodes) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        bool replaced = false;
        for (const auto& [code, emoji] : kEmoticons) {
            const std::string_view from = toCodes ? emoji : code;
            if (text.substr(i, from.size()) == from) {
                out += toCodes ? code : emoji;
                i += from.size();
                replaced = true;
                break;
            }
        }
        // Copying byte by byte keeps other characters intact, since a UTF-8 emoji cannot match
        // from the middle of one.
        if (!replaced) out += text[i++];
    }
    return out;
}

std::atomic<bool> g12Hour{false};

}  // namespace

std::string convertToCommonEmoticons(std::string_view text) {
    return replaceAll(text, true);
}
std::string convertToSystemEmoticons(std::string_view text) {
    return replaceAll(text, false);
}

namespace {
// The UTF-8 forms of U+061C, U+200E, U+200F, U+202A..U+202E and U+2066..U+2069.
bool isDirectionControl(std::string_view text, std::size_t i, std::size_t& length) {
    // Reads past the end give 0, so a sequence cut short by the end of the text does not match.
    const auto byte = [&](std::size_t k) {
        return k < text.size() ? static_cast<unsigned char>(text[k]) : 0u;
    };
    if (byte(i) == 0xD8 && byte(i + 1) == 0x9C) {
        length = 2;
        return true;
    }
    if (byte(i) != 0xE2) return false;
    const unsigned b1 = byte(i + 1), b2 = byte(i + 2);
    length = 3;
    return (b1 == 0x80 && (b2 == 0x8E || b2 == 0x8F || (b2 >= 0xAA && b2 <= 0xAE))) ||
           (b1 == 0x81 && b2 >= 0xA6 && b2 <= 0xA9);
}
}  // namespace

std::string displayText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        std::size_t length = 0;
        if (text[i] == '\0') {
            ++i;
        } else if (isDirectionControl(text, i, length)) {
            i += length;
        } else {
            out += text[i++];
        }
    }
    return out;
}

void setUses12HourClock(bool on) {
    g12Hour = on;
}
bool uses12HourClock() {
    return g12Hour;
}

std::string relativeTimeText(double secondsSince1970) {
    return relativeTimeText(secondsSince1970, base::Date::now());
}

std::string relativeTimeText(double secondsSince1970, double now) {
    const double today = base::Date::startOfDay(now);
    // Today 15:05 gives 15 and yesterday 20:00 gives -4; noon two days ago gives -36 and falls
    // through to the date.
    const double h = std::trunc((secondsSince1970 - today) / 3600);
    if (h >= 0 && h <= 24) {
        if (!g12Hour) return base::Date::format(secondsSince1970, "HH:mm");
        // The whole hour picks the part of day: 06:59 is still 凌晨, and 18:00 is the first 晚上.
        const char* part = h <= 6 ? "凌晨" : h <= 11 ? "上午" : h <= 17 ? "下午" : "晚上";
        return part + base::Date::format(secondsSince1970, "hh:mm");
    }
    if (h >= -24 && h <= -1) return "昨天" + base::Date::format(secondsSince1970, "HH:mm");
    return base::Date::format(secondsSince1970, "yyyy-MM-dd");
}

}  // namespace services::chatkit
