/*
 * Keeps course data on disk as whole keyed archives, in a folder tree whose paths are rebuilt from
 * the user's folder on each call. The path builders chain from root to catalog to book to file,
 * and an empty path from one level passes down to the read or write, which then answers nil or
 * false. The bookshelf, book and course paths depend on the current catalog id, so it has to be
 * set before they are used. The default picture is the one asynchronous part: a request is started
 * through a communicator made on first use, and its completion checks and stores the file.
 */
#include "src/storage/PLECourseInfoCacheManager.h"

#include <algorithm>
#include <cctype>

#include "base/FileManager.h"
#include "base/KeyedArchive.h"
#include "gfx/Image.h"
#include "src/Common/tools/NSData_MD5.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/storage/StorageEnvironment.h"
#include "src/storage/StorageIds.h"

using base::Value;

PLECourseInfoCacheManager::~PLECourseInfoCacheManager() {
    if (serverCommunicator_) serverCommunicator_->clearEnvironment();
}

// --- Helpers
// --------------------------------------------------------------------------------------

std::string PLECourseInfoCacheManager::join(const std::string& folder, const std::string& name) {
    // An empty part gives an empty path instead of a wrong one: with no user, joining "" and
    // "courseCatalog" must not become "/courseCatalog" at the root of the file system.
    if (folder.empty() || name.empty()) return {};
    return folder + "/" + name;
}

// Answers true for a path that already exists, so it can be called before each write. Several
// callers ignore the result, because a folder that could not be made is noticed later by
// writeArchive, which then answers false.
bool PLECourseInfoCacheManager::makeFolder(const std::string& path) {
    if (path.empty()) return false;
    if (base::FileManager::exists(path)) return true;
    return base::FileManager::createDirectory(path);
}

bool PLECourseInfoCacheManager::writeArchive(const Value& root, const std::string& path) {
    // A nil object is refused before the file is touched, so an archive cached earlier stays as it
    // was.
    if (root.isNil() || path.empty()) return false;
    // Only folders the tree names are made, by the operations that name them: a write into a
    // missing folder fails.
    if (!base::FileManager::isDirectory(base::deletingLastPathComponent(path))) return false;
    return base::KeyedArchive::archiveRootObject_toFile(root, path);
}

// Turns the empty path of a missing user or a refused id into nil, which is why the getters below
// pass their paths on unchecked.
Value PLECourseInfoCacheManager::readArchive(const std::string& path) {
    if (path.empty()) return {};
    return base::KeyedArchive::unarchiveObjectWithFile(path);
}

// Keeps the order of first arrival and drops repeats: adding "3", "5", "3" leaves "3", "5". A
// missing id is ignored.
void PLECourseInfoCacheManager::addCatalogId(const std::optional<std::string>& catalogId) {
    if (!catalogId) return;
    if (std::find(catalogIdArray_.begin(), catalogIdArray_.end(), *catalogId) ==
        catalogIdArray_.end()) {
        catalogIdArray_.push_back(*catalogId);
    }
}

// --- Folders
// --------------------------------------------------------------------------------------

bool PLECourseInfoCacheManager::createRootCacheFolder() {
    return makeFolder(getRootCacheFolderPath());
}

// Takes the ids from the archived catalog list, not from catalogIdArray_, so cachedCatalogInfo has
// to store a new list before this call can make folders for its catalogs.
void PLECourseInfoCacheManager::createCatalogCacheFolders() {
    const Value catalogs = getCachedCatalogInfo();
    for (const Value& entry : catalogs.items()) {
        const Value id = entry.get("id");
        // Without an id there is no number to name the folder by, so the entry is skipped and the
        // rest still get theirs.
        if (id.isNilOrNull()) continue;
        const std::int64_t catalogId = id.longLongValue();
        makeFolder(getCatalogRootPathByCatalogId(catalogId));
        createSubRootPathByCatalogId(catalogId);
    }
}

// Subclasses can override this to make other folders for a catalog. createCatalogCacheFolders
// calls it after making the catalog's own folder, in which these lie.
void PLECourseInfoCacheManager::createSubRootPathByCatalogId(std::int64_t catalogId) {
    makeFolder(getAutonomySelectCacheFolderPathByCatalogId(catalogId));
}

