#pragma once
// LoginReturnInfoManager: turns a login answer into the saved identity and the first steps after
// a login. On success it writes the identity in a fixed order (the per-user keys are formed from
// the current user name, so that name comes first), remembers a typed name and password in the
// saved-names list, sets the push alias, feeds the collectors, asks for an app-start event,
// closes the login screen and then tells its delegate whether the user may go on or must change
// the password first. A failure answer shows its "msg" and writes no identity.
//
// The caller makes one manager (shared, since the dismissal's completion holds it weakly) and
// sets the delegate before each use. Main thread.

#include <memory>
#include <optional>
#include <string>

#include "base/Value.h"

namespace ui {
class ViewController;
}
class LoginDelegate;

class LoginReturnInfoManager : public std::enable_shared_from_this<LoginReturnInfoManager> {
  public:
    static std::shared_ptr<LoginReturnInfoManager> create() {
        return std::make_shared<LoginReturnInfoManager>();
    }

    std::shared_ptr<LoginDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<LoginDelegate> delegate) { delegate_ = std::move(delegate); }

    // `answer` is the login answer ("code", "msg", "access_token", "id",
    // "requirePasswordChange"); `snsLogin` says it came from a social account; with a container,
    // the closing step waits for its dismissal.
    void afterLogin_snsLogin_username_password_containerVC_isLoginAfterRegister(
        const base::Value& answer, bool snsLogin, const std::optional<std::string>& username,
        const std::optional<std::string>& password,
        const std::shared_ptr<ui::ViewController>& containerVC, bool isLoginAfterRegister);

    // The closing step: notifyModifyPassword with "msg" when the answer requires a new password,
    // else didLoginSucceed.
    void actionsAfterContainerVCDismissed(const base::Value& answer);

  private:
    std::weak_ptr<LoginDelegate> delegate_;
};
