/*
 * Turns a moment in time into property values on a presentation layer. Animation::applyAt asks
 * progressAt for the eased progress and, unless the animation has no effect at that time, hands it
 * to the subclass's applyProgress, which writes the value at its key path. Basic animations and
 * additive keyframes also read the value the layer holds at that moment, so the order in which
 * animations are applied matters. A group overrides applyAt instead and turns its progress back
 * into a local time for its members.
 */
#include "gfx/Animation.h"

#include <algorithm>
#include <cfloat>

#include "base/RunLoop.h"
#include "gfx/AnimationGroup.h"
#include "gfx/BasicAnimation.h"
#include "gfx/KeyframeAnimation.h"
#include "gfx/Layer.h"

namespace gfx {

double mediaTime() {
    return base::RunLoop::main().now();
}

// ---- TimingFunction ----

TimingFunction::TimingFunction(Name name) {
    switch (name) {
        case Name::Linear:
            *this = TimingFunction(0, 0, 1, 1);
            break;
        case Name::EaseIn:
            *this = TimingFunction(0.42, 0, 1, 1);
            break;
        case Name::EaseOut:
            *this = TimingFunction(0, 0, 0.58, 1);
            break;
        case Name::EaseInEaseOut:
            *this = TimingFunction(0.42, 0, 0.58, 1);
            break;
        case Name::Default:
            *this = TimingFunction(0.25, 0.1, 0.25, 1);
            break;
    }
}

double TimingFunction::apply(double t) const {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    // Control points on the diagonal make x(s) and y(s) the same function, so y equals t without a
    // search.
    if (c1x_ == c1y_ && c2x_ == c2y_) return t;  // linear
    auto bez = [](double p1, double p2, double s) {
        double u = 1 - s;
        return 3 * u * u * s * p1 + 3 * u * s * s * p2 + s * s * s;
    };
    // x(s) rises monotonically for control x in 0..1: bisect for s with x(s) = t.
    double lo = 0, hi = 1, s = t;
    // Sixty halvings leave an interval finer than a double resolves near 1. With the EaseIn curve,
    // t = 0.6575 finds s = 0.5, where y is 0.5.
    for (int i = 0; i < 60; ++i) {
        s = (lo + hi) / 2;
        if (bez(c1x_, c2x_, s) < t)
            lo = s;
        else
            hi = s;
    }
    return bez(c1y_, c2y_, s);
}

// ---- Animation timing ----

double Animation::iterationDuration() const {
    double d = duration_ > 0 ? duration_ : DefaultDuration;
    return autoreverses_ ? 2 * d : d;
}

double Animation::activeDuration() const {
    if (repeatDuration_ > 0) return repeatDuration_;
    double count = repeatCount_ > 0 ? repeatCount_ : 1;
    // FLT_MAX counts as endless too, since callers may use it to mean "forever"; multiplying it
    // out would give a huge but finite end.
    if (std::isinf(count) || count >= FLT_MAX) return std::numeric_limits<double>::infinity();
    return iterationDuration() * count;
}

std::optional<double> Animation::progressAt(double t) const {
    // Time is scaled before any comparison, so the durations below are in the animation's own
    // seconds: at speed 2, a 1-second pass ends after 0.5 seconds on the clock.
    if (speed_ > 0) t *= speed_;
    double d = duration_ > 0 ? duration_ : DefaultDuration;
    double iter = iterationDuration();
    double active = activeDuration();
    bool atEnd = false;
    if (t < 0) {
        if (fillMode_ != FillMode::Backwards && fillMode_ != FillMode::Both) return std::nullopt;
        t = 0;
    }
    if (t >= active) {
        if ((fillMode_ != FillMode::Forwards && fillMode_ != FillMode::Both) || std::isinf(active))
            return std::nullopt;
        atEnd = true;
    }
    double local;
    // The held end value depends on where the last pass stops. A duration of 2 with repeatCount
    // 1.5 gives active 3 and n 1.5, so local is 1 and progress is halfway. A whole n must map to
    // the end of a pass, not to 0 as fmod would give; with autoreverse that end is back at
    // progress 0.
    if (atEnd) {
        double n = active / iter;
        double frac = n - std::floor(n);
        local = frac < 1e-9 ? iter : frac * iter;
    } else {
        local = std::fmod(t, iter);
    }
    double linear = local / d;
    if (autoreverses_ && local > d) linear = (2 * d - local) / d;
    return timingFunction_.apply(std::clamp(linear, 0.0, 1.0));
}

void Animation::applyAt(Layer& presentation, double t) const {
    if (auto p = progressAt(t)) applyProgress(presentation, *p);
}

// ---- BasicAnimation ----

void BasicAnimation::applyProgress(Layer& presentation, double p) const {
    // Read before the write below, because it stands in for a missing end and is the base for an
    // additive result.
    AnimationValue below = presentation.valueForKeyPath(keyPath_);
    AnimationValue from, to;
    if (from_ && to_) {
        from = from_;
        to = to_;
    } else if (from_ && by_) {
        from = from_;
        to = AnimationValue::add(from_, by_);
    } else if (by_ && to_) {
        // With to = 10 and by = 4 the animation runs from 6 to 10.
        from = AnimationValue::subtract(to_, by_);
        to = to_;
    } else if (from_) {
        from = from_;
        to = below;
    } else if (to_) {
        from = below;
        to = to_;
    } else if (by_) {
        from = below;
        to = AnimationValue::add(below, by_);
    } else {
        return;
    }
    AnimationValue v = AnimationValue::interpolate(from, to, p);
    if (additive_) v = AnimationValue::add(below, v);
    presentation.setValueForKeyPath(keyPath_, v);
}

// ---- KeyframeAnimation ----

AnimationValue KeyframeAnimation::valueAt(double p) const {
    const std::size_t n = values_.size();
    if (n == 0) return {};
    if (n == 1) return values_[0];
    std::vector<double> times = keyTimes_;
    // Key times count only when there is one per value; otherwise the values are spread evenly,
    // five of them at 0, 0.25, 0.5, 0.75 and 1.
    if (times.size() != n) {
        times.resize(n);
        for (std::size_t i = 0; i < n; ++i) times[i] = double(i) / double(n - 1);
    }
    if (p <= times.front()) return values_.front();
    if (p >= times.back()) return values_.back();
    // The search stops at the second-last value so that i + 1 stays a valid index. With those five
    // times, p = 0.6 gives i = 2 and local 0.4.
    std::size_t i = 0;
    while (i + 2 < n && p >= times[i + 1]) ++i;
    if (mode_ == CalculationMode::Discrete) return values_[i];
    double span = times[i + 1] - times[i];
    double local = span > 0 ? (p - times[i]) / span : 1;
    // Eases within one segment, on top of the animation's own curve already in p; segments beyond
    // the end of the list stay linear.
    if (i < timingFunctions_.size()) local = timingFunctions_[i].apply(local);
    return AnimationValue::interpolate(values_[i], values_[i + 1], local);
}

void KeyframeAnimation::applyProgress(Layer& presentation, double p) const {
    AnimationValue v = valueAt(p);
    if (v.isNil()) return;
    if (additive_) v = AnimationValue::add(presentation.valueForKeyPath(keyPath_), v);
    presentation.setValueForKeyPath(keyPath_, v);
}

// ---- AnimationGroup ----

AnimationGroup::AnimationGroup(const AnimationGroup& other) : Animation(other) {
    for (const auto& a : other.animations_)
        if (a) animations_.push_back(a->clone());
}

void AnimationGroup::applyAt(Layer& presentation, double t) const {
    auto p = progressAt(t);
    if (!p) return;
    // Eased progress becomes the members' clock, so the group's curve and autoreverse bend or
    // reverse their time. A 2-second group at progress 0.75 puts a member with beginTime 0.5 at 1
    // second. A member whose time is negative or past its end follows its own fill mode.
    double local = *p * (duration() > 0 ? duration() : DefaultDuration);
    for (const auto& a : animations_)
        if (a) a->applyAt(presentation, local - a->beginTime());
}

// The base class requires this override, but the group's applyAt never calls it.
void AnimationGroup::applyProgress(Layer&, double) const {}

}  // namespace gfx
