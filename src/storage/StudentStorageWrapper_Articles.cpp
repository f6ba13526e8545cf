// What a running lesson records of the articles read and listened to, and the statistics of
// lessons and exams kept until the server has accepted them.
#include <string>
#include <vector>

#include "base/KeyedArchive.h"
#include "base/Value.h"
#include "db/Database.h"
#include "db/ResultSet.h"
#include "src/Common/tools/StringTools.h"
#include "src/storage/StudentStorageWrapper.h"

using base::Value;

namespace {

// The tables are made again exactly as a new store makes them.
const char* const kArticleTablesAgain[] = {
    "DROP TABLE IF EXISTS ArticleListeningStatistic",
    "DROP TABLE IF EXISTS ArticleReadingStatistic",
    ("CREATE TABLE IF NOT EXISTS ArticleListeningStatistic (id integer primary key autoincrement, "
     "articleId Text, learnedCount integer, wordCount integer, level integer, speed integer, "
     "duration float)"),
    ("CREATE TABLE IF NOT EXISTS ArticleReadingStatistic (id integer primary key autoincrement, "
     "articleId Text, learnedCount integer, wordCount integer, level integer)"),
};

// Identifiers stay unique: a record is deleted by its identifier once the server has it.
const char* const kStatisticCacheAgain[] = {
    "DROP TABLE IF EXISTS LearningStatististicCache",
    ("CREATE TABLE IF NOT EXISTS LearningStatististicCache (id Text primary key, type integer, "
     "info blob)"),
};

// Runs every statement in the array even after one has failed, and answers true only when all
// succeeded. N is deduced from the array, so a list can gain a statement without a length to keep
// in step.
template <std::size_t N>
bool runArticleStatements(db::Database& database, const char* const (&statements)[N]) {
    bool ok = true;
    for (const char* sql : statements) {
        const bool done = database.executeUpdate(sql);
        // The statement has already run before ok is consulted. With the call placed after "ok
        // &&", a failed DROP would stop the statements behind it from running at all.
        ok = done && ok;
    }
    return ok;
}

// Adds the record's learned count to its article's row, or makes the row.
bool saveArticleRecord(db::Database& database, const char* table, const ArticleInfo& info,
                       bool listening) {
    // A placeholder can stand for a value but not for a table name, so the name is joined into the
    // text. It comes from the class's own constants, while the article's identity is bound.
    const std::string name(table);
    // The table has no unique constraint on articleId; this lookup is what keeps an article to one
    // row.
    auto rs = database.executeQuery("SELECT learnedCount FROM " + name + " WHERE articleId = ?",
                                    {Value(info.identity)});
    if (rs && rs->next()) {
        const std::int64_t learned = rs->longLongIntForColumn(0);
        // The count is already copied out, so the result set can be let go before the same table
        // is written. A stored 12 and a new record of 5 make 17.
        rs.reset();
        // The other columns keep what the article's first record said.
        return database.executeUpdate(
            "UPDATE " + name + " SET learnedCount = ? WHERE articleId = ?",
            {Value(info.learnedCount + learned), Value(info.identity)});
    }
    rs.reset();
    // The INSERT statements name their tables outright, so the flag has to agree with the table
    // the lookup used. Only listening has the speed and duration columns.
    if (listening) {
        return database.executeUpdate(
            "INSERT INTO ArticleListeningStatistic (articleId, learnedCount, wordCount, level, "
            "speed, duration) VALUES (?, ?, ?, ?, ?, ?)",
            {Value(info.identity), Value(info.learnedCount), Value(info.wordCount),
             Value(info.level), Value(info.speed), Value(info.duration)});
    }
    return database.executeUpdate(
        "INSERT INTO ArticleReadingStatistic (articleId, learnedCount, wordCount, level) VALUES "
        "(?, ?, ?, ?)",
        {Value(info.identity), Value(info.learnedCount), Value(info.wordCount), Value(info.level)});
}

// Sorting by the autoincrement id gives the articles in the order they were first recorded, since
// later records update the row in place. A query that fails gives an empty list, the same as a
// table without rows.
std::vector<ArticleInfo> readArticleRecords(db::Database& database, const char* table,
                                            bool listening) {
    std::vector<ArticleInfo> records;
    auto rs = database.executeQuery(std::string("SELECT * FROM ") + table + " ORDER BY id");
    while (rs && rs->next()) {
        ArticleInfo info;
        info.identity = rs->stringForColumn("articleId");
        info.learnedCount = rs->longLongIntForColumn("learnedCount");
        info.wordCount = rs->longLongIntForColumn("wordCount");
        info.level = rs->longLongIntForColumn("level");
        // The reading table has no such columns, so a reading record leaves these two fields as a
        // new ArticleInfo has them.
        if (listening) {
            info.speed = rs->longLongIntForColumn("speed");
            info.duration = rs->doubleForColumn("duration");
        }
        records.push_back(std::move(info));
    }
    return records;
}

}  // namespace

// --- Article statistics ----------------------------------------------------------------------

