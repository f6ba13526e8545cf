// A lesson report's score bar against the lesson's best speaking score: an absent, zero or
// unreadable maximum draws no bar rather than dividing by it.
#include <gtest/gtest.h>

#include "base/Value.h"
#include "src/stats/CourseCoverScoreCell.h"
#include "testing/TestWorld.h"
#include "ui/DeviceProfile.h"

namespace {

class ScoreBarTest : public TestWorld {};

TEST_F(ScoreBarTest, TheBarIsTheScoreOverTheBestScoreOfTheLesson) {
    ASSERT_TRUE(ui::DeviceProfile::select("tablet"));
    struct Case {
        const char* maximum;
        double width;
    };
    const Case cases[] = {{"80", 300}, {"", 0}, {"0", 0}, {"best", 0}, {"-5", 0}, {"40", 600}};
    for (const auto& c : cases) {
        auto cell = CourseCoverScoreCell::create();
        cell->setRecordMaxScore(c.maximum);
        cell->fillSubViewsWith_imageName_width(
            base::Value::dictionary({{"real_name", "王小明"}, {"score", 40}, {"standard", 1}}),
            "statistics_orange", 600);
        EXPECT_DOUBLE_EQ(cell->scoreBackView()->frame().width(), c.width) << c.maximum;
    }
}

}  // namespace
