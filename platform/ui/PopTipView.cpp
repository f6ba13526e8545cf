/*
 * Shows a speech bubble whose pointer aims at a target view, and takes it away on a tap, a timer
 * or a call. Presentation measures the content and works out the direction, bubbleSize_ and
 * targetPoint_; layout, outline and drawing only read these, so changes to the text need a new
 * presentation to resize the bubble. The ways of dismissing meet in finalizeDismiss(), which drops
 * the timer, the tap catcher and the target. Callbacks that may run later hold the tip weakly, so
 * they do not keep it alive.
 */
#include "ui/PopTipView.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "base/Timer.h"
#include "base/Value.h"
#include "gfx/Canvas.h"
#include "gfx/Path.h"
#include "gfx/TextLayout.h"
#include "ui/Button.h"
#include "ui/DeviceProfile.h"
#include "ui/Window.h"

namespace ui {

namespace {

// Passed as the height when measuring text, so that only the width limits it.
constexpr double kUnbounded = 99999;

// A grey colour gives the same value to all three components already; this only takes them.
struct Rgb {
    double r, g, b, a;
};

// Brightens the three components and leaves alpha alone: 0.5 with factor 1.16 and lift 0.25 gives
// 0.83.
gfx::Color scaled(const Rgb& c, double factor, double lift) {
    return {c.r * factor + lift, c.g * factor + lift, c.b * factor + lift, c.a};
}

}  // namespace

PopTipView::PopTipView() : View(gfx::Rect{}) {
    setBackgroundColor(gfx::Color::clear());
    setOpaque(false);
}

PopTipView::~PopTipView() {
    // The timer's callback holds only a weak pointer, so the timer could otherwise outlive the tip
    // and still fire.
    if (autoDismissTimer_) autoDismissTimer_->invalidate();
}

// A maximum of 0 asks for the default share: a 768-point container gives 256 on a tablet, a
// 320-point one gives 213 on a phone. A maximum that is not below the container's width falls back
// to that width less a margin, so 400 in 320 on a phone gives 310.
double PopTipView::widthLimit(double containerWidth, double maximumWidth, bool tablet) {
    if (tablet) {
        if (maximumWidth == 0) return std::floor(containerWidth / 3);
        if (maximumWidth < containerWidth) return maximumWidth;
        return containerWidth - 20;
    }
    if (maximumWidth == 0) return std::floor(containerWidth * 2 / 3);
    if (maximumWidth < containerWidth) return maximumWidth;
    return containerWidth - 10;
}

void PopTipView::setCustomView(std::shared_ptr<View> view) {
    // The old view must leave the hierarchy before its pointer is overwritten, or it would stay on
    // as a subview.
    if (customView_) customView_->removeFromSuperview();
    customView_ = std::move(view);
    if (customView_) addSubview(customView_);
    setNeedsLayout();
}

gfx::TextAttributes PopTipView::messageAttributes() const {
    gfx::TextAttributes a;
    a.font = textFont_;
    a.foregroundColor = textColor_;
    gfx::ParagraphStyle style;
    style.alignment = textAlignment_;
    style.lineBreakMode = gfx::LineBreakMode::WordWrap;
    style.lineSpacing = kMessageLineSpacing;
    a.paragraphStyle = style;
    return a;
}

gfx::TextAttributes PopTipView::titleAttributes() const {
    gfx::TextAttributes a;
    a.font = titleFont_;
    a.foregroundColor = titleColor_;
    gfx::ParagraphStyle style;
    style.alignment = titleAlignment_;
    style.lineBreakMode = gfx::LineBreakMode::Clip;
    a.paragraphStyle = style;
    return a;
}

// In the tip's own coordinates. Up means the pointer's point is above the bubble, so the bubble
// starts pointerSize_ below the point; otherwise it ends pointerSize_ above it.
gfx::Rect PopTipView::bubbleFrame() const {
    const double y = pointDirection_ == PointDirection::Up
                         ? targetPoint_.y + pointerSize_
                         : targetPoint_.y - pointerSize_ - bubbleSize_.height;
    return {sidePadding_, y, bubbleSize_.width, bubbleSize_.height};
}

gfx::Rect PopTipView::contentFrame() const {
    // The corner offsets match the 2r of width and 4r of height that presentation adds round the
    // content.
    return bubbleFrame().offsetBy(cornerRadius_, 2 * cornerRadius_);
}

// Works in order: tap catcher, content size, direction, horizontal place, pointer, frame,
// animation. A null target or container leaves everything as it was.
void PopTipView::presentPointingAtView_inView_animated(const std::shared_ptr<View>& targetView,
                                                       const std::shared_ptr<View>& containerView,
                                                       bool animated) {
    if (!targetView || !containerView) return;
    // An earlier target that is still alive is kept; finalizeDismiss() clears it for the next
    // presentation.
    if (!targetObject_.lock()) targetObject_ = targetView;
    View& container = *containerView;

    if (dismissTapAnywhere_) {
        if (dismissTarget_) dismissTarget_->removeFromSuperview();
        // Covers the whole container and is added before the tip, so the tip lies above it and
        // gets its own touches.
        dismissTarget_ = Button::create(container.bounds(), ButtonType::Custom);
        dismissTarget_->setTitle_forState("", ControlState::Normal);
        // The tip owns the button and the button owns this action; a strong pointer here would
        // make a cycle.
        std::weak_ptr<PopTipView> weak = sharedAs<PopTipView>();
        dismissTarget_->addAction(
            [weak](Control&) {
                if (auto self = weak.lock()) self->dismissByUser();
            },
            ControlEvent::TouchUpInside);
        container.addSubview(dismissTarget_);
    }
    container.addSubview(sharedAs<View>());

    // The content's size within the width limit.
    const double containerWidth = container.frame().width();
    const double limit = widthLimit(containerWidth, maxWidth_, DeviceProfile::current().isPad());
    gfx::Size content;
    if (!message_.empty()) {
        content = gfx::boundingRect(message_, {limit, kUnbounded},
                                    gfx::StringDrawingUsesLineFragmentOrigin, messageAttributes())
                      .size;
    }
    // A custom view takes the place of the message's size, while a title still adds its height and
    // may widen the bubble.
    if (customView_) content = customView_->frame().size;
    if (!title_.empty()) {
        // One line, however long.
        const gfx::Size titleSize =
            gfx::boundingRect(title_, {limit, kUnbounded}, 0, titleAttributes()).size;
        content.width = std::max(content.width, titleSize.width);
        content.height += titleSize.height;
    }
    const double r = cornerRadius_;
    // With a radius of 10, content of 100 by 40 makes a bubble of 120 by 80.
    bubbleSize_ = {content.width + 2 * r, content.height + 4 * r};

    // Where the target is, seen from the container's own superview (the container itself when
    // that is the window).
    std::shared_ptr<View> reference = container.superview();
    if (!reference || std::dynamic_pointer_cast<Window>(reference)) reference = containerView;
    const std::shared_ptr<View> targetParent = targetView->superview();
    const gfx::Rect targetFrame = targetView->frame();
    auto toView = [&](gfx::Point p, const View* view) {
        // The target's frame and centre are in its superview's coordinates, so the conversion
        // starts there; a target without a superview is taken as it stands.
        return targetParent ? targetParent->convertPoint_toView(p, view) : p;
    };
    const double targetTop = toView(targetFrame.origin, reference.get()).y;
    const double containerTop = container.frame().y();
    const double containerHeight = container.bounds().height();

    double y;
    // The target lies wholly above the container: the tip hangs from the container's top edge and
    // points up.
    if (containerTop > targetTop + targetFrame.height()) {
        pointDirection_ = PointDirection::Up;
        y = 0;
    } else if (targetTop > containerTop + containerHeight) {
        // The target starts below the container: the tip sits at the bottom edge and points down.
        pointDirection_ = PointDirection::Down;
        y = containerHeight;
    } else {
        pointDirection_ = preferredPointDirection_;
        y = toView(targetFrame.origin, &container).y;
        if (pointDirection_ == PointDirection::Any) {
            // Picks the side with more room: a target top at 100 in a height of 480 leaves 380
            // below, so the pointer goes up and the bubble below the target.
            pointDirection_ = y < containerHeight - y ? PointDirection::Up : PointDirection::Down;
        }
        // The pointer meets the target's lower edge when it points up, its upper edge when it
        // points down.
        if (pointDirection_ == PointDirection::Up) y += targetFrame.height();
    }

    const double containerBoundsWidth = container.bounds().width();
    const double cx = toView(targetView->center(), &container).x;
    // Centres the bubble on the target, then pushes it in from the left and the right. In a width
    // of 320 with centre 300, bubble 120 and padding 2, x goes from 240 to 198. The right edge is
    // checked last and wins when the bubble is too wide for both.
    double x = cx - std::round(bubbleSize_.width / 2);
    x = std::max(x, sidePadding_);
    if (x + bubbleSize_.width + sidePadding_ > containerBoundsWidth)
        x = containerBoundsWidth - bubbleSize_.width - sidePadding_;

    // The spare 10 points lie below the bubble when pointing up; when pointing down, 8 lie above
    // it and 2 below the point.
    const double height = pointerSize_ + bubbleSize_.height + 10;
    double top;
    if (pointDirection_ == PointDirection::Up) {
        top = y + topMargin_;
        targetPoint_.y = 0;
    } else {
        top = y - height;
        targetPoint_.y = height - 2;
    }
    // The pointer never reaches into a rounded corner.
    double pointerX = cx;
    // The pointer's base reaches pointerSize_ to either side and must stay on the straight part of
    // the edge. With x 198, width 120, radius 10 and pointer 12, a centre of 300 is moved to 296.
    if (cx - pointerSize_ < x + r) pointerX = x + r + pointerSize_;
    if (cx + pointerSize_ > x + bubbleSize_.width - r)
        pointerX = x + bubbleSize_.width - r - pointerSize_;
    // Measured from the bubble's left edge, not the view's; outline() adds the side padding back.
    targetPoint_.x = pointerX - x;

    const gfx::Rect finalFrame =
        gfx::Rect(x - sidePadding_, top, bubbleSize_.width + 2 * sidePadding_, height).integral();

    if (!animated) {
        setNeedsDisplay();
        setFrame(finalFrame);
        return;
    }
    if (animation_ == 0) {
        // Slide: starts transparent and kSlideDistance lower, then fades in while moving to its
        // place.
        setAlpha(0);
        setFrame(finalFrame.offsetBy(0, kSlideDistance));
        setNeedsDisplay();
        View::animate(kSlideDuration, [this, finalFrame] {
            setAlpha(1);
            setFrame(finalFrame);
        });
    } else if (animation_ == 1) {
        // Pop: grows from 0.75 past full size to 1.1, and the completion then settles it at the
        // identity transform.
        setFrame(finalFrame);
        setAlpha(0.5);
        setTransform(gfx::AffineTransform::makeScale(0.75, 0.75));
        std::weak_ptr<View> weak = sharedAs<View>();
        View::animate(
            0.15,
            [this] {
                setTransform(gfx::AffineTransform::makeScale(1.1, 1.1));
                setAlpha(1);
            },
            [weak](bool) {
                auto self = weak.lock();
                // The tip may be gone by the time the first stage ends.
                if (!self) return;
                View::animate(0.1, [self] { self->setTransform(gfx::AffineTransform()); });
            });
        setNeedsDisplay();
    }
}

// Without animation the clean-up runs at once. With it, the clean-up waits for the completion, so
// the tip, its tap catcher and its timer stay in place until the fade is over.
void PopTipView::dismissAnimated(bool animated) {
    if (!animated) {
        finalizeDismiss();
        return;
    }
    std::weak_ptr<PopTipView> weak = sharedAs<PopTipView>();
    const gfx::Rect moved = frame().offsetBy(0, kSlideDistance);
    View::animate(
        kDismissDuration,
        [this, moved] {
            setAlpha(0);
            setFrame(moved);
        },
        [weak](bool) {
            if (auto self = weak.lock()) self->finalizeDismiss();
        });
}

void PopTipView::autoDismissAnimated_atTimeInterval(bool animated, double seconds) {
    // A new interval replaces the pending one, so one timer at most is left to dismiss the tip.
    if (autoDismissTimer_) autoDismissTimer_->invalidate();
    std::weak_ptr<PopTipView> weak = sharedAs<PopTipView>();
    autoDismissTimer_ = base::Timer::scheduledTimer(
        seconds, false,
        [weak](base::Timer& timer) {
            auto self = weak.lock();
            if (!self) return;
            // The clean-up lets go of the timer while it is still firing.
            auto firing = timer.shared_from_this();
            self->dismissAnimated(timer.userInfo().get("animated").boolValue());
            // The delegate gets the same call here as after a tap.
            if (auto delegate = self->delegate_.lock())
                delegate->popTipViewWasDismissedByUser(*self);
        },
        base::Value::dictionary({{"animated", animated}}));
}

void PopTipView::finalizeDismiss() {
    // Keeps itself alive while it leaves its superview.
    auto keep = shared_from_this();
    // Stops a pending automatic dismissal from firing on a tip that has already been closed.
    if (autoDismissTimer_) {
        autoDismissTimer_->invalidate();
        autoDismissTimer_.reset();
    }
    if (dismissTarget_) {
        dismissTarget_->removeFromSuperview();
        dismissTarget_.reset();
    }
    removeFromSuperview();
    highlight_ = false;
    targetObject_.reset();
}

// Redraws the bubble highlighted before it fades. The delegate is told once the dismissal has
// started, not when the animation has finished, so the tip can still be on screen during the call.
void PopTipView::dismissByUser() {
    highlight_ = true;
    setNeedsDisplay();
    // The delegate receives *this, so the tip must live until that call returns even if other
    // owners let go.
    auto keep = sharedAs<PopTipView>();
    dismissAnimated(true);
    if (auto delegate = delegate_.lock()) delegate->popTipViewWasDismissedByUser(*this);
}

void PopTipView::touchesBegan(const TouchSet& touches, Event* event) {
    // With tap dismissal off the touch gets the plain view handling; otherwise the tip closes as
    // the finger lands, not when it lifts.
    if (disableTapToDismiss_) {
        View::touchesBegan(touches, event);
        return;
    }
    dismissByUser();
}

void PopTipView::layoutSubviews() {
    if (!customView_) return;
    const gfx::Rect content = contentFrame();
    // Only the origin is set here; the custom view keeps the size that presentation measured.
    customView_->setFrame({content.origin, customView_->frame().size});
}

// Runs clockwise on screen from the pointer's tip and back to it. The arcs are the four corners,
// and the straight edges are the lines that join one arc to the next. The two branches differ in
// where the pointer breaks the edge: in the top one or in the bottom one.
gfx::Path PopTipView::outline() const {
    const gfx::Rect b = bubbleFrame();
    const double r = cornerRadius_, p = pointerSize_;
    const gfx::Point tip{targetPoint_.x + sidePadding_, targetPoint_.y};
    constexpr double kPi = std::numbers::pi;
    gfx::Path path;
    path.moveTo(tip);
    if (pointDirection_ == PointDirection::Up) {
        // Equal steps across and down make 45-degree sides, and this point lands exactly on the
        // bubble's top edge.
        path.lineTo({tip.x + p, tip.y + p});
        path.addArc({b.maxX() - r, b.minY() + r}, r, -kPi / 2, 0, true);
        path.addArc({b.maxX() - r, b.maxY() - r}, r, 0, kPi / 2, true);
        path.addArc({b.minX() + r, b.maxY() - r}, r, kPi / 2, kPi, true);
        path.addArc({b.minX() + r, b.minY() + r}, r, kPi, 3 * kPi / 2, true);
        path.lineTo({tip.x - p, tip.y + p});
    } else {
        path.lineTo({tip.x - p, tip.y - p});
        path.addArc({b.minX() + r, b.maxY() - r}, r, kPi / 2, kPi, true);
        path.addArc({b.minX() + r, b.minY() + r}, r, kPi, 3 * kPi / 2, true);
        path.addArc({b.maxX() - r, b.minY() + r}, r, -kPi / 2, 0, true);
        path.addArc({b.maxX() - r, b.maxY() - r}, r, 0, kPi / 2, true);
        path.lineTo({tip.x + p, tip.y - p});
    }
    path.close();
    return path;
}

void PopTipView::draw(gfx::Canvas& canvas, const gfx::Rect&) {
    // The size is empty until a presentation has measured the content.
    if (bubbleSize_.width <= 0 || bubbleSize_.height <= 0) return;
    const gfx::Path path = outline();
    const double viewHeight = bounds().height();

    canvas.save();
    canvas.clipToPath(path);
    if (hasGradientBackground_ && viewHeight > 0) {
        // The bubble's middle as a fraction of the view's height, since the gradient spans the
        // whole view. A middle at 44 of 100 puts the stops at 0.41, 0.44 and 0.47: brighter above,
        // the plain colour below, with a narrow change between.
        const double m = bubbleFrame().midY() / viewHeight;
        const Rgb c{backgroundColor_.r, backgroundColor_.g, backgroundColor_.b, backgroundColor_.a};
        const double lift = highlight_ ? 0.25 : 0;
        gfx::Gradient gradient;
        gradient.colors = {scaled(c, 1.16, lift), scaled(c, 1.16, lift), scaled(c, 1.08, lift),
                           scaled(c, 1, lift), scaled(c, 1, lift)};
        gradient.locations = {0, m - 0.03, m, m + 0.03, 1};
        canvas.drawLinearGradient(gradient, {0, 0}, {0, viewHeight});
    } else {
        canvas.setFillColor(backgroundColor_);
        canvas.fillRect(bounds());
    }
    if (has3DStyle_) {
        // Only the shadows of the ring round the bubble fall inside the clip: a light edge at the
        // top, a dark one at the bottom.
        gfx::Path ring = path;
        // The negative inset grows the box by 30 points. Under the even-odd rule the bubble
        // becomes a hole in it, so the fill itself falls outside the clip.
        ring.addRect(path.boundingBox().insetBy(-30, -30));
        const gfx::Color light = gfx::Color::white().withAlpha(0.75);
        const gfx::Color dark = gfx::Color::black().withAlpha(0.4);
        canvas.setShadow({0, 4}, 4, light);
        canvas.setFillColor(light);
        canvas.fill(ring, gfx::FillRule::EvenOdd);
        canvas.setShadow({0, -4}, 4, dark);
        canvas.setFillColor(dark);
        canvas.fill(ring, gfx::FillRule::EvenOdd);
        canvas.clearShadow();
    }
    // Ends the clip before the border is drawn; otherwise the outer half of the stroke would be
    // cut off.
    canvas.restore();

    if (borderWidth_ > 0) {
        canvas.setStrokeColor(borderColor_);
        canvas.setLineWidth(borderWidth_);
        canvas.stroke(path);
    }

    gfx::Rect content = contentFrame();
    if (!title_.empty()) {
        canvas.drawText(title_, content, titleAttributes(), gfx::LineBreakMode::Clip);
        const double titleHeight =
            gfx::boundingRect(title_, {content.width(), kUnbounded}, 0, titleAttributes()).height();
        // Moves the message down by the height the title takes, as the measuring in presentation
        // allowed for.
        content = content.offsetBy(0, titleHeight);
    }
    // A custom view stands in for the message, just as it does when the bubble is sized.
    if (!message_.empty() && !customView_)
        canvas.drawText(message_, content, messageAttributes(), gfx::LineBreakMode::WordWrap);
}

}  // namespace ui
