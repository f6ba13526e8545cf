/*
 * Keeps the single first responder and passes unhandled events up the chain. A handover asks the
 * current holder to resign before the slot changes, and the default touch and motion handlers
 * forward to nextResponder() until there is none.
 */
#include "ui/Responder.h"

namespace ui {

namespace {
// Held weakly, so the slot does not keep a responder alive and reads as empty once it is
// destroyed.
std::weak_ptr<Responder>& firstResponderSlot() {
    static std::weak_ptr<Responder> slot;
    return slot;
}
}  // namespace

Responder::~Responder() = default;

bool Responder::becomeFirstResponder() {
    // Empty when no shared_ptr owns this object, which makes the call fail instead of throwing.
    auto self = weak_from_this().lock();
    if (!self || !canBecomeFirstResponder()) return false;
    auto current = firstResponderSlot().lock();
    if (current == self) return true;
    // A refusal leaves the current holder in place.
    if (current && !current->resignFirstResponder()) return false;
    firstResponderSlot() = self;
    return true;
}

bool Responder::resignFirstResponder() {
    if (!canResignFirstResponder()) return false;
    // Resigning without being the holder succeeds and leaves the other responder alone.
    if (isFirstResponder()) firstResponderSlot().reset();
    return true;
}

bool Responder::isFirstResponder() const {
    auto current = firstResponderSlot().lock();
    return current && current.get() == this;
}

std::shared_ptr<Responder> Responder::currentFirstResponder() {
    return firstResponderSlot().lock();
}

void Responder::touchesBegan(const TouchSet& touches, Event* event) {
    if (auto next = nextResponder()) next->touchesBegan(touches, event);
}
void Responder::touchesMoved(const TouchSet& touches, Event* event) {
    if (auto next = nextResponder()) next->touchesMoved(touches, event);
}
void Responder::touchesEnded(const TouchSet& touches, Event* event) {
    if (auto next = nextResponder()) next->touchesEnded(touches, event);
}
void Responder::touchesCancelled(const TouchSet& touches, Event* event) {
    if (auto next = nextResponder()) next->touchesCancelled(touches, event);
}
void Responder::motionBegan(EventSubtype motion, Event* event) {
    if (auto next = nextResponder()) next->motionBegan(motion, event);
}
void Responder::motionEnded(EventSubtype motion, Event* event) {
    if (auto next = nextResponder()) next->motionEnded(motion, event);
}
void Responder::motionCancelled(EventSubtype motion, Event* event) {
    if (auto next = nextResponder()) next->motionCancelled(motion, event);
}

}  // namespace ui
