/*
 * Keeps a teacher's per-user records in SQLite tables added to those of the base class, and opens
 * the separate object store for exam selections. The methods run their SQL through the base's
 * inDatabase, inTransaction or updateTable and carry results out through captured locals. Since
 * the tables declare no unique keys over their content, the adding methods look for an existing
 * row, or delete it, before they insert. The favourite-book overrides call the base first and then
 * bring the lesson list, held in a table of its own, into line.
 */
#include "src/storage/TeacherStorageWrapper.h"

#include <mutex>

#include "base/FileManager.h"
#include "base/KeyedArchive.h"
#include "base/TestReset.h"
#include "db/Database.h"
#include "db/DatabaseQueue.h"
#include "db/ObjectStore.h"
#include "db/ResultSet.h"
#include "src/storage/Book.h"
#include "src/storage/CoursePage.h"
#include "src/storage/StorageEnvironment.h"

using base::Value;

namespace {

// Guards only the pointer below, that is, making, handing out and dropping the instance. Calls on
// the instance itself run outside this lock.
std::mutex teacherWrapperMutex;
std::shared_ptr<TeacherStorageWrapper> teacherWrapper;

// Run on every createTables call, so each statement has to be harmless when its table exists. For
// the same reason a changed column list here does not reach existing files; that takes a step in
// upgrade_database.
const char* const kTeacherTables[] = {
    "CREATE TABLE IF NOT EXISTS removedPages (id integer primary key autoincrement, username TEXT, "
    "categoryId TEXT, pageId Text, classId integer)",
    "CREATE TABLE IF NOT EXISTS pageRemark (id integer primary key autoincrement, username TEXT, "
    "pageId TEXT, remark TEXT)",
    "CREATE TABLE IF NOT EXISTS classLearnedPages (id integer primary key autoincrement, classId "
    "integer, categoryId TEXT, pageId Text)",
    "CREATE TABLE IF NOT EXISTS CategoryInfoOfFavoriteBook (bookId TEXT, categoryInfo BLOB)",
    "CREATE TABLE IF NOT EXISTS UnselectedKeyword (categoryId TEXT, keyword TEXT)",
};

// The object classes of the exam-selection database.
std::vector<db::ClassSchema> examCacheSchema() {
    using db::PropertySchema;
    using db::PropertyType;
    // SelectedExamInfo refers to ExamItemInfo by name in its itemArray list, so the two names must
    // stay the same and both classes must be in the schema.
    return {
        db::ClassSchema("ExamItemInfo", {PropertySchema("itemId", PropertyType::String)}),
        db::ClassSchema("SelectedExamInfo", {PropertySchema("mainCatalog", PropertyType::String),
                                             PropertySchema("categoryId", PropertyType::String),
                                             PropertySchema("type", PropertyType::Int),
                                             PropertySchema("selectRule", PropertyType::String),
                                             PropertySchema("itemArray", PropertyType::ObjectList,
                                                            {}, "ExamItemInfo")}),
    };
}

}  // namespace

std::shared_ptr<TeacherStorageWrapper> TeacherStorageWrapper::sharedInstance() {
    std::lock_guard lock(teacherWrapperMutex);
    if (!teacherWrapper) teacherWrapper = std::make_shared<TeacherStorageWrapper>();
    return teacherWrapper;
}

void TeacherStorageWrapper::resetForTesting() {
    std::lock_guard lock(teacherWrapperMutex);
    // Drops only this reference: a caller still holding the shared pointer keeps the old instance,
    // while the next sharedInstance() makes a new one.
    teacherWrapper.reset();
}
// Registers during static initialisation, so no other code has to call it.
static const base::TestResetRegistration teacherStorageWrapperReset(
    "TeacherStorageWrapper", base::ResetLayer::App,
    [] { TeacherStorageWrapper::resetForTesting(); });

// --- Files
// ----------------------------------------------------------------------------------------

std::string TeacherStorageWrapper::getUserDbpath() {
    // With nobody logged in the user folder would be the host folder itself: stay closed.
    if (!StorageEnvironment::hasLoggedInUser()) return {};
    return StorageEnvironment::userFolder() + "/courseInfo.db";
}

