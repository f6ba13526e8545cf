#pragma once
// gfx::AnimationGroup: runs several animations on one layer under one timing. Each member's
// beginTime is relative to the group's start; members are cut off at the group's duration.

#include <memory>
#include <vector>

#include "gfx/Animation.h"

namespace gfx {

class AnimationGroup : public Animation {
  public:
    AnimationGroup() = default;
    AnimationGroup(const AnimationGroup& other);  // deep: members are copied
    std::shared_ptr<Animation> clone() const override {
        return std::make_shared<AnimationGroup>(*this);
    }
    std::string className() const override { return "AnimationGroup"; }

    const std::vector<std::shared_ptr<Animation>>& animations() const { return animations_; }
    void setAnimations(std::vector<std::shared_ptr<Animation>> list) {
        animations_ = std::move(list);
    }

    void applyAt(Layer& presentation, double t) const override;

  protected:
    void applyProgress(Layer& presentation, double p) const override;

  private:
    std::vector<std::shared_ptr<Animation>> animations_;
};

}  // namespace gfx
