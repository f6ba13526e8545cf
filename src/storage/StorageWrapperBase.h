#pragma once
// StorageWrapperBase: the base of the per-user SQLite stores. It opens one database file through
// one serial queue, creates the tables both editions share, keeps the file's layout version in
// `pragma user_version` and runs the subclass's upgrade steps, and answers the queries on the
// shared tables: downloaded resources and book sizes, favourite books and categories, version
// tags of cached server information, and last-modified times of categories per server host.
//
// A store is closed until initStorage(); while closed (and when a statement fails) every
// operation gives its starting answer and stores nothing, except that recording a downloaded
// resource answers no while closed (nothing was recorded). Every value reaches SQLite bound: the
// statement texts are constants of this class and its subclasses.
//
// Operations may be called from any thread; each submits one block to the file's queue and
// waits. A block never submits to its own queue, which is why the upgrade steps get the open
// database.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Value.h"

namespace db {
class Database;
class DatabaseQueue;
}  // namespace db

class Book;

class StorageWrapperBase : public base::Object {
  public:
    StorageWrapperBase();
    ~StorageWrapperBase() override;

    // --- Set-up and version --------------------------------------------------------------------
    // Opens (or makes) the file at getUserDbpath() and brings it to the current layout. A store
    // without a path stays closed.
    void initStorage();
    void checkDbVersion();
    void setDbToNewVersion(db::Database& database);
    bool isTableExist(std::string_view tableName);
    // One update statement of this store with its values bound; false when it fails or the store
    // is closed.
    bool updateTable(std::string_view sql, const std::vector<base::Value>& arguments = {});
    // Whether a query of this store with its values bound gives at least one row.
    bool hasRecord(std::string_view sql, const std::vector<base::Value>& arguments = {});
    bool isOpen() const { return dbQueue() != nullptr; }

    // Upgrade steps for the subclasses' upgrade_database().
    bool upgradeDbForFavoriteBook(db::Database& database);
    void dealWithLegacyLastModifiedData(db::Database& database);

    // --- Downloaded resources and book sizes ---------------------------------------------------
    bool saveResourceId_withSize_bookId(const std::string& resourceId, double sizeByKB,
                                        const std::string& bookId);
    bool deleteResourceId_bookId(const std::string& resourceId, const std::string& bookId);
    double getBookSizeKbByBookId(const std::string& bookId);
    // The resources recorded under the book and under no other book, which clearing the book may
    // delete. Unlike the rows, their files are removed only by clearBookByBookId().
    std::vector<std::string> getDeletableResourceListByBookId(const std::string& bookId);
    bool clearBookByBookId(const std::string& bookId);
    bool clearAllResourceInfo();

    // --- Favourite books -----------------------------------------------------------------------
    virtual std::vector<std::shared_ptr<Book>> getFavoriteBooks();
    virtual bool addFavoriteBook(const std::shared_ptr<Book>& book);
    virtual bool deleteFavoriteBook(const std::string& bookId);
    bool renameFavoriteBook_newName(const std::string& bookId, const std::string& newName);
    bool isFavoriteBook(const std::string& bookId);

    // --- Favourite categories (dictionaries with "id", "name", "lastModified", "sectionInfo",
    // "bookId", "difficulty", "courseType", "coverUrl"; read back with "isFavorite") ------------
    std::vector<base::Value> getFavoriteCategories();
    base::Value getFavoriteCategoryById(const std::string& categoryId);
    bool addFavoriteCategory(const base::Value& category);
    bool deleteFavoriteCategory(const std::string& categoryId);
    bool isFavoriteCategory(const std::string& categoryId);

    // --- Version tags (the server's Etags) -----------------------------------------------------
    std::optional<std::string> getVersionTagByInfoId(const std::optional<std::string>& infoId);
    bool setInfoVersionByInfoId_versionTag(const std::optional<std::string>& infoId,
                                           const std::optional<std::string>& versionTag);
    bool isInfoNeedUpdateByInfoId_versionTag_updateWhenEmpty(
        const std::optional<std::string>& infoId, const std::optional<std::string>& versionTag,
        bool updateWhenEmpty);
    bool isInfoNeedUpdateByInfoId_versionTag(const std::optional<std::string>& infoId,
                                             const std::optional<std::string>& versionTag);
    bool removeVersionTagByInfoId(const std::string& infoId);

    // --- Last-modified times of categories, per server host ------------------------------------
    std::optional<std::string> getCategoryLastModifiedInfoByCategoryId_server(
        const std::string& categoryId, const std::string& server);
    double getLastModified(const std::string& categoryId);
    // Runs on the given open database when one is given (inside a block of this store's queue),
    // else through the queue.
    bool saveLastModifiedInfo_categoryId_server_dataBase(
        const std::optional<std::string>& lastModified, const std::optional<std::string>& itemId,
        const std::optional<std::string>& server, db::Database* database);
    bool saveLastModifiedInfo_categoryId_server(const std::optional<std::string>& lastModified,
                                                const std::optional<std::string>& itemId,
                                                const std::optional<std::string>& server);
    void saveCategoryLastModified_withCategoryId(double lastModified,
                                                 const std::string& categoryId);
    bool resetLastModified();
    bool hasCachedCategoryInfo(const std::string& categoryId);

    // Table names of the shared tables.
    static constexpr const char* kBookInfo = "BookInfo";
    static constexpr const char* kDownloadedLearningResource = "DownloadedLearningResource";
    static constexpr const char* kFavoriteBook = "FavoriteBook";
    static constexpr const char* kFavoriteCategory = "FavoriteCategory";
    static constexpr const char* kInfoVersion = "InfoVersion";
    static constexpr const char* kLastModifiedDatetime = "LastModifiedDatetime";
    // Key fragment of the last-modified times that earlier versions kept in the user defaults.
    static constexpr const char* kLegacyLastModifiedKey = "CategoryLastModifiedKey";

  protected:
    // --- What a subclass supplies, in the order initStorage() uses it ---------------------------
    virtual std::string getUserDbpath();  // "" for none
    virtual std::int32_t getCurrentDbVersion();
    virtual void createTables();
    // Whether the file may now be marked with the current version.
    virtual bool upgrade_database(std::int64_t version, db::Database& database);
    virtual void createOtherDbTables();

    // Runs block on the store's queue; false (block not run) while the store is closed.
    bool inDatabase(const std::function<void(db::Database&)>& block);
    bool inTransaction(const std::function<void(db::Database&, bool& rollback)>& block);

    // The current queue (a copy, so that a concurrent initStorage() cannot pull it away).
    std::shared_ptr<db::DatabaseQueue> dbQueue() const;
    // The current server host, or nullopt when no server is selected.
    static std::optional<std::string> currentServerHost();

    std::shared_ptr<db::DatabaseQueue> _dbQueue;

  private:
    mutable std::mutex queueMutex_;
    // User-defaults keys whose times the upgrade copied into the open transaction.
    std::vector<std::string> movedLegacyKeys_;
};
