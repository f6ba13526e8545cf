#pragma once
// PathTools: the one place where the app forms the paths of its folders and files. Local data is
// partitioned by edition, server host and user:
//   Documents/<edition folder>/<server host>/<user name>/...
// while downloaded and updatable course resources lie outside that tree, under
//   Library/Application Support/<bundle identifier>/data/...
// Every path is formed anew from the current edition, saved server and user name.
//
// Names that become path segments are checked first: the server host, the user name and a
// category name must each be one safe segment (base::isSafePathSegment), a resource id must be
// 32 hex digits (an MD5). When a part is missing or unsafe, the operations that depend on it
// answer nullopt (no path), and the create operations answer false; nothing outside the sandbox
// tree can be named this way. In particular, while nobody is logged in (empty user name) there is
// no user folder.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class PathTools {
  public:
    PathTools() = delete;

    static std::string getDocumentDirectoryPath();
    // The Documents folder with `name` appended as one component; nullopt for an unsafe name.
    static std::optional<std::string> getDocumentDirectoryPathDataBasePath(std::string_view name);
    static bool isFileInDocumentDirectoryExist(std::string_view name);

    static std::string getAppDocumentPath();                           // edition folder
    static std::optional<std::string> getHostStorageInfoPath();        // + server host
    static std::optional<std::string> getUserStorageInfoPath();        // + user name
    static std::optional<std::string> getCachedInfoFolderPath();       // + "/infoFile"
    static std::optional<std::string> getUserSavedRemovedPagesPath();  // + "/removedPages"

    static std::string getAppSupportPath();
    static std::string getAppDataRootPath();           // Application Support/<bundle id>/data
    static std::string getAppDataPath();               // + edition folder
    static std::string getCachedResourceFolderPath();  // + "/secretResources"
    // resource folder/ab/c/abc...: nullopt unless the id is 32 hex digits.
    static std::optional<std::string> getResourcePath(std::string_view resourceId);
    static bool isValidResourceId(std::string_view resourceId);

    static std::string getUpdatableResourcePath();  // app-data root + "/updatable"
    // updatable folder/sub-path, whether or not it exists; nullopt unless every segment of the
    // relative sub-path is safe.
    static std::optional<std::string> getSandBoxUpdatableResourcePathBySubpath(
        std::string_view subpath);
    // The downloaded copy when present, else the bundle's "updatable/" copy, else nullopt.
    static std::optional<std::string> getUpdatableResourcePathBySubpath(
        const std::optional<std::string>& subpath);

    // Earlier locations, for the migration of old stores.
    static std::optional<std::string> getOldUserStorageInfoPath();
    static std::optional<std::string> getOldCachedInfoFolderPath();
    static std::string getOldCachedResourceFolderPath();
    static std::string getOldApplicationCachedResourceFolderPath();
    static std::string getOldUpdatableResourcePath();

    // True when anything exists at the path afterwards (an existing file counts; nothing changes).
    static bool createFolderIfFileNotExists(const std::optional<std::string>& path);
    static bool createUserStorageInfoPath();
    static bool createCachedInfoFolderPath();
    static bool createRemovedPagesPath();
    static bool createAppDataPath();
    // user folder/name, created when absent; the path is answered even when creating failed.
    // nullopt without a user folder or for an unsafe name.
    static std::optional<std::string> createCategoryFolderByName(std::string_view name);

    static void excludeFileFromBackup(std::string_view path);
    static void excludeAppDataFolderFromBackup();

    // Entries directly in `dirPath` whose extension is exactly `type`, skipping the one whose name
    // without extension is `excludeFileName`; full paths, in the folder's listing order.
    static std::vector<std::string> getFilePathListOfType_fromDirPath_excludeFileName(
        std::string_view type, std::string_view dirPath,
        const std::optional<std::string>& excludeFileName);
    // The same over the first-level sub-folders of `infoPath`, concatenated, in random order.
    static std::vector<std::string> getAllCachedCategoryInfoFilePathArray_excludeFileName_infoPath(
        std::string_view type, const std::optional<std::string>& excludeFileName,
        std::string_view infoPath);
    // With the user folder; empty without one.
    static std::vector<std::string> getAllCachedCategoryInfoFilePathArray_excludeFileName(
        std::string_view type, const std::optional<std::string>& excludeFileName);
};
