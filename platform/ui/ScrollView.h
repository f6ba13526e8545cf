#pragma once
// ui::ScrollView: a view that shows a movable window onto larger content. The content offset
// is the bounds origin, so subviews placed in content coordinates move as it changes. A user
// drags it through its own pan gesture recogniser (rubber-banding past the edges when it
// bounces), lets go with a velocity, and it decelerates on the main clock (or snaps to the
// nearest page when paging). Programmatic offset changes can be animated on the clock too.
// Pinching zooms the delegate's zooming view between the minimum and maximum zoom scales.
//
// All motion is driven by ticks on base::RunLoop::main(), so a test on the manual clock sees the
// same sequence of offsets and delegate calls every time.

#include <memory>

#include "gfx/Geometry.h"
#include "ui/View.h"

namespace ui {

class PanGestureRecognizer;
class PinchGestureRecognizer;
class ScrollView;

// What a scroll view tells its delegate; every method is optional.
class ScrollViewDelegate {
  public:
    virtual ~ScrollViewDelegate() = default;
    // After every change of the content offset (drags, deceleration, animations, calls).
    virtual void scrollViewDidScroll(ScrollView& scrollView) { (void)scrollView; }
    virtual void scrollViewWillBeginDragging(ScrollView& scrollView) { (void)scrollView; }
    // The finger lifted: `velocity` in points per millisecond (positive: the offset grows);
    // `targetContentOffset` is where the motion will stop and may be changed.
    virtual void scrollViewWillEndDragging_withVelocity_targetContentOffset(
        ScrollView& scrollView, gfx::Point velocity, gfx::Point& targetContentOffset) {
        (void)scrollView, (void)velocity, (void)targetContentOffset;
    }
    virtual void scrollViewDidEndDragging_willDecelerate(ScrollView& scrollView, bool decelerate) {
        (void)scrollView, (void)decelerate;
    }
    virtual void scrollViewWillBeginDecelerating(ScrollView& scrollView) { (void)scrollView; }
    virtual void scrollViewDidEndDecelerating(ScrollView& scrollView) { (void)scrollView; }
    // An animated setContentOffset / scrollRectToVisible (not a deceleration) finished.
    virtual void scrollViewDidEndScrollingAnimation(ScrollView& scrollView) { (void)scrollView; }
    // The view that pinching scales; none means the scroll view does not zoom.
    virtual std::shared_ptr<View> viewForZoomingInScrollView(ScrollView& scrollView) {
        (void)scrollView;
        return nullptr;
    }
    virtual void scrollViewWillBeginZooming_withView(ScrollView& scrollView, View* view) {
        (void)scrollView, (void)view;
    }
    virtual void scrollViewDidEndZooming_withView_atScale(ScrollView& scrollView, View* view,
                                                          double scale) {
        (void)scrollView, (void)view, (void)scale;
    }
    virtual void scrollViewDidZoom(ScrollView& scrollView) { (void)scrollView; }
};

enum class ScrollViewIndicatorStyle { Default = 0, Black = 1, White = 2 };

class ScrollView : public View {
  public:
    // Per-millisecond velocity retention while decelerating.
    static constexpr double DecelerationRateNormal = 0.998;
    static constexpr double DecelerationRateFast = 0.99;
    // Duration of animated offset changes and of the snap to a page.
    static constexpr double kScrollAnimationDuration = 0.3;
    static constexpr double kTickInterval = 1.0 / 60;

    static std::shared_ptr<ScrollView> create(const gfx::Rect& frame = {}) {
        return make<ScrollView>(frame);
    }
    explicit ScrollView(const gfx::Rect& frame = {});
    ~ScrollView() override;
    std::string className() const override { return "ScrollView"; }

    std::shared_ptr<ScrollViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<ScrollViewDelegate> delegate) {
        delegate_ = std::move(delegate);
    }

