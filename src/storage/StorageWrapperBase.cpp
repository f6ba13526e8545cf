/*
 * Keeps a user's downloads, favourites, version tags and last-modified times in one SQLite file.
 * initStorage() must run first: it installs the queue, creates the shared tables and brings an
 * older file up to date, and until then the queries give their starting answers. An operation
 * passes a block to inDatabase() or inTransaction(), which run it on the current queue, and
 * carries its result out through captured locals. Code already inside a block works on the
 * database it was handed, because submitting to the same queue again would wait for itself.
 */
#include "src/storage/StorageWrapperBase.h"

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "base/FileManager.h"
#include "base/UserDefaults.h"
#include "db/Database.h"
#include "db/DatabaseQueue.h"
#include "db/ResultSet.h"
#include "src/storage/Book.h"
#include "src/storage/StorageEnvironment.h"
#include "src/storage/StorageIds.h"

using base::Value;

namespace {

// The shared tables, in creation order: name and column list.
struct TableSpec {
    const char* create;
};
// IF NOT EXISTS lets createTables() run on each open and again after clearAllResourceInfo() drops
// two of the tables. It also means a table already in the file keeps its old columns, so a column
// added here needs an upgrade step as well, as upgradeDbForFavoriteBook() does for FavoriteBook.
// The index has to follow the table it is built on.
const TableSpec kSharedTables[] = {
    {"CREATE TABLE IF NOT EXISTS BookInfo (bookId id Text, sizeByKB Double)"},
    {"CREATE TABLE IF NOT EXISTS DownloadedLearningResource (resourceId Text primary key, sizeByKB "
     "Double, bookId Text)"},
    {"CREATE UNIQUE INDEX IF NOT EXISTS resource_index ON DownloadedLearningResource (resourceId)"},
    {"CREATE TABLE IF NOT EXISTS FavoriteBook (bookId Text primary key, bookName Text, "
     "bookCoverImageName Text, isCustomizedBook Integer, owner Text)"},
    {"CREATE TABLE IF NOT EXISTS FavoriteCategory (categoryId Text primary key, categoryName Text, "
     "lastModified Text, sectionInfo integer, bookId Text, difficulty integer, cover Text, "
     "courseType Text)"},
    {"CREATE TABLE IF NOT EXISTS InfoVersion (InfoId Text primary key, version Text)"},
    {"CREATE TABLE IF NOT EXISTS LastModifiedDatetime (server Text, itemId Text, lastModified "
     "Text, "
     "Primary key(server, itemId))"},
};

std::string wholeNumberText(double value) {
    // The number cut to a 64-bit integer, as the server's last-modified values are written.
    if (!std::isfinite(value)) return "0";
    // Casting a double outside the 64-bit range is undefined, so values near the limits are
    // clamped before the cast. The largest int64 is about 9.223e18, which leaves 9.2e18 just
    // inside it. Ordinary values lose their fraction toward zero: 1234.9 gives "1234" and -2.7
    // gives "-2".
    if (value >= 9.2e18) return std::to_string(INT64_MAX);
    if (value <= -9.2e18) return std::to_string(INT64_MIN);
    return std::to_string(static_cast<std::int64_t>(value));
}

// A favourite category row as the dictionary the library screens use.
void setCategoryInfo_with(Value& category, const db::ResultSet& row) {
    category.set("id", row.stringForColumn("categoryId"));
    category.set("name", row.stringForColumn("categoryName"));
    category.set("lastModified", row.stringForColumn("lastModified"));
    category.set("sectionInfo", row.intForColumn("sectionInfo"));
    category.set("bookId", row.stringForColumn("bookId"));
    // The three nullable columns are left out of the dictionary when NULL, so a reader can tell an
    // absent value from an empty one. The column "cover" comes back under the key "coverUrl", the
    // same key addFavoriteCategory() reads.
    if (!row.columnIsNull("difficulty"))
        category.set("difficulty", row.stringForColumn("difficulty"));
    if (!row.columnIsNull("courseType"))
        category.set("courseType", row.stringForColumn("courseType"));
    if (!row.columnIsNull("cover")) category.set("coverUrl", row.stringForColumn("cover"));
    category.set("isFavorite", true);
}

// A text value of a dictionary, or NULL when absent (or not text-like).
Value optionalText(const Value& dictionary, std::string_view key) {
    const Value v = dictionary.get(key);
    if (v.isNilOrNull()) return Value::null();
    if (v.isString()) return v;
    // A number is kept as its text, so 3 is stored as "3". Other types become NULL, which
    // setCategoryInfo_with() later leaves out of the dictionary.
    if (v.isNumber()) return v.stringValue();
    return Value::null();
}

}  // namespace

