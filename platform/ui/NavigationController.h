#pragma once
// ui::NavigationController: a stack of controllers with a navigation bar. Pushing slides the new
// controller in over the old one, popping slides back; each change runs on the clock when
// animated (kTransitionDuration) and at once otherwise. The controllers hear their appearance
// calls in order (old will-disappear, new will-appear, old did-disappear, new did-appear) when
// the navigation controller is on screen, and the delegate hears will-show and did-show.
// Orientation and status-bar wishes are those of the top controller, and the toolbar (when
// shown) holds the top controller's toolbar items.

#include <functional>
#include <memory>
#include <vector>

#include "ui/ViewController.h"

namespace ui {

class NavigationBar;
class NavigationController;
class GestureRecognizer;

class NavigationControllerDelegate {
  public:
    virtual ~NavigationControllerDelegate() = default;
    virtual void navigationController_willShowViewController_animated(NavigationController&,
                                                                      ViewController&,
                                                                      bool animated) {
        (void)animated;
    }
    virtual void navigationController_didShowViewController_animated(NavigationController&,
                                                                     ViewController&,
                                                                     bool animated) {
        (void)animated;
    }
    // 0: ask the top controller.
    virtual InterfaceOrientationMask navigationControllerSupportedInterfaceOrientations(
        NavigationController&) {
        return 0;
    }
};

class NavigationController : public ViewController {
  public:
    static constexpr double kTransitionDuration = 0.35;
    static constexpr double kToolbarHeight = 44;

    static std::shared_ptr<NavigationController> create(
        std::shared_ptr<ViewController> root = nullptr);
    std::string className() const override { return "NavigationController"; }

    // ---- The stack ----
    const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return stack_; }
    void setViewControllers_animated(std::vector<std::shared_ptr<ViewController>> vcs,
                                     bool animated);
    void setViewControllers(std::vector<std::shared_ptr<ViewController>> vcs) {
        setViewControllers_animated(std::move(vcs), false);
    }
    std::shared_ptr<ViewController> topViewController() const;
    // What the user sees: the controller presented from here, else the top one.
    std::shared_ptr<ViewController> visibleViewController() const;

    // Ignored for a controller that is already in a stack or has another parent.
    void pushViewController_animated(const std::shared_ptr<ViewController>& vc, bool animated);
    void pushViewController(const std::shared_ptr<ViewController>& vc, bool animated) {
        pushViewController_animated(vc, animated);
    }
    // nullptr when only the root is left.
    std::shared_ptr<ViewController> popViewControllerAnimated(bool animated);
    // The controllers taken off (empty when vc is not in the stack or already on top).
    std::vector<std::shared_ptr<ViewController>> popToViewController_animated(
        const std::shared_ptr<ViewController>& vc, bool animated);
    std::vector<std::shared_ptr<ViewController>> popToRootViewControllerAnimated(bool animated);
    // True while an animated push or pop runs.
    bool isTransitioning() const { return pending_ != nullptr; }

    // ---- Bars ----
    std::shared_ptr<NavigationBar> navigationBar() const { return bar_; }
    bool isNavigationBarHidden() const { return barHidden_; }
    bool navigationBarHidden() const { return barHidden_; }
    void setNavigationBarHidden(bool hidden) { setNavigationBarHidden_animated(hidden, false); }
    void setNavigationBarHidden_animated(bool hidden, bool animated);
    std::shared_ptr<View> toolbar() const { return toolbar_; }
    bool isToolbarHidden() const { return toolbarHidden_; }
    void setToolbarHidden(bool hidden) { setToolbarHidden_animated(hidden, false); }
    void setToolbarHidden_animated(bool hidden, bool animated);
    // Shows the top controller's toolbar items again (after they changed).
    void reloadToolbarItems();
    // The edge swipe: a pan that begins within kPopEdgeWidth of the left edge drags the top
    // controller aside and pops it when let go past half the width or while still moving right
    // (kPopVelocity). It never begins with only the root on the stack, nor when disabled.
    static constexpr double kPopEdgeWidth = 20;
    static constexpr double kPopVelocity = 300;  // points per second
    std::shared_ptr<GestureRecognizer> interactivePopGestureRecognizer() const {
        return popGesture_;
    }

    std::shared_ptr<NavigationControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<NavigationControllerDelegate> d) { delegate_ = std::move(d); }

    // The frame the top controller's view gets in this view.
    gfx::Rect contentFrameFor(const ViewController& vc) const;

    // ---- Passed to the top controller ----
    InterfaceOrientationMask supportedInterfaceOrientations() const override;
    // Tells the installed RotationQueryListener (when there is one), then answers the top
    // controller's.
    bool shouldAutorotate() const override;
    InterfaceOrientation preferredInterfaceOrientationForPresentation() const override;
    std::shared_ptr<ViewController> childViewControllerForStatusBarStyle() const override {
        return topViewController();
    }
    std::shared_ptr<ViewController> childViewControllerForStatusBarHidden() const override {
        return topViewController();
    }
    bool shouldAutomaticallyForwardAppearanceMethods() const override { return false; }

    NavigationController();
    ~NavigationController() override;

  protected:
    void setUp() override;
    void loadView() override;
    void layoutChildViews() override;
    std::vector<std::shared_ptr<ViewController>> appearanceForwardTargets() const override;

  private:
    struct Transition;
    void transition(std::shared_ptr<ViewController> from, std::shared_ptr<ViewController> to,
                    bool isPush, bool animated,
                    std::vector<std::shared_ptr<ViewController>> removed,
                    std::vector<std::shared_ptr<ViewController>> added);
    void finishTransition();
    void completeRunningTransition();
    void syncBarItems();
    double statusBarInset() const;
    void updateContainerBars();
    void handlePopGesture(GestureRecognizer& gesture);
    void endInteractivePop(bool pop);

    std::vector<std::shared_ptr<ViewController>> stack_;
    std::shared_ptr<NavigationBar> bar_;
    std::shared_ptr<View> statusBackdrop_;
    std::shared_ptr<View> toolbar_;
    std::shared_ptr<GestureRecognizer> popGesture_;
    std::weak_ptr<NavigationControllerDelegate> delegate_;
    // The controller under the top one while the edge swipe drags.
    std::shared_ptr<ViewController> popUnder_;
    std::unique_ptr<Transition> pending_;
    std::uint64_t serial_ = 0;
    bool barHidden_ = false;
    bool toolbarHidden_ = true;
};

}  // namespace ui
