#pragma once
// TeacherStorageWrapper: the teacher edition's per-user store, "courseInfo.db" in the user's
// folder at layout version 5 (5 indexed the taught pages). Besides the shared tables it records
// what a teacher does to course pages: pages removed from a lesson for a class, remarks on pages,
// pages taught to a class, the lesson lists of favourite books and keywords deselected in a
// lesson. It also names the user's
// exam-selection object database, "examCacheInfo.realm".
//
// One instance for the whole process; initStorage() after each login points it at the then
// current user's file (a store with no user logged in stays closed).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "src/storage/StorageWrapperBase.h"

namespace db {
class ObjectStore;
}
class CoursePage;

class TeacherStorageWrapper : public StorageWrapperBase {
  public:
    static std::shared_ptr<TeacherStorageWrapper> sharedInstance();
    // A fresh, closed instance for the next test.
    static void resetForTesting();

    static constexpr std::int32_t kCurrentDbVersion = 5;

    // --- Files ---------------------------------------------------------------------------------
    static std::string getRealmPath();
    // The exam-selection object database of the current user, opened (or made) on each call;
    // nullptr while no user is logged in or when the file cannot be opened.
    static std::shared_ptr<db::ObjectStore> getRealm();
    // Where earlier versions kept the two files (read only by the migration of old stores).
    static std::string getOldUserDbpath();
    static std::string getOldRealmPath();

    // --- Removed pages -------------------------------------------------------------------------
    bool addRemovedPageWithUsername_categoryId_pageId_classId(const std::string& username,
                                                              const std::string& categoryId,
                                                              const std::string& pageId,
                                                              std::int64_t classId);
    std::vector<std::shared_ptr<CoursePage>> getRemovedPages_categoryId_classId(
        const std::string& username, const std::string& categoryId, std::int64_t classId);
    std::vector<std::string> getRemovedPageIdsWithUsername_categoryId_classId(
        const std::string& username, const std::string& categoryId, std::int64_t classId);
    // Restores the page for the class, for the logged-in user only.
    bool restoreRemovedPage_classId(const std::string& pageId, std::int64_t classId);

    // --- Page remarks --------------------------------------------------------------------------
    bool addPageRemarkWithUsername_pageId_remark(const std::string& username,
                                                 const std::string& pageId,
                                                 const std::string& remark);
    std::optional<std::string> getPageRemarkWithUsername_pageId(const std::string& username,
                                                                const std::string& pageId);
    bool deletePageRemarkWithUsername_pageId(const std::string& username,
                                             const std::string& pageId);

    // --- Pages taught to a class ---------------------------------------------------------------
    bool countPageLearnedByClass_withCategoryId_pageId(std::int64_t classId,
                                                       const std::string& categoryId,
                                                       const std::string& pageId);
    bool deletePageLearnedByClass_withCategoryId_pageId(std::int64_t classId,
                                                        const std::string& categoryId,
                                                        const std::string& pageId);
    // In how many other lessons the class has been shown this page.
    int getPageLearnedCountByClass_withCategoryId_pageId(std::int64_t classId,
                                                         const std::string& categoryId,
                                                         const std::string& pageId);

    // --- Favourite books with their lesson lists -----------------------------------------------
    std::vector<std::shared_ptr<Book>> getFavoriteBooks() override;
    bool addFavoriteBook(const std::shared_ptr<Book>& book) override;
    bool deleteFavoriteBook(const std::string& bookId) override;
    base::Value getCategoryInfoByBookId(const std::string& bookId);
    bool addCategoryInfoOfFavoriteBook(const std::shared_ptr<Book>& book);
    bool updateCategoryInfoOfFavoriteBook(const std::shared_ptr<Book>& book);
    bool deleteCategoryInfoOfFavoriteBook(const std::string& bookId);

    // --- Deselected keywords -------------------------------------------------------------------
    std::vector<std::string> getUnselectedKeywordList(const std::string& categoryId);
    bool unselectKeyword_categoryId(const std::string& keyword, const std::string& categoryId);
    bool reselectKeyword_categoryId(const std::string& keyword, const std::string& categoryId);

  protected:
    std::string getUserDbpath() override;
    std::int32_t getCurrentDbVersion() override;
    void createTables() override;
    bool upgrade_database(std::int64_t version, db::Database& database) override;

  private:
    static bool createLearnedPagesIndex(db::Database& database);
};
