/*
 * Shows a view controller's content in a white bubble with an arrow that points at an anchor
 * rectangle in a window. A popover is shown either on its own or as the presentation of another
 * controller, and both ways run through show, place and hide. show stores the window, the anchor
 * and the permitted sides, which place then reads to choose a side and set the frames, so place
 * can be run again whenever the size, anchor or content changes. An invisible view under the
 * bubble catches outside taps and passes them to handleOutsideTap. The bubble and that view are
 * created once and reused by later showings.
 */
#include "ui/PopoverController.h"

#include <algorithm>

#include "base/RunLoop.h"
#include "gfx/Canvas.h"
#include "gfx/Layer.h"
#include "ui/Application.h"
#include "ui/BarButtonItem.h"
#include "ui/View.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

namespace ui {

namespace {

// Shared by the drawn panel, the clipping of the content view and the limits on the arrow's
// position, so that the three agree on where the corners are.
constexpr double kCornerRadius = 8;
constexpr gfx::Size kDefaultContentSize{320, 480};

// The bubble: a white rounded panel with an arrow on one side; the content sits in the panel.
class PopoverBubbleView : public View {
  public:
    using View::View;
    std::string className() const override { return "PopoverView"; }

    // place calls this after setting the frame. The direction must be stored before panelRect is
    // read, since it decides which side of the bounds the arrow takes.
    void configure(PopoverArrowDirection direction, double arrowOffset) {
        direction_ = direction;
        arrowOffset_ = arrowOffset;
        setNeedsDisplay();
    }
    // The direction names the side the arrow is on, and that side gives up kArrowHeight to it.
    // With None the panel fills the whole bounds.
    gfx::Rect panelRect() const {
        gfx::Rect b = bounds();
        const double a = PopoverController::kArrowHeight;
        switch (direction_) {
            case PopoverArrow::Up:
                return {b.x(), b.y() + a, b.width(), b.height() - a};
            case PopoverArrow::Down:
                return {b.x(), b.y(), b.width(), b.height() - a};
            case PopoverArrow::Left:
                return {b.x() + a, b.y(), b.width() - a, b.height()};
            case PopoverArrow::Right:
                return {b.x(), b.y(), b.width() - a, b.height()};
            default:
                return b;
        }
    }
    void draw(gfx::Canvas& canvas, const gfx::Rect&) override {
        gfx::Rect p = panelRect();
        const double a = PopoverController::kArrowHeight;
        canvas.setFillColor(gfx::Color::white());
        canvas.beginPath();
        canvas.addRoundedRect(p, kCornerRadius);
        canvas.fillPath();
        // A hairline keeps the white panel apart from a white screen behind it.
        canvas.setStrokeColor(gfx::Color::fromRGB255(200, 200, 200));
        canvas.setLineWidth(1);
        canvas.beginPath();
        canvas.addRoundedRect(p, kCornerRadius);
        canvas.strokePath();
        canvas.beginPath();
        // The arrow is a triangle as high as the arrow height and twice as wide at its base. With
        // a height of 12, direction Up, an offset of 40 and bounds at the origin, its corners are
        // (28, 12), (40, 0) and (52, 12).
        switch (direction_) {
            case PopoverArrow::Up:
                canvas.moveTo({arrowOffset_ - a, p.minY()});
                canvas.lineTo({arrowOffset_, p.minY() - a});
                canvas.lineTo({arrowOffset_ + a, p.minY()});
                break;
            case PopoverArrow::Down:
                canvas.moveTo({arrowOffset_ - a, p.maxY()});
                canvas.lineTo({arrowOffset_, p.maxY() + a});
                canvas.lineTo({arrowOffset_ + a, p.maxY()});
                break;
            case PopoverArrow::Left:
                canvas.moveTo({p.minX(), arrowOffset_ - a});
                canvas.lineTo({p.minX() - a, arrowOffset_});
                canvas.lineTo({p.minX(), arrowOffset_ + a});
                break;
            case PopoverArrow::Right:
                canvas.moveTo({p.maxX(), arrowOffset_ - a});
                canvas.lineTo({p.maxX() + a, arrowOffset_});
                canvas.lineTo({p.maxX(), arrowOffset_ + a});
                break;
            default:
                break;
        }
        canvas.closePath();
        // With no direction no points were added, so there is nothing to fill.
        if (!canvas.isPathEmpty()) canvas.fillPath();
    }

