#pragma once
// LongPressableUITextView: a page text on which holding a finger still for half a second starts
// a drawing over the page. The press posts "DidLongPressedTextView" (user info
// "LongPressedTextViewPressPostion": where, in the key window) and freezes the view (no
// recogniser, no interaction), so the finger that goes on moving draws instead of scrolling or
// selecting: every move posts "DidFingerMoved" ("point1" the previous, "point2" the current
// place, both in the key window less the 44-point bar, in ScribboView::pointValue form) and the
// lift posts "DidFingerTouchesEnded". The drawing panel's "DidClosedDrawingPanel", every draw
// pass of the view and its coming into a window bring the touches back (with long-press
// recognisers off, so they never race the view's own press); "DidPageSwiped" drops a press still
// waiting.
//
// Moving does not cancel the waiting press: a finger that wanders and then rests still draws.

#include <functional>
#include <memory>

#include "base/RunLoop.h"
#include "ui/TextView.h"

class LongPressableUITextView : public ui::TextView {
  public:
    static constexpr double kLongPressDelay = 0.5;
    // The drawing panel sits below the 44-point bar; its points count from there.
    static constexpr double kDrawingPanelTop = 44;

    static std::shared_ptr<LongPressableUITextView> create(const gfx::Rect& frame = {}) {
        return make<LongPressableUITextView>(frame);
    }
    explicit LongPressableUITextView(const gfx::Rect& frame = {}) : ui::TextView(frame) {}
    ~LongPressableUITextView() override;
    std::string className() const override { return "LongPressableUITextView"; }

    const std::function<void()>& didLongPressed() const { return didLongPressed_; }
    void setDidLongPressed(std::function<void()> block) { didLongPressed_ = std::move(block); }

    void touchesBegan(const ui::TouchSet& touches, ui::Event* event) override;
    void touchesMoved(const ui::TouchSet& touches, ui::Event* event) override;
    void touchesEnded(const ui::TouchSet& touches, ui::Event* event) override;
    void touchesCancelled(const ui::TouchSet& touches, ui::Event* event) override;

    // The press has lasted: tell the drawing panel, freeze, run the block.
    void longPress(const ui::TouchSet& touches);
    // Touches taken again; long-press recognisers stay off (the view makes its own).
    void setGestureRecognizersBehaviour();
    // The page turned: a waiting press is dropped.
    void handleSwipe();
    // Whether a press is waiting for its half second.
    bool isLongPressPending() const;

    void draw(gfx::Canvas& canvas, const gfx::Rect& rect) override;
    void didMoveToWindow() override;

  protected:
    void setUp() override;

  private:
    void cancelLongPress();

    std::function<void()> didLongPressed_;
    // Groups the waiting press on the run loop (the scroll view uses `this` for its own).
    char longPressOwner_ = 0;
    base::TaskId lastLongPress_ = 0;
};
