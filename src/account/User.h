#pragma once
// User: the logged-in user's record: display name, login name and the chat account. The
// account-information step fills it after every login and start; the teacher global state keeps
// the current one.

#include <optional>
#include <string>

#include "base/Value.h"

class User : public base::Object {
  public:
    // The display name. Reading refreshes it: the saved nickname of the current user, or, when
    // none (or an empty one) is saved, the current login name. A value set directly therefore
    // lasts only until the next read; the saved nickname is what the app shows everywhere.
    const std::optional<std::string>& nickName();
    void setNickName(std::optional<std::string> v) { nickName_ = std::move(v); }
    // The login name as the service gives it ("username").
    const std::optional<std::string>& name() const { return name_; }
    void setName(std::optional<std::string> v) { name_ = std::move(v); }
    // The account at the instant-messaging service.
    const std::optional<std::string>& easemob_username() const { return easemob_username_; }
    void setEasemob_username(std::optional<std::string> v) { easemob_username_ = std::move(v); }
    const std::optional<std::string>& easemob_password() const { return easemob_password_; }
    void setEasemob_password(std::optional<std::string> v) { easemob_password_ = std::move(v); }

  private:
    std::optional<std::string> nickName_;
    std::optional<std::string> name_;
    std::optional<std::string> easemob_username_;
    std::optional<std::string> easemob_password_;
};
