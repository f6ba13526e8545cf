#include "src/chat/NotificationReadManager.h"

#include "services/CallRecord.h"

void NotificationReadManager::consumeNotificationsWithArray(const std::optional<base::Value>& ids) {
    services::CallRecord::add("NotificationReadManager", "consumeNotificationsWithArray",
                              ids ? ids->copy() : base::Value());
}

base::Value NotificationReadManager::getNotificationsFromLocal() {
    return base::Value::array();
}
