#pragma once
// ui::SplitViewController: a primary (master) controller in a column on the left and a
// secondary (detail) controller filling the rest, separated by a hairline. Either child can be
// replaced; the one that leaves disappears and the new one appears when the split view is on
// screen. The display mode decides whether the primary column shows: automatic shows it in
// landscape and hides it in portrait; on phones only the primary shows.

#include <memory>
#include <vector>

#include "ui/ViewController.h"

namespace ui {

class SplitViewController;

enum class SplitViewControllerDisplayMode {
    Automatic = 0,
    PrimaryHidden = 1,
    AllVisible = 2,
    PrimaryOverlay = 3
};

class SplitViewControllerDelegate {
  public:
    virtual ~SplitViewControllerDelegate() = default;
    virtual void splitViewController_willChangeToDisplayMode(SplitViewController&,
                                                             SplitViewControllerDisplayMode) {}
};

class SplitViewController : public ViewController {
  public:
    static constexpr double kDefaultPrimaryWidth = 320;

    static std::shared_ptr<SplitViewController> create();
    std::string className() const override { return "SplitViewController"; }

    // [primary, secondary]; a missing one is nullptr.
    std::vector<std::shared_ptr<ViewController>> viewControllers() const;
    void setViewControllers(std::vector<std::shared_ptr<ViewController>> vcs);
    std::shared_ptr<ViewController> masterViewController() const { return master_; }
    std::shared_ptr<ViewController> detailViewController() const { return detail_; }
    void setMasterViewController(std::shared_ptr<ViewController> vc);
    void setDetailViewController(std::shared_ptr<ViewController> vc);
    void showViewController_sender(std::shared_ptr<ViewController> vc) {
        setMasterViewController(std::move(vc));
    }
    void showDetailViewController_sender(std::shared_ptr<ViewController> vc) {
        setDetailViewController(std::move(vc));
    }

    SplitViewControllerDisplayMode preferredDisplayMode() const { return preferredMode_; }
    void setPreferredDisplayMode(SplitViewControllerDisplayMode mode);
    // The mode in effect (never Automatic).
    SplitViewControllerDisplayMode displayMode() const;
    bool isCollapsed() const;

    // Width of the primary column: the fraction of the width when set (0..1), kept within the
    // minimum and maximum; 320 by default.
    double preferredPrimaryColumnWidthFraction() const { return fraction_; }
    void setPreferredPrimaryColumnWidthFraction(double f);
    double minimumPrimaryColumnWidth() const { return minWidth_; }
    void setMinimumPrimaryColumnWidth(double w);
    double maximumPrimaryColumnWidth() const { return maxWidth_; }
    void setMaximumPrimaryColumnWidth(double w);
    double primaryColumnWidth() const;

    std::shared_ptr<SplitViewControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<SplitViewControllerDelegate> d) { delegate_ = std::move(d); }

    InterfaceOrientationMask supportedInterfaceOrientations() const override;
    bool shouldAutomaticallyForwardAppearanceMethods() const override { return false; }

    SplitViewController();
    ~SplitViewController() override;

  protected:
    void loadView() override;
    void layoutChildViews() override;
    std::vector<std::shared_ptr<ViewController>> appearanceForwardTargets() const override;

  private:
    void replace(std::shared_ptr<ViewController>& slot, std::shared_ptr<ViewController> vc);
    void install(const std::shared_ptr<ViewController>& vc);
    bool shows(const std::shared_ptr<ViewController>& vc) const;

    std::shared_ptr<ViewController> master_;
    std::shared_ptr<ViewController> detail_;
    std::shared_ptr<View> divider_;
    std::weak_ptr<SplitViewControllerDelegate> delegate_;
    SplitViewControllerDisplayMode preferredMode_ = SplitViewControllerDisplayMode::Automatic;
    double fraction_ = 0;
    double minWidth_ = 0;
    double maxWidth_ = 1e9;
};

}  // namespace ui
