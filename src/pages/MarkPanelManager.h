#pragma once
// MarkPanelManager: opens the mark panel over the course screen from the presenting controller it
// keeps weakly. The panel shows a picture of the teacher's course screen whoever presents it, and
// one panel at a time: a second request while one is open does nothing.

#include <memory>

namespace ui {
class ViewController;
}
class MarkPanelViewController;

class MarkPanelManager : public std::enable_shared_from_this<MarkPanelManager> {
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
    // Requests that got past the one-panel guard.
    int showRequestCount() const { return showRequestCount_; }
    std::shared_ptr<ui::ViewController> drawingPanelContainer() const {
        return drawingPanelContainer_.lock();
    }
    // The open panel, if any.
    std::shared_ptr<MarkPanelViewController> drawingPanel() const { return panel_.lock(); }

  private:
    std::weak_ptr<ui::ViewController> drawingPanelContainer_;
    std::weak_ptr<MarkPanelViewController> panel_;
    bool isShowingDrawingPanel_ = false;
    int showRequestCount_ = 0;
};
