#pragma once
// PLEDataCollector: records the user's behaviour events. So far it carries the logout: it
// announces "PLEAppDidLogoutNotification" (the session ends) and forgets the current user id;
// and the registration event, handed to the behaviour pipeline's record.

#include <memory>
#include <optional>
#include <string>

class PLEDataCollector {
  public:
    // nullptr while collection is off (CommonGlobal::allowToCollectDatas); otherwise the one
    // collector.
    static std::shared_ptr<PLEDataCollector> sharedInstance();
    // A "track_signup" event under the given id.
    void recordUserRegisterWithUserId(const std::optional<std::string>& userId);

    // The logout, with why it happened ("logout", "kicked", "switch"); the user info of the
    // notification carries it under "type".
    static void recordUserLogoutByMethod(const std::string& method);

    // Lets CommonGlobal's logout record the collector's logout (set at launch).
    static void registerCommonEnvironment();
};
