/*
 * Keeps a stack of view controllers and shows the last one beneath a navigation bar, a status-bar
 * strip and a toolbar. Push, pop and replace first settle a change still in flight, then edit
 * stack_ and pass what was removed and added to transition(). That refreshes the bars, sends the
 * will-calls, places the views and parks its record in pending_; finishTransition() takes the
 * record out and sends the did-calls, at once or from a timer. The edge swipe moves the two
 * topmost views by hand and joins the same path through a normal pop when it is let go far or fast
 * enough.
 */
#include "ui/NavigationController.h"

#include <algorithm>
#include <cmath>

#include "base/RunLoop.h"
#include "base/TestReset.h"
#include "gfx/Canvas.h"
#include "ui/BarButtonItem.h"
#include "ui/BarButtonView.h"
#include "ui/MainThread.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationItem.h"
#include "ui/PanGestureRecognizer.h"
#include "ui/RotationQueryListener.h"
#include "ui/Screen.h"
#include "ui/TabBarController.h"
#include "ui/Window.h"

namespace ui {

namespace {

// Fills the strip under the status bar with the navigation bar's colour.
class StatusBackdropView : public View {
  public:
    using View::View;
    std::string className() const override { return "NavigationBarBackdrop"; }
    std::weak_ptr<NavigationBar> bar;
    void draw(gfx::Canvas& canvas, const gfx::Rect& rect) override {
        auto b = bar.lock();
        if (!b) return;
        // The image is laid out over the strip and the bar's height together, starting at the top
        // of the strip, rather than squeezed into the strip alone.
        if (auto image = b->backgroundImageForBarMetrics()) {
            canvas.drawImage(*image, {rect.minX(), rect.minY(), rect.width(),
                                      rect.height() + NavigationBar::kHeight});
            return;
        }
        gfx::Color c = b->barTintColor()                  ? *b->barTintColor()
                       : b->barStyle() == BarStyle::Black ? gfx::Color::fromWhite(0.1)
                                                          : gfx::Color::fromWhite(0.97);
        // A tint that already has an alpha below 1 keeps it; an opaque colour on a translucent bar
        // is thinned to 0.92.
        if (b->isTranslucent() && c.a >= 1) c = c.withAlpha(0.92);
        canvas.setFillColor(c);
        canvas.fillRect(bounds());
    }
};

// The bottom bar: the top controller's toolbar items from left to right. Fixed spaces take
// their width, flexible spaces share what is left, buttons take their natural width.
class ToolbarView : public View {
  public:
    using View::View;
    static constexpr double kMargin = 12;
    std::string className() const override { return "Toolbar"; }
    void draw(gfx::Canvas& canvas, const gfx::Rect&) override {
        canvas.setFillColor(gfx::Color::fromWhite(0.97, 0.92));
        canvas.fillRect(bounds());
        canvas.setFillColor(gfx::Color::fromWhite(0, 0.3));
        canvas.fillRect({0, 0, bounds().width(), 0.5});
    }

    void setItems(const std::vector<std::shared_ptr<BarButtonItem>>& items) {
        for (auto& v : views_) v->removeFromSuperview();
        views_.clear();
        items_ = items;
        std::weak_ptr<ToolbarView> weak = sharedAs<ToolbarView>();
        for (auto& item : items_) {
            const BarButtonItem* raw = item.get();  // the item owns this observer: no strong ref
            // The item can outlive its place in this toolbar and still hold the observer. The weak
            // pointer covers a toolbar that is gone, and the search through items_ makes a change
            // to an item no longer shown here do nothing. For an item still shown, the whole row
            // is rebuilt, from a copy because setItems assigns items_ itself.
            item->setChangeObserver([weak, raw] {
                auto self = weak.lock();
                if (self && std::any_of(self->items_.begin(), self->items_.end(),
                                        [raw](auto& i) { return i.get() == raw; }))
                    self->setItems(std::vector(self->items_));
            });
            std::shared_ptr<View> v;
            if (item->isSpace()) {
                // A space gets a plain view too, so that views_ and items_ keep matching indexes;
                // with interaction off it does not take touches meant for the toolbar.
                v = View::create();
                v->setUserInteractionEnabled(false);
            } else if (item->customView()) {
                v = item->customView();
            } else {
                v = BarButtonView::createForItem(item);
            }
            if (!item->isSpace()) item->setView(v);
            views_.push_back(v);
            addSubview(v);
        }
        layoutSubviews();
    }

