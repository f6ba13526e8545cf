#pragma once
// LoginViewController: the base of the editions' login screens. The form, the login request and
// the after-login handling grow with the accounts subsystem; the screen already has its final
// place: the home screen presents it when nobody is logged in and hears back through its delegate.

#include <memory>

#include "src/account/LoginDelegate.h"
#include "ui/ViewController.h"

using LoginViewControllerDelegate = LoginDelegate;

class LoginViewController : public ui::ViewController {
  public:
    std::string className() const override { return "LoginViewController"; }
    std::shared_ptr<LoginViewControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<LoginViewControllerDelegate> d) { delegate_ = std::move(d); }

    void viewDidLoad() override;

  private:
    std::weak_ptr<LoginViewControllerDelegate> delegate_;
};
