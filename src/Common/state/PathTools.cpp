/*
 * Builds longer folder paths by extending shorter ones, so a missing user or host, or an unsafe
 * name, gives a nullopt that passes on to the paths built on it. Documents holds the per-user
 * data, Application Support the resources, and Caches/data the old layout. The updatable lookup
 * also checks which copy exists, the create methods make folders at the formed paths, and the
 * listing methods collect cached files by extension.
 */
#include "src/Common/state/PathTools.h"

#include <cstdio>

#include "base/FileManager.h"
#include "base/Random.h"
#include "base/Sandbox.h"
#include "src/Common/state/CommonGlobal.h"
#include "src/Common/state/CommonInfoPersistenceManager.h"
#include "src/Common/tools/PLECommonTools.h"

namespace {

// Taking an optional folder lets calls be nested: a nullopt from the inner call comes straight
// out, so callers need not test each step.
std::optional<std::string> safeJoin(const std::optional<std::string>& folder,
                                    std::string_view segment) {
    if (!folder || !base::isSafePathSegment(segment)) return std::nullopt;
    return base::joinPath(*folder, segment);
}

// A relative path of safe segments ("config/version.json"); no empty, "." or ".." parts.
bool isSafeRelativePath(std::string_view path) {
    if (path.empty() || path.front() == '/') return false;
    // For "config/version.json" the first pass takes "config" up to the slash at 6, and the second
    // starts at 7 and takes "version.json". A trailing slash leaves an empty last part, which is
    // checked like the others.
    std::size_t start = 0;
    while (true) {
        const std::size_t slash = path.find('/', start);
        const std::string_view part =
            path.substr(start, slash == std::string_view::npos ? path.npos : slash - start);
        if (!base::isSafePathSegment(part)) return false;
        if (slash == std::string_view::npos) return true;
        start = slash + 1;
    }
}

std::optional<std::string> currentUserName() {
    return CommonGlobal::sharedInstance().currentUsername();
}

// The old info, resource and updatable folders all hang from this base, so changing it would lose
// track of all three.
std::string oldCachesDataPath() {
    return base::joinPath({base::Sandbox::libraryPath(), "Caches/data"});
}

}  // namespace

std::string PathTools::getDocumentDirectoryPath() {
    return base::Sandbox::documentsPath();
}

std::optional<std::string> PathTools::getDocumentDirectoryPathDataBasePath(std::string_view name) {
    return safeJoin(getDocumentDirectoryPath(), name);
}

bool PathTools::isFileInDocumentDirectoryExist(std::string_view name) {
    auto path = getDocumentDirectoryPathDataBasePath(name);
    return path && base::FileManager::exists(*path);
}

std::string PathTools::getAppDocumentPath() {
    return base::joinPath(getDocumentDirectoryPath(), PLECommonTools::getAppDocumentFolder());
}

// The host level comes above the user level, so one login name used on two servers gets two
// separate folders.
std::optional<std::string> PathTools::getHostStorageInfoPath() {
    const auto host = CommonInfoPersistenceManager::getSavedServerHost();
    if (!host) return std::nullopt;
    return safeJoin(getAppDocumentPath(), *host);
}

std::optional<std::string> PathTools::getUserStorageInfoPath() {
    const auto user = currentUserName();
    if (!user) return std::nullopt;
    return safeJoin(getHostStorageInfoPath(), *user);
}

std::optional<std::string> PathTools::getCachedInfoFolderPath() {
    return safeJoin(getUserStorageInfoPath(), "infoFile");
}

std::optional<std::string> PathTools::getUserSavedRemovedPagesPath() {
    return safeJoin(getUserStorageInfoPath(), "removedPages");
}

std::string PathTools::getAppSupportPath() {
    return base::Sandbox::applicationSupportPath();
}

std::string PathTools::getAppDataRootPath() {
    std::string bundleId = base::Bundle::main().identifier();
    // The identifier becomes a path segment, so an unsuitable one is replaced by the id from the
    // tool set. Both the resource folders and the updatable folder lie under the result.
    if (!base::isSafePathSegment(bundleId)) bundleId = PLECommonTools::getBundleId();
    return base::joinPath({getAppSupportPath(), bundleId, "data"});
}

std::string PathTools::getAppDataPath() {
    return base::joinPath(getAppDataRootPath(), PLECommonTools::getAppDocumentFolder());
}

std::string PathTools::getCachedResourceFolderPath() {
    return base::joinPath(getAppDataPath(), "secretResources");
}

bool PathTools::isValidResourceId(std::string_view id) {
    if (id.size() != 32) return false;
    for (char c : id) {
        const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        if (!hex) return false;
    }
    return true;
}

std::optional<std::string> PathTools::getResourcePath(std::string_view id) {
    if (!isValidResourceId(id)) return std::nullopt;
    // An id starting with "abcd" goes to ab/c/abcd..., which spreads lower-case ids over up to
    // 4096 folders. The letter case is kept, so two spellings of one id give two different paths.
    return base::joinPath({getCachedResourceFolderPath(), id.substr(0, 2), id.substr(2, 1), id});
}

// This hangs from the data root and not from the edition folder, so editions with the same bundle
// id share it.
std::string PathTools::getUpdatableResourcePath() {
    return base::joinPath(getAppDataRootPath(), "updatable");
}

std::optional<std::string> PathTools::getSandBoxUpdatableResourcePathBySubpath(
    std::string_view subpath) {
    if (!isSafeRelativePath(subpath)) return std::nullopt;
    return getUpdatableResourcePath() + "/" + std::string(subpath);
}

