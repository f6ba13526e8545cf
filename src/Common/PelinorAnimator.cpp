/*
 * Moves, scales and fades views by setting a start state at once and then animating to the end
 * state. Most effects go through the local animate helper, whose completion starts the next step
 * or tidies up; blink and spin instead add repeating animations straight to the view's layer.
 * Completions and chained steps hold the view weakly, so waiting for one does not keep a view
 * alive. The fly-in effects expect the view to be in its parent already, while appearToCenter and
 * moveFromBottom add it themselves.
 */
#include "src/Common/PelinorAnimator.h"

#include <cfloat>
#include <cmath>

#include "gfx/BasicAnimation.h"
#include "gfx/Layer.h"
#include "src/Common/ControlsPrepareAnimationInfo.h"
#include "ui/View.h"

namespace {

// Block animations with the default curve, no delay and no options.
void animate(double duration, const std::function<void()>& changes,
             ui::View::Completion completion = {}) {
    ui::View::animate(duration, 0, ui::AnimationOption::CurveEaseInOut, changes,
                      std::move(completion));
}

}  // namespace

void PelinorAnimator::appearToCenter_withParentView_duration(const ViewPtr& view,
                                                             const ViewPtr& parent,
                                                             double duration) {
    if (!view || !parent) return;
    // Added before the animation starts, since appearToPosition only changes the view's transform
    // and centre.
    parent->addSubview(view);
    const gfx::Rect bounds = parent->bounds();
    appearToPosition_withView_duration(gfx::Point(bounds.width() / 2, bounds.height() / 2), view,
                                       duration);
}

void PelinorAnimator::appearToPosition_withView_duration(gfx::Point point, const ViewPtr& view,
                                                         double duration) {
    if (!view) return;
    // Scaling multiplies the transform the view already has, and 0.01 × 100 is 1, so a rotation
    // set beforehand survives the effect.
    view->setTransform(view->transform().scaled(0.01, 0.01));
    animate(duration, [view, point] {
        view->setTransform(view->transform().scaled(100, 100));
        view->setCenter(point);
    });
}

void PelinorAnimator::disappearToPosition_withView_duration_completion(gfx::Point point,
                                                                       const ViewPtr& view,
                                                                       double duration,
                                                                       Completion completion) {
    if (!view) {
        if (completion) completion();
        return;
    }
    animate(
        duration,
        [view, point] {
            view->setCenter(point);
            // The view keeps this shrunken transform after it is removed, so a caller that shows
            // it again must restore the transform first.
            view->setTransform(view->transform().scaled(0.01, 0.01));
        },
        [weak = std::weak_ptr<ui::View>(view), completion = std::move(completion)](bool) {
            // Removal comes before the completion, so the completion finds the view already out of
            // its superview. The completion also runs when the view is gone.
            if (auto v = weak.lock()) v->removeFromSuperview();
            if (completion) completion();
        });
}

void PelinorAnimator::moveFromBottom_withParentView_offsetX_toPosition_duration(
    const ViewPtr& view, const ViewPtr& parent, float offsetX, gfx::Point position,
    double duration) {
    if (!view || !parent) return;
    const gfx::Rect frame = view->frame();
    // A view of 100 by 40 with offsetX 20, in a parent 600 high, starts centred at (70, 620),
    // which puts its top edge exactly on the parent's bottom edge.
    view->setCenter(
        gfx::Point(offsetX + frame.width() / 2, parent->bounds().height() + frame.height() / 2));
    parent->addSubview(view);
    animate(duration, [view, position] { view->setCenter(position); });
}

void PelinorAnimator::flyInFromHorizontalEdge_swipeDirection(
    const std::vector<std::shared_ptr<ControlsPrepareAnimationInfo>>& controls,
    std::int64_t swipeDirection) {
    for (std::size_t i = 0; i < controls.size(); ++i) {
        const auto& info = controls[i];
        if (!info) continue;
        // All the controls start together and the later ones take longer, so they arrive one after
        // another: the first after 0.7 s, the second after 0.9 s.
        const double duration = double(0.5f + 0.2f * float(i + 1));
        if (swipeDirection == 1)
            flyInFromLeftEdge_withTargetPosition_duration(info->view(), info->targetPostion(),
                                                          duration);
        else
            flyInFromRightEdge_withTargetPosition_parentView_duration(
                info->view(), info->targetPostion(), info->parentView(), duration);
    }
}

void PelinorAnimator::flyInFromLeftEdge_withTargetPosition_duration(const ViewPtr& view,
                                                                    gfx::Point target,
                                                                    double duration) {
    if (!view) return;
    // A view 80 wide starts centred at x -40, so its right edge touches x 0. It is already at the
    // target height and travels purely sideways.
    view->setCenter(gfx::Point(-view->frame().width() / 2, target.y));
    animate(duration, [view, target] { view->setCenter(target); });
}

void PelinorAnimator::flyInFromRightEdge_withTargetPosition_parentView_duration(
    const ViewPtr& view, gfx::Point target, const ViewPtr& parent, double duration) {
    if (!view) return;
    // Without a parent the width counts as 0, and the view then starts with its left edge at x 0.
    const double parentWidth = parent ? parent->bounds().width() : 0;
    view->setCenter(gfx::Point(parentWidth + view->frame().width() / 2, target.y));
    animate(duration, [view, target] { view->setCenter(target); });
}

