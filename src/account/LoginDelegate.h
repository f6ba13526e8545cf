#pragma once
// LoginDelegate: how the home screen hears of a login. Every operation is optional (an empty
// default): a delegate that does not care about one simply does not override it.

#include <string>

class LoginDelegate {
  public:
    virtual ~LoginDelegate() = default;
    // The login succeeded but the service asks for a new password first; `message` is its text.
    virtual void notifyModifyPassword(const std::string& message) { (void)message; }
    // A successful login is about to close the login screen.
    virtual void loginViewControllerWillDismiss() {}
    // The login is complete; the home screen may load the account.
    virtual void didLoginSucceed() {}
};
