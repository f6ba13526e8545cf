/*
 * Scrolls by moving the bounds origin. Drags, timed motions and direct setters meet in
 * applyContentOffset(), which moves the bounds, refreshes the indicators and tells the delegate. A
 * drag runs through beginDrag(), continueDrag() and endDrag(), which picks a resting point and
 * either settles there or hands it to startMotion(). From then on tick() reschedules itself on the
 * main run loop until finishMotion() or stopScrolling() clears motion_. Pinches go through
 * applyZoom(), which scales the view the delegate names and resizes the content to match.
 */
#include "ui/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "base/RunLoop.h"
#include "gfx/Canvas.h"
#include "ui/PanGestureRecognizer.h"
#include "ui/PinchGestureRecognizer.h"
#include "ui/Screen.h"

namespace ui {

using State = GestureRecognizerState;

// The scroll view's pan recogniser: it also tells the scroll view when fingers come down and
// lift, so isTracking holds for taps too and a touch catches a moving scroll view.
class ScrollViewPan : public PanGestureRecognizer {
  public:
    explicit ScrollViewPan(ScrollView* owner) : owner_(owner) {}
    std::string className() const override { return "ScrollViewPanGestureRecognizer"; }
    void touchesBegan(const TouchSet& touches, Event* event) override {
        // The router counts the new fingers in before calling us: this is the first touch when
        // no other finger is down.
        bool first = numberOfTouches() <= touches.size();
        PanGestureRecognizer::touchesBegan(touches, event);
        if (first && owner_) owner_->touchDown();
    }
    void touchesEnded(const TouchSet& touches, Event* event) override {
        // Read before the base class handles the lift. With two fingers counted and one lifting, 1
        // >= 2 is false and tracking goes on.
        bool last = touches.size() >= numberOfTouches();
        PanGestureRecognizer::touchesEnded(touches, event);
        if (last && owner_) owner_->touchUp();
    }
    void touchesCancelled(const TouchSet& touches, Event* event) override {
        bool last = touches.size() >= numberOfTouches();
        PanGestureRecognizer::touchesCancelled(touches, event);
        if (last && owner_) owner_->touchUp();
    }
    // A drag mostly along an axis the content cannot move on is not this scroll view's: it fails,
    // so a swipe of a view behind it (a page turn) or an outer scroll view gets the gesture.
    bool shouldBegin() override {
        return !owner_ || owner_->panMayBegin(translationInView(static_cast<const View*>(nullptr)));
    }
    // Called by the scroll view's destructor, because a shared recogniser can outlive its owner.
    void detach() { owner_ = nullptr; }

  private:
    // Not owning; null after detach(), which is why the touch handlers test it.
    ScrollView* owner_;
};

namespace {

// One indicator bar: a rounded stroke in the scroll view's indicator style.
class ScrollIndicatorView : public View {
  public:
    using View::View;
    std::string className() const override { return "ScrollIndicator"; }
    ScrollViewIndicatorStyle style = ScrollViewIndicatorStyle::Default;
    void draw(gfx::Canvas& canvas, const gfx::Rect&) override {
        gfx::Rect b = bounds();
        // Half the shorter side gives fully rounded ends.
        double r = std::min(b.width(), b.height()) / 2;
        auto fill = [&](const gfx::Rect& rect, const gfx::Color& c, double radius) {
            canvas.setFillColor(c);
            canvas.beginPath();
            canvas.addRoundedRect(rect, radius);
            canvas.fillPath();
        };
        switch (style) {
            case ScrollViewIndicatorStyle::Black:
                fill(b, gfx::Color::fromWhite(0, 0.5), r);
                break;
            case ScrollViewIndicatorStyle::White:
                fill(b, gfx::Color::fromWhite(1, 0.8), r);
                break;
            default:
                // Dark with a light rim, so it shows on dark and light content alike.
                fill(b, gfx::Color::fromWhite(1, 0.6), r);
                // The radius shrinks by the same half point as the rectangle, which keeps the rim
                // even around the ends.
                fill(b.insetBy(0.5, 0.5), gfx::Color::fromWhite(0, 0.45), std::max(0.0, r - 0.5));
                break;
        }
    }
};

constexpr double kPagingVelocityThreshold = 200;  // points per second that flick to the next page
constexpr double kStopDistance = 0.5;             // points left when a deceleration ends

// Slow at both ends and symmetric: 0.25 gives 0.125, 0.5 gives 0.5 and 0.75 gives 0.875.
double easeInOut(double t) {
    return t < 0.5 ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2) / 2;
}
}  // namespace

