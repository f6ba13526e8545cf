#pragma once
// NotificationReadManager: which server notifications were read. Consuming marks ids locally and
// reports them; with no ids it reports again those already marked (nothing when there are none).

#include <optional>

#include "base/Value.h"

class NotificationReadManager {
  public:
    NotificationReadManager() = delete;
    static void consumeNotificationsWithArray(const std::optional<base::Value>& ids);
    static base::Value getNotificationsFromLocal();
};
