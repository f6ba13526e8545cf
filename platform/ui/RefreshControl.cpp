/*
 * Turns a long enough pull on a scroll view into a refresh. A target on the scroll view's pan
 * recogniser feeds handlePan(), which arms during the drag and starts on release.
 * beginRefreshing() enlarges the top inset to keep the spinner in view, and endRefreshing() takes
 * the same amount off again.
 */
#include "ui/RefreshControl.h"

#include "ui/ActivityIndicatorView.h"
#include "ui/GestureRecognizer.h"
#include "ui/PanGestureRecognizer.h"
#include "ui/ScrollView.h"

namespace ui {

RefreshControl::~RefreshControl() {
    detach();
}

void RefreshControl::setUp() {
    Control::setUp();
    // It only shows; the pull is read from the scroll view's own drag.
    setUserInteractionEnabled(false);
    setBackgroundColor(gfx::Color::clear());
    spinner_ = ActivityIndicatorView::create(ActivityIndicatorViewStyle::Gray);
    spinner_->setHidesWhenStopped(false);
    addSubview(spinner_);
}

void RefreshControl::attachToScrollView(const std::shared_ptr<ScrollView>& scrollView) {
    // Drops the target on the previous scroll view, which would otherwise go on reporting its
    // drags here.
    detach();
    if (!scrollView) return;
    scrollView_ = scrollView;
    setFrame(gfx::Rect{0, -kHeight, scrollView->bounds().size.width, kHeight});
    scrollView->addSubview(sharedAs<View>());
    std::weak_ptr<RefreshControl> weak = sharedAs<RefreshControl>();
    panToken_ = scrollView->panGestureRecognizer()->addTarget([weak](GestureRecognizer& g) {
        if (auto control = weak.lock()) control->handlePan(static_cast<int>(g.state()));
    });
}

void RefreshControl::detach() {
    auto scrollView = scrollView_.lock();
    // A token of -1 means no target is registered.
    if (scrollView && panToken_ >= 0 && scrollView->panGestureRecognizer())
        scrollView->panGestureRecognizer()->removeTarget(panToken_);
    panToken_ = -1;
    scrollView_.reset();
}

void RefreshControl::handlePan(int state) {
    auto scrollView = scrollView_.lock();
    if (!scrollView || refreshing_) return;
    // Distance past the resting top: with an inset of 20 and an offset of -90 it is 70, enough to
    // arm.
    const double pulled = -(scrollView->contentOffset().y + scrollView->contentInset().top);
    switch (static_cast<GestureRecognizerState>(state)) {
        case GestureRecognizerState::Began:
        case GestureRecognizerState::Changed:
            armed_ = pulled >= kTriggerDistance;
            break;
        case GestureRecognizerState::Ended:
            // armed_ keeps the reading of the last move, so the release counts even if the offset
            // has changed since.
            if (armed_ || pulled >= kTriggerDistance) {
                armed_ = false;
                // Must come before the offset is set, since it enlarges the inset: from 0 to 60,
                // giving a resting offset of -60.
                beginRefreshing();
                // The content rests below the spinner while the work runs.
                scrollView->setContentOffset_animated(
                    gfx::Point{scrollView->contentOffset().x, -scrollView->contentInset().top},
                    true);
                // Sent last, so a handler sees isRefreshing() true and may call endRefreshing() at
                // once.
                sendActionsForControlEvents(ControlEvent::ValueChanged);
            }
            break;
        default:
            armed_ = false;
            break;
    }
}

void RefreshControl::beginRefreshing() {
    if (refreshing_) return;
    refreshing_ = true;
    spinner_->startAnimating();
    if (auto scrollView = scrollView_.lock()) {
        gfx::EdgeInsets inset = scrollView->contentInset();
        inset.top += kHeight;
        insetAdded_ = kHeight;
        scrollView->setContentInset(inset);
    }
}

void RefreshControl::endRefreshing() {
    if (!refreshing_) return;
    refreshing_ = false;
    spinner_->stopAnimating();
    if (auto scrollView = scrollView_.lock()) {
        gfx::EdgeInsets inset = scrollView->contentInset();
        // Takes off only what was added, so inset changes made by others meanwhile survive.
        inset.top -= insetAdded_;
        scrollView->setContentInset(inset);
        // Scrolls back only if the content now rests too low; a reader further down is not moved.
        if (scrollView->contentOffset().y < -inset.top)
            scrollView->setContentOffset_animated(
                gfx::Point{scrollView->contentOffset().x, -inset.top}, true);
    }
    insetAdded_ = 0;
}

void RefreshControl::layoutSubviews() {
    Control::layoutSubviews();
    spinner_->setCenter(gfx::Point{bounds().size.width / 2, bounds().size.height / 2});
}

}  // namespace ui
