#pragma once
// PLEDataCollectorGlobal: the process-wide state of behaviour collection that the shell reads:
// the user id the collector records for (unset while nobody is logged in) and why the next
// logout happens ("logout" or "kicked").

#include <optional>
#include <string>

class PLEDataCollectorGlobal {
public:
    static PLEDataCollectorGlobal& sharedInstance();
    static void resetForTesting();

    const std::optional<std::string>& currentUserId() const { return currentUserId_; }
    void setCurrentUserId(std::optional<std::string> id) { currentUserId_ = std::move(id); }
    const std::string& logoutType() const { return logoutType_; }
    void setLogoutType(std::string type) { logoutType_ = std::move(type); }

private:
    PLEDataCollectorGlobal() = default;
    std::optional<std::string> currentUserId_;
    std::string logoutType_ = "logout";
};