    // ---- Content ----
    gfx::Size contentSize() const { return contentSize_; }
    virtual void setContentSize(gfx::Size size);
    gfx::Point contentOffset() const { return bounds().origin; }
    // Moves at once (stopping a running animation or deceleration).
    void setContentOffset(gfx::Point offset);
    // Animated: moves on the clock over kScrollAnimationDuration, calling scrollViewDidScroll
    // each tick and scrollViewDidEndScrollingAnimation at the end. Either form stops a running
    // deceleration or animation.
    void setContentOffset_animated(gfx::Point offset, bool animated);
    gfx::EdgeInsets contentInset() const { return contentInset_; }
    void setContentInset(gfx::EdgeInsets inset);
    gfx::EdgeInsets scrollIndicatorInsets() const { return indicatorInsets_; }
    void setScrollIndicatorInsets(gfx::EdgeInsets inset) {
        indicatorInsets_ = inset;
        updateScrollIndicators();
    }
    // The smallest and largest offsets a user can rest at (insets included).
    gfx::Point minimumContentOffset() const;
    gfx::Point maximumContentOffset() const;
    // Scrolls the least amount that makes `rect` (content coordinates) visible.
    void scrollRectToVisible_animated(const gfx::Rect& rect, bool animated);

    // ---- Behaviour ----
    bool isScrollEnabled() const { return scrollEnabled_; }
    bool scrollEnabled() const { return scrollEnabled_; }
    void setScrollEnabled(bool on);
    bool isPagingEnabled() const { return pagingEnabled_; }
    bool pagingEnabled() const { return pagingEnabled_; }
    void setPagingEnabled(bool on) { pagingEnabled_ = on; }
    bool bounces() const { return bounces_; }
    void setBounces(bool on) { bounces_ = on; }
    bool alwaysBounceVertical() const { return alwaysBounceVertical_; }
    void setAlwaysBounceVertical(bool on) { alwaysBounceVertical_ = on; }
    bool alwaysBounceHorizontal() const { return alwaysBounceHorizontal_; }
    void setAlwaysBounceHorizontal(bool on) { alwaysBounceHorizontal_ = on; }
    bool isDirectionalLockEnabled() const { return directionalLock_; }
    void setDirectionalLockEnabled(bool on) { directionalLock_ = on; }
    double decelerationRate() const { return decelerationRate_; }
    void setDecelerationRate(double rate);
    bool scrollsToTop() const { return scrollsToTop_; }
    void setScrollsToTop(bool on) { scrollsToTop_ = on; }
    // Whether a drag that begins cancels the touches of the content (a highlighted row).
    bool canCancelContentTouches() const;
    void setCanCancelContentTouches(bool on);
    bool delaysContentTouches() const { return delaysContentTouches_; }
    void setDelaysContentTouches(bool on) { delaysContentTouches_ = on; }

    // ---- Indicators ----
    // Thin rounded bars, vertical at the right and horizontal at the bottom (inset by
    // scrollIndicatorInsets), as long as the visible share of the content. They show while the
    // content is tracked or dragged, while decelerating and for kIndicatorFlashDuration after
    // flashScrollIndicators, on an axis whose content is larger than the view.
    static constexpr double kIndicatorThickness = 3;
    static constexpr double kIndicatorMargin = 2.5;
    static constexpr double kIndicatorMinimumLength = 7;
    static constexpr double kIndicatorFlashDuration = 0.5;
    bool showsHorizontalScrollIndicator() const { return showsHorizontalIndicator_; }
    void setShowsHorizontalScrollIndicator(bool on);
    bool showsVerticalScrollIndicator() const { return showsVerticalIndicator_; }
    void setShowsVerticalScrollIndicator(bool on);
    ScrollViewIndicatorStyle indicatorStyle() const { return indicatorStyle_; }
    void setIndicatorStyle(ScrollViewIndicatorStyle s);
    void flashScrollIndicators();
    // The bar views (hidden while not shown).
    std::shared_ptr<View> verticalScrollIndicator() const { return verticalIndicator_; }
    std::shared_ptr<View> horizontalScrollIndicator() const { return horizontalIndicator_; }
    int indicatorFlashCount() const { return indicatorFlashes_; }

    // ---- State ----
    // A finger is down on the scroll view (or its content).
    bool isTracking() const { return tracking_; }
    // The user is dragging the content.
    bool isDragging() const { return dragging_; }
    // Moving on after a drag (deceleration or the snap to a page).
    bool isDecelerating() const { return decelerating_; }
    // An animated setContentOffset is running.
    bool isScrollAnimating() const { return motion_ == Motion::Animation; }

    // ---- Zooming ----
    double minimumZoomScale() const { return minZoom_; }
    void setMinimumZoomScale(double s) { minZoom_ = s; }
    double maximumZoomScale() const { return maxZoom_; }
    void setMaximumZoomScale(double s) { maxZoom_ = s; }
    double zoomScale() const { return zoomScale_; }
    void setZoomScale(double scale);
    void setZoomScale_animated(double scale, bool animated);
    // Zooms so that `rect` (in the zooming view's coordinates) fills the bounds.
    void zoomToRect_animated(const gfx::Rect& rect, bool animated);
    bool isZooming() const { return zooming_; }
    bool bouncesZoom() const { return bouncesZoom_; }
    void setBouncesZoom(bool on) { bouncesZoom_ = on; }

