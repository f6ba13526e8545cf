#pragma once
// PageContainerGestureManager: the teacher course screen's gestures while pages are managed (from
// "MsgBeginToManagePageView" to "MsgEndManagePageView"): a single tap, a two-finger tap, a double
// tap and a one-finger pan on the screen's view. It decides which touches they may take so the
// page's own controls keep working, turns a fast vertical fling into leaving the course (up) or
// the drawing panel (down), and reports taps to the screen through callbacks.

#include <functional>
#include <memory>

namespace ui {
class TapGestureRecognizer;
class ViewController;
}  // namespace ui

class PageContainerGestureManager
    : public std::enable_shared_from_this<PageContainerGestureManager> {
  public:
    // Registers the observers; call create() rather than the constructor.
    static std::shared_ptr<PageContainerGestureManager> create(
        const std::shared_ptr<ui::ViewController>& targetViewController);
    explicit PageContainerGestureManager(const std::shared_ptr<ui::ViewController>& target);
    ~PageContainerGestureManager();

    void addGestures();
    void removeGestures();
    // The double tap (the slide show's tap waits for it to fail).
    std::shared_ptr<ui::TapGestureRecognizer> getDoubleTap() const;

    void setDidSingleTapped(std::function<void()> cb) { didSingleTapped_ = std::move(cb); }
    void setDidDoubleTapped(std::function<void()> cb) { didDoubleTapped_ = std::move(cb); }
    void setDidDoubleFingerSingleTapped(std::function<void()> cb) {
        didDoubleFingerSingleTapped_ = std::move(cb);
    }
    void setDrawingPanelContainer(const std::shared_ptr<ui::ViewController>& vc) {
        drawingPanelContainer_ = vc;
    }
    void handleSingleTap();
    void handleDoubleTapped();

  protected:
    std::weak_ptr<ui::ViewController> targetViewController_;
    std::weak_ptr<ui::ViewController> drawingPanelContainer_;
    std::function<void()> didSingleTapped_;
    std::function<void()> didDoubleTapped_;
    std::function<void()> didDoubleFingerSingleTapped_;
};
