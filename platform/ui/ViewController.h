#pragma once
// ui::ViewController: owns one screen's root view and manages it through its life: the view is
// made on first access (loadView, then viewDidLoad, once), and the controller hears when it is
// about to appear or disappear (as a window's root, pushed or popped, presented or dismissed, a
// tab selected, a child added to a visible parent). Controllers nest (child controllers), and
// present other controllers modally (full screen, form sheet, over the current context, custom
// with an animator, popover). It is a Responder: its view's chain passes through it.
//
// Controllers are made by `ViewController::create()` / `ViewController::make<T>(args...)`,
// which construct and then call the virtual setUp() hook.
//
// Appearance order for a transition from A to B: A viewWillDisappear, B viewWillAppear, then
// (after the animation, on the clock) A viewDidDisappear, B viewDidAppear. Calls are balanced:
// a controller never hears "will appear" twice without a "disappear" between.
//
// Presentation: a controller presents from the root of its parent chain (the nearest one
// without a parent), so a child's presentViewController and a container's are the same thing.
// Full-screen presentations take the presenter's view out of the window until dismissal; form
// sheets (540 x 620, centred, on the tablet; full screen on phones), over-current-context,
// custom and popover styles keep it.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gfx/Geometry.h"
#include "ui/DeviceProfile.h"
#include "ui/Responder.h"
#include "ui/RootController.h"

namespace ui {

class View;
class Window;
class NavigationItem;
class TabBarItem;
class BarButtonItem;
class NavigationController;
class TabBarController;
class SplitViewController;
class PopoverController;
class Storyboard;
class ViewControllerTransitioningDelegate;
class ViewControllerTransitionCoordinator;
class PresentationController;

enum class ModalPresentationStyle {
    FullScreen = 0,
    PageSheet = 1,
    FormSheet = 2,
    CurrentContext = 3,
    Custom = 4,
    OverFullScreen = 5,
    OverCurrentContext = 6,
    Popover = 7,
    None = -1,
};

enum class ModalTransitionStyle {
    CoverVertical = 0,
    FlipHorizontal = 1,
    CrossDissolve = 2,
    PartialCurl = 3,
};

// Edges of the screen a controller's view may extend under (bars).
using RectEdge = std::uint32_t;
namespace RectEdges {
inline constexpr RectEdge None = 0;
inline constexpr RectEdge Top = 1u << 0;
inline constexpr RectEdge Left = 1u << 1;
inline constexpr RectEdge Bottom = 1u << 2;
inline constexpr RectEdge Right = 1u << 3;
inline constexpr RectEdge All = Top | Left | Bottom | Right;
}  // namespace RectEdges

class ViewController : public Responder, public RootController {
  public:
    using Completion = std::function<void()>;

    // The form sheet's size on the tablet.
    static constexpr double kFormSheetWidth = 540;
    static constexpr double kFormSheetHeight = 620;
    // Duration of the built-in modal transitions.
    static constexpr double kModalTransitionDuration = 0.3;

    static std::shared_ptr<ViewController> create();
    template <class T, class... Args>
    static std::shared_ptr<T> make(Args&&... args) {
        auto vc = std::make_shared<T>(std::forward<Args>(args)...);
        static_cast<ViewController*>(vc.get())->setUp();
        return vc;
    }

    ViewController();
    ~ViewController() override;
    ViewController(const ViewController&) = delete;
    ViewController& operator=(const ViewController&) = delete;

    std::string className() const override { return "ViewController"; }

    // ---- The view ----
    // Loads the view on first access.
    std::shared_ptr<View> view();
    void setView(std::shared_ptr<View> view);
    bool isViewLoaded() const { return view_ != nullptr; }
    std::shared_ptr<View> viewIfLoaded() const { return view_; }
    void loadViewIfNeeded() { (void)view(); }
    // Override to make the view (call setView); default: a plain white view of screen size
    // whose layout pass calls viewWillLayoutSubviews / viewDidLayoutSubviews.
    virtual void loadView();
    virtual void viewDidLoad() {}
    virtual void viewWillAppear(bool animated) { (void)animated; }
    virtual void viewDidAppear(bool animated) { (void)animated; }
    virtual void viewWillDisappear(bool animated) { (void)animated; }
    virtual void viewDidDisappear(bool animated) { (void)animated; }
    virtual void viewWillLayoutSubviews() {}
    virtual void viewDidLayoutSubviews() {}
    virtual void didReceiveMemoryWarning() {}

