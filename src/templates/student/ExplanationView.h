#pragma once
// ExplanationView: the explanation panel of a student test page. A white panel with the page's
// explanation slides up from the bottom edge over the page in 0.5 s; a tap anywhere slides it
// down again in 0.5 s and removes the whole view, except a tap on one of the page's answers
// beside the panel: that tap goes to the answer (the page then closes the panel), so the
// student's first tap on an answer is taken. A long explanation scrolls inside its text view;
// the panel keeps its height.

#include <functional>
#include <memory>
#include <string>

#include "ui/View.h"

namespace ui {
class TextView;
}

class ExplanationView : public ui::View {
  public:
    static constexpr double kSlideSeconds = 0.5;

    static std::shared_ptr<ExplanationView> initWithFrame_explanation(
        const gfx::Rect& frame, const std::string& explanation);
    ExplanationView(const gfx::Rect& frame, std::string explanation);
    std::string className() const override { return "ExplanationView"; }

    // The panel height and font size by device class.
    static double panelHeight();
    static double fontSize();

    // Slides the panel out and removes the view, then runs the dismissed block once.
    void dismiss();
    // Run once when the panel has gone (the page resumes its countdown there).
    void setDidDismiss(std::function<void()> block) { didDismiss_ = std::move(block); }

    // A touch beside the panel that lands on an answer of the page below is the answer's.
    std::shared_ptr<ui::View> hitTest_withEvent(gfx::Point point, const ui::Event* event) override;

    const std::shared_ptr<ui::View>& backgroundView() const { return background_; }
    const std::shared_ptr<ui::View>& panel() const { return panel_; }
    const std::shared_ptr<ui::TextView>& textView() const { return textView_; }

  protected:
    void setUp() override;

  private:
    std::string explanation_;
    std::shared_ptr<ui::View> background_;
    std::shared_ptr<ui::View> panel_;
    std::shared_ptr<ui::TextView> textView_;
    std::function<void()> didDismiss_;
    bool dismissing_ = false;
};
