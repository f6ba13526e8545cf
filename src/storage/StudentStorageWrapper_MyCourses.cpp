// The courses the student owns with their learned and finished marks and sections, how often
// each page of a course was put into a course run, and the versions of the server's course lists.
#include <string>

#include "base/KeyedArchive.h"
#include "base/Value.h"
#include "db/Database.h"
#include "db/ResultSet.h"
#include "src/storage/StudentStorageWrapper.h"

using base::Value;

namespace {

// A page is put into course runs at most this often until its course's counters are cleared.
constexpr std::int64_t kMyCourseTopicShowings = 3;

bool hasMyCourseRow(db::Database& database, const std::string& categoryId) {
    auto rs =
        database.executeQuery("SELECT id FROM MyCourse WHERE categoryId = ?", {Value(categoryId)});
    return rs && rs->next();
}

// The archived dictionary of a blob column; nil when it holds no data.
Value myCourseDictionary(const db::ResultSet& rs, const char* column) {
    if (rs.columnIsNull(column)) return Value();
    const base::Bytes data = rs.dataForColumn(column);
    if (data.empty()) return Value();
    return base::KeyedArchive::unarchiveObjectWithData(data);
}

Value myCourseArchive(const Value& dictionary) {
    return Value::data(base::KeyedArchive::archivedDataWithRootObject(dictionary));
}

}  // namespace

// --- My courses ------------------------------------------------------------------------------

bool StudentStorageWrapper::saveMyCourseRecord(const std::string& categoryId) {
    bool added = false;
    inDatabase([&](db::Database& database) {
        if (hasMyCourseRow(database, categoryId)) return;
        added = database.executeUpdate(
            "INSERT INTO MyCourse (categoryId, isLearned, haveScore, isFinished, sectionInfo, "
            "finishedSectionInfo) VALUES (?, 0, 0, 0, NULL, NULL)",
            {Value(categoryId)});
    });
    return added;
}

bool StudentStorageWrapper::saveMyCourseRecord_isFinished(const std::string& categoryId,
                                                          std::int64_t finished) {
    bool ok = false;
    inDatabase([&](db::Database& database) {
        ok = saveMyCourseRecord_isFinished_database(categoryId, finished, database);
    });
    return ok;
}

bool StudentStorageWrapper::saveMyCourseRecord_isFinished_database(const std::string& categoryId,
                                                                   std::int64_t finished,
                                                                   db::Database& database) {
    if (hasMyCourseRow(database, categoryId)) {
        return database.executeUpdate("UPDATE MyCourse SET isFinished = ? WHERE categoryId = ?",
                                      {Value(finished), Value(categoryId)});
    }
    // A course the server lists as finished was learned here or elsewhere.
    return database.executeUpdate(
        "INSERT INTO MyCourse (categoryId, isLearned, haveScore, isFinished, sectionInfo, "
        "finishedSectionInfo) VALUES (?, 1, 0, ?, NULL, NULL)",
        {Value(categoryId), Value(finished)});
}

bool StudentStorageWrapper::saveMyCourseRecord_isLearned(const std::string& categoryId,
                                                         std::int64_t learned) {
    return updateTable("UPDATE MyCourse SET isLearned = ? WHERE categoryId = ?",
                       {Value(learned), Value(categoryId)});
}

bool StudentStorageWrapper::isCourseBought(const std::string& categoryId) {
    return hasRecord("SELECT id FROM MyCourse WHERE categoryId = ?", {Value(categoryId)});
}

bool StudentStorageWrapper::isCourseLearned(const std::string& categoryId) {
    return hasRecord("SELECT id FROM MyCourse WHERE categoryId = ? AND isLearned = 1",
                     {Value(categoryId)});
}

bool StudentStorageWrapper::isCourseFinished(const std::string& categoryId) {
    return hasRecord("SELECT id FROM MyCourse WHERE categoryId = ? AND isFinished = 1",
                     {Value(categoryId)});
}