    // Whether the view is on screen, between viewWillAppear and viewWillDisappear.
    bool isAppearing() const { return appearState_ == AppearState::Appearing; }
    bool isVisible() const {
        return appearState_ == AppearState::Appeared || appearState_ == AppearState::Appearing;
    }
    // Drive appearance by hand (containers of their own make use of it). Unbalanced calls are
    // ignored.
    void beginAppearanceTransition(bool isAppearing, bool animated);
    void endAppearanceTransition();
    // Whether appearance calls pass on to child controllers whose views are inside this view
    // (containers that manage their children themselves answer false).
    virtual bool shouldAutomaticallyForwardAppearanceMethods() const { return true; }

    // ---- Identity ----
    const std::string& title() const { return title_; }
    // Also titles the navigation item and the tab bar item.
    virtual void setTitle(const std::string& title);
    std::shared_ptr<NavigationItem> navigationItem();
    std::shared_ptr<TabBarItem> tabBarItem();
    void setTabBarItem(std::shared_ptr<TabBarItem> item);
    // The items the navigation controller's toolbar shows while this controller is on top.
    const std::vector<std::shared_ptr<BarButtonItem>>& toolbarItems() const {
        return toolbarItems_;
    }
    void setToolbarItems(std::vector<std::shared_ptr<BarButtonItem>> items, bool animated = false);
    bool hidesBottomBarWhenPushed() const { return hidesBottomBarWhenPushed_; }
    void setHidesBottomBarWhenPushed(bool hides) { hidesBottomBarWhenPushed_ = hides; }
    std::shared_ptr<Storyboard> storyboard() const { return storyboard_.lock(); }
    void setStoryboard(std::weak_ptr<Storyboard> s) { storyboard_ = std::move(s); }

    // ---- Containment ----
    std::shared_ptr<ViewController> parentViewController() const { return parent_.lock(); }
    const std::vector<std::shared_ptr<ViewController>>& childViewControllers() const {
        return children_;
    }
    // Calls child->willMoveToParentViewController(this) (a child of another parent leaves it
    // first). The caller adds the child's view and then calls child->didMoveToParentViewController.
    void addChildViewController(const std::shared_ptr<ViewController>& child);
    // Calls didMoveToParentViewController(nullptr); the caller calls willMove... first.
    void removeFromParentViewController();
    // Override hooks (call the base): the base of didMove... makes a child that lands in a
    // visible parent appear.
    virtual void willMoveToParentViewController(ViewController* parent) { (void)parent; }
    virtual void didMoveToParentViewController(ViewController* parent);
    // The nearest container of each kind above this controller.
    std::shared_ptr<NavigationController> navigationController() const;
    std::shared_ptr<TabBarController> tabBarController() const;
    std::shared_ptr<SplitViewController> splitViewController() const;

    // ---- Orientation and status bar ----
    virtual InterfaceOrientationMask supportedInterfaceOrientations() const;
    virtual bool shouldAutorotate() const { return true; }
    virtual InterfaceOrientation preferredInterfaceOrientationForPresentation() const;
    InterfaceOrientation interfaceOrientation() const;
    virtual void willRotateToInterfaceOrientation_duration(InterfaceOrientation o,
                                                           double duration) {
        (void)o, (void)duration;
    }
    virtual void willAnimateRotationToInterfaceOrientation_duration(InterfaceOrientation o,
                                                                    double duration) {
        (void)o, (void)duration;
    }
    virtual void didRotateFromInterfaceOrientation(InterfaceOrientation from) { (void)from; }
    virtual void viewWillTransitionToSize_withTransitionCoordinator(
        gfx::Size size, ViewControllerTransitionCoordinator* coordinator) {
        (void)size, (void)coordinator;
    }
    // Turns the interface to the device's orientation when the key window's root controller
    // (through its presented and top controllers) allows it: rotation hooks, status-bar
    // orientation and window sizes. True when the interface turned.
    static bool attemptRotationToDeviceOrientation();
    // The same, to a given orientation (tests and the desktop host).
    static bool rotateInterfaceToOrientation(InterfaceOrientation o);
    // Gives the interface an orientation `decider` supports when the current one is not among
    // them (its preferred orientation for presentation), without asking shouldAutorotate: a
    // screen presented full screen, or uncovered by a dismissal, opens in its own orientation.
    // True when the interface turned.
    static bool orientInterfaceFor(const ViewController& decider);

