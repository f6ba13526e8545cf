#pragma once
// PushManager: this device at the service for push: the device registration, the push tokens
// (kept until the device is registered, then uploaded), binding the logged-in user to the device,
// and the list of unread server notifications. The device is registered once a run; tokens that
// arrive before that succeeded are kept and uploaded once it has, later ones at once, and every
// accepted upload binds the logged-in user to the device.

#include <cstdint>
#include <optional>
#include <string>

#include "base/Value.h"

class PushManager {
  public:
    PushManager() = delete;
    // Registers this device (its collectors' identifier) at the service.
    static void uploadDeviceToken();
    // Keep a token and upload it once the device is registered: the APNs token as Base64 text
    // (64-character lines), the push client's registration id as it is. Empty tokens are ignored.
    static void uploadAPNSToken(const base::Bytes& token);
    static void uploadJPushToken(const std::string& token);
    // type 0: "APNS_TOKEN", 1: "JPUSH_TOKEN"; nothing before the device registration succeeded
    // in this run, nor for an empty token.
    static void uploadPushTokenWithTokenString_type(const std::string& token, int type);
    static bool hasUploadDeviceToken();
    static const std::string& deviceId();
    static constexpr std::int64_t kNotificationListTag = 1001;
    // Fetches the unread server notifications (nothing without an access token) and dispatches
    // them: a verification result posts "MsgDidHasVerify" with the notice (teacher edition; a
    // passed one also marks the teacher verified), relationship notices "MsgFindNewRelationShip"
    // with their list (a teacher's once his waiting students are known), course recommendations
    // "MsgTeacherRecommendNewCourse"; "MsgDidGetTeacherRecommendNotification" follows every fetch.
    static void getNotificationList();
    static void handleGetNotificationsFinishedWithObject(const base::Value& answer);
    static constexpr std::int64_t kInviteStudentsTag = 1002;
    // The teacher's relationship notices wait for his waiting students: with students waiting
    // ("invite" not empty) they are posted, else their ids are consumed and they are dropped.
    static void getInviteStudents();
    static void handleGetInviteStudents(const base::Value& answer);
    // Marks the new relationship message and posts "MsgFindNewRelationShip" with the notices.
    static void postNewFriendsNotification();
    // Binds the saved user id to this device at the service ("bind"); nothing without a saved user
    // id or an access token.
    static void bindUserAndDevice();
    // Asks the service to unbind the saved user id from this device ("unbind"); nothing without a
    // saved user id or an access token.
    static void unBindUserAndDevice();
    // Installs unBindUserAndDevice as the account folder's DeviceUnbinder: the account-information
    // step's when the service asks for a new login, and the logout's (at launch).
    static void registerDeviceUnbinder();
    static const std::optional<std::string>& keptJPushToken();
    static bool hasAPNSToken();
    static void resetForTesting();
};
