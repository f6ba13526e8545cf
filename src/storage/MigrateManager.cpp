/*
 * Recognises which older folder layout is on the device by looking at which folders exist, and
 * moves its contents to the present places. migrate() picks the layout and runs its steps, which
 * take their old and new paths from PathTools, CommonStorageWrapper and LoginHistoryPaths. The
 * steps end in a few move helpers that resolve links, check both ends against the sandbox and then
 * move, merge or delete. No state is kept between runs: the folders themselves tell whether there
 * is work left.
 */
#include "src/storage/MigrateManager.h"

#include <algorithm>
#include <filesystem>

#include "base/FileManager.h"
#include "base/Log.h"
#include "base/Sandbox.h"
#include "base/TestReset.h"
#include "src/Common/state/CommonGlobal.h"
#include "src/Common/state/PathTools.h"
#include "src/storage/CommonStorageWrapper.h"
#include "src/storage/LoginHistoryPaths.h"

namespace fs = std::filesystem;

namespace {

// The path with its folders resolved and its last component kept as it is, so that a link is
// the link itself (moving or deleting it never touches what it points to).
std::optional<fs::path> resolvedFolders(const std::string& path) {
    // weakly_canonical() accepts folders that do not exist yet, so a destination can be resolved
    // before it is made. If Documents/link points to /other, Documents/link/x becomes /other/x,
    // and the sandbox check sees the real place. A path ending in a separator, "." or ".." has no
    // name of its own to keep and is refused.
    if (path.empty()) return std::nullopt;
    const fs::path p(path);
    const fs::path name = p.filename();
    if (name.empty() || name == "." || name == "..") return std::nullopt;
    std::error_code ec;
    const fs::path parent = fs::weakly_canonical(p.parent_path(), ec);
    if (ec) return std::nullopt;
    return parent / name;
}

// True when inner is outer or lies below it (both already resolved).
bool isSameOrBelow(const fs::path& inner, const fs::path& outer) {
    // Compares whole components, not characters: /a/bc is not below /a/b, although the text begins
    // the same way.
    auto i = inner.begin();
    for (auto o = outer.begin(); o != outer.end(); ++o, ++i) {
        if (o->empty()) continue;  // a trailing separator
        if (i == inner.end() || *i != *o) return false;
    }
    return true;
}

// The root is resolved as well, since the paths compared with it are. The root itself does not
// count as inside, so it can be neither moved nor replaced, and a root that cannot be resolved
// refuses everything.
bool insideSandbox(const fs::path& resolved) {
    std::error_code ec;
    const fs::path root = fs::weakly_canonical(base::Sandbox::root(), ec);
    return !ec && resolved != root && isSameOrBelow(resolved, root);
}

// Both ends resolved, inside the sandbox, and the new place not the old one or inside it.
bool isSafeMove(const std::string& oldPath, const std::string& newPath) {
    const auto from = resolvedFolders(oldPath);
    const auto to = resolvedFolders(newPath);
    if (!from || !to || !insideSandbox(*from) || !insideSandbox(*to)) {
        base::logWarning() << "MigrateManager: a path outside the app's folders is left alone";
        return false;
    }
    // Refuses Documents/a to Documents/a, and Documents/a to Documents/a/b. Callers that delete
    // the old item rely on this: with both names at one place, the delete would take the only
    // copy.
    return !isSameOrBelow(*to, *from);
}

// Looks at the link and not its target, so a dangling link still exists and can be moved. A
// missing path gives a status for which exists() is false, without throwing.
fs::file_status statusOf(const std::string& path) {
    std::error_code ec;
    return fs::symlink_status(fs::path(path), ec);
}

bool isRealFolder(const std::string& path) {
    return fs::is_directory(statusOf(path));  // a link to a folder is not one
}

}  // namespace

const std::vector<std::string>& MigrateManager::omitList() {
    // The -shm and -wal files belong to the open SQLite database and have to stay beside it under
    // the same base name.
    static const std::vector<std::string> names = {"student", "teacher", "Tabulon.sqlite",
                                                   "Tabulon.sqlite-shm", "Tabulon.sqlite-wal",
                                                   // The sharing kit's hidden data file.
                                                   ".socialkit"};
    return names;
}

