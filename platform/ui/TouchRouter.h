#pragma once
// ui::TouchRouter: the toolkit's touch dispatch. It turns finger positions in window
// coordinates into Touch objects, hit-tests the view each finger lands on, feeds the gesture
// recognisers of that view and its ancestors first and the view after them, and arbitrates
// between recognisers (require-to-fail, simultaneity, touch cancelling and delaying). Shake
// motion events go to the first responder, else to the window. The test driver and the desktop
// host both come in here through TouchDispatch, so tests exercise the real path.

#include <memory>
#include <vector>

#include "ui/GestureRecognizer.h"
#include "ui/TouchDispatch.h"

namespace ui {

class Touch;
class View;

class TouchRouter : public TouchDispatch {
  public:
    // The one router; installed as the TouchDispatch when none is.
    static TouchRouter& shared();
    // Installs the shared router as TouchDispatch::installed() unless another one is.
    static void installIfNeeded();
    // Drops every touch and running gesture (test set-up).
    static void resetForTesting();

    void dispatch(Window& window, const std::vector<TouchInput>& touches) override;
    void dispatchShake(Window& window) override;

    // Fingers currently down (or whose end is held back) in a window.
    std::size_t activeTouchCount(const Window& window) const;
    // Recognisers taking part in the running gesture.
    std::vector<std::shared_ptr<GestureRecognizer>> activeRecognizers() const;

    // ---- Called by GestureRecognizer ----
    // A recogniser asks to begin (continuous) or recognise (discrete).
    void attemptToRecognize(GestureRecognizer& recognizer, GestureRecognizerState state);
    // A recogniser changed state by itself (changed, ended, cancelled, failed).
    void recognizerChanged(GestureRecognizer& recognizer, GestureRecognizerState state);
    bool isActive(const GestureRecognizer& recognizer) const;

    TouchRouter();
    ~TouchRouter() override;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace ui