StorageWrapperBase::StorageWrapperBase() = default;
StorageWrapperBase::~StorageWrapperBase() = default;

// --- Queue
// ----------------------------------------------------------------------------------------

std::shared_ptr<db::DatabaseQueue> StorageWrapperBase::dbQueue() const {
    std::lock_guard lock(queueMutex_);
    return _dbQueue;
}

// The queue pointer is copied under the mutex, but the block runs after the mutex is released, so
// a long block does not hold up other threads asking for the queue. The copy keeps the old queue
// alive if initStorage() replaces it meanwhile. True says only that the block was run; whether its
// statements worked must come out through a captured variable.
bool StorageWrapperBase::inDatabase(const std::function<void(db::Database&)>& block) {
    auto queue = dbQueue();
    if (!queue) return false;
    queue->inDatabase(block);
    return true;
}

// Works as inDatabase() does, with a flag the block sets to true to have its changes undone.
// Returning early without setting it keeps whatever was written so far, so a block that fails
// after its first write has to set the flag.
bool StorageWrapperBase::inTransaction(
    const std::function<void(db::Database&, bool& rollback)>& block) {
    auto queue = dbQueue();
    if (!queue) return false;
    queue->inTransaction(block);
    return true;
}

std::optional<std::string> StorageWrapperBase::currentServerHost() {
    return StorageEnvironment::currentServerHost();
}

// --- Set-up and version
// ---------------------------------------------------------------------------

std::string StorageWrapperBase::getUserDbpath() {
    return {};
}
// A new SQLite file carries user_version 0, so with this default checkDbVersion() finds a match
// and runs no upgrade. A subclass with its own layout version overrides this together with
// upgrade_database().
std::int32_t StorageWrapperBase::getCurrentDbVersion() {
    return 0;
}
bool StorageWrapperBase::upgrade_database(std::int64_t, db::Database&) {
    return true;
}
void StorageWrapperBase::createOtherDbTables() {}

// Submits its own block, so it must be called from outside one. Being virtual, it is also the hook
// through which a subclass can change which tables initStorage() and clearAllResourceInfo()
// create.
void StorageWrapperBase::createTables() {
    inDatabase([](db::Database& database) {
        for (const auto& table : kSharedTables) database.executeUpdate(table.create);
    });
}

void StorageWrapperBase::initStorage() {
    const std::string path = getUserDbpath();
    if (path.empty()) return;
    // Asked before the queue is made, because opening a missing SQLite file can create it and the
    // answer would then be true for a new file too.
    const bool existed = base::FileManager::exists(path);
    auto queue = std::make_shared<db::DatabaseQueue>(path);
    {
        std::lock_guard lock(queueMutex_);
        _dbQueue = std::move(queue);  // the previous user's queue goes here
    }
    // Tables, upgrade steps and the version stamp form one transaction (the queue's connection
    // keeps it open across the blocks below): a process killed half-way leaves the file as it
    // was, never with new tables but no stamp, which would replay the old upgrades on it.
    bool began = false;
    inDatabase([&](db::Database& database) { began = database.beginTransaction(); });
    // Comes before the upgrade so that the steps find the tables they write to: the legacy
    // last-modified times need LastModifiedDatetime. A FavoriteBook table made here already has
    // the newer columns, and its upgrade step then finds nothing to add.
    createTables();
    if (existed) {
        checkDbVersion();
    } else {
        // A new file already has the current layout, so it is stamped directly and the upgrade
        // steps are skipped.
        inDatabase([this](db::Database& database) { setDbToNewVersion(database); });
    }
    bool committed = true;
    if (began) {
        inDatabase([&](db::Database& database) {
            if (database.isInTransaction() && !database.commit()) {
                // A COMMIT that could not write may have ended the transaction itself.
                if (database.isInTransaction()) database.rollback();
                committed = false;
            }
        });
    }
    // The old keys are removed only after a successful commit. If the commit fails, the copied
    // rows and the version stamp are lost together, so the next start finds the old version and
    // the keys still in place, and copies them again.
    if (committed && !movedLegacyKeys_.empty()) {
        auto& defaults = base::UserDefaults::standard();
        for (const auto& key : movedLegacyKeys_) defaults.removeObjectForKey(key);
        defaults.synchronize();
    }
    // Cleared after a failed commit as well, so a later initStorage() does not remove keys on the
    // strength of rows that were not kept.
    movedLegacyKeys_.clear();
    // Runs after the commit, so tables made here are outside the set-up transaction and are not
    // undone with it. It is also outside any block, so an override may use inDatabase().
    createOtherDbTables();
}

