#pragma once
// base::Date: the current time and calendar arithmetic. Times are seconds since
// 1970-01-01 00:00 UTC as doubles, the way the app stores and compares them.
//
// The current time comes from the main run loop's clock, so tests that move a manual clock move
// "now" as well. Calendar questions (day, hour, start of day, days between) are answered in a
// time zone: "" means the default zone, which is the process's (TZ) unless setDefaultTimeZone()
// chose another (tests use "Asia/Shanghai" or "UTC").

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace base {

struct DateComponents {
    int year = 0;
    int month = 0;  // 1...12
    int day = 0;    // 1...31
    int hour = 0;   // 0...23
    int minute = 0;
    int second = 0;
    int weekday = 0;  // 1 = Sunday ... 7 = Saturday (ignored when making a date)
    int millisecond = 0;
};

class Date {
  public:
    // 2001-01-01 00:00 UTC, the epoch some stored records count from.
    static constexpr double ReferenceDateSince1970 = 978307200.0;
    // A time far enough ahead to mean "never" (a paused timer's next fire date): year 4001.
    static constexpr double DistantFuture = 64092211200.0;

    static double now();
    static std::int64_t nowMilliseconds();

    static void setDefaultTimeZone(std::string_view timeZoneId);  // "" = the process's zone
    // The id of the default zone ("Asia/Shanghai"); the process's zone id when none was set.
    static std::string defaultTimeZone();
    static bool isValidTimeZone(std::string_view timeZoneId);

    // Formatting and parsing with a pattern; see DateFormatter for the details.
    static std::string format(double secondsSince1970, std::string_view pattern,
                              std::string_view timeZone = {});
    static std::optional<double> parse(std::string_view text, std::string_view pattern,
                                       std::string_view timeZone = {});

    // "Sun, 06 Nov 1994 08:49:37 GMT", for HTTP headers.
    static std::string httpDate(double secondsSince1970);
    // Reads the HTTP date forms: RFC 1123, RFC 850 ("Sunday, 06-Nov-94 08:49:37 GMT") and the C
    // library's asctime() form ("Sun Nov  6 08:49:37 1994").
    static std::optional<double> parseHttpDate(std::string_view text);

    static DateComponents components(double secondsSince1970, std::string_view timeZone = {});
    // The time of the given calendar fields (weekday ignored); out-of-range fields roll over
    // (month 13 is January of the next year). nullopt when the zone is unknown.
    static std::optional<double> fromComponents(const DateComponents& components,
                                                std::string_view timeZone = {});
    // Midnight at the start of the day holding the time.
    static double startOfDay(double secondsSince1970, std::string_view timeZone = {});
    // Calendar days from the day of `from` to the day of `to` (negative when `to` is earlier):
    // 23:59 to 00:01 the next day is 1.
    static int daysBetween(double from, double to, std::string_view timeZone = {});
};

}  // namespace base
