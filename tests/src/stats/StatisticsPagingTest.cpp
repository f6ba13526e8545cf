// The next page of a report list is followed only on the service's own scheme, host and port:
// the app adds its access token to that address.

#include <gtest/gtest.h>

#include "src/stats/StatisticsCourseViewController.h"
#include "src/stats/StatisticsDateViewController.h"
#include "src/stats/StatisticsPaging.h"

namespace {

TEST(StatisticsPaging, OnlyTheServicesOwnOriginIsFollowed) {
    const std::string base = "http://127.0.0.1:8080/api";
    struct Case {
        const char* address;
        bool followed;
    };
    const Case cases[] = {
        {"http://127.0.0.1:8080/api/report/group/301/lesson/date?size=20&page=2", true},
        {"HTTP://127.0.0.1:8080/api/x?page=2", true},
        {"http://127.0.0.1:8080?page=2", true},
        {"http://127.0.0.1:8081/api/x?page=2", false},            // another port
        {"https://127.0.0.1:8080/api/x?page=2", false},           // another scheme
        {"http://evil.example:8080/api/x?page=2", false},         // another host
        {"http://127.0.0.1:8080@evil.example/x?page=2", false},   // a user part
        {"http://127.0.0.1:8080.evil.example/x", false},          // a longer host
        {"http://127.0.0.1:8080/api/x?page=2\r\nX-A: b", false},  // a line break
        {"http://127.0.0.1:8080/api/x?page 2", false},            // a blank
        {"//127.0.0.1:8080/api/x", false},                        // no scheme
        {"/api/x?page=2", false},                                 // a bare path
        {"javascript:alert(1)", false},
        {"http://127.0.0.1:99999/x", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(statistics_paging::isOnOriginOf(c.address, base), c.followed) << c.address;
    // The default port counts as the same port.
    EXPECT_TRUE(statistics_paging::isOnOriginOf("http://pelinor.example/x?page=2",
                                                "http://pelinor.example:80/api"));
    EXPECT_TRUE(statistics_paging::isOnOriginOf("https://pelinor.example:443/x",
                                                "https://PELINOR.example/api"));
}

TEST(StatisticsPaging, TheBottomIsReachedFivePointsBeforeTheEnd) {
    EXPECT_FALSE(statistics_paging::reachedBottom(0, 600, 900));
    EXPECT_FALSE(statistics_paging::reachedBottom(295, 600, 900));
    EXPECT_TRUE(statistics_paging::reachedBottom(296, 600, 900));
    // A list shorter than its frame is at its bottom from the start.
    EXPECT_TRUE(statistics_paging::reachedBottom(0, 600, 44));
}

TEST(StatisticsDates, DayTextsReadMonthDayThenYear) {
    const std::pair<const char*, const char*> cases[] = {
        {"2016.03.05", "3月5日 / 2016"}, {"2016.12.31", "12月31日 / 2016"},
        {"2016-03-05", "2016-03-05"},  // not three parts: as it is
        {"2016.03", "2016.03"},          {"", ""},
        {"2016.x.05", "0月5日 / 2016"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(StatisticsDateViewController::getNewDateFormatWithDateStirng(in), out) << in;
}

TEST(StatisticsCourses, ANameGrowsItsRowFromSixtySevenPoints) {
    EXPECT_EQ(StatisticsCourseViewController::getHeightByText("Unit 1"), 67);
    EXPECT_EQ(StatisticsCourseViewController::getHeightByText(""), 67);
    const double longName = StatisticsCourseViewController::getHeightByText(
        "Unit 6 Weather and the Four Seasons of the Year, with a song and a long story");
    EXPECT_GT(longName, 67);
}

}  // namespace