// Compares for equality only, so a file stamped with a higher version than the current one is also
// passed to upgrade_database(). With a file at 2 and a current version of 3, the step receives 2,
// and the stamp becomes 3 only if it answers true. On false the file stays at 2 and the same steps
// run at the next start, so they must bear repeating.
void StorageWrapperBase::checkDbVersion() {
    inDatabase([this](db::Database& database) {
        // user_version is a signed 32-bit number in the file.
        const auto found = static_cast<std::int32_t>(database.userVersion());
        if (found == getCurrentDbVersion()) return;
        if (upgrade_database(found, database)) setDbToNewVersion(database);
    });
}

void StorageWrapperBase::setDbToNewVersion(db::Database& database) {
    // The cast and the one in checkDbVersion() undo each other: -1 is passed as 4294967295 and
    // read back as -1.
    database.setUserVersion(static_cast<std::uint32_t>(getCurrentDbVersion()));
}

bool StorageWrapperBase::isTableExist(std::string_view tableName) {
    return hasRecord("select sql from sqlite_master where type = 'table' and name = ?",
                     {Value(tableName)});
}

// The answer tells whether the statement ran, not whether it changed a row: a DELETE or UPDATE
// that matches nothing is still a success in SQLite. The delete, rename and reset operations built
// on this share that meaning.
bool StorageWrapperBase::updateTable(std::string_view sql, const std::vector<Value>& arguments) {
    bool ok = false;
    inDatabase([&](db::Database& database) { ok = database.executeUpdate(sql, arguments); });
    return ok;
}

// Reads at most one row. A failed query, a closed store and an empty result all give false, so
// false alone does not prove that the row is absent.
bool StorageWrapperBase::hasRecord(std::string_view sql, const std::vector<Value>& arguments) {
    bool found = false;
    inDatabase([&](db::Database& database) {
        if (auto rs = database.executeQuery(sql, arguments)) found = rs->next();
    });
    return found;
}

bool StorageWrapperBase::upgradeDbForFavoriteBook(db::Database& database) {
    // Older files lack the two columns added for books the teacher made and their owners.
    const char* kHasColumn = "select sql from sqlite_master where tbl_name = ? and sql like ?";
    // Searches the CREATE statement that SQLite keeps for the table, for example with the pattern
    // "%owner%". ALTER TABLE ADD COLUMN updates that stored text, so a second run finds the column
    // and does not add it twice, which SQLite would refuse.
    auto hasColumn = [&](const char* column) {
        auto rs = database.executeQuery(kHasColumn, kFavoriteBook, std::string("%") + column + "%");
        return rs && rs->next();
    };
    bool answer = true;
    if (!hasColumn("isCustomizedBook")) {
        answer = database.executeUpdate(
            "alter table FavoriteBook add column isCustomizedBook Integer DEFAULT 0");
    }
    if (!hasColumn("owner")) {
        answer = database.executeUpdate("alter table FavoriteBook add column owner Text");
    }
    return answer;
}

