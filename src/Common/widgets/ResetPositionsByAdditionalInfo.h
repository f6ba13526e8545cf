#pragma once
// ResetPositionsByAdditionalInfo: places a page's left and right buttons at the bottom right of
// its view, one slot further left when an additional button takes the place beside them.

#include <memory>

namespace ui {
class View;
}

class ResetPositionsByAdditionalInfo {
  public:
    using ViewPtr = std::shared_ptr<ui::View>;
    // Any of the buttons may be missing; the additional button itself is not moved.
    static void resetButtonsPositionLeftButton_RightButton_additonalButton_OnView(
        const ViewPtr& left, const ViewPtr& right, const ViewPtr& additional, const ViewPtr& view);
};