std::string TeacherStorageWrapper::getRealmPath() {
    if (!StorageEnvironment::hasLoggedInUser()) return {};
    return StorageEnvironment::userFolder() + "/examCacheInfo.realm";
}

std::shared_ptr<db::ObjectStore> TeacherStorageWrapper::getRealm() {
    const std::string path = getRealmPath();
    // An empty path means nobody is logged in, and no store is opened for it.
    if (path.empty()) return nullptr;
    return db::ObjectStore::open(path, examCacheSchema());
}

std::string TeacherStorageWrapper::getOldUserDbpath() {
    // The older layout put the user name in the file name instead of using a folder per user: user
    // "u1" gives "u1.db" directly in the documents folder. Unlike the current paths, this one is
    // built without a login check.
    return StorageEnvironment::documentsFolder() + "/" + StorageEnvironment::currentUsername() +
           ".db";
}

std::string TeacherStorageWrapper::getOldRealmPath() {
    return StorageEnvironment::documentsFolder() + "/" + StorageEnvironment::currentUsername() +
           ".realm";
}

std::int32_t TeacherStorageWrapper::getCurrentDbVersion() {
    // Raising this number goes together with a new step in upgrade_database, and with the same
    // change in createTables for files made from scratch.
    return kCurrentDbVersion;
}

void TeacherStorageWrapper::createTables() {
    // The shared tables come first, then the teacher's own; the index needs classLearnedPages to
    // exist, so it is made after the loop.
    StorageWrapperBase::createTables();
    inDatabase([](db::Database& database) {
        for (const char* sql : kTeacherTables) database.executeUpdate(sql);
        // A file made now starts at the current layout, so it gets the version-5 index here.
        if (database.userVersion() == 0) createLearnedPagesIndex(database);
    });
}

bool TeacherStorageWrapper::createLearnedPagesIndex(db::Database& database) {
    // Every write to the taught-pages table first looks its row up by all three columns, and the
    // count of other lessons asks for a class and page with any other lesson: class and page first.
    return database.executeUpdate(
        "CREATE INDEX IF NOT EXISTS classLearnedPages_index ON classLearnedPages (classId, pageId, "
        "categoryId)");
}

bool TeacherStorageWrapper::upgrade_database(std::int64_t version, db::Database& database) {
    // Each step brings the file one layout further; the steps run in order from its version. A
    // file from a newer layout is taken as it is, and stamped with ours, so it gets the index too.
    if (version <= 1) dealWithLegacyLastModifiedData(database);
    // A file at version 1 goes through all three steps, one at version 3 gets the favourite-book
    // step and the index, and one at version 4 only the index. A failed favourite-book step ends
    // the upgrade with false before the index is made.
    if (version <= 3 && !upgradeDbForFavoriteBook(database)) return false;
    return createLearnedPagesIndex(database);
}

// --- Removed pages
// --------------------------------------------------------------------------------

bool TeacherStorageWrapper::addRemovedPageWithUsername_categoryId_pageId_classId(
    const std::string& username, const std::string& categoryId, const std::string& pageId,
    std::int64_t classId) {
    // Stays false when the lookup fails or the page is already recorded as removed, so true means
    // that a new row was written.
    bool answer = false;
    inDatabase([&](db::Database& database) {
        auto rs = database.executeQuery(
            "SELECT id FROM removedPages WHERE username = ? AND categoryId = ? AND pageId = ? AND "
            "classId = ?",
            username, categoryId, pageId, classId);
        // A row found here is the same user, lesson, page and class, and returning keeps it the
        // only one.
        if (!rs || rs->next()) return;
        // The lookup is finished before the insert runs on the same connection.
        rs->close();
        answer = database.executeUpdate(
            "INSERT INTO removedPages (username, categoryId, pageId, classId) VALUES (?, ?, ?, ?)",
            username, categoryId, pageId, classId);
    });
    return answer;
}

