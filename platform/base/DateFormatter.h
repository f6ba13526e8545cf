#pragma once
// base::DateFormatter: turns times into text and back with an ICU pattern ("yyyy-MM-dd",
// "HH:mm", "hh:mm a", "EEE, dd MMM yyyy HH:mm:ss 'GMT'") in a chosen time zone and locale. Keep
// one for repeated use: making one costs far more than using it. Not thread-safe; one per thread.
//
// The time zone "" is Date's default zone (the process's unless a test sets one). The locale
// defaults to "en_US_POSIX", so fixed formats come out the same on every machine.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace base {

class DateFormatter {
  public:
    explicit DateFormatter(std::string_view pattern, std::string_view timeZone = {},
                           std::string_view locale = "en_US_POSIX");
    ~DateFormatter();
    DateFormatter(DateFormatter&&) noexcept;
    DateFormatter& operator=(DateFormatter&&) noexcept;

    const std::string& pattern() const { return pattern_; }
    const std::string& timeZone() const { return timeZone_; }  // as given; "" is the default

    // `secondsSince1970` as text.
    std::string string(double secondsSince1970) const;
    // The time the whole text names; nullopt when it does not match the pattern (or has extra
    // characters after it).
    std::optional<double> date(std::string_view text) const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::string pattern_;
    std::string timeZone_;
};

}  // namespace base
