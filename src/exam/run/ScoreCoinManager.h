#pragma once
// ScoreCoinManager: the points of right and wrong answers and the coins won in one course run,
// and the run's final score in percent. Restarted at every run start; scoring is switched off for
// the redo pass so that a redo never changes the score. One instance; main thread.

#include <cstdint>

class ScoreCoinManager {
  public:
    static ScoreCoinManager& sharedInstance();
    static void resetForTesting();

    bool calculateScore() const { return calculateScore_; }
    void setCalculateScore(bool v) { calculateScore_ = v; }
    float rightTotalScore() const { return rightTotalScore_; }
    void setRightTotalScore(float v) { rightTotalScore_ = v; }
    float wrongTotalScore() const { return wrongTotalScore_; }
    void setWrongTotalScore(float v) { wrongTotalScore_ = v; }
    std::int64_t totalCoin() const { return totalCoin_; }
    void setTotalCoin(std::int64_t v) { totalCoin_ = v; }

    // Scoring on, totals and coins 0.
    void initStatus();
    // Positive points while scoring is on; anything else is dropped.
    void saveRightScore(std::int64_t points);
    void saveWrongScore(std::int64_t points);
    // Coins count whether or not scoring is on.
    void addCoin(std::int64_t coins) { totalCoin_ += coins; }
    // Right points as a share of all points, rounded half up; 0 without any scored answer.
    std::int32_t getFinalScore() const;

  private:
    bool calculateScore_ = true;
    float rightTotalScore_ = 0;
    float wrongTotalScore_ = 0;
    std::int64_t totalCoin_ = 0;
};
