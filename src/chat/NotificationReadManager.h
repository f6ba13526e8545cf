#pragma once
// NotificationReadManager: which server notifications were seen and consumed, per user, in
// "notification.plist" (one {id: state} entry per id, in the order first recorded: "N" seen, "T"
// a seen course recommendation, "Y" consumed here but not yet confirmed by the service), and the
// applications of the last fetch in "notifications.plist".
//
// Consuming marks the ids "Y" and reports them to the service; with no ids it reports again those
// still "Y" (nothing when there are none). A confirmed report clears exactly the ids it carried:
// ids marked after it left wait for their own confirmation. A newer report replaces a running one,
// whose ids stay "Y" for the next resend.

#include <optional>
#include <string>
#include <vector>

#include "base/Value.h"

class NotificationReadManager {
  public:
    NotificationReadManager() = delete;
    static void consumeNotificationsWithArray(const std::optional<base::Value>& ids);

    static void saveNotificationIdToLocal(const std::string& id);
    static void saveTeacherRecommendNotificationIdToLocal(const std::string& id);
    static void saveNotificationIdToLocal_value(const std::string& id, const std::string& value);
    // The state entries; nil without a file.
    static base::Value getAllNotifications();
    static bool notificationIdHasExists(const std::string& id);
    static bool notificationIdHasConsume(const std::string& id);
    static base::Value getAllConsumeNotifications();
    // Removes the "Y" entries of these ids.
    static void removeReadedNotifications(const std::vector<std::string>& ids);
    static void saveNotificationsToLocal(const base::Value& states);
    // The cached applications of the last fetch.
    static void saveNotificationArrayToLocal(const base::Value& notifications);
    static base::Value getNotificationsFromLocal();

    static void resetForTesting();
};