// Copies the old per-category times from the user defaults into LastModifiedDatetime. The old keys
// hold a category id but no host, so the rows are all filed under the production host. Must run
// inside a queue block, with that block's database.
void StorageWrapperBase::dealWithLegacyLastModifiedData(db::Database& database) {
    auto& defaults = base::UserDefaults::standard();
    const std::string marker = kLegacyLastModifiedKey;
    // The student edition wrote one separator character after the marker.
    const std::size_t skip = StorageEnvironment::isTeacherEdition() ? 0 : 1;
    const std::string host = StorageEnvironment::productionServerHost();
    for (const std::string& key : defaults.keys()) {
        const std::size_t at = key.find(marker);
        if (at == std::string::npos) continue;
        // The marker is 23 characters long. In "CategoryLastModifiedKey_42" with a skip of 1, the
        // id starts at 24 and is "42"; without a separator it starts at 23.
        const std::size_t idAt = at + marker.size() + skip;
        // A key that ends right after the marker puts idAt one past its end when skip is 1, and
        // substr() would throw there. The test gives an empty id instead.
        const std::string categoryId = idAt <= key.size() ? key.substr(idAt) : std::string();
        const std::string text = wholeNumberText(defaults.doubleForKey(key));
        // The key goes once the row is committed (initStorage), so a crash before then keeps it.
        if (saveLastModifiedInfo_categoryId_server_dataBase(text, categoryId, host, &database)) {
            movedLegacyKeys_.push_back(key);
        }
    }
}

// --- Downloaded resources and book sizes
// ----------------------------------------------------------

bool StorageWrapperBase::saveResourceId_withSize_bookId(const std::string& resourceId,
                                                        double sizeByKB,
                                                        const std::string& bookId) {
    if (!StorageIds::isResourceId(resourceId)) return false;
    bool answer = true;
    // A closed store records nothing, so it does not report the resource as recorded.
    const bool ran = inTransaction([&](db::Database& database, bool& rollback) {
        auto same = database.executeQuery(
            "SELECT * FROM DownloadedLearningResource WHERE resourceId = ? AND bookId = ?",
            resourceId, bookId);
        if (!same) {
            answer = false;
            return;
        }
        if (same->next()) return;  // already recorded for this book: nothing changes
        same->close();

        // A resource is recorded once, under the first book that downloaded it; another book
        // that uses it still counts its size.
        auto elsewhere = database.executeQuery(
            "SELECT resourceId FROM DownloadedLearningResource WHERE resourceId = ?", resourceId);
        const bool recordedElsewhere = elsewhere && elsewhere->next();
        if (elsewhere) elsewhere->close();
        if (recordedElsewhere) {
            answer = false;
        } else {
            // resourceId is the table's primary key, so a second row for the same resource would
            // be rejected. That is why the lookup above has to come first.
            answer = database.executeUpdate(
                "INSERT INTO DownloadedLearningResource (resourceId, sizeByKB, bookId) VALUES (?, "
                "?, ?)",
                resourceId, sizeByKB, bookId);
            if (!answer) return;  // the size is only counted for a recorded resource
        }

        auto size = database.executeQuery("SELECT sizeByKB FROM BookInfo WHERE bookId = ?", bookId);
        if (!size) {
            answer = false;
            // Undoes the row inserted above as well. If it stayed, the next attempt would take the
            // resource as already recorded and the size would not be added.
            rollback = true;
            return;
        }
        if (size->next()) {
            // With 300 KB stored and a resource of 120 KB, the new total is 420.
            const double total = size->doubleForColumn("sizeByKB") + sizeByKB;
            size->close();
            if (!database.executeUpdate("UPDATE BookInfo SET sizeByKB = ? WHERE bookId = ?", total,
                                        bookId)) {
                answer = false;
                rollback = true;
            }
        } else {
            size->close();
            answer = database.executeUpdate("INSERT INTO BookInfo (bookId, sizeByKB) VALUES (?, ?)",
                                            bookId, sizeByKB);
            if (!answer) rollback = true;
        }
    });
    return ran && answer;
}

