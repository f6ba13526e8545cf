#pragma once
// PageProgressView: the page slider that slides up from the bottom edge of a course screen. Its
// thumb carries a bubble with "page/count"; a thin colour bar under the track marks each page's
// template kind; letting go of the thumb jumps to that page. The page engines own it and decide
// the colours and the page to go to.

#include <functional>
#include <memory>

#include "base/Value.h"
#include "gfx/Color.h"
#include "ui/View.h"

class PageProgressView : public ui::View {
  public:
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

    // Public for make_shared only; use create().
    PageProgressView() = default;

  protected:
    base::Value templateTypeArray_;
    std::function<gfx::Color(std::int64_t)> getIndicatorColor_;
    std::function<gfx::Color(const base::Value&)> getExamIndicatorColor_;
    std::function<void(std::int32_t)> gotoPage_;
};
