/*
 * Turns the direction of a drag into tilt animations on the views registered with addToItemList.
 * scrollViewDidScroll compares successive offsets and calls rotateItem; the end of the drag
 * straightens the views, and scroll events are ignored from the start of deceleration to its end.
 */
#include "src/library/PLShelfScrollView.h"

#include <algorithm>

#include "gfx/AffineTransform.h"
#include "gfx/Transform3D.h"
#include "src/Common/widgets/PelinorAnimator.h"

void PLShelfScrollView::setUp() {
    ui::ScrollView::setUp();
    // Held weakly because the strip is its own delegate; a strong reference would keep it alive
    // for good.
    setDelegate(std::weak_ptr<ui::ScrollViewDelegate>(sharedAs<PLShelfScrollView>()));
}

void PLShelfScrollView::addToItemList(const std::shared_ptr<ui::View>& view) {
    if (!view) return;
    ui::View::animate(kItemAnimationDuration, [this, view] {
        if (std::find(itemList_.begin(), itemList_.end(), view) == itemList_.end())
            itemList_.push_back(view);
    });
}

void PLShelfScrollView::rotateItem(int direction) {
    const double degrees = direction == kIncreasing ? kTiltDegrees : -kTiltDegrees;
    const auto items = itemList_;
    // The block captures locals by reference, so it has to run before animate returns; the same
    // holds in restoreItem and makeItemBig.
    ui::View::animate(kTiltDuration, [&items, degrees] {
        for (const auto& item : items) PelinorAnimator::rotateViewYAixs_byAngle(item, degrees);
    });
}

void PLShelfScrollView::restoreItem() {
    const auto items = itemList_;
    ui::View::animate(kRestoreDuration, [&items] {
        for (const auto& item : items) item->setTransform3D(gfx::Transform3D::identity());
    });
}

void PLShelfScrollView::makeItemBig() {
    // The middle of the strip in content coordinates: with a frame from 0 to 200 and an offset of
    // 300 it is 400, which hits an item spanning 350 to 450. If items overlap there the last one
    // wins; if none matches, hitIndex_ keeps its earlier value.
    const double point = contentOffset().x + frame().midX();
    for (std::size_t i = 0; i < itemList_.size(); ++i) {
        const gfx::Rect f = itemList_[i]->frame();
        if (f.minX() <= point && point <= f.maxX()) hitIndex_ = static_cast<int>(i);
    }
    const auto items = itemList_;
    const int hit = hitIndex_;
    ui::View::animate(kItemAnimationDuration, [&items, hit] {
        for (std::size_t i = 0; i < items.size(); ++i) {
            const double s = static_cast<int>(i) == hit ? kBigScale : 1.0;
            items[i]->setTransform(gfx::AffineTransform::makeScale(s, s));
        }
    });
}

void PLShelfScrollView::followItem(int direction) {
    const std::size_t n = itemList_.size();
    for (std::size_t i = 0; i < n; ++i) {
        auto item = itemList_[i];
        const gfx::Point home = item->center();
        // Items jump aside at once and glide back home. For three items the jumps are 0, 40 and 80
        // when increasing, and -80, -40 and 0 when decreasing.
        const double jump = direction == kDecreasing ? -kFollowStep * static_cast<double>(n - 1 - i)
                                                     : kFollowStep * static_cast<double>(i);
        item->setCenter(gfx::Point{home.x + jump, home.y});
        ui::View::animate(kFollowDuration, [item, home] { item->setCenter(home); });
    }
}

void PLShelfScrollView::scrollViewDidScroll(ui::ScrollView&) {
    if (skipScrollAction_) return;
    const double offset = contentOffset().x;
    if (offset < lastContentOffset_) {
        // The first event in a new direction just records it; the tilt starts with the next. From
        // kNone, offsets 0 to 5 set animating_ to true and nothing tilts; 5 to 9 sets it to false,
        // so rotateItem runs.
        animating_ = scrollDirection_ != kDecreasing;
        scrollDirection_ = kDecreasing;
    } else if (offset > lastContentOffset_) {
        animating_ = scrollDirection_ != kIncreasing;
        scrollDirection_ = kIncreasing;
    }
    lastContentOffset_ = offset;
    if (!animating_) {
        rotateItem(scrollDirection_);
        animating_ = true;
    }
}

void PLShelfScrollView::scrollViewDidEndDragging_willDecelerate(ui::ScrollView&, bool) {
    restoreItem();
    animating_ = false;
}

void PLShelfScrollView::scrollViewWillBeginDecelerating(ui::ScrollView&) {
    restoreItem();
    animating_ = false;
    // Without this the offsets reported while the strip coasts would tilt the items that were just
    // straightened.
    skipScrollAction_ = true;
}

void PLShelfScrollView::scrollViewDidEndDecelerating(ui::ScrollView&) {
    skipScrollAction_ = false;
}