std::optional<std::string> PathTools::getUpdatableResourcePathBySubpath(
    const std::optional<std::string>& subpath) {
    if (!subpath) return std::nullopt;
    // The sub-path is checked here, before it also serves for the bundle lookup, so an unsafe one
    // reaches neither place.
    const auto downloaded = getSandBoxUpdatableResourcePathBySubpath(*subpath);
    if (!downloaded) return std::nullopt;
    if (base::FileManager::exists(*downloaded)) return downloaded;
    // "config/avatars.json" splits into the folder "config" and the name "avatars.json", which is
    // looked up in "updatable/config". The type argument stays empty because the name already
    // carries its extension.
    const std::string folder = base::deletingLastPathComponent(*subpath);
    const std::string shipped =
        base::Bundle::main().pathForResource(base::lastPathComponent(*subpath), "",
                                             folder.empty() ? "updatable/" : "updatable/" + folder);
    if (!shipped.empty() && base::FileManager::exists(shipped)) return shipped;
    return std::nullopt;
}

// The old layout has no edition or host level: the user's folder sits directly in Documents.
std::optional<std::string> PathTools::getOldUserStorageInfoPath() {
    const auto user = currentUserName();
    if (!user) return std::nullopt;
    return safeJoin(getDocumentDirectoryPath(), *user);
}

std::optional<std::string> PathTools::getOldCachedInfoFolderPath() {
    const auto user = currentUserName();
    if (!user) return std::nullopt;
    return safeJoin(safeJoin(oldCachesDataPath(), *user), "infoFile");
}

std::string PathTools::getOldCachedResourceFolderPath() {
    return base::joinPath(oldCachesDataPath(), "secretResources");
}
// Differs from the current resource folder only in lacking the edition folder between the data
// root and "secretResources".
std::string PathTools::getOldApplicationCachedResourceFolderPath() {
    return base::joinPath(getAppDataRootPath(), "secretResources");
}
std::string PathTools::getOldUpdatableResourcePath() {
    return base::joinPath(oldCachesDataPath(), "updatable");
}

bool PathTools::createFolderIfFileNotExists(const std::optional<std::string>& path) {
    if (!path || path->empty()) return false;
    if (base::FileManager::exists(*path)) return true;
    return base::FileManager::createDirectory(*path);
}

bool PathTools::createUserStorageInfoPath() {
    return createFolderIfFileNotExists(getUserStorageInfoPath());
}
bool PathTools::createCachedInfoFolderPath() {
    return createFolderIfFileNotExists(getCachedInfoFolderPath());
}
bool PathTools::createRemovedPagesPath() {
    return createFolderIfFileNotExists(getUserSavedRemovedPagesPath());
}
bool PathTools::createAppDataPath() {
    return createFolderIfFileNotExists(getAppDataPath());
}

std::optional<std::string> PathTools::createCategoryFolderByName(std::string_view name) {
    auto path = safeJoin(getUserStorageInfoPath(), name);
    if (path) createFolderIfFileNotExists(path);
    return path;
}

void PathTools::excludeFileFromBackup(std::string_view path) {
    base::FileManager::setExcludedFromBackup(path, true);  // errors are of no consequence here
}

void PathTools::excludeAppDataFolderFromBackup() {
    const std::string root = getAppDataRootPath();
    // The mark is set on an existing folder only, so a call made before the folder is created has
    // no effect.
    if (base::FileManager::exists(root)) excludeFileFromBackup(root);
}

std::vector<std::string> PathTools::getFilePathListOfType_fromDirPath_excludeFileName(
    std::string_view type, std::string_view dirPath,
    const std::optional<std::string>& excludeFileName) {
    std::vector<std::string> out;
    const auto names = base::FileManager::contentsOfDirectory(dirPath);
    if (!names) return out;
    for (const std::string& name : *names) {
        const std::string path = base::joinPath(dirPath, name);
        if (!base::FileManager::exists(path) || base::pathExtension(name) != type) continue;
        // The name is compared without its extension: with type "json" and "a" excluded, "a.json"
        // is skipped and "b.json" is kept. A nullopt excludes nothing.
        if (excludeFileName && base::deletingPathExtension(name) == *excludeFileName) continue;
        out.push_back(path);
    }
    return out;
}

std::vector<std::string> PathTools::getAllCachedCategoryInfoFilePathArray_excludeFileName_infoPath(
    std::string_view type, const std::optional<std::string>& excludeFileName,
    std::string_view infoPath) {
    std::vector<std::string> out;
    const auto names = base::FileManager::contentsOfDirectory(infoPath);
    if (!names) return out;
    for (const std::string& name : *names) {
        const std::string folder = base::joinPath(infoPath, name);
        if (!base::FileManager::isDirectory(folder)) continue;
        // The inner list is a temporary that lives until the loop ends, so its strings can be
        // moved out instead of copied.
        for (std::string& path :
             getFilePathListOfType_fromDirPath_excludeFileName(type, folder, excludeFileName))
            out.push_back(std::move(path));
    }
    // Shuffling after all folders are joined mixes files of different categories instead of
    // leaving them in groups.
    base::Random::shared().shuffle(out);
    return out;
}

std::vector<std::string> PathTools::getAllCachedCategoryInfoFilePathArray_excludeFileName(
    std::string_view type, const std::optional<std::string>& excludeFileName) {
    const auto user = getUserStorageInfoPath();
    if (!user) return {};
    return getAllCachedCategoryInfoFilePathArray_excludeFileName_infoPath(type, excludeFileName,
                                                                          *user);
}
