#pragma once
// TeacherHomeViewController: the teacher edition's home screen. While nobody is logged in (no
// saved user name or access token) it presents the login screen as soon as it is on screen; the
// tabs it builds after a login come with the home screen's own features. With a saved login it
// asks for the account information as soon as it is on screen; "MsgLogout" (the service asked for
// a new login) logs out and shows the login screen.

#include <memory>

#include "base/NotificationCenter.h"
#include "src/account/AccountInfoGetterDelegate.h"
#include "src/account/LoginViewController.h"
#include "src/shell/HomeViewController.h"

class AccountInfoGetter;

class TeacherHomeViewController : public HomeViewController,
                                  public LoginViewControllerDelegate,
                                  public AccountInfoGetterDelegate {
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

    // Sends the account-information request (one getter, kept for the screen's life).
    void getAccountInfo();
    const std::shared_ptr<AccountInfoGetter>& accountInfoGetter() const {
        return accountInfoGetter_;
    }
    // A failed request opens the home screen with the values saved earlier, as a finished one does.
    void didAllAccountInfoRequestFinished() override;
    void didAccountInfoRequestFailed() override { didAllAccountInfoRequestFinished(); }

  private:
    std::shared_ptr<LoginViewController> loginVC_;
    std::shared_ptr<AccountInfoGetter> accountInfoGetter_;
    base::ObserverToken logoutToken_;
};