bool StudentStorageWrapper::saveArticleReadingInfo(const ArticleInfo& info) {
    // Starts as false, so only a write that reports success inside the block can turn the answer
    // to true.
    bool ok = false;
    inDatabase([&](db::Database& database) {
        ok = saveArticleRecord(database, kArticleReadingStatistic, info, false);
    });
    return ok;
}

// The negated comparison turns away NaN as well as zero and negative durations, which "duration <=
// 0" would not. A false answer can therefore mean that nothing was worth storing, not only that
// the write failed.
bool StudentStorageWrapper::saveArticleListeningInfo(const ArticleInfo& info) {
    // Listening that took no time was no listening.
    if (!(info.duration > 0)) return false;
    bool ok = false;
    inDatabase([&](db::Database& database) {
        ok = saveArticleRecord(database, kArticleListeningStatistic, info, true);
    });
    return ok;
}

std::vector<ArticleInfo> StudentStorageWrapper::getSavedArticleReadingInfo() {
    std::vector<ArticleInfo> records;
    inDatabase([&](db::Database& database) {
        records = readArticleRecords(database, kArticleReadingStatistic, false);
    });
    return records;
}

// Speed and duration are those of the article's first saved listening; later ones have only added
// to learnedCount.
std::vector<ArticleInfo> StudentStorageWrapper::getSavedArticleListeningInfo() {
    std::vector<ArticleInfo> records;
    inDatabase([&](db::Database& database) {
        records = readArticleRecords(database, kArticleListeningStatistic, true);
    });
    return records;
}

// Reading and listening records go together; there is no clearing one without the other. Both
// tables exist again afterwards, so the next save needs no preparation.
bool StudentStorageWrapper::clearLocalSavedArticleStatisticInfo() {
    bool ok = true;
    inDatabase(
        [&](db::Database& database) { ok = runArticleStatements(database, kArticleTablesAgain); });
    return ok;
}

// --- Statistics waiting for the server -------------------------------------------------------

std::optional<std::string> StudentStorageWrapper::cacheLearningStatisticInfo_type(
    const Value& info, std::int64_t type) {
    // The whole value is packed into one blob, so the table needs no columns for its contents;
    // makeLearningStatisticsArray unpacks it again.
    const base::Bytes archive = base::KeyedArchive::archivedDataWithRootObject(info);
    // A record without data would never be offered again: nothing is kept.
    if (archive.empty()) return std::nullopt;
    // Each call makes a new identifier, so caching the same statistics twice gives two separate
    // records.
    const std::string infoId = StringTools::uuid();
    bool stored = false;
    inDatabase([&](db::Database& database) {
        stored = database.executeUpdate(
            "INSERT INTO LearningStatististicCache (id, type, info) VALUES (?, ?, ?)",
            {Value(infoId), Value(type), Value::data(archive)});
    });
    // An identifier is handed out only once its row is stored, so the caller never holds one for a
    // failed insert.
    if (!stored) return std::nullopt;
    return infoId;
}

// Accepts the optional that cacheLearningStatisticInfo_type returns, so its result can be passed
// on unchecked; an empty one gives false without touching the database.
bool StudentStorageWrapper::deleteCachedStatisticInfoById(
    const std::optional<std::string>& infoId) {
    if (!infoId) return false;
    bool ok = true;
    inDatabase([&](db::Database& database) {
        ok = database.executeUpdate("Delete FROM LearningStatististicCache WHERE id = ?",
                                    {Value(*infoId)});
    });
    return ok;
}

Value StudentStorageWrapper::makeLearningStatisticsArray() {
    Value records = Value::array();
    inDatabase([&](db::Database& database) {
        // The primary key is a random text and says nothing about age. The rowid SQLite keeps
        // beside it gives the records in the order they were stored.
        auto rs = database.executeQuery(
            "SELECT id, info, type FROM LearningStatististicCache ORDER BY rowid");
        while (rs && rs->next()) {
            // A row whose blob is null or empty is left out of the answer but stays in the table.
            if (rs->columnIsNull("info")) continue;
            const base::Bytes data = rs->dataForColumn("info");
            if (data.empty()) continue;
            Value statistics = base::KeyedArchive::unarchiveObjectWithData(data);
            // An archive that no longer reads still gives its record, with empty statistics.
            if (!statistics) statistics = Value::dictionary();
            // The infoId is what deleteCachedStatisticInfoById needs to remove this record later.
            records.append(Value::dictionary({{"infoId", Value(rs->stringForColumn("id"))},
                                              {"statisticInfo", std::move(statistics)},
                                              {"type", Value(rs->longLongIntForColumn("type"))}}));
        }
    });
    return records;
}

// Drops every waiting record, whether or not the server has it. Identifiers handed out earlier
// match nothing afterwards.
bool StudentStorageWrapper::clearCachedStatisticInfoInfo() {
    bool ok = true;
    inDatabase(
        [&](db::Database& database) { ok = runArticleStatements(database, kStatisticCacheAgain); });
    return ok;
}
