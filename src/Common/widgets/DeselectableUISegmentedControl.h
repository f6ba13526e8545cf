#pragma once
// DeselectableUISegmentedControl: a segmented control whose choice can be taken back. A touch
// that begins and ends on the segment already selected clears the selection (index -1) and sends
// valueChanged, so a row of choices can return to "nothing chosen" without another button.
// Everything else behaves as the platform's segmented control.

#include <memory>
#include <string>
#include <vector>

#include "ui/SegmentedControl.h"

class DeselectableUISegmentedControl : public ui::SegmentedControl {
  public:
    // One segment per title, in order; nothing selected.
    static std::shared_ptr<DeselectableUISegmentedControl> initWithItems(
        const std::vector<std::string>& titles);
    explicit DeselectableUISegmentedControl(const gfx::Rect& frame = {})
        : ui::SegmentedControl(frame) {}
    std::string className() const override { return "DeselectableUISegmentedControl"; }

    bool beginTrackingWithTouch_withEvent(ui::Touch& touch, ui::Event* event) override;
    void endTrackingWithTouch_withEvent(ui::Touch* touch, ui::Event* event) override;
    void cancelTrackingWithEvent(ui::Event* event) override;

  private:
    // The segment the current touch began on (-1 when none).
    int touchedSegment_ = NoSegment;
};
