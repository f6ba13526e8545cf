#pragma once
// NoRotateTabBarController: the teacher home screen's tab bar controller. It rotates, but only
// within the home screen's orientations: portrait on phones and in the student edition, landscape
// on tablets.

#include "ui/TabBarController.h"

class NoRotateTabBarController : public ui::TabBarController {
  public:
    std::string className() const override { return "NoRotateTabBarController"; }
    bool shouldAutorotate() const override { return true; }
    ui::InterfaceOrientationMask supportedInterfaceOrientations() const override {
        return homeOrientations();
    }
    // Portrait and upside-down portrait (mask 6) on phones or in the student edition; both
    // landscape orientations (mask 24) otherwise.
    static ui::InterfaceOrientationMask homeOrientations();
};
