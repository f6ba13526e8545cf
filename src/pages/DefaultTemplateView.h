#pragma once
// DefaultTemplateView: the page shown for a course page whose kind this version cannot show. It
// asks the user to upgrade and lets them turn on, by swipe or by its Next button, so that a page
// of a new kind never blocks a course. Both page creators use it as their last resort.
//
// Next posts one forward turn and then takes no touches, so a quick second tap cannot skip a
// page. The engine may refuse that turn (a transition still running, the last page): when the
// page is still in place once any turn would have finished, it takes touches again, so a refused
// turn never leaves a dead page. Of the teacher engine's page hooks it answers only
// setTestViewManagerType, so that Next also turns the pages of a list-mode engine.

#include <cstdint>
#include <memory>

#include "src/pages/TeacherPageHooks.h"
#include "ui/View.h"

namespace ui {
class Button;
class Label;
}  // namespace ui

class DefaultTemplateView : public ui::View, public TeacherPageHooks {
  public:
    // Longer than the slowest page turn (a shared-image move and its fade-in, 1.2 s).
    static constexpr double kTurnSettleSeconds = 1.5;

    static std::shared_ptr<DefaultTemplateView> create(const gfx::Rect& frame);
    std::string className() const override { return "DefaultTemplateView"; }
    ~DefaultTemplateView() override;

    // Posts "DidPageSwiped" forward once.
    void nextBtnTouched();

    void setTestViewManagerType(int type) override { testViewManagerType_ = type; }
    std::int64_t testViewManagerType() const { return testViewManagerType_; }

    const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<ui::Label>& textLabel() const { return textLabel_; }
    const std::shared_ptr<ui::Button>& nextButton() const { return nextButton_; }

    using ui::View::View;

  protected:
    void setUp() override;

  private:
    void initView();
    void addButton();

    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::Label> textLabel_;
    std::shared_ptr<ui::Button> nextButton_;
    std::int64_t testViewManagerType_ = 0;
};