// Removes the row only: the resource's files and the book's total stay as they are. Answers true
// while the store is closed, since there is then no row to remove.
bool StorageWrapperBase::deleteResourceId_bookId(const std::string& resourceId,
                                                 const std::string& bookId) {
    bool answer = true;
    inDatabase([&](db::Database& database) {
        answer = database.executeUpdate(
            "DELETE FROM DownloadedLearningResource WHERE resourceId = ? AND bookId = ?",
            resourceId, bookId);
    });
    return answer;
}

double StorageWrapperBase::getBookSizeKbByBookId(const std::string& bookId) {
    double size = 0;
    inDatabase([&](db::Database& database) {
        auto rs = database.executeQuery("SELECT sizeByKB FROM BookInfo WHERE bookId = ?", bookId);
        if (rs && rs->next()) size = rs->doubleForColumn("sizeByKB");
    });
    return size;
}

std::vector<std::string> StorageWrapperBase::getDeletableResourceListByBookId(
    const std::string& bookId) {
    std::vector<std::string> ids;
    inDatabase([&](db::Database& database) {
        auto rs = database.executeQuery(
            "SELECT resourceId FROM DownloadedLearningResource WHERE bookId = ?", bookId);
        if (!rs) return;
        // The ids are gathered and the result closed first, so that the count queries do not run
        // on the same connection while the outer query is still being read.
        std::vector<std::string> candidates;
        while (rs->next()) candidates.push_back(rs->stringForColumn("resourceId"));
        rs->close();
        for (const auto& id : candidates) {
            auto count = database.executeQuery(
                "SELECT COUNT(*) as count FROM DownloadedLearningResource WHERE resourceId = ?",
                id);
            // A count of 1 means the row found for this book is the only one. If the count query
            // fails the id is left out, so its files are kept.
            if (count && count->next() && count->intForColumn("count") == 1) ids.push_back(id);
        }
    });
    return ids;
}

bool StorageWrapperBase::clearBookByBookId(const std::string& bookId) {
    // With no open file there is nothing recorded to clear, so the answer is yes. Past this point
    // false means that a statement failed or the transaction did not run.
    if (!isOpen()) return true;
    const std::vector<std::string> ids = getDeletableResourceListByBookId(bookId);
    bool answer = false;
    // Rows first, in one transaction: the files go only once the rows are gone, so a failed
    // delete leaves the book's files and its size as they were.
    inTransaction([&](db::Database& database, bool& rollback) {
        for (const auto& id : ids) {
            if (!database.executeUpdate(
                    "DELETE FROM DownloadedLearningResource WHERE resourceId = ? AND bookId = ?",
                    id, bookId)) {
                rollback = true;
                return;
            }
        }
        // The total is set to 0 and the BookInfo row is kept, so the next saved resource takes the
        // update path and counts up from 0. A book without a row matches nothing here, which is
        // not a failure.
        if (!database.executeUpdate("UPDATE BookInfo SET sizeByKB = ? WHERE bookId = ?", 0.0,
                                    bookId)) {
            rollback = true;
            return;
        }
        // Reached only when all the statements above have succeeded; the early returns leave the
        // answer false, which also keeps the files on disk.
        answer = true;
    });
    if (!answer) return false;
    for (const auto& id : ids) StorageEnvironment::removeResourceFiles(id);
    return true;
}

bool StorageWrapperBase::clearAllResourceInfo() {
    bool answer = true;
    if (!inDatabase([&](db::Database& database) {
            const bool a = database.executeUpdate("DROP TABLE IF EXISTS BookInfo");
            const bool b =
                database.executeUpdate("DROP TABLE IF EXISTS DownloadedLearningResource");
            answer = a && b;
        })) {
        return true;
    }
    // The dropped tables are made again at once, because later saves expect them. The call stands
    // after the block, not in it, since createTables() submits a block of its own.
    createTables();
    return answer;
}

// --- Favourite books
// ------------------------------------------------------------------------------

