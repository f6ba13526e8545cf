#pragma once
// TeacherHomeViewController: the teacher edition's home screen. While nobody is logged in (no
// saved user name or access token) it presents the login screen as soon as it is on screen; the
// tabs it builds after a login come with the home screen's own features.

#include <memory>

#include "src/account/LoginViewController.h"
#include "src/shell/HomeViewController.h"

class TeacherHomeViewController : public HomeViewController, public LoginViewControllerDelegate {
  public:
    std::string className() const override { return "TeacherHomeViewController"; }
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    ui::InterfaceOrientationMask supportedInterfaceOrientations() const override;

    // Whether a user name and an access token are saved.
    static bool hasSavedLogin();
    // Presents the login screen (cross-dissolve) unless one is already up.
    void showLoginViewController();
    std::shared_ptr<LoginViewController> loginViewController() const { return loginVC_; }

    void loginViewControllerWillDismiss() override;

  private:
    std::shared_ptr<LoginViewController> loginVC_;
};
