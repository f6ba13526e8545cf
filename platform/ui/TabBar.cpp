/*
 * Keeps a list of items and a list of buttons in step by index, with the selection stored as an
 * index into both. Replacing the items rebuilds the buttons; a tap travels from a button to
 * tapItemAtIndex(), which hands it to the installed handler or else selects the item and tells the
 * delegate. The bar paints its own background and top line, while the buttons are subviews laid
 * out over it.
 */
#include "ui/TabBar.h"

#include <algorithm>
#include <cmath>

#include "gfx/Canvas.h"
#include "ui/TabBarButton.h"
#include "ui/TabBarItem.h"

namespace ui {

std::shared_ptr<TabBar> TabBar::create(const gfx::Rect& frame) {
    return make<TabBar>(frame);
}

// An empty frame keeps its origin and width but gets the standard height of 49.
TabBar::TabBar(const gfx::Rect& frame)
    : View(frame.isEmpty() ? gfx::Rect{frame.origin, {frame.size.width, kHeight}} : frame) {}

TabBar::~TabBar() {
    // Items are shared and may outlive the bar, so their observers are removed here.
    for (auto& item : items_) item->setChangeObserver({});
}

void TabBar::setUp() {
    View::setUp();
    setBackgroundColor(gfx::Color::clear());
    setOpaque(false);
    setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleTopMargin);
}

void TabBar::setItems(std::vector<std::shared_ptr<TabBarItem>> items, bool) {
    auto selected = selectedItem();
    for (auto& item : items_) item->setChangeObserver({});
    // Nulls go first: the code below dereferences each item, and a null `selected` must not be
    // found in the list.
    std::erase(items, nullptr);
    items_ = std::move(items);
    auto it = std::find(items_.begin(), items_.end(), selected);
    // The selection follows the item, not its position: with B selected in [A, B, C], a new list
    // [B, C] gives index 0 and [A, C] gives -1.
    selected_ = it == items_.end() ? -1 : int(it - items_.begin());
    std::weak_ptr<TabBar> weak = sharedAs<TabBar>();
    // The observer holds the bar weakly; a strong reference would form a cycle, since the bar owns
    // its items.
    for (auto& item : items_)
        item->setChangeObserver([weak] {
            if (auto bar = weak.lock())
                for (auto& b : bar->buttons_) b->setNeedsDisplay();
        });
    reloadButtons();
}

std::shared_ptr<TabBarItem> TabBar::selectedItem() const {
    return selected_ < 0 || selected_ >= int(items_.size()) ? nullptr
                                                            : items_[std::size_t(selected_)];
}

void TabBar::setSelectedItem(const std::shared_ptr<TabBarItem>& item) {
    auto it = std::find(items_.begin(), items_.end(), item);
    // Null or an item not in the bar clears the selection. The delegate is not told; that happens
    // in tapItemAtIndex().
    selected_ = (!item || it == items_.end()) ? -1 : int(it - items_.begin());
    for (std::size_t i = 0; i < buttons_.size(); ++i) buttons_[i]->setSelected(int(i) == selected_);
}

void TabBar::tapItemAtIndex(std::size_t index) {
    if (index >= items_.size() || !items_[index]->isEnabled()) return;
    // Keeps the bar alive until the end of this method, even if the handler or delegate drops the
    // last other reference to it.
    auto keep = sharedAs<TabBar>();
    if (handler_) {
        // A copy is called, so the handler may install another one while it runs without
        // destroying itself. The selection is left to the handler.
        auto handler = handler_;
        handler(index);
        return;
    }
    auto item = items_[index];
    setSelectedItem(item);
    if (auto d = delegate()) d->tabBar_didSelectItem(*this, *item);
}

void TabBar::reloadButtons() {
    for (auto& b : buttons_) b->removeFromSuperview();
    buttons_.clear();
    std::weak_ptr<TabBar> weak = sharedAs<TabBar>();
    for (std::size_t i = 0; i < items_.size(); ++i) {
        auto button = View::make<TabBarButton>(items_[i], weak);
        button->setSelected(int(i) == selected_);
        button->setEnabled(items_[i]->isEnabled());
        // The captured index stays right because setItems() rebuilds the buttons whenever the list
        // changes.
        button->addAction(
            [weak, i](Control&) {
                if (auto bar = weak.lock()) bar->tapItemAtIndex(i);
            },
            ControlEvent::TouchUpInside);
        buttons_.push_back(button);
        addSubview(button);
    }
    layoutSubviews();
}

void TabBar::layoutSubviews() {
    View::layoutSubviews();
    if (buttons_.empty()) return;
    gfx::Rect b = bounds();
    // On the tablet the tabs keep a natural width and sit in the middle.
    double each = b.width() / double(buttons_.size());
    // On a bar 768 wide with 4 tabs, each shrinks from 192 to 110 and the first starts at 384 -
    // 220 = 164.
    if (b.width() > 500) each = std::min(each, 110.0);
    double x = b.midX() - each * double(buttons_.size()) / 2;
    for (auto& button : buttons_) {
        // Only the frame is rounded while x keeps its fraction, so errors don't add up: 4 tabs
        // over 375 are 93.75 each and start at 0, 94, 188 and 281.
        button->setFrame({std::round(x), b.minY(), std::round(each), b.height()});
        x += each;
    }
}

void TabBar::tintColorDidChange() {
    for (auto& b : buttons_) b->setNeedsDisplay();
}

void TabBar::setBarTintColor(std::optional<gfx::Color> color) {
    barTintColor_ = color;
    setNeedsDisplay();
}

void TabBar::setUnselectedItemTintColor(gfx::Color color) {
    unselectedTint_ = color;
    tintColorDidChange();
}

void TabBar::setTranslucent(bool t) {
    translucent_ = t;
    setNeedsDisplay();
}

void TabBar::setBackgroundImage(gfx::ImagePtr image) {
    backgroundImage_ = std::move(image);
    setNeedsDisplay();
}

void TabBar::setSelectionIndicatorImage(gfx::ImagePtr image) {
    selectionImage_ = std::move(image);
    tintColorDidChange();
}

void TabBar::setShadowImage(gfx::ImagePtr image) {
    shadowImage_ = std::move(image);
    // Set even for a null image, which thereby removes the default hairline in draw().
    customShadow_ = true;
    setNeedsDisplay();
}

void TabBar::draw(gfx::Canvas& canvas, const gfx::Rect&) {
    gfx::Rect b = bounds();
    if (backgroundImage_) {
        canvas.drawImage(*backgroundImage_, b);
    } else {
        gfx::Color c = barTintColor_.value_or(gfx::Color::fromWhite(0.97));
        // A colour that already has some transparency keeps its own alpha.
        if (translucent_ && c.a >= 1) c = c.withAlpha(0.92);
        canvas.setFillColor(c);
        canvas.fillRect(b);
    }
    if (customShadow_) {
        if (shadowImage_ && shadowImage_->size().height > 0)
            canvas.drawImage(*shadowImage_, {b.minX(), b.minY(), b.width(),
                                             std::min(shadowImage_->size().height, b.height())});
    } else if (!backgroundImage_) {
        canvas.setFillColor(gfx::Color::fromWhite(0, 0.3));
        canvas.fillRect({b.minX(), b.minY(), b.width(), 0.5});
    }
}

}  // namespace ui
