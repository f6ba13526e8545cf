/*
 * Formats and parses times with an ICU pattern fixed at construction. If the pattern is unusable
 * the ICU object stays null, and both directions test for that and return an empty result.
 */
#include "base/DateFormatter.h"

#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <cmath>

#include "base/Date.h"
#include "base/detail/IcuText.h"

namespace base {
struct DateFormatter::Impl {
    std::unique_ptr<icu::SimpleDateFormat> format;
};

DateFormatter::DateFormatter(std::string_view pattern, std::string_view timeZone,
                             std::string_view locale)
    : impl_(std::make_unique<Impl>()), pattern_(pattern), timeZone_(timeZone) {
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale icuLocale(std::string(locale).c_str());
    auto format =
        std::make_unique<icu::SimpleDateFormat>(detail::toUnicode(pattern), icuLocale, status);
    if (U_FAILURE(status)) return;  // an unusable pattern formats as "" and parses nothing
    // The default zone is read once here; later changes to it do not affect this formatter.
    std::string zone = timeZone.empty() ? Date::defaultTimeZone() : std::string(timeZone);
    format->adoptTimeZone(icu::TimeZone::createTimeZone(detail::toUnicode(zone)));
    // Strict parsing refuses 30 February, which lenient parsing would roll into March.
    format->setLenient(false);
    impl_->format = std::move(format);
}

// Defaulted here, where Impl is complete, as its unique_ptr requires.
DateFormatter::~DateFormatter() = default;
DateFormatter::DateFormatter(DateFormatter&&) noexcept = default;
DateFormatter& DateFormatter::operator=(DateFormatter&&) noexcept = default;

std::string DateFormatter::string(double secondsSince1970) const {
    // A moved-from formatter has a null impl_.
    if (!impl_ || !impl_->format || !std::isfinite(secondsSince1970)) return {};
    icu::UnicodeString out;
    impl_->format->format(UDate(secondsSince1970 * 1000.0), out);
    return detail::fromUnicode(out);
}

std::optional<double> DateFormatter::date(std::string_view text) const {
    if (!impl_ || !impl_->format) return std::nullopt;
    icu::UnicodeString input = detail::toUnicode(text);
    icu::ParsePosition position(0);
    UDate result = impl_->format->parse(input, position);
    // The whole text must match: "2024-01-05x" with "yyyy-MM-dd" stops at 10 of 11 and is refused.
    if (position.getErrorIndex() >= 0 || position.getIndex() != input.length()) return std::nullopt;
    return result / 1000.0;
}

}  // namespace base