// --- Paths
// ----------------------------------------------------------------------------------------

std::string PLECourseInfoCacheManager::getRootCacheFolderPath() {
    // The user's folder is asked for each time and not remembered here, so a change of user moves
    // the whole tree. The current catalog id and the id list are not reset by that.
    return join(StorageEnvironment::userFolder(), "courseInfoCache");
}
std::string PLECourseInfoCacheManager::getCatalogInfoCacheFilePath() {
    return join(getRootCacheFolderPath(), "courseCatalog");
}
std::string PLECourseInfoCacheManager::getCatalogInfoLearnedCountCacheFilePath() {
    return join(getRootCacheFolderPath(), "courseCatalogLearnedCount");
}
// Catalog 12 gives "courseInfoCache/catalog12" in the user's folder. getCatalogFolderList finds
// these folders again by the "catalog" prefix, so the two must change together.
std::string PLECourseInfoCacheManager::getCatalogRootPathByCatalogId(std::int64_t catalogId) {
    return join(getRootCacheFolderPath(), "catalog" + std::to_string(catalogId));
}
std::string PLECourseInfoCacheManager::getCurrentCatalogRootPath() {
    // Before a catalog is opened the id is 0, which gives the folder "catalog0" and not an empty
    // path.
    return getCatalogRootPathByCatalogId(currentCatalogId_);
}
std::string PLECourseInfoCacheManager::getAutonomySelectCacheFolderPathByCatalogId(
    std::int64_t catalogId) {
    return join(getCatalogRootPathByCatalogId(catalogId), "select");
}
// clearCachedBookShelfInfo spells out the same "select/bookShelfInfo" ending by hand, so a change
// of either name here has to be made there too.
std::string PLECourseInfoCacheManager::getBookShelfInfoCacheFilePath() {
    return join(getAutonomySelectCacheFolderPathByCatalogId(currentCatalogId_), "bookShelfInfo");
}

std::string PLECourseInfoCacheManager::getBookshelfInfoCacheFolderPathByBookId(
    const std::string& bookId) {
    // The id becomes a folder name on disk, so it is checked before the folder is made. With
    // catalog 12, book "7" gives "catalog12/select/7" below the root.
    if (!StorageIds::isSafeSegment(bookId)) return {};
    const std::string path =
        join(getAutonomySelectCacheFolderPathByCatalogId(currentCatalogId_), bookId);
    makeFolder(path);
    return path;
}

// Asking for this path makes the book's folder as a side effect, even when the caller wants just
// to read or to test for the file.
std::string PLECourseInfoCacheManager::getBookCategoryInfoCachePathByBookId(
    const std::string& bookId) {
    return join(getBookshelfInfoCacheFolderPathByBookId(bookId), "courseListInfo");
}

std::string PLECourseInfoCacheManager::getCourseCatalogInfoCacheFolderPathByCatalogId_andBookId(
    std::int64_t, const std::string& bookId) {
    const std::string path = join(getBookshelfInfoCacheFolderPathByBookId(bookId), "bookCategory");
    makeFolder(path);
    return path;
}

// The result is relative to the catalog's folder, as in "select/7", and the book id is not checked
// here: courseFile checks the whole sub path before using it.
std::string PLECourseInfoCacheManager::getCachedCourseInfoSubPathByBookId(
    const std::string& bookId) {
    return "select/" + bookId;
}

namespace {
// Forms the path of one course file without making folders. Root ".../catalog12", sub path
// "select/7", course "305" and ".course" give ".../catalog12/select/7/305.course".
std::string courseFile(const std::string& catalogRoot, const std::string& subPath,
                       const std::string& courseId, const char* extension) {
    if (catalogRoot.empty() || !StorageIds::isSafeSubPath(subPath)) return {};
    const std::string name = courseId + extension;
    // The id is tested alone as well as with its extension, because the extension can disguise it:
    // ".." would become "...course".
    if (!StorageIds::isSafeSegment(courseId) || !StorageIds::isSafeSegment(name)) return {};
    // Trailing slashes are cut so that "select/7/" and "select/7" lead to the same file.
    std::string folder = catalogRoot + "/" + subPath;
    while (!folder.empty() && folder.back() == '/') folder.pop_back();
    return folder + "/" + name;
}
}  // namespace

