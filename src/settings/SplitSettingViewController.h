#pragma once
// SplitSettingViewController: the tablet's "我" tab: the settings menu on the left and the
// detail screen on the right, each in a navigation controller of its own.

#include <memory>

#include "ui/SplitViewController.h"

class SplitSettingViewController : public ui::SplitViewController {
  public:
    static std::shared_ptr<SplitSettingViewController> create();
    std::string className() const override { return "SplitSettingViewController"; }

    void viewWillAppear(bool animated) override;
    bool shouldAutorotate() const override { return true; }
    ui::InterfaceOrientationMask supportedInterfaceOrientations() const override;
};
