#include "ui/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "base/RunLoop.h"
#include "ui/PanGestureRecognizer.h"
#include "ui/PinchGestureRecognizer.h"

namespace ui {

using State = GestureRecognizerState;

// The scroll view's pan recogniser: it also tells the scroll view when fingers come down and
// lift, so isTracking holds for taps too and a touch catches a moving scroll view.
class ScrollViewPan : public PanGestureRecognizer {
public:
    explicit ScrollViewPan(ScrollView* owner) : owner_(owner) {}
    std::string className() const override { return "ScrollViewPanGestureRecognizer"; }
    void touchesBegan(const TouchSet& touches, Event* event) override {
        bool first = numberOfTouches() == 0;
        PanGestureRecognizer::touchesBegan(touches, event);
        if (first && owner_) owner_->touchDown();
    }
    void touchesEnded(const TouchSet& touches, Event* event) override {
        bool last = touches.size() >= numberOfTouches();
        PanGestureRecognizer::touchesEnded(touches, event);
        if (last && owner_) owner_->touchUp();
    }
    void touchesCancelled(const TouchSet& touches, Event* event) override {
        bool last = touches.size() >= numberOfTouches();
        PanGestureRecognizer::touchesCancelled(touches, event);
        if (last && owner_) owner_->touchUp();
    }
    void detach() { owner_ = nullptr; }

private:
    ScrollView* owner_;
};

namespace {
constexpr double kPagingVelocityThreshold = 200;  // points per second that flick to the next page
constexpr double kStopDistance = 0.5;             // points left when a deceleration ends

double easeInOut(double t) { return t < 0.5 ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2) / 2; }
}  // namespace

ScrollView::ScrollView(const gfx::Rect& frame) : View(frame) { setClipsToBounds(true); }

ScrollView::~ScrollView() {
    base::RunLoop::main().cancelAll(this);
    if (auto p = std::dynamic_pointer_cast<ScrollViewPan>(pan_)) p->detach();
}

void ScrollView::setUp() {
    View::setUp();
    auto pan = std::make_shared<ScrollViewPan>(this);
    std::weak_ptr<ScrollView> weak = sharedAs<ScrollView>();
    pan->addTarget([weak](GestureRecognizer& g) {
        if (auto s = weak.lock()) s->handlePan(static_cast<PanGestureRecognizer&>(g));
    });
    pan->setMaximumNumberOfTouches(1);
    pan_ = pan;
    addGestureRecognizer(pan_);
    pinch_ = std::make_shared<PinchGestureRecognizer>();
    pinch_->addTarget([weak](GestureRecognizer& g) {
        if (auto s = weak.lock()) s->handlePinch(static_cast<PinchGestureRecognizer&>(g));
    });
    addGestureRecognizer(pinch_);
}

// ---- Content ----

void ScrollView::setContentSize(gfx::Size size) {
    if (contentSize_ == size) return;
    contentSize_ = size;
    setNeedsLayout();
}

void ScrollView::setContentOffset(gfx::Point offset) {
    if (motion_ != Motion::None) stopScrolling();
    applyContentOffset(offset);
}

void ScrollView::applyContentOffset(gfx::Point offset) {
    gfx::Rect b = bounds();
    if (b.origin == offset) return;
    b.origin = offset;
    setBounds(b);
    contentOffsetDidChange();
    if (auto d = delegate()) d->scrollViewDidScroll(*this);
}

