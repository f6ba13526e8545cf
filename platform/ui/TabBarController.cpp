/*
 * Keeps a list of controllers and the index of the one shown, and mirrors both in a tab bar. Taps
 * arrive through the bar's handler at userSelectedIndex, which consults the delegate and then goes
 * through setSelectedIndex, the same path that code takes. That method swaps the views between the
 * begin and end appearance calls, and updateTabBarVisibility then settles the bar and the content
 * frame. setUp has to run before the other methods, since they use tabBar_ without a null check.
 */
#include "ui/TabBarController.h"

#include <algorithm>

#include "ui/MainThread.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/TabBar.h"
#include "ui/TabBarItem.h"

namespace ui {

std::shared_ptr<TabBarController> TabBarController::create() {
    return make<TabBarController>();
}

TabBarController::TabBarController() = default;
TabBarController::~TabBarController() = default;

void TabBarController::setUp() {
    ViewController::setUp();
    gfx::Rect s = Screen::mainScreen().bounds();
    tabBar_ = TabBar::create({0, s.height() - TabBar::kHeight, s.width(), TabBar::kHeight});
    // This controller owns the bar and the bar keeps the handler, so a strong capture would form a
    // cycle and neither would be freed.
    std::weak_ptr<TabBarController> weak = sharedAs<TabBarController>();
    tabBar_->setSelectionHandler([weak](std::size_t i) {
        if (auto tab = weak.lock()) tab->userSelectedIndex(i);
    });
}

void TabBarController::loadView() {
    auto v = makeDefaultView();
    v->setBackgroundColor(gfx::Color::white());
    setView(v);
    v->addSubview(tabBar_);
    // Index 0 puts the content under the bar, which is already a subview.
    if (auto sel = selectedViewController()) v->insertSubview_atIndex(sel->view(), 0);
    layoutChildViews();
}

bool TabBarController::barShouldHide() const {
    if (userHidden_) return true;
    auto nav = std::dynamic_pointer_cast<NavigationController>(selectedViewController());
    if (!nav) return false;
    const auto& stack = nav->viewControllers();
    // The whole stack counts, not just its top: a screen pushed over one that hides the bar keeps
    // the bar hidden.
    return std::any_of(stack.begin(), stack.end(),
                       [](auto& vc) { return vc->hidesBottomBarWhenPushed(); });
}

gfx::Rect TabBarController::contentFrame() const {
    auto v = viewIfLoaded();
    gfx::Rect b = v ? v->bounds() : Screen::mainScreen().bounds();
    if (tabBar_->isHidden()) return b;
    return {b.minX(), b.minY(), b.width(), std::max(0.0, b.height() - TabBar::kHeight)};
}

void TabBarController::layoutChildViews() {
    auto v = viewIfLoaded();
    if (!v) return;
    gfx::Rect b = v->bounds();
    tabBar_->setFrame({b.minX(), b.maxY() - TabBar::kHeight, b.width(), TabBar::kHeight});
    // Going through viewIfLoaded means that layout never forces a child's view to load. A view
    // that is not directly inside v is left alone.
    if (auto sel = selectedViewController();
        sel && sel->isViewLoaded() && sel->viewIfLoaded()->superview() == v)
        sel->viewIfLoaded()->setFrame(contentFrame());
}

void TabBarController::updateTabBarVisibility() {
    // The hidden flag goes first because contentFrame, which the layout uses, reads it.
    tabBar_->setHidden(barShouldHide());
    layoutChildViews();
}

void TabBarController::setTabBarHidden(bool hidden, bool animated) {
    userHidden_ = hidden;
    auto v = viewIfLoaded();
    if (!animated || !v || !isVisible()) return updateTabBarVisibility();
    gfx::Rect b = v->bounds();
    gfx::Rect shown{b.minX(), b.maxY() - TabBar::kHeight, b.width(), TabBar::kHeight};
    gfx::Rect gone = shown.offsetBy(0, TabBar::kHeight);
    auto bar = tabBar_;
    // Showing starts from below the bottom edge, so the bar is unhidden and parked there before
    // the animation. Hiding needs no preparation: the bar has to stay visible while it slides out.
    if (!hidden) {
        bar->setHidden(barShouldHide());
        bar->setFrame(gone);
    }
    std::weak_ptr<TabBarController> weak = sharedAs<TabBarController>();
    View::animate(
        0.3, [bar, hidden, shown, gone] { bar->setFrame(hidden ? gone : shown); },
        [weak, hidden](bool) {
            auto tab = weak.lock();
            // The wish may have changed during the 0.3 seconds, and a completion that no longer
            // matches userHidden_ would cut the newer animation short. The content takes its new
            // frame here, after the slide.
            if (tab && tab->userHidden_ == hidden) tab->updateTabBarVisibility();
        });
}

std::vector<std::shared_ptr<ViewController>> TabBarController::appearanceForwardTargets() const {
    auto sel = selectedViewController();
    auto v = viewIfLoaded();
    // A selected child whose view is outside this view tree gets no forwarded appearance calls.
    if (sel && v && sel->isViewLoaded() && sel->viewIfLoaded()->isDescendantOfView(v.get()))
        return {sel};
    return {};
}

void TabBarController::tabBarItemsDidChange() {
    std::vector<std::shared_ptr<TabBarItem>> items;
    for (auto& vc : controllers_) items.push_back(vc->tabBarItem());
    tabBar_->setItems(items);
    if (auto sel = selectedViewController()) tabBar_->setSelectedItem(sel->tabBarItem());
}

std::shared_ptr<ViewController> TabBarController::selectedViewController() const {
    // The upper check matters while setViewControllers_animated has already replaced controllers_
    // but not yet selected_.
    if (selected_ < 0 || selected_ >= int(controllers_.size())) return nullptr;
    return controllers_[std::size_t(selected_)];
}

void TabBarController::setSelectedViewController(const std::shared_ptr<ViewController>& vc) {
    UI_ASSERT_MAIN_THREAD();
    auto it = std::find(controllers_.begin(), controllers_.end(), vc);
    if (it != controllers_.end()) setSelectedIndex(int(it - controllers_.begin()));
}

void TabBarController::setSelectedIndex(int index) {
    if (index < 0 || index >= int(controllers_.size())) return;
    // The appearance callbacks below may drop the last outside reference to this controller; keep
    // holds it until the method ends.
    auto keep = sharedAs<TabBarController>();
    auto old = selectedViewController();
    selected_ = index;
    auto now = selectedViewController();
    tabBar_->setSelectedItem(now->tabBarItem());
    // Selecting the current tab again just refreshes the bar's selected item, with no appearance
    // calls.
    if (old == now) return;
    bool shown = isVisible() && isViewLoaded();
    // Both begin calls come before the views are swapped and both end calls after it. The answer
    // is taken once, so that each begin is matched by an end.
    if (shown) {
        if (old) old->beginAppearanceTransition(false, false);
        now->beginAppearanceTransition(true, false);
    }
    if (auto v = viewIfLoaded()) {
        if (old && old->viewIfLoaded() && old->viewIfLoaded()->superview() == v)
            old->viewIfLoaded()->removeFromSuperview();
        v->insertSubview_atIndex(now->view(), 0);
    }
    updateTabBarVisibility();
    if (shown) {
        if (old) old->endAppearanceTransition();
        now->endAppearanceTransition();
    }
}

void TabBarController::userSelectedIndex(std::size_t index) {
    if (index >= controllers_.size()) return;
    auto keep = sharedAs<TabBarController>();
    // Held by a shared pointer because the delegate may change the list during these calls.
    auto vc = controllers_[index];
    if (auto d = delegate(); d && !d->tabBarController_shouldSelectViewController(*this, *vc))
        return;
    if (int(index) == selected_) {
        if (auto nav = std::dynamic_pointer_cast<NavigationController>(vc))
            nav->popToRootViewControllerAnimated(true);
    } else {
        setSelectedIndex(int(index));
    }
    // Sent for a repeated tap on the selected tab too. The delegate is fetched again because it
    // may have gone in the meantime.
    if (auto d = delegate()) d->tabBarController_didSelectViewController(*this, *vc);
}

void TabBarController::setViewControllers_animated(std::vector<std::shared_ptr<ViewController>> vcs,
                                                   bool) {
    UI_ASSERT_MAIN_THREAD();
    auto keep = sharedAs<TabBarController>();
    std::vector<std::shared_ptr<ViewController>> clean;
    for (auto& vc : vcs) {
        // Nulls, this controller itself and repeats are dropped, so {A, null, B, A} becomes {A,
        // B}. The order is kept, as it is the order of the tabs.
        if (!vc || vc.get() == this || std::find(clean.begin(), clean.end(), vc) != clean.end())
            continue;
        auto parent = vc->parentViewController();
        if (parent && parent.get() != this) continue;
        clean.push_back(vc);
    }
    auto old = controllers_;
    auto oldSelected = selectedViewController();
    std::vector<std::shared_ptr<ViewController>> removed, added;
    for (auto& vc : old)
        if (std::find(clean.begin(), clean.end(), vc) == clean.end()) removed.push_back(vc);
    for (auto& vc : clean)
        if (std::find(old.begin(), old.end(), vc) == old.end()) added.push_back(vc);
    // The containment calls are split around the switch: leaving controllers hear willMove now and
    // are detached at the end, arriving ones are added now and hear didMove at the end.
    for (auto& vc : removed) vc->willMoveToParentViewController(nullptr);
    for (auto& vc : added) addChildViewController(vc);
    controllers_ = clean;

    // Keep the selected controller when it stays; otherwise the first tab.
    auto it = std::find(controllers_.begin(), controllers_.end(), oldSelected);
    // From {A, B, C} with B selected, the list {C, B} gives 1, {A, C} gives 0 and an empty list
    // gives -1.
    int next =
        it != controllers_.end() ? int(it - controllers_.begin()) : (controllers_.empty() ? -1 : 0);
    tabBarItemsDidChange();
    if (next >= 0) {
        // Switch from the old selection (which may be leaving) to the new one.
        selected_ = -1;
        // With selected_ at -1, setSelectedIndex sees no old controller, so one that is leaving
        // has to go through its disappearance here.
        if (oldSelected && it == controllers_.end()) {
            bool shown = isVisible() && isViewLoaded();
            if (shown) oldSelected->beginAppearanceTransition(false, false);
            if (auto ov = oldSelected->viewIfLoaded(); ov && ov->superview() == viewIfLoaded())
                ov->removeFromSuperview();
            if (shown) oldSelected->endAppearanceTransition();
        } else if (oldSelected) {
            // Makes setSelectedIndex find the same controller before and after, so one that stays
            // gets no appearance calls.
            selected_ = next;  // unchanged
        }
        setSelectedIndex(next);
    } else {
        if (oldSelected) {
            bool shown = isVisible() && isViewLoaded();
            if (shown) oldSelected->beginAppearanceTransition(false, false);
            if (auto ov = oldSelected->viewIfLoaded(); ov && ov->superview() == viewIfLoaded())
                ov->removeFromSuperview();
            if (shown) oldSelected->endAppearanceTransition();
        }
        selected_ = -1;
    }
    for (auto& vc : removed) vc->removeFromParentViewController();
    for (auto& vc : added) vc->didMoveToParentViewController(this);
}

InterfaceOrientationMask TabBarController::supportedInterfaceOrientations() const {
    // Rotation follows the selected child; the base class answers when there is none.
    if (auto sel = selectedViewController()) return sel->supportedInterfaceOrientations();
    return ViewController::supportedInterfaceOrientations();
}

bool TabBarController::shouldAutorotate() const {
    if (auto sel = selectedViewController()) return sel->shouldAutorotate();
    return ViewController::shouldAutorotate();
}

}  // namespace ui
