/*
 * Extends the base migration with the student's own files: each override runs the base step first,
 * then moves the student databases or the cached-info folder from old to new paths.
 */
#include "src/storage/StudentMigrateManager.h"

#include "src/Common/state/PathTools.h"
#include "src/storage/StorageEnvironment.h"
#include "src/storage/StudentStorageWrapper.h"

void StudentMigrateManager::migrateSqliteDb() {
    MigrateManager::migrateSqliteDb();
    const std::string userFolder = StorageEnvironment::userFolder();
    // With no user folder, the target would become "/courseInfo.db" at the root, so the move is
    // skipped.
    if (!userFolder.empty())
        moveOldFile_toNewFile(StudentStorageWrapper::getOldUserDbpath(),
                              userFolder + "/courseInfo.db");
    moveOldFile_toNewFile(StudentStorageWrapper::getOldWordlistDBPath(),
                          StudentStorageWrapper::getWordlistDBPath());
}

void StudentMigrateManager::migrateInfoFiles() {
    MigrateManager::migrateInfoFiles();
    migrateUserInfoFile();
}

void StudentMigrateManager::migrateUserInfoFile() {
    const auto oldFolder = PathTools::getOldCachedInfoFolderPath();
    const auto newFolder = PathTools::getCachedInfoFolderPath();
    // Both paths are optional and are dereferenced only when present.
    if (oldFolder && newFolder) moveOldFolder_toNewFolder(*oldFolder, *newFolder);
}
