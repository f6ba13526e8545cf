/*
 * Turns drags, taps and calls into one number, scrollOffset_, counted in items, and places the
 * item views from it. A drag or a scroll call goes through the same steps: change the offset, lay
 * out, derive the current index, then settle, which snaps the offset back to that index.
 * itemViews_ stays in item order and maps an index to its view, because layout keeps restacking
 * the subviews of contentView_ by depth. Delegate callbacks run in the middle of these steps, so
 * the state they read is set before they are called.
 */
#include "src/Common/widgets/Carousel.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "ui/PanGestureRecognizer.h"
#include "ui/TapGestureRecognizer.h"

namespace {

// Items further than this from the front are not shown: on a ring of many covers they would sit
// behind the front ones anyway.
constexpr double kVisibleReach = 3.5;

}  // namespace

Carousel::Carousel(const gfx::Rect& frame) : ui::View(frame) {}

Carousel::~Carousel() = default;

void Carousel::setUp() {
    ui::View::setUp();
    // Reflections and shadows hang below the ring's box.
    setClipsToBounds(false);
    // Touches pass through the item views to the carousel itself, so handleTap works out the item
    // from geometry.
    contentView_ = ui::View::create(bounds());
    contentView_->setUserInteractionEnabled(false);
    addSubview(contentView_);
    // The recognisers hold the carousel weakly: it owns them.
    auto weak = std::weak_ptr<Carousel>(sharedAs<Carousel>());
    pan_ = std::make_shared<ui::PanGestureRecognizer>([weak](ui::GestureRecognizer&) {
        if (auto self = weak.lock()) self->handlePan();
    });
    tap_ = std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer&) {
        if (auto self = weak.lock()) self->handleTap();
    });
    addGestureRecognizer(pan_);
    addGestureRecognizer(tap_);
}

void Carousel::setDataSource(std::weak_ptr<CarouselDataSource> dataSource) {
    dataSource_ = std::move(dataSource);
    reloadData();
}

void Carousel::setDelegate(std::weak_ptr<CarouselDelegate> delegate) {
    delegate_ = std::move(delegate);
    layoutItemViews();
}

void Carousel::setType(CarouselType type) {
    type_ = type;
    layoutItemViews();
}

// Old view i is offered back only for item i, after it has left contentView_; surplus old views
// are dropped.
void Carousel::reloadData() {
    auto source = dataSource();
    std::vector<std::shared_ptr<ui::View>> old = std::move(itemViews_);
    itemViews_.clear();
    for (const auto& view : old) view->removeFromSuperview();
    if (!source) return;
    const std::size_t count = source->numberOfItemsInCarousel(*this);
    for (std::size_t i = 0; i < count; ++i) {
        auto view = source->carousel_viewForItemAtIndex_reusingView(
            *this, i, i < old.size() ? old[i] : nullptr);
        // A placeholder keeps positions in itemViews_ equal to item indices when the source
        // returns no view.
        if (!view) view = ui::View::create(gfx::Rect(0, 0, 1, 1));
        itemViews_.push_back(view);
        contentView_->addSubview(view);
    }
    // With item 4 current and 3 items left, item 2 becomes current; with none left, 0. The
    // delegate is not told of this change.
    if (currentItemIndex_ >= count) currentItemIndex_ = count ? count - 1 : 0;
    scrollOffset_ = static_cast<double>(currentItemIndex_);
    layoutItemViews();
}

std::shared_ptr<ui::View> Carousel::currentItemView() const {
    return itemViewAtIndex(currentItemIndex_);
}

std::shared_ptr<ui::View> Carousel::itemViewAtIndex(std::size_t index) const {
    return index < itemViews_.size() ? itemViews_[index] : nullptr;
}

// Only the first view is measured, so the geometry assumes items of equal width.
double Carousel::itemWidth() const {
    return itemViews_.empty() ? 0 : itemViews_.front()->bounds().size.width;
}

