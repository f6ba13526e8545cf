#pragma once
// ui::Responder: the base of everything that takes part in event handling (views, windows,
// view controllers, the application). Touches and motion events that a responder does not
// handle travel up nextResponder(); the first responder (the object that gets typed text) is
// tracked here, one for the whole app.

#include <memory>
#include <string>
#include <vector>

#include "base/Value.h"

namespace ui {

class Touch;  // defined by the touch-handling module
class Event;  // defined by the touch-handling module
using TouchSet = std::vector<std::shared_ptr<Touch>>;

enum class EventSubtype { None = 0, MotionShake = 1 };

class Responder : public base::Object, public std::enable_shared_from_this<Responder> {
  public:
    ~Responder() override;

    // The next object up the chain; nullptr at the end.
    virtual std::shared_ptr<Responder> nextResponder() const { return nullptr; }

    // The name the app's class tests use ("View", "Button", "TableViewCellContentView", ...).
    virtual std::string className() const { return "Responder"; }

    virtual bool canBecomeFirstResponder() const { return false; }
    virtual bool canResignFirstResponder() const { return true; }
    // Makes this the first responder; the previous one resigns first. False when refused.
    virtual bool becomeFirstResponder();
    virtual bool resignFirstResponder();
    bool isFirstResponder() const;
    static std::shared_ptr<Responder> currentFirstResponder();

    // Default bodies pass the event to nextResponder().
    virtual void touchesBegan(const TouchSet& touches, Event* event);
    virtual void touchesMoved(const TouchSet& touches, Event* event);
    virtual void touchesEnded(const TouchSet& touches, Event* event);
    virtual void touchesCancelled(const TouchSet& touches, Event* event);
    virtual void motionBegan(EventSubtype motion, Event* event);
    virtual void motionEnded(EventSubtype motion, Event* event);
    virtual void motionCancelled(EventSubtype motion, Event* event);

    // shared_from_this() as the derived type.
    template <class T>
    std::shared_ptr<T> sharedAs() {
        return std::dynamic_pointer_cast<T>(shared_from_this());
    }
    template <class T>
    std::shared_ptr<const T> sharedAs() const {
        return std::dynamic_pointer_cast<const T>(shared_from_this());
    }
};

}  // namespace ui