std::string PLECourseInfoCacheManager::getCourseInfoCachePathBySubPath_andcourseId(
    const std::string& subPath, const std::string& courseId) {
    return courseFile(getCurrentCatalogRootPath(), subPath, courseId, ".course");
}

// Differs from the course document's path in the extension alone, so both files of a course lie
// side by side.
std::string PLECourseInfoCacheManager::getCourseResourceInfoCachePathBySubPath_andcourseId(
    const std::string& subPath, const std::string& courseId) {
    return courseFile(getCurrentCatalogRootPath(), subPath, courseId, ".resource");
}

std::string PLECourseInfoCacheManager::getDefaultPicturePathWithCatalogId(std::int64_t catalogId) {
    return join(getCatalogRootPathByCatalogId(catalogId), "default.png");
}

// Covers lie in "catalog_covers" beside the cache root, not inside it, so getCatalogFolderList
// does not meet them.
std::string PLECourseInfoCacheManager::getCachedCatalogCoverFilePathWithCatalog(
    const std::optional<std::int64_t>& catalogId) {
    if (!catalogId) return {};
    const std::string user = StorageEnvironment::userFolder();
    if (user.empty()) return {};
    return user + "/catalog_covers/" + std::to_string(*catalogId) + "/cover.jpg";
}

std::vector<std::string> PLECourseInfoCacheManager::getCatalogFolderList() {
    std::vector<std::string> folders;
    const std::string root = getRootCacheFolderPath();
    if (root.empty()) return folders;
    const auto entries = base::FileManager::contentsOfDirectory(root);
    if (!entries) return folders;
    for (const std::string& name : *entries) {
        const std::string path = root + "/" + name;
        // A prefix test: "catalog12" passes, while the archive "courseCatalog" in the same folder
        // does not. Plain files are left out even when their name fits.
        if (name.rfind("catalog", 0) == 0 && base::FileManager::isDirectory(path))
            folders.push_back(path);
    }
    return folders;
}

// --- Archives
// -------------------------------------------------------------------------------------

bool PLECourseInfoCacheManager::cachedCatalogInfo(const Value& info) {
    // writeArchive refuses a missing folder, so the first write for a user needs the root made
    // here.
    createRootCacheFolder();
    return writeArchive(info, getCatalogInfoCacheFilePath());
}
Value PLECourseInfoCacheManager::getCachedCatalogInfo() {
    return readArchive(getCatalogInfoCacheFilePath());
}
void PLECourseInfoCacheManager::clearCachedCatalogInfo() {
    const std::string path = getCatalogInfoCacheFilePath();
    if (!path.empty()) base::FileManager::remove(path);
}

bool PLECourseInfoCacheManager::cachedCatalogInfoLearnedCount(const Value& info) {
    createRootCacheFolder();
    return writeArchive(info, getCatalogInfoLearnedCountCacheFilePath());
}
Value PLECourseInfoCacheManager::getCachedCatalogInfoLearnedCount() {
    return readArchive(getCatalogInfoLearnedCountCacheFilePath());
}

// Makes no folder itself: the current catalog's "select" folder must already exist, normally from
// createCatalogCacheFolders, or the write answers false.
bool PLECourseInfoCacheManager::cacheBookShelfInfo(const Value& info) {
    return writeArchive(info, getBookShelfInfoCacheFilePath());
}
Value PLECourseInfoCacheManager::getCachedBookShelfInfo() {
    return readArchive(getBookShelfInfoCacheFilePath());
}
// Tests just for the file's presence. A damaged file counts as cached, so the getter can still
// answer nil after a yes.
bool PLECourseInfoCacheManager::hasCachedBookShelfInfo() {
    const std::string path = getBookShelfInfoCacheFilePath();
    return !path.empty() && base::FileManager::exists(path);
}

