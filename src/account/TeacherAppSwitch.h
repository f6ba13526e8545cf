#pragma once
// TeacherAppSwitch: the change to the teacher edition, which the student's entry screen
// (UserEntryViewController) and the student's settings (MySettingViewController) offer. The
// editions are the shell's; it implements this and installs it at launch
// (AppSwitcher::registerTeacherAppSwitch). With none installed the buttons change nothing.

#include "base/Installed.h"

class TeacherAppSwitch : public base::Installed<TeacherAppSwitch> {
  public:
    virtual void switchToTeacherApp() = 0;
};
