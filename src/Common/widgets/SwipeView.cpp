/*
 * Lays item views out side by side in a scroll view and keeps currentItemIndex_ in step with where
 * the row comes to rest. reloadData fills itemViews_ from the data source, layoutItemViews turns
 * them into frames, inset and content size, and offsetForItem and itemNearestToOffset convert
 * between index and offset with that inset. The scroll callbacks update the index only once motion
 * ends, so a drag in progress is still measured against the last resting item. scrollView_ must
 * exist before a reload or a scroll.
 */
#include "src/Common/widgets/SwipeView.h"

#include <algorithm>
#include <cmath>

#include "ui/TapGestureRecognizer.h"

SwipeView::SwipeView(const gfx::Rect& frame) : ui::View(frame) {}

SwipeView::~SwipeView() = default;

void SwipeView::setUp() {
    ui::View::setUp();
    scrollView_ = ui::ScrollView::create(bounds());
    scrollView_->setShowsHorizontalScrollIndicator(false);
    scrollView_->setShowsVerticalScrollIndicator(false);
    scrollView_->setAlwaysBounceHorizontal(true);
    // Neighbours of the current item show beside it.
    scrollView_->setClipsToBounds(false);
    scrollView_->setDelegate(
        std::static_pointer_cast<ui::ScrollViewDelegate>(sharedAs<SwipeView>()));
    addSubview(scrollView_);
    // The recogniser holds the row weakly: the row owns it.
    std::weak_ptr<SwipeView> weak = sharedAs<SwipeView>();
    tap_ = std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer&) {
        if (auto self = weak.lock()) self->handleTap();
    });
    // A tap on a card reaches the card's own touch handling as well.
    tap_->setCancelsTouchesInView(false);
    scrollView_->addGestureRecognizer(tap_);
}

void SwipeView::setDataSource(std::weak_ptr<SwipeViewDataSource> dataSource) {
    dataSource_ = std::move(dataSource);
    reloadData();
}

void SwipeView::setAlignment(SwipeViewAlignment alignment) {
    alignment_ = alignment;
    layoutItemViews();
}

void SwipeView::reloadData() {
    // The old views are set aside so that each index can be offered its former view, and all of
    // them leave the scroll view before the new set is added.
    std::vector<std::shared_ptr<ui::View>> old = std::move(itemViews_);
    itemViews_.clear();
    for (const auto& view : old) view->removeFromSuperview();
    if (auto source = dataSource()) {
        const std::size_t count = source->numberOfItemsInSwipeView(*this);
        for (std::size_t i = 0; i < count; ++i) {
            auto view = source->swipeView_viewForItemAtIndex_reusingView(
                *this, i, i < old.size() ? old[i] : nullptr);
            if (!view) view = ui::View::create(gfx::Rect(0, 0, 1, 1));
            itemViews_.push_back(view);
            scrollView_->addSubview(view);
        }
    }
    // With 3 items left and a current index of 5, the index becomes 2.
    if (currentItemIndex_ >= itemViews_.size())
        currentItemIndex_ = itemViews_.empty() ? 0 : itemViews_.size() - 1;
    // Layout comes first because offsetForItem reads the inset that layoutItemViews sets.
    layoutItemViews();
    scrollView_->setContentOffset({offsetForItem(currentItemIndex_), 0});
}

std::shared_ptr<ui::View> SwipeView::itemViewAtIndex(std::size_t index) const {
    return index < itemViews_.size() ? itemViews_[index] : nullptr;
}

double SwipeView::itemWidth() const {
    return itemViews_.empty() ? 0 : itemViews_.front()->frame().width();
}

double SwipeView::offsetForItem(std::size_t index) const {
    // In a centred row 300 wide with items 200 wide the left inset is 50, so item 0 rests at -50
    // and item 2 at 350.
    return static_cast<double>(index) * itemWidth() - scrollView_->contentInset().left;
}

std::size_t SwipeView::itemNearestToOffset(double offset) const {
    const double width = itemWidth();
    // Leaving early avoids a division by zero and, for an empty row, size() - 1 wrapping round.
    if (itemViews_.empty() || width <= 0) return 0;
    // The inverse of offsetForItem: with items 200 wide and an inset of 50, an offset of 120 gives
    // 170 / 200 = 0.85, which rounds to item 1. The clamp covers a row pulled past either end.
    const double at = std::round((offset + scrollView_->contentInset().left) / width);
    return static_cast<std::size_t>(
        std::clamp(at, 0.0, static_cast<double>(itemViews_.size() - 1)));
}

