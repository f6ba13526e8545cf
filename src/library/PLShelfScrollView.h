#pragma once
// PLShelfScrollView: the horizontal strip of one shelf catalog. While the strip is dragged its
// book tiles tilt about their vertical axis towards the direction of the drag; they straighten
// when the drag ends, and the strip's own deceleration does not tilt them again. It is its own
// scroll delegate.

#include <memory>
#include <vector>

#include "ui/ScrollView.h"

class PLShelfScrollView : public ui::ScrollView, public ui::ScrollViewDelegate {
  public:
    static constexpr double kTiltDegrees = 15;
    static constexpr double kTiltDuration = 0.3;
    static constexpr double kRestoreDuration = 0.1;
    static constexpr double kBigScale = 1.1;
    static constexpr double kItemAnimationDuration = 0.2;
    static constexpr double kFollowStep = 40;
    static constexpr double kFollowDuration = 1.0;

    // 0 none yet, 1 the offset decreases, 2 it increases.
    enum Direction { kNone = 0, kDecreasing = 1, kIncreasing = 2 };

    static std::shared_ptr<PLShelfScrollView> create(const gfx::Rect& frame = {}) {
        return make<PLShelfScrollView>(frame);
    }
    using ui::ScrollView::ScrollView;
    std::string className() const override { return "PLShelfScrollView"; }

    void addToItemList(const std::shared_ptr<ui::View>& view);
    void rotateItem(int direction);
    void restoreItem();
    void makeItemBig();
    void followItem(int direction);

    void scrollViewDidScroll(ui::ScrollView& scrollView) override;
    void scrollViewDidEndDragging_willDecelerate(ui::ScrollView& scrollView,
                                                 bool decelerate) override;
    void scrollViewWillBeginDecelerating(ui::ScrollView& scrollView) override;
    void scrollViewDidEndDecelerating(ui::ScrollView& scrollView) override;

    const std::vector<std::shared_ptr<ui::View>>& itemList() const { return itemList_; }
    int scrollDirection() const { return scrollDirection_; }
    bool isAnimating() const { return animating_; }
    bool isSkippingScrollAction() const { return skipScrollAction_; }
    int hitIndex() const { return hitIndex_; }
    double lastContentOffset() const { return lastContentOffset_; }

  protected:
    void setUp() override;

  private:
    std::vector<std::shared_ptr<ui::View>> itemList_;
    bool animating_ = false;
    int hitIndex_ = -1;
    int scrollDirection_ = kNone;
    bool skipScrollAction_ = false;
    double lastContentOffset_ = 0;
};