bool StudentStorageWrapper::isMyCourseFinished(const std::string& categoryId) {
    bool finished = false;
    inDatabase([&](db::Database& database) {
        auto rs = database.executeQuery("SELECT isFinished FROM MyCourse WHERE categoryId = ?",
                                        {Value(categoryId)});
        if (rs && rs->next()) finished = rs->boolForColumn(0);
    });
    return finished;
}

// --- Sections of a course --------------------------------------------------------------------
//
// The finished mark follows the sections: equal dictionaries of all sections and of those done
// mean finished, anything else unfinished. Storing a section dictionary that has grown (a course
// that gained sections) therefore takes the mark back to 0, also when it came from the server's
// list of finished courses: the student has new sections to do, and finishing them marks the
// course again. A course without any section done here keeps the mark it has.

Value StudentStorageWrapper::saveMyCourseRecord_sectionInfo(const std::string& categoryId,
                                                            const Value& sectionInfo) {
    Value done;
    inDatabase([&](db::Database& database) {
        database.executeUpdate_withParameterDictionary(
            "UPDATE MyCourse SET sectionInfo = (:sectionInfo) WHERE categoryId = (:categoryId)",
            Value::dictionary({{"sectionInfo", myCourseArchive(sectionInfo)},
                               {"categoryId", Value(categoryId)}}));
        auto rs = database.executeQuery(
            "SELECT finishedSectionInfo FROM MyCourse WHERE categoryId = ?", {Value(categoryId)});
        if (!rs || !rs->next()) return;
        done = myCourseDictionary(*rs, "finishedSectionInfo");
        rs.reset();
        // What was marked done while the store could not take it counts, and is written now.
        const Value unwritten = unwrittenDoneOf(categoryId);
        if (!unwritten.empty()) {
            done = done.isDictionary() ? done.copy() : Value::dictionary();
            for (const auto& [key, value] : unwritten.entries()) done.set(key, value);
            if (database.executeUpdate_withParameterDictionary(
                    "UPDATE MyCourse SET finishedSectionInfo = (:finishedSectionInfo) WHERE "
                    "categoryId = (:categoryId)",
                    Value::dictionary({{"finishedSectionInfo", myCourseArchive(done)},
                                       {"categoryId", Value(categoryId)}})))
                setUnwrittenDone(categoryId, Value());
        }
        if (done) {
            setCourseIsFinishedByCategoryId_sectionInfo_finishedSectionInfo_database(
                categoryId, sectionInfo, done, database);
        }
    });
    return done;
}

bool StudentStorageWrapper::saveMyCourseRecord_sectionIsDone(const std::string& categoryId,
                                                             const std::string& sectionKey) {
    bool finished = false;
    inDatabase([&](db::Database& database) {
        auto rs = database.executeQuery(
            "SELECT sectionInfo, finishedSectionInfo FROM MyCourse WHERE categoryId = ?",
            {Value(categoryId)});
        if (!rs || !rs->next()) return;
        const Value sections = myCourseDictionary(*rs, "sectionInfo");
        Value done = myCourseDictionary(*rs, "finishedSectionInfo");
        rs.reset();
        done = done.isDictionary() ? done.copy() : Value::dictionary();
        Value unwritten = unwrittenDoneOf(categoryId);
        for (const auto& [key, value] : unwritten.entries()) done.set(key, value);
        done.set(sectionKey, Value(std::int64_t{1}));
        const bool written = database.executeUpdate_withParameterDictionary(
            "UPDATE MyCourse SET finishedSectionInfo = (:finishedSectionInfo) WHERE categoryId = "
            "(:categoryId)",
            Value::dictionary({{"finishedSectionInfo", myCourseArchive(done)},
                               {"categoryId", Value(categoryId)}}));
        if (written) {
            setUnwrittenDone(categoryId, Value());
        } else {
            unwritten = unwritten.copy();
            unwritten.set(sectionKey, Value(std::int64_t{1}));
            setUnwrittenDone(categoryId, unwritten);
        }
        finished = setCourseIsFinishedByCategoryId_sectionInfo_finishedSectionInfo_database(
            categoryId, sections, done, database);
    });
    return finished;
}

