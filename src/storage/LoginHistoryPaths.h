#pragma once
// LoginHistoryPaths: where the account folder above keeps the saved-login history, so that the
// migration of old stores (MigrateManager) can move it: the old place (directly in Documents) and
// the present one (in the host folder). The account folder implements it and installs it at
// launch (UserLoginInfoCacheManager::registerLoginHistoryPaths). With none installed the history
// is not moved.

#include <optional>
#include <string>

#include "base/Installed.h"

class LoginHistoryPaths : public base::Installed<LoginHistoryPaths> {
  public:
    virtual std::optional<std::string> oldLoginHistoryPath() = 0;
    virtual std::optional<std::string> loginHistoryPath() = 0;
};