ScrollView::ScrollView(const gfx::Rect& frame) : View(frame) {
    // Content is moved by shifting the bounds, so without clipping it would show outside the
    // frame.
    setClipsToBounds(true);
}

ScrollView::~ScrollView() {
    // Two keys are in use: this for motion ticks and the address of indicatorFlashUntil_ for the
    // flash timer. Both must be cancelled here.
    base::RunLoop::main().cancelAll(this);
    base::RunLoop::main().cancelAll(&indicatorFlashUntil_);
    if (auto p = std::dynamic_pointer_cast<ScrollViewPan>(pan_)) p->detach();
}

void ScrollView::setUp() {
    View::setUp();
    auto pan = std::make_shared<ScrollViewPan>(this);
    // The view holds its recognisers and they hold these callbacks, so a strong capture would keep
    // the view alive for good.
    std::weak_ptr<ScrollView> weak = sharedAs<ScrollView>();
    pan->addTarget([weak](GestureRecognizer& g) {
        if (auto s = weak.lock()) s->handlePan(static_cast<PanGestureRecognizer&>(g));
    });
    // One finger scrolls; a second one does not join the pan.
    pan->setMaximumNumberOfTouches(1);
    pan_ = pan;
    addGestureRecognizer(pan_);
    pinch_ = std::make_shared<PinchGestureRecognizer>();
    pinch_->addTarget([weak](GestureRecognizer& g) {
        if (auto s = weak.lock()) s->handlePinch(static_cast<PinchGestureRecognizer&>(g));
    });
    addGestureRecognizer(pinch_);
    // The bars are made hidden and without a superview. updateScrollIndicators() adds each one
    // when it first has to show.
    for (auto* slot : {&verticalIndicator_, &horizontalIndicator_}) {
        auto bar = View::make<ScrollIndicatorView>(gfx::Rect{});
        bar->style = indicatorStyle_;
        bar->setOpaque(false);
        bar->setBackgroundColor(gfx::Color::clear());
        bar->setUserInteractionEnabled(false);
        bar->setHidden(true);
        *slot = bar;
    }
}

// ---- Content ----

void ScrollView::setContentSize(gfx::Size size) {
    if (contentSize_ == size) return;
    contentSize_ = size;
    setNeedsLayout();
}

void ScrollView::setContentOffset(gfx::Point offset) {
    // A position set from outside ends a running motion. tick() calls applyContentOffset()
    // directly, so it does not stop itself.
    if (motion_ != Motion::None) stopScrolling();
    applyContentOffset(offset);
}

void ScrollView::applyContentOffset(gfx::Point offset) {
    gfx::Rect b = bounds();
    // An unchanged offset sends no scrollViewDidScroll, which also ends the recursion when a
    // delegate sets the same offset again from that call.
    if (b.origin == offset) return;
    b.origin = offset;
    setBounds(b);
    contentOffsetDidChange();
    updateScrollIndicators();
    if (auto d = delegate()) d->scrollViewDidScroll(*this);
}

void ScrollView::setContentOffset_animated(gfx::Point offset, bool animated) {
    stopScrolling();
    // Nothing to animate: the offset is applied directly and no end-of-animation message follows.
    if (!animated || offset == contentOffset()) {
        applyContentOffset(offset);
        return;
    }
    startMotion(Motion::Animation, offset, kScrollAnimationDuration);
}

void ScrollView::setContentInset(gfx::EdgeInsets inset) {
    contentInset_ = inset;
    setNeedsLayout();
}

gfx::Point ScrollView::minimumContentOffset() const {
    // A top inset of 64 lets the content rest at y = -64.
    return {-contentInset_.left, -contentInset_.top};
}

gfx::Point ScrollView::maximumContentOffset() const {
    gfx::Size b = bounds().size;
    gfx::Point min = minimumContentOffset();
    double x = contentSize_.width + contentInset_.right - b.width;
    double y = contentSize_.height + contentInset_.bottom - b.height;
    // Content shorter than the view would put the maximum below the minimum, and std::clamp needs
    // them in order. With a height of 480, content of 1000 and a bottom inset of 50, the maximum y
    // is 570.
    return {std::max(min.x, x), std::max(min.y, y)};
}

