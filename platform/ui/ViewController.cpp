/*
 * Drives a controller through its life: loading its view on first use, laying out, appearing and
 * disappearing, holding children, turning the interface, and presenting and dismissing other
 * controllers. Appearance is a four-state machine moved by begin/end pairs; window roots,
 * containment, presentation and dismissal all use the same pair, and each step is passed on to the
 * children whose views are inside. A presentation is stored on the caller's outermost ancestor,
 * which holds the presented controller strongly while that one points back weakly. Presenting and
 * dismissing both send the begin events and arrange the views first, then leave the end events,
 * clean-up and completion to one shared closure, run at once or when the animation is over.
 */
#include "ui/ViewController.h"

#include <algorithm>
#include <functional>
#include <map>
#include <vector>

#include "base/RunLoop.h"
#include "ui/Application.h"
#include "ui/MainThread.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/PopoverController.h"
#include "ui/PresentationController.h"
#include "ui/Screen.h"
#include "ui/SplitViewController.h"
#include "ui/TabBarController.h"
#include "ui/TabBarItem.h"
#include "ui/View.h"
#include "ui/ViewControllerAnimatedTransitioning.h"
#include "ui/ViewControllerContextTransitioning.h"
#include "ui/ViewControllerTransitionCoordinator.h"
#include "ui/ViewControllerTransitioningDelegate.h"
#include "ui/Window.h"

