#pragma once
// SwipeView: a row of item views that the user swipes sideways, one item per page. The data
// source gives the number of items and a view per item (handed the view the item had before, for
// reuse); the delegate hears which item was tapped, when the current item changes and when the row
// moved. Items are as wide as the first item view; with centred alignment the current item sits in
// the middle of the row and its neighbours show at the sides. Without paging the row glides freely
// and the current item is the one nearest the middle when it comes to rest.
//
// The row is a ui::ScrollView, so drags, deceleration and programmatic scrolling run on the main
// clock exactly as a scroll view's do. Main thread; make it with SwipeView::create().

#include <cstddef>
#include <memory>
#include <vector>

#include "ui/ScrollView.h"
#include "ui/View.h"

namespace ui {
class TapGestureRecognizer;
}

class SwipeView;

class SwipeViewDataSource {
  public:
    virtual ~SwipeViewDataSource() = default;
    virtual std::size_t numberOfItemsInSwipeView(SwipeView& swipeView) = 0;
    // The view of an item; `reusingView` is the view the item had before the reload, when any.
    virtual std::shared_ptr<ui::View> swipeView_viewForItemAtIndex_reusingView(
        SwipeView& swipeView, std::size_t index, const std::shared_ptr<ui::View>& reusingView) = 0;
};

class SwipeViewDelegate {
  public:
    virtual ~SwipeViewDelegate() = default;
    virtual void swipeViewCurrentItemIndexDidChange(SwipeView&) {}
    virtual void swipeViewDidScroll(SwipeView&) {}
    virtual void swipeView_didSelectItemAtIndex(SwipeView&, std::size_t) {}
};

enum class SwipeViewAlignment {
    Edge = 0,    // the current item at the left edge
    Center = 1,  // the current item in the middle
};

class SwipeView : public ui::View, public ui::ScrollViewDelegate {
  public:
    static std::shared_ptr<SwipeView> create(const gfx::Rect& frame = {}) {
        return make<SwipeView>(frame);
    }
    explicit SwipeView(const gfx::Rect& frame = {});
    ~SwipeView() override;
    std::string className() const override { return "SwipeView"; }

    std::shared_ptr<SwipeViewDataSource> dataSource() const { return dataSource_.lock(); }
    void setDataSource(std::weak_ptr<SwipeViewDataSource> dataSource);
    std::shared_ptr<SwipeViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<SwipeViewDelegate> delegate) { delegate_ = std::move(delegate); }

    SwipeViewAlignment alignment() const { return alignment_; }
    void setAlignment(SwipeViewAlignment alignment);
    // With paging a drag comes to rest on an item; without it the row glides freely.
    bool isPagingEnabled() const { return pagingEnabled_; }
    void setPagingEnabled(bool on) { pagingEnabled_ = on; }

    // Asks the data source again; the current item stays when it still exists.
    void reloadData();
    std::size_t numberOfItems() const { return itemViews_.size(); }
    // The item in the middle (at the edge with edge alignment); 0 for an empty row.
    std::size_t currentItemIndex() const { return currentItemIndex_; }
    std::shared_ptr<ui::View> itemViewAtIndex(std::size_t index) const;
    const std::vector<std::shared_ptr<ui::View>>& itemViews() const { return itemViews_; }
    // The width of one item: the first item view's (0 for an empty row).
    double itemWidth() const;
    // Brings the item to the current place; duration 0 moves at once.
    void scrollToItemAtIndex_duration(std::size_t index, double duration);
    const std::shared_ptr<ui::ScrollView>& scrollView() const { return scrollView_; }

    void layoutSubviews() override;

    // ---- The row's scroll view ----
    void scrollViewDidScroll(ui::ScrollView&) override;
    void scrollViewWillEndDragging_withVelocity_targetContentOffset(
        ui::ScrollView&, gfx::Point velocity, gfx::Point& targetContentOffset) override;
    void scrollViewDidEndDragging_willDecelerate(ui::ScrollView&, bool decelerate) override;
    void scrollViewDidEndDecelerating(ui::ScrollView&) override;
    void scrollViewDidEndScrollingAnimation(ui::ScrollView&) override;

  protected:
    void setUp() override;

  private:
    // The offset that shows the item at the current place, and the item nearest to an offset.
    double offsetForItem(std::size_t index) const;
    std::size_t itemNearestToOffset(double offset) const;
    void layoutItemViews();
    void updateCurrentIndexFromOffset();
    void handleTap();

    std::weak_ptr<SwipeViewDataSource> dataSource_;
    std::weak_ptr<SwipeViewDelegate> delegate_;
    SwipeViewAlignment alignment_ = SwipeViewAlignment::Edge;
    std::shared_ptr<ui::ScrollView> scrollView_;
    std::shared_ptr<ui::TapGestureRecognizer> tap_;
    std::vector<std::shared_ptr<ui::View>> itemViews_;
    std::size_t currentItemIndex_ = 0;
    bool pagingEnabled_ = true;
};