// Exact, case-sensitive match: "student" is omitted, "Student" is not.
bool MigrateManager::shouldBeOmitted(std::string_view name) {
    const auto& names = omitList();
    return std::find(names.begin(), names.end(), name) != names.end();
}

void MigrateManager::migrate() {
    if (needMigratedToIntegrationFromLastMigration()) {
        migratedToIntegrationFromLastMigration();
        return;
    }
    if (needMigratedToIntegrationFromNoDataMigration()) {
        // Makes the app data root, whose absence marks the first layout, so a later run no longer
        // takes this branch. The next two steps reach the virtual migrateSqliteDb() and
        // migrateInfoFiles(), where a subclass adds its own moves.
        createFolders();
        migrateDatabases();
        migrateInfoFiles();
    }
}

bool MigrateManager::needMigratedToIntegrationFromLastMigration() const {
    return base::FileManager::exists(PathTools::getAppDataRootPath()) &&
           !base::FileManager::exists(PathTools::getAppDocumentPath());
}

bool MigrateManager::needMigratedToIntegrationFromNoDataMigration() const {
    const auto user = CommonGlobal::sharedInstance().currentUsername();
    // A user named like an edition folder has that folder in the present layout, not an old one.
    if (!user || shouldBeOmitted(*user)) return false;
    const auto oldFolder = PathTools::getOldUserStorageInfoPath();
    return oldFolder && isRealFolder(*oldFolder) &&
           !base::FileManager::exists(PathTools::getAppDataRootPath());
}

void MigrateManager::migratedToIntegrationFromLastMigration() {
    // The edition folder's absence marks the second layout, so once it is made this migration is
    // not repeated, even for entries that could not be moved.
    const std::string edition = PathTools::getAppDocumentPath();
    base::FileManager::createDirectory(edition);
    // The destination lies inside the source here. The omit list keeps the edition folders where
    // they are; without it Documents/teacher would end up as Documents/student/teacher.
    moveAllFilesFromSourceFolder_destinationFolder_omitList(PathTools::getDocumentDirectoryPath(),
                                                            edition, omitList());
    PathTools::createAppDataPath();
    moveOldFolder_toNewFolder(PathTools::getOldApplicationCachedResourceFolderPath(),
                              PathTools::getCachedResourceFolderPath());
}

void MigrateManager::createFolders() {
    createHostUserFolder();
    createApplicationSupportFolder();
}

void MigrateManager::createHostUserFolder() {
    PathTools::createUserStorageInfoPath();
}

void MigrateManager::createApplicationSupportFolder() {
    const std::string root = PathTools::getAppDataRootPath();
    if (PathTools::createFolderIfFileNotExists(root)) PathTools::excludeFileFromBackup(root);
}

void MigrateManager::migrateDatabases() {
    migrateSqliteDb();
}

void MigrateManager::migrateSqliteDb() {
    moveOldFile_toNewFile(CommonStorageWrapper::getOldCommonUserDbpath(),
                          CommonStorageWrapper::getCommonUserDbpath());
}

void MigrateManager::migrateInfoFiles() {
    migrateUserLoginInfoFile();
    migrateUserStorageInfoFileInDocumentFolder();
    migrateResourceFiles();
    migrateUpdatableFiles();
}

void MigrateManager::migrateUserLoginInfoFile() {
    auto* paths = LoginHistoryPaths::current();
    if (!paths) return;
    const auto oldPath = paths->oldLoginHistoryPath();
    const auto newPath = paths->loginHistoryPath();
    if (oldPath && newPath) moveOldFile_toNewFile(*oldPath, *newPath);
}

// Moves the entries one by one, because createFolders() has already made the new folder. The old
// folder itself stays, emptied of what could be moved.
void MigrateManager::migrateUserStorageInfoFileInDocumentFolder() {
    const auto oldFolder = PathTools::getOldUserStorageInfoPath();
    const auto newFolder = PathTools::getUserStorageInfoPath();
    if (!oldFolder || !newFolder || !isRealFolder(*oldFolder)) return;
    if (!isSafeMove(*oldFolder, *newFolder)) return;
    const auto names = base::FileManager::contentsOfDirectory(*oldFolder);
    if (!names) return;
    for (const std::string& name : *names) {
        const std::string oldPath = base::joinPath(*oldFolder, name);
        const std::string newPath = base::joinPath(*newFolder, name);
        if (fs::exists(statusOf(newPath))) {
            // The present layout already has its own copy, which is the one in use.
            if (isSafeMove(oldPath, newPath)) base::FileManager::remove(oldPath);
        } else {
            moveOldFile_toNewFile(oldPath, newPath);
        }
    }
}

