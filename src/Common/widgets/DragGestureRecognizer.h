#pragma once
// DragGestureRecognizer: a long-press recogniser that tells a block about the finger the moment
// it comes down, for views that follow a finger from its first touch. The touch-down goes to the
// long press's move handling (its timer never starts), so the recogniser itself never begins:
// it only reports, and never takes the touches from the view or its other recognisers.

#include <functional>

#include "ui/LongPressGestureRecognizer.h"

class DragGestureRecognizer : public ui::LongPressGestureRecognizer {
  public:
    using DidTouched = std::function<void(const ui::TouchSet& touches, ui::Event* event)>;

    using ui::LongPressGestureRecognizer::LongPressGestureRecognizer;
    std::string className() const override { return "DragGestureRecognizer"; }

    const DidTouched& didtouched() const { return didtouched_; }
    void setDidtouched(DidTouched block) { didtouched_ = std::move(block); }

    void touchesBegan(const ui::TouchSet& touches, ui::Event* event) override;
    void touchesMoved(const ui::TouchSet& touches, ui::Event* event) override;

  private:
    DidTouched didtouched_;
};
