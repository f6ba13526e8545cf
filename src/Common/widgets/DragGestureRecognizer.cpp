/*
 * Sends a touch-down to the base class's move handling and then to the block; later moves reach
 * the base class alone.
 */
#include "src/Common/widgets/DragGestureRecognizer.h"

void DragGestureRecognizer::touchesBegan(const ui::TouchSet& touches, ui::Event* event) {
    ui::LongPressGestureRecognizer::touchesMoved(touches, event);
    // A copy: the block may replace itself.
    if (auto block = didtouched_) block(touches, event);
}

void DragGestureRecognizer::touchesMoved(const ui::TouchSet& touches, ui::Event* event) {
    ui::LongPressGestureRecognizer::touchesMoved(touches, event);
}
