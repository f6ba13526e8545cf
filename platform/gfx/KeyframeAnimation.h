#pragma once
// gfx::KeyframeAnimation: animates one key path through a list of values. keyTimes (0..1, one
// per value, rising) place them in time; without them the values are evenly spaced.

#include <string>
#include <vector>

#include "gfx/Animation.h"
#include "gfx/AnimationValue.h"

namespace gfx {

class KeyframeAnimation : public Animation {
  public:
    enum class CalculationMode { Linear, Discrete, Paced };

    KeyframeAnimation() = default;
    explicit KeyframeAnimation(std::string keyPath) : keyPath_(std::move(keyPath)) {}
    std::shared_ptr<Animation> clone() const override {
        return std::make_shared<KeyframeAnimation>(*this);
    }
    std::string className() const override { return "KeyframeAnimation"; }

    const std::string& keyPath() const { return keyPath_; }
    void setKeyPath(std::string k) { keyPath_ = std::move(k); }
    const std::vector<AnimationValue>& values() const { return values_; }
    void setValues(std::vector<AnimationValue> v) { values_ = std::move(v); }
    const std::vector<double>& keyTimes() const { return keyTimes_; }
    void setKeyTimes(std::vector<double> t) { keyTimes_ = std::move(t); }
    // Per-segment curves (one fewer than the values); the animation's own curve otherwise.
    const std::vector<TimingFunction>& timingFunctions() const { return timingFunctions_; }
    void setTimingFunctions(std::vector<TimingFunction> f) { timingFunctions_ = std::move(f); }
    CalculationMode calculationMode() const { return mode_; }
    void setCalculationMode(CalculationMode m) { mode_ = m; }
    bool isAdditive() const { return additive_; }
    void setAdditive(bool on) { additive_ = on; }

    // The value at progress p (0..1); nil without values.
    AnimationValue valueAt(double p) const;

  protected:
    void applyProgress(Layer& presentation, double p) const override;

  private:
    std::string keyPath_;
    std::vector<AnimationValue> values_;
    std::vector<double> keyTimes_;
    std::vector<TimingFunction> timingFunctions_;
    CalculationMode mode_ = CalculationMode::Linear;
    bool additive_ = false;
};

}  // namespace gfx
