#pragma once
// ui::PageControl: a row of dots, one per page, the current one highlighted. A tap on the
// right of the current dot moves to the next page, on the left to the previous one, and sends
// valueChanged. currentPage is always within 0..numberOfPages-1 (0 when there are none).

#include <optional>

#include "ui/Control.h"

namespace ui {

class PageControl : public Control {
  public:
    static constexpr double kDotSize = 7;
    static constexpr double kDotSpacing = 9;
    static constexpr double kHeight = 37;

    static std::shared_ptr<PageControl> create(const gfx::Rect& frame = {}) {
        return make<PageControl>(frame);
    }
    explicit PageControl(const gfx::Rect& frame = {});
    std::string className() const override { return "PageControl"; }

    int numberOfPages() const { return pages_; }
    void setNumberOfPages(int n);
    int currentPage() const { return current_; }
    void setCurrentPage(int page);
    bool hidesForSinglePage() const { return hidesForSinglePage_; }
    void setHidesForSinglePage(bool on);
    // When set, a tap changes currentPage but the dots wait for updateCurrentPageDisplay().
    bool defersCurrentPageDisplay() const { return defers_; }
    void setDefersCurrentPageDisplay(bool on) { defers_ = on; }
    void updateCurrentPageDisplay();
    int displayedPage() const { return displayed_; }

    gfx::Color pageIndicatorTintColor() const;
    void setPageIndicatorTintColor(std::optional<gfx::Color> c) { dotTint_ = c, setNeedsDisplay(); }
    gfx::Color currentPageIndicatorTintColor() const;
    void setCurrentPageIndicatorTintColor(std::optional<gfx::Color> c) {
        currentTint_ = c;
        setNeedsDisplay();
    }

    gfx::Size sizeForNumberOfPages(int pages) const;
    gfx::Size sizeThatFits(gfx::Size size) const override;
    void draw(gfx::Canvas& canvas, const gfx::Rect& rect) override;
    void endTrackingWithTouch_withEvent(Touch* touch, Event* event) override;
    bool preemptsGestureRecognizer(const GestureRecognizer& recognizer) const override;

  private:
    void updateHidden();
    gfx::Rect dotRect(int index) const;

    int pages_ = 0;
    int current_ = 0;
    int displayed_ = 0;
    bool hidesForSinglePage_ = false;
    bool defers_ = false;
    std::optional<gfx::Color> dotTint_;
    std::optional<gfx::Color> currentTint_;
};

}  // namespace ui
