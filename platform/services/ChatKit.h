#pragma once
// The chat kit's text helpers shared by the chat screens and the conversation rows: the emoticon
// table (the codes the chat sends for the emoji typed, and the emoji shown for the codes) and the
// relative time of a message.

#include <string>
#include <string_view>

namespace services::chatkit {

// Emoji of the table turned into their codes ("[):]" and so on), the rest unchanged.
std::string convertToCommonEmoticons(std::string_view text);
// The codes of the table turned back into their emoji, the rest unchanged.
std::string convertToSystemEmoticons(std::string_view text);

// A peer's text as a screen draws it: without the characters that would make it draw as
// something else (bidirectional embeddings, overrides, isolates and marks, which
// can turn "gnp.exe" into what reads as "exe.png", and NUL, which cuts the text short). The
// stored text keeps them.
std::string displayText(std::string_view text);

// Whether relative times use the 12-hour clock ("下午03:05") rather than "15:05". Off unless set.
void setUses12HourClock(bool on);
bool uses12HourClock();

// A message time as the chat shows it. Let h be the whole hours from the start of today (the
// default time zone) to `secondsSince1970`, truncated toward zero: 0 to 24 shows the time of day
// ("HH:mm", or "凌晨/上午/下午/晚上hh:mm" on the 12-hour clock), -24 to -1 "昨天HH:mm", anything
// else "yyyy-MM-dd". `now` is the present (the clock's when left out).
std::string relativeTimeText(double secondsSince1970);
std::string relativeTimeText(double secondsSince1970, double now);

// A message timestamp in seconds: values above 1.4e11 are milliseconds.
inline double timestampSeconds(double value) {
    return value > 1.4e11 ? value / 1000 : value;
}

}  // namespace services::chatkit