gfx::Point ScrollView::clampedOffset(gfx::Point p) const {
    gfx::Point lo = minimumContentOffset(), hi = maximumContentOffset();
    return {std::clamp(p.x, lo.x, hi.x), std::clamp(p.y, lo.y, hi.y)};
}

void ScrollView::scrollRectToVisible_animated(const gfx::Rect& rect, bool animated) {
    if (rect.isNull()) return;
    gfx::Rect r = rect.standardized();
    gfx::Rect visible = bounds();
    gfx::Point o = visible.origin;
    // Moves as little as possible along one axis: with 0..480 visible, a range of 500..540 gives
    // 540 - 480 = 60, and a range already in view leaves the position alone.
    auto axis = [](double pos, double len, double lo, double hi) {
        // Bring the near edge in; a rectangle larger than the view shows its start.
        if (hi - lo > len) return lo;
        if (lo < pos) return lo;
        if (hi > pos + len) return hi - len;
        return pos;
    };
    o.x = axis(o.x, visible.width(), r.minX(), r.maxX());
    o.y = axis(o.y, visible.height(), r.minY(), r.maxY());
    o = clampedOffset(o);
    if (o != contentOffset()) setContentOffset_animated(o, animated);
}

// ---- Behaviour ----

void ScrollView::setScrollEnabled(bool on) {
    scrollEnabled_ = on;
    if (pan_) pan_->setEnabled(on);
}

void ScrollView::setDecelerationRate(double rate) {
    // The rate must stay below 1: endDrag() divides by a decay based on its logarithm, which is 0
    // at 1.
    decelerationRate_ = std::clamp(rate, 0.5, 0.9999);
}

bool ScrollView::canCancelContentTouches() const {
    return pan_ && pan_->cancelsTouchesInView();
}
void ScrollView::setCanCancelContentTouches(bool on) {
    if (pan_) pan_->setCancelsTouchesInView(on);
}

bool ScrollView::canScrollHorizontally() const {
    // Content that fits can still be dragged if always-bounce is on for the axis.
    return alwaysBounceHorizontal_ ||
           contentSize_.width + contentInset_.left + contentInset_.right > bounds().width();
}

bool ScrollView::canScrollVertically() const {
    return alwaysBounceVertical_ ||
           contentSize_.height + contentInset_.top + contentInset_.bottom > bounds().height();
}

// ---- Touches and dragging ----

bool ScrollView::panMayBegin(gfx::Point t) const {
    // An exact diagonal counts as vertical.
    if (std::abs(t.x) > std::abs(t.y)) return canScrollHorizontally();
    return canScrollVertically();
}

void ScrollView::touchDown() {
    tracking_ = true;
    trackingDidBegin();
    updateScrollIndicators();
}

void ScrollView::trackingDidBegin() {
    // A finger on a moving scroll view catches it where it is.
    if (motion_ != Motion::None) stopScrolling();
}

void ScrollView::touchUp() {
    tracking_ = false;
    trackingDidEnd();
    updateScrollIndicators();
}

void ScrollView::handlePan(PanGestureRecognizer& pan) {
    // Measured in the superview, which does not move as the content scrolls.
    auto super = superview();
    switch (pan.state()) {
        case State::Began:
            beginDrag();
            // The movement that made the recogniser begin is applied at once, not lost until the
            // next change.
            [[fallthrough]];
        case State::Changed:
            continueDrag(pan.translationInView(super.get()));
            break;
        case State::Ended:
            // Negated because the content offset grows as the finger moves up or left.
            endDrag(pan.velocityInView(super.get()) * -1.0);
            break;
        case State::Cancelled:
            // A cancelled drag takes the same path with no velocity, so the delegate still hears
            // the end and content pulled past an edge returns.
            endDrag({});
            break;
        default:
            break;
    }
}

void ScrollView::beginDrag() {
    // A motion still running would go on changing the offset recorded below as the start of the
    // drag.
    stopScrolling();
    dragging_ = true;
    updateScrollIndicators();
    dragStartOffset_ = contentOffset();
    lock_ = Lock::None;
    lockDecided_ = false;
    if (auto d = delegate()) d->scrollViewWillBeginDragging(*this);
}

