#pragma once
// MigrateManager: moves the stores of earlier app versions into the current folder layout. The
// factory offers it; the moves themselves are added with the migration of old stores.

class MigrateManager {
  public:
    virtual ~MigrateManager() = default;
    // Whether anything of an earlier layout is left to move.
    virtual bool needsMigration() const { return false; }
};
