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
    // With the gesture, a tap anywhere on the card turns it over.
    static std::shared_ptr<TransitionTextView> initWithFrame_enableGesture(const gfx::Rect& frame,
                                                                           bool enableGesture) {
        return make<TransitionTextView>(frame, enableGesture);
    }
    explicit TransitionTextView(const gfx::Rect& frame, bool enableGesture = false)
        : ui::View(frame), enableGesture_(enableGesture) {}
    std::string className() const override { return "TransitionTextView"; }

    const std::shared_ptr<ui::View>& primaryView() const { return primaryView_; }
    const std::shared_ptr<ui::View>& secondaryView() const { return secondaryView_; }
    bool displayingPrimary() const { return displayingPrimary_; }
    bool isFlipping() const { return flipping_; }

    // Turns the card to its other face in kFlipDuration, then runs `completion` (may be empty).
    // A flip asked for while one is under way is ignored (its completion never runs): the card
    // would otherwise turn from a face it is not resting on. Answers whether the flip started.
    bool horizontalFlipWithCompletion(std::function<void()> completion);
    bool horizontalFlip() { return horizontalFlipWithCompletion({}); }
    bool horizontalFlipWithDuration(double duration) {
        return horizontalFlipWithDuration_completion(duration, {});
    }
    // From the left while the front shows, from the right while the back shows. A duration of 0
    // swaps the faces at once (and, like any finished flip, changes displayingPrimary).
    bool horizontalFlipWithDuration_completion(double duration, std::function<void()> completion);

    void setPrimaryViewBounds(const gfx::Rect& b);
    void setSecondViewBounds(const gfx::Rect& b);
    // Both faces centred horizontally with their tops at the card's top.
    void setSubViewAlignTop();
    // The same, with the back face's top at `offset`.
    void setSubViewAlignTop(double offset);
    // Both faces vertically centred, on the card's left / right edge.
    void setSubViewAlignLeft();
    void setSubViewAlignRight();
    // Both faces centred in the card.
    void setSubViewToCenter();

  protected:
    void setUp() override;

  private:
    std::shared_ptr<ui::View> primaryView_;
    std::shared_ptr<ui::View> secondaryView_;
    bool displayingPrimary_ = true;
    bool flipping_ = false;
    bool enableGesture_ = false;
};
