// The run's tally: the final score's rounding, scoring switched off, coins.
#include <gtest/gtest.h>

#include "src/exam/run/ScoreCoinManager.h"
#include "testing/TestWorld.h"

namespace {

// The tally adds right and wrong points separately and derives a percentage from the two sums. One
// test uses fresh instances for the arithmetic, the other the shared one for its switches and
// restart.
class ScoreCoinManagerTest : public TestWorld {};

TEST_F(ScoreCoinManagerTest, TheFinalScoreIsTheRightShareRoundedHalfUp) {
    struct Case {
        std::int64_t right, wrong;
        std::int32_t score;
    };
    // The score is right / (right + wrong) in percent: 20 and 10 give 66.7, so 67. With no points
    // at all it is 0.
    const Case cases[] = {
        {20, 10, 67}, {10, 20, 33}, {10, 10, 50}, {0, 30, 0},
        {0, 0, 0},    {30, 0, 100}, {1, 7, 13},  // 12.5 goes up
    };
    for (const auto& c : cases) {
        ScoreCoinManager tally;
        tally.saveRightScore(c.right);
        tally.saveWrongScore(c.wrong);
        EXPECT_EQ(tally.getFinalScore(), c.score) << c.right << "/" << c.wrong;
    }
}

TEST_F(ScoreCoinManagerTest, PointsCountOnlyWhenPositiveAndScoringIsOnWhileCoinsAlwaysCount) {
    ScoreCoinManager& tally = ScoreCoinManager::sharedInstance();
    tally.saveRightScore(0);
    tally.saveRightScore(-10);
    tally.saveWrongScore(-5);
    EXPECT_EQ(tally.rightTotalScore(), 0);
    EXPECT_EQ(tally.wrongTotalScore(), 0);

    tally.saveRightScore(10);
    // With scoring off the right total stays at 10, while coins still add up: 100 - 20 = 80.
    tally.setCalculateScore(false);  // the redo pass
    tally.saveRightScore(30);
    tally.saveWrongScore(10);
    tally.addCoin(100);
    tally.addCoin(-20);
    EXPECT_EQ(tally.rightTotalScore(), 10);
    EXPECT_EQ(tally.wrongTotalScore(), 0);
    EXPECT_EQ(tally.totalCoin(), 80);

    // A restart also turns scoring back on.
    tally.initStatus();
    EXPECT_TRUE(tally.calculateScore());
    EXPECT_EQ(tally.totalCoin(), 0);
    EXPECT_EQ(tally.getFinalScore(), 0);
}

}  // namespace