// Past an edge the content follows the finger at half speed.
gfx::Point ScrollView::rubberBanded(gfx::Point p) const {
    gfx::Point lo = minimumContentOffset(), hi = maximumContentOffset();
    auto band = [&](double v, double l, double h) {
        if (!bounces_) return std::clamp(v, l, h);
        // Pulled 80 points past the top, the content moves 40. Without bouncing it stops at the
        // edge.
        if (v < l) return l - (l - v) / 2;
        if (v > h) return h + (v - h) / 2;
        return v;
    };
    return {band(p.x, lo.x, hi.x), band(p.y, lo.y, hi.y)};
}

void ScrollView::continueDrag(gfx::Point translation) {
    if (!dragging_) return;
    // The first translation that is not zero decides the lock for the whole drag: 12 by 5 locks to
    // horizontal, while 12 by 8 is too diagonal and leaves both axes free.
    if (directionalLock_ && !lockDecided_ && (translation.x != 0 || translation.y != 0)) {
        lockDecided_ = true;
        double ax = std::fabs(translation.x), ay = std::fabs(translation.y);
        if (ax > 2 * ay)
            lock_ = Lock::Horizontal;
        else if (ay > 2 * ax)
            lock_ = Lock::Vertical;
    }
    // Worked out from the start of the drag each time, so the halving past an edge is not applied
    // again to an offset already halved.
    gfx::Point o = dragStartOffset_;
    if (canScrollHorizontally() && lock_ != Lock::Vertical) o.x -= translation.x;
    if (canScrollVertically() && lock_ != Lock::Horizontal) o.y -= translation.y;
    applyContentOffset(rubberBanded(o));
}

gfx::Point ScrollView::pagingTarget(gfx::Point velocity) const {
    gfx::Size page = bounds().size;
    gfx::Point o = contentOffset();
    gfx::Point lo = minimumContentOffset(), hi = maximumContentOffset();
    // With pages of 320 and an offset of 400, current is 1.25. A fast move forward goes to page 2
    // at 640, a fast move back to page 1 at 320, and a slow release rounds to page 1.
    auto axis = [&](double pos, double v, double start, double pageLen, double l, double h,
                    double fromOffset) {
        // A view without size has no pages, and dividing by its length must be avoided.
        if (pageLen <= 0) return pos;
        double current = (fromOffset - start) / pageLen;
        double index;
        if (v > kPagingVelocityThreshold)
            index = std::floor(current) + 1;
        else if (v < -kPagingVelocityThreshold)
            index = std::ceil(current) - 1;
        else
            index = std::round(current);
        double target = start + index * pageLen;
        // A last page that is only partly filled stops at the end of the content.
        return std::clamp(target, l, h);
    };
    gfx::Point t;
    t.x = axis(o.x, velocity.x, lo.x, page.width, lo.x, hi.x, o.x);
    t.y = axis(o.y, velocity.y, lo.y, page.height, lo.y, hi.y, o.y);
    return t;
}

void ScrollView::endDrag(gfx::Point velocity) {
    if (!dragging_) return;
    // Speed along an axis the drag could not move on must not carry the content there afterwards.
    if (!canScrollHorizontally() || lock_ == Lock::Vertical) velocity.x = 0;
    if (!canScrollVertically() || lock_ == Lock::Horizontal) velocity.y = 0;
    gfx::Point target;
    // Turns the rate kept per millisecond into a decay per second. A rate of 0.998 gives about
    // 2.0, so a release at 1000 points per second travels about 500.
    double decay = -1000 * std::log(decelerationRate_);
    if (pagingEnabled_) {
        target = pagingTarget(velocity);
    } else {
        // Where an exponentially slowing motion comes to rest, kept inside the content.
        target = clampedOffset(contentOffset() + velocity * (1.0 / decay));
    }
    // The delegate gets points per millisecond: 1000 per second is passed as 1.
    gfx::Point perMs = velocity * 0.001;
    if (auto d = delegate())
        d->scrollViewWillEndDragging_withVelocity_targetContentOffset(*this, perMs, target);
    dragging_ = false;
    bool decelerate = target.distanceTo(contentOffset()) >= kStopDistance;
    if (auto d = delegate()) d->scrollViewDidEndDragging_willDecelerate(*this, decelerate);
    if (!decelerate) {
        // What is left is under half a point, too little to animate, so it is applied directly.
        if (target != contentOffset()) applyContentOffset(target);
        updateScrollIndicators();
        return;
    }
    // Set before the delegate is called, so that a stopScrolling() made from there clears it and
    // the check below sees that.
    decelerating_ = true;
    if (auto d = delegate()) d->scrollViewWillBeginDecelerating(*this);
    if (!decelerating_) return;  // the delegate stopped it
    if (pagingEnabled_) {
        startMotion(Motion::Deceleration, target, kScrollAnimationDuration);
    } else {
        double distance = target.distanceTo(contentOffset());
        // The time until half a point remains: 100 points at a decay of 2 take ln(200) / 2, about
        // 2.65 seconds. Very short and very long throws are held to 0.1 and 3 seconds.
        double duration = std::clamp(std::log(distance / kStopDistance) / decay, 0.1, 3.0);
        startMotion(Motion::Deceleration, target, duration);
        // Must follow startMotion(), which resets it to 0. A positive value selects the
        // exponential curve in tick().
        motionDecay_ = decay;
    }
}

