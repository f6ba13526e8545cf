#pragma once
// PushManager: this device at the service for push: the device registration, the push tokens
// (kept until the device is registered, then uploaded), binding the logged-in user to the device,
// and the list of unread server notifications. Binding and the notification list go to the service;
// the device registration and token uploads are still only recorded, with the tokens kept here.

#include <cstdint>
#include <optional>
#include <string>

#include "base/Value.h"

class PushManager {
  public:
    PushManager() = delete;
    static void uploadDeviceToken();
    static void uploadAPNSToken(const base::Bytes& token);
    // Empty tokens are ignored.
    static void uploadJPushToken(const std::string& token);
    static constexpr std::int64_t kNotificationListTag = 1001;
    // Fetches the unread server notifications (nothing without an access token) and dispatches
    // them: a verification result posts "MsgDidHasVerify" with the notice (teacher edition),
    // relationship notices "MsgFindNewRelationShip" with their list, course recommendations
    // "MsgTeacherRecommendNewCourse"; "MsgDidGetTeacherRecommendNotification" follows every fetch.
    static void getNotificationList();
    static void handleGetNotificationsFinishedWithObject(const base::Value& answer);
    // Binds the saved user id to this device at the service ("bind"); nothing without a saved user
    // id or an access token.
    static void bindUserAndDevice();
    // Asks the service to unbind the saved user id from this device ("unbind"); nothing without a
    // saved user id or an access token.
    static void unBindUserAndDevice();
    // Lets the account-information step unbind the device when the service asks for a new login
    // (set at launch).
    static void registerAccountHooks();
    static const std::optional<std::string>& keptJPushToken();
    static bool hasAPNSToken();
    static void resetForTesting();
};