void PelinorAnimator::jump_withOffset_jumpTimes_completion(const ViewPtr& view, float offset,
                                                           int jumpTimes, Completion completion) {
    // This also ends the recursion: each finished jump calls again with one jump fewer, and the
    // call that arrives with 0 runs the completion. An offset of 40 with 3 jumps rises 40, 20 and
    // then 10.
    if (jumpTimes <= 0 || !view) {
        if (completion) completion();
        return;
    }
    // The stored steps hold the view weakly: a view that goes mid-jump takes its jumps along.
    const gfx::Point start = view->center();
    std::weak_ptr<ui::View> weak = view;
    animate(
        0.2, [view, start, offset] { view->setCenter(gfx::Point(start.x, start.y - offset)); },
        [weak, start, offset, jumpTimes, completion = std::move(completion)](bool) mutable {
            auto v = weak.lock();
            // Returning here drops the completion together with the remaining jumps, as it is
            // handed on from step to step and runs in the last call.
            if (!v) return;
            animate(
                0.2, [v, start] { v->setCenter(start); },
                [weak, offset, jumpTimes, completion = std::move(completion)](bool) mutable {
                    if (auto again = weak.lock())
                        jump_withOffset_jumpTimes_completion(again, offset / 2, jumpTimes - 1,
                                                             std::move(completion));
                });
        });
}

void PelinorAnimator::jump_withOffset_jumpTimes(const ViewPtr& view, float offset, int jumpTimes) {
    jump_withOffset_jumpTimes_completion(view, offset, jumpTimes, {});
}

void PelinorAnimator::pulse_completion(const ViewPtr& view, Completion completion) {
    if (!view) {
        if (completion) completion();
        return;
    }
    constexpr double kBeat = 0.2;
    // Builds the change block for one scale step. It replaces the whole transform instead of
    // multiplying it, so a rotation or scale the view had before the pulse is lost.
    auto scaleTo = [](std::weak_ptr<ui::View> weak, double scale) {
        return [weak, scale] {
            if (auto v = weak.lock())
                v->setTransform(gfx::AffineTransform::makeScale(scale, scale));
        };
    };
    std::weak_ptr<ui::View> weak = view;
    view->setTransform(gfx::AffineTransform::makeScale(0.6, 0.6));
    animate(kBeat, scaleTo(weak, 1.1),
            [weak, scaleTo, completion = std::move(completion)](bool) mutable {
                // The settling steps split one beat into a third and two thirds, so the whole
                // pulse lasts 0.2 + 0.067 + 0.133, about 0.4 s.
                animate(kBeat / 3, scaleTo(weak, 0.9),
                        [weak, scaleTo, completion = std::move(completion)](bool) mutable {
                            animate(kBeat * 2 / 3, scaleTo(weak, 1.0),
                                    [completion = std::move(completion)](bool) {
                                        // The view is not checked here: if it goes during the
                                        // pulse, the scale steps do nothing and the completion
                                        // still runs.
                                        if (completion) completion();
                                    });
                        });
            });
}

void PelinorAnimator::pulse(const ViewPtr& view) {
    pulse_completion(view, {});
}

void PelinorAnimator::blink_duration(const ViewPtr& view, double duration) {
    if (!view) return;
    gfx::BasicAnimation blink("opacity");
    blink.setToValue(gfx::AnimationValue(0.0));
    blink.setDuration(duration);
    // The way back takes the duration again, so the default of 0.5 s gives a full blink every
    // second.
    blink.setAutoreverses(true);
    blink.setRepeatCount(FLT_MAX);
    blink.setTimingFunction(gfx::TimingFunction::Name::EaseInEaseOut);
    view->layer()->addAnimation(blink);
}

void PelinorAnimator::blink(const ViewPtr& view) {
    blink_duration(view, 0.5);
}

void PelinorAnimator::revealFromLeftByView_duration(const ViewPtr& view, float duration) {
    if (!view) return;
    // Switched off before the width drops to 0, as the subviews would otherwise be resized along
    // with the view. The completion switches it on whatever it was before, while clipping stays
    // on.
    view->setAutoresizesSubviews(false);
    view->setClipsToBounds(true);
    const gfx::Rect frame = view->frame();
    view->setFrame(gfx::Rect(frame.x(), frame.y(), 0, frame.height()));
    animate(
        duration, [view, frame] { view->setFrame(frame); },
        [weak = std::weak_ptr<ui::View>(view)](bool) {
            if (auto v = weak.lock()) v->setAutoresizesSubviews(true);
        });
}

void PelinorAnimator::rotateView(const ViewPtr& view) {
    // The key marks a running spin, so a repeated call neither stacks a second animation nor
    // restarts the turn from 0.
    if (!view || view->layer()->animationForKey(kSpinAnimationKey)) return;
    gfx::BasicAnimation spin("transform.rotation.z");
    spin.setFromValue(gfx::AnimationValue(0.0));
    // A full turn ends at the angle it began with, so the repeats join without a visible jump.
    spin.setToValue(gfx::AnimationValue(2 * M_PI));
    spin.setDuration(10);
    spin.setRepeatCount(gfx::Animation::RepeatForever);
    view->layer()->addAnimation(spin, kSpinAnimationKey);
}