std::vector<std::shared_ptr<Book>> StorageWrapperBase::getFavoriteBooks() {
    std::vector<std::shared_ptr<Book>> books;
    inDatabase([&](db::Database& database) {
        auto rs = database.executeQuery("SELECT * FROM FavoriteBook");
        while (rs && rs->next()) {
            auto book = std::make_shared<Book>();
            book->bookId = rs->stringForColumn("bookId");
            book->title = rs->stringForColumn("bookName");
            book->bookCoverImageName = rs->stringForColumn("bookCoverImageName");
            book->isCustomizedBook = rs->intForColumn("isCustomizedBook") == 1;
            book->owner = rs->stringForColumn("owner");
            books.push_back(std::move(book));
        }
    });
    return books;
}

bool StorageWrapperBase::addFavoriteBook(const std::shared_ptr<Book>& book) {
    if (!book) return false;
    bool answer = false;
    inDatabase([&](db::Database& database) {
        auto rs =
            database.executeQuery("SELECT bookId FROM FavoriteBook WHERE bookId = ?", book->bookId);
        // A book that is already a favourite is left unchanged and the answer is false, the same
        // as for a failed query. The lookup and the insert share one block, so no other operation
        // on this queue comes between them.
        if (!rs || rs->next()) return;
        rs->close();
        answer = database.executeUpdate(
            "INSERT INTO FavoriteBook (bookId, bookName, bookCoverImageName, isCustomizedBook, "
            "owner) "
            "VALUES (?, ?, ?, ?, ?)",
            book->bookId, book->title, book->bookCoverImageName, book->isCustomizedBook ? 1 : 0,
            book->owner);
    });
    return answer;
}

bool StorageWrapperBase::deleteFavoriteBook(const std::string& bookId) {
    return updateTable("Delete FROM FavoriteBook WHERE bookId = ?", {Value(bookId)});
}

bool StorageWrapperBase::renameFavoriteBook_newName(const std::string& bookId,
                                                    const std::string& newName) {
    return updateTable("Update FavoriteBook Set bookName = ? WHERE bookId = ?",
                       {Value(newName), Value(bookId)});
}

bool StorageWrapperBase::isFavoriteBook(const std::string& bookId) {
    return hasRecord("SELECT bookId FROM FavoriteBook WHERE bookId = ?", {Value(bookId)});
}

// --- Favourite categories
// -------------------------------------------------------------------------

std::vector<Value> StorageWrapperBase::getFavoriteCategories() {
    std::vector<Value> categories;
    inDatabase([&](db::Database& database) {
        auto rs = database.executeQuery("SELECT * FROM FavoriteCategory");
        while (rs && rs->next()) {
            Value category = Value::dictionary();
            setCategoryInfo_with(category, *rs);
            categories.push_back(std::move(category));
        }
    });
    return categories;
}

// An unknown id gives an empty dictionary, not null, so callers have to look for a key such as
// "id" to tell whether the category was found.
Value StorageWrapperBase::getFavoriteCategoryById(const std::string& categoryId) {
    Value category = Value::dictionary();
    inDatabase([&](db::Database& database) {
        auto rs = database.executeQuery("SELECT * FROM FavoriteCategory WHERE categoryId = ?",
                                        categoryId);
        if (rs && rs->next()) setCategoryInfo_with(category, *rs);
    });
    return category;
}

bool StorageWrapperBase::addFavoriteCategory(const Value& category) {
    if (!category.isDictionary()) return false;
    const std::string categoryId = category.get("id").stringValue();
    bool answer = false;
    inDatabase([&](db::Database& database) {
        auto rs = database.executeQuery(
            "SELECT categoryId FROM FavoriteCategory WHERE categoryId = ?", categoryId);
        // As with favourite books, an existing row is not overwritten and the answer is then
        // false.
        if (!rs || rs->next()) return;
        rs->close();
        answer = database.executeUpdate(
            "INSERT INTO FavoriteCategory (categoryId, categoryName, lastModified, sectionInfo, "
            "bookId, difficulty, courseType, cover) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
            {Value(categoryId), Value(category.get("name").stringValue()),
             Value(std::to_string(category.get("lastModified").longLongValue())),
             Value(category.get("sectionInfo").intValue()),
             Value(category.get("bookId").stringValue()),
             Value(category.get("difficulty").intValue()), optionalText(category, "courseType"),
             optionalText(category, "coverUrl")});
    });
    return answer;
}

