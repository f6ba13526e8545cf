#pragma once
// ui::Control: the base of buttons, switches, sliders and the other controls. It turns the
// touches it gets into control events (touch down, drag inside/outside/enter/exit, up
// inside/outside, cancel) and sends them, like valueChanged and the editing events its
// subclasses raise, to the actions registered for them. Its state is a set of flags (normal 0,
// highlighted 1, disabled 2, selected 4). A disabled control passes touches on up the chain.

#include <cstdint>
#include <functional>
#include <memory>

#include "ui/View.h"

namespace ui {

class GestureRecognizer;
class Touch;

using ControlEvents = std::uint32_t;
namespace ControlEvent {
inline constexpr ControlEvents TouchDown = 1u << 0;
inline constexpr ControlEvents TouchDownRepeat = 1u << 1;
inline constexpr ControlEvents TouchDragInside = 1u << 2;
inline constexpr ControlEvents TouchDragOutside = 1u << 3;
inline constexpr ControlEvents TouchDragEnter = 1u << 4;
inline constexpr ControlEvents TouchDragExit = 1u << 5;
inline constexpr ControlEvents TouchUpInside = 1u << 6;
inline constexpr ControlEvents TouchUpOutside = 1u << 7;
inline constexpr ControlEvents TouchCancel = 1u << 8;
inline constexpr ControlEvents ValueChanged = 1u << 12;
inline constexpr ControlEvents EditingDidBegin = 1u << 16;
inline constexpr ControlEvents EditingChanged = 1u << 17;
inline constexpr ControlEvents EditingDidEnd = 1u << 18;
inline constexpr ControlEvents EditingDidEndOnExit = 1u << 19;
inline constexpr ControlEvents AllTouchEvents = 0x00000FFFu;
inline constexpr ControlEvents AllEditingEvents = 0x000F0000u;
inline constexpr ControlEvents AllEvents = 0xFFFFFFFFu;
}  // namespace ControlEvent

using ControlStates = std::uint32_t;
namespace ControlState {
inline constexpr ControlStates Normal = 0;
inline constexpr ControlStates Highlighted = 1u << 0;
inline constexpr ControlStates Disabled = 1u << 1;
inline constexpr ControlStates Selected = 1u << 2;
}  // namespace ControlState

enum class ContentHorizontalAlignment { Center = 0, Left = 1, Right = 2, Fill = 3 };
enum class ContentVerticalAlignment { Center = 0, Top = 1, Bottom = 2, Fill = 3 };

class Control : public View {
  public:
    using Action = std::function<void(Control& sender)>;

    // How far (points) a finger may drag outside the bounds and still count as inside.
    static constexpr double kDragSlop = 70;

    explicit Control(const gfx::Rect& frame);
    ~Control() override;
    std::string className() const override { return "Control"; }

    // ---- State ----
    bool isEnabled() const { return enabled_; }
    bool enabled() const { return enabled_; }
    virtual void setEnabled(bool enabled);
    bool isSelected() const { return selected_; }
    bool selected() const { return selected_; }
    virtual void setSelected(bool selected);
    bool isHighlighted() const { return highlighted_; }
    bool highlighted() const { return highlighted_; }
    virtual void setHighlighted(bool highlighted);
    ControlStates state() const;
    bool isTracking() const { return tracking_; }
    bool isTouchInside() const { return touchInside_; }

    ContentHorizontalAlignment contentHorizontalAlignment() const { return hAlign_; }
    void setContentHorizontalAlignment(ContentHorizontalAlignment a);
    ContentVerticalAlignment contentVerticalAlignment() const { return vAlign_; }
    void setContentVerticalAlignment(ContentVerticalAlignment a);

    // ---- Target-action ----
    // Returns a token for removeAction. Virtual so that a control that keeps state about its
    // registrations sees them whatever type they are made through.
    virtual int addAction(Action action, ControlEvents events);
    // A member function of an object held weakly (skipped once it is gone). The sender is
    // passed as the member's parameter type (Control or a subclass).
    template <class T, class S>
    int addTarget_action_forControlEvents(const std::shared_ptr<T>& target, void (T::*action)(S&),
                                          ControlEvents events) {
        std::weak_ptr<T> weak = target;
        return addAction(
            [weak, action](Control& c) {
                auto t = weak.lock();
                if (auto* s = dynamic_cast<S*>(&c); t && s) ((*t).*action)(*s);
            },
            events, target.get());
    }
    template <class T>
    int addTarget_action_forControlEvents(const std::shared_ptr<T>& target, void (T::*action)(),
                                          ControlEvents events) {
        std::weak_ptr<T> weak = target;
        return addAction(
            [weak, action](Control&) {
                if (auto t = weak.lock()) ((*t).*action)();
            },
            events, target.get());
    }
    void removeAction(int token);
    // Removes `events` from the registrations of `target` (nullptr: of every target); a
    // registration left with no events goes away.
    void removeTarget_action_forControlEvents(const void* target, ControlEvents events);
    ControlEvents allControlEvents() const;
    std::size_t actionCount() const { return actions_.size(); }
    // Runs the actions of each event in `events`, lowest bit first.
    void sendActionsForControlEvents(ControlEvents events);

    // ---- Tracking hooks (subclasses extend them) ----
    virtual bool beginTrackingWithTouch_withEvent(Touch& touch, Event* event);
    virtual bool continueTrackingWithTouch_withEvent(Touch& touch, Event* event);
    virtual void endTrackingWithTouch_withEvent(Touch* touch, Event* event);
    virtual void cancelTrackingWithEvent(Event* event);

    void touchesBegan(const TouchSet& touches, Event* event) override;
    void touchesMoved(const TouchSet& touches, Event* event) override;
    void touchesEnded(const TouchSet& touches, Event* event) override;
    void touchesCancelled(const TouchSet& touches, Event* event) override;

    // Whether a touch on this control keeps a recogniser of a view above it from beginning
    // (a button's own tap wins over a tap recogniser of its superview). Default: no.
    virtual bool preemptsGestureRecognizer(const GestureRecognizer& recognizer) const;

  protected:
    // Called after enabled, selected or highlighted changed.
    virtual void stateDidChange() { setNeedsDisplay(); }
    // True for a single tap with one finger: what simple controls claim for themselves.
    static bool isSingleTap(const GestureRecognizer& recognizer);

  private:
    struct Registration {
        int token;
        const void* owner;
        ControlEvents events;
        Action action;
    };
    int addAction(Action action, ControlEvents events, const void* owner);
    bool isInsideForTracking(const Touch& touch) const;

    std::vector<Registration> actions_;
    std::shared_ptr<Touch> trackingTouch_;
    ContentHorizontalAlignment hAlign_ = ContentHorizontalAlignment::Center;
    ContentVerticalAlignment vAlign_ = ContentVerticalAlignment::Center;
    int nextToken_ = 1;
    bool enabled_ = true;
    bool selected_ = false;
    bool highlighted_ = false;
    bool tracking_ = false;
    bool touchInside_ = false;
};

}  // namespace ui
