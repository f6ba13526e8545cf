// PLEDataCollector's profile events.

#include "services/CallRecord.h"
#include "src/Common/CommonInfoPersistenceManager.h"
#include "src/Common/PLECommonTools.h"
#include "src/tracking/PLEDataCollector.h"

void PLEDataCollector::recordUserChangeAvatarNewAvatar(
    const std::optional<std::string>& avatarUrl) {
    const auto old = CommonInfoPersistenceManager::getFigureUrl();
    const base::Value properties = base::Value::dictionary(
        {{"avatar",
          PLECommonTools::dealWithNullString(avatarUrl ? base::Value(*avatarUrl) : base::Value())},
         {"old_avatar",
          PLECommonTools::dealWithNullString(old ? base::Value(*old) : base::Value())}});
    // The behaviour-event pipeline reads its events from this record until its own store lands.
    services::CallRecord::add("PLEDataCollector", "change_avatar", properties);
}
