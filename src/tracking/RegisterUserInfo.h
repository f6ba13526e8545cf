#pragma once
// RegisterUserInfo: the nickname and whether an avatar was chosen, kept from a registration until
// the sign-up event is recorded.

#include <optional>
#include <string>

struct RegisterUserInfo {
    std::optional<std::string> nickname;
    bool hasAvatar = false;
};
