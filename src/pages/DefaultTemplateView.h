#pragma once
// DefaultTemplateView: the page shown for a course page whose kind this version cannot show. It
// asks the user to upgrade and lets them turn on, by swipe or by its Next button, so that a page
// of a new kind never blocks a course. Both page creators use it as their last resort.

#include <memory>

#include "ui/View.h"

class DefaultTemplateView : public ui::View {
  public:
    static std::shared_ptr<DefaultTemplateView> create(const gfx::Rect& frame);
    std::string className() const override { return "DefaultTemplateView"; }
    // Posts "DidPageSwiped" forward once.
    void nextBtnTouched();

    using ui::View::View;
};
