#pragma once
// PageProgressView: the page slider that slides up from the bottom edge of a course screen. Its
// thumb carries a bubble with "page/count"; a thin colour bar under the track marks each page's
// template kind; letting go of the thumb jumps to that page. The page engines own it and decide
// the colours and the page to go to.
//
// The slider's values are page numbers (1-based); the go-to callback gets the 0-based index of
// the page the thumb was let go on, rounded to the nearest page (7.5 is page 8).

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/Value.h"
#include "gfx/Color.h"
#include "ui/View.h"

namespace ui {
class Label;
class Slider;
}  // namespace ui

class PageProgressView : public ui::View {
  public:
    static constexpr double kSlideSeconds = 0.4;
    static constexpr double kColorBarHeight = 7;

    // Builds the view and adds it to `parentView`, parked just below its bottom edge.
    static std::shared_ptr<PageProgressView> create(const std::shared_ptr<ui::View>& parentView);
    std::string className() const override { return "PageProgressView"; }

    // One entry per page; builds the colour bar (set the colour callbacks first).
    void setTemplateTypeArray(const base::Value& types);
    const base::Value& templateTypeArray() const { return templateTypeArray_; }
    void setGetIndicatorColor(std::function<gfx::Color(std::int64_t templateKind)> cb) {
        getIndicatorColor_ = std::move(cb);
    }
    void setGetExamIndicatorColor(std::function<gfx::Color(const base::Value& entry)> cb) {
        getExamIndicatorColor_ = std::move(cb);
    }
    // Gets the 0-based page index when the thumb is let go.
    void setGotoPage(std::function<void(std::int32_t index)> cb) { gotoPage_ = std::move(cb); }

    void setMinValue_maxValue_currentValue(float minValue, float maxValue, float currentValue);
    void show();
    void hide();
    void showPopover();
    void hidePopover();
    void showColorIndicator();
    void hideColorIndicator();

    // The slider's actions: the bubble follows the value; letting go jumps.
    void updatePageLabel();
    void changeToPage();

    const std::shared_ptr<ui::Slider>& slider() const { return slider_; }
    // The bubble over the thumb and its text.
    const std::shared_ptr<ui::View>& popover() const { return popover_; }
    std::string popoverText() const;
    const std::shared_ptr<ui::View>& baseContainer() const { return baseContainer_; }
    const std::vector<std::shared_ptr<ui::View>>& pageTypeColorViewArray() const {
        return pageTypeColorViewArray_;
    }

    // Public for make_shared only; use create().
    PageProgressView() = default;

  protected:
    base::Value templateTypeArray_;
    std::function<gfx::Color(std::int64_t)> getIndicatorColor_;
    std::function<gfx::Color(const base::Value&)> getExamIndicatorColor_;
    std::function<void(std::int32_t)> gotoPage_;

  private:
    void build(const std::shared_ptr<ui::View>& parent);
    void createBkProgressColorBar();
    void placePopover();
    gfx::Point shownCenter() const;
    gfx::Point hiddenCenter() const;

    std::weak_ptr<ui::View> parentView_;
    std::shared_ptr<ui::Slider> slider_;
    std::shared_ptr<ui::View> popover_;
    std::shared_ptr<ui::Label> popoverLabel_;
    std::shared_ptr<ui::View> baseContainer_;
    std::vector<std::shared_ptr<ui::View>> pageTypeColorViewArray_;
    double thumbWidth_ = 0;
};