  private:
    PopoverArrowDirection direction_ = PopoverArrow::None;
    // Where the arrow's tip lies along its edge, in this view's coordinates: an x for Up and Down,
    // a y for Left and Right.
    double arrowOffset_ = 0;
};

// Covers the window under the bubble and catches taps outside it; it lets taps on the
// passthrough views go through.
class PopoverCatcherView : public View {
  public:
    using View::View;
    std::string className() const override { return "PopoverDismissView"; }

    // Weak because the controller owns this view; a strong pointer back would keep both alive for
    // good.
    std::weak_ptr<PopoverController> popover;

    // Returning nullptr makes this view transparent to the touch, so the search can go on to the
    // views underneath. That happens when the controller is gone or the point is inside a
    // passthrough view; views not in a window are skipped, as the point can't be placed in them.
    std::shared_ptr<View> hitTest_withEvent(gfx::Point point, const Event* event) override {
        auto p = popover.lock();
        if (!p) return nullptr;
        for (auto& v : p->passthroughViews()) {
            if (!v || !v->window()) continue;
            gfx::Point local = convertPoint_toView(point, v.get());
            if (v->pointInside_withEvent(local, event)) return nullptr;
        }
        return View::hitTest_withEvent(point, event);
    }
    // The dismissal is asked for on touch down, so the later phases of the same touch have nothing
    // left to do.
    void touchesBegan(const TouchSet&, Event*) override {
        if (auto p = popover.lock()) p->handleOutsideTap();
    }
    void touchesMoved(const TouchSet&, Event*) override {}
    void touchesEnded(const TouchSet&, Event*) override {}
    void touchesCancelled(const TouchSet&, Event*) override {}
};

}  // namespace

// The controller must be owned by a shared_ptr, because showing and dismissing use weak_from_this
// and shared_from_this.
std::shared_ptr<PopoverController> PopoverController::create(
    std::shared_ptr<ViewController> content) {
    auto p = std::make_shared<PopoverController>();
    p->content_ = std::move(content);
    return p;
}

PopoverController::PopoverController() = default;

// The window holds its own references to these views, so they would stay on screen if they were
// not removed here.
PopoverController::~PopoverController() {
    if (catcher_) catcher_->removeFromSuperview();
    if (bubble_) bubble_->removeFromSuperview();
}

// Content set on the popover is owned and comes first. A presented controller is only held weakly,
// so the result can be null once it has gone.
std::shared_ptr<ViewController> PopoverController::content() const {
    if (content_) return content_;
    return presentedContent_.lock();
}

std::shared_ptr<ViewController> PopoverController::contentViewController() const {
    return content();
}

void PopoverController::setContentViewController(std::shared_ptr<ViewController> c, bool) {
    if (!presentedContent_.expired())
        return;  // a presentation's content is the presented controller
    if (c == content_) return;
    auto old = content_;
    // Only a popover shown on its own swaps views here. The old view leaves between its begin and
    // end appearance calls, and the new one is added and placed between its own pair.
    bool shown = visible_ && standaloneShowing_;
    if (shown && old) {
        old->beginAppearanceTransition(false, false);
        if (auto v = old->viewIfLoaded()) v->removeFromSuperview();
        old->endAppearanceTransition();
    }
    content_ = std::move(c);
    if (shown && content_) {
        content_->beginAppearanceTransition(true, false);
        bubble_->addSubview(content_->view());
        place();
        content_->endAppearanceTransition();
    }
}

// An explicit size wins, then the content's preferred size, then the default. Both sides must be
// positive to count, so an explicit size of 300 by 0 falls through to the preferred size.
gfx::Size PopoverController::popoverContentSize() const {
    if (contentSize_.width > 0 && contentSize_.height > 0) return contentSize_;
    if (auto c = content()) {
        gfx::Size s = c->preferredContentSize();
        if (s.width > 0 && s.height > 0) return s;
    }
    return kDefaultContentSize;
}

void PopoverController::setPopoverContentSize(gfx::Size size, bool) {
    contentSize_ = size;
    if (visible_) place();
}

std::vector<std::shared_ptr<View>> PopoverController::passthroughViews() const {
    std::vector<std::shared_ptr<View>> out;
    for (auto& w : passthrough_)
        if (auto v = w.lock()) out.push_back(v);
    return out;
}

// Held weakly, so a view in this list can go away at any time; the getter leaves out those that
// have.
void PopoverController::setPassthroughViews(const std::vector<std::shared_ptr<View>>& views) {
    passthrough_.assign(views.begin(), views.end());
}

std::shared_ptr<View> PopoverController::popoverView() const {
    // The bubble object outlives a hide, so its existence alone doesn't tell that the popover is
    // showing.
    return visible_ ? bubble_ : nullptr;
}

// While this controller is alive, presentPopoverFromRect and setContentViewController do nothing,
// and dismissals go through its presenter.
void PopoverController::attachPresentedController(const std::weak_ptr<ViewController>& vc) {
    presentedContent_ = vc;
}

// ---- Placement ----

void PopoverController::place() {
    auto window = window_.lock();
    if (!window || !bubble_) return;
    gfx::Rect w = window->bounds();
    gfx::Size s = popoverContentSize();
    const double a = kArrowHeight, m = kScreenMargin;
    // The top margin also clears the status bar. The size is then cut to what the window leaves
    // inside the margins, before any side is chosen.
    double top = m + DeviceProfile::current().statusBarFrame().height();
    s.width = std::min(s.width, w.width() - 2 * m);
    s.height = std::min(s.height, w.height() - top - m);
    const gfx::Rect A = anchor_;

    // std::clamp needs a low bound that is not above the high one, which the std::max guarantees.
    // With a margin of 10, a width of 320 and a window 1000 wide, x is kept between 10 and 670.
    auto clampX = [&](double x) {
        return std::clamp(x, w.minX() + m, std::max(w.minX() + m, w.maxX() - m - s.width));
    };
    auto clampY = [&](double y) {
        return std::clamp(y, w.minY() + top, std::max(w.minY() + top, w.maxY() - m - s.height));
    };

    // Room on each side of the anchor for the panel plus its arrow.
    double roomBelow = w.maxY() - m - A.maxY() - a;
    double roomAbove = A.minY() - top - a;
    double roomRight = w.maxX() - m - A.maxX() - a;
    double roomLeft = A.minX() - m - a;
    // need is the panel's height for sides above and below the anchor and its width for sides left
    // and right of it.
    struct Choice {
        PopoverArrowDirection dir;
        double room;
        double need;
    };
    // The order is the order of preference: below the anchor, above it, to its right, to its left.
    // The first permitted side with enough room is taken, even if a later one has more.
    const Choice choices[] = {{PopoverArrow::Up, roomBelow, s.height},
                              {PopoverArrow::Down, roomAbove, s.height},
                              {PopoverArrow::Left, roomRight, s.width},
                              {PopoverArrow::Right, roomLeft, s.width}};
    PopoverArrowDirection dir = PopoverArrow::None;
    if (arrows_ != PopoverArrow::None) {
        for (auto& c : choices)
            if ((arrows_ & c.dir) && c.room >= c.need) {
                dir = c.dir;
                break;
            }
        if (dir == PopoverArrow::None) {  // nothing fits: the permitted side with most room
            // Sides are compared by how much they fall short, not by plain room. A room of 300 for
            // a need of 480 scores -180, while 250 for a need of 320 scores -70 and wins.
            double best = -1e9;
            for (auto& c : choices)
                if ((arrows_ & c.dir) && c.room - c.need > best) {
                    best = c.room - c.need;
                    dir = c.dir;
                }
        }
    }

    gfx::Rect frame;
    double arrowAt = 0;
    switch (dir) {
        case PopoverArrow::Up: {
            // The panel shrinks to the room there is, but not below 40 unless the content itself
            // is smaller. A height of 480 with a room of 300 gives 300; with a room of 10 it gives
            // 40 and runs past the margin.
            double h = std::min(s.height, std::max(40.0, roomBelow));
            frame = {clampX(A.midX() - s.width / 2), A.maxY(), s.width, h + a};
            // Measured from the frame after clamping, so the arrow still aims at the anchor when
            // the bubble was pushed sideways. With the anchor's middle at 50, a width of 320 and a
            // margin of 10, x goes from -110 to 10 and the arrow sits at 40.
            arrowAt = A.midX() - frame.minX();
            break;
        }
        case PopoverArrow::Down: {
            double h = std::min(s.height, std::max(40.0, roomAbove));
            // The frame ends at the anchor's top edge, with the arrow in its last points, so the
            // tip touches the anchor.
            frame = {clampX(A.midX() - s.width / 2), A.minY() - a - h, s.width, h + a};
            arrowAt = A.midX() - frame.minX();
            break;
        }
        case PopoverArrow::Left: {
            double wd = std::min(s.width, std::max(40.0, roomRight));
            frame = {A.maxX(), clampY(A.midY() - s.height / 2), wd + a, s.height};
            arrowAt = A.midY() - frame.minY();
            break;
        }
        case PopoverArrow::Right: {
            double wd = std::min(s.width, std::max(40.0, roomLeft));
            frame = {A.minX() - a - wd, clampY(A.midY() - s.height / 2), wd + a, s.height};
            arrowAt = A.midY() - frame.minY();
            break;
        }
        default:
            // No arrow: the panel is centred on the anchor and moved only as far as needed to stay
            // inside the margins.
            frame = {clampX(A.midX() - s.width / 2), clampY(A.midY() - s.height / 2), s.width,
                     s.height};
            break;
    }
    double along =
        (dir == PopoverArrow::Left || dir == PopoverArrow::Right) ? frame.height() : frame.width();
    // Half the arrow's base lies on each side of the tip, so this keeps the base off the rounded
    // corners. With an arrow height of 12 and an edge of 320, the tip stays between 20 and 300.
    arrowAt = std::clamp(arrowAt, kCornerRadius + a,
                         std::max(kCornerRadius + a, along - kCornerRadius - a));
    arrowDirection_ = dir;
    bubble_->setFrame(frame);
    auto* bubble = static_cast<PopoverBubbleView*>(bubble_.get());
    bubble->configure(dir, arrowAt);
    if (auto c = content()) {
        // The content fills the panel but not the arrow, and is clipped to the same radius so that
        // its corners don't cover the rounded ones.
        auto v = c->view();
        v->setFrame(bubble->panelRect());
        v->layer()->setCornerRadius(kCornerRadius);
        v->setClipsToBounds(true);
    }
}

// ---- Showing and hiding ----

void PopoverController::show(const std::shared_ptr<Window>& window, const gfx::Rect& anchor,
                             PopoverArrowDirection arrows, bool animated,
                             std::function<void()> done) {
    auto c = content();
    if (!window || !c) {
        // The callback runs even when nothing can be shown, so a caller waiting for it is not left
        // hanging.
        if (done) done();
        return;
    }
    ++generation_;
    window_ = window;
    anchor_ = anchor;
    // place tests the permitted sides as bits of this value, so Unknown is replaced by Any first.
    arrows_ = arrows == PopoverArrow::Unknown ? PopoverArrow::Any : arrows;
    if (!catcher_) {
        auto catcher = View::make<PopoverCatcherView>(window->bounds());
        catcher->popover = weak_from_this();
        catcher->setBackgroundColor(gfx::Color::clear());
        catcher->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
        catcher_ = catcher;
    }
    if (!bubble_) {
        bubble_ = View::make<PopoverBubbleView>(gfx::Rect{});
        bubble_->setBackgroundColor(gfx::Color::clear());
        bubble_->setOpaque(false);
        auto& layer = bubble_->layerRef();
        layer.setShadowColor(gfx::Color::black());
        layer.setShadowOpacity(0.3);
        layer.setShadowRadius(10);
        layer.setShadowOffset({0, 2});
    }
    catcher_->setFrame(window->bounds());
    // The bubble is added after the catcher and so lies above it; touches on the content don't
    // count as outside taps.
    window->addSubview(catcher_);
    window->addSubview(bubble_);
    bubble_->addSubview(c->view());
    visible_ = true;
    place();
    if (!animated) {
        if (done) done();
        return;
    }
    bubble_->setAlpha(0);
    auto bubble = bubble_;
    View::animate(kAnimationDuration, [bubble] { bubble->setAlpha(1); });
    std::weak_ptr<PopoverController> weak = weak_from_this();
    // A hide or another show during the fade changes the generation, and this showing's callback
    // is then dropped. The weak pointer lets the controller go away during the fade.
    std::uint64_t gen = generation_;
    base::RunLoop::main().postDelayed(kAnimationDuration, [weak, gen, done] {
        auto self = weak.lock();
        if (!self || self->generation_ != gen) return;
        if (done) done();
    });
}

void PopoverController::hide(bool animated, std::function<void()> done) {
    if (!visible_) {
        if (done) done();
        return;
    }
    // Cleared before the fade starts, so a second dismissal or outside tap during it returns
    // early.
    visible_ = false;
    ++generation_;
    auto bubble = bubble_;
    auto catcher = catcher_;
    auto c = content();
    // Captures the views and the content rather than the controller, so the clean-up still runs if
    // the controller is destroyed during the fade. The content's view is removed only if it is
    // still in this bubble, as it may have been moved elsewhere. Alpha goes back to 1 because the
    // bubble is reused.
    auto finish = [bubble, catcher, c, done] {
        if (c && c->viewIfLoaded() && c->viewIfLoaded()->superview() == bubble)
            c->viewIfLoaded()->removeFromSuperview();
        if (bubble) {
            bubble->removeFromSuperview();
            bubble->setAlpha(1);
        }
        if (catcher) catcher->removeFromSuperview();
        if (done) done();
    };
    // The catcher goes at once so no second outside tap arrives during the fade.
    if (catcher) catcher->removeFromSuperview();
    if (!animated || !bubble) {
        finish();
        return;
    }
    View::animate(kAnimationDuration, [bubble] { bubble->setAlpha(0); });
    base::RunLoop::main().postDelayed(kAnimationDuration, finish);
}

void PopoverController::presentPopoverFromRect_inView_permittedArrowDirections_animated(
    const gfx::Rect& rect, const std::shared_ptr<View>& view, PopoverArrowDirection arrows,
    bool animated) {
    auto c = content();
    if (!view || !c || !presentedContent_.expired()) return;
    auto window = view->window();
    if (!window) return;
    // The anchor is kept in window coordinates, since place measures it against the window's
    // bounds.
    gfx::Rect anchor = view->convertRect_toView(rect, nullptr);
    if (visible_) {  // moving a shown popover to a new anchor
        anchor_ = anchor;
        arrows_ = arrows;
        place();
        return;
    }
    standaloneShowing_ = true;
    // The matching end call is in the callback given to show, so with animation the content counts
    // as appeared only after the fade.
    c->beginAppearanceTransition(true, animated);
    std::weak_ptr<ViewController> weakC = c;
    show(window, anchor, arrows, animated, [weakC] {
        if (auto vc = weakC.lock()) vc->endAppearanceTransition();
    });
}

void PopoverController::presentPopoverFromBarButtonItem_permittedArrowDirections_animated(
    const std::shared_ptr<BarButtonItem>& item, PopoverArrowDirection arrows, bool animated) {
    auto v = item ? item->view() : nullptr;
    if (!v || !v->window()) return;
    presentPopoverFromRect_inView_permittedArrowDirections_animated(v->bounds(), v, arrows,
                                                                    animated);
}

// Dismissal by the program: unlike an outside tap, it neither asks nor tells the popover's
// delegate here. A presented popover is handed to its presenting controller instead of being
// hidden directly.
void PopoverController::dismissPopoverAnimated(bool animated) {
    if (!presentedContent_.expired()) {
        auto vc = presentedContent_.lock();
        if (vc && vc->presentingViewController())
            vc->presentingViewController()->dismissViewControllerAnimated(animated);
        return;
    }
    if (!visible_) return;
    // Keeps the controller alive until this method returns, even if the appearance calls make its
    // owner let go of it.
    auto keep = shared_from_this();
    auto c = content();
    standaloneShowing_ = false;
    if (c) c->beginAppearanceTransition(false, animated);
    std::weak_ptr<ViewController> weakC = c;
    hide(animated, [weakC] {
        if (auto vc = weakC.lock()) vc->endAppearanceTransition();
    });
}

void PopoverController::handleOutsideTap() {
    if (!visible_) return;
    auto keep = shared_from_this();
    auto d = delegate();
    // The delegate can refuse, which leaves the popover as it is. Without a delegate the tap
    // dismisses.
    if (d && !d->popoverControllerShouldDismissPopover(*this)) return;
    // Held weakly, so waiting for the fade doesn't keep the controller alive; if it has gone by
    // then, no delegate is told.
    std::weak_ptr<PopoverController> weak = keep;
    auto didDismiss = [weak] {
        auto self = weak.lock();
        if (!self) return;
        if (auto dd = self->delegate()) dd->popoverControllerDidDismissPopover(*self);
    };
    if (!presentedContent_.expired()) {
        auto vc = presentedContent_.lock();
        auto presenter = vc ? vc->presentingViewController() : nullptr;
        if (presenter) presenter->dismissViewControllerAnimated(true, didDismiss);
        return;
    }
    auto c = content();
    standaloneShowing_ = false;
    if (c) c->beginAppearanceTransition(false, true);
    std::weak_ptr<ViewController> weakC = c;
    hide(true, [weakC, didDismiss] {
        // The content's disappearance is finished before the delegate hears of the dismissal, so
        // the delegate can act on a settled state.
        if (auto vc = weakC.lock()) vc->endAppearanceTransition();
        didDismiss();
    });
}

void PopoverController::showForPresentation(const std::shared_ptr<Window>& window, bool animated,
                                            std::function<void()> done) {
    gfx::Rect anchor;
    // A bar button item wins over a source view, and either counts only if its view is in a
    // window.
    if (auto item = barButtonItem(); item && item->view() && item->view()->window()) {
        auto v = item->view();
        anchor = v->convertRect_toView(v->bounds(), nullptr);
    } else if (auto v = sourceView(); v && v->window()) {
        // A source rectangle left at its default stands for the whole source view.
        gfx::Rect r = sourceRect_ == gfx::Rect{} ? v->bounds() : sourceRect_;
        anchor = v->convertRect_toView(r, nullptr);
    } else {
        gfx::Rect b = window->bounds();
        // With nothing to point at, the anchor is an empty rectangle in the middle of the window.
        anchor = {b.midX(), b.midY(), 0, 0};
    }
    show(window, anchor, permittedArrows_, animated, std::move(done));
}

// Starts no appearance transition and tells no delegate; the callback is how the caller learns
// that the bubble is gone.
void PopoverController::hideForPresentation(bool animated, std::function<void()> done) {
    hide(animated, std::move(done));
}

}  // namespace ui
