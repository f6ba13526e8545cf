/*
 * Keeps running totals of right and wrong points and turns them into a percentage on request.
 * Starting a run resets the totals and switches scoring on; while it is off, further answers leave
 * both totals untouched, so the final score stays as it was.
 */
#include "src/exam/run/ScoreCoinManager.h"

#include <memory>
#include <mutex>

#include "base/TestReset.h"

namespace {
std::unique_ptr<ScoreCoinManager>& slot() {
    static std::unique_ptr<ScoreCoinManager> instance;
    return instance;
}
std::mutex& slotMutex() {
    static std::mutex m;
    return m;
}
}  // namespace

ScoreCoinManager& ScoreCoinManager::sharedInstance() {
    static const base::TestResetRegistration registration("ScoreCoinManager", base::ResetLayer::App,
                                                          [] { resetForTesting(); });
    std::lock_guard lock(slotMutex());
    if (!slot()) slot() = std::make_unique<ScoreCoinManager>();
    return *slot();
}

void ScoreCoinManager::resetForTesting() {
    std::lock_guard lock(slotMutex());
    slot().reset();
}

void ScoreCoinManager::initStatus() {
    calculateScore_ = true;
    rightTotalScore_ = 0;
    wrongTotalScore_ = 0;
    totalCoin_ = 0;
}

void ScoreCoinManager::saveRightScore(std::int64_t points) {
    if (points > 0 && calculateScore_) rightTotalScore_ += static_cast<float>(points);
}

void ScoreCoinManager::saveWrongScore(std::int64_t points) {
    if (points > 0 && calculateScore_) wrongTotalScore_ += static_cast<float>(points);
}

std::int32_t ScoreCoinManager::getFinalScore() const {
    const float total = rightTotalScore_ + wrongTotalScore_;
    if (total <= 0) return 0;  // no scored answer: 0, not a division by zero
    // Points act as weights, so the share is not a count of answers. With 2 right and 1 wrong
    // point it is about 66.67; adding 0.5 and truncating gives 67.
    const float share = rightTotalScore_ / total * 100.0f;
    return share > 0 ? static_cast<std::int32_t>(static_cast<double>(share) + 0.5) : 0;
}
