#pragma once
// PageContainerGestureManager: the teacher course screen's gestures while pages are managed (from
// "MsgBeginToManagePageView" to "MsgEndManagePageView"): a single tap, a two-finger tap, a double
// tap and a one-finger pan on the screen's view. It decides which touches they may take so the
// page's own controls keep working, turns a fast vertical fling into leaving the course (up) or
// the drawing panel (down), and reports taps to the screen through callbacks.

#include <functional>
#include <memory>
#include <vector>

#include "base/NotificationCenter.h"
#include "gfx/Geometry.h"

namespace ui {
class GestureRecognizer;
class GestureRecognizerDelegate;
class PanGestureRecognizer;
class TapGestureRecognizer;
class View;
class ViewController;
}  // namespace ui
class MarkPanelManager;

class PageContainerGestureManager
    : public std::enable_shared_from_this<PageContainerGestureManager> {
  public:
    // Upward flings leave the course only when clearly deliberate; downward ones (the drawing
    // panel) need less. The test account uses a low threshold so scripted runs reach both.
    static constexpr float kUpwardFlingSpeed = 3000;
    static constexpr float kDownwardFlingSpeed = 2000;
    static constexpr float kTestUserFlingSpeed = 500;

    // Registers the observers; call create() rather than the constructor.
    static std::shared_ptr<PageContainerGestureManager> create(
        const std::shared_ptr<ui::ViewController>& targetViewController);
    explicit PageContainerGestureManager(const std::shared_ptr<ui::ViewController>& target);
    ~PageContainerGestureManager();

    void addGestures();
    void removeGestures();
    // The double tap (the slide show's tap waits for it to fail).
    std::shared_ptr<ui::TapGestureRecognizer> getDoubleTap() const;
    std::shared_ptr<ui::TapGestureRecognizer> singleTapGesture() const { return singleTap_; }
    std::shared_ptr<ui::TapGestureRecognizer> doubleFingerTap() const { return doubleFingerTap_; }
    std::shared_ptr<ui::PanGestureRecognizer> pan() const { return pan_; }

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
    void handleDoubleFingerSingleTap(ui::GestureRecognizer& recognizer);
    void handlePan(ui::PanGestureRecognizer& pan);
    // The decision of an ended pan from its translation and velocity (points per second).
    void handlePanEnded(gfx::Point translation, gfx::Point velocity);
    void showDrawingPanel();
    const std::shared_ptr<MarkPanelManager>& markPanelManager() const { return markPanelManager_; }

    // Whether `recognizer` (one of ours) may take a touch that landed on `touched`.
    bool shouldReceiveTouchOnView(const ui::GestureRecognizer& recognizer,
                                  const std::shared_ptr<ui::View>& touched) const;
    // The two-finger tap works together with another recogniser only when that one sits on a
    // dictionary text view; every other pair works together.
    bool shouldRecognizeSimultaneously(const ui::GestureRecognizer& recognizer,
                                       const ui::GestureRecognizer& other) const;
    // A view that is not a scroll view allows the gesture; a scroll view only when it cannot
    // scroll vertically.
    static bool isAllowScrollViewGesture(const std::shared_ptr<ui::View>& view);

  protected:
    void registerObservers();

    std::weak_ptr<ui::ViewController> targetViewController_;
    std::weak_ptr<ui::ViewController> drawingPanelContainer_;
    std::function<void()> didSingleTapped_;
    std::function<void()> didDoubleTapped_;
    std::function<void()> didDoubleFingerSingleTapped_;

  private:
    std::shared_ptr<ui::TapGestureRecognizer> singleTap_;
    std::shared_ptr<ui::TapGestureRecognizer> doubleFingerTap_;
    std::shared_ptr<ui::TapGestureRecognizer> doubleTap_;
    std::shared_ptr<ui::PanGestureRecognizer> pan_;
    std::shared_ptr<ui::GestureRecognizerDelegate> touchRules_;
    std::weak_ptr<ui::View> gestureView_;
    std::shared_ptr<MarkPanelManager> markPanelManager_;
    std::vector<base::ObserverToken> observers_;
};
