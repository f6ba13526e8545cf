#include "src/pages/MarkPanelManager.h"

void MarkPanelManager::showDrawingPanel() {
    if (isShowingDrawingPanel_) return;
    ++showRequestCount_;
    isShowingDrawingPanel_ = true;
}
