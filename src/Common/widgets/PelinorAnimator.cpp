/*
 * Plays ready-made view animations of two kinds. Moves, jumps, pulses, flips and reveals change
 * view properties in timed blocks, with several steps chained through completions; blinks, icon
 * shakes, spins, zooms and image fades are animations added to the view's layer. No state is kept
 * between calls beyond what the views and their layers hold. Calls that take a completion also run
 * it when there is nothing to animate, so callers can wait on it. Most single-step moves first put
 * the view at its start position and then animate to the target.
 */
#include "src/Common/widgets/PelinorAnimator.h"

#include <cfloat>
#include <cmath>
#include <limits>

#include "gfx/BasicAnimation.h"
#include "gfx/Color.h"
#include "gfx/Font.h"
#include "gfx/Image.h"
#include "gfx/Layer.h"
#include "gfx/TextLayout.h"
#include "gfx/Transition.h"
#include "src/Common/tools/PositionTools.h"
#include "src/Common/widgets/ControlsPrepareAnimationInfo.h"
#include "ui/Application.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/View.h"
#include "ui/Window.h"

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
    parent->addSubview(view);
    const gfx::Rect bounds = parent->bounds();
    // The centre is in the parent's coordinates: a parent of 320 by 480 gives (160, 240).
    appearToPosition_withView_duration(gfx::Point(bounds.width() / 2, bounds.height() / 2), view,
                                       duration);
}

void PelinorAnimator::appearToPosition_withView_duration(gfx::Point point, const ViewPtr& view,
                                                         double duration) {
    if (!view) return;
    // Scaling the current transform by 0.01 and later by 100 multiplies to 1, so a transform the
    // view already had comes back at the end. A start at zero could not be scaled back up.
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
        // A null view still counts as gone, so the caller's next step runs at once.
        if (completion) completion();
        return;
    }
    animate(
        duration,
        [view, point] {
            view->setCenter(point);
            view->setTransform(view->transform().scaled(0.01, 0.01));
        },
        [weak = std::weak_ptr<ui::View>(view), completion = std::move(completion)](bool) {
            // The view is removed while its transform is still a hundredth of its size; a view
            // that is to be shown again needs its transform set back first.
            if (auto v = weak.lock()) v->removeFromSuperview();
            if (completion) completion();
        });
}

void PelinorAnimator::moveFromBottom_withParentView_offsetX_toPosition_duration(
    const ViewPtr& view, const ViewPtr& parent, float offsetX, gfx::Point position,
    double duration) {
    if (!view || !parent) return;
    const gfx::Rect frame = view->frame();
    // offsetX is the left edge at the start. With offset 20, a view of 100 by 50 and a parent 480
    // high, the centre is (70, 505), so the view's top lies on the parent's bottom edge.
    view->setCenter(
        gfx::Point(offsetX + frame.width() / 2, parent->bounds().height() + frame.height() / 2));
    parent->addSubview(view);
    animate(duration, [view, position] { view->setCenter(position); });
}

void PelinorAnimator::moveFromBottom_withParentView_toPosition_duration(const ViewPtr& view,
                                                                        const ViewPtr& parent,
                                                                        gfx::Point position,
                                                                        double duration) {
    if (!view || !parent) return;
    const gfx::Rect bounds = parent->bounds();
    // Starts centred across the parent and just below it, whatever the x of the target, so the
    // path is slanted when the target is off centre.
    view->setCenter(gfx::Point(bounds.width() / 2, bounds.height() + view->frame().height() / 2));
    parent->addSubview(view);
    animate(duration, [view, position] { view->setCenter(position); });
}

