/*
 * Lays out a scroll view either as equal-width pages or as a growing column, and turns raw scroll
 * callbacks into page numbers, a notification and delegate calls. The scroll view exists only once
 * setUp has run, and the layout and scrolling methods rely on it. In the page form a drag passes
 * through three callbacks in order: the first notes the starting page, the second the release
 * speed, and the third judges from both whether the user threw past an end. Scroll positions
 * update the page control, while a tap on the control scrolls the pages. The column form keeps a
 * running bottom edge that places each new view and limits scrolling to the end.
 */
#include "src/Common/widgets/PLEUIScrollViewWithPageControl.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "base/NotificationCenter.h"
#include "gfx/Color.h"
#include "ui/PageControl.h"

std::shared_ptr<PLEUIScrollViewWithPageControl> PLEUIScrollViewWithPageControl::create(
    const gfx::Rect& frame, const base::Value& info, int scrollType, double pageControlHeight) {
    int count = info.isArray() ? static_cast<int>(info.count()) : 0;
    // A negative control height becomes 0; otherwise the pages would come out taller than the
    // container.
    return make<PLEUIScrollViewWithPageControl>(frame, count, scrollType,
                                                std::max(0.0, pageControlHeight));
}

// Any scroll type other than 1 is stored as 0, so later tests need to tell only two forms apart.
PLEUIScrollViewWithPageControl::PLEUIScrollViewWithPageControl(const gfx::Rect& frame,
                                                               int pageCount, int scrollType,
                                                               double pageControlHeight)
    : ui::View(frame),
      pageCount_(pageCount),
      scrollType_(scrollType == 1 ? 1 : 0),
      pageControlHeight_(pageControlHeight) {}

// The subviews are built here and not in the constructor, because handing out weak references to
// this object needs a shared pointer that already owns it.
void PLEUIScrollViewWithPageControl::setUp() {
    ui::View::setUp();
    gfx::Size size = bounds().size;
    std::weak_ptr<ui::ScrollViewDelegate> self = std::static_pointer_cast<ui::ScrollViewDelegate>(
        sharedAs<PLEUIScrollViewWithPageControl>());
    if (scrollType_ == 1) {
        // The list tells nobody about its scrolling.
        scrollView_ = ui::ScrollView::create({{0, 0}, size});
        // The height starts at 0 and grows with each view added; the width set here is the one
        // later updates carry over.
        scrollView_->setContentSize({size.width, 0});
        addSubview(scrollView_);
        return;
    }
    // The pages take the height the control leaves, down to the container's bottom; the control
    // goes under them (setControlInnerSpanY), which makes the container grow to hold it.
    double pageHeight = std::max(0.0, size.height - pageControlHeight_);
    // With a container 300 high and a control 20 high, the pages are 280 high and start at y 20. A
    // control taller than the container leaves pages of height 0, not a negative one.
    scrollView_ = ui::ScrollView::create({{0, size.height - pageHeight}, {size.width, pageHeight}});
    scrollView_->setPagingEnabled(true);
    // A lone page still gives under the finger, so throwing it forwards is seen as a drag.
    scrollView_->setAlwaysBounceHorizontal(true);
    scrollView_->setShowsHorizontalScrollIndicator(false);
    scrollView_->setContentSize({size.width * pageCount_, pageHeight});
    scrollView_->setDelegate(self);
    addSubview(scrollView_);

    pageControl_ = ui::PageControl::create({{0, size.height}, {size.width, pageControlHeight_}});
    pageControl_->setNumberOfPages(pageCount_);
    pageControl_->setCurrentPage(0);
    pageControl_->setPageIndicatorTintColor(gfx::Color::lightGray());
    pageControl_->setCurrentPageIndicatorTintColor(gfx::Color::darkGray());
    pageControl_->setUserInteractionEnabled(true);
    // The container owns the control and the control owns this action, so a strong reference here
    // would form a cycle and neither would be freed.
    std::weak_ptr<PLEUIScrollViewWithPageControl> weak = sharedAs<PLEUIScrollViewWithPageControl>();
    pageControl_->addAction(
        [weak](ui::Control&) {
            if (auto self = weak.lock()) self->pageClick();
        },
        ui::ControlEvent::ValueChanged);
    addSubview(pageControl_);
}

void PLEUIScrollViewWithPageControl::setControlInnerSpanY(double gap) {
    controlInnerSpanY_ = gap;
    gfx::Rect pages = scrollView_->frame();
    double controlHeight = 0;  // the list has no control
    if (pageControl_) {
        gfx::Rect control = pageControl_->frame();
        // Measured from the pages and not from the control's present place, so calling this again
        // replaces the old gap instead of adding to it.
        control.origin.y = pages.maxY() + gap;
        pageControl_->setFrame(control);
        controlHeight = control.size.height;
    }
    // Taken before the bounds change and put back after it, so a change in height is shared
    // equally between top and bottom.
    gfx::Point keptCenter = center();
    gfx::Rect b = bounds();
    b.size.height = pages.size.height + gap + controlHeight;
    setBounds(b);
    setCenter(keptCenter);
}