bool StorageWrapperBase::deleteFavoriteCategory(const std::string& categoryId) {
    return updateTable("Delete FROM FavoriteCategory WHERE categoryId = ?", {Value(categoryId)});
}

bool StorageWrapperBase::isFavoriteCategory(const std::string& categoryId) {
    return hasRecord("SELECT categoryId FROM FavoriteCategory WHERE categoryId = ?",
                     {Value(categoryId)});
}

// --- Version tags
// ---------------------------------------------------------------------------------

std::optional<std::string> StorageWrapperBase::getVersionTagByInfoId(
    const std::optional<std::string>& infoId) {
    if (!infoId) return std::nullopt;
    std::optional<std::string> tag;
    inDatabase([&](db::Database& database) {
        // The table declares this column as InfoId; SQLite compares column names without regard to
        // case, so infoId finds it.
        auto rs =
            database.executeQuery("SELECT version FROM InfoVersion WHERE infoId = ?", *infoId);
        // A NULL version gives nullopt, the same as no row, while an empty stored tag comes back
        // as an empty string.
        if (rs && rs->next() && !rs->columnIsNull("version")) tag = rs->stringForColumn("version");
    });
    return tag;
}

bool StorageWrapperBase::setInfoVersionByInfoId_versionTag(
    const std::optional<std::string>& infoId, const std::optional<std::string>& versionTag) {
    if (!infoId || !versionTag) return false;
    bool answer = false;
    inDatabase([&](db::Database& database) {
        auto rs = database.executeQuery("SELECT infoId FROM InfoVersion WHERE infoId = ?", *infoId);
        if (!rs) return;
        const bool exists = rs->next();
        rs->close();
        // Looks first and then updates or inserts, within one block, so that each id keeps a
        // single row and the primary key is not violated.
        answer =
            exists
                ? database.executeUpdate("UPDATE InfoVersion set version = ? WHERE infoId = ?",
                                         *versionTag, *infoId)
                : database.executeUpdate("INSERT INTO InfoVersion (infoId, version) VALUES (?, ?)",
                                         *infoId, *versionTag);
    });
    return answer;
}

// Tells whether cached information is out of date against the given tag. With "v1" stored, "v1"
// gives false and "v2" gives true, and the stored tag is left alone: recording the new one is up
// to setInfoVersionByInfoId_versionTag(). With nothing stored, updateWhenEmpty decides: true asks
// for an update, false adopts the tag as the current one. A missing id or tag, or a failed query,
// gives false.
bool StorageWrapperBase::isInfoNeedUpdateByInfoId_versionTag_updateWhenEmpty(
    const std::optional<std::string>& infoId, const std::optional<std::string>& versionTag,
    bool updateWhenEmpty) {
    if (!infoId || !versionTag) return false;
    bool answer = false;
    inDatabase([&](db::Database& database) {
        auto same =
            database.executeQuery("SELECT infoId FROM InfoVersion WHERE infoId = ? AND version = ?",
                                  *infoId, *versionTag);
        if (!same || same->next()) return;  // the stored tag is this one
        same->close();
        // Either no tag or a different one is stored here, and both mean an update, so the second
        // lookup is not needed.
        if (updateWhenEmpty) {
            answer = true;
            return;
        }
        auto stored =
            database.executeQuery("SELECT infoId FROM InfoVersion WHERE infoId = ?", *infoId);
        if (!stored) return;
        if (stored->next()) {
            answer = true;
            return;
        }
        stored->close();
        // Nothing stored yet: this tag describes what is already cached.
        database.executeUpdate("INSERT INTO InfoVersion (infoId, version) VALUES (?, ?)", *infoId,
                               *versionTag);
    });
    return answer;
}

bool StorageWrapperBase::isInfoNeedUpdateByInfoId_versionTag(
    const std::optional<std::string>& infoId, const std::optional<std::string>& versionTag) {
    return isInfoNeedUpdateByInfoId_versionTag_updateWhenEmpty(infoId, versionTag, true);
}

bool StorageWrapperBase::removeVersionTagByInfoId(const std::string& infoId) {
    bool answer = true;
    inDatabase([&](db::Database& database) {
        answer = database.executeUpdate("DELETE FROM InfoVersion WHERE infoId = ?", infoId);
    });
    return answer;
}