// The delegate is asked again at each layout and drag step, so a changed answer counts from the
// next one.
double Carousel::spacing() {
    auto d = delegate();
    return d ? d->carousel_valueForOption_withDefault(*this, CarouselOption::Spacing,
                                                      kDefaultSpacing)
             : kDefaultSpacing;
}

double Carousel::tilt() {
    auto d = delegate();
    return d ? d->carousel_valueForOption_withDefault(*this, CarouselOption::Tilt, kDefaultTilt)
             : kDefaultTilt;
}

void Carousel::layoutSubviews() {
    contentView_->setFrame(bounds());
    layoutItemViews();
}

void Carousel::layoutItemViews() {
    if (!contentView_) return;
    const std::size_t count = itemViews_.size();
    if (count == 0) return;
    const gfx::Rect box = bounds();
    const gfx::Point centre(box.size.width / 2, box.size.height / 2);
    const double width = itemWidth() * spacing();
    // The ring is as wide as the items need to stand side by side around it.
    const double angleStep = 2 * std::numbers::pi / static_cast<double>(count);
    // Six items 100 wide give 50 / tan(30 degrees), about 86.6. Three would give about 29, so half
    // the width is the floor. One or two items bypass the formula, because tan(pi / count) is
    // close to zero or enormous there.
    const double radius =
        count > 2 ? std::max(width / 2, width / 2 / std::tan(angleStep / 2)) : width;
    struct Placed {
        double depth;
        std::size_t index;
    };
    std::vector<Placed> order;
    for (std::size_t i = 0; i < count; ++i) {
        double offset = static_cast<double>(i) - scrollOffset_;
        if (type_ == CarouselType::Rotary) {
            // The shortest way round the ring.
            const double n = static_cast<double>(count);
            // Of six items at offset 0, item 5 is 5 steps ahead, which becomes -1: just left of
            // the front.
            offset = std::fmod(offset, n);
            if (offset > n / 2) offset -= n;
            if (offset < -n / 2) offset += n;
        }
        const auto& view = itemViews_[i];
        double x = offset * width;
        double depth = 0;
        if (type_ == CarouselType::Rotary) {
            const double angle = offset * angleStep;
            // For that item the angle is -60 degrees, so x is -75 and depth about -43.
            x = radius * std::sin(angle);
            depth = radius * std::cos(angle) - radius;  // 0 in front, negative behind
        }
        // On the ring the depth test passes only the front half, as depth falls to -radius a
        // quarter turn away.
        const bool shown = std::fabs(offset) <= kVisibleReach &&
                           (type_ != CarouselType::Rotary || depth > -radius);
        view->setHidden(!shown);
        // A depth of -43 gives 500 / 543, about 0.92. The same factor shrinks x, so deeper items
        // also draw in towards the centre; a flat row has depth 0 and scale 1.
        const double scale = kPerspectiveDistance / (kPerspectiveDistance - depth);
        view->setCenter(gfx::Point(centre.x + x * scale, centre.y));
        view->setTransform(gfx::AffineTransform::makeScale(scale, scale));
        order.push_back({depth, i});
    }
    // Raising the views from farthest to nearest leaves the nearest on top. In a flat row the
    // depths are all 0 and the stable sort keeps index order, so later items overlap earlier ones.
    std::stable_sort(order.begin(), order.end(),
                     [](const Placed& a, const Placed& b) { return a.depth < b.depth; });
    for (const auto& placed : order) contentView_->bringSubviewToFront(itemViews_[placed.index]);
}

// The ring wraps, while the flat row stops at its ends. fmod keeps the sign, so -0.25 on a ring of
// six has 6 added and becomes 5.75.
double Carousel::clampedOffset(double offset) const {
    const double n = static_cast<double>(itemViews_.size());
    if (n == 0) return 0;
    if (type_ == CarouselType::Rotary) {
        offset = std::fmod(offset, n);
        return offset < 0 ? offset + n : offset;
    }
    return std::clamp(offset, 0.0, n - 1);
}

