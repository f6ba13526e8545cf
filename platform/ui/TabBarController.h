#pragma once
// ui::TabBarController: shows one of several controllers at a time, picked with a tab bar along
// the bottom. A user's tap asks the delegate (shouldSelect), switches and tells it (didSelect);
// selecting from code does not ask. On a switch the old controller disappears and the new one
// appears (when the tab bar controller is on screen). Tapping the selected tab of a navigation
// controller pops it to its root. The bar hides while a pushed controller that hides the
// bottom bar is in the selected navigation stack, or when hidden with setTabBarHidden.

#include <memory>
#include <vector>

#include "ui/ViewController.h"

namespace ui {

class TabBar;
class TabBarController;

class TabBarControllerDelegate {
  public:
    virtual ~TabBarControllerDelegate() = default;
    virtual bool tabBarController_shouldSelectViewController(TabBarController&, ViewController&) {
        return true;
    }
    virtual void tabBarController_didSelectViewController(TabBarController&, ViewController&) {}
};

class TabBarController : public ViewController {
  public:
    static std::shared_ptr<TabBarController> create();
    std::string className() const override { return "TabBarController"; }

    const std::vector<std::shared_ptr<ViewController>>& viewControllers() const {
        return controllers_;
    }
    void setViewControllers_animated(std::vector<std::shared_ptr<ViewController>> vcs,
                                     bool animated);
    void setViewControllers(std::vector<std::shared_ptr<ViewController>> vcs) {
        setViewControllers_animated(std::move(vcs), false);
    }
    // -1 when there are no controllers.
    int selectedIndex() const { return selected_; }
    void setSelectedIndex(int index);
    std::shared_ptr<ViewController> selectedViewController() const;
    void setSelectedViewController(const std::shared_ptr<ViewController>& vc);

    std::shared_ptr<TabBar> tabBar() const { return tabBar_; }
    bool isTabBarHidden() const { return userHidden_; }
    void setTabBarHidden(bool hidden, bool animated = false);

    std::shared_ptr<TabBarControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<TabBarControllerDelegate> d) { delegate_ = std::move(d); }

    // A user's tap on tab i (what the bar's buttons do).
    void userSelectedIndex(std::size_t index);
    // Called when a child's tab bar item changed or a child navigation stack changed.
    void tabBarItemsDidChange();
    void updateTabBarVisibility();

    gfx::Rect contentFrame() const;

    InterfaceOrientationMask supportedInterfaceOrientations() const override;
    bool shouldAutorotate() const override;
    std::shared_ptr<ViewController> childViewControllerForStatusBarStyle() const override {
        return selectedViewController();
    }
    std::shared_ptr<ViewController> childViewControllerForStatusBarHidden() const override {
        return selectedViewController();
    }
    bool shouldAutomaticallyForwardAppearanceMethods() const override { return false; }

    TabBarController();
    ~TabBarController() override;

  protected:
    void setUp() override;
    void loadView() override;
    void layoutChildViews() override;
    std::vector<std::shared_ptr<ViewController>> appearanceForwardTargets() const override;

  private:
    bool barShouldHide() const;

    std::vector<std::shared_ptr<ViewController>> controllers_;
    std::shared_ptr<TabBar> tabBar_;
    std::weak_ptr<TabBarControllerDelegate> delegate_;
    int selected_ = -1;
    bool userHidden_ = false;
};

}  // namespace ui