void ScrollView::setContentOffset_animated(gfx::Point offset, bool animated) {
    stopScrolling();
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

gfx::Point ScrollView::minimumContentOffset() const { return {-contentInset_.left, -contentInset_.top}; }

gfx::Point ScrollView::maximumContentOffset() const {
    gfx::Size b = bounds().size;
    gfx::Point min = minimumContentOffset();
    double x = contentSize_.width + contentInset_.right - b.width;
    double y = contentSize_.height + contentInset_.bottom - b.height;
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

void ScrollView::setDecelerationRate(double rate) { decelerationRate_ = std::clamp(rate, 0.5, 0.9999); }

bool ScrollView::canCancelContentTouches() const { return pan_ && pan_->cancelsTouchesInView(); }
void ScrollView::setCanCancelContentTouches(bool on) {
    if (pan_) pan_->setCancelsTouchesInView(on);
}

bool ScrollView::canScrollHorizontally() const {
    return alwaysBounceHorizontal_ ||
           contentSize_.width + contentInset_.left + contentInset_.right > bounds().width();
}

bool ScrollView::canScrollVertically() const {
    return alwaysBounceVertical_ ||
           contentSize_.height + contentInset_.top + contentInset_.bottom > bounds().height();
}

// ---- Touches and dragging ----

void ScrollView::touchDown() {
    tracking_ = true;
    trackingDidBegin();
}

void ScrollView::trackingDidBegin() {
    // A finger on a moving scroll view catches it where it is.
    if (motion_ != Motion::None) stopScrolling();
}

void ScrollView::touchUp() {
    tracking_ = false;
    trackingDidEnd();
}

void ScrollView::handlePan(PanGestureRecognizer& pan) {
    // Measured in the superview, which does not move as the content scrolls.
    auto super = superview();
    switch (pan.state()) {
    case State::Began: beginDrag(); [[fallthrough]];
    case State::Changed: continueDrag(pan.translationInView(super.get())); break;
    case State::Ended: endDrag(pan.velocityInView(super.get()) * -1.0); break;
    case State::Cancelled: endDrag({}); break;
    default: break;
    }
}

void ScrollView::beginDrag() {
    stopScrolling();
    dragging_ = true;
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
        if (v < l) return l - (l - v) / 2;
        if (v > h) return h + (v - h) / 2;
        return v;
    };
    return {band(p.x, lo.x, hi.x), band(p.y, lo.y, hi.y)};
}

void ScrollView::continueDrag(gfx::Point translation) {
    if (!dragging_) return;
    if (directionalLock_ && !lockDecided_ && (translation.x != 0 || translation.y != 0)) {
        lockDecided_ = true;
        double ax = std::fabs(translation.x), ay = std::fabs(translation.y);
        if (ax > 2 * ay) lock_ = Lock::Horizontal;
        else if (ay > 2 * ax) lock_ = Lock::Vertical;
    }
    gfx::Point o = dragStartOffset_;
    if (canScrollHorizontally() && lock_ != Lock::Vertical) o.x -= translation.x;
    if (canScrollVertically() && lock_ != Lock::Horizontal) o.y -= translation.y;
    applyContentOffset(rubberBanded(o));
}

gfx::Point ScrollView::pagingTarget(gfx::Point velocity) const {
    gfx::Size page = bounds().size;
    gfx::Point o = contentOffset();
    gfx::Point lo = minimumContentOffset(), hi = maximumContentOffset();
    auto axis = [&](double pos, double v, double start, double pageLen, double l, double h,
                    double fromOffset) {
        if (pageLen <= 0) return pos;
        double current = (fromOffset - start) / pageLen;
        double index;
        if (v > kPagingVelocityThreshold) index = std::floor(current) + 1;
        else if (v < -kPagingVelocityThreshold) index = std::ceil(current) - 1;
        else index = std::round(current);
        double target = start + index * pageLen;
        return std::clamp(target, l, h);
    };
    gfx::Point t;
    t.x = axis(o.x, velocity.x, lo.x, page.width, lo.x, hi.x, o.x);
    t.y = axis(o.y, velocity.y, lo.y, page.height, lo.y, hi.y, o.y);
    return t;
}

void ScrollView::endDrag(gfx::Point velocity) {
    if (!dragging_) return;
    if (!canScrollHorizontally() || lock_ == Lock::Vertical) velocity.x = 0;
    if (!canScrollVertically() || lock_ == Lock::Horizontal) velocity.y = 0;
    gfx::Point target;
    double decay = -1000 * std::log(decelerationRate_);
    if (pagingEnabled_) {
        target = pagingTarget(velocity);
    } else {
        // Where an exponentially slowing motion comes to rest, kept inside the content.
        target = clampedOffset(contentOffset() + velocity * (1.0 / decay));
    }
    gfx::Point perMs = velocity * 0.001;
    if (auto d = delegate()) d->scrollViewWillEndDragging_withVelocity_targetContentOffset(*this, perMs, target);
    dragging_ = false;
    bool decelerate = target.distanceTo(contentOffset()) >= kStopDistance;
    if (auto d = delegate()) d->scrollViewDidEndDragging_willDecelerate(*this, decelerate);
    if (!decelerate) {
        if (target != contentOffset()) applyContentOffset(target);
        return;
    }
    decelerating_ = true;
    if (auto d = delegate()) d->scrollViewWillBeginDecelerating(*this);
    if (!decelerating_) return;  // the delegate stopped it
    if (pagingEnabled_) {
        startMotion(Motion::Deceleration, target, kScrollAnimationDuration);
    } else {
        double distance = target.distanceTo(contentOffset());
        double duration = std::clamp(std::log(distance / kStopDistance) / decay, 0.1, 3.0);
        startMotion(Motion::Deceleration, target, duration);
        motionDecay_ = decay;
    }
}

// ---- Motion on the clock ----

void ScrollView::startMotion(Motion kind, gfx::Point to, double duration) {
    base::RunLoop::main().cancelAll(this);
    motion_ = kind;
    motionFrom_ = contentOffset();
    motionTo_ = to;
    motionStart_ = base::RunLoop::main().now();
    motionDuration_ = std::max(duration, kTickInterval);
    motionDecay_ = 0;
    if (kind == Motion::Deceleration) decelerating_ = true;
    scheduleTick();
}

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
    if (t >= 1 - 1e-9) {
        applyContentOffset(motionTo_);
        finishMotion();
        return;
    }
    double f;
    if (motionDecay_ > 0) {
        double T = motionDuration_;
        f = (1 - std::exp(-motionDecay_ * t * T)) / (1 - std::exp(-motionDecay_ * T));
    } else if (motion_ == Motion::Deceleration) {
        f = 1 - std::pow(1 - t, 3);  // ease out: the snap to a page
    } else {
        f = easeInOut(t);
    }
    applyContentOffset(motionFrom_ + (motionTo_ - motionFrom_) * f);
    if (motion_ != Motion::None) scheduleTick();
}

