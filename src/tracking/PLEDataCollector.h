#pragma once
// PLEDataCollector: records the user's behaviour events. So far it carries the logout: it
// announces "PLEAppDidLogoutNotification" (the session ends) and forgets the current user id.

#include <optional>
#include <string>

class PLEDataCollector {
  public:
    PLEDataCollector() = delete;

    // The logout, with why it happened ("logout", "kicked", "switch"); the user info of the
    // notification carries it under "type".
    static void recordUserLogoutByMethod(const std::string& method);

    // The user's avatar changed to `avatarUrl`: "change_avatar" with the new and the saved old
    // address (read here, so call it before saving the new one).
    static void recordUserChangeAvatarNewAvatar(const std::optional<std::string>& avatarUrl);

    // Lets CommonGlobal's logout record the collector's logout (set at launch).
    static void registerCommonEnvironment();
};
