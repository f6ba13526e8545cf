/*
 * Turns a held touch into notifications for a drawing. touchesBegan queues a delayed task, and a
 * lift, a cancelled touch or a page swipe drops it. If it runs, longPress announces the position
 * and switches the view's input off; setGestureRecognizersBehaviour switches it on again. The move
 * and lift notifications go out for each touch the view receives, whether or not a press has
 * fired.
 */
#include "src/Common/widgets/LongPressableUITextView.h"

#include "base/NotificationCenter.h"
#include "base/Value.h"
#include "src/Common/tools/Notifications.h"
#include "src/Common/widgets/ScribboView.h"
#include "ui/GestureRecognizer.h"
#include "ui/LongPressGestureRecognizer.h"
#include "ui/Touch.h"

namespace {

// The panel's coordinates: the key window's, less the bar above the panel.
gfx::Point onDrawingPanel(gfx::Point inWindow) {
    // A window point (100, 144) becomes (100, 100) on the panel; x is unchanged.
    return {inWindow.x, inWindow.y - LongPressableUITextView::kDrawingPanelTop};
}

}  // namespace

void LongPressableUITextView::setUp() {
    ui::TextView::setUp();
    // The notification centre keeps these blocks, so they hold the view weakly. Registering under
    // `this` lets the destructor remove both at once.
    std::weak_ptr<LongPressableUITextView> weak = sharedAs<LongPressableUITextView>();
    auto& center = base::NotificationCenter::defaultCenter();
    center.addObserver(this, notify::kDidClosedDrawingPanel, [weak](const base::Notification&) {
        if (auto self = weak.lock()) self->setGestureRecognizersBehaviour();
    });
    center.addObserver(this, notify::kDidPageSwiped, [weak](const base::Notification&) {
        if (auto self = weak.lock()) self->handleSwipe();
    });
}

LongPressableUITextView::~LongPressableUITextView() {
    base::NotificationCenter::defaultCenter().removeObserver(this);
    // Tasks are cancelled by the address of longPressOwner_, so the address must not outlive its
    // tasks. Tasks queued under another owner are left alone.
    base::RunLoop::main().cancelAll(&longPressOwner_);
}

void LongPressableUITextView::touchesBegan(const ui::TouchSet& touches, ui::Event* event) {
    ui::TextView::touchesBegan(touches, event);
    std::weak_ptr<LongPressableUITextView> weak = sharedAs<LongPressableUITextView>();
    // The task runs after this call has returned, so it needs its own copy of the set and not the
    // reference.
    ui::TouchSet held = touches;
    lastLongPress_ = base::RunLoop::main().postDelayed(
        kLongPressDelay,
        [weak, held] {
            if (auto self = weak.lock()) self->longPress(held);
        },
        &longPressOwner_);
}

void LongPressableUITextView::touchesMoved(const ui::TouchSet& touches, ui::Event* event) {
    ui::TextView::touchesMoved(touches, event);
    if (touches.empty() || !touches.front()) return;
    const auto& touch = touches.front();
    base::NotificationCenter::defaultCenter().post(
        notify::kDidFingerMoved, {},
        base::Value::dictionary(
            {{"point1",
              ScribboView::pointValue(onDrawingPanel(touch->previousLocationInView(nullptr)))},
             {"point2", ScribboView::pointValue(onDrawingPanel(touch->locationInView(nullptr)))}}));
}

void LongPressableUITextView::touchesEnded(const ui::TouchSet& touches, ui::Event* event) {
    ui::TextView::touchesEnded(touches, event);
    cancelLongPress();
    // Also sent after a short tap that never became a press, so an observer can get a lift with no
    // drawing begun.
    base::NotificationCenter::defaultCenter().post(notify::kDidFingerTouchesEnded);
}

void LongPressableUITextView::touchesCancelled(const ui::TouchSet& touches, ui::Event* event) {
    ui::TextView::touchesCancelled(touches, event);
    cancelLongPress();
    base::NotificationCenter::defaultCenter().post(notify::kDidFingerTouchesEnded);
}

void LongPressableUITextView::longPress(const ui::TouchSet& touches) {
    base::Value info = base::Value::dictionary();
    // Without a touch the notification still goes out, only without a position.
    if (!touches.empty() && touches.front()) {
        info.set("LongPressedTextViewPressPostion",
                 ScribboView::pointValue(touches.front()->locationInView(nullptr)));
    }
    base::NotificationCenter::defaultCenter().post(notify::kDidLongPressedTextView, {}, info);
    // Observers have been told by now, so they run while the view still accepts input; the block
    // below runs after the freeze.
    for (const auto& recognizer : gestureRecognizers()) recognizer->setEnabled(false);
    setUserInteractionEnabled(false);
    if (didLongPressed_) didLongPressed_();
}

void LongPressableUITextView::setGestureRecognizersBehaviour() {
    setUserInteractionEnabled(true);
    for (const auto& recognizer : gestureRecognizers()) {
        const bool isLongPress =
            std::dynamic_pointer_cast<ui::LongPressGestureRecognizer>(recognizer) != nullptr;
        // Sets the state of each recogniser outright: one of another kind that was disabled
        // elsewhere comes back on at the next draw pass.
        recognizer->setEnabled(!isLongPress);
    }
}

void LongPressableUITextView::handleSwipe() {
    cancelLongPress();
}

bool LongPressableUITextView::isLongPressPending() const {
    // The id stays set after a press has run or been cancelled, so the run loop is asked too; 0
    // means no press was ever queued.
    return lastLongPress_ != 0 && base::RunLoop::main().isPending(lastLongPress_);
}

void LongPressableUITextView::cancelLongPress() {
    // Works by owner and not by lastLongPress_, so it drops every press still queued, for instance
    // when a second finger queued another.
    base::RunLoop::main().cancelAll(&longPressOwner_);
}

void LongPressableUITextView::didMoveToWindow() {
    ui::TextView::didMoveToWindow();
    // Coming on screen counts as the first draw pass, which a window that is never rendered (a
    // headless run) does not make: the view's own long presses are off before any finger comes.
    if (window()) setGestureRecognizersBehaviour();
}

void LongPressableUITextView::draw(gfx::Canvas& canvas, const gfx::Rect& rect) {
    ui::TextView::draw(canvas, rect);
    setGestureRecognizersBehaviour();
}