void ScrollView::finishMotion() {
    Motion kind = motion_;
    motion_ = Motion::None;
    base::RunLoop::main().cancelAll(this);
    if (kind == Motion::Deceleration) {
        decelerating_ = false;
        if (auto d = delegate()) d->scrollViewDidEndDecelerating(*this);
    } else if (kind == Motion::Animation) {
        if (auto d = delegate()) d->scrollViewDidEndScrollingAnimation(*this);
    }
}

void ScrollView::stopScrolling() {
    base::RunLoop::main().cancelAll(this);
    motion_ = Motion::None;
    decelerating_ = false;
}

// ---- Zooming ----

void ScrollView::applyZoom(double scale) {
    auto d = delegate();
    auto view = d ? d->viewForZoomingInScrollView(*this) : nullptr;
    if (!view) return;
    zoomScale_ = scale;
    view->setTransform(gfx::AffineTransform::makeScale(scale, scale));
    gfx::Rect f = view->frame();
    view->setCenter({view->center().x - f.origin.x, view->center().y - f.origin.y});
    gfx::Size s = view->bounds().size;
    setContentSize({s.width * scale, s.height * scale});
    d->scrollViewDidZoom(*this);
}

void ScrollView::setZoomScale(double scale) { setZoomScale_animated(scale, false); }

void ScrollView::setZoomScale_animated(double scale, bool animated) {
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
    double scale = std::min(b.width / rect.width(), b.height / rect.height());
    setZoomScale_animated(scale, animated);
    gfx::Point o{rect.minX() * zoomScale_, rect.minY() * zoomScale_};
    setContentOffset_animated(clampedOffset(o), animated);
}

void ScrollView::handlePinch(PinchGestureRecognizer& pinch) {
    auto d = delegate();
    auto view = d ? d->viewForZoomingInScrollView(*this) : nullptr;
    if (!view || maxZoom_ <= minZoom_) return;
    switch (pinch.state()) {
    case State::Began:
        zooming_ = true;
        pinchStartScale_ = zoomScale_;
        d->scrollViewWillBeginZooming_withView(*this, view.get());
        [[fallthrough]];
    case State::Changed: {
        double s = pinchStartScale_ * pinch.scale();
        // Past the limits the zoom gives way only a little while the fingers are down.
        if (bouncesZoom_) {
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
        applyZoom(std::clamp(zoomScale_, minZoom_, maxZoom_));
        setContentOffset(clampedOffset(contentOffset()));
        d->scrollViewDidEndZooming_withView_atScale(*this, view.get(), zoomScale_);
        break;
    default: break;
    }
}

}  // namespace ui
