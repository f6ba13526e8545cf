#pragma once
// gfx::Animation: the timing shared by every layer animation (basic, keyframe, group,
// transition): duration, begin time, repeat and autoreverse, fill mode, timing curve, and how
// the end is reported (delegate and/or completion function, with `finished`).
//
// A layer keeps a copy of an animation it is given; the clock of the main run loop drives it.
// gfx::mediaTime() is the current time on that clock (use it for beginTime = mediaTime() + d).

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>

#include "base/Value.h"

namespace gfx {

class Animation;
class Layer;

// Seconds on the main run loop's clock.
double mediaTime();

// The pacing curve of an animation: a cubic Bezier from (0,0) to (1,1).
class TimingFunction {
  public:
    enum class Name { Linear, EaseIn, EaseOut, EaseInEaseOut, Default };
    TimingFunction() : TimingFunction(Name::Linear) {}
    TimingFunction(Name name);
    TimingFunction(double c1x, double c1y, double c2x, double c2y)
        : c1x_(c1x), c1y_(c1y), c2x_(c2x), c2y_(c2y) {}
    // The eased progress for linear progress t in 0..1.
    double apply(double t) const;
    bool operator==(const TimingFunction&) const = default;

  private:
    double c1x_ = 0, c1y_ = 0, c2x_ = 1, c2y_ = 1;
};

// Told when an animation starts and stops. Held weakly by the animation.
class AnimationDelegate {
  public:
    virtual ~AnimationDelegate() = default;
    virtual void animationDidStart(const Animation& animation) { (void)animation; }
    virtual void animationDidStop(const Animation& animation, bool finished) {
        (void)animation;
        (void)finished;
    }
};

enum class FillMode { Removed, Forwards, Backwards, Both };

class Animation {
  public:
    // Repeat forever (repeatCount may also be FLT_MAX or HUGE_VALF).
    static constexpr double RepeatForever = std::numeric_limits<double>::infinity();
    // The duration used when none is set.
    static constexpr double DefaultDuration = 0.25;

    virtual ~Animation() = default;
    virtual std::shared_ptr<Animation> clone() const = 0;
    virtual std::string className() const = 0;

    double duration() const { return duration_; }
    void setDuration(double d) { duration_ = d; }
    // 0 = when added to a layer; otherwise a time on the clock (mediaTime() + delay). Inside
    // a group: seconds after the group begins.
    double beginTime() const { return beginTime_; }
    void setBeginTime(double t) { beginTime_ = t; }
    double repeatCount() const { return repeatCount_; }
    void setRepeatCount(double n) { repeatCount_ = n; }
    double repeatDuration() const { return repeatDuration_; }
    void setRepeatDuration(double d) { repeatDuration_ = d; }
    bool autoreverses() const { return autoreverses_; }
    void setAutoreverses(bool on) { autoreverses_ = on; }
    double speed() const { return speed_; }
    void setSpeed(double s) { speed_ = s; }
    bool isRemovedOnCompletion() const { return removedOnCompletion_; }
    void setRemovedOnCompletion(bool on) { removedOnCompletion_ = on; }
    FillMode fillMode() const { return fillMode_; }
    void setFillMode(FillMode mode) { fillMode_ = mode; }
    const TimingFunction& timingFunction() const { return timingFunction_; }
    void setTimingFunction(const TimingFunction& f) { timingFunction_ = f; }
    void setTimingFunction(TimingFunction::Name name) { timingFunction_ = TimingFunction(name); }

    std::shared_ptr<AnimationDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<AnimationDelegate> d) { delegate_ = std::move(d); }
    // Called once when the animation stops: finished is false when it was removed early.
    const std::function<void(bool)>& completion() const { return completion_; }
    void setCompletion(std::function<void(bool finished)> f) { completion_ = std::move(f); }
    // Free-form data for whoever added the animation (views mark their block animations).
    const base::Value& userInfo() const { return userInfo_; }
    void setUserInfo(base::Value info) { userInfo_ = std::move(info); }

    // One pass: duration (or the default), doubled when autoreversing.
    double iterationDuration() const;
    // From begin to end: repeatDuration, else iterationDuration * repeatCount (at least one
    // pass); infinite when repeating forever.
    double activeDuration() const;
    // The eased progress (0..1) at `t` seconds after the begin time, honouring repeats,
    // autoreverse and the fill mode; nullopt when the animation has no effect at t.
    std::optional<double> progressAt(double t) const;

    // Applies the animation's effect at `t` seconds after its begin to `presentation`.
    virtual void applyAt(Layer& presentation, double t) const;

    // The layer calls these on its own copy: willStart as it takes the copy (before the copy
    // replaces one under the same key), didStop once the copy has stopped, so a copy that holds
    // something of the layer (a transition's picture of the old content) can let it go.
    virtual void willStart(const Layer& layer) { (void)layer; }
    virtual void didStop() {}

  protected:
    Animation() = default;
    Animation(const Animation&) = default;
    // Applies the effect at eased progress p (0..1).
    virtual void applyProgress(Layer& presentation, double p) const = 0;

  private:
    double duration_ = 0;
    double beginTime_ = 0;
    double repeatCount_ = 0;
    double repeatDuration_ = 0;
    double speed_ = 1;
    bool autoreverses_ = false;
    bool removedOnCompletion_ = true;
    FillMode fillMode_ = FillMode::Removed;
    TimingFunction timingFunction_;
    std::weak_ptr<AnimationDelegate> delegate_;
    std::function<void(bool)> completion_;
    base::Value userInfo_;
};

}  // namespace gfx
