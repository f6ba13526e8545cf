#pragma once
// PLECourseInfoCacheManager: the course library's server answers kept on disk so that screens
// open at once and courses can be taught offline: the catalog list and its learned counts, each
// catalog's bookshelf, each book's course list, each course's data and resource list, and catalog
// pictures. Every entry is a keyed archive written and read whole, in a tree under the user's
// folder:
//   C = <user folder>/courseInfoCache, K = C/catalog<id>, B = K/select/<book id>.
// Freshness is the callers' business; a missing or damaged file reads as nil.
//
// Ids that become path segments (book, course and class ids, sub paths) are checked first; an
// unsafe one (or no user logged in) yields no path (""): reads answer nil and writes fail.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Value.h"
#include "src/storage/StoreRequest.h"

namespace gfx {
class Image;
}

class PLECourseInfoCacheManager : public base::Object,
                                  public std::enable_shared_from_this<PLECourseInfoCacheManager> {
  public:
    PLECourseInfoCacheManager() = default;
    // Ends a running picture download without callbacks.
    ~PLECourseInfoCacheManager() override;

    // 0 until a screen opens a catalog.
    std::int64_t currentCatalogId() const { return currentCatalogId_; }
    void setCurrentCatalogId(std::int64_t id) { currentCatalogId_ = id; }
    const std::vector<std::string>& catalogIdArray() const { return catalogIdArray_; }
    void addCatalogId(const std::optional<std::string>& catalogId);
    // Forgets the listed catalogs, before the catalog screen lists the service's current ones.
    void removeAllCatalogIds() { catalogIdArray_.clear(); }

    // --- Folders -------------------------------------------------------------------------------
    bool createRootCacheFolder();
    void createCatalogCacheFolders();
    virtual void createSubRootPathByCatalogId(std::int64_t catalogId);

    // --- Paths ---------------------------------------------------------------------------------
    std::string getRootCacheFolderPath();
    std::string getCatalogInfoCacheFilePath();
    std::string getCatalogInfoLearnedCountCacheFilePath();
    std::string getCatalogRootPathByCatalogId(std::int64_t catalogId);
    std::string getCurrentCatalogRootPath();
    std::string getAutonomySelectCacheFolderPathByCatalogId(std::int64_t catalogId);
    std::string getBookShelfInfoCacheFilePath();
    std::string getBookshelfInfoCacheFolderPathByBookId(const std::string& bookId);  // created
    std::string getBookCategoryInfoCachePathByBookId(const std::string& bookId);     // B created
    std::string getCourseCatalogInfoCacheFolderPathByCatalogId_andBookId(std::int64_t catalogId,
                                                                         const std::string& bookId);
    static std::string getCachedCourseInfoSubPathByBookId(const std::string& bookId);
    std::string getCourseInfoCachePathBySubPath_andcourseId(const std::string& subPath,
                                                            const std::string& courseId);
    std::string getCourseResourceInfoCachePathBySubPath_andcourseId(const std::string& subPath,
                                                                    const std::string& courseId);
    std::string getDefaultPicturePathWithCatalogId(std::int64_t catalogId);
    std::string getCachedCatalogCoverFilePathWithCatalog(
        const std::optional<std::int64_t>& catalogId);
    // Full paths of the folders in C whose names begin with "catalog".
    std::vector<std::string> getCatalogFolderList();

    // --- Archives (a nil object is not written) -------------------------------------------------
    bool cachedCatalogInfo(const base::Value& info);
    base::Value getCachedCatalogInfo();
    void clearCachedCatalogInfo();
    bool cachedCatalogInfoLearnedCount(const base::Value& info);
    base::Value getCachedCatalogInfoLearnedCount();
    bool cacheBookShelfInfo(const base::Value& info);
    base::Value getCachedBookShelfInfo();
    bool hasCachedBookShelfInfo();
    bool cacheBookCategoryInfo_byBookId(const base::Value& info, const std::string& bookId);
    base::Value getCachedBookCategoryInfoByBookId(const std::string& bookId);
    bool hasCachedBookCategoryInfoByBookId(const std::string& bookId);
    bool cacheCourseInfo_subPath_courseId(const base::Value& info, const std::string& subPath,
                                          const std::string& courseId);
    base::Value getCachedCourseInfoBySubPath_courseId(const std::string& subPath,
                                                      const std::string& courseId);
    bool hasCachedCourseInfoByBookId_andCourseId(const std::string& bookId,
                                                 const std::string& courseId);
    // Removes a course's cached document (one that could not be read); false when none was there.
    bool removeCachedCourseInfoBySubPath_courseId(const std::string& subPath,
                                                  const std::string& courseId);
    // Whether a value is a course document the course screen can be built from: a dictionary
    // whose "exercises" is a list of page dictionaries with numeric types (or the kind of an exam
    // item: "multiple_choice", "jumbled_sentence", "reading_comprehension"), whose "types" is a
    // list of numbers and whose "listening", when present, is a list of page dictionaries.
    static bool isCourseDocument(const base::Value& document);
    bool cacheCourseResourceInfo_subPath_courseId(const base::Value& info,
                                                  const std::string& subPath,
                                                  const std::string& courseId);
    base::Value getCachedCourseResourceInfoBySubPath_courseId(const std::string& subPath,
                                                              const std::string& courseId);
    void clearCachedBookShelfInfo();
    virtual void clearCachedCourseListInfo();
    // Downloads a catalog's default picture (a course resource) and keeps it as K/default.png of
    // the current catalog when the file's MD5 matches its name; a mismatch is dropped. Works for
    // a manager held by a shared pointer (its request calls back through a weak pointer).
    void cacheDefaultCover_courseId(const std::string& resourceId,
                                    const std::optional<std::string>& courseId);
    void handleRequestCompletion(net::HttpRequest& request);
    void handleRequestFail(net::HttpRequest& request);

    // The cover as a JPEG of the best quality; nothing for a missing image or catalog.
    bool cacheCover_forCatalog(const std::shared_ptr<const gfx::Image>& image,
                               const std::optional<std::int64_t>& catalogId);

    // Whole-archive helpers shared by the cache and persistence managers.
    static bool writeArchive(const base::Value& root, const std::string& path);
    static base::Value readArchive(const std::string& path);

  protected:
    static std::string join(const std::string& folder, const std::string& name);
    static bool makeFolder(const std::string& path);

  private:
    std::shared_ptr<StoreRequest> serverCommunicator_;
    std::int64_t currentCatalogId_ = 0;
    std::vector<std::string> catalogIdArray_;
};
