/*
 * Answers calendar questions with a fresh ICU calendar per call and leaves text forms to
 * DateFormatter. An empty zone name is resolved through defaultTimeZone(), whose override is the
 * one piece of state shared between threads and is guarded by a mutex. Times are seconds outside
 * and milliseconds inside ICU, so values are scaled by 1000 on the way in and out.
 */
#include "base/Date.h"

#include <unicode/gregocal.h>
#include <unicode/timezone.h>

#include <cmath>
#include <memory>
#include <mutex>

#include "base/DateFormatter.h"
#include "base/RunLoop.h"
#include "base/detail/IcuText.h"

namespace base {
namespace {

struct ZoneState {
    std::mutex mutex;
    std::string id;  // "" = the process's
};

// The state is never destroyed, so code that runs during process exit can still use it.
ZoneState& zoneState() {
    static ZoneState* state = new ZoneState();
    return *state;
}

using detail::toUnicode;

std::string zoneId(std::string_view timeZone) {
    return timeZone.empty() ? Date::defaultTimeZone() : std::string(timeZone);
}

// A Gregorian calendar in the zone, or nullptr when ICU cannot make one.
std::unique_ptr<icu::Calendar> calendar(std::string_view timeZone) {
    UErrorCode status = U_ZERO_ERROR;
    auto cal = std::make_unique<icu::GregorianCalendar>(
        icu::TimeZone::createTimeZone(toUnicode(zoneId(timeZone))), status);
    if (U_FAILURE(status)) return nullptr;
    return cal;
}

UDate toUDate(double seconds) {
    return UDate(seconds * 1000.0);
}

}  // namespace

double Date::now() {
    return RunLoop::main().now();
}

std::int64_t Date::nowMilliseconds() {
    // Rounds to the nearest, since a product such as 122.9999 would lose a millisecond if cut off.
    return std::llround(now() * 1000.0);
}

void Date::setDefaultTimeZone(std::string_view timeZoneId) {
    auto& s = zoneState();
    std::lock_guard lock(s.mutex);
    s.id = std::string(timeZoneId);
}

std::string Date::defaultTimeZone() {
    {
        // The inner block releases the lock before ICU looks up the host's zone.
        auto& s = zoneState();
        std::lock_guard lock(s.mutex);
        if (!s.id.empty()) return s.id;
    }
    std::unique_ptr<icu::TimeZone> host(icu::TimeZone::detectHostTimeZone());
    icu::UnicodeString id;
    if (host) host->getID(id);
    std::string text = detail::fromUnicode(id);
    return text.empty() ? "UTC" : text;
}

bool Date::isValidTimeZone(std::string_view timeZoneId) {
    if (timeZoneId.empty()) return false;
    std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createTimeZone(toUnicode(timeZoneId)));
    // For an id it does not know, createTimeZone returns the unknown zone and not null, hence the
    // comparison.
    return zone && *zone != icu::TimeZone::getUnknown();
}

std::string Date::format(double secondsSince1970, std::string_view pattern,
                         std::string_view timeZone) {
    return DateFormatter(pattern, timeZone).string(secondsSince1970);
}

std::optional<double> Date::parse(std::string_view text, std::string_view pattern,
                                  std::string_view timeZone) {
    return DateFormatter(pattern, timeZone).date(text);
}

std::string Date::httpDate(double secondsSince1970) {
    // Built once per thread, so calls need no lock. GMT is quoted text in the pattern, so the zone
    // argument is what makes it true.
    thread_local DateFormatter formatter("EEE, dd MMM yyyy HH:mm:ss 'GMT'", "GMT");
    return formatter.string(std::floor(secondsSince1970));
}

