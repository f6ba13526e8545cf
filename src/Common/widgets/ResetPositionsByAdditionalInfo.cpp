/*
 * Picks an offset for the left and right buttons from which buttons are present, then leaves the
 * placing to PositionTools. The offsets step by 68 scaled points: 88, 156, 224.
 */
#include "src/Common/widgets/ResetPositionsByAdditionalInfo.h"

#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/PositionTools.h"
#include "ui/View.h"

void ResetPositionsByAdditionalInfo::
    resetButtonsPositionLeftButton_RightButton_additonalButton_OnView(const ViewPtr& left,
                                                                      const ViewPtr& right,
                                                                      const ViewPtr& additional,
                                                                      const ViewPtr& view) {
    if (!view) return;
    const double s = DeviceTools::getUIScale();
    const gfx::Size rightSlot{88 * s, 38 * s};
    const gfx::Size firstLeftSlot{156 * s, 38 * s};
    const gfx::Size secondLeftSlot{224 * s, 38 * s};
    auto place = [&view](const ViewPtr& button, gfx::Size offset) {
        if (button) PositionTools::placeView_atTheRightBottomOfTheView_offset(button, view, offset);
    };
    // With all three buttons, right takes 88 and left 224, which keeps 156 free for the additional
    // one. Without right, left takes 156 beside an additional button, or 88 alone.
    if (right) {
        place(right, rightSlot);
        place(left, additional ? secondLeftSlot : firstLeftSlot);
    } else {
        place(left, additional ? firstLeftSlot : rightSlot);
    }
}
