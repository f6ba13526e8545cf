#pragma once
// ui::Touch: one finger on the screen, from the moment it comes down until it lifts or is
// cancelled. The touch router keeps one object per finger and updates it in place, so a view
// may keep a touch from touchesBegan and read it again in touchesMoved. Locations are stored
// in window coordinates and converted on request.

#include <memory>
#include <vector>

#include "gfx/Geometry.h"
#include "ui/TouchDispatch.h"

namespace ui {

class View;
class Window;
class GestureRecognizer;

class Touch {
  public:
    Touch(int identifier, std::shared_ptr<Window> window, std::shared_ptr<View> view,
          gfx::Point location, double timestamp, int tapCount);

    int identifier() const { return identifier_; }
    TouchPhase phase() const { return phase_; }
    int tapCount() const { return tapCount_; }
    // Clock time of the last change.
    double timestamp() const { return timestamp_; }
    // The view the finger came down on (hit testing at the start), and its window.
    std::shared_ptr<View> view() const { return view_.lock(); }
    std::shared_ptr<Window> window() const { return window_.lock(); }

    // Where the finger is, in `view`'s coordinates (window coordinates for nullptr).
    gfx::Point locationInView(const View* view) const;
    gfx::Point locationInView(const std::shared_ptr<View>& view) const {
        return locationInView(view.get());
    }
    gfx::Point previousLocationInView(const View* view) const;
    gfx::Point previousLocationInView(const std::shared_ptr<View>& view) const {
        return previousLocationInView(view.get());
    }
    gfx::Point locationInWindow() const { return location_; }

    // The recognisers that receive this touch.
    std::vector<std::shared_ptr<GestureRecognizer>> gestureRecognizers() const;

    // ---- Updated by the touch router ----
    void update(TouchPhase phase, gfx::Point location, double timestamp);
    void setPhase(TouchPhase phase) { phase_ = phase; }
    void addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer);

  private:
    gfx::Point convert(gfx::Point windowPoint, const View* view) const;

    int identifier_;
    std::weak_ptr<Window> window_;
    std::weak_ptr<View> view_;
    gfx::Point location_;
    gfx::Point previous_;
    double timestamp_;
    int tapCount_;
    TouchPhase phase_ = TouchPhase::Began;
    std::vector<std::weak_ptr<GestureRecognizer>> recognizers_;
};

}  // namespace ui