bool PLECourseInfoCacheManager::cacheBookCategoryInfo_byBookId(const Value& info,
                                                               const std::string& bookId) {
    return writeArchive(info, getBookCategoryInfoCachePathByBookId(bookId));
}
Value PLECourseInfoCacheManager::getCachedBookCategoryInfoByBookId(const std::string& bookId) {
    return readArchive(getBookCategoryInfoCachePathByBookId(bookId));
}
bool PLECourseInfoCacheManager::hasCachedBookCategoryInfoByBookId(const std::string& bookId) {
    const std::string path = getBookCategoryInfoCachePathByBookId(bookId);
    return !path.empty() && base::FileManager::exists(path);
}

bool PLECourseInfoCacheManager::cacheCourseInfo_subPath_courseId(const Value& info,
                                                                 const std::string& subPath,
                                                                 const std::string& courseId) {
    const std::string path = getCourseInfoCachePathBySubPath_andcourseId(subPath, courseId);
    // Checked before the folder is made, so a refused write leaves no empty folder behind.
    if (path.empty() || info.isNil()) return false;
    // Recommended courses ("recommend/<class>") have no folder until their first course lands.
    makeFolder(base::deletingLastPathComponent(path));
    return writeArchive(info, path);
}
Value PLECourseInfoCacheManager::getCachedCourseInfoBySubPath_courseId(
    const std::string& subPath, const std::string& courseId) {
    return readArchive(getCourseInfoCachePathBySubPath_andcourseId(subPath, courseId));
}
// Looks under "select/<book id>", so a course cached under another sub path, such as
// "recommend/<class>", is not found.
bool PLECourseInfoCacheManager::hasCachedCourseInfoByBookId_andCourseId(
    const std::string& bookId, const std::string& courseId) {
    const std::string path = getCourseInfoCachePathBySubPath_andcourseId(
        getCachedCourseInfoSubPathByBookId(bookId), courseId);
    return !path.empty() && base::FileManager::exists(path);
}

bool PLECourseInfoCacheManager::removeCachedCourseInfoBySubPath_courseId(
    const std::string& subPath, const std::string& courseId) {
    const std::string path = getCourseInfoCachePathBySubPath_andcourseId(subPath, courseId);
    return !path.empty() && base::FileManager::exists(path) && base::FileManager::remove(path);
}

namespace {
// The kinds an exam item names in place of a page number. A course document may hold exam items
// as they come from the exam service; the student's run shows them as exam pages and the
// teacher's page list counts them as course pages (a text type reads as 0), so they are no fault.
bool isExamItemKind(const Value& type) {
    const auto kind = type.asString();
    return kind && (*kind == "multiple_choice" || *kind == "jumbled_sentence" ||
                    *kind == "reading_comprehension");
}
// An empty list passes, and so does a page without a type, but one unsuitable page rejects the
// whole list.
bool isPageList(const Value& list) {
    if (!list.isArray()) return false;
    for (const Value& page : list.items()) {
        if (!page.isDictionary()) return false;
        const Value type = page.get("type");
        if (!type.isNil() && !type.isInt() && !type.isDouble() && !isExamItemKind(type))
            return false;
    }
    return true;
}
}  // namespace

// The caching operations do not run this test, so a caller has to. Exercises [{"type": 3}] with
// types [3] pass; types ["3"] fail, because the text is not a number.
bool PLECourseInfoCacheManager::isCourseDocument(const Value& document) {
    if (!document.isDictionary() || !isPageList(document.get("exercises"))) return false;
    const Value types = document.get("types");
    if (!types.isArray()) return false;
    for (const Value& type : types.items())
        if (!type.isInt() && !type.isDouble()) return false;
    const Value listening = document.get("listening");
    return listening.isNil() || isPageList(listening);
}

bool PLECourseInfoCacheManager::cacheCourseResourceInfo_subPath_courseId(
    const Value& info, const std::string& subPath, const std::string& courseId) {
    const std::string path = getCourseResourceInfoCachePathBySubPath_andcourseId(subPath, courseId);
    if (path.empty() || info.isNil()) return false;
    // The resource list may arrive before the course document, so it cannot count on that write
    // having made the folder.
    makeFolder(base::deletingLastPathComponent(path));
    return writeArchive(info, path);
}
Value PLECourseInfoCacheManager::getCachedCourseResourceInfoBySubPath_courseId(
    const std::string& subPath, const std::string& courseId) {
    return readArchive(getCourseResourceInfoCachePathBySubPath_andcourseId(subPath, courseId));
}