std::vector<std::shared_ptr<CoursePage>> TeacherStorageWrapper::getRemovedPages_categoryId_classId(
    const std::string& username, const std::string& categoryId, std::int64_t classId) {
    std::vector<std::shared_ptr<CoursePage>> pages;
    inDatabase([&](db::Database& database) {
        // The ids grow with each insert, so the pages come back in the order in which they were
        // removed.
        auto rs = database.executeQuery(
            "SELECT DISTINCT id, pageId, categoryId FROM removedPages WHERE username = ? AND "
            "categoryId = ? AND classId = ? ORDER BY id ASC",
            username, categoryId, classId);
        // A failed query gives a null result set and so an empty list, which callers cannot tell
        // from a lesson without removed pages.
        while (rs && rs->next()) {
            // Only the two ids are filled in; the other fields of the page keep their defaults.
            auto page = std::make_shared<CoursePage>();
            page->pageId = rs->stringForColumn("pageId");
            page->categoryId = rs->stringForColumn("categoryId");
            pages.push_back(std::move(page));
        }
    });
    return pages;
}

std::vector<std::string> TeacherStorageWrapper::getRemovedPageIdsWithUsername_categoryId_classId(
    const std::string& username, const std::string& categoryId, std::int64_t classId) {
    std::vector<std::string> ids;
    inDatabase([&](db::Database& database) {
        // The same filter as getRemovedPages_categoryId_classId, but without building page objects
        // and with each page id given once.
        auto rs = database.executeQuery(
            "SELECT DISTINCT pageId FROM removedPages WHERE username = ? AND categoryId = ? AND "
            "classId = ? ORDER BY id ASC",
            username, categoryId, classId);
        while (rs && rs->next()) ids.push_back(rs->stringForColumn("pageId"));
    });
    return ids;
}

bool TeacherStorageWrapper::restoreRemovedPage_classId(const std::string& pageId,
                                                       std::int64_t classId) {
    // Every row of the page in the class, whoever removed it and from whichever lesson: the file
    // belongs to one user already, and a restored page must come back in every lesson it was
    // taken from.
    bool answer = true;
    // The lambda writes the outcome to answer by reference. It starts as true here, unlike in the
    // adding methods, so it turns false only when the delete itself reports failure.
    inDatabase([&](db::Database& database) {
        answer = database.executeUpdate("Delete FROM removedPages WHERE pageId = ? AND classId = ?",
                                        pageId, classId);
    });
    return answer;
}

// --- Page remarks
// ---------------------------------------------------------------------------------

bool TeacherStorageWrapper::addPageRemarkWithUsername_pageId_remark(const std::string& username,
                                                                    const std::string& pageId,
                                                                    const std::string& remark) {
    bool answer = false;
    inDatabase([&](db::Database& database) {
        auto rs = database.executeQuery(
            "SELECT id FROM pageRemark WHERE username = ? AND pageId = ?", username, pageId);
        // Without a lookup result it is unknown whether a remark exists, so nothing is written and
        // the answer stays false.
        if (!rs) return;
        // Read into a local before the result set is closed, because it picks the statement below:
        // an existing remark is overwritten, a missing one inserted. This keeps one row per user
        // and page.
        const bool exists = rs->next();
        rs->close();
        // The placeholders are filled by position, and the order differs: the update takes the
        // remark first, the insert takes it last.
        answer = exists ? database.executeUpdate(
                              "UPDATE pageRemark set remark = ? WHERE username = ? AND pageId = ?",
                              remark, username, pageId)
                        : database.executeUpdate(
                              "INSERT INTO pageRemark (username, pageId, remark) VALUES (?, ?, ?)",
                              username, pageId, remark);
    });
    return answer;
}

std::optional<std::string> TeacherStorageWrapper::getPageRemarkWithUsername_pageId(
    const std::string& username, const std::string& pageId) {
    std::optional<std::string> remark;
    inDatabase([&](db::Database& database) {
        auto rs = database.executeQuery(
            "SELECT remark FROM pageRemark WHERE username = ? AND pageId = ?", username, pageId);
        // A missing row and a NULL remark both give nullopt, while a remark saved as empty text
        // comes back as a present, empty string.
        if (rs && rs->next() && !rs->columnIsNull("remark")) remark = rs->stringForColumn("remark");
    });
    return remark;
}

bool TeacherStorageWrapper::deletePageRemarkWithUsername_pageId(const std::string& username,
                                                                const std::string& pageId) {
    bool answer = true;
    inDatabase([&](db::Database& database) {
        // Limited to the given user's remark, unlike restoreRemovedPage_classId, which ignores the
        // user name.
        answer = database.executeUpdate("Delete FROM pageRemark WHERE username = ? AND pageId = ?",
                                        username, pageId);
    });
    return answer;
}