// ---- Motion on the clock ----

void ScrollView::startMotion(Motion kind, gfx::Point to, double duration) {
    // Drops the pending tick of an earlier motion, so two chains of ticks do not run side by side.
    base::RunLoop::main().cancelAll(this);
    motion_ = kind;
    motionFrom_ = contentOffset();
    motionTo_ = to;
    motionStart_ = base::RunLoop::main().now();
    // At least one tick long, since tick() divides by it.
    motionDuration_ = std::max(duration, kTickInterval);
    motionDecay_ = 0;
    if (kind == Motion::Deceleration) decelerating_ = true;
    scheduleTick();
}

// Posts a single tick; tick() asks for the next one itself. The key lets cancelAll(this) remove
// it.
void ScrollView::scheduleTick() {
    std::weak_ptr<ScrollView> weak = sharedAs<ScrollView>();
    base::RunLoop::main().postDelayed(
        kTickInterval,
        [weak] {
            if (auto s = weak.lock()) s->tick();
        },
        this);
}

void ScrollView::tick() {
    if (motion_ == Motion::None) return;
    double t = (base::RunLoop::main().now() - motionStart_) / motionDuration_;
    // The small tolerance keeps rounding in the clock from costing an extra tick. The last step
    // uses the exact target.
    if (t >= 1 - 1e-9) {
        applyContentOffset(motionTo_);
        finishMotion();
        return;
    }
    double f;
    if (motionDecay_ > 0) {
        double T = motionDuration_;
        // An exponential never quite arrives, so it is divided by its value at the end to reach 1
        // there. With a decay of 2 over 3 seconds, half the time covers about 95% of the way.
        f = (1 - std::exp(-motionDecay_ * t * T)) / (1 - std::exp(-motionDecay_ * T));
    } else if (motion_ == Motion::Deceleration) {
        f = 1 - std::pow(1 - t, 3);  // ease out: the snap to a page
    } else {
        f = easeInOut(t);
    }
    // The steps land on whole device pixels: rows that merely move keep the pixels drawn for
    // them (a drawing is kept for its place within a pixel), so a step draws only what comes
    // into view. The end is the target itself.
    gfx::Point step = motionFrom_ + (motionTo_ - motionFrom_) * f;
    // At scale 2 a step of 10.3 becomes 21 / 2 = 10.5.
    if (const double s = Screen::mainScreen().scale(); s > 0)
        step = {std::round(step.x * s) / s, std::round(step.y * s) / s};
    applyContentOffset(step);
    // The delegate may have stopped the motion while the offset was applied, and then no further
    // tick may be posted.
    if (motion_ != Motion::None) scheduleTick();
}

void ScrollView::finishMotion() {
    // The kind is kept and the state cleared before the delegate is told, so a new motion started
    // from its callback is not wiped out afterwards.
    Motion kind = motion_;
    motion_ = Motion::None;
    base::RunLoop::main().cancelAll(this);
    if (kind == Motion::Deceleration) {
        decelerating_ = false;
        updateScrollIndicators();
        if (auto d = delegate()) d->scrollViewDidEndDecelerating(*this);
    } else if (kind == Motion::Animation) {
        if (auto d = delegate()) d->scrollViewDidEndScrollingAnimation(*this);
    }
}

