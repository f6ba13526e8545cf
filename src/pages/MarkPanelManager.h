#pragma once
// MarkPanelManager: opens the drawing panel over the course screen from the presenting
// controller it keeps weakly. The panel itself is not drawn yet: a request is counted and the
// manager remembers that one is showing, so a second fling does not stack a second panel.

#include <memory>

namespace ui {
class ViewController;
}

class MarkPanelManager {
  public:
    explicit MarkPanelManager(const std::shared_ptr<ui::ViewController>& drawingPanelContainer)
        : drawingPanelContainer_(drawingPanelContainer) {}
    static std::shared_ptr<MarkPanelManager> initWithTargetContainer(
        const std::shared_ptr<ui::ViewController>& container) {
        return std::make_shared<MarkPanelManager>(container);
    }

    void showDrawingPanel();
    bool isShowingDrawingPanel() const { return isShowingDrawingPanel_; }
    // The panel closed: the next request opens it again.
    void drawingPanelDidClose() { isShowingDrawingPanel_ = false; }
    int showRequestCount() const { return showRequestCount_; }
    std::shared_ptr<ui::ViewController> drawingPanelContainer() const {
        return drawingPanelContainer_.lock();
    }

  private:
    std::weak_ptr<ui::ViewController> drawingPanelContainer_;
    bool isShowingDrawingPanel_ = false;
    int showRequestCount_ = 0;
};