// --- Pages taught to a class
// ----------------------------------------------------------------------

bool TeacherStorageWrapper::countPageLearnedByClass_withCategoryId_pageId(
    std::int64_t classId, const std::string& categoryId, const std::string& pageId) {
    // Records the page as taught rather than returning a number. The first call for a class,
    // lesson and page inserts a row and gives true; a repeat changes nothing and gives false.
    bool answer = false;
    inDatabase([&](db::Database& database) {
        auto rs = database.executeQuery(
            "SELECT pageId FROM classLearnedPages WHERE classId = ? AND categoryId = ? AND pageId "
            "= ?",
            classId, categoryId, pageId);
        // This check keeps one row per class, lesson and page, which
        // getPageLearnedCountByClass_withCategoryId_pageId relies on when it counts rows as
        // lessons.
        if (!rs || rs->next()) return;
        rs->close();
        answer = database.executeUpdate(
            "INSERT INTO classLearnedPages (classId, categoryId, pageId) VALUES (?, ?, ?)", classId,
            categoryId, pageId);
    });
    return answer;
}

bool TeacherStorageWrapper::deletePageLearnedByClass_withCategoryId_pageId(
    std::int64_t classId, const std::string& categoryId, const std::string& pageId) {
    // All three columns must match, so the same page stays recorded for the class's other lessons
    // and for other classes.
    return updateTable(
        "Delete FROM classLearnedPages WHERE classId = ? AND categoryId = ? AND pageId = ?",
        {Value(classId), Value(categoryId), Value(pageId)});
}

int TeacherStorageWrapper::getPageLearnedCountByClass_withCategoryId_pageId(
    std::int64_t classId, const std::string& categoryId, const std::string& pageId) {
    int count = 0;
    inDatabase([&](db::Database& database) {
        // The given lesson is left out by the "!=". If class 3 was shown page "p" in lessons A, B
        // and C, asking with A gives 2; asking with a lesson D that has no such row gives 3.
        auto rs = database.executeQuery(
            "SELECT count(pageId) as cnt FROM classLearnedPages WHERE classId = ? AND categoryId "
            "!= ? "
            "AND pageId = ? ",
            classId, categoryId, pageId);
        // A failed query leaves the count at 0, the same as a page shown in no other lesson.
        if (rs && rs->next()) count = rs->intForColumn("cnt");
    });
    return count;
}

// --- Favourite books with their lesson lists
// ------------------------------------------------------

std::vector<std::shared_ptr<Book>> TeacherStorageWrapper::getFavoriteBooks() {
    auto books = StorageWrapperBase::getFavoriteBooks();
    // The base's query is over by now, and each book costs one more query for its lesson list. A
    // book without a stored list gets a nil value.
    for (auto& book : books) book->categoryArray = getCategoryInfoByBookId(book->bookId);
    return books;
}

bool TeacherStorageWrapper::addFavoriteBook(const std::shared_ptr<Book>& book) {
    const bool added = StorageWrapperBase::addFavoriteBook(book);
    // The list is stored only for a book the base has accepted. Its own outcome is not passed on:
    // a book without a lesson list still counts as added.
    if (added) addCategoryInfoOfFavoriteBook(book);
    return added;
}

bool TeacherStorageWrapper::deleteFavoriteBook(const std::string& bookId) {
    const bool deleted = StorageWrapperBase::deleteFavoriteBook(bookId);
    // The list goes only after the book itself is deleted, so a failed deletion leaves the
    // favourite with its lessons. The result tells of the book alone.
    if (deleted) deleteCategoryInfoOfFavoriteBook(bookId);
    return deleted;
}

Value TeacherStorageWrapper::getCategoryInfoByBookId(const std::string& bookId) {
    Value info;
    inDatabase([&](db::Database& database) {
        auto rs = database.executeQuery(
            "SELECT categoryInfo FROM CategoryInfoOfFavoriteBook WHERE bookId = ?", bookId);
        // No row, a NULL column and an empty blob all leave info nil, so callers have a single
        // case to check for "no list".
        if (!rs || !rs->next() || rs->columnIsNull("categoryInfo")) return;
        const base::Bytes data = rs->dataForColumn("categoryInfo");
        if (!data.empty()) info = base::KeyedArchive::unarchiveObjectWithData(data);
    });
    return info;
}