    virtual StatusBarStyle preferredStatusBarStyle() const { return StatusBarStyle::Default; }
    virtual bool prefersStatusBarHidden() const { return false; }
    // The controller that decides the status bar for this one (containers pass it on).
    virtual std::shared_ptr<ViewController> childViewControllerForStatusBarStyle() const {
        return nullptr;
    }
    virtual std::shared_ptr<ViewController> childViewControllerForStatusBarHidden() const {
        return nullptr;
    }
    // Applies the status bar wishes of the controller on top of the key window.
    void setNeedsStatusBarAppearanceUpdate();

    gfx::Size preferredContentSize() const { return preferredContentSize_; }
    virtual void setPreferredContentSize(gfx::Size size) { preferredContentSize_ = size; }
    RectEdge edgesForExtendedLayout() const { return edgesForExtendedLayout_; }
    void setEdgesForExtendedLayout(RectEdge edges) { edgesForExtendedLayout_ = edges; }
    bool extendedLayoutIncludesOpaqueBars() const { return extendedLayoutIncludesOpaqueBars_; }
    void setExtendedLayoutIncludesOpaqueBars(bool on) { extendedLayoutIncludesOpaqueBars_ = on; }
    bool automaticallyAdjustsScrollViewInsets() const { return adjustsScrollViewInsets_; }
    void setAutomaticallyAdjustsScrollViewInsets(bool on) { adjustsScrollViewInsets_ = on; }
    bool definesPresentationContext() const { return definesPresentationContext_; }
    void setDefinesPresentationContext(bool on) { definesPresentationContext_ = on; }

    // ---- Modal presentation ----
    ModalPresentationStyle modalPresentationStyle() const { return presentationStyle_; }
    void setModalPresentationStyle(ModalPresentationStyle s) { presentationStyle_ = s; }
    ModalTransitionStyle modalTransitionStyle() const { return transitionStyle_; }
    void setModalTransitionStyle(ModalTransitionStyle s) { transitionStyle_ = s; }
    std::shared_ptr<ViewControllerTransitioningDelegate> transitioningDelegate() const {
        return transitioningDelegate_.lock();
    }
    void setTransitioningDelegate(std::weak_ptr<ViewControllerTransitioningDelegate> d) {
        transitioningDelegate_ = std::move(d);
    }
    // The popover settings used when presented with the popover style (made on first use).
    std::shared_ptr<PopoverController> popoverPresentationController();
    // While presented with the custom style: the presentation controller its transitioning
    // delegate handed out (nullptr when it gave none).
    const std::shared_ptr<PresentationController>& presentationController() const {
        return presentationController_;
    }

    // Presents `vc` from the root of this controller's parent chain. Ignored (completion not
    // called) when that controller already presents one or vc is already presented.
    void presentViewController(const std::shared_ptr<ViewController>& vc, bool animated,
                               Completion completion = {});
    // Dismisses what this controller (or its root) presented, with everything above it; called
    // on a presented controller, dismisses that one. The completion runs once it is gone (at
    // once when nothing is presented).
    void dismissViewControllerAnimated(bool animated, Completion completion = {});
    // The controller this one's root presented, if any (a parent's, for a child).
    std::shared_ptr<ViewController> presentedViewController() const;
    // The controller that presented this one or one of its parents.
    std::shared_ptr<ViewController> presentingViewController() const;
    bool isBeingPresented() const { return beingPresented_; }
    bool isBeingDismissed() const { return beingDismissed_; }

