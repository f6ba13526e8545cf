/*
 * Shows the top of a stack of navigation items as a row of subviews. Changes to the stack, to an
 * observed item or to a shown bar button item lead to reloadContent(), which throws the old
 * subviews away, builds new ones and lays them out at once. layoutSubviews() places the back
 * button and left items first, then the right items, and fits the title into what remains. The
 * background and the bottom line are painted by draw(), so changes to those looks need only a
 * redraw.
 */
#include "ui/NavigationBar.h"

#include <algorithm>
#include <cmath>

#include "gfx/Canvas.h"
#include "ui/BarButtonItem.h"
#include "ui/BarButtonView.h"
#include "ui/NavigationItem.h"

namespace ui {

namespace {

// A bar button item's space: nothing to see, only width.
class BarSpaceView : public View {
  public:
    using View::View;
    std::string className() const override { return "BarSpace"; }
};

}  // namespace

std::shared_ptr<NavigationBar> NavigationBar::create(const gfx::Rect& frame) {
    return make<NavigationBar>(frame);
}

// An empty frame keeps its origin and width but takes the standard height, so a width of 320 with
// height 0 becomes 320 by 44.
NavigationBar::NavigationBar(const gfx::Rect& frame)
    : View(frame.isEmpty() ? gfx::Rect{frame.origin, {frame.size.width, kHeight}} : frame) {}

NavigationBar::~NavigationBar() {
    // Items can outlive the bar, so their callbacks are removed here.
    for (auto& item : items_) item->setChangeObserver({});
}

void NavigationBar::setUp() {
    View::setUp();
    setBackgroundColor(gfx::Color::clear());
    setOpaque(false);
    setAutoresizingMask(Autoresizing::FlexibleWidth);
}

// ---- Items ----

void NavigationBar::observe(const std::shared_ptr<NavigationItem>& item) {
    // The item's callback holds the bar weakly: the bar owns its items, and a strong pointer back
    // would keep both alive for good.
    std::weak_ptr<NavigationBar> weak = sharedAs<NavigationBar>();
    item->setChangeObserver([weak] {
        if (auto bar = weak.lock()) bar->reloadContent();
    });
}

void NavigationBar::setItems(std::vector<std::shared_ptr<NavigationItem>> items, bool) {
    // Old observers go before the new ones are set; in the other order, an item in both lists
    // would end up unobserved.
    for (auto& item : items_) item->setChangeObserver({});
    // Null entries must go first, since the code from here on dereferences the items unchecked.
    std::erase(items, nullptr);
    items_ = std::move(items);
    for (auto& item : items_) observe(item);
    reloadContent();
}

void NavigationBar::pushNavigationItem(const std::shared_ptr<NavigationItem>& item, bool) {
    // An item already in the stack is not pushed twice.
    if (!item || std::find(items_.begin(), items_.end(), item) != items_.end()) return;
    items_.push_back(item);
    observe(item);
    reloadContent();
}

std::shared_ptr<NavigationItem> NavigationBar::popNavigationItemAnimated(bool) {
    if (items_.empty()) return nullptr;
    auto item = items_.back();
    items_.pop_back();
    item->setChangeObserver({});
    reloadContent();
    // The delegate hears of the pop after the bar shows the new top, so topItem() is already the
    // item below. The local pointer keeps the popped item alive through the call.
    if (auto d = delegate()) d->navigationBar_didPopItem(*this, *item);
    return item;
}

std::shared_ptr<NavigationItem> NavigationBar::topItem() const {
    return items_.empty() ? nullptr : items_.back();
}

std::shared_ptr<NavigationItem> NavigationBar::backItem() const {
    return items_.size() < 2 ? nullptr : items_[items_.size() - 2];
}

std::string NavigationBar::backButtonTitle() const {
    auto top = topItem();
    auto back = backItem();
    // An empty result means no back button, and reloadContent() relies on that. Left items replace
    // the button unless the top item says they supplement it.
    if (!top || !back || top->hidesBackButton()) return {};
    if (!top->leftBarButtonItems().empty() && !top->leftItemsSupplementBackButton()) return {};
    if (auto b = back->backBarButtonItem()) {
        std::string t = b->displayTitle();
        if (!t.empty()) return t;
    }
    if (!back->title().empty()) return back->title();
    return "返回";
}

void NavigationBar::backTapped() {
    if (backAction_) {
        // Runs a copy, so the action may replace backAction_ while it is running. On this path the
        // delegate is not asked and the bar pops nothing itself.
        auto action = backAction_;
        action();
        return;
    }
    auto top = topItem();
    if (!top) return;
    if (auto d = delegate(); d && !d->navigationBar_shouldPopItem(*this, *top)) return;
    popNavigationItemAnimated(true);
}

void NavigationBar::pressBackButton() {
    if (backButton_) backTapped();
}

void NavigationBar::reloadContent() {
    auto clear = [](std::vector<std::shared_ptr<View>>& views) {
        for (auto& v : views) v->removeFromSuperview();
        views.clear();
    };
    // The view and width lists are cleared together because layout reads them by the same index.
    clear(leftViews_);
    clear(rightViews_);
    leftWidths_.clear();
    rightWidths_.clear();
    if (backButton_) backButton_->removeFromSuperview();
    backButton_.reset();
    if (titleView_) titleView_->removeFromSuperview();
    titleView_.reset();

    auto top = topItem();
    if (!top) return;
    std::weak_ptr<NavigationBar> weak = sharedAs<NavigationBar>();

    std::string back = backButtonTitle();
    if (!back.empty()) {
        backButton_ = BarButtonView::createBackButton(back, [weak] {
            if (auto bar = weak.lock()) bar->backTapped();
        });
        addSubview(backButton_);
    }

    auto makeViews = [&](const NavigationItem::Items& items,
                         std::vector<std::shared_ptr<View>>& views, std::vector<double>& widths) {
        for (auto& item : items) {
            item->setChangeObserver([weak] {
                if (auto bar = weak.lock()) bar->reloadContent();
            });
            std::shared_ptr<View> v;
            double width = item->width();
            if (item->isSpace()) {
                v = View::make<BarSpaceView>(gfx::Rect{});
                v->setUserInteractionEnabled(false);
                // A flexible space takes no room: its width is 0, and the fallback in layout, the
                // view's own frame, is empty too.
                if (*item->systemItem() == BarButtonSystemItem::FlexibleSpace) width = 0;
            } else if (item->customView()) {
                v = item->customView();
                // The larger of the two widths wins and is kept for later layouts: an item width
                // of 0 with a view 40 wide gives 40.
                width = std::max(width, v->frame().width());
            } else {
                v = BarButtonView::createForItem(item);
                item->setView(v);
            }
            views.push_back(v);
            widths.push_back(width);
            addSubview(v);
        }
    };
    makeViews(top->leftBarButtonItems(), leftViews_, leftWidths_);
    makeViews(top->rightBarButtonItems(), rightViews_, rightWidths_);

    if (auto tv = top->titleView()) {
        titleView_ = tv;
        // The width the view asked for: layout may narrow it on a short bar, and a wider bar
        // (after a turn to landscape) gives that width back.
        titleViewWidth_ = tv->frame().width();
    } else {
        titleView_ = BarButtonView::createTitle(top->title(), titleAttributes_);
    }
    addSubview(titleView_);
    // Called directly, so the new views have their frames when this method returns.
    layoutSubviews();
}

// ---- Layout ----

void NavigationBar::layoutSubviews() {
    View::layoutSubviews();
    gfx::Rect b = bounds();
    const double h = b.height();
    auto place = [&](const std::shared_ptr<View>& v, double x, double width) {
        double vh = v->frame().height();
        if (auto bv = std::dynamic_pointer_cast<BarButtonView>(v))
            vh = bv->sizeThatFits(b.size).height;
        // A view with no height, or one taller than the bar, gets at most 30 points. In a bar 44
        // high that puts it at y = 7.
        if (vh <= 0 || vh > h) vh = std::min(h, 30.0);
        v->setFrame({x, std::round((h - vh) / 2), width, vh});
    };
    auto naturalWidth = [&](const std::shared_ptr<View>& v, double fixed) {
        // A width of 0 means natural: the fitting size for a bar button view, the current frame
        // width for other views.
        if (fixed > 0) return fixed;
        if (auto bv = std::dynamic_pointer_cast<BarButtonView>(v))
            return bv->sizeThatFits(b.size).width;
        return v->frame().width();
    };

    double left = b.minX() + kEdgeMargin;
    if (backButton_) {
        // The back button sits flush with the edge and takes at most a third of the bar, so that a
        // long title below cannot crowd out the rest.
        double w = std::min(backButton_->sizeThatFits(b.size).width, b.width() / 3);
        place(backButton_, b.minX(), w);
        left = b.minX() + w;
    }
    for (std::size_t i = 0; i < leftViews_.size(); ++i) {
        double w = naturalWidth(leftViews_[i], leftWidths_[i]);
        place(leftViews_[i], left, w);
        left += w;
    }
    double right = b.maxX() - kEdgeMargin;
    // The first right item lies outermost and later ones go to its left. In a bar 320 wide, widths
    // 40 and 50 start from 312 and land at x = 272 and x = 222.
    for (std::size_t i = 0; i < rightViews_.size(); ++i) {
        double w = naturalWidth(rightViews_[i], rightWidths_[i]);
        right -= w;
        place(rightViews_[i], right, w);
    }
    if (titleView_) {
        // With left at 100 and right at 280, 164 points remain. A title 200 wide in a bar 320 wide
        // is cut to 164, would be centred at x = 78, and is pushed to 108.
        double avail = std::max(0.0, right - left - 2 * kEdgeMargin);
        double w = titleViewWidth_;
        double th = titleView_->frame().height();
        if (auto bv = std::dynamic_pointer_cast<BarButtonView>(titleView_)) {
            gfx::Size s = bv->sizeThatFits(b.size);
            w = s.width;
            th = s.height;
        }
        w = std::min(w, avail);
        if (th <= 0 || th > h) th = h;
        // Centred on the bar, pushed aside by the items when they are in the way.
        double x = b.midX() - w / 2;
        // std::clamp needs its upper bound not to be below the lower one. When the items leave
        // less than two margins between them the plain bound would be, hence the inner max.
        x = std::clamp(x, left + kEdgeMargin,
                       std::max(left + kEdgeMargin, right - kEdgeMargin - w));
        titleView_->setFrame({std::round(x), std::round((h - th) / 2), w, th});
    }
}

gfx::Size NavigationBar::sizeThatFits(gfx::Size size) const {
    return {size.width, kHeight};
}

void NavigationBar::tintColorDidChange() {
    auto tint = [](const std::vector<std::shared_ptr<View>>& vs) {
        for (auto& v : vs) v->setNeedsDisplay();
    };
    tint(leftViews_);
    tint(rightViews_);
    if (backButton_) backButton_->setNeedsDisplay();
}

// ---- Looks ----

void NavigationBar::setBarStyle(BarStyle style) {
    barStyle_ = style;
    setNeedsDisplay();
}

void NavigationBar::setBarTintColor(std::optional<gfx::Color> color) {
    barTintColor_ = color;
    setNeedsDisplay();
}

void NavigationBar::setTranslucent(bool translucent) {
    translucent_ = translucent;
    setNeedsDisplay();
}

gfx::ImagePtr NavigationBar::backgroundImageForBarMetrics(BarMetrics) const {
    return backgroundImage_;
}

void NavigationBar::setBackgroundImage_forBarMetrics(gfx::ImagePtr image, BarMetrics metrics) {
    // One image is stored, for the default metrics; an image for other metrics is ignored.
    if (metrics != BarMetrics::Default) return;
    backgroundImage_ = std::move(image);
    setNeedsDisplay();
}

void NavigationBar::setShadowImage(gfx::ImagePtr image) {
    shadowImage_ = std::move(image);
    // Set even for a null image, so that passing null removes the line instead of restoring the
    // default one.
    customShadow_ = true;
    setNeedsDisplay();
}

void NavigationBar::setTitleTextAttributes(const gfx::TextAttributes& attributes) {
    titleAttributes_ = attributes;
    // A custom title view is left alone, but the stored attributes apply when a text title is next
    // built. Layout follows because new attributes can change the size of the text.
    if (auto t = std::dynamic_pointer_cast<BarButtonView>(titleView_))
        t->setTextAttributes(attributes);
    layoutSubviews();
}

void NavigationBar::draw(gfx::Canvas& canvas, const gfx::Rect&) {
    gfx::Rect b = bounds();
    if (backgroundImage_) {
        canvas.drawImage(*backgroundImage_, b);
    } else {
        gfx::Color c = barTintColor_                  ? *barTintColor_
                       : barStyle_ == BarStyle::Black ? gfx::Color::fromWhite(0.1)
                                                      : gfx::Color::fromWhite(0.97);
        // Translucency lowers only an opaque colour; a colour that brings its own alpha keeps it.
        if (translucent_ && c.a >= 1) c = c.withAlpha(0.92);
        canvas.setFillColor(c);
        canvas.fillRect(b);
    }
    // The hairline along the bottom edge.
    gfx::Rect line{b.minX(), b.maxY() - 0.5, b.width(), 0.5};
    if (customShadow_) {
        // An image without pixels draws nothing, which leaves the bar with no line. Others are
        // stretched across the width and drawn inside the bottom edge: 3 points high in a 44 point
        // bar covers 41 to 44.
        if (shadowImage_ && shadowImage_->size().width > 0 && shadowImage_->size().height > 0) {
            double ih = std::min(shadowImage_->size().height, b.height());
            canvas.drawImage(*shadowImage_, {b.minX(), b.maxY() - ih, b.width(), ih});
        }
    } else if (!backgroundImage_) {
        canvas.setFillColor(gfx::Color::fromWhite(0, 0.3));
        canvas.fillRect(line);
    }
}

}  // namespace ui
