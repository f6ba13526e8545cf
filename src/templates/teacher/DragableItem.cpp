/*
 * Sets up the label's look and its pan recognizer, and turns finger movement into changes of the
 * item's centre. The recognizer calls handlePan, which moves the item in its superview's
 * coordinates and then tells the delegate. An item without a superview does not react.
 */
#include "src/templates/teacher/DragableItem.h"

#include <cmath>

#include "base/Random.h"
#include "gfx/Layer.h"
#include "ui/PanGestureRecognizer.h"

std::shared_ptr<DragableItem> DragableItem::create(const gfx::Rect& frame) {
    return make<DragableItem>(frame);
}

gfx::Color DragableItem::randomHueColor() {
    // A random byte over 256 as the hue, turned into RGB with saturation and brightness 1.
    const double hue = static_cast<double>(base::Random::shared().uniform(256)) / 256.0;
    // The hue circle is cut into six sectors, and f is the position within one. A byte of 64 gives
    // hue 0.25 and h6 1.5, so sector 1 with f 0.5 yields (0.5, 1, 0). The hue stays below 1, so
    // the default branch is sector 5.
    const double h6 = hue * 6;
    const double f = h6 - std::floor(h6);
    switch (static_cast<int>(h6) % 6) {
        case 0:
            return {1, f, 0, 1};
        case 1:
            return {1 - f, 1, 0, 1};
        case 2:
            return {0, 1, f, 1};
        case 3:
            return {0, 1 - f, 1, 1};
        case 4:
            return {f, 0, 1, 1};
        default:
            return {1, 0, 1 - f, 1};
    }
}

void DragableItem::setUp() {
    ui::Label::setUp();
    setBackgroundColor(randomHueColor());
    setTextColor(gfx::Color::white());
    setTextAlignment(gfx::TextAlignment::Center);
    setFont(gfx::Font::systemFont(18));
    setNumberOfLines(0);
    setLineBreakMode(gfx::LineBreakMode::WordWrap);
    layer()->setBorderColor(gfx::Color::white());
    layer()->setBorderWidth(2);
    layer()->setCornerRadius(4);
    setUserInteractionEnabled(true);

    // The item owns the recognizer and the recognizer owns this callback, so a strong reference
    // would form a cycle and keep the item alive for good.
    std::weak_ptr<DragableItem> weak = sharedAs<DragableItem>();
    pan_ = std::make_shared<ui::PanGestureRecognizer>([weak](ui::GestureRecognizer& recognizer) {
        if (auto self = weak.lock())
            self->handlePan(static_cast<ui::PanGestureRecognizer&>(recognizer));
    });
    addGestureRecognizer(pan_);
}

void DragableItem::setIdentity(const std::string& identity) {
    identity_ = identity;
    setText(identity);
}

void DragableItem::handlePan(ui::PanGestureRecognizer& pan) {
    if (!movable_) return;
    auto parent = superview();
    if (!parent) return;
    auto self = sharedAs<DragableItem>();
    const auto state = pan.state();
    // A called-off drag (the touch was cancelled) still ends: the item stays where it is and the
    // delegate hears of the end, so no slot keeps showing it as hovering.
    if (state != ui::GestureRecognizerState::Cancelled) {
        parent->bringSubviewToFront(self);
        const gfx::Point t = pan.translationInView(parent.get());
        const gfx::Point c = center();
        setCenter({c.x + t.x, c.y + t.y});
        // The translation counts from its last reset, so clearing it makes the next call deliver
        // only the new movement. Without this, readings of 10 and then 15 would shift the item by
        // 25 instead of 15.
        pan.setTranslation_inView({0, 0}, parent.get());
        if (auto d = delegate()) d->didDragableItemDragging(*this);
    }
    // On a normal end the last movement has already been applied and reported as dragging, so the
    // delegate hears both calls, in that order.
    if (state == ui::GestureRecognizerState::Ended ||
        state == ui::GestureRecognizerState::Cancelled) {
        if (auto d = delegate()) d->didDragableItemDragged(*this);
    }
}
