#pragma once
// gfx::BasicAnimation: animates one key path of a layer between two values. With from and to
// it runs from -> to; from and by: from -> from + by; by and to: to - by -> to; only from:
// from -> the model value; only to: the value below -> to; only by: below -> below + by.

#include <string>

#include "gfx/Animation.h"
#include "gfx/AnimationValue.h"

namespace gfx {

class BasicAnimation : public Animation {
  public:
    BasicAnimation() = default;
    explicit BasicAnimation(std::string keyPath) : keyPath_(std::move(keyPath)) {}
    static std::shared_ptr<BasicAnimation> animationWithKeyPath(std::string keyPath) {
        return std::make_shared<BasicAnimation>(std::move(keyPath));
    }
    std::shared_ptr<Animation> clone() const override {
        return std::make_shared<BasicAnimation>(*this);
    }
    std::string className() const override { return "BasicAnimation"; }

    const std::string& keyPath() const { return keyPath_; }
    void setKeyPath(std::string k) { keyPath_ = std::move(k); }
    const AnimationValue& fromValue() const { return from_; }
    void setFromValue(AnimationValue v) { from_ = std::move(v); }
    const AnimationValue& toValue() const { return to_; }
    void setToValue(AnimationValue v) { to_ = std::move(v); }
    const AnimationValue& byValue() const { return by_; }
    void setByValue(AnimationValue v) { by_ = std::move(v); }
    // Adds the animated value to the value below instead of replacing it.
    bool isAdditive() const { return additive_; }
    void setAdditive(bool on) { additive_ = on; }

  protected:
    void applyProgress(Layer& presentation, double p) const override;

  private:
    std::string keyPath_;
    AnimationValue from_, to_, by_;
    bool additive_ = false;
};

}  // namespace gfx
