#pragma once
// PelinorAnimator: the app's ready-made view animations, so each effect has the same numbers
// everywhere: grow in at a point, shrink away into one, slide in from an edge, jump, pulse, blink,
// spin and reveal from the left. Class operations only, no state; a null view does nothing and a
// null completion is skipped. Chained steps go on whatever the finished flag of the step before
// says, so a completion always runs. Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "gfx/Geometry.h"

namespace ui {
class View;
}
class ControlsPrepareAnimationInfo;

class PelinorAnimator {
  public:
    using ViewPtr = std::shared_ptr<ui::View>;
    using Completion = std::function<void()>;
    static constexpr const char* kSpinAnimationKey = "SpinAnimation";

    PelinorAnimator() = delete;

    // Adds the view to the parent and grows it in at the parent's centre.
    static void appearToCenter_withParentView_duration(const ViewPtr& view, const ViewPtr& parent,
                                                       double duration);
    // Scales the view's transform by 0.01, then animates it back (× 100) while moving its centre
    // to the point. The view is not added anywhere.
    static void appearToPosition_withView_duration(gfx::Point point, const ViewPtr& view,
                                                   double duration);
    // Moves the centre to the point while shrinking the transform by 1/100, removes the view from
    // its superview, then runs the completion.
    static void disappearToPosition_withView_duration_completion(gfx::Point point,
                                                                 const ViewPtr& view,
                                                                 double duration,
                                                                 Completion completion);
    // Puts the view just below the parent's bottom edge with its left edge at offsetX, adds it to
    // the parent and animates its centre to the point.
    static void moveFromBottom_withParentView_offsetX_toPosition_duration(const ViewPtr& view,
                                                                          const ViewPtr& parent,
                                                                          float offsetX,
                                                                          gfx::Point position,
                                                                          double duration);
    // Direction 1 flies every control in from the left edge, any other from its parent's right
    // edge; control i takes 0.5 + 0.2 × (i + 1) s. Null entries are skipped (their index counts).
    static void flyInFromHorizontalEdge_swipeDirection(
        const std::vector<std::shared_ptr<ControlsPrepareAnimationInfo>>& controls,
        std::int64_t swipeDirection);
    static void flyInFromLeftEdge_withTargetPosition_duration(const ViewPtr& view,
                                                              gfx::Point target, double duration);
    static void flyInFromRightEdge_withTargetPosition_parentView_duration(const ViewPtr& view,
                                                                          gfx::Point target,
                                                                          const ViewPtr& parent,
                                                                          double duration);
    // Bounces of halving height, 0.2 s up and 0.2 s back each; 0 jumps run the completion at once.
    static void jump_withOffset_jumpTimes_completion(const ViewPtr& view, float offset,
                                                     int jumpTimes, Completion completion);
    static void jump_withOffset_jumpTimes(const ViewPtr& view, float offset, int jumpTimes);
    // A heartbeat: 0.6 scale, grows to 1.1 in 0.2 s, settles through 0.9 to the identity.
    static void pulse_completion(const ViewPtr& view, Completion completion);
    static void pulse(const ViewPtr& view);
    // Opacity to 0 and back, each way over the duration, until the layer's animations are removed.
    static void blink_duration(const ViewPtr& view, double duration);
    static void blink(const ViewPtr& view);
    // Clips the view and grows its width from 0 to its full width over the duration.
    static void revealFromLeftByView_duration(const ViewPtr& view, float duration);
    // One turn every 10 s without end under kSpinAnimationKey; nothing when already spinning.
    static void rotateView(const ViewPtr& view);
};
