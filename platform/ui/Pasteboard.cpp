/*
 * Holds the one process-wide pasteboard; the test reset drops its text and its store.
 */
#include "ui/Pasteboard.h"

namespace ui {

Pasteboard& Pasteboard::generalPasteboard() {
    static Pasteboard board;
    return board;
}

void Pasteboard::resetForTesting() {
    generalPasteboard().string_.reset();
    generalPasteboard().store_ = {};
}

}  // namespace ui
