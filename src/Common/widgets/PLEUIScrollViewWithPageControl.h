#pragma once
// PLEUIScrollViewWithPageControl: a container that shows either a row of pages the user swipes
// through (scroll type 0, with a page control under it) or a vertical list that grows as views
// are added (scroll type 1). Pages are added by index; the container is its scroll view's delegate
// and tells its own delegate which page a swipe settled on.
//
// The pages fill the container's frame less the control's height, down to its bottom; the control
// hangs under them, `controlInnerSpanY` lower, and the container grows to hold it.
//
// Swiping on past either end of the pages is how a page of the course asks to move on: a drag
// that ends moving forward on the last page (the one the drag began on) posts
// "MsgScrollPageDidEnded" with "ScrollDirection" 0 and then tells the delegate didOverPageEdge; one
// that ends moving backward on the first page, when there are several, posts it with 1. A drag
// released without speed posts nothing: the finger came to rest, it did not throw the page.

#include <memory>

#include "base/Value.h"
#include "src/Common/tools/Notifications.h"
#include "ui/ScrollView.h"

namespace ui {
class PageControl;
}

class PLEUIScrollViewWithPageControlDelegate {
  public:
    virtual ~PLEUIScrollViewWithPageControlDelegate() = default;
    // The page under the middle of the view changed while scrolling (or was scrolled over).
    virtual void didPageScrolled(int pageIndex) { (void)pageIndex; }
    // A scroll settled on page `pageIndex`.
    virtual void didEndDecelerating(int pageIndex) { (void)pageIndex; }
    // The user threw the last page forwards.
    virtual void didOverPageEdge() {}
};

class PLEUIScrollViewWithPageControl : public ui::View, public ui::ScrollViewDelegate {
  public:
    static constexpr double kDefaultPageControlHeight = 20;
    static constexpr const char* kMsgScrollPageDidEnded = notify::kMsgScrollPageDidEnded;
    static constexpr const char* kScrollDirectionKey = "ScrollDirection";

    // `info` holds one item per page (only its count matters here; a non-array counts as none).
    static std::shared_ptr<PLEUIScrollViewWithPageControl> create(
        const gfx::Rect& frame, const base::Value& info, int scrollType = 0,
        double pageControlHeight = kDefaultPageControlHeight);
    PLEUIScrollViewWithPageControl(const gfx::Rect& frame, int pageCount, int scrollType,
                                   double pageControlHeight);
    std::string className() const override { return "PLEUIScrollViewWithPageControl"; }

    const std::shared_ptr<ui::ScrollView>& scrollView() const { return scrollView_; }
    // Null for the list form (type 1).
    const std::shared_ptr<ui::PageControl>& pageControl() const { return pageControl_; }
    int scrollType() const { return scrollType_; }
    int pageCount() const { return pageCount_; }

    std::shared_ptr<PLEUIScrollViewWithPageControlDelegate> delegate() const {
        return delegate_.lock();
    }
    void setDelegate(std::weak_ptr<PLEUIScrollViewWithPageControlDelegate> delegate) {
        delegate_ = std::move(delegate);
    }

    // Puts the page control `gap` below the scroll view and makes the container exactly scroll
    // view + gap + control high (the list form: scroll view + gap), its centre kept.
    void setControlInnerSpanY(double gap);
    double controlInnerSpanY() const { return controlInnerSpanY_; }
    // Type 1: the bottom of the content added so far.
    double contentBottomY() const { return listHeight_; }
    // Type 0: the view goes on page `index`, centred across the page, its top at `offsetY`; an
    // index outside the pages is refused (false, the view is not added). Type 1: the view goes
    // `offsetY` below what was added before it, centred across, and the content grows to hold it.
    bool addSubview_withIndex_offsetY(const std::shared_ptr<ui::View>& view, int index,
                                      double offsetY);
    bool addSubview_withIndex(const std::shared_ptr<ui::View>& view, int index) {
        return addSubview_withIndex_offsetY(view, index, 0);
    }

    // Scrolls (animated) to show page `page` whole.
    void scrollViewToPage(int page);
    // Scrolls so that the content's bottom meets the scroll view's bottom; nothing while the
    // content is shorter than the scroll view.
    void scrollToBottom(bool animated);
    // The scroll view's height; its origin and width stay.
    void resetScrollViewHeight(double height);
    // A tap on the page control: show the page it now names.
    void pageClick();

    // ---- Scroll view delegate ----
    void scrollViewDidScroll(ui::ScrollView& scrollView) override;
    void scrollViewWillBeginDragging(ui::ScrollView& scrollView) override;
    void scrollViewWillEndDragging_withVelocity_targetContentOffset(
        ui::ScrollView& scrollView, gfx::Point velocity, gfx::Point& targetContentOffset) override;
    void scrollViewDidEndDragging_willDecelerate(ui::ScrollView& scrollView,
                                                 bool decelerate) override;
    void scrollViewDidEndDecelerating(ui::ScrollView& scrollView) override;

  protected:
    void setUp() override;

  private:
    int pageAt(double offsetX) const;

    std::shared_ptr<ui::ScrollView> scrollView_;
    std::shared_ptr<ui::PageControl> pageControl_;
    std::weak_ptr<PLEUIScrollViewWithPageControlDelegate> delegate_;
    int pageCount_ = 0;
    int scrollType_ = 0;
    double pageControlHeight_ = kDefaultPageControlHeight;
    double controlInnerSpanY_ = 0;
    double listHeight_ = 0;  // type 1: the bottom of the last view added
    int dragStartPage_ = 0;  // the page the current drag began on
    double releaseVelocityX_ = 0;
};
