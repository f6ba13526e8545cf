/*
 * Remembers the segment a touch began on and, when the touch ends, compares it with the segment
 * under the finger and with the selection before and after the base class has handled the touch.
 * When they all agree, the selection is cleared. touchedSegment_ serves a single touch: beginning
 * sets it, ending or cancelling resets it.
 */
#include "src/Common/widgets/DeselectableUISegmentedControl.h"

#include "ui/Touch.h"

std::shared_ptr<DeselectableUISegmentedControl> DeselectableUISegmentedControl::initWithItems(
    const std::vector<std::string>& titles) {
    auto control = make<DeselectableUISegmentedControl>();
    // Inserting at the current count appends, which keeps the titles in order.
    for (const std::string& title : titles)
        control->insertSegmentWithTitle_atIndex_animated(title, control->numberOfSegments());
    control->sizeToFit();
    return control;
}

bool DeselectableUISegmentedControl::beginTrackingWithTouch_withEvent(ui::Touch& touch,
                                                                      ui::Event* event) {
    touchedSegment_ = segmentIndexAtPoint(touch.locationInView(this));
    return ui::SegmentedControl::beginTrackingWithTouch_withEvent(touch, event);
}

void DeselectableUISegmentedControl::endTrackingWithTouch_withEvent(ui::Touch* touch,
                                                                    ui::Event* event) {
    // Both values are read before the base call, which may move the selection to the touched
    // segment.
    const int before = selectedSegmentIndex();
    const int began = touchedSegment_;
    touchedSegment_ = NoSegment;
    ui::SegmentedControl::endTrackingWithTouch_withEvent(touch, event);
    // Only a whole touch on the chosen segment takes the choice back; sliding onto it from
    // another segment does nothing, as it does on any segmented control.
    if (!touch || before == NoSegment || isMomentary()) return;
    const int ended = segmentIndexAtPoint(touch->locationInView(this));
    // With segment 2 chosen, a touch from 2 to 2 passes; one from 1 to 2 or from 2 to 1 keeps
    // whatever the base class decided.
    if (began != before || ended != before || selectedSegmentIndex() != before) return;
    setSelectedSegmentIndex(NoSegment);
    // Sent after the index is cleared, so a listener already reads NoSegment.
    sendActionsForControlEvents(ui::ControlEvent::ValueChanged);
}

void DeselectableUISegmentedControl::cancelTrackingWithEvent(ui::Event* event) {
    touchedSegment_ = NoSegment;
    ui::SegmentedControl::cancelTrackingWithEvent(event);
}