bool TeacherStorageWrapper::addCategoryInfoOfFavoriteBook(const std::shared_ptr<Book>& book) {
    // Refused before the database is touched, so a list stored earlier for the book stays as it
    // is.
    if (!book || book->categoryArray.isNilOrNull()) return false;
    const base::Bytes data = base::KeyedArchive::archivedDataWithRootObject(book->categoryArray);
    // Archiving comes before the transaction for the same reason: if it yields nothing, the old
    // list has not been deleted yet.
    if (data.empty()) return false;
    bool answer = false;
    // The table has no key, so a plain "insert or replace" would pile up one row per call: the
    // book's earlier lists go first, in the same transaction.
    inTransaction([&](db::Database& database, bool& rollback) {
        if (!database.executeUpdate("Delete FROM CategoryInfoOfFavoriteBook WHERE bookId = ?",
                                    book->bookId) ||
            !database.executeUpdate("INSERT OR REPLACE INTO CategoryInfoOfFavoriteBook (bookId, "
                                    "categoryInfo) VALUES (?, ?)",
                                    book->bookId, Value::data(data))) {
            // When either statement fails, both are undone and the book keeps its earlier list
            // instead of ending up with none.
            rollback = true;
            return;
        }
        // Reached only when both the delete and the insert have succeeded.
        answer = true;
    });
    return answer;
}

bool TeacherStorageWrapper::updateCategoryInfoOfFavoriteBook(const std::shared_ptr<Book>& book) {
    if (!book) return false;
    // This delete is a step of its own, outside the transaction in addCategoryInfoOfFavoriteBook.
    // A book that comes without a lesson list therefore has its stored one removed, and the result
    // is false.
    if (!deleteCategoryInfoOfFavoriteBook(book->bookId)) return false;
    return addCategoryInfoOfFavoriteBook(book);
}

bool TeacherStorageWrapper::deleteCategoryInfoOfFavoriteBook(const std::string& bookId) {
    return updateTable("Delete FROM CategoryInfoOfFavoriteBook WHERE bookId = ?", {Value(bookId)});
}

// --- Deselected keywords
// --------------------------------------------------------------------------

std::vector<std::string> TeacherStorageWrapper::getUnselectedKeywordList(
    const std::string& categoryId) {
    // The table holds the exceptions: a keyword with no row for the lesson counts as selected, so
    // an empty list means that nothing was deselected. The query sets no order, so callers should
    // not count on one.
    std::vector<std::string> keywords;
    inDatabase([&](db::Database& database) {
        auto rs = database.executeQuery(
            "SELECT keyword FROM UnselectedKeyword WHERE categoryId = ?", categoryId);
        while (rs && rs->next()) {
            if (!rs->columnIsNull("keyword")) keywords.push_back(rs->stringForColumn("keyword"));
        }
    });
    return keywords;
}

bool TeacherStorageWrapper::unselectKeyword_categoryId(const std::string& keyword,
                                                       const std::string& categoryId) {
    // True only when a new row is written; a keyword already deselected in this lesson gives false
    // and is not stored twice.
    bool answer = false;
    inDatabase([&](db::Database& database) {
        auto rs = database.executeQuery(
            "SELECT keyword FROM UnselectedKeyword WHERE categoryId = ? AND keyword = ?",
            categoryId, keyword);
        if (!rs || rs->next()) return;
        rs->close();
        answer = database.executeUpdate(
            "INSERT INTO UnselectedKeyword (categoryId, keyword) VALUES (?, ?)", categoryId,
            keyword);
    });
    return answer;
}

bool TeacherStorageWrapper::reselectKeyword_categoryId(const std::string& keyword,
                                                       const std::string& categoryId) {
    // Selecting again means deleting the row. The values follow the order of the placeholders,
    // lesson first, which is the reverse of this method's parameters.
    return updateTable("Delete FROM UnselectedKeyword WHERE categoryId = ? AND keyword = ?",
                       {Value(categoryId), Value(keyword)});
}