void Carousel::setCurrentIndexFromOffset() {
    if (itemViews_.empty()) return;
    const auto n = itemViews_.size();
    // On that ring 5.75 rounds to 6, which the remainder turns back into item 0.
    const auto index = static_cast<std::size_t>(std::lround(clampedOffset(scrollOffset_))) % n;
    if (index == currentItemIndex_) return;
    currentItemIndex_ = index;
    if (auto d = delegate()) d->carouselCurrentItemIndexDidChange(*this);
}

void Carousel::scrollToItemAtIndex_animated(std::size_t index, bool) {
    if (itemViews_.empty()) return;
    scrolling_ = true;
    // An index past the end wraps for both types: 7 with 5 items means item 2.
    scrollOffset_ = static_cast<double>(index % itemViews_.size());
    layoutItemViews();
    // Has to come before settle(), which would otherwise snap back to the previous item.
    setCurrentIndexFromOffset();
    settle();
}

void Carousel::settle() {
    scrollOffset_ = static_cast<double>(currentItemIndex_);
    layoutItemViews();
    // Cleared first, so isScrolling() is already false in the delegate's callback.
    scrolling_ = false;
    if (auto d = delegate()) d->carouselDidEndScrollingAnimation(*this);
}

void Carousel::beginDrag() {
    // Without items no drag starts, and dragBy and endDrag then return at their dragging_ test.
    if (itemViews_.empty()) return;
    dragging_ = true;
    scrolling_ = true;
    if (auto d = delegate()) d->carouselWillBeginDragging(*this);
}

// With items 100 wide, a dx of -60 moves the offset from 1 to 1.6, and item 2 becomes current
// while the finger is still down.
void Carousel::dragBy(double dx) {
    if (!dragging_) return;
    const double width = itemWidth() * spacing();
    if (width <= 0) return;
    // Dragging to the left brings the items on the right to the front.
    scrollOffset_ = clampedOffset(scrollOffset_ - dx / width);
    layoutItemViews();
    setCurrentIndexFromOffset();
}

void Carousel::endDrag() {
    if (!dragging_) return;
    dragging_ = false;
    if (auto d = delegate()) d->carouselDidEndDragging_willDecelerate(*this, false);
    setCurrentIndexFromOffset();
    settle();
}

void Carousel::handlePan() {
    // The translation counts from the start of the gesture, so the steps pass on differences:
    // readings of 10 and then 25 drag by 10 and 15.
    const double x = pan_->translationInView(this).x;
    switch (pan_->state()) {
        case ui::GestureRecognizerState::Began:
            // The finger moved a little before the drag was recognised: that counts too.
            lastPanX_ = x;
            beginDrag();
            dragBy(x);
            break;
        case ui::GestureRecognizerState::Changed:
            dragBy(x - lastPanX_);
            lastPanX_ = x;
            break;
        // A cancelled pan settles like a finished one, so the dragging and scrolling flags do not
        // stay set.
        case ui::GestureRecognizerState::Ended:
        case ui::GestureRecognizerState::Cancelled:
            dragBy(x - lastPanX_);
            endDrag();
            break;
        default:
            break;
    }
}

void Carousel::handleTap() {
    const gfx::Point at = tap_->locationInView(this);
    // The front-most shown item under the finger.
    const auto& stack = contentView_->subviews();
    // Subviews are stored back to front, so the search runs in reverse.
    for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
        const auto& view = *it;
        if (view->isHidden() || !view->frame().contains(at)) continue;
        // The stacking position says nothing about the item index, so the index is looked up in
        // itemViews_.
        const auto found = std::find(itemViews_.begin(), itemViews_.end(), view);
        if (found == itemViews_.end()) continue;
        const auto index = static_cast<std::size_t>(found - itemViews_.begin());
        if (index == currentItemIndex_) {
            if (auto d = delegate()) d->carousel_didSelectItemAtIndex(*this, index);
        } else {
            scrollToItemAtIndex_animated(index, true);
        }
        // Leaves the loop at once, since scrolling restacks the very list being walked.
        return;
    }
}