// Halts without sending the delegate an end message; those come from finishMotion().
void ScrollView::stopScrolling() {
    base::RunLoop::main().cancelAll(this);
    motion_ = Motion::None;
    decelerating_ = false;
    updateScrollIndicators();
}

// ---- Indicators ----

void ScrollView::setShowsHorizontalScrollIndicator(bool on) {
    showsHorizontalIndicator_ = on;
    updateScrollIndicators();
}

void ScrollView::setShowsVerticalScrollIndicator(bool on) {
    showsVerticalIndicator_ = on;
    updateScrollIndicators();
}

void ScrollView::setIndicatorStyle(ScrollViewIndicatorStyle s) {
    indicatorStyle_ = s;
    for (auto& v : {verticalIndicator_, horizontalIndicator_}) {
        if (!v) continue;
        static_cast<ScrollIndicatorView&>(*v).style = s;
        v->setNeedsDisplay();
    }
}

void ScrollView::flashScrollIndicators() {
    ++indicatorFlashes_;
    auto& loop = base::RunLoop::main();
    indicatorFlashUntil_ = loop.now() + kIndicatorFlashDuration;
    // A second flash replaces the timer of the first, so the bars stay for the full time counted
    // from the latest call.
    loop.cancelAll(&indicatorFlashUntil_);
    std::weak_ptr<ScrollView> weak = sharedAs<ScrollView>();
    loop.postDelayed(
        kIndicatorFlashDuration,
        [weak] {
            if (auto s = weak.lock()) s->updateScrollIndicators();
        },
        &indicatorFlashUntil_);
    updateScrollIndicators();
}

void ScrollView::layoutSubviews() {
    View::layoutSubviews();
    // Content size and inset changes only request layout, so this is where the bars catch up with
    // them.
    updateScrollIndicators();
}

void ScrollView::updateScrollIndicators() {
    if (!verticalIndicator_) return;  // not set up yet
    gfx::Rect b = bounds();
    double contentH = contentSize_.height + contentInset_.top + contentInset_.bottom;
    double contentW = contentSize_.width + contentInset_.left + contentInset_.right;
    // The tolerance makes the timer's own call, which arrives at the deadline, count as past it,
    // so the bars do hide.
    bool active = tracking_ || dragging_ || decelerating_ ||
                  base::RunLoop::main().now() < indicatorFlashUntil_ - 1e-9;
    bool showV = active && showsVerticalIndicator_ && contentH > b.height() && b.height() > 0;
    bool showH = active && showsHorizontalIndicator_ && contentW > b.width() && b.width() > 0;
    const gfx::EdgeInsets& in = indicatorInsets_;
    const double t = kIndicatorThickness, m = kIndicatorMargin;
    gfx::Point lo = minimumContentOffset(), hi = maximumContentOffset();
    // Where along its track a bar of `length` sits for an offset between lo and hi.
    auto place = [](double track, double length, double offset, double lo, double hi) {
        // The fraction is clamped, so a bar stays on its track while the content is pulled past an
        // edge.
        double f = hi > lo ? std::clamp((offset - lo) / (hi - lo), 0.0, 1.0) : 0;
        return f * std::max(0.0, track - length);
    };
    if (showV) {
        // With both bars showing, each gives up one thickness to keep the corner free.
        double track = b.height() - in.top - in.bottom - 2 * m - (showH ? t : 0);
        // The bar covers the visible share of the content: a track of 400 in a view of 480 over
        // content of 1920 gives 100. Limiting the minimum to the track keeps the clamp bounds in
        // order in a very short view.
        double length = std::clamp(track * b.height() / contentH,
                                   std::min(kIndicatorMinimumLength, track), track);
        // The bars are subviews and move with the bounds, so the origin is added to hold them
        // still on screen.
        double y = b.minY() + in.top + m + place(track, length, b.minY(), lo.y, hi.y);
        verticalIndicator_->setFrame({b.maxX() - in.right - m - t, y, t, std::max(0.0, length)});
    }
    if (showH) {
        double track = b.width() - in.left - in.right - 2 * m - (showV ? t : 0);
        double length = std::clamp(track * b.width() / contentW,
                                   std::min(kIndicatorMinimumLength, track), track);
        double x = b.minX() + in.left + m + place(track, length, b.minX(), lo.x, hi.x);
        horizontalIndicator_->setFrame({x, b.maxY() - in.bottom - m - t, std::max(0.0, length), t});
    }
    verticalIndicator_->setHidden(!showV);
    horizontalIndicator_->setHidden(!showH);
    // Above the content, which may have gained subviews since.
    for (auto& v : {horizontalIndicator_, verticalIndicator_}) {
        if (v->isHidden()) continue;
        if (v->superview().get() != this)
            addSubview(v);
        else if (subviews().back() != v)
            bringSubviewToFront(v);
    }
}

