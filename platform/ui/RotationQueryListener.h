#pragma once
// ui::RotationQueryListener: hears every time any navigation controller is asked whether to
// rotate, before the top controller answers and whatever it answers: the app announces rotation
// queries this way. One for the process (a later one replaces it), installed by the app at
// launch; removed by the test reset. Main thread.

#include "base/Installed.h"

namespace ui {

class NavigationController;

class RotationQueryListener : public base::Installed<RotationQueryListener> {
  public:
    virtual void rotationQueried(const NavigationController& asked) = 0;
};

}  // namespace ui