void MigrateManager::migrateResourceFiles() {
    moveOldFolder_toNewFolder(PathTools::getOldCachedResourceFolderPath(),
                              PathTools::getCachedResourceFolderPath());
}

void MigrateManager::migrateUpdatableFiles() {
    moveOldFolder_toNewFolder(PathTools::getOldUpdatableResourcePath(),
                              PathTools::getUpdatableResourcePath());
}

// Tries a single move first and falls back to a merge only when the new folder exists; after
// another error the old folder stays whole. With a and b in the old folder and a in the new one, b
// moves and the old a is deleted. The merge goes one level deep: a subfolder whose name is taken
// is deleted, not merged.
void MigrateManager::moveOldFolder_toNewFolder(const std::string& oldPath,
                                               const std::string& newPath) {
    if (oldPath.empty() || newPath.empty()) return;
    const fs::file_status status = statusOf(oldPath);
    if (!fs::exists(status)) {
        const auto to = resolvedFolders(newPath);
        if (to && insideSandbox(*to)) base::FileManager::createDirectory(newPath);
        return;
    }
    if (!fs::is_directory(status) || !isSafeMove(oldPath, newPath)) return;
    // The move needs the parent of the new place to exist.
    base::FileManager::createDirectory(base::deletingLastPathComponent(newPath));
    base::FileError error;
    if (!base::FileManager::move(oldPath, newPath, &error) &&
        error.code == base::FileError::FileExists)
        moveAllFilesFromSourceFolder_destinationFolder(oldPath, newPath);
}

void MigrateManager::moveOldFile_toNewFile(const std::string& oldPath, const std::string& newPath) {
    if (oldPath.empty() || newPath.empty() || !fs::exists(statusOf(oldPath))) return;
    // Must come before both the move and the delete below, as neither checks the paths itself.
    if (!isSafeMove(oldPath, newPath)) return;
    base::FileManager::createDirectory(base::deletingLastPathComponent(newPath));
    // Only FileExists allows the delete. After any other error the old item may be the sole copy,
    // so it stays.
    base::FileError error;
    if (!base::FileManager::move(oldPath, newPath, &error) &&
        error.code == base::FileError::FileExists)
        base::FileManager::remove(oldPath);
}

void MigrateManager::moveAllFilesFromSourceFolder_destinationFolder(
    const std::string& source, const std::string& destination) {
    moveAllFilesFromSourceFolder_destinationFolder_omitList(source, destination, {});
}

void MigrateManager::moveAllFilesFromSourceFolder_destinationFolder_omitList(
    const std::string& source, const std::string& destination,
    const std::vector<std::string>& omit) {
    if (!isRealFolder(source)) return;
    // The sandbox is checked here without isSafeMove(), which would refuse a destination below the
    // source, as in Documents to Documents/student. moveOldFile_toNewFile() makes the full check
    // for each entry, so the destination is not moved into itself.
    const auto from = resolvedFolders(source);
    const auto to = resolvedFolders(destination);
    if (!from || !to || !insideSandbox(*from) || !insideSandbox(*to)) return;
    // Listed before the destination is made, so a new folder inside the source does not appear
    // among the names.
    const auto names = base::FileManager::contentsOfDirectory(source);
    if (!names) return;
    base::FileManager::createDirectory(destination);
    for (const std::string& name : *names) {
        if (std::find(omit.begin(), omit.end(), name) != omit.end()) continue;
        moveOldFile_toNewFile(base::joinPath(source, name), base::joinPath(destination, name));
    }
}

void MigrateManager::resetForTesting() {
    LoginHistoryPaths::install(nullptr);
}

static const base::TestResetRegistration migrateManagerReset("MigrateManager",
                                                             base::ResetLayer::App, [] {
                                                                 MigrateManager::resetForTesting();
                                                             });