    // Works in two passes: the first adds up the fixed widths and counts the flexible spaces, the
    // second places the views. With a width of 320 and two 50-point buttons around one flexible
    // space, the space gets 320 - 24 - 100 = 196, so the views start at 12, 62 and 258 and the
    // last ends at 308, one margin from the edge.
    void layoutSubviews() override {
        gfx::Rect b = bounds();
        std::vector<double> widths(items_.size());
        double used = 0;
        std::size_t flexible = 0;
        for (std::size_t i = 0; i < items_.size(); ++i) {
            auto& item = *items_[i];
            if (item.systemItem() == BarButtonSystemItem::FlexibleSpace) {
                ++flexible;
                continue;
            }
            // For a fixed space this is the final width. For a button or custom view it is a
            // minimum, raised to the natural width below.
            double w = item.width();
            if (!item.isSpace()) {
                double natural = views_[i]->frame().width();
                // A BarButtonView is measured afresh because its content decides its size; a
                // custom view keeps the width its frame already has.
                if (auto bv = std::dynamic_pointer_cast<BarButtonView>(views_[i]))
                    natural = bv->sizeThatFits(b.size).width;
                w = std::max(w, natural);
            }
            widths[i] = w;
            used += w;
        }
        // When the items are wider than the bar the share is 0, not negative: flexible spaces
        // collapse and the row runs on past the right margin.
        double share =
            flexible ? std::max(0.0, b.width() - 2 * kMargin - used) / double(flexible) : 0;
        double x = b.minX() + kMargin;
        for (std::size_t i = 0; i < items_.size(); ++i) {
            double w =
                items_[i]->systemItem() == BarButtonSystemItem::FlexibleSpace ? share : widths[i];
            double h = views_[i]->frame().height();
            if (auto bv = std::dynamic_pointer_cast<BarButtonView>(views_[i]))
                h = bv->sizeThatFits(b.size).height;
            // Spaces, views without a height and views taller than the bar fall back to 30 points,
            // or to the bar's height if that is less. In a 44-point bar such a view sits at y = 7.
            if (items_[i]->isSpace() || h <= 0 || h > b.height()) h = std::min(b.height(), 30.0);
            views_[i]->setFrame({x, std::round((b.height() - h) / 2), w, h});
            x += w;
        }
    }

