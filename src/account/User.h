#pragma once
// User: the logged-in user's record: nickname, login name and the chat account. A plain record
// that the account-information step fills after login.

#include <string>

#include "base/Value.h"

class User : public base::Object {
  public:
    std::string nickName;
    std::string name;
    std::string easemob_username;
    std::string easemob_password;
};
