#pragma once
// MigrateManager: moves what two older folder layouts stored into the present one (the edition
// folder in Documents with a folder per server host and per user; the app data root under
// Application Support):
//   first layout   Documents/<user name> exists and the app data root does not: per-user files
//                  directly in Documents/<user name>, resources and updatable resources under
//                  Library/Caches/data, the login history and the databases directly in Documents;
//   second layout  the app data root exists and the edition folder does not: everything directly
//                  in Documents, downloaded resources in <app data root>/secretResources.
// StudentMigrateManager adds the student databases and the old cached-info folder. migrate() is
// the one entry point; it runs when an edition is applied (at launch and at a switch), for the
// saved user, before anything of that edition writes into its folders; it does nothing for a
// current layout.
//
// No step reports failure: a failed move leaves the old item where it was, except that an old file
// whose new place is already taken is deleted (the new one is the one in use). Moves stay inside
// the sandbox: a path that leads out of it (through a symbolic link, say) is left alone, a folder
// reached through a link is never emptied entry by entry, and nothing is moved into itself.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class MigrateManager {
  public:
    virtual ~MigrateManager() = default;

    // Names never moved out of Documents: the edition folders, the usage-statistics store and
    // the sharing kit's data file.
    static const std::vector<std::string>& omitList();
    static bool shouldBeOmitted(std::string_view name);

    // The second layout when it is recognised, else the first, else nothing.
    void migrate();
    bool needMigratedToIntegrationFromLastMigration() const;    // the second layout
    bool needMigratedToIntegrationFromNoDataMigration() const;  // the first layout

    void migratedToIntegrationFromLastMigration();
    void createFolders();
    void createHostUserFolder();
    void createApplicationSupportFolder();
    void migrateDatabases();
    virtual void migrateSqliteDb();
    virtual void migrateInfoFiles();
    void migrateUserLoginInfoFile();
    void migrateUserStorageInfoFileInDocumentFolder();
    void migrateResourceFiles();
    void migrateUpdatableFiles();

    // Moves a folder as a whole; when its new place exists, its entries one by one. A missing
    // old folder makes the new one (with its parents); an old plain file is left alone.
    static void moveOldFolder_toNewFolder(const std::string& oldPath, const std::string& newPath);
    // Moves a file or folder; when the new place is taken, the old item is deleted.
    static void moveOldFile_toNewFile(const std::string& oldPath, const std::string& newPath);
    static void moveAllFilesFromSourceFolder_destinationFolder(const std::string& source,
                                                               const std::string& destination);
    static void moveAllFilesFromSourceFolder_destinationFolder_omitList(
        const std::string& source, const std::string& destination,
        const std::vector<std::string>& omitList);

    // The saved-login history moves to where the installed LoginHistoryPaths say (not at all
    // without one).
    static void resetForTesting();
};
