/*
 * Records a submitCachedInfo call, but only while a user id is saved.
 */
#include "src/shell/StudentGlobal.h"

#include "services/CallRecord.h"
#include "src/storage/CommonInfoPersistenceManager.h"

void StudentGlobal::submitCachedInfo() {
    if (CommonInfoPersistenceManager::getSavedUserId().isNilOrNull()) return;
    services::CallRecord::add("StudentGlobal", "submitCachedInfo");
}
