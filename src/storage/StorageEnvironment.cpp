/*
 * Gathers the app's user, host, edition and folder settings behind static calls that keep no
 * state, so each call asks the source again. Missing names and folders become "", which the
 * cache's path builders pass on as "no path". The version ids are built from the current catalog
 * id of the edition's cache manager.
 */
#include "src/storage/StorageEnvironment.h"

#include "base/FileManager.h"
#include "src/Common/state/CommonGlobal.h"
#include "src/Common/state/CommonInfoPersistenceManager.h"
#include "src/Common/state/PathTools.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/storage/StorageIds.h"
#include "src/storage/StudentCourseInfoCacheManager.h"
#include "src/storage/TeacherCourseInfoCacheManager.h"
#include "src/storage/TeacherStorageWrapper.h"

bool StorageEnvironment::isTeacherEdition() {
    return PLECommonTools::isTeacherVersion();
}

std::string StorageEnvironment::currentUsername() {
    return CommonGlobal::sharedInstance().currentUsername().value_or(std::string());
}

// Tests the folder and not the name, so a user without a selected server does not count as logged
// in.
bool StorageEnvironment::hasLoggedInUser() {
    return !userFolder().empty();
}

std::optional<std::string> StorageEnvironment::currentServerHost() {
    return CommonInfoPersistenceManager::getSavedServerHost();
}

std::string StorageEnvironment::productionServerHost() {
    return CommonInfoPersistenceManager::getProductionServerHost();
}

std::string StorageEnvironment::documentsFolder() {
    return PathTools::getDocumentDirectoryPath();
}

std::string StorageEnvironment::userFolder() {
    return PathTools::getUserStorageInfoPath().value_or(std::string());
}

std::string StorageEnvironment::hostFolder() {
    return PathTools::getHostStorageInfoPath().value_or(std::string());
}

void StorageEnvironment::removeResourceFiles(std::string_view resourceId) {
    if (!StorageIds::isResourceId(resourceId)) return;
    const auto path = PathTools::getResourcePath(resourceId);
    if (!path) return;
    // Video and sound answers are stored with their extension appended.
    for (const char* suffix : {"", ".mp4", ".mp3"}) {
        // The plain name is tried first, then ".mp4", then ".mp3", and the search ends at the
        // first file found, so one call removes at most one file.
        const std::string candidate = *path + suffix;
        if (base::FileManager::exists(candidate)) {
            base::FileManager::remove(candidate);  // a failed removal leaves a stray file only
            return;
        }
    }
}

namespace {
std::optional<std::string> versionId(std::int64_t catalogId, std::string_view suffix) {
    // The id is 0 until a catalog is opened, and then there is no version id. Catalog 12 gives
    // "12-BookShelfVersionInfo".
    if (catalogId <= 0) return std::nullopt;
    return std::to_string(catalogId) + "-" + std::string(suffix);
}
}  // namespace

std::optional<std::string> StorageEnvironment::getBookShelfInfoVersionId() {
    // Each edition's manager holds its own current catalog, so the edition decides which one is
    // asked.
    const std::int64_t catalogId =
        isTeacherEdition() ? TeacherCourseInfoCacheManager::sharedInstance()->currentCatalogId()
                           : StudentCourseInfoCacheManager::sharedInstance()->currentCatalogId();
    return versionId(catalogId, "BookShelfVersionInfo");
}

std::optional<std::string> StorageEnvironment::getCustomizeBookInfoVersionId() {
    return versionId(TeacherCourseInfoCacheManager::sharedInstance()->currentCatalogId(),
                     "CustomizeBookVersionInfo");
}