namespace ui {

namespace {

// The view a controller makes by default: its layout pass runs the controller's layout hooks.
class ControllerView : public View {
  public:
    using View::View;
    // Answers the base class's name, so code that asks for class names sees no difference from a
    // plain view.
    std::string className() const override { return "View"; }
    void layoutSubviews() override {
        View::layoutSubviews();
        // The owner is held weakly and as a Responder, so a view whose controller is gone, or
        // whose owner is some other responder, only does its own layout.
        if (auto c = std::dynamic_pointer_cast<ViewController>(owningController()))
            c->runLayoutPass();
    }
    // Containers place bars by where they sit in the window (the status bar), so they place
    // their children again on arrival.
    void didMoveToWindow() override {
        View::didMoveToWindow();
        // The hook does not say which way the view moved; having no window means it has just left
        // one, and there is nothing to place.
        if (!window()) return;
        if (auto c = std::dynamic_pointer_cast<ViewController>(owningController()))
            c->relayoutChildViews();
    }
};

// Asked on each call rather than cached, so the answer follows the current device profile.
bool isPad() {
    return DeviceProfile::current().isPad();
}

}  // namespace

std::shared_ptr<ViewController> ViewController::create() {
    return make<ViewController>();
}

ViewController::ViewController() = default;

ViewController::~ViewController() {
    // The superview holds the view strongly, so the view can outlive its controller and must stop
    // naming it as owner.
    if (view_) view_->setOwningController({});
}

// ---- The view ----

std::shared_ptr<View> ViewController::makeDefaultView() {
    // Starts at full screen size; the mask then makes it follow its container's size changes with
    // fixed margins.
    auto v = View::make<ControllerView>(Screen::mainScreen().bounds());
    v->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    return v;
}

void ViewController::loadView() {
    auto v = makeDefaultView();
    v->setBackgroundColor(gfx::Color::white());
    setView(v);
}

// Loads on first use. The view is stored before viewDidLoad runs, so that hook can call view()
// without starting a second load. A loadView override must store its view with setView before it
// calls view(), because until then view_ is null and the load would begin again. An override that
// stores nothing gets the default view, without the white background that the base loadView adds.
std::shared_ptr<View> ViewController::view() {
    if (!view_) {
        loadView();
        if (!view_) setView(makeDefaultView());
        viewDidLoad();
    }
    return view_;
}

void ViewController::setView(std::shared_ptr<View> view) {
    // Setting the same view again changes nothing. Setting null drops the view, and the next
    // view() call loads a new one and runs viewDidLoad again. The old view loses its owner but is
    // not taken out of its superview here.
    if (view_ == view) return;
    if (view_) view_->setOwningController({});
    view_ = std::move(view);
    if (view_) view_->setOwningController(sharedAs<Responder>());
}

void ViewController::runLayoutPass() {
    // The children are placed between the two hooks, so an override of the first can still affect
    // their layout and an override of the second runs after it.
    viewWillLayoutSubviews();
    layoutChildViews();
    viewDidLayoutSubviews();
}

// ---- Appearance ----

void ViewController::beginAppearanceTransition(bool isAppearing, bool animated) {
    // A hook may drop the last outside reference to this controller; the local one keeps it alive
    // until the method returns. The end method does the same.
    auto keep = sharedAs<ViewController>();
    if (isAppearing) {
        // A repeated begin in the same direction is ignored, so callers need not check the state.
        // A begin in the opposite direction is accepted before the end: from Appearing it goes
        // straight to Disappearing, and the next end then reports viewDidDisappear without a
        // viewDidAppear in between.
        if (appearState_ == AppearState::Appeared || appearState_ == AppearState::Appearing) return;
        loadViewIfNeeded();
        appearState_ = AppearState::Appearing;
        // Remembered because the end call takes no argument; the did-hooks get the same flag as
        // the will-hooks.
        appearAnimated_ = animated;
        viewWillAppear(animated);
    } else {
        if (appearState_ == AppearState::Disappeared || appearState_ == AppearState::Disappearing)
            return;
        appearState_ = AppearState::Disappearing;
        appearAnimated_ = animated;
        viewWillDisappear(animated);
    }
    // The controller's own hook has run by now, so a parent hears of the change before its
    // children do.
    forwardAppearanceToChildren(true, isAppearing, animated);
}

// Closes whichever transition is open, and does nothing when none is. Callers rely on that: the
// end of a presentation calls this on the presenter even when its view stayed in place and no
// begin was sent to it. The state changes before the hook runs, so the hook sees the final one.
void ViewController::endAppearanceTransition() {
    auto keep = sharedAs<ViewController>();
    if (appearState_ == AppearState::Appearing) {
        appearState_ = AppearState::Appeared;
        viewDidAppear(appearAnimated_);
    } else if (appearState_ == AppearState::Disappearing) {
        appearState_ = AppearState::Disappeared;
        viewDidDisappear(appearAnimated_);
    } else {
        return;
    }
    // For an end the last two arguments are not read; each child remembers its own direction and
    // flag.
    forwardAppearanceToChildren(false, false, false);
}

// Picks the children whose views are loaded and lie inside this controller's view. It reads the
// stored views directly, so a child not yet shown is not made to load. The result holds its own
// strong references, so hooks may add or remove children while the caller walks it.
std::vector<std::shared_ptr<ViewController>> ViewController::appearanceForwardTargets() const {
    std::vector<std::shared_ptr<ViewController>> out;
    if (!shouldAutomaticallyForwardAppearanceMethods() || !view_) return out;
    for (auto& c : children_)
        if (c->view_ && c->view_->isDescendantOfView(view_.get())) out.push_back(c);
    return out;
}

void ViewController::forwardAppearanceToChildren(bool begin, bool isAppearing, bool animated) {
    if (!begin) {
        // Ends go to the children that got the begin, even if they moved since.
        auto pending = std::move(forwarded_);
        // The list is taken over before any hook runs, so a begin started from a hook records into
        // a fresh list and does not disturb this loop. A moved-from vector has no promised
        // content, hence the clear. The entries are weak, so a child destroyed since its begin is
        // skipped.
        forwarded_.clear();
        for (auto& w : pending)
            if (auto c = w.lock()) c->endAppearanceTransition();
        return;
    }
    // A begin that reverses an unfinished transition starts the list again from the children
    // inside the view now.
    forwarded_.clear();
    for (auto& c : appearanceForwardTargets()) {
        c->beginAppearanceTransition(isAppearing, animated);
        forwarded_.push_back(c);
    }
}

// ---- Identity ----

void ViewController::setTitle(const std::string& title) {
    title_ = title;
    // The navigation item is made here if missing, but the tab bar item is only updated if it
    // exists: tabBarItem() copies title_ when it first makes one, so a later item still gets this
    // title.
    navigationItem()->setTitle(title);
    if (tabBarItem_) tabBarItem_->setTitle(title);
}

void ViewController::setToolbarItems(std::vector<std::shared_ptr<BarButtonItem>> items, bool) {
    // Null entries are dropped so that readers of the list need not test for them. The unnamed
    // flag has no effect here.
    std::erase(items, nullptr);
    toolbarItems_ = std::move(items);
    auto nav = navigationController();
    // Only the controller on top of the stack asks for a reload. A controller nested deeper,
    // inside a child of the navigation controller, is not the top one and just stores its items.
    if (nav && nav->topViewController().get() == this) nav->reloadToolbarItems();
}

std::shared_ptr<NavigationItem> ViewController::navigationItem() {
    if (!navigationItem_) navigationItem_ = std::make_shared<NavigationItem>(title_);
    return navigationItem_;
}

std::shared_ptr<TabBarItem> ViewController::tabBarItem() {
    if (!tabBarItem_) {
        tabBarItem_ = std::make_shared<TabBarItem>();
        tabBarItem_->setTitle(title_);
    }
    return tabBarItem_;
}

void ViewController::setTabBarItem(std::shared_ptr<TabBarItem> item) {
    // Null is accepted: the next tabBarItem() call then makes a new item from the title.
    tabBarItem_ = std::move(item);
    // Only a direct parent is told. A controller inside a navigation controller that is itself a
    // tab does not make the tab bar refresh.
    if (auto tab = std::dynamic_pointer_cast<TabBarController>(parentViewController()))
        tab->tabBarItemsDidChange();
}

// ---- Containment ----

void ViewController::addChildViewController(const std::shared_ptr<ViewController>& child) {
    // Null, the controller itself and an existing child are ignored, so adding twice neither
    // repeats the hook nor duplicates the entry.
    if (!child || child.get() == this) return;
    if (child->parent_.lock().get() == this) return;
    if (child->parentViewController()) {
        // removeFromParentViewController() sends only the did-hook, so the will-hook for leaving
        // the old parent has to come from here.
        child->willMoveToParentViewController(nullptr);
        child->removeFromParentViewController();
    }
    // Only the will-hook is sent on adding. The caller sends didMoveToParentViewController(parent)
    // once the child's view is in place, because that call is what makes a late child appear.
    child->willMoveToParentViewController(this);
    children_.push_back(child);
    child->parent_ = sharedAs<ViewController>();
}

void ViewController::removeFromParentViewController() {
    auto parent = parent_.lock();
    if (!parent) return;
    // The parent's list may hold the last reference, and erasing it would destroy this object
    // halfway through. The same pointer is the value searched for in the list.
    auto keep = sharedAs<ViewController>();
    // A visible child gets both halves of its disappearance now, while it still has its parent.
    // Its view is not removed here; that is left to the caller.
    if (isVisible() && parent->shouldAutomaticallyForwardAppearanceMethods()) {
        beginAppearanceTransition(false, false);
        endAppearanceTransition();
    }
    std::erase(parent->children_, keep);
    parent_.reset();
    didMoveToParentViewController(nullptr);
}

void ViewController::didMoveToParentViewController(ViewController* parent) {
    // A child whose view went into a parent that is on screen appears with it.
    if (!parent || !parent->isVisible() || !parent->shouldAutomaticallyForwardAppearanceMethods())
        return;
    // The child's view must be inside the parent's view before this call. If it is inserted later,
    // this method sends no appearance events for it.
    if (!view_ || !parent->view_ || !view_->isDescendantOfView(parent->view_.get())) return;
    // The parent's own transition may already have reached this child; a visible one is not told
    // again.
    if (isVisible()) return;
    beginAppearanceTransition(true, false);
    endAppearanceTransition();
}

// Finds the nearest ancestor of type T, or null. The search starts at the parent, so a navigation
// controller asking for its navigationController() gets an outer one, not itself.
template <class T>
static std::shared_ptr<T> findAncestor(const ViewController& vc) {
    for (auto p = vc.parentViewController(); p; p = p->parentViewController())
        if (auto t = std::dynamic_pointer_cast<T>(p)) return t;
    return nullptr;
}

std::shared_ptr<NavigationController> ViewController::navigationController() const {
    return findAncestor<NavigationController>(*this);
}
std::shared_ptr<TabBarController> ViewController::tabBarController() const {
    return findAncestor<TabBarController>(*this);
}
std::shared_ptr<SplitViewController> ViewController::splitViewController() const {
    return findAncestor<SplitViewController>(*this);
}

// Climbs containment only, not presentation: a presented controller is the root of its own tree.
// Presentations are recorded on this root, so any child of a container can present or dismiss on
// its behalf.
std::shared_ptr<ViewController> ViewController::rootAncestor() {
    auto vc = sharedAs<ViewController>();
    while (auto p = vc->parentViewController()) vc = p;
    return vc;
}

// ---- Orientation and status bar ----

InterfaceOrientationMask ViewController::supportedInterfaceOrientations() const {
    return isPad() ? OrientationMask::All : OrientationMask::AllButUpsideDown;
}

// Keeps the current orientation if it is supported, else takes the first supported one in the
// order listed. An orientation numbered n is bit 1 << n of the mask, so number 3 is tested with 8.
// A mask with none of the four bits gives the current orientation back.
InterfaceOrientation ViewController::preferredInterfaceOrientationForPresentation() const {
    auto mask = supportedInterfaceOrientations();
    auto current = interfaceOrientation();
    if (mask & (1u << unsigned(current))) return current;
    for (auto o : {InterfaceOrientation::Portrait, InterfaceOrientation::LandscapeLeft,
                   InterfaceOrientation::LandscapeRight, InterfaceOrientation::PortraitUpsideDown})
        if (mask & (1u << unsigned(o))) return o;
    return current;
}

InterfaceOrientation ViewController::interfaceOrientation() const {
    return Application::sharedApplication().statusBarOrientation();
}

namespace {

// The controller that decides for the key window: its root, then what is presented full screen.
std::shared_ptr<ViewController> decidingController() {
    auto w = Application::sharedApplication().keyWindow();
    if (!w) return nullptr;
    auto vc = std::dynamic_pointer_cast<ViewController>(w->rootViewController());
    // On a pad the walk stops below a sheet, popover or custom presentation, since the screen
    // underneath still shows and keeps deciding; elsewhere every style counts as full screen. The
    // style tested is the requested one, not the adapted one stored at presentation.
    while (vc) {
        auto p = vc->presentedViewController();
        if (!p || p.get() == vc.get()) break;
        auto s = p->modalPresentationStyle();
        bool full = s == ModalPresentationStyle::FullScreen ||
                    s == ModalPresentationStyle::CurrentContext || !isPad();
        if (!full) break;
        vc = p;
    }
    return vc;
}

// Visits a controller before its visible children, then what it presents. A hidden child is
// skipped along with everything below it.
void forEachShownController(const std::shared_ptr<ViewController>& vc,
                            const std::function<void(ViewController&)>& fn) {
    if (!vc) return;
    fn(*vc);
    for (auto& c : vc->childViewControllers())
        if (c->isVisible()) forEachShownController(c, fn);
    auto p = vc->presentedViewController();
    // A child also reports what its ancestor presents, so the same controller would be reached
    // several times. The back link names only the tree's root, so it is visited once, from there.
    if (p && p->presentingViewController() == vc) forEachShownController(p, fn);
}

}  // namespace

namespace {

// What `decider` allows in the key window, narrowed by the application delegate.
InterfaceOrientationMask allowedOrientations(const ViewController& decider, Window& window) {
    auto& app = Application::sharedApplication();
    InterfaceOrientationMask mask = decider.supportedInterfaceOrientations();
    if (auto d = app.delegate()) {
        auto allowed = d->application_supportedInterfaceOrientationsForWindow(app, &window);
        // A zero mask from the delegate means no restriction. Otherwise only the common bits
        // remain, and that can be none: 2 & 24 is 0, which callers treat as no orientation
        // allowed.
        if (allowed) mask &= allowed;
    }
    return mask;
}

bool allows(InterfaceOrientationMask mask, InterfaceOrientation o) {
    return mask & (1u << unsigned(o));
}

}  // namespace

// Turns on request, so the deciding controller may refuse through shouldAutorotate().
// orientInterfaceFor() does not ask that, because it turns only when the current orientation is
// not allowed. False also means that the interface already stood that way.
bool ViewController::rotateInterfaceToOrientation(InterfaceOrientation o) {
    auto& app = Application::sharedApplication();
    auto window = app.keyWindow();
    auto decider = decidingController();
    if (!window || !decider || o == InterfaceOrientation::Unknown) return false;
    if (!decider->shouldAutorotate()) return false;
    if (!allows(allowedOrientations(*decider, *window), o)) return false;
    return turnInterfaceTo(o);
}

// Takes the deciding controller as an argument because a presentation calls it before the new
// controller is linked in, when decidingController() would still find the old one. Returns true
// only if the interface was turned.
bool ViewController::orientInterfaceFor(const ViewController& decider) {
    auto& app = Application::sharedApplication();
    auto window = app.keyWindow();
    if (!window) return false;
    const InterfaceOrientationMask mask = allowedOrientations(decider, *window);
    if (!mask || allows(mask, app.statusBarOrientation())) return false;
    InterfaceOrientation target = decider.preferredInterfaceOrientationForPresentation();
    // The preferred orientation may be one the application delegate forbids. Each pass replaces a
    // target that is not allowed by the next candidate: with only LandscapeRight allowed, Portrait
    // becomes LandscapeLeft and then LandscapeRight, which stays. The test after the loop covers a
    // mask with none of the four.
    for (auto o : {InterfaceOrientation::Portrait, InterfaceOrientation::LandscapeLeft,
                   InterfaceOrientation::LandscapeRight, InterfaceOrientation::PortraitUpsideDown})
        if (!allows(mask, target)) target = o;
    return allows(mask, target) && turnInterfaceTo(target);
}

// Performs the whole turn inside this call; the duration is only passed to the hooks and the
// coordinator, and nothing here waits for it. The order matters to the hooks: the first round runs
// in the old orientation, the size round before the windows change, and the last two after the
// windows are laid out.
bool ViewController::turnInterfaceTo(InterfaceOrientation o) {
    auto& app = Application::sharedApplication();
    auto window = app.keyWindow();
    if (!window || o == InterfaceOrientation::Unknown) return false;
    InterfaceOrientation old = app.statusBarOrientation();
    if (old == o) return false;

    constexpr double kDuration = 0.4;
    auto root = std::dynamic_pointer_cast<ViewController>(window->rootViewController());
    forEachShownController(root, [&](ViewController& vc) {
        vc.willRotateToInterfaceOrientation_duration(o, kDuration);
    });
    app.setStatusBarOrientation(o);
    // Read after the orientation is set, because this is handed out as the size being turned to.
    gfx::Rect bounds = Screen::mainScreen().bounds();
    // Lives on the stack, so a controller may use the pointer during the hook but must not keep
    // it.
    ViewControllerTransitionCoordinator coordinator(kDuration);
    forEachShownController(root, [&](ViewController& vc) {
        vc.viewWillTransitionToSize_withTransitionCoordinator(bounds.size, &coordinator);
    });
    for (auto& w : app.windows()) {
        // Resizes windows that fill the screen in either orientation. With new bounds of 1024 by
        // 768, a window of 768 by 1024 matches swapped and gets the new bounds, while one of 300
        // by 200 keeps its frame. Each window is laid out either way.
        if (w->frame().size == bounds.size ||
            w->frame().size == gfx::Size{bounds.size.height, bounds.size.width})
            w->setFrame(bounds);
        w->layoutIfNeeded();
    }
    forEachShownController(root, [&](ViewController& vc) {
        vc.willAnimateRotationToInterfaceOrientation_duration(o, kDuration);
    });
    forEachShownController(root,
                           [&](ViewController& vc) { vc.didRotateFromInterfaceOrientation(old); });
    return true;
}

bool ViewController::attemptRotationToDeviceOrientation() {
    int d = int(DeviceProfile::current().orientation());
    // Other device values have no matching interface orientation, so they leave the interface as
    // it is.
    if (d < 1 || d > 4) return false;
    // Device and interface orientations share their numbers (landscape is swapped by name).
    return rotateInterfaceToOrientation(static_cast<InterfaceOrientation>(d));
}

// Applies the change at once. The answer comes from the key window's deciding controller, which
// need not be this one.
void ViewController::setNeedsStatusBarAppearanceUpdate() {
    auto decider = decidingController();
    if (!decider) return;
    // Style and visibility are followed down separate chains, so a container may leave one to one
    // child and the other to another. A chain ends at the controller that names no child, so a
    // controller must not name itself.
    auto styleVC = decider;
    while (auto c = styleVC->childViewControllerForStatusBarStyle()) styleVC = c;
    auto hiddenVC = decider;
    while (auto c = hiddenVC->childViewControllerForStatusBarHidden()) hiddenVC = c;
    auto& app = Application::sharedApplication();
    app.setStatusBarStyle(styleVC->preferredStatusBarStyle());
    app.setStatusBarHidden(hiddenVC->prefersStatusBarHidden());
}

// ---- Responder chain ----

std::shared_ptr<Responder> ViewController::nextResponder() const {
    // Events climb from the view into its superview first; the parent and the presenter are only
    // used while the view is not in a tree. The stored view is read directly, so asking for the
    // responder does not load it.
    if (view_) {
        if (auto s = view_->superview()) return s;
    }
    if (auto p = parentViewController()) return p;
    if (auto p = presentingViewController()) return p;
    return nullptr;
}

// ---- Window root ----

void ViewController::willBecomeRootOfWindow(Window&) {
    // The begin and the end are separate calls here, so the window can install the view between
    // them; on leaving, both halves are sent together.
    beginAppearanceTransition(true, false);
}
void ViewController::didBecomeRootOfWindow(Window&) {
    endAppearanceTransition();
}
void ViewController::willStopBeingRootOfWindow(Window&) {
    beginAppearanceTransition(false, false);
    endAppearanceTransition();
}

// ---- Presentation ----

std::shared_ptr<PopoverController> ViewController::popoverPresentationController() {
    // Made on first use and then kept, so settings made on it before presenting apply to the
    // popover that presentViewController() shows.
    if (!popover_) {
        popover_ = PopoverController::create(nullptr);
        popover_->attachPresentedController(sharedAs<ViewController>());
    }
    return popover_;
}

// A child without a presentation of its own answers for its ancestors, so every controller in a
// container sees what the container's root presents. presentingViewController() climbs in the same
// way.
std::shared_ptr<ViewController> ViewController::presentedViewController() const {
    if (presented_) return presented_;
    if (auto p = parentViewController()) return p->presentedViewController();
    return nullptr;
}

std::shared_ptr<ViewController> ViewController::presentingViewController() const {
    if (auto p = presenting_.lock()) return p;
    if (auto p = parentViewController()) return p->presentingViewController();
    return nullptr;
}

gfx::Rect ViewController::presentationFrame(ModalPresentationStyle style,
                                            const View& container) const {
    gfx::Rect b = container.bounds();
    switch (style) {
        case ModalPresentationStyle::FormSheet:
            return {b.origin.x + (b.size.width - kFormSheetWidth) / 2,
                    b.origin.y + (b.size.height - kFormSheetHeight) / 2, kFormSheetWidth,
                    kFormSheetHeight};
        // A page sheet has full height and is at most 768 wide, centred: in a 1024-wide window it
        // is 768 wide at x = 128. On a screen narrower than 800 it takes the full width, so a
        // 768-wide screen gives x = 0.
        case ModalPresentationStyle::PageSheet: {
            double w =
                std::min(b.size.width,
                         Screen::mainScreen().bounds().size.width < 800 ? b.size.width : 768.0);
            return {b.origin.x + (b.size.width - w) / 2, b.origin.y, w, b.size.height};
        }
        case ModalPresentationStyle::CurrentContext:
        case ModalPresentationStyle::OverCurrentContext:
            // Covers just the area of the host's own view, converted to the container's
            // coordinates. A host whose view is not in a tree has no such area, so the whole
            // container is used.
            if (view_ && view_->superview())
                return view_->convertRect_toView(view_->bounds(), &container);
            return b;
        default:
            return b;
    }
}

namespace {

// Presentations asked for while the host's presented controller was leaving, by host: each runs
// once that dismissal has ended.
std::map<const ViewController*, std::vector<std::function<void()>>>& presentationsAfterDismissal() {
    // Allocated once and never freed, so it remains usable during static destruction at exit. The
    // host pointers serve as keys only and are not dereferenced.
    static auto* waiting =
        new std::map<const ViewController*, std::vector<std::function<void()>>>();
    return *waiting;
}

}  // namespace

// Presents from the outermost ancestor, whichever controller in the tree was asked. The links and
// style are set first, then the begin events go out, then the view enters the window, and `finish`
// ends it all once the transition is over.
void ViewController::presentViewController(const std::shared_ptr<ViewController>& vc, bool animated,
                                           Completion completion) {
    UI_ASSERT_MAIN_THREAD();
    if (!vc || vc.get() == this) return;
    auto host = rootAncestor();
    // A screen closing with animation (a popover fading out) does not turn away the next one:
    // it comes as soon as the host is free.
    if (host->presented_ && host->presented_->beingDismissed_ && host->presented_ != vc &&
        !vc->presenting_.lock() && !vc->parentViewController()) {
        // The waiting entry does not keep the asking controller alive; if it is gone when its turn
        // comes, the request lapses. The lambda is mutable because it moves the completion out, so
        // it can run only once.
        std::weak_ptr<ViewController> weakSelf = sharedAs<ViewController>();
        presentationsAfterDismissal()[host.get()].push_back(
            [weakSelf, vc, animated, completion = std::move(completion)]() mutable {
                if (auto self = weakSelf.lock())
                    self->presentViewController(vc, animated, std::move(completion));
            });
        return;
    }
    // A request that cannot be met is dropped without running its completion. This also settles
    // several waiting requests: the first takes the host, and the next ones find it occupied.
    if (host->presented_ || vc->presenting_.lock() || vc->parentViewController()) return;
    if (vc == host) return;

    std::shared_ptr<Window> window = host->view_ ? host->view_->window() : nullptr;
    if (!window) window = Application::sharedApplication().keyWindow();

    // The adapted style is used from here on and is stored in effectiveStyle_, so the dismissal
    // undoes what was really shown, even when a sheet became full screen.
    ModalPresentationStyle style = vc->presentationStyle_;
    if (!isPad() &&
        (style == ModalPresentationStyle::FormSheet || style == ModalPresentationStyle::PageSheet ||
         style == ModalPresentationStyle::Popover))
        style = ModalPresentationStyle::FullScreen;
    bool removesPresenter = style == ModalPresentationStyle::FullScreen ||
                            style == ModalPresentationStyle::CurrentContext;
    // Asked for anew at each presentation. For a custom style it decides whether the presenter's
    // view leaves; without one, the presenter stays.
    vc->presentationController_.reset();
    if (style == ModalPresentationStyle::Custom) {
        if (auto d = vc->transitioningDelegate())
            vc->presentationController_ =
                d->presentationControllerForPresentedViewController_presentingViewController_sourceViewController(
                    *vc, *host, *this);
        if (vc->presentationController_)
            removesPresenter = vc->presentationController_->shouldRemovePresentersView();
    }
    // A screen that covers the window opens in an orientation it supports.
    if (window && (removesPresenter || !isPad()) && style != ModalPresentationStyle::Popover)
        orientInterfaceFor(*vc);

    // The links are set before any appearance hook runs, so the hooks see the relationship and a
    // present call from inside one is turned away. The forward link is strong and the back link
    // weak, so the two do not keep each other alive.
    host->presented_ = vc;
    vc->presenting_ = host;
    vc->effectiveStyle_ = style;
    vc->removedPresenterView_ = false;
    vc->beingPresented_ = true;

    if (!window) {
        // Nowhere to show it: keep the relationship so a later window shows the right state.
        vc->beingPresented_ = false;
        if (completion) completion();
        return;
    }

    if (style == ModalPresentationStyle::Popover) {
        auto popover = vc->popoverPresentationController();
        vc->beginAppearanceTransition(true, animated);
        std::weak_ptr<ViewController> weakVc = vc;
        // The popover does its own showing and says when it is done. The presenter stays visible
        // and gets no appearance events.
        popover->showForPresentation(window, animated, [weakVc, completion] {
            auto v = weakVc.lock();
            if (!v) return;
            v->beingPresented_ = false;
            v->endAppearanceTransition();
            if (completion) completion();
        });
        return;
    }

    // The presenter is only told that it disappears when its view will be removed; its
    // viewWillDisappear comes before the new controller's viewWillAppear.
    if (removesPresenter) host->beginAppearanceTransition(false, animated);
    vc->beginAppearanceTransition(true, animated);

    auto view = vc->view();
    gfx::Rect finalFrame = host->presentationFrame(style, *window);
    if (style == ModalPresentationStyle::FormSheet || style == ModalPresentationStyle::PageSheet) {
        // Added before the sheet so that it lies under it and over the presenter. Covering the
        // whole window, it also takes the touches that miss the sheet.
        vc->dimmingView_ = View::create(window->bounds());
        vc->dimmingView_->setBackgroundColor(gfx::Color::black().withAlpha(0.4));
        vc->dimmingView_->setAutoresizingMask(Autoresizing::FlexibleWidth |
                                              Autoresizing::FlexibleHeight);
        window->addSubview(vc->dimmingView_);
    }
    view->setFrame(finalFrame);
    window->addSubview(view);

    std::weak_ptr<ViewController> weakHost = host;
    std::weak_ptr<ViewController> weakVc = vc;
    // Shared because the timer or the animator's context may run it after this method has
    // returned. The references are weak, so a waiting timer keeps neither controller alive. A
    // second call, or one after a completed dismissal, finds beingPresented_ false and does
    // nothing.
    auto finish =
        std::make_shared<std::function<void()>>([weakHost, weakVc, removesPresenter, completion] {
            auto h = weakHost.lock();
            auto v = weakVc.lock();
            if (!h || !v || !v->beingPresented_) return;
            v->beingPresented_ = false;
            if (removesPresenter && h->view_ && h->view_->superview()) {
                auto super = h->view_->superview();
                const auto& subs = super->subviews();
                // The presenter's view leaves only now, so it stayed visible behind the
                // transition. Its superview and index are noted before the removal so that the
                // dismissal can put it back: in a window holding A, presenter, new view, the index
                // is 1.
                h->presenterViewSuperview_ = super;
                h->presenterViewIndex_ =
                    std::size_t(std::find(subs.begin(), subs.end(), h->view_) - subs.begin());
                h->view_->removeFromSuperview();
                v->removedPresenterView_ = true;
            }
            h->endAppearanceTransition();
            v->endAppearanceTransition();
            if (completion) completion();
        });

    std::shared_ptr<ViewControllerAnimatedTransitioning> animator;
    if (style == ModalPresentationStyle::Custom) {
        if (auto d = vc->transitioningDelegate())
            animator =
                d->animationControllerForPresentedController_presentingController_sourceController(
                    *vc, *host, *this);
    }
    if (!animated) {
        (*finish)();
    } else if (animator) {
        // The animator has to report its end through the context, since that is what runs
        // `finish`; no timer stands in for it. The closure holds the animator, which keeps it
        // alive until then.
        auto ctx = std::make_shared<ViewControllerContextTransitioning>(
            window, host, vc, true, finalFrame, [finish, animator](bool completed) {
                (*finish)();
                animator->animationEnded(completed);
            });
        animator->animateTransition(ctx);
    } else {
        // The new view is already in the window at its final frame. Fades and slides therefore set
        // a start value outside the block and the final one inside it; flips and curls need no
        // changes of their own, hence the empty block.
        switch (vc->transitionStyle_) {
            case ModalTransitionStyle::CrossDissolve:
                view->setAlpha(0);
                View::animate(kModalTransitionDuration, [view] { view->setAlpha(1); });
                break;
            case ModalTransitionStyle::FlipHorizontal:
                View::transitionWithView(window, kModalTransitionDuration,
                                         AnimationOption::TransitionFlipFromRight, {});
                break;
            case ModalTransitionStyle::PartialCurl:
                View::transitionWithView(window, kModalTransitionDuration,
                                         AnimationOption::TransitionCurlUp, {});
                break;
            case ModalTransitionStyle::CoverVertical: {
                gfx::Rect start = finalFrame;
                // Starts just below the window: with a height of 1024 the view slides from y =
                // 1024 up to its final position.
                start.origin.y = window->bounds().size.height;
                view->setFrame(start);
                View::animate(kModalTransitionDuration,
                              [view, finalFrame] { view->setFrame(finalFrame); });
                break;
            }
        }
        // The end is timed by the run loop rather than by the animation's completion, so it still
        // comes if the animation is removed early.
        base::RunLoop::main().postDelayed(kModalTransitionDuration, [finish] { (*finish)(); });
    }
}

void ViewController::dismissViewControllerAnimated(bool animated, Completion completion) {
    UI_ASSERT_MAIN_THREAD();
    auto host = rootAncestor();
    // What this tree presents goes first; only if it presents nothing does it leave itself. If A
    // presents B and B presents C, calling this on B removes C, and calling it again afterwards
    // removes B. With nothing to dismiss the completion runs at once.
    if (host->presented_) return host->dismissPresented(animated, std::move(completion));
    if (auto presenter = host->presenting_.lock())
        return presenter->dismissPresented(animated, std::move(completion));
    if (completion) completion();
}

// Runs on the presenter. A call made while the same controller is already leaving returns without
// running its completion.
void ViewController::dismissPresented(bool animated, Completion completion) {
    auto vc = presented_;
    if (!vc || vc->beingDismissed_) return;
    auto keep = sharedAs<ViewController>();
    // The presented controller and everything presented on top of it leave together; only the
    // topmost one is seen leaving.
    std::vector<std::shared_ptr<ViewController>> chain{vc};
    while (chain.back()->presented_ && chain.size() < 64) chain.push_back(chain.back()->presented_);
    // The chain runs from the controller presented here to the topmost: if this one presents B and
    // B presents C, it is B, C and the top is C. The limit of 64 ends the walk even if the links
    // formed a ring.
    auto top = chain.back();
    bool restorePresenter = vc->removedPresenterView_;
    ModalPresentationStyle topStyle = top->effectiveStyle_;
    for (auto& c : chain) c->beingDismissed_ = true;

    std::weak_ptr<ViewController> weakHost = keep;
    // Holds the chain strongly, because the links that kept those controllers alive are cleared
    // inside and their end events are still to come. The flag test makes a second call harmless.
    auto finish =
        std::make_shared<std::function<void()>>([weakHost, chain, restorePresenter, completion] {
            auto h = weakHost.lock();
            if (!h || !chain.front()->beingDismissed_) return;
            for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
                auto& c = *it;
                // A popover's view is left to its popover controller. Alpha returns to 1 because a
                // cross-dissolve faded the view to 0 and the controller may be presented again.
                if (c->effectiveStyle_ != ModalPresentationStyle::Popover && c->view_) {
                    c->view_->removeFromSuperview();
                    c->view_->setAlpha(1);
                }
                if (c->dimmingView_) c->dimmingView_->removeFromSuperview();
                c->dimmingView_.reset();
                c->presented_.reset();
                c->presenting_.reset();
                // Clearing beingPresented_ too makes a presentation's end that is still waiting on
                // its timer do nothing.
                c->beingDismissed_ = c->beingPresented_ = false;
                c->removedPresenterView_ = false;
            }
            // The host is free before the end events go out, so a viewDidDisappear or
            // viewDidAppear may present the next controller directly.
            h->presented_.reset();
            for (auto it = chain.rbegin(); it != chain.rend(); ++it)
                (*it)->endAppearanceTransition();
            if (restorePresenter) h->endAppearanceTransition();
            // The screen uncovered takes an orientation it supports again.
            if (restorePresenter) {
                // With the links gone, decidingController() finds the uncovered screen. If the
                // interface did turn, the host's view is fitted to its superview again.
                if (auto decider = decidingController(); decider && orientInterfaceFor(*decider))
                    if (auto super = h->view_ ? h->view_->superview() : nullptr)
                        h->view_->setFrame(super->bounds());
            }
            if (completion) completion();
            auto& waiting = presentationsAfterDismissal();
            if (auto it = waiting.find(h.get()); it != waiting.end()) {
                // Taken out of the map before running, because a waiting request may present and
                // so touch the map again. They run after the completion, so a controller presented
                // there takes the host and the waiting ones are turned away.
                auto next = std::move(it->second);
                waiting.erase(it);
                for (auto& present : next) present();
            }
        });

    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        (*it)->beginAppearanceTransition(false, animated);
    // Controllers under the top one go at once.
    for (auto& c : chain) {
        // Removed now, or the lower screens would show as the top one moves away. Their popovers
        // are hidden without animation for the same reason.
        if (c == top) continue;
        if (c->effectiveStyle_ == ModalPresentationStyle::Popover && c->popover_)
            c->popover_->hideForPresentation(false, {});
        else if (c->view_)
            c->view_->removeFromSuperview();
        if (c->dimmingView_) c->dimmingView_->removeFromSuperview();
    }
    auto view = top->view_;
    std::shared_ptr<Window> window = view ? view->window() : nullptr;
    // The presenter's view goes back before the animation so that it is there as the top view
    // uncovers it.
    if (restorePresenter) {
        beginAppearanceTransition(true, animated);
        auto super = presenterViewSuperview_.lock();
        if (!super && window) super = window;
        if (super && view_) {
            // The saved index is limited to the present number of subviews and then to the leaving
            // view's position, so the presenter lands beneath it. With a saved index of 1 and only
            // the leaving view in the window, 1 is cut to 0.
            std::size_t index = std::min(presenterViewIndex_, super->subviews().size());
            if (view && view->superview() == super) {
                const auto& subs = super->subviews();
                auto pos = std::size_t(std::find(subs.begin(), subs.end(), view) - subs.begin());
                index = std::min(index, pos);
            }
            // The superview may have been resized while this view was out of it, so its old frame
            // is not reused.
            view_->setFrame(super->bounds());
            super->insertSubview_atIndex(view_, index);
        }
    }

