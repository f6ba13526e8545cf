#pragma once
// StudentMigrateManager: the migration of old stores for the student edition: besides the common
// database it moves the student database and the word-list database of the first layout, and the
// old cached-info folder into the user's infoFile folder.

#include "src/storage/MigrateManager.h"

class StudentMigrateManager : public MigrateManager {
  public:
    void migrateSqliteDb() override;
    void migrateInfoFiles() override;
    void migrateUserInfoFile();
};