    const std::shared_ptr<PanGestureRecognizer>& panGestureRecognizer() const { return pan_; }
    const std::shared_ptr<PinchGestureRecognizer>& pinchGestureRecognizer() const { return pinch_; }

    // Stops a deceleration or animation where it is (no delegate calls).
    void stopScrolling();

    void layoutSubviews() override;

  protected:
    void setUp() override;
    // Places, shows or hides the indicator bars for the current state.
    void updateScrollIndicators();
    // Called after every change of the content offset, before the delegate hears of it.
    virtual void contentOffsetDidChange() {}
    // The pan recogniser's handler. Subclasses may take a gesture over (a swipe on a row)
    // and call the base for ordinary scrolling.
    virtual void handlePan(PanGestureRecognizer& pan);
    // Whether a drag that has moved by `translation` is this scroll view's: by default only along
    // an axis the content can move on, so a swipe of a view behind it still works.
    virtual bool panMayBegin(gfx::Point translation) const;
    // A finger came down / the last finger lifted (also for taps that never drag).
    virtual void trackingDidBegin();
    virtual void trackingDidEnd() {}

    // The drag's pieces, for subclasses that handle handlePan themselves.
    void beginDrag();
    void continueDrag(gfx::Point translation);
    void endDrag(gfx::Point velocityPointsPerSecond);
    bool canScrollHorizontally() const;
    bool canScrollVertically() const;

  private:
    friend class ScrollViewPan;
    enum class Motion { None, Animation, Deceleration };

    void handlePinch(PinchGestureRecognizer& pinch);
    // Moves the content without touching a running motion (drags and motion ticks).
    void applyContentOffset(gfx::Point offset);
    void touchDown();
    void touchUp();
    void startMotion(Motion kind, gfx::Point to, double duration);
    void scheduleTick();
    void tick();
    void finishMotion();
    gfx::Point clampedOffset(gfx::Point offset) const;
    gfx::Point rubberBanded(gfx::Point offset) const;
    gfx::Point pagingTarget(gfx::Point velocity) const;
    void applyZoom(double scale);

    std::weak_ptr<ScrollViewDelegate> delegate_;
    std::shared_ptr<PanGestureRecognizer> pan_;
    std::shared_ptr<PinchGestureRecognizer> pinch_;
    gfx::Size contentSize_;
    gfx::EdgeInsets contentInset_;
    gfx::EdgeInsets indicatorInsets_;
    double decelerationRate_ = DecelerationRateNormal;
    ScrollViewIndicatorStyle indicatorStyle_ = ScrollViewIndicatorStyle::Default;
    int indicatorFlashes_ = 0;
    double indicatorFlashUntil_ = -1;
    std::shared_ptr<View> verticalIndicator_;
    std::shared_ptr<View> horizontalIndicator_;
    bool scrollEnabled_ = true;
    bool pagingEnabled_ = false;
    bool bounces_ = true;
    bool alwaysBounceVertical_ = false;
    bool alwaysBounceHorizontal_ = false;
    bool directionalLock_ = false;
    bool scrollsToTop_ = true;
    bool delaysContentTouches_ = true;
    bool showsHorizontalIndicator_ = true;
    bool showsVerticalIndicator_ = true;
    bool bouncesZoom_ = true;

    bool tracking_ = false;
    bool dragging_ = false;
    bool decelerating_ = false;
    bool zooming_ = false;

    // The running drag.
    gfx::Point dragStartOffset_;
    enum class Lock { None, Horizontal, Vertical } lock_ = Lock::None;
    bool lockDecided_ = false;

    // The running motion (animation or deceleration): offset(t) between from and to.
    Motion motion_ = Motion::None;
    gfx::Point motionFrom_;
    gfx::Point motionTo_;
    double motionStart_ = 0;
    double motionDuration_ = 0;
    double motionDecay_ = 0;  // 0: ease in-out; > 0: exponential decay constant per second

    // Zooming.
    double minZoom_ = 1;
    double maxZoom_ = 1;
    double zoomScale_ = 1;
    double pinchStartScale_ = 1;
};

}  // namespace ui
