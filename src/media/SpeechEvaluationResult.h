#pragma once
// SpeechEvaluationResult: the verdict on one spoken attempt, handed by the speech manager to its
// delegate: the similarity of what was heard to the target, the points and coins it earned and
// the text as the recogniser heard it.

#include <cstdint>
#include <string>

#include "base/Value.h"

class SpeechEvaluationResult : public base::Object {
  public:
    // Similarity ratio of the heard text and the target, 0 to 1.
    double equal() const { return equal_; }
    void setEqual(double v) { equal_ = v; }
    std::int64_t score() const { return score_; }
    void setScore(std::int64_t v) { score_ = v; }
    std::int64_t coin() const { return coin_; }
    void setCoin(std::int64_t v) { coin_ = v; }
    // As heard, not prepared for scoring.
    const std::string& resultString() const { return resultString_; }
    void setResultString(std::string v) { resultString_ = std::move(v); }

  private:
    double equal_ = 0;
    std::int64_t score_ = 0;
    std::int64_t coin_ = 0;
    std::string resultString_;
};
