#pragma once
// PelinorAnimator: the app's ready-made view animations, so each effect has the same numbers
// everywhere: grow in at a point, shrink away into one, slide in from an edge, jump, pulse, blink,
// shake, spin, flip, grow from the bottom, reveal from the left, change a picture with a fade and
// a floating notice in the middle of the screen. Class operations only, no state; a null view does
// nothing and a null completion is skipped. Chained steps go on whatever the finished flag of the
// step before says, so a completion always runs. Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gfx/Geometry.h"

namespace gfx {
struct Color;
class Font;
class Image;
}  // namespace gfx
namespace ui {
class ImageView;
class View;
}  // namespace ui
class ControlsPrepareAnimationInfo;

class PelinorAnimator {
  public:
    using ViewPtr = std::shared_ptr<ui::View>;
    using Completion = std::function<void()>;
    static constexpr const char* kSpinAnimationKey = "SpinAnimation";
    static constexpr const char* kZoomAnimationKey = "ZoomAnimation";
    static constexpr const char* kIconShakeAnimationKey = "iconShake";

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
    // The same with the start centre in the middle of the parent's width.
    static void moveFromBottom_withParentView_toPosition_duration(const ViewPtr& view,
                                                                  const ViewPtr& parent,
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
    // Animates the centre to just outside the left edge; the view stays in its superview.
    static void flyOutofLeftEdge_duration(const ViewPtr& view, double duration);
    // Bounces of halving height, 0.2 s up and 0.2 s back each; 0 jumps run the completion at once.
    static void jump_withOffset_jumpTimes_completion(const ViewPtr& view, float offset,
                                                     int jumpTimes, Completion completion);
    static void jump_withOffset_jumpTimes(const ViewPtr& view, float offset, int jumpTimes);
    static void jump_withOffset(const ViewPtr& view, float offset);  // one jump
    // A heartbeat: 0.6 scale, grows to 1.1 in 0.2 s, settles through 0.9 to the identity.
    static void pulse_completion(const ViewPtr& view, Completion completion);
    static void pulse(const ViewPtr& view);
    // Turns the old view edge-on about the horizontal axis in 0.5 s, swaps it for the new view in
    // the parent, and turns the new one in from the other side in 0.5 s.
    static void verticalFlipFromView_toView_withParentView(const ViewPtr& oldView,
                                                           const ViewPtr& newView,
                                                           const ViewPtr& parent);
    // Opacity to `opacity` and back, each way over the duration, until the layer's animations are
    // removed.
    static void blink_opacity_duration(const ViewPtr& view, double opacity, double duration);
    static void blink_duration(const ViewPtr& view, double duration);  // to opacity 0
    static void blink(const ViewPtr& view);                            // 0.5 s each way
    // Grows (or shrinks) the container to the target size in 0.7 s keeping its lower edge where it
    // is, the content pinned to the container's bottom. The duration argument is not used: every
    // such growth takes the same time.
    static void beamFromBottom_contentView_duration_targetSize_completion(const ViewPtr& container,
                                                                          const ViewPtr& content,
                                                                          double duration,
                                                                          gfx::Size targetSize,
                                                                          Completion completion);
    // A "no" shake: the transform shifts to x -20, +20, -20 and back to the identity, 0.1 s a step.
    static void shakeHorizontal_completion(const ViewPtr& view, Completion completion);
    // A floating notice in the middle of the key window (text with a black shadow): it sinks back
    // in 0.5 s, rises 50 points while fading out in 0.5 s, is removed, then the completion runs.
    static void showInfoInScreenCenterWithText_textColor_font_completion(const std::string& text,
                                                                         const gfx::Color& color,
                                                                         const gfx::Font& font,
                                                                         Completion completion);
    // The wobble of a deletable view: rotation from -angle/2 to +angle/2 and back, 0.2 s a swing
    // (the duration argument is not used), under kIconShakeAnimationKey; the plain form repeats
    // without end.
    static void shakeView_withAngle_duration_repeatCount(const ViewPtr& view, float angle,
                                                         float duration, std::int64_t repeatCount);
    static void shakeView_withAngle_duration(const ViewPtr& view, float angle, float duration);
    // Clips the view and grows its width from 0 to its full width over the duration.
    static void revealFromLeftByView_duration(const ViewPtr& view, float duration);
    // One turn every 10 s without end under kSpinAnimationKey; nothing when already spinning.
    static void rotateView(const ViewPtr& view);
    // Scales from `from` to `to` once a second without end (each cycle starts again at `from`)
    // under kZoomAnimationKey; nothing when already zooming.
    static void scaleView_from_to(const ViewPtr& view, double from, double to);
    // Sets the layer transform, without animation, to a turn of `degrees` about the y axis seen
    // in perspective (m34 = -0.002).
    static void rotateViewYAixs_byAngle(const ViewPtr& view, double degrees);
    // Shows the new picture behind a 1 s fade, after stopping whatever the view was animating.
    static void changeImageEaseInEaseOutWithImageView_image(
        const std::shared_ptr<ui::ImageView>& imageView, std::shared_ptr<const gfx::Image> image);
};