Value StudentStorageWrapper::unwrittenDoneOf(const std::string& categoryId) const {
    std::lock_guard lock(studentMutex_);
    const Value sections = unwrittenDoneSections_.get(categoryId);
    return sections.isDictionary() ? sections : Value::dictionary();
}

void StudentStorageWrapper::setUnwrittenDone(const std::string& categoryId, const Value& sections) {
    std::lock_guard lock(studentMutex_);
    if (sections.isDictionary() && !sections.empty())
        unwrittenDoneSections_.set(categoryId, sections);
    else
        unwrittenDoneSections_.remove(categoryId);
}

bool StudentStorageWrapper::
    setCourseIsFinishedByCategoryId_sectionInfo_finishedSectionInfo_database(
        const std::string& categoryId, const Value& sectionInfo, const Value& finishedSectionInfo,
        db::Database& database) {
    // Without a stored section dictionary the two never match.
    const bool equal = sectionInfo.isDictionary() && finishedSectionInfo.isDictionary() &&
                       sectionInfo == finishedSectionInfo;
    const bool written =
        database.executeUpdate("UPDATE MyCourse SET isFinished = ? WHERE categoryId = ?",
                               {Value(std::int64_t{equal ? 1 : 0}), Value(categoryId)});
    return written && equal;
}

// --- Topic counters --------------------------------------------------------------------------
//
// A page is counted per course (its checksum within the course): a page that two courses share
// has a counter in each, so clearing one course's counters lets the page show again there
// without touching the other course.

bool StudentStorageWrapper::countTopicWithCategoryId_topicId(const std::string& categoryId,
                                                             const std::string& topicId) {
    bool allowed = false;
    inDatabase([&](db::Database& database) {
        auto rs = database.executeQuery(
            "SELECT topicCount FROM TopicStudyCounter WHERE categoryId = ? AND topicId = ?",
            {Value(categoryId), Value(topicId)});
        if (rs && rs->next()) {
            const std::int64_t shown = rs->longLongIntForColumn(0);
            rs.reset();
            if (shown >= kMyCourseTopicShowings) return;
            allowed = database.executeUpdate(
                "UPDATE TopicStudyCounter SET topicCount = ? WHERE categoryId = ? AND topicId = ?",
                {Value(shown + 1), Value(categoryId), Value(topicId)});
            return;
        }
        rs.reset();
        allowed = database.executeUpdate(
            "INSERT INTO TopicStudyCounter (categoryId, topicId, topicCount) VALUES (?, ?, 1)",
            {Value(categoryId), Value(topicId)});
    });
    return allowed;
}

bool StudentStorageWrapper::clearCategoryTopicCounter(const std::string& categoryId) {
    bool ok = true;
    inDatabase([&](db::Database& database) {
        ok = database.executeUpdate("Delete FROM TopicStudyCounter WHERE categoryId = ?",
                                    {Value(categoryId)});
    });
    return ok;
}

// --- Versions of the server's lists ----------------------------------------------------------

std::optional<std::string> StudentStorageWrapper::getRequestVersionByType(
    const std::string& requestType) {
    std::optional<std::string> version;
    inDatabase([&](db::Database& database) {
        auto rs = database.executeQuery("SELECT version FROM RequestVersion WHERE requestType = ?",
                                        {Value(requestType)});
        if (rs && rs->next() && !rs->columnIsNull(0)) version = rs->stringForColumn(0);
    });
    return version;
}

bool StudentStorageWrapper::saveRequest_version(const std::string& requestType,
                                                const std::string& version) {
    bool ok = false;
    inTransaction([&](db::Database& database, bool& rollback) {
        database.executeUpdate("DELETE FROM RequestVersion WHERE requestType = ?",
                               {Value(requestType)});
        ok = database.executeUpdate(
            "INSERT INTO RequestVersion (requestType, version) VALUES (?, ?)",
            {Value(requestType), Value(version)});
        rollback = !ok;
    });
    return ok;
}

bool StudentStorageWrapper::removeRequestVersion(const std::string& requestType) {
    return updateTable("DELETE FROM RequestVersion WHERE requestType = ?", {Value(requestType)});
}
