#pragma once
// ui::Event: what the touch router hands to responders with each delivery: the kind (touches or
// motion), the subtype for motion (shake), the clock time, and every touch of the window that
// is down or just changed.

#include <memory>
#include <vector>

#include "ui/Responder.h"

namespace ui {

class View;
class Window;
class GestureRecognizer;

enum class EventType { Touches = 0, Motion = 1 };

class Event {
  public:
    Event(EventType type, EventSubtype subtype, double timestamp)
        : type_(type), subtype_(subtype), timestamp_(timestamp) {}

    EventType type() const { return type_; }
    EventSubtype subtype() const { return subtype_; }
    double timestamp() const { return timestamp_; }

    const TouchSet& allTouches() const { return touches_; }
    // Touches that began on `view` (not its subviews).
    TouchSet touchesForView(const View* view) const;
    TouchSet touchesForWindow(const Window* window) const;
    TouchSet touchesForGestureRecognizer(const GestureRecognizer* recognizer) const;

    void setTouches(TouchSet touches) { touches_ = std::move(touches); }

  private:
    EventType type_;
    EventSubtype subtype_;
    double timestamp_;
    TouchSet touches_;
};

}  // namespace ui