void PelinorAnimator::flyInFromHorizontalEdge_swipeDirection(
    const std::vector<std::shared_ptr<ControlsPrepareAnimationInfo>>& controls,
    std::int64_t swipeDirection) {
    for (std::size_t i = 0; i < controls.size(); ++i) {
        const auto& info = controls[i];
        // A null entry is skipped but keeps its place in the timing, as the duration depends on
        // the index.
        if (!info) continue;
        // All controls start together and later ones take longer, 0.7 s, 0.9 s, 1.1 s and so on,
        // so they arrive one after another.
        const double duration = double(0.5f + 0.2f * float(i + 1));
        // Direction 1 enters from the left; every other value enters from the right.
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
    // The view's right edge starts at x = 0 and already at the target's height, so it moves level.
    // The view is not added to a parent here, so it must be in one to be seen.
    view->setCenter(gfx::Point(-view->frame().width() / 2, target.y));
    animate(duration, [view, target] { view->setCenter(target); });
}

void PelinorAnimator::flyInFromRightEdge_withTargetPosition_parentView_duration(
    const ViewPtr& view, gfx::Point target, const ViewPtr& parent, double duration) {
    if (!view) return;
    // The parent only supplies the width of the start position. Without one the width counts as 0,
    // and the view starts just right of x = 0.
    const double parentWidth = parent ? parent->bounds().width() : 0;
    view->setCenter(gfx::Point(parentWidth + view->frame().width() / 2, target.y));
    animate(duration, [view, target] { view->setCenter(target); });
}

void PelinorAnimator::flyOutofLeftEdge_duration(const ViewPtr& view, double duration) {
    if (!view) return;
    // Half the width left of zero puts the whole view outside its superview's left edge. It stays
    // a subview there.
    const gfx::Point target(-view->frame().width() / 2, view->center().y);
    animate(duration, [view, target] { view->setCenter(target); });
}

void PelinorAnimator::jump_withOffset_jumpTimes_completion(const ViewPtr& view, float offset,
                                                           int jumpTimes, Completion completion) {
    // This is also the end of the recursion: each landing calls again with one jump fewer, and
    // zero jumps runs the completion.
    if (jumpTimes <= 0 || !view) {
        if (completion) completion();
        return;
    }
    // The stored steps hold the view weakly: a view that goes mid-jump takes its remaining jumps
    // along, but whoever waits on the completion still gets it (a null view runs it at once).
    const gfx::Point start = view->center();
    std::weak_ptr<ui::View> weak = view;
    // A jump takes 0.2 s up and 0.2 s down, and the next one is half as high: offset 40 with 3
    // jumps rises 40, 20 and 10 points in 1.2 s altogether.
    animate(
        0.2, [view, start, offset] { view->setCenter(gfx::Point(start.x, start.y - offset)); },
        [weak, start, offset, jumpTimes, completion = std::move(completion)](bool) mutable {
            auto v = weak.lock();
            if (!v) {
                // Asking for zero jumps of a null view leads straight to the branch that runs the
                // completion.
                jump_withOffset_jumpTimes_completion(nullptr, 0, 0, std::move(completion));
                return;
            }
            animate(
                0.2, [v, start] { v->setCenter(start); },
                [weak, offset, jumpTimes, completion = std::move(completion)](bool) mutable {
                    // The start point is read again from the view's centre, which the landing has
                    // just set back, so the jumps do not drift.
                    jump_withOffset_jumpTimes_completion(weak.lock(), offset / 2, jumpTimes - 1,
                                                         std::move(completion));
                });
        });
}

void PelinorAnimator::jump_withOffset_jumpTimes(const ViewPtr& view, float offset, int jumpTimes) {
    jump_withOffset_jumpTimes_completion(view, offset, jumpTimes, {});
}

void PelinorAnimator::jump_withOffset(const ViewPtr& view, float offset) {
    jump_withOffset_jumpTimes_completion(view, offset, 1, {});
}

void PelinorAnimator::pulse_completion(const ViewPtr& view, Completion completion) {
    if (!view) {
        if (completion) completion();
        return;
    }
    constexpr double kBeat = 0.2;
    // The returned block holds the view weakly and does nothing once it is gone. The chain still
    // goes on, so the completion runs in that case too.
    auto scaleTo = [](std::weak_ptr<ui::View> weak, double scale) {
        return [weak, scale] {
            if (auto v = weak.lock())
                v->setTransform(gfx::AffineTransform::makeScale(scale, scale));
        };
    };
    std::weak_ptr<ui::View> weak = view;
    // The transform is replaced, not multiplied, so any earlier one is lost and the view ends at
    // its plain size.
    view->setTransform(gfx::AffineTransform::makeScale(0.6, 0.6));
    // The beats go 0.6 to 1.1 in 0.2 s, to 0.9 in about 0.07 s and to 1.0 in about 0.13 s, 0.4 s
    // in total. scaleTo is copied into each completion because those run after this method has
    // returned.
    animate(kBeat, scaleTo(weak, 1.1),
            [weak, scaleTo, completion = std::move(completion)](bool) mutable {
                animate(kBeat / 3, scaleTo(weak, 0.9),
                        [weak, scaleTo, completion = std::move(completion)](bool) mutable {
                            animate(kBeat * 2 / 3, scaleTo(weak, 1.0),
                                    [completion = std::move(completion)](bool) {
                                        if (completion) completion();
                                    });
                        });
            });
}

void PelinorAnimator::pulse(const ViewPtr& view) {
    pulse_completion(view, {});
}

void PelinorAnimator::verticalFlipFromView_toView_withParentView(const ViewPtr& oldView,
                                                                 const ViewPtr& newView,
                                                                 const ViewPtr& parent) {
    if (!newView || !parent) return;
    constexpr double kHalfFlip = 0.5;
    // Taken out first, so the new view cannot show while the old one is still turning away.
    newView->removeFromSuperview();
    // The new view has no superview during the first half, so this block holds it strongly until
    // it is added.
    auto turnIn = [newView, parent](bool) {
        parent->addSubview(newView);
        // At 270 degrees about the x axis the view is edge-on and invisible, matching the old
        // view's end at 90 degrees; the swap happens while neither can be seen.
        newView->setTransform3D(gfx::Transform3D::makeRotation(3 * M_PI / 2, 1, 0, 0));
        animate(kHalfFlip, [newView] { newView->setTransform3D(gfx::Transform3D::identity()); });
    };
    if (!oldView) {
        // With nothing to turn away, only the second half of the flip plays.
        turnIn(true);
        return;
    }
    animate(
        kHalfFlip,
        [oldView] { oldView->setTransform3D(gfx::Transform3D::makeRotation(M_PI / 2, 1, 0, 0)); },
        [oldView, turnIn](bool finished) {
            // The old view leaves still turned by 90 degrees, so it needs its transform reset
            // before it is used again outside this flip.
            oldView->removeFromSuperview();
            turnIn(finished);
        });
}

void PelinorAnimator::blink_opacity_duration(const ViewPtr& view, double opacity, double duration) {
    if (!view) return;
    gfx::BasicAnimation blink("opacity");
    blink.setToValue(gfx::AnimationValue(double(float(opacity))));
    blink.setDuration(duration);
    // The way back takes as long as the way there, so a duration of 0.5 s gives one full blink a
    // second.
    blink.setAutoreverses(true);
    // So large a count makes the blinking go on until the animation is taken off the layer.
    blink.setRepeatCount(FLT_MAX);
    blink.setTimingFunction(gfx::TimingFunction::Name::EaseInEaseOut);
    view->layer()->addAnimation(blink);
}

void PelinorAnimator::blink_duration(const ViewPtr& view, double duration) {
    blink_opacity_duration(view, 0, duration);
}

void PelinorAnimator::blink(const ViewPtr& view) {
    blink_duration(view, 0.5);
}

void PelinorAnimator::beamFromBottom_contentView_duration_targetSize_completion(
    const ViewPtr& container, const ViewPtr& content, double, gfx::Size targetSize,
    Completion completion) {
    if (!container || !content) {
        if (completion) completion();
        return;
    }
    constexpr double kBeamDuration = 0.7;
    // Hides the parts of the content that lie outside the container until it has grown. Clipping
    // stays on afterwards.
    container->setClipsToBounds(true);
    container->addSubview(content);
    const gfx::Rect frame = container->frame();
    const double width = frame.width(), height = frame.height();
    // The content's lower edge sits on the container's lower edge, so a low container shows just
    // the bottom of it.
    content->setCenter(gfx::Point(width / 2, height - content->frame().height() / 2));
    const gfx::Point center = container->center();
    // The shifted bounds origin keeps the content's lower edge on the container's lower edge.
    const gfx::Rect bounds(0, height - targetSize.height, targetSize.width, targetSize.height);
    // The centre moves up by half the growth, which keeps the container's lower edge in place.
    // Growing from 100 to 300 high moves it up by 100, so the lower edge stays at the old centre +
    // 50; the bounds then run from -200 to 100.
    const gfx::Point moved(center.x, center.y - (targetSize.height / 2 - height / 2));
    animate(
        kBeamDuration,
        [container, bounds, moved] {
            container->setBounds(bounds);
            container->setCenter(moved);
        },
        [completion = std::move(completion)](bool) {
            if (completion) completion();
        });
}

void PelinorAnimator::shakeHorizontal_completion(const ViewPtr& view, Completion completion) {
    if (!view) {
        if (completion) completion();
        return;
    }
    constexpr double kStep = 0.1;
    // Offsets from the resting place, not from the previous step; the last must be 0 for the view
    // to end where it began. Four steps take 0.4 s.
    const std::vector<double> shifts = {-20, 20, -20, 0};
    // Each step sets the whole transform, so one the view had before is dropped here.
    view->setTransform(gfx::AffineTransform());
    // Each step starts the next one whatever its finished flag says, so the view always ends at
    // rest and the completion always runs.
    auto step = std::make_shared<std::function<void(std::size_t)>>();
    *step = [weak = std::weak_ptr<ui::View>(view), shifts, completion = std::move(completion),
             weakStep = std::weak_ptr<std::function<void(std::size_t)>>(step)](std::size_t i) {
        // Reached after the last shift has finished, or at once if the list were empty.
        if (i == shifts.size()) {
            if (completion) completion();
            return;
        }
        // The function knows itself only weakly, as a strong pointer inside it would be a cycle
        // that is never freed. The strong copy taken here goes into the pending completion and
        // keeps the function alive until the last step is done.
        auto self = weakStep.lock();
        animate(
            kStep,
            [weak, shift = shifts[i]] {
                if (auto v = weak.lock())
                    v->setTransform(gfx::AffineTransform::makeTranslation(shift, 0));
            },
            [self, i](bool) { (*self)(i + 1); });
    };
    (*step)(0);
}

void PelinorAnimator::showInfoInScreenCenterWithText_textColor_font_completion(
    const std::string& text, const gfx::Color& color, const gfx::Font& font,
    Completion completion) {
    auto window = ui::Application::sharedApplication().keyWindow();
    if (!window) {
        // With no window to show the text in, the caller is told at once.
        if (completion) completion();
        return;
    }
    gfx::TextAttributes attributes;
    attributes.font = font;
    // Measured with the same font the label gets, so the label fits its text exactly.
    const gfx::Size size = gfx::sizeWithAttributes(text, attributes);
    auto label = ui::Label::create(gfx::Rect(0, 0, size.width, size.height));
    label->setText(text);
    label->setTextColor(color);
    label->setBackgroundColor(gfx::Color::clear());
    label->setFont(font);
    label->setShadowColor(gfx::Color::black());
    label->setShadowOffset(gfx::Size(2, 2));
    PositionTools::placeView_atTheCenterOfTheView(label, window);
    constexpr double kHalf = 0.5;
    // The shrink to 0.99 is hardly visible; it gives the first half second something to animate
    // while the text stands still to be read.
    animate(
        kHalf, [label] { label->setTransform(gfx::AffineTransform::makeScale(0.99, 0.99)); },
        [label, completion = std::move(completion)](bool) mutable {
            animate(
                kHalf,
                [label] {
                    // Built on the current transform, so the 0.99 scale stays while the label
                    // rises and fades.
                    label->setTransform(label->transform().translated(0, -50));
                    label->setAlpha(0);
                },
                [label, completion = std::move(completion)](bool) {
                    // Removed before the completion runs, so a message shown from there does not
                    // overlap this one.
                    label->removeFromSuperview();
                    if (completion) completion();
                });
        });
}

void PelinorAnimator::shakeView_withAngle_duration_repeatCount(const ViewPtr& view, float angle,
                                                               float, std::int64_t repeatCount) {
    if (!view) return;
    gfx::BasicAnimation shake("transform.rotation");
    // The angle, in radians, is the whole swing: 0.1 goes from -0.05 to 0.05, evenly about the
    // upright position.
    shake.setFromValue(gfx::AnimationValue(double(-angle / 2)));
    shake.setToValue(gfx::AnimationValue(double(angle / 2)));
    shake.setDuration(0.2);
    shake.setAutoreverses(true);
    // One repeat is a swing and its way back, 0.4 s. The largest 64-bit count becomes about 9.2e18
    // here, which in practice never ends.
    shake.setRepeatCount(double(float(repeatCount)));
    view->layer()->addAnimation(shake, kIconShakeAnimationKey);
}

void PelinorAnimator::shakeView_withAngle_duration(const ViewPtr& view, float angle,
                                                   float duration) {
    shakeView_withAngle_duration_repeatCount(view, angle, duration,
                                             std::numeric_limits<std::int64_t>::max());
}

void PelinorAnimator::revealFromLeftByView_duration(const ViewPtr& view, float duration) {
    if (!view) return;
    // Must come before the width drops to 0, or subviews with flexible sizes would be squeezed.
    // They keep their layout and the clipping uncovers them from the left.
    view->setAutoresizesSubviews(false);
    view->setClipsToBounds(true);
    const gfx::Rect frame = view->frame();
    view->setFrame(gfx::Rect(frame.x(), frame.y(), 0, frame.height()));
    animate(
        duration, [view, frame] { view->setFrame(frame); },
        [weak = std::weak_ptr<ui::View>(view)](bool) {
            // Autoresizing is on at the end even if it was off before the call.
            if (auto v = weak.lock()) v->setAutoresizesSubviews(true);
        });
}

void PelinorAnimator::rotateView(const ViewPtr& view) {
    // A view that is already spinning is left alone, so repeated calls do not restart the turn.
    if (!view || view->layer()->animationForKey(kSpinAnimationKey)) return;
    gfx::BasicAnimation spin("transform.rotation.z");
    spin.setFromValue(gfx::AnimationValue(0.0));
    // A full turn ends where it began, so the repeat every 10 s shows no jump.
    spin.setToValue(gfx::AnimationValue(2 * M_PI));
    spin.setDuration(10);
    spin.setRepeatCount(gfx::Animation::RepeatForever);
    view->layer()->addAnimation(spin, kSpinAnimationKey);
}

void PelinorAnimator::scaleView_from_to(const ViewPtr& view, double from, double to) {
    // While a zoom is running, a call with other values changes nothing; the old animation has to
    // be removed first.
    if (!view || view->layer()->animationForKey(kZoomAnimationKey)) return;
    gfx::BasicAnimation zoom("transform.scale");
    zoom.setFromValue(gfx::AnimationValue(double(float(from))));
    zoom.setToValue(gfx::AnimationValue(double(float(to))));
    zoom.setDuration(1);
    zoom.setTimingFunction(gfx::TimingFunction::Name::EaseInEaseOut);
    // There is no way back in between: each second starts again at the from value.
    zoom.setRepeatCount(gfx::Animation::RepeatForever);
    view->layer()->addAnimation(zoom, kZoomAnimationKey);
}

void PelinorAnimator::rotateViewYAixs_byAngle(const ViewPtr& view, double degrees) {
    if (!view) return;
    gfx::Transform3D perspective;
    // -0.002 is -1/500, a viewer 500 points away. Without it a turn about the y axis would only
    // look like a narrower view.
    perspective.m34 = -0.002;
    // Built from a fresh transform on each call, so the angle is absolute: 30 degrees and then 45
    // leaves the view at 45, not 75.
    view->setTransform3D(perspective.rotated(degrees * M_PI / 180, 0, 1, 0));
}

void PelinorAnimator::changeImageEaseInEaseOutWithImageView_image(
    const std::shared_ptr<ui::ImageView>& imageView, std::shared_ptr<const gfx::Image> image) {
    if (!imageView) return;
    // Drops a fade still running from an earlier change, and with it any other animation on this
    // layer, such as a blink or a spin.
    imageView->layer()->removeAllAnimations();
    // The fade pictures the old content when it is added, so it goes on before the new image.
    gfx::Transition fade(gfx::TransitionType::Fade);
    fade.setDuration(1.0);
    fade.setTimingFunction(gfx::TimingFunction::Name::EaseInEaseOut);
    imageView->layer()->addAnimation(fade);
    imageView->setImage(std::move(image));
}
