/*
 * Builds the two-pane settings screen with both panes set to stay visible, brings the status bar
 * back at every appearance and keeps the screen to landscape.
 */
#include "src/settings/SplitSettingViewController.h"

#include "src/Common/tools/PLECommonTools.h"
#include "src/settings/SettingDetailViewController.h"
#include "src/settings/SettingTableViewController.h"
#include "ui/NavigationController.h"

std::shared_ptr<SplitSettingViewController> SplitSettingViewController::create() {
    auto split = ui::ViewController::make<SplitSettingViewController>();
    auto detail = ui::NavigationController::create(SettingDetailViewController::create());
    auto menu = ui::NavigationController::create(SettingTableViewController::create());
    split->setPreferredDisplayMode(ui::SplitViewControllerDisplayMode::AllVisible);
    // The order decides the sides: the first controller is the primary pane, so the menu leads
    // although the detail is created before it.
    split->setViewControllers({menu, detail});
    return split;
}

void SplitSettingViewController::viewWillAppear(bool animated) {
    ui::SplitViewController::viewWillAppear(animated);
    PLECommonTools::showStatusBar();
}

ui::InterfaceOrientationMask SplitSettingViewController::supportedInterfaceOrientations() const {
    return ui::OrientationMask::Landscape;
}
