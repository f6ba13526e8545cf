/*
 * Manages a window's root controller and its key status. A new window starts hidden, and setUp
 * registers it with the application and schedules layout; makeKeyAndVisible later unhides it and
 * takes key status from the previous window. The application records which window is key, so
 * isKeyWindow asks it and no flag is kept here.
 */
#include "ui/Window.h"

#include "gfx/Layer.h"
#include "ui/Application.h"
#include "ui/FramePipeline.h"
#include "ui/MainThread.h"
#include "ui/Screen.h"

namespace ui {

std::shared_ptr<Window> Window::create(const gfx::Rect& frame) {
    return make<Window>(frame);
}

Window::Window(const gfx::Rect& frame)
    : View(frame.isEmpty() ? Screen::mainScreen().bounds() : frame) {
    setHidden(true);
}

Window::~Window() = default;

void Window::setUp() {
    View::setUp();
    Application::sharedApplication().registerWindow(sharedAs<Window>());
    FramePipeline::shared().scheduleLayout(*this);
}

void Window::setRootViewController(std::shared_ptr<RootController> controller) {
    UI_ASSERT_MAIN_THREAD();
    if (controller == rootViewController_) return;
    if (auto old = rootViewController_) {
        // The old controller is told, and its view removed, while rootViewController() still
        // returns it. A null new controller stops after this, leaving the window without a root.
        old->willStopBeingRootOfWindow(*this);
        if (auto v = old->rootView()) v->removeFromSuperview();
    }
    rootViewController_ = std::move(controller);
    if (!rootViewController_) return;
    rootViewController_->willBecomeRootOfWindow(*this);
    if (auto v = rootViewController_->rootView()) {
        v->setFrame(bounds());
        v->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
        insertSubview_atIndex(v, 0);
    }
    rootViewController_->didBecomeRootOfWindow(*this);
}

void Window::makeKeyAndVisible() {
    UI_ASSERT_MAIN_THREAD();
    setHidden(false);
    FramePipeline::shared().scheduleLayout(*this);
    makeKeyWindow();
}

void Window::makeKeyWindow() {
    auto& app = Application::sharedApplication();
    auto self = sharedAs<Window>();
    auto old = app.keyWindow();
    if (old == self) return;
    // During resignKeyWindow the application still reports the old window as key; by
    // becomeKeyWindow it has been given this one.
    if (old) old->resignKeyWindow();
    app.setKeyWindow(self);
    becomeKeyWindow();
}

bool Window::isKeyWindow() const {
    return Application::sharedApplication().keyWindow().get() == this;
}

std::shared_ptr<Responder> Window::nextResponder() const {
    if (auto c = owningController()) return c;
    return Application::shared();
}

void Window::layoutTree() {
    layoutIfNeeded();
}

}  // namespace ui
