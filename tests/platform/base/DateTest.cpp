/*
 * Checks date formatting, parsing and calendar arithmetic against fixed instants, given as seconds
 * since 1970 in UTC. The fixture makes Shanghai the default zone, so a call without a zone and the
 * same call with "UTC" give different hours, and at kTuesdayNight different days. That default is
 * process-wide state, which is why it is put back after each test. One test moves the manual clock
 * to check the current time; the others pass their instants in and don't depend on it.
 */
#include "base/Date.h"

#include <gtest/gtest.h>

#include "base/Clock.h"
#include "base/DateFormatter.h"
#include "base/RunLoop.h"
#include "base/TestReset.h"

namespace base {
namespace {

constexpr double kTuesdayNight = 1'700'000'000;  // 2023-11-14 22:13:20 UTC

class DateTest : public ::testing::Test {
  protected:
    void SetUp() override { Date::setDefaultTimeZone("Asia/Shanghai"); }
    void TearDown() override { Date::setDefaultTimeZone(""); }
};

TEST_F(DateTest, NowFollowsTheMainLoopClock) {
    ManualClock& clock = resetAllForTesting();
    clock.set(1'600'000'000.25);
    EXPECT_DOUBLE_EQ(Date::now(), 1'600'000'000.25);
    // A quarter second is exact in binary, so the milliseconds can be compared with plain
    // equality.
    EXPECT_EQ(Date::nowMilliseconds(), 1'600'000'000'250);
    clock.advance(2);
    EXPECT_EQ(Date::nowMilliseconds(), 1'600'000'002'250);
}

TEST_F(DateTest, FormatsInTheChosenZone) {
    struct Case {
        const char* pattern;
        const char* zone;
        const char* expected;
    } cases[] = {
        {"yyyy-MM-dd", "", "2023-11-15"},  // the default zone, Shanghai
        {"yyyy-MM-dd", "UTC", "2023-11-14"},
        {"HH:mm", "", "06:13"},
        {"hh:mm a", "UTC", "10:13 PM"},
        {"yyyy-MM-dd HH:mm:ss", "Asia/Shanghai", "2023-11-15 06:13:20"},
        {"EEEE d MMMM", "UTC", "Tuesday 14 November"},
        {"yyyy-MM-dd'T'HH:mm:ssZZZZZ", "", "2023-11-15T06:13:20+08:00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Date::format(kTuesdayNight, c.pattern, c.zone), c.expected) << c.pattern;
    Date::setDefaultTimeZone("UTC");
    EXPECT_EQ(Date::format(kTuesdayNight, "HH:mm"), "22:13");
    EXPECT_EQ(Date::defaultTimeZone(), "UTC");
}

TEST_F(DateTest, ParsesWholeTextsOnly) {
    EXPECT_EQ(Date::parse("2023-11-15 06:13:20", "yyyy-MM-dd HH:mm:ss"), kTuesdayNight);
    EXPECT_EQ(Date::parse("2023-11-14 22:13:20", "yyyy-MM-dd HH:mm:ss", "UTC"), kTuesdayNight);
    EXPECT_EQ(Date::parse("2024-02-29", "yyyy-MM-dd"), 1'709'136'000);
    // Parsing is strict: 30 February and month 13 are refused, not rolled over as fromComponents
    // does further down.
    for (const char* bad : {"2023-02-30", "2023-11-15x", "15/11/2023", "", "2023-13-01"})
        EXPECT_FALSE(Date::parse(bad, "yyyy-MM-dd")) << bad;

    DateFormatter formatter("HH:mm", "UTC");
    // A pattern without a date falls back to 1970-01-01, so 05:07 UTC comes back as 18420 seconds.
    EXPECT_EQ(formatter.date(formatter.string(3600 * 5 + 60 * 7)), 3600 * 5 + 60 * 7);
}

TEST_F(DateTest, HttpDates) {
    EXPECT_EQ(Date::httpDate(784'111'777), "Sun, 06 Nov 1994 08:49:37 GMT");
    // The fraction is dropped, not rounded: 20.9 seconds still prints as 20.
    EXPECT_EQ(Date::httpDate(kTuesdayNight + 0.9), "Tue, 14 Nov 2023 22:13:20 GMT");
    for (const char* text : {"Sun, 06 Nov 1994 08:49:37 GMT", "Sunday, 06-Nov-94 08:49:37 GMT",
                             "Sun Nov  6 08:49:37 1994"})
        EXPECT_EQ(Date::parseHttpDate(text), 784'111'777) << text;
    EXPECT_FALSE(Date::parseHttpDate("yesterday"));
    EXPECT_FALSE(Date::parseHttpDate(""));
}

TEST_F(DateTest, CalendarComponentsInAZone) {
    DateComponents shanghai = Date::components(kTuesdayNight);
    EXPECT_EQ(shanghai.year, 2023);
    EXPECT_EQ(shanghai.month, 11);
    EXPECT_EQ(shanghai.day, 15);
    EXPECT_EQ(shanghai.hour, 6);
    EXPECT_EQ(shanghai.minute, 13);
    EXPECT_EQ(shanghai.second, 20);
    // Weekdays count from Sunday as 1, so Tuesday in UTC is 3 below.
    EXPECT_EQ(shanghai.weekday, 4);  // Wednesday
    EXPECT_EQ(Date::components(kTuesdayNight, "UTC").weekday, 3);
    EXPECT_EQ(Date::fromComponents(shanghai), kTuesdayNight);

    // Month 13 of 2023 carries over into January 2024.
    DateComponents overflow{.year = 2023, .month = 13, .day = 1};
    EXPECT_EQ(Date::format(*Date::fromComponents(overflow, "UTC"), "yyyy-MM-dd", "UTC"),
              "2024-01-01");
    EXPECT_FALSE(Date::fromComponents(overflow, "Mars/Olympus_Mons"));
    EXPECT_FALSE(Date::isValidTimeZone("Mars/Olympus_Mons"));
    EXPECT_TRUE(Date::isValidTimeZone("America/New_York"));
}

TEST_F(DateTest, StartOfDayAndDaysBetweenAcrossDaylightSaving) {
    EXPECT_EQ(Date::startOfDay(kTuesdayNight), kTuesdayNight - (6 * 3600 + 13 * 60 + 20));
    // New York moved its clocks forward on 2024-03-10: that day has 23 hours.
    const char* ny = "America/New_York";
    // The instant is noon in summer time, but midnight was still in winter time, so the two are 11
    // hours apart, not 12.
    EXPECT_EQ(Date::startOfDay(1'710'086'400, ny), 1'710'046'800);
    EXPECT_EQ(Date::daysBetween(1'710'046'740, 1'710'046'860, ny), 1);  // 23:59 -> 00:01
    // Calendar days are counted, not blocks of 24 hours: 47 / 24 would round down to 1. In the
    // line above, two minutes across midnight already make one day.
    EXPECT_EQ(Date::daysBetween(1'710'003'600, 1'710'172'800, ny), 2);  // noon to noon, 47 h
    EXPECT_EQ(Date::daysBetween(1'710'172'800, 1'710'003'600, ny), -2);
    EXPECT_EQ(Date::daysBetween(kTuesdayNight, kTuesdayNight + 7200), 0);         // 06:13 -> 08:13
    EXPECT_EQ(Date::daysBetween(kTuesdayNight, kTuesdayNight + 7200, "UTC"), 1);  // 22:13 -> 00:13
}

}  // namespace
}  // namespace base
