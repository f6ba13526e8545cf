#pragma once
// ui::Window: the root of a view tree that is shown on the screen. Several windows may exist
// (the main one, overlays); the key window receives typed text and is where overlays go. A
// window shows its root controller's view, filling its bounds. Windows are listed by the
// application (weakly) from creation on.

#include <memory>

#include "ui/RootController.h"
#include "ui/View.h"

namespace ui {

using WindowLevel = double;
inline constexpr WindowLevel WindowLevelNormal = 0;
inline constexpr WindowLevel WindowLevelStatusBar = 1000;
inline constexpr WindowLevel WindowLevelAlert = 2000;

class Window : public View {
  public:
    // A window with the main screen's bounds when `frame` is empty. Hidden until made visible.
    static std::shared_ptr<Window> create(const gfx::Rect& frame = {});
    explicit Window(const gfx::Rect& frame = {});
    ~Window() override;

    std::string className() const override { return "Window"; }

    std::shared_ptr<RootController> rootViewController() const { return rootViewController_; }
    // Replaces the root controller; its view is sized to the bounds and made the bottom subview.
    void setRootViewController(std::shared_ptr<RootController> controller);

    // Shows the window and makes it key.
    void makeKeyAndVisible();
    void makeKeyWindow();
    bool isKeyWindow() const;
    virtual void becomeKeyWindow() {}
    virtual void resignKeyWindow() {}

    WindowLevel windowLevel() const { return windowLevel_; }
    void setWindowLevel(WindowLevel level) { windowLevel_ = level; }

    // The application.
    std::shared_ptr<Responder> nextResponder() const override;

    // Lays out the whole tree (every view marked as needing layout).
    void layoutTree();

  protected:
    void setUp() override;

  private:
    friend class FramePipeline;

    std::shared_ptr<RootController> rootViewController_;
    WindowLevel windowLevel_ = WindowLevelNormal;
    bool layoutScheduled_ = false;  // waiting in the frame pipeline's layout pass
};

}  // namespace ui
