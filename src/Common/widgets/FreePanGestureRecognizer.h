#pragma once
// FreePanGestureRecognizer: a pan that drags its view: every move shifts the view's centre by the
// finger's travel and starts counting again from there, so the view stays under the finger. The
// page engine's free pan (GestureManager::addFreePanGesture) and the debug window use it.

#include <memory>

#include "ui/PanGestureRecognizer.h"

class FreePanGestureRecognizer : public ui::PanGestureRecognizer {
  public:
    // Adds one to the view (nothing without a view); the view's user interaction stays as it is.
    static std::shared_ptr<FreePanGestureRecognizer> addToView(
        const std::shared_ptr<ui::View>& view);

    FreePanGestureRecognizer();
    std::string className() const override { return "FreePanGestureRecognizer"; }
};