// --- Last-modified times
// --------------------------------------------------------------------------

std::optional<std::string> StorageWrapperBase::getCategoryLastModifiedInfoByCategoryId_server(
    const std::string& categoryId, const std::string& server) {
    std::optional<std::string> text;
    inDatabase([&](db::Database& database) {
        auto rs = database.executeQuery(
            "SELECT lastModified FROM LastModifiedDatetime WHERE itemId = ? AND server = ?",
            categoryId, server);
        if (rs && rs->next() && !rs->columnIsNull("lastModified")) {
            text = rs->stringForColumn("lastModified");
        }
    });
    return text;
}

// Returns 0 for no host, no row, empty text, text that does not start with a number, and
// infinities or NaN. A stored "0" after resetLastModified() reads the same way, so 0 stands for
// "no known time".
double StorageWrapperBase::getLastModified(const std::string& categoryId) {
    const auto host = currentServerHost();
    if (!host) return 0;
    const auto text = getCategoryLastModifiedInfoByCategoryId_server(categoryId, *host);
    if (!text || text->empty()) return 0;
    char* end = nullptr;
    const double value = std::strtod(text->c_str(), &end);
    if (end == text->c_str() || !std::isfinite(value)) return 0;
    return value;
}

bool StorageWrapperBase::saveLastModifiedInfo_categoryId_server_dataBase(
    const std::optional<std::string>& lastModified, const std::optional<std::string>& itemId,
    const std::optional<std::string>& server, db::Database* database) {
    if (!lastModified || !itemId || !server) return false;
    // The primary key is the pair of server and item, so REPLACE overwrites the time for that pair
    // and leaves the same category's times on other hosts alone.
    const char* kSql =
        "INSERT OR REPLACE INTO LastModifiedDatetime (server, itemId, lastModified) VALUES (?, ?, "
        "?)";
    if (database) return database->executeUpdate(kSql, *server, *itemId, *lastModified);
    bool answer = false;
    inDatabase([&](db::Database& db) {
        answer = db.executeUpdate(kSql, *server, *itemId, *lastModified);
    });
    return answer;
}

bool StorageWrapperBase::saveLastModifiedInfo_categoryId_server(
    const std::optional<std::string>& lastModified, const std::optional<std::string>& itemId,
    const std::optional<std::string>& server) {
    return saveLastModifiedInfo_categoryId_server_dataBase(lastModified, itemId, server, nullptr);
}

void StorageWrapperBase::saveCategoryLastModified_withCategoryId(double lastModified,
                                                                 const std::string& categoryId) {
    // With no host selected the third argument is nullopt, so the save stops before the database
    // and nothing is stored. The outcome is not reported to the caller.
    saveLastModifiedInfo_categoryId_server(wholeNumberText(lastModified), categoryId,
                                           currentServerHost());
}

// Rows are set to '0' and not deleted, for the current host only. Afterwards getLastModified()
// gives 0 and hasCachedCategoryInfo() gives false for them, as if nothing had been fetched.
bool StorageWrapperBase::resetLastModified() {
    const auto host = currentServerHost();
    if (!host) return false;
    return updateTable("UPDATE LastModifiedDatetime set lastModified = '0' WHERE server = ?",
                       {Value(*host)});
}

bool StorageWrapperBase::hasCachedCategoryInfo(const std::string& categoryId) {
    const auto host = currentServerHost();
    if (!host) return false;
    bool answer = false;
    inDatabase([&](db::Database& database) {
        // The comparison is on text, and "0" is also what wholeNumberText() writes for zero, for
        // 0.4 and for a value that is not finite, so those count as not cached. A NULL time is
        // left out too, because comparing NULL with != does not give true in SQL.
        auto rs = database.executeQuery(
            "SELECT itemId FROM LastModifiedDatetime WHERE itemId = ? AND server = ? AND "
            "lastModified != '0'",
            categoryId, *host);
        answer = rs && rs->next() && !rs->columnIsNull("itemId");
    });
    return answer;
}
