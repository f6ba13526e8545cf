#pragma once
// PLEDataCollector: records the user's behaviour events. So far it carries the logout: it
// announces "PLEAppDidLogoutNotification" (the session ends) and forgets the current user id.

#include <string>

class PLEDataCollector {
  public:
    PLEDataCollector() = delete;

    // The logout, with why it happened ("logout", "kicked", "switch"); the user info of the
    // notification carries it under "type".
    static void recordUserLogoutByMethod(const std::string& method);

    // Lets CommonGlobal's logout record the collector's logout (set at launch).
    static void registerCommonEnvironment();
};