bool PLEUIScrollViewWithPageControl::addSubview_withIndex_offsetY(
    const std::shared_ptr<ui::View>& view, int index, double offsetY) {
    if (!view) return false;
    gfx::Rect f = view->frame();
    if (scrollType_ == 1) {
        // With 100 already filled, an offset of 10 and a view 50 high, the view goes at y 110 and
        // the next one is measured from 160. The index plays no part in this form.
        f.origin = {(scrollView_->bounds().size.width - f.size.width) / 2, listHeight_ + offsetY};
        view->setFrame(f);
        scrollView_->addSubview(view);
        listHeight_ = f.maxY();
        scrollView_->setContentSize({scrollView_->contentSize().width, listHeight_});
        return true;
    }
    if (index < 0 || index >= pageCount_) return false;
    double pageWidth = scrollView_->bounds().size.width;
    // On pages 320 wide, a view 200 wide on page 2 goes at 640 + 60 = 700.
    f.origin = {pageWidth * index + (pageWidth - f.size.width) / 2, offsetY};
    view->setFrame(f);
    scrollView_->addSubview(view);
    return true;
}

int PLEUIScrollViewWithPageControl::pageAt(double offsetX) const {
    double pageWidth = scrollView_->bounds().size.width;
    // Guards the division, and also the clamp below, whose upper limit would fall below its lower
    // one with no pages.
    if (pageWidth <= 0 || pageCount_ <= 0) return 0;
    // Rounds to the nearest page: on pages 320 wide, an offset of 500 is 1.56 pages and gives 2.
    // The clamp then holds an offset pulled past either end to the first or last page.
    int page = static_cast<int>(std::lround(offsetX / pageWidth));
    return std::clamp(page, 0, pageCount_ - 1);
}

void PLEUIScrollViewWithPageControl::scrollViewToPage(int page) {
    gfx::Size size = scrollView_->bounds().size;
    scrollView_->scrollRectToVisible_animated({page * size.width, 0, size.width, size.height},
                                              true);
}

void PLEUIScrollViewWithPageControl::scrollToBottom(bool animated) {
    double visible = scrollView_->bounds().size.height;
    // The page form never advances listHeight_, so it stays 0 and this returns here. A list 900
    // high in a view 400 high scrolls to offset 500.
    if (listHeight_ <= visible) return;
    scrollView_->setContentOffset_animated({scrollView_->contentOffset().x, listHeight_ - visible},
                                           animated);
}

// Only the scroll view changes. The page control and the container keep their frames until
// setControlInnerSpanY lays them out again from the new height.
void PLEUIScrollViewWithPageControl::resetScrollViewHeight(double height) {
    gfx::Rect f = scrollView_->frame();
    f.size.height = height;
    scrollView_->setFrame(f);
}

void PLEUIScrollViewWithPageControl::pageClick() {
    if (pageControl_) scrollViewToPage(pageControl_->currentPage());
}

void PLEUIScrollViewWithPageControl::scrollViewDidScroll(ui::ScrollView& scrollView) {
    if (scrollType_ != 0 || !pageControl_) return;
    double width = scrollView.bounds().size.width;
    if (width <= 0) return;
    // The page whose half-way line the offset has passed; pulled past the first page it is
    // still the first.
    int page = static_cast<int>(std::floor((scrollView.contentOffset().x - width / 2) / width)) + 1;
    // On pages 320 wide, offset 159 gives page 0 and 160 gives page 1. Pulled more than half a
    // page past either end, the number falls outside the range and is dropped, so the control
    // keeps its last page.
    if (page < 0 || page >= pageCount_) return;
    pageControl_->setCurrentPage(page);
    // Sent for each scroll step that yields a valid page, even if the page is the same as before,
    // so a delegate must cope with repeats.
    if (auto d = delegate()) d->didPageScrolled(page);
}

void PLEUIScrollViewWithPageControl::scrollViewWillBeginDragging(ui::ScrollView& scrollView) {
    dragStartPage_ = pageAt(scrollView.contentOffset().x);
    // Cleared so that the speed of an earlier drag cannot count for this one.
    releaseVelocityX_ = 0;
}

void PLEUIScrollViewWithPageControl::scrollViewWillEndDragging_withVelocity_targetContentOffset(
    ui::ScrollView&, gfx::Point velocity, gfx::Point&) {
    releaseVelocityX_ = velocity.x;
}

void PLEUIScrollViewWithPageControl::scrollViewDidEndDragging_willDecelerate(
    ui::ScrollView& scrollView, bool) {
    (void)scrollView;
    if (scrollType_ != 0 || pageCount_ <= 0) return;
    // The page the drag began on decides, not the one shown at release: a long drag from the page
    // before the last onto the last one must not also leave it unseen (nor one from the second
    // page back onto the first).
    int direction = releaseVelocityX_ > 0 ? 1 : releaseVelocityX_ < 0 ? -1 : 0;
    std::optional<int> scrollDirection;
    if (direction > 0 && dragStartPage_ == pageCount_ - 1)
        scrollDirection = 0;
    else if (direction < 0 && dragStartPage_ == 0 && pageCount_ > 1)
        scrollDirection = 1;
    if (!scrollDirection) return;
    base::NotificationCenter::defaultCenter().post(
        kMsgScrollPageDidEnded, {},
        base::Value::dictionary({{kScrollDirectionKey, *scrollDirection}}));
    if (*scrollDirection == 0)
        if (auto d = delegate()) d->didOverPageEdge();
}

void PLEUIScrollViewWithPageControl::scrollViewDidEndDecelerating(ui::ScrollView& scrollView) {
    // Unlike the updates during scrolling, the settled page is clamped and not dropped, so the
    // control and the delegate are told a page even if the offset lies past an end.
    int page = scrollType_ == 0 ? pageAt(scrollView.contentOffset().x) : 0;
    if (pageControl_) pageControl_->setCurrentPage(page);
    if (auto d = delegate()) d->didEndDecelerating(page);
}
