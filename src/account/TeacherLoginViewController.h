#pragma once
// TeacherLoginViewController: the teacher edition's login screen, presented by the teacher home
// screen (cross-dissolve) while nobody is logged in.

#include "src/account/LoginViewController.h"

class TeacherLoginViewController : public LoginViewController {
  public:
    std::string className() const override { return "TeacherLoginViewController"; }
};
