#include "src/storage/StudentStorageWrapper.h"

#include <mutex>

#include "base/TestReset.h"
#include "db/Database.h"
#include "db/ResultSet.h"
#include "src/storage/StorageEnvironment.h"

namespace {
std::mutex studentWrapperMutex;
std::shared_ptr<StudentStorageWrapper> studentWrapper;

// The student tables so far; every statement is made with "IF NOT EXISTS", so a store of any
// earlier layout gets the ones it lacks.
const char* const kStudentTables[] = {
    "CREATE TABLE IF NOT EXISTS MyCourse (id integer primary key autoincrement, categoryId Text, "
    "isLearned integer, haveScore integer, isFinished integer, sectionInfo blob, "
    "finishedSectionInfo blob)",
    "CREATE TABLE IF NOT EXISTS RequestVersion (id Text primary key, requestType Text, version "
    "Text)",
};

bool hasCourseRow(db::Database& database, const std::string& categoryId) {
    auto rs = database.executeQuery("SELECT id FROM MyCourse WHERE categoryId = ?",
                                    {base::Value(categoryId)});
    return rs && rs->next();
}
}  // namespace

std::shared_ptr<StudentStorageWrapper> StudentStorageWrapper::sharedInstance() {
    std::lock_guard lock(studentWrapperMutex);
    if (!studentWrapper) studentWrapper = std::make_shared<StudentStorageWrapper>();
    return studentWrapper;
}

void StudentStorageWrapper::resetForTesting() {
    std::lock_guard lock(studentWrapperMutex);
    studentWrapper.reset();
}
static const base::TestResetRegistration studentStorageWrapperReset(
    "StudentStorageWrapper", base::ResetLayer::App,
    [] { StudentStorageWrapper::resetForTesting(); });

// The word-statistics file is not opened by this store yet: the totals keep their starting value.
std::int64_t StudentStorageWrapper::getTotalLearnedWordCount() {
    return 0;
}
std::int64_t StudentStorageWrapper::getTotalLearnedPhraseCount() {
    return 0;
}

base::Value StudentStorageWrapper::getTestWrongedItemsInfoForSlide() {
    return base::Value::array();
}

void StudentStorageWrapper::createTables() {
    StorageWrapperBase::createTables();
    inDatabase([](db::Database& database) {
        for (const char* sql : kStudentTables) database.executeUpdate(sql);
    });
}

// --- My courses
// ------------------------------------------------------------------------------------

bool StudentStorageWrapper::saveMyCourseRecord(const std::string& categoryId) {
    bool added = false;
    inDatabase([&](db::Database& database) {
        if (hasCourseRow(database, categoryId)) return;
        added = database.executeUpdate(
            "INSERT INTO MyCourse (categoryId, isLearned, haveScore, isFinished, sectionInfo, "
            "finishedSectionInfo) VALUES (?, 0, 0, 0, NULL, NULL)",
            {base::Value(categoryId)});
    });
    return added;
}

bool StudentStorageWrapper::saveMyCourseRecord_isFinished(const std::string& categoryId,
                                                          std::int64_t finished) {
    bool ok = false;
    inDatabase([&](db::Database& database) {
        if (hasCourseRow(database, categoryId)) {
            ok = database.executeUpdate("UPDATE MyCourse SET isFinished = ? WHERE categoryId = ?",
                                        {base::Value(finished), base::Value(categoryId)});
        } else {
            // A course the server lists as finished was learned here or elsewhere.
            ok = database.executeUpdate(
                "INSERT INTO MyCourse (categoryId, isLearned, haveScore, isFinished, sectionInfo, "
                "finishedSectionInfo) VALUES (?, 1, 0, ?, NULL, NULL)",
                {base::Value(categoryId), base::Value(finished)});
        }
    });
    return ok;
}

bool StudentStorageWrapper::isCourseBought(const std::string& categoryId) {
    return hasRecord("SELECT id FROM MyCourse WHERE categoryId = ?", {base::Value(categoryId)});
}

bool StudentStorageWrapper::isCourseFinished(const std::string& categoryId) {
    return hasRecord("SELECT id FROM MyCourse WHERE categoryId = ? AND isFinished = 1",
                     {base::Value(categoryId)});
}

// --- Versions of the server's lists
// ----------------------------------------------------------------

std::optional<std::string> StudentStorageWrapper::getRequestVersionByType(
    const std::string& requestType) {
    std::optional<std::string> version;
    inDatabase([&](db::Database& database) {
        auto rs = database.executeQuery("SELECT version FROM RequestVersion WHERE requestType = ?",
                                        {base::Value(requestType)});
        if (rs && rs->next() && !rs->columnIsNull(0)) version = rs->stringForColumn(0);
    });
    return version;
}

bool StudentStorageWrapper::saveRequest_version(const std::string& requestType,
                                                const std::string& version) {
    bool ok = false;
    inTransaction([&](db::Database& database, bool& rollback) {
        database.executeUpdate("DELETE FROM RequestVersion WHERE requestType = ?",
                               {base::Value(requestType)});
        ok = database.executeUpdate(
            "INSERT INTO RequestVersion (requestType, version) VALUES (?, ?)",
            {base::Value(requestType), base::Value(version)});
        rollback = !ok;
    });
    return ok;
}

bool StudentStorageWrapper::removeRequestVersion(const std::string& requestType) {
    return updateTable("DELETE FROM RequestVersion WHERE requestType = ?",
                       {base::Value(requestType)});
}

std::string StudentStorageWrapper::getUserDbpath() {
    // In the teacher edition the user's folder holds the teacher store's file of the same name:
    // the student store never opens there.
    if (StorageEnvironment::isTeacherEdition()) return {};
    const std::string user = StorageEnvironment::userFolder();
    return user.empty() ? std::string() : user + "/courseInfo.db";
}
