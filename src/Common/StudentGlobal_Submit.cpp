/*
 * Returns at once without a saved user id; otherwise notes the call in CallRecord.
 */
#include "src/Common/StudentGlobal.h"

#include "services/CallRecord.h"
#include "src/Common/CommonInfoPersistenceManager.h"

void StudentGlobal::submitCachedInfo() {
    if (CommonInfoPersistenceManager::getSavedUserId().isNilOrNull()) return;
    services::CallRecord::add("StudentGlobal", "submitCachedInfo");
}