// ---- Zooming ----

void ScrollView::applyZoom(double scale) {
    auto d = delegate();
    auto view = d ? d->viewForZoomingInScrollView(*this) : nullptr;
    // Without a view from the delegate the scale stays as it was.
    if (!view) return;
    zoomScale_ = scale;
    view->setTransform(gfx::AffineTransform::makeScale(scale, scale));
    gfx::Rect f = view->frame();
    // Scaling about the centre moves the top left corner. A 100 by 100 view at the origin,
    // doubled, has its frame at (-50, -50); the centre goes from (50, 50) to (100, 100) to bring
    // the corner back to zero.
    view->setCenter({view->center().x - f.origin.x, view->center().y - f.origin.y});
    // The bounds leave out the transform, so the scale is multiplied in once here.
    gfx::Size s = view->bounds().size;
    setContentSize({s.width * scale, s.height * scale});
    d->scrollViewDidZoom(*this);
}

void ScrollView::setZoomScale(double scale) {
    setZoomScale_animated(scale, false);
}

void ScrollView::setZoomScale_animated(double scale, bool animated) {
    // Keeps the clamp bounds in order if the maximum is set below the minimum.
    scale = std::clamp(scale, minZoom_, std::max(minZoom_, maxZoom_));
    if (animated) {
        View::animate(kScrollAnimationDuration, [&] { applyZoom(scale); });
    } else {
        applyZoom(scale);
    }
}

void ScrollView::zoomToRect_animated(const gfx::Rect& rect, bool animated) {
    if (rect.isEmpty()) return;
    gfx::Size b = bounds().size;
    // The smaller ratio lets the whole rectangle fit: 100 by 100 in a view of 320 by 480 gives
    // 3.2.
    double scale = std::min(b.width / rect.width(), b.height / rect.height());
    setZoomScale_animated(scale, animated);
    // Reads zoomScale_, not the scale asked for, because the limits may have changed it.
    gfx::Point o{rect.minX() * zoomScale_, rect.minY() * zoomScale_};
    setContentOffset_animated(clampedOffset(o), animated);
}

void ScrollView::handlePinch(PinchGestureRecognizer& pinch) {
    auto d = delegate();
    auto view = d ? d->viewForZoomingInScrollView(*this) : nullptr;
    // Equal limits leave no room to zoom, so pinches are ignored.
    if (!view || maxZoom_ <= minZoom_) return;
    switch (pinch.state()) {
        case State::Began:
            zooming_ = true;
            pinchStartScale_ = zoomScale_;
            d->scrollViewWillBeginZooming_withView(*this, view.get());
            [[fallthrough]];
        case State::Changed: {
            // Taken from the scale at the start of the pinch, so steps do not multiply up.
            double s = pinchStartScale_ * pinch.scale();
            // Past the limits the zoom gives way only a little while the fingers are down.
            if (bouncesZoom_) {
                // With a maximum of 4, a pinch to 6 shows 4 * (1 + 0.5 * 0.25) = 4.5; with a
                // minimum of 1, a pinch to 0.6 shows 0.9.
                if (s > maxZoom_) s = maxZoom_ * (1 + (s / maxZoom_ - 1) * 0.25);
                if (s < minZoom_) s = minZoom_ * (1 - (1 - s / minZoom_) * 0.25);
            } else {
                s = std::clamp(s, minZoom_, maxZoom_);
            }
            applyZoom(s);
            break;
        }
        case State::Ended:
        case State::Cancelled:
            zooming_ = false;
            // Returns from any overshoot first, because this sets the content size that the offset
            // is then clamped against.
            applyZoom(std::clamp(zoomScale_, minZoom_, maxZoom_));
            setContentOffset(clampedOffset(contentOffset()));
            d->scrollViewDidEndZooming_withView_atScale(*this, view.get(), zoomScale_);
            break;
        default:
            break;
    }
}

}  // namespace ui