  private:
    // Parallel to views_: the view at an index belongs to the item at the same index. setItems
    // replaces both together, and layoutSubviews relies on their equal length.
    std::vector<std::shared_ptr<BarButtonItem>> items_;
    std::vector<std::shared_ptr<View>> views_;
};

// The edge swipe: fails at once unless the first finger lands at the left edge of its view
// while there is a controller to go back to.
class EdgePopGestureRecognizer : public PanGestureRecognizer {
  public:
    std::weak_ptr<NavigationController> nav;
    std::string className() const override { return "ScreenEdgePanGestureRecognizer"; }
    void touchesBegan(const TouchSet& touches, Event* event) override {
        // The router counts the new fingers in before telling.
        bool first = numberOfTouches() <= touches.size();
        // The base class runs first so that it records the touches; the state check after it
        // leaves alone a gesture that has already moved on. A second finger landing later gives 2
        // <= 1, so it is not judged by the edge rule.
        PanGestureRecognizer::touchesBegan(touches, event);
        if (!first || state() != GestureRecognizerState::Possible) return;
        auto n = nav.lock();
        auto v = view();
        // Measured from the left edge of the bounds, so an x of 20 still counts and 21 fails. A
        // running transition also refuses the swipe, since its views are still being moved.
        bool ok =
            n && v && n->viewControllers().size() >= 2 && !n->isTransitioning() &&
            locationInView(v.get()).x - v->bounds().minX() <= NavigationController::kPopEdgeWidth;
        if (!ok) setState(GestureRecognizerState::Failed);
    }
};

}  // namespace

// One stack change between transition() and finishTransition(). The flags are fixed at the start,
// so the closing appearance and delegate calls match the opening ones even if visibility changes
// in between. A null "from" means that no view leaves the top.
struct NavigationController::Transition {
    std::shared_ptr<ViewController> from;
    std::shared_ptr<ViewController> to;
    std::vector<std::shared_ptr<ViewController>> removed;
    std::vector<std::shared_ptr<ViewController>> added;
    bool shown = false;
    bool animated = false;
};

std::shared_ptr<NavigationController> NavigationController::create(
    std::shared_ptr<ViewController> root) {
    auto nav = make<NavigationController>();
    // An empty root leaves an empty stack. Setting the stack touches the bar and the toolbar, so
    // both must exist by now.
    if (root) nav->setViewControllers_animated({root}, false);
    return nav;
}

NavigationController::NavigationController() = default;
NavigationController::~NavigationController() = default;

// Builds the bars and the gesture before there is a view, because stack changes update bar_ and
// toolbar_ even while the view is not loaded.
void NavigationController::setUp() {
    ViewController::setUp();
    gfx::Rect screen = Screen::mainScreen().bounds();
    bar_ = NavigationBar::create({0, 0, screen.width(), NavigationBar::kHeight});
    // Weak, because this controller owns the bar and the gesture; a strong pointer held by either
    // would form a cycle and keep all of them alive.
    std::weak_ptr<NavigationController> weak = sharedAs<NavigationController>();
    bar_->setBackAction([weak] {
        if (auto nav = weak.lock()) nav->popViewControllerAnimated(true);
    });
    auto backdrop = View::make<StatusBackdropView>(gfx::Rect{});
    backdrop->bar = bar_;
    backdrop->setOpaque(false);
    backdrop->setBackgroundColor(gfx::Color::clear());
    statusBackdrop_ = backdrop;
    toolbar_ = View::make<ToolbarView>(gfx::Rect{0, 0, screen.width(), kToolbarHeight});
    // Matches the initial toolbarHidden_, which setToolbarHidden_animated compares against.
    toolbar_->setHidden(true);
    auto edge = std::make_shared<EdgePopGestureRecognizer>();
    edge->nav = weak;
    edge->addTarget_action(sharedAs<NavigationController>(),
                           &NavigationController::handlePopGesture);
    popGesture_ = edge;
}

void NavigationController::loadView() {
    auto v = makeDefaultView();
    v->setBackgroundColor(gfx::Color::white());
    setView(v);
    v->addSubview(statusBackdrop_);
    v->addSubview(bar_);
    v->addSubview(toolbar_);
    v->addGestureRecognizer(popGesture_);
    // Covers controllers put on the stack before the view was loaded, when transition() had no
    // view to place them in. Index 0 puts the content beneath the bars added above.
    if (auto top = topViewController()) v->insertSubview_atIndex(top->view(), 0);
    layoutChildViews();
}

// ---- Geometry ----

double NavigationController::statusBarInset() const {
    auto v = viewIfLoaded();
    if (!v || !v->window()) return 0;
    gfx::Rect status = DeviceProfile::current().statusBarFrame();
    if (status.isEmpty()) return 0;
    gfx::Point origin = v->convertPoint_toView(v->bounds().origin, nullptr);
    // Counts only the part of the status bar that overlaps this view. With a 20-point status bar,
    // a view starting at y = 0 gets 20, one at 5 gets 15, and one at 20 or lower gets 0; a
    // negative origin is treated as 0.
    return origin.y < status.height() ? status.height() - std::max(0.0, origin.y) : 0;
}

gfx::Rect NavigationController::contentFrameFor(const ViewController& vc) const {
    auto v = viewIfLoaded();
    gfx::Rect b = v ? v->bounds() : Screen::mainScreen().bounds();
    double top = 0, bottom = b.height();
    RectEdge edges = vc.edgesForExtendedLayout();
    if (!barHidden_) {
        // Content runs under the bar if it extends to the top edge and the bar is translucent, or
        // if the controller also accepts opaque bars. With the bar hidden, top stays 0, so content
        // reaches under the status bar as well.
        bool under = (edges & RectEdges::Top) &&
                     (bar_->isTranslucent() || vc.extendedLayoutIncludesOpaqueBars());
        if (!under) top = statusBarInset() + NavigationBar::kHeight;
    }
    if (!toolbarHidden_) {
        // The toolbar is treated as opaque whatever its drawing alpha, so extending to the bottom
        // edge is not enough by itself. Otherwise a 480-point view leaves content ending at 480 -
        // 44 = 436.
        bool under = (edges & RectEdges::Bottom) && vc.extendedLayoutIncludesOpaqueBars();
        if (!under) bottom -= kToolbarHeight;
    }
    return {b.minX(), b.minY() + top, b.width(), std::max(0.0, bottom - top)};
}

void NavigationController::updateContainerBars() {
    auto v = viewIfLoaded();
    if (!v) return;
    gfx::Rect b = v->bounds();
    double inset = statusBarInset();
    // A hidden bar is left untouched here, since it may still be sliding out;
    // setNavigationBarHidden_animated decides when it is really hidden.
    if (!barHidden_) {
        bar_->setHidden(false);
        bar_->setFrame({b.minX(), b.minY() + inset, b.width(), NavigationBar::kHeight});
    }
    statusBackdrop_->setFrame({b.minX(), b.minY(), b.width(), inset});
    statusBackdrop_->setHidden(barHidden_ || inset <= 0);
    toolbar_->setFrame({b.minX(), b.maxY() - kToolbarHeight, b.width(), kToolbarHeight});
    toolbar_->setHidden(toolbarHidden_);
}

void NavigationController::layoutChildViews() {
    updateContainerBars();
    if (pending_) return;  // the running transition places the views
    // The frame is set only when the top view is a direct child of this view, so one not yet
    // inserted or hosted elsewhere is not moved.
    if (auto top = topViewController(); top && top->isViewLoaded() && viewIfLoaded() &&
                                        top->viewIfLoaded()->superview() == viewIfLoaded())
        top->viewIfLoaded()->setFrame(contentFrameFor(*top));
}

// Names the top controller only, and only while its view hangs somewhere inside this one; buried
// controllers are left out.
std::vector<std::shared_ptr<ViewController>> NavigationController::appearanceForwardTargets()
    const {
    auto top = topViewController();
    if (top && top->isViewLoaded() && viewIfLoaded() &&
        top->viewIfLoaded()->isDescendantOfView(viewIfLoaded().get()))
        return {top};
    return {};
}

// ---- The stack ----

std::shared_ptr<ViewController> NavigationController::topViewController() const {
    return stack_.empty() ? nullptr : stack_.back();
}

std::shared_ptr<ViewController> NavigationController::visibleViewController() const {
    if (auto p = presentedViewController()) return p;
    return topViewController();
}

void NavigationController::syncBarItems() {
    std::vector<std::shared_ptr<NavigationItem>> items;
    for (auto& vc : stack_) items.push_back(vc->navigationItem());
    bar_->setItems(std::move(items));
}

// Called before the stack is changed, so pending_ never has to hold two changes and the earlier
// one still gets its closing calls.
void NavigationController::completeRunningTransition() {
    if (pending_) finishTransition();
}

void NavigationController::pushViewController_animated(const std::shared_ptr<ViewController>& vc,
                                                       bool animated) {
    UI_ASSERT_MAIN_THREAD();
    if (!vc || vc.get() == this || vc->parentViewController()) return;
    if (std::find(stack_.begin(), stack_.end(), vc) != stack_.end()) return;
    // Must come before "from" is read: the closing callbacks run here and may change what is on
    // top.
    completeRunningTransition();
    auto from = topViewController();
    stack_.push_back(vc);
    addChildViewController(vc);
    // The first controller on an empty stack has nothing to slide over, so it appears without
    // animation.
    transition(from, vc, true, animated && from != nullptr, {}, {vc});
}

std::shared_ptr<ViewController> NavigationController::popViewControllerAnimated(bool animated) {
    UI_ASSERT_MAIN_THREAD();
    completeRunningTransition();
    if (stack_.size() < 2) return nullptr;
    // The target lies directly below the top, so the returned list holds exactly the one popped
    // controller.
    auto popped = popToViewController_animated(stack_[stack_.size() - 2], animated);
    return popped.empty() ? nullptr : popped.front();
}

std::vector<std::shared_ptr<ViewController>> NavigationController::popToViewController_animated(
    const std::shared_ptr<ViewController>& vc, bool animated) {
    UI_ASSERT_MAIN_THREAD();
    completeRunningTransition();
    auto it = std::find(stack_.begin(), stack_.end(), vc);
    // Nothing to do if vc is absent or already on top. Popping A, B, C, D to B takes off C and D,
    // in that order, with D as the leaving controller.
    if (it == stack_.end() || it + 1 == stack_.end()) return {};
    std::vector<std::shared_ptr<ViewController>> removed(it + 1, stack_.end());
    auto from = stack_.back();
    // vc may refer to an element of stack_ itself, as in the two pop methods that call this one.
    // Erasing only what lies behind it keeps that reference valid.
    stack_.erase(it + 1, stack_.end());
    for (auto& r : removed) r->willMoveToParentViewController(nullptr);
    transition(from, vc, false, animated, removed, {});
    return removed;
}

std::vector<std::shared_ptr<ViewController>> NavigationController::popToRootViewControllerAnimated(
    bool animated) {
    if (stack_.empty()) return {};
    return popToViewController_animated(stack_.front(), animated);
}

void NavigationController::setViewControllers_animated(
    std::vector<std::shared_ptr<ViewController>> vcs, bool animated) {
    UI_ASSERT_MAIN_THREAD();
    completeRunningTransition();
    // Nulls go first because the loop below dereferences each entry.
    std::erase(vcs, nullptr);
    // Keep the first of any duplicates, and leave out controllers of other parents.
    std::vector<std::shared_ptr<ViewController>> clean;
    for (auto& vc : vcs) {
        if (vc.get() == this || std::find(clean.begin(), clean.end(), vc) != clean.end()) continue;
        auto parent = vc->parentViewController();
        if (parent && parent.get() != this) continue;
        clean.push_back(vc);
    }
    auto oldStack = stack_;
    auto from = topViewController();
    std::vector<std::shared_ptr<ViewController>> removed, added;
    // Going from A, B, C to A, D removes B and C and adds D, while A keeps its parent and gets no
    // move calls.
    for (auto& old : oldStack)
        if (std::find(clean.begin(), clean.end(), old) == clean.end()) removed.push_back(old);
    for (auto& vc : clean)
        if (std::find(oldStack.begin(), oldStack.end(), vc) == oldStack.end()) added.push_back(vc);
    stack_ = clean;
    for (auto& r : removed) r->willMoveToParentViewController(nullptr);
    for (auto& a : added) addChildViewController(a);
    auto to = topViewController();
    // The direction depends on whether the new top is new to the stack: D above slides in like a
    // push, while a new top that was already in the old stack slides like a pop.
    bool isPush = to && std::find(oldStack.begin(), oldStack.end(), to) == oldStack.end();
    // With an unchanged top nothing slides, but the transition still runs to refresh the bars and
    // finish the parent changes below the top.
    transition(from, to, isPush, animated && from && to && from != to, removed, added);
}

void NavigationController::transition(std::shared_ptr<ViewController> from,
                                      std::shared_ptr<ViewController> to, bool isPush,
                                      bool animated,
                                      std::vector<std::shared_ptr<ViewController>> removed,
                                      std::vector<std::shared_ptr<ViewController>> added) {
    // The delegate and appearance callbacks may release the last outside reference; this one keeps
    // the object alive until the method returns.
    auto keep = sharedAs<NavigationController>();
    auto t = std::make_unique<Transition>();
    // Replacing the stack can leave the same controller on top. Storing null then stops
    // finishTransition from removing the view that should stay.
    t->from = from == to ? nullptr : from;
    t->to = to;
    t->removed = std::move(removed);
    t->added = std::move(added);
    t->shown = isVisible() && isViewLoaded();
    t->animated = animated && t->shown && t->from;
    syncBarItems();
    reloadToolbarItems();

    auto d = delegate();
    if (to && t->shown && d)
        d->navigationController_willShowViewController_animated(*this, *to, t->animated);

    if (t->from && t->shown) t->from->beginAppearanceTransition(false, t->animated);
    if (to && t->shown) to->beginAppearanceTransition(true, t->animated);

    auto v = viewIfLoaded();
    // Without a loaded view nothing is placed; loadView inserts the top view later.
    if (v && to) {
        auto toView = to->view();
        gfx::Rect frame = contentFrameFor(*to);
        if (toView->superview() != v) {
            // Under the bars; a popped-to view goes under the leaving one.
            std::size_t index = 0;
            // With the leaving view at index 0 and the bars above it, a push inserts at 1, over
            // the old view but still under the bars, and a pop inserts at 0, beneath the view that
            // slides away.
            if (t->from && t->from->viewIfLoaded() && t->from->viewIfLoaded()->superview() == v) {
                const auto& subs = v->subviews();
                index = std::size_t(std::find(subs.begin(), subs.end(), t->from->viewIfLoaded()) -
                                    subs.begin());
                if (isPush) ++index;
            }
            v->insertSubview_atIndex(toView, index);
        }
        toView->setFrame(frame);
        if (t->animated) {
            auto fromView = t->from->viewIfLoaded();
            double w = v->bounds().width();
            // The lower view travels 0.3 of the width for depth. At a width of 320 a push starts
            // the new view at +320 and moves the old one to -96; a pop starts the returning view
            // at -96 and moves the leaving one by +320 from wherever it is.
            gfx::Rect toStart = frame.offsetBy(isPush ? w : -w * 0.3, 0);
            toView->setFrame(toStart);
            View::animate(kTransitionDuration, [=] {
                toView->setFrame(frame);
                if (fromView)
                    fromView->setFrame(fromView->frame().offsetBy(isPush ? -w * 0.3 : w, 0));
            });
        }
    }
    // From here on layoutChildViews leaves the content views alone, so a layout pass does not
    // disturb the slide.
    pending_ = std::move(t);
    updateContainerBars();
    if (auto tab = tabBarController()) tab->updateTabBarVisibility();
    if (pending_->animated) {
        // A timer cannot be recalled once posted, so it carries its serial. If a second push
        // settles the first after 0.1 s, the first timer finds serial 2 instead of 1 and does
        // nothing, and the second slide runs its full time.
        std::uint64_t serial = ++serial_;
        std::weak_ptr<NavigationController> weak = keep;
        base::RunLoop::main().postDelayed(kTransitionDuration, [weak, serial] {
            auto nav = weak.lock();
            if (nav && nav->pending_ && nav->serial_ == serial) nav->finishTransition();
        });
    } else {
        finishTransition();
    }
}

void NavigationController::finishTransition() {
    if (!pending_) return;
    auto keep = sharedAs<NavigationController>();
    // Taken out of pending_ before any callback, so that a callback can start a new change without
    // finishing this one twice or having its own record overwritten.
    auto t = std::move(pending_);
    pending_.reset();
    auto v = viewIfLoaded();
    if (t->from) {
        // The superview check spares a view that has been moved into another parent meanwhile.
        if (auto fv = t->from->viewIfLoaded(); fv && fv->superview() == v)
            fv->removeFromSuperview();
        if (t->shown) t->from->endAppearanceTransition();
    }
    // Views of controllers that left the stack, and of those now buried, leave this view.
    if (v) {
        for (auto& vc : t->removed)
            if (auto rv = vc->viewIfLoaded(); rv && rv->superview() == v) rv->removeFromSuperview();
    }
    if (t->to) {
        // Computed again because the bars or the bounds may have changed while the slide ran.
        if (auto tv = t->to->viewIfLoaded(); tv && v) tv->setFrame(contentFrameFor(*t->to));
        if (t->shown) t->to->endAppearanceTransition();
    }
    // Parent links are settled after the closing appearance calls, and the delegate hears of it
    // last, when the stack, views and parents agree.
    for (auto& r : t->removed) r->removeFromParentViewController();
    for (auto& a : t->added) a->didMoveToParentViewController(this);
    if (t->to && t->shown)
        if (auto d = delegate())
            d->navigationController_didShowViewController_animated(*this, *t->to, t->animated);
}

// ---- Bars ----

void NavigationController::setNavigationBarHidden_animated(bool hidden, bool animated) {
    if (hidden == barHidden_) return;
    barHidden_ = hidden;
    auto v = viewIfLoaded();
    // Without a view only the flags change; the bar gets its frame in the layout pass of loadView.
    if (!v) {
        bar_->setHidden(hidden);
        return;
    }
    gfx::Rect b = v->bounds();
    double inset = statusBarInset();
    gfx::Rect shown{b.minX(), b.minY() + inset, b.width(), NavigationBar::kHeight};
    // Moves the bar up by the inset plus its own height, so its lower edge ends exactly at the top
    // edge of the view.
    gfx::Rect gone = shown.offsetBy(0, -(inset + NavigationBar::kHeight));
    auto bar = bar_;
    if (!hidden) {
        bar->setHidden(false);
        // A bar about to slide in must start above the edge, wherever it was last placed.
        if (animated) bar->setFrame(gone);
    }
    if (animated && isVisible()) {
        std::weak_ptr<NavigationController> weak = sharedAs<NavigationController>();
        View::animate(
            0.2, [bar, hidden, shown, gone] { bar->setFrame(hidden ? gone : shown); },
            [weak, hidden](bool) {
                // Hidden at the end unless it was shown again meanwhile.
                auto nav = weak.lock();
                if (nav && nav->barHidden_ && hidden) nav->bar_->setHidden(true);
            });
    } else {
        bar->setFrame(hidden ? gone : shown);
        bar->setHidden(hidden);
    }
    // barHidden_ already has its new value, so the content takes its final frame now and does not
    // wait for the bar's slide to end.
    layoutChildViews();
}

void NavigationController::setToolbarHidden_animated(bool hidden, bool) {
    if (hidden == toolbarHidden_) return;
    toolbarHidden_ = hidden;
    // Layout is enough: transition() reloads the items even while the toolbar is hidden, so they
    // are already current when it appears.
    layoutChildViews();
}

void NavigationController::reloadToolbarItems() {
    auto top = topViewController();
    // The cast holds because setUp, the one place that assigns toolbar_, creates a ToolbarView. An
    // empty stack clears the items.
    static_cast<ToolbarView&>(*toolbar_).setItems(
        top ? top->toolbarItems() : std::vector<std::shared_ptr<BarButtonItem>>{});
}

// ---- The edge swipe ----

void NavigationController::handlePopGesture(GestureRecognizer& gesture) {
    auto& pan = static_cast<PanGestureRecognizer&>(gesture);
    auto v = viewIfLoaded();
    auto top = topViewController();
    if (!v || !top || !top->isViewLoaded()) return;
    double w = v->bounds().width();
    switch (gesture.state()) {
        case GestureRecognizerState::Began: {
            completeRunningTransition();
            // Checked again, since the stack may have shrunk between the first touch and the
            // moment the pan is recognized.
            if (stack_.size() < 2) return;
            // Dragging only borrows the lower view. stack_ stays as it is and no appearance calls
            // are sent until the swipe ends in a pop.
            popUnder_ = stack_[stack_.size() - 2];
            auto underView = popUnder_->view();
            if (underView->superview() != v) {
                const auto& subs = v->subviews();
                auto at = std::find(subs.begin(), subs.end(), top->viewIfLoaded());
                // Taking the top view's own index puts the lower view right beneath it.
                v->insertSubview_atIndex(underView, std::size_t(at - subs.begin()));
            }
            [[fallthrough]];
        }
        case GestureRecognizerState::Changed: {
            // Empty when the swipe began with nothing to go back to; the later moves are then
            // ignored.
            if (!popUnder_) return;
            double dx = std::clamp(pan.translationInView(v.get()).x, 0.0, w);
            top->viewIfLoaded()->setFrame(contentFrameFor(*top).offsetBy(dx, 0));
            // The lower view closes its 0.3 offset as the top one leaves. At a width of 320 and a
            // drag of 160 it stands at -96 * 0.5 = -48, and it reaches 0 when the drag reaches
            // 320.
            popUnder_->view()->setFrame(
                contentFrameFor(*popUnder_).offsetBy(-w * 0.3 * (1 - dx / w), 0));
            break;
        }
        case GestureRecognizerState::Ended: {
            double dx = pan.translationInView(v.get()).x;
            double vx = pan.velocityInView(v.get()).x;
            // At a width of 320, a drag of 161 pops at any speed, and a drag of 40 pops at 350
            // points per second but springs back at 100.
            endInteractivePop(dx > w / 2 || (vx > kPopVelocity && dx > 0));
            break;
        }
        default:
            // A cancelled swipe goes back to the start; without a drag in progress the call has no
            // effect.
            endInteractivePop(false);
            break;
    }
}

void NavigationController::endInteractivePop(bool pop) {
    // Cleared first, so the drag is over before the pop below runs its callbacks.
    auto under = std::move(popUnder_);
    popUnder_.reset();
    if (!under) return;
    // The stack may have changed during the drag, so the pop happens only if the dragged-in
    // controller is still directly below the top. Its view is already in place, and transition()
    // then skips the insertion.
    if (pop && stack_.size() >= 2 && stack_[stack_.size() - 2] == under) {
        popViewControllerAnimated(true);
        return;
    }
    // Let go early: everything goes back where it was.
    auto v = viewIfLoaded();
    // Removes the borrowed view, unless its controller has become the top one during the drag and
    // must stay visible.
    if (auto uv = under->viewIfLoaded();
        uv && v && uv->superview() == v && under != topViewController())
        uv->removeFromSuperview();
    if (auto top = topViewController(); top && top->viewIfLoaded())
        top->viewIfLoaded()->setFrame(contentFrameFor(*top));
}

// ---- Orientation ----

InterfaceOrientationMask NavigationController::supportedInterfaceOrientations() const {
    if (auto d = delegate()) {
        // A mask of 0 counts as no answer and passes the question on to the top controller, then
        // to the base class when the stack is empty.
        if (auto mask = d->navigationControllerSupportedInterfaceOrientations(
                const_cast<NavigationController&>(*this)))
            return mask;
    }
    if (auto top = topViewController()) return top->supportedInterfaceOrientations();
    return ViewController::supportedInterfaceOrientations();
}

namespace {
// Registered during static initialization. The reset action drops the installed listener, so one
// left behind does not go on receiving queries.
const base::TestResetRegistration navigationRotationListenerReset(
    "NavigationController", base::ResetLayer::Ui, [] { RotationQueryListener::install(nullptr); });
}  // namespace

bool NavigationController::shouldAutorotate() const {
    // A hold: the listener may install another.
    if (auto listener = RotationQueryListener::shared()) listener->rotationQueried(*this);
    // The top controller is looked up after the listener has run, so the answer fits the stack as
    // it stands then.
    if (auto top = topViewController()) return top->shouldAutorotate();
    return ViewController::shouldAutorotate();
}

InterfaceOrientation NavigationController::preferredInterfaceOrientationForPresentation() const {
    if (auto top = topViewController()) return top->preferredInterfaceOrientationForPresentation();
    return ViewController::preferredInterfaceOrientationForPresentation();
}

}  // namespace ui
