#pragma once
// TransitionTextView: a card with two faces (a word on one side, its meaning on the other) that
// turns over with a horizontal flip. Both faces are plain views of the card's size; callers fill
// them. displayingPrimary names the face the card rests on: during a flip it still names the face
// the flip started from and changes only when the flip has finished, so code that asks "which
// side shows?" mid-turn gets the side the user last saw at rest.

#include <functional>
#include <memory>

#include "ui/View.h"

class TransitionTextView : public ui::View {
  public:
    static constexpr double kFlipDuration = 0.5;

    static std::shared_ptr<TransitionTextView> create(const gfx::Rect& frame) {
        return make<TransitionTextView>(frame);
    }
    explicit TransitionTextView(const gfx::Rect& frame) : ui::View(frame) {}
    std::string className() const override { return "TransitionTextView"; }

    const std::shared_ptr<ui::View>& primaryView() const { return primaryView_; }
    const std::shared_ptr<ui::View>& secondaryView() const { return secondaryView_; }
    bool displayingPrimary() const { return displayingPrimary_; }
    bool isFlipping() const { return flipping_; }

    // Turns the card to its other face in kFlipDuration, then runs `completion` (may be empty).
    // A flip asked for while one is under way is ignored (its completion never runs): the card
    // would otherwise turn from a face it is not resting on. Answers whether the flip started.
    bool horizontalFlipWithCompletion(std::function<void()> completion);
    // Both faces centred horizontally with their tops at the card's top.
    void setSubViewAlignTop();
    // Both faces centred in the card.
    void setSubViewToCenter();

  protected:
    void setUp() override;

  private:
    std::shared_ptr<ui::View> primaryView_;
    std::shared_ptr<ui::View> secondaryView_;
    bool displayingPrimary_ = true;
    bool flipping_ = false;
};
