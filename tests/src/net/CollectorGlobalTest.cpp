// The behaviour collector's shared state, as the REST client and the course screens use it.
#include "src/tracking/PLEDataCollectorGlobal.h"

#include <gtest/gtest.h>
#include "testing/TestWorld.h"

namespace {

// The collector is a singleton, so the calls within a test build on the state left by the calls
// before them.
class CollectorGlobalTest : public TestWorld {
  protected:
    PLEDataCollectorGlobal& g() { return PLEDataCollectorGlobal::sharedInstance(); }
};

TEST_F(CollectorGlobalTest, CurrentCourseTakesOnlyTheKeysPresent) {
    g().setCurrentCourseInfoByCourseInfo(
        base::Value::dictionary({{"id", "c1"}, {"course_type", "A"}, {"price", 30}}));
    EXPECT_EQ(g().currentCourseInfo().courseType, "A");
    // Both spellings are given and "courseType" wins, so the result is B, not A. The first call
    // shows that "course_type" is used when it stands alone.
    g().setCurrentCourseInfoByCourseInfo(
        base::Value::dictionary({{"courseType", "B"}, {"course_type", "A"}}));
    EXPECT_EQ(g().currentCourseInfo().courseType, "B");
    EXPECT_EQ(g().currentCourseInfo().price, 30);  // no "price": the earlier one stays
    EXPECT_EQ(g().currentCourseInfo().courseId, "c1");
}

TEST_F(CollectorGlobalTest, TemplateCountsAndListClearing) {
    g().saveTemplateTimesByTemplateChecksum(std::string("p1"));  // before any module: nothing kept
    EXPECT_EQ(g().getTemplateTimesByTemplateIndicateKey("p1"), 0);
    // Creates the table of counts. A save before it is dropped, which is why the two saves after
    // it give 2 and not 3.
    g().resetTemplateTimesInfo();
    g().saveTemplateTimesByTemplateChecksum(std::string("p1"));
    g().saveTemplateTimesByTemplateChecksum(std::string("p1"));
    EXPECT_EQ(g().getTemplateTimesByTemplateIndicateKey("p1"), 2);

    g().audioGoldArray.append(3);
    // With false the list survives; only true empties it.
    g().clearCollectionCommonDataIsMustClear(false);
    EXPECT_EQ(g().audioGoldArray.count(), 1u);
    g().clearCollectionCommonDataIsMustClear(true);
    EXPECT_EQ(g().audioGoldArray.count(), 0u);
}

TEST_F(CollectorGlobalTest, ClockLagFromAnHttpDate) {
    // The lag is server time minus device time in seconds, so a date in 2015 gives a large
    // negative number; 1e8 seconds are a little over three years.
    g().saveCommunicationTimeLagWithServerResponseDateStr("Thu, 01 Jan 2015 00:00:00 GMT");
    const double lag = g().communicationTimeLag();
    EXPECT_LT(lag, -1e8);  // years behind the device clock
    // A date that cannot be read keeps the last good lag instead of setting it to zero.
    g().saveCommunicationTimeLagWithServerResponseDateStr("not a date");
    EXPECT_EQ(g().communicationTimeLag(), lag);
    EXPECT_EQ(g().loginMethod(), "auto");
}

}  // namespace