    if (topStyle == ModalPresentationStyle::Popover && top->popover_) {
        top->popover_->hideForPresentation(animated, [finish] { (*finish)(); });
        return;
    }

    std::shared_ptr<ViewControllerAnimatedTransitioning> animator;
    if (topStyle == ModalPresentationStyle::Custom) {
        if (auto d = top->transitioningDelegate())
            animator = d->animationControllerForDismissedController(*top);
    }
    // Without a view in a window there is nothing to animate, so the dismissal ends inside this
    // call.
    if (!animated || !view || !window) {
        (*finish)();
    } else if (animator) {
        auto ctx = std::make_shared<ViewControllerContextTransitioning>(
            window, top, keep, true, view_ ? view_->frame() : gfx::Rect{},
            [finish, animator](bool completed) {
                (*finish)();
                animator->animationEnded(completed);
            });
        animator->animateTransition(ctx);
    } else {
        // Each case reverses its presentation: the fade goes to 0, the flip comes from the other
        // side, the curl goes down and the slide ends at the window's height. The view is still in
        // the window afterwards; `finish` removes it.
        switch (top->transitionStyle_) {
            case ModalTransitionStyle::CrossDissolve:
                View::animate(kModalTransitionDuration, [view] { view->setAlpha(0); });
                break;
            case ModalTransitionStyle::FlipHorizontal:
                View::transitionWithView(window, kModalTransitionDuration,
                                         AnimationOption::TransitionFlipFromLeft, {});
                break;
            case ModalTransitionStyle::PartialCurl:
                View::transitionWithView(window, kModalTransitionDuration,
                                         AnimationOption::TransitionCurlDown, {});
                break;
            case ModalTransitionStyle::CoverVertical: {
                gfx::Rect end = view->frame();
                end.origin.y = window->bounds().size.height;
                View::animate(kModalTransitionDuration, [view, end] { view->setFrame(end); });
                break;
            }
        }
        // As when presenting, the clean-up follows the clock and not the animation's own
        // completion.
        base::RunLoop::main().postDelayed(kModalTransitionDuration, [finish] { (*finish)(); });
    }
}

}  // namespace ui
