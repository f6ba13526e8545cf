#pragma once
// ExplanationView: the explanation panel of a student test page. A white panel with the page's
// explanation slides up from the bottom edge over the page in 0.5 s. A tap on the background
// (everywhere beside the panel, the page's answers included) slides it down again in 0.5 s and
// removes the whole view; the page below takes no touch while the view is up. The panel keeps
// its touches: a long explanation scrolls inside its text view, and the panel keeps its height.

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