std::optional<double> Date::parseHttpDate(std::string_view text) {
    thread_local DateFormatter rfc1123("EEE, dd MMM yyyy HH:mm:ss 'GMT'", "GMT");
    thread_local DateFormatter rfc850("EEEE, dd-MMM-yy HH:mm:ss 'GMT'", "GMT");
    thread_local DateFormatter asctime("EEE MMM d HH:mm:ss yyyy", "GMT");
    std::string input(text);
    // asctime pads a one-digit day with a second space.
    std::string collapsed;
    // "Sun Nov  6" becomes "Sun Nov 6", which the single-space pattern needs under strict parsing.
    for (char c : input)
        if (!(c == ' ' && !collapsed.empty() && collapsed.back() == ' ')) collapsed += c;
    for (const DateFormatter* formatter : {&rfc1123, &rfc850, &asctime})
        if (auto t = formatter->date(collapsed)) return t;
    return std::nullopt;
}

DateComponents Date::components(double secondsSince1970, std::string_view timeZone) {
    DateComponents c;
    auto cal = calendar(timeZone);
    if (!cal) return c;
    // ICU calls do nothing once the status holds a failure, so a single check at the end covers
    // them all; failure gives all zeros.
    UErrorCode status = U_ZERO_ERROR;
    cal->setTime(toUDate(secondsSince1970), status);
    c.year = cal->get(UCAL_EXTENDED_YEAR, status);
    // ICU counts months from 0, while its weekdays already start at 1 for Sunday.
    c.month = cal->get(UCAL_MONTH, status) + 1;
    c.day = cal->get(UCAL_DATE, status);
    c.hour = cal->get(UCAL_HOUR_OF_DAY, status);
    c.minute = cal->get(UCAL_MINUTE, status);
    c.second = cal->get(UCAL_SECOND, status);
    c.millisecond = cal->get(UCAL_MILLISECOND, status);
    c.weekday = cal->get(UCAL_DAY_OF_WEEK, status);
    return U_SUCCESS(status) ? c : DateComponents{};
}

std::optional<double> Date::fromComponents(const DateComponents& c, std::string_view timeZone) {
    // Checked here because calendar() accepts unknown ids.
    if (!timeZone.empty() && !isValidTimeZone(timeZone)) return std::nullopt;
    auto cal = calendar(timeZone);
    if (!cal) return std::nullopt;
    // A new calendar holds the current time; clearing it keeps that from leaking into the result.
    cal->clear();
    cal->set(UCAL_EXTENDED_YEAR, c.year);
    cal->set(UCAL_MONTH, c.month - 1);
    cal->set(UCAL_DATE, c.day);
    cal->set(UCAL_HOUR_OF_DAY, c.hour);
    cal->set(UCAL_MINUTE, c.minute);
    cal->set(UCAL_SECOND, c.second);
    cal->set(UCAL_MILLISECOND, c.millisecond);
    UErrorCode status = U_ZERO_ERROR;
    UDate t = cal->getTime(status);
    if (U_FAILURE(status)) return std::nullopt;
    return t / 1000.0;
}

double Date::startOfDay(double secondsSince1970, std::string_view timeZone) {
    auto cal = calendar(timeZone);
    if (!cal) return secondsSince1970;
    UErrorCode status = U_ZERO_ERROR;
    cal->setTime(toUDate(secondsSince1970), status);
    // Resetting fields, not subtracting seconds, gives the right midnight on days when the clocks
    // change.
    cal->set(UCAL_HOUR_OF_DAY, 0);
    cal->set(UCAL_MINUTE, 0);
    cal->set(UCAL_SECOND, 0);
    cal->set(UCAL_MILLISECOND, 0);
    UDate t = cal->getTime(status);
    return U_SUCCESS(status) ? t / 1000.0 : secondsSince1970;
}

int Date::daysBetween(double from, double to, std::string_view timeZone) {
    auto cal = calendar(timeZone);
    if (!cal) return 0;
    UErrorCode status = U_ZERO_ERROR;
    // Both ends are moved to midnight first; otherwise 23:59 to 00:01 would count as 0 days.
    cal->setTime(toUDate(startOfDay(from, timeZone)), status);
    // fieldDifference moves the calendar; it counts whole days between the two midnights.
    int days = cal->fieldDifference(toUDate(startOfDay(to, timeZone)), UCAL_DATE, status);
    return U_SUCCESS(status) ? days : 0;
}

}  // namespace base
