/*
 * Draws a centred row of dots and turns a touch lifted inside the control into a step of one page.
 * Two indexes drive it: current_ is the page callers read, displayed_ the dot drawn highlighted.
 * They part when a touch changes the page while deferral is on; updateCurrentPageDisplay() or
 * setCurrentPage() joins them again.
 */
#include "ui/PageControl.h"

#include <algorithm>

#include "gfx/Canvas.h"
#include "ui/Touch.h"

namespace ui {

PageControl::PageControl(const gfx::Rect& frame) : Control(frame) {
    setOpaque(false);
}

void PageControl::setNumberOfPages(int n) {
    pages_ = std::max(0, n);
    // Clamps the current page to the new count: page 4 with n = 3 becomes page 2, with n = 0 page
    // 0.
    setCurrentPage(current_);
    updateHidden();
    setNeedsDisplay();
}

void PageControl::setCurrentPage(int page) {
    current_ = std::clamp(page, 0, std::max(0, pages_ - 1));
    displayed_ = current_;
    setNeedsDisplay();
}

void PageControl::setHidesForSinglePage(bool on) {
    hidesForSinglePage_ = on;
    updateHidden();
}

void PageControl::updateHidden() {
    if (hidesForSinglePage_) setHidden(pages_ <= 1);
}

void PageControl::updateCurrentPageDisplay() {
    displayed_ = current_;
    setNeedsDisplay();
}

gfx::Color PageControl::pageIndicatorTintColor() const {
    return dotTint_.value_or(gfx::Color::white().withAlpha(0.2));
}

gfx::Color PageControl::currentPageIndicatorTintColor() const {
    return currentTint_.value_or(gfx::Color::white());
}

gfx::Size PageControl::sizeForNumberOfPages(int pages) const {
    if (pages <= 0) return {0, kHeight};
    // Gaps lie only between dots: 3 pages take 3 * 7 + 2 * 9 = 39 points.
    return {pages * kDotSize + (pages - 1) * kDotSpacing, kHeight};
}

gfx::Size PageControl::sizeThatFits(gfx::Size) const {
    return sizeForNumberOfPages(pages_);
}

gfx::Rect PageControl::dotRect(int index) const {
    gfx::Rect b = bounds();
    double w = sizeForNumberOfPages(pages_).width;
    double x = b.midX() - w / 2 + index * (kDotSize + kDotSpacing);
    return {x, b.midY() - kDotSize / 2, kDotSize, kDotSize};
}

void PageControl::draw(gfx::Canvas& canvas, const gfx::Rect&) {
    for (int i = 0; i < pages_; ++i) {
        canvas.setFillColor(i == displayed_ ? currentPageIndicatorTintColor()
                                            : pageIndicatorTintColor());
        canvas.fillEllipse(dotRect(i));
    }
}

void PageControl::endTrackingWithTouch_withEvent(Touch* touch, Event* event) {
    Control::endTrackingWithTouch_withEvent(touch, event);
    if (!touch || pages_ == 0 || !bounds().contains(touch->locationInView(this))) return;
    double x = touch->locationInView(this).x;
    // The side is judged from the highlighted dot the user sees, but the step is taken from
    // current_.
    int page = current_ + (x > dotRect(displayed_).midX() ? 1 : -1);
    page = std::clamp(page, 0, pages_ - 1);
    // At either end the clamp gives the same page back, so no ValueChanged is sent.
    if (page == current_) return;
    current_ = page;
    if (!defers_) displayed_ = current_;
    setNeedsDisplay();
    sendActionsForControlEvents(ControlEvent::ValueChanged);
}

bool PageControl::preemptsGestureRecognizer(const GestureRecognizer& r) const {
    return isSingleTap(r);
}

}  // namespace ui