    // The top of the chain: parents up to the one without a parent.
    std::shared_ptr<ViewController> rootAncestor();

    // ---- Responder chain ----
    // The view's superview when the view is shown, else the parent or presenting controller.
    std::shared_ptr<Responder> nextResponder() const override;

    // ---- RootController (a window's root) ----
    std::shared_ptr<View> rootView() override { return view(); }
    void willBecomeRootOfWindow(Window& window) override;
    void didBecomeRootOfWindow(Window& window) override;
    void willStopBeingRootOfWindow(Window& window) override;

    // Called by the default view's layout pass: will-layout, layoutChildViews, did-layout.
    void runLayoutPass();
    // Places the children's views again (containers), without the layout hooks.
    void relayoutChildViews() { layoutChildViews(); }

  protected:
    // Second phase of creation (containers build their state here; call the base first).
    virtual void setUp() {}
    // Containers place their children's views here (called in each layout pass and after every
    // change of their children).
    virtual void layoutChildViews() {}
    // The view of a default controller's view; containers use it too.
    std::shared_ptr<View> makeDefaultView();
    // The children that hear this controller's appearance calls: by default those whose views
    // are inside this view (when forwarding automatically); containers name their shown ones.
    virtual std::vector<std::shared_ptr<ViewController>> appearanceForwardTargets() const;

  private:
    // Rotation hooks, status-bar orientation and window sizes for `o`, asking nobody.
    static bool turnInterfaceTo(InterfaceOrientation o);
    enum class AppearState { Disappeared, Appearing, Appeared, Disappearing };

    void forwardAppearanceToChildren(bool begin, bool isAppearing, bool animated);
    // Begin/end calls already passed on that still wait for their end.
    std::vector<std::weak_ptr<ViewController>> forwarded_;
    // The presenter side of presentation and dismissal.
    void dismissPresented(bool animated, Completion completion);
    gfx::Rect presentationFrame(ModalPresentationStyle style, const View& container) const;

    std::shared_ptr<View> view_;
    std::string title_;
    std::shared_ptr<NavigationItem> navigationItem_;
    std::shared_ptr<TabBarItem> tabBarItem_;
    std::vector<std::shared_ptr<BarButtonItem>> toolbarItems_;
    std::weak_ptr<Storyboard> storyboard_;
    std::weak_ptr<ViewController> parent_;
    std::vector<std::shared_ptr<ViewController>> children_;
    AppearState appearState_ = AppearState::Disappeared;
    bool appearAnimated_ = false;
    bool hidesBottomBarWhenPushed_ = false;
    gfx::Size preferredContentSize_;
    RectEdge edgesForExtendedLayout_ = RectEdges::All;
    bool extendedLayoutIncludesOpaqueBars_ = false;
    bool adjustsScrollViewInsets_ = true;
    bool definesPresentationContext_ = false;

    ModalPresentationStyle presentationStyle_ = ModalPresentationStyle::FullScreen;
    ModalTransitionStyle transitionStyle_ = ModalTransitionStyle::CoverVertical;
    std::weak_ptr<ViewControllerTransitioningDelegate> transitioningDelegate_;
    std::shared_ptr<PopoverController> popover_;
    std::shared_ptr<PresentationController> presentationController_;
    std::shared_ptr<ViewController> presented_;
    std::weak_ptr<ViewController> presenting_;
    bool beingPresented_ = false;
    bool beingDismissed_ = false;
    // Where the presenter's view was before a full-screen presentation took it out.
    std::weak_ptr<View> presenterViewSuperview_;
    std::size_t presenterViewIndex_ = 0;
    // On a presented controller: the style in effect and whether the presenter left the window.
    ModalPresentationStyle effectiveStyle_ = ModalPresentationStyle::FullScreen;
    bool removedPresenterView_ = false;
    std::shared_ptr<View> dimmingView_;
};

}  // namespace ui