void SwipeView::layoutSubviews() {
    ui::View::layoutSubviews();
    if (!scrollView_) return;
    scrollView_->setFrame(bounds());
    layoutItemViews();
}

void SwipeView::layoutItemViews() {
    if (!scrollView_) return;
    const double width = itemWidth();
    const double height = bounds().height();
    for (std::size_t i = 0; i < itemViews_.size(); ++i) {
        const auto& view = itemViews_[i];
        const double top = (height - view->frame().height()) / 2;
        // Each item takes the first one's width but keeps its own height, centred vertically.
        view->setFrame({static_cast<double>(i) * width, top, width, view->frame().height()});
    }
    // Centred: the first and the last item can both come to the middle.
    const double side = alignment_ == SwipeViewAlignment::Center && width > 0
                            ? std::max(0.0, (bounds().width() - width) / 2)
                            : 0;
    scrollView_->setContentInset({0, side, 0, side});
    scrollView_->setContentSize({width * static_cast<double>(itemViews_.size()), height});
}

void SwipeView::scrollToItemAtIndex_duration(std::size_t index, double duration) {
    if (itemViews_.empty()) return;
    index = std::min(index, itemViews_.size() - 1);
    // The duration only decides whether the move is animated; its length is not passed on. After
    // an animated move the index is updated in scrollViewDidEndScrollingAnimation, after an
    // immediate one right here.
    scrollView_->setContentOffset_animated({offsetForItem(index), 0}, duration > 0);
    if (duration <= 0) updateCurrentIndexFromOffset();
}

void SwipeView::updateCurrentIndexFromOffset() {
    const std::size_t nearest = itemNearestToOffset(scrollView_->contentOffset().x);
    if (nearest == currentItemIndex_) return;
    // Stored before the delegate is told, so that a delegate asking for currentItemIndex() gets
    // the new one.
    currentItemIndex_ = nearest;
    if (auto d = delegate()) d->swipeViewCurrentItemIndexDidChange(*this);
}

void SwipeView::handleTap() {
    // Taken in the scroll view's coordinates, the ones the item frames use, so the comparison
    // holds however far the row has moved. The first visible item hit wins; a tap beside the items
    // reports nothing.
    const gfx::Point at = tap_->locationInView(scrollView_);
    for (std::size_t i = 0; i < itemViews_.size(); ++i) {
        const auto& view = itemViews_[i];
        if (view->isHidden() || !view->frame().contains(at)) continue;
        if (auto d = delegate()) d->swipeView_didSelectItemAtIndex(*this, i);
        return;
    }
}

void SwipeView::scrollViewDidScroll(ui::ScrollView&) {
    if (auto d = delegate()) d->swipeViewDidScroll(*this);
}

void SwipeView::scrollViewWillEndDragging_withVelocity_targetContentOffset(
    ui::ScrollView& scrollView, gfx::Point velocity, gfx::Point& targetContentOffset) {
    if (!pagingEnabled_ || itemViews_.empty()) return;
    // One item on from where the drag began at most, in the direction of the flick.
    std::size_t target = itemNearestToOffset(scrollView.contentOffset().x);
    // A short flick still turns the page: from item 2 of 5 with a positive velocity and item 2
    // still nearest, the target becomes 3. When the drag has already brought another item nearest,
    // that item is the target and the flick adds nothing.
    if (velocity.x > 0 && target == currentItemIndex_ && target + 1 < itemViews_.size()) ++target;
    if (velocity.x < 0 && target == currentItemIndex_ && target > 0) --target;
    targetContentOffset.x = offsetForItem(target);
}

void SwipeView::scrollViewDidEndDragging_willDecelerate(ui::ScrollView&, bool decelerate) {
    // When the row still glides, scrollViewDidEndDecelerating does this at the end instead.
    if (!decelerate) updateCurrentIndexFromOffset();
}

void SwipeView::scrollViewDidEndDecelerating(ui::ScrollView&) {
    updateCurrentIndexFromOffset();
}

void SwipeView::scrollViewDidEndScrollingAnimation(ui::ScrollView&) {
    updateCurrentIndexFromOffset();
}