// Goes through the catalog folders found on disk, so catalogs that are neither current nor listed
// any more lose their bookshelf too. Book folders and courses stay.
void PLECourseInfoCacheManager::clearCachedBookShelfInfo() {
    for (const std::string& folder : getCatalogFolderList()) {
        const std::string file = folder + "/select/bookShelfInfo";
        if (base::FileManager::exists(file)) base::FileManager::remove(file);
    }
}

void PLECourseInfoCacheManager::clearCachedCourseListInfo() {
    clearCachedBookShelfInfo();
}

bool PLECourseInfoCacheManager::cacheCover_forCatalog(
    const std::shared_ptr<const gfx::Image>& image, const std::optional<std::int64_t>& catalogId) {
    if (!image || !catalogId) return false;
    const std::string path = getCachedCatalogCoverFilePathWithCatalog(catalogId);
    if (path.empty()) return false;
    // An image that cannot be encoded gives no bytes. Stopping then keeps an earlier cover from
    // being overwritten with an empty file.
    const std::vector<std::uint8_t> jpeg = image->jpegData(1.0);
    if (jpeg.empty()) return false;
    return PLECommonTools::saveData_toFile(base::Bytes(jpeg.begin(), jpeg.end()), path);
}

// --- Default picture of a catalog
// -------------------------------------------------------------------

void PLECourseInfoCacheManager::cacheDefaultCover_courseId(
    const std::string& resourceId, const std::optional<std::string>& courseId) {
    if (!serverCommunicator_) {
        // The edition's communicator: it knows where the edition's course resources lie.
        std::weak_ptr<PLECourseInfoCacheManager> weak = weak_from_this();
        // The callbacks hold a weak pointer because this object owns the communicator: a strong
        // one would form a cycle that keeps both alive. After the manager is gone, lock() fails
        // and the answer is dropped.
        StoreRequest::Callbacks callbacks;
        callbacks.onCompletion = [weak](net::HttpRequest& r) {
            if (auto self = weak.lock()) self->handleRequestCompletion(r);
        };
        callbacks.onFailure = [weak](net::HttpRequest& r) {
            if (auto self = weak.lock()) self->handleRequestFail(r);
        };
        serverCommunicator_ = StoreRequest::make(StorageEnvironment::isTeacherEdition()
                                                     ? StoreRequest::Edition::Teacher
                                                     : StoreRequest::Edition::Student,
                                                 std::move(callbacks));
        if (!serverCommunicator_) return;
    }
    // The communicator is reused for later downloads, so it is prepared before each request and
    // not just when it is made.
    serverCommunicator_->prepare();
    serverCommunicator_->getResourceData_withCategoryId(resourceId, courseId);
}

// Takes the file's place from the communicator, not from the request passed in. Each failed step
// returns early and leaves the stored picture alone.
void PLECourseInfoCacheManager::handleRequestCompletion(net::HttpRequest&) {
    if (!serverCommunicator_) return;
    const std::string downloaded = serverCommunicator_->downloadDestinationPath();
    if (downloaded.empty()) return;
    const auto bytes = base::FileManager::readFile(downloaded);
    if (!bytes) return;
    // The name up to its first dot is the expected checksum: "AB12.png" becomes "AB12" and then
    // "ab12", to be compared with the MD5 text of the bytes.
    std::string name = base::lastPathComponent(downloaded);
    if (const auto dot = name.find('.'); dot != std::string::npos) name.erase(dot);
    std::string lowered = name;
    // The cast to unsigned char is needed because tolower is undefined for negative values other
    // than EOF, which a plain char can hold.
    for (char& c : lowered) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lowered != NSData_MD5::MD5(*bytes)) return;  // damaged or foreign: not kept
    // The catalog is the one current when the download ends, not the one current when it was asked
    // for.
    const std::string target = getDefaultPicturePathWithCatalogId(currentCatalogId_);
    if (target.empty()) return;
    base::FileManager::writeFileAtomically(target, *bytes);
}

// A failed download changes nothing: an earlier default picture stays, and the next call of
// cacheDefaultCover_courseId asks again.
void PLECourseInfoCacheManager::handleRequestFail(net::HttpRequest&) {}
