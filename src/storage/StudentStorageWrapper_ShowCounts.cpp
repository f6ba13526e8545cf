// How often each word and phrase was shown to the student, per page template, in
// "wordStatistic.db".
#include <string>
#include <vector>

#include "base/Value.h"
#include "db/Database.h"
#include "db/ResultSet.h"
#include "src/storage/StudentStorageWrapper.h"
#include "src/storage/StudentStoreText.h"

using base::Value;

namespace {

const char* const kShowCountsLevelSchema = "wordlistLevelDb";

// The stored count of the word or phrase row matched by the query, nullopt without one.
std::optional<std::int64_t> showCountsStored(db::Database& database, std::string_view sql,
                                             const std::vector<Value>& arguments) {
    auto rs = database.executeQuery(sql, arguments);
    if (!rs || !rs->next()) return std::nullopt;
    return rs->longLongIntForColumn(0);
}

// A batch entry names its word or phrase as text; anything else is a broken entry.
std::optional<std::string> showCountsEntryText(const Value& entry, const char* key) {
    if (!entry.isDictionary()) return std::nullopt;
    const Value text = entry.get(key);
    if (!text.isString()) return std::nullopt;
    return text.string();
}

// Ends a batch's transaction; false (and rolled back) when the commit fails.
bool showCountsCommit(db::Database& database, bool began) {
    if (!began) return false;
    if (database.commit()) return true;
    if (database.isInTransaction()) database.rollback();
    return false;
}

}  // namespace

// --- Phrases ---------------------------------------------------------------------------------

bool StudentStorageWrapper::countPhrase_withTemplate(const std::string& phrase,
                                                     std::int64_t templateId) {
    return countPhrase_template_byCount(phrase, templateId, 1);
}

bool StudentStorageWrapper::countPhrase_template_byCount(const std::string& phrase,
                                                         std::int64_t templateId,
                                                         std::int64_t count) {
    return updatePhrase_template_byCount_isForCount(phrase, templateId, count, true);
}

bool StudentStorageWrapper::updatePhrase_template_byCount_isForCount(const std::string& phrase,
                                                                     std::int64_t templateId,
                                                                     std::int64_t count, bool add) {
    bool ok = false;
    inWordStatisticDatabase([&](db::Database& database) {
        ok = updatePhrase_template_byCount_isForCount_database(phrase, templateId, count, add,
                                                               database);
    });
    return ok;
}

bool StudentStorageWrapper::updatePhrase_template_byCount_isForCount_database(
    const std::string& phrase, std::int64_t templateId, std::int64_t count, bool add,
    db::Database& database) {
    // The phrase column compares without regard to case, so "look out" finds "Look Out" and the
    // row keeps the spelling it was first stored with.
    const auto stored = showCountsStored(
        database, "SELECT showCount FROM PhraseStatistic WHERE phrase = ? AND template = ?",
        {Value(phrase), Value(templateId)});
    if (stored) {
        return database.executeUpdate(
            "UPDATE PhraseStatistic SET showCount = ? WHERE phrase = ? AND template = ?",
            {Value(add ? *stored + count : count), Value(phrase), Value(templateId)});
    }
    return database.executeUpdate(
        "INSERT INTO PhraseStatistic (phrase, template, showCount) VALUES (?, ?, ?)",
        {Value(phrase), Value(templateId), Value(count)});
}

bool StudentStorageWrapper::updatePhrase_isForCount_completion(
    const Value& entries, bool add, const std::function<void(bool)>& completion) {
    bool ok = true;
    inWordStatisticDatabase([&](db::Database& database) {
        const bool began = database.beginTransaction();
        for (const Value& entry : entries.items()) {
            // An entry without its text has nothing to store; it is passed over, as in the
            // word batch, so one bad entry of a server list does not hold the whole list back.
            const auto phrase = showCountsEntryText(entry, "phrase");
            if (!phrase) continue;
            const bool written = updatePhrase_template_byCount_isForCount_database(
                *phrase, entry.get("template").integerValue(), entry.get("count").integerValue(),
                add, database);
            ok = written && ok;
        }
        ok = showCountsCommit(database, began) && ok;
    });
    if (completion) completion(ok);
    return ok;
}

// --- Words -----------------------------------------------------------------------------------

std::vector<std::string> StudentStorageWrapper::countWordByWordArray_template(
    const std::vector<std::string>& words, std::int64_t templateId) {
    std::vector<std::string> fresh;
    const std::string levelPath = wordListLevelDbPath();
    inWordStatisticDatabase([&](db::Database& database) {
        const bool attached = attachExisting(database, levelPath, kShowCountsLevelSchema);
        const bool began = database.beginTransaction();
        for (const auto& word : words) {
            const std::int64_t level = attached ? getWordLevel_byWord(database, word) : 0;
            if (updateWordInfo_template_count_word_isForCount_levelType(database, templateId, 1,
                                                                        word, true, level)) {
                fresh.push_back(word);
            }
        }
        // Rows that did not reach the file are not new words either.
        if (!showCountsCommit(database, began)) fresh.clear();
        if (attached) database.detach(kShowCountsLevelSchema);
    });
    return fresh;
}

bool StudentStorageWrapper::countWord_withTemplate(const std::string& word,
                                                   std::int64_t templateId) {
    return countWord_template_byCount(word, templateId, 1);
}

bool StudentStorageWrapper::countWord_template_byCount(const std::string& word,
                                                       std::int64_t templateId,
                                                       std::int64_t count) {
    return updateWord_template_byCount_isForCount(word, templateId, count, true);
}

bool StudentStorageWrapper::updateWord_template_byCount_isForCount(const std::string& word,
                                                                   std::int64_t templateId,
                                                                   std::int64_t count, bool add) {
    if (word.empty()) return false;
    // One queue after the other, never one inside the other.
    std::int64_t level = 0;
    inWordlistLevelDatabase(
        [&](db::Database& database) { level = getWordLevel_byWord(database, word); });
    bool ok = false;
    inWordStatisticDatabase([&](db::Database& database) {
        ok = updateWordInfo_template_count_word_isForCount_levelType(database, templateId, count,
                                                                     word, add, level);
    });
    return ok;
}

bool StudentStorageWrapper::updateWordInfo_template_count_word_isForCount_levelType(
    db::Database& database, std::int64_t templateId, std::int64_t count, const std::string& word,
    bool add, std::int64_t level) {
    const bool known = showCountsStored(database,
                                        "SELECT showCount FROM WordStatistic WHERE word = ? "
                                        "COLLATE NOCASE LIMIT 1",
                                        {Value(word)})
                           .has_value();
    const auto stored = showCountsStored(database,
                                         "SELECT showCount FROM WordStatistic WHERE word = ? "
                                         "COLLATE NOCASE AND template = ?",
                                         {Value(word), Value(templateId)});
    bool written = false;
    if (stored) {
        // An existing row keeps its level.
        written = database.executeUpdate(
            "UPDATE WordStatistic SET showCount = ? WHERE word = ? COLLATE NOCASE AND template = ?",
            {Value(add ? *stored + count : count), Value(word), Value(templateId)});
    } else {
        written = database.executeUpdate(
            "INSERT INTO WordStatistic (word, template, showCount, level) VALUES (?, ?, ?, ?)",
            {Value(studentstore::lowerWord(word)), Value(templateId), Value(count), Value(level)});
    }
    // A word is new to the student only once its first row is really stored: a failed insert
    // would report it new again at its next showing.
    return add ? !known && written : written;
}

std::int64_t StudentStorageWrapper::getWordLevel_byWord(db::Database& database,
                                                        const std::string& word) {
    return showCountsStored(database, "SELECT level FROM WordLevel WHERE word = ? COLLATE NOCASE",
                            {Value(studentstore::lowerWord(word))})
        .value_or(0);
}

bool StudentStorageWrapper::updateWordByWordArray_isForCount_completion(
    const Value& entries, bool /*add: every entry sets the count the server holds*/,
    const std::function<void(bool)>& completion) {
    if (entries.empty()) return true;
    bool ok = true;
    const std::string levelPath = wordListLevelDbPath();
    inWordStatisticDatabase([&](db::Database& database) {
        database.setShouldCacheStatements(true);
        // Without the level file the words are stored at level 0.
        const bool attached = attachExisting(database, levelPath, kShowCountsLevelSchema);
        const bool began = database.beginTransaction();
        for (const Value& entry : entries.items()) {
            // An entry without its word is passed over: a server list with one bad entry is
            // still stored, and its synchronisation time kept, instead of asked for forever.
            const auto word = showCountsEntryText(entry, "word");
            if (!word) continue;
            const std::int64_t templateId = entry.get("template").integerValue();
            const std::int64_t count = entry.get("count").integerValue();
            const std::int64_t level = attached ? getWordLevel_byWord(database, *word) : 0;
            bool written = database.executeUpdate(
                "UPDATE WordStatistic SET showCount = ?, level = ? WHERE word = ? COLLATE NOCASE "
                "AND template = ?",
                {Value(count), Value(level), Value(*word), Value(templateId)});
            if (written && database.changes() == 0) {
                written = database.executeUpdate(
                    "INSERT INTO WordStatistic (word, template, showCount, level) VALUES (?, ?, "
                    "?, ?)",
                    {Value(*word), Value(templateId), Value(count), Value(level)});
            }
            ok = written && ok;
        }
        ok = showCountsCommit(database, began) && ok;
        if (attached) ok = database.detach(kShowCountsLevelSchema) && ok;
    });
    if (completion) completion(ok);
    return ok;
}

std::string StudentStorageWrapper::getSetCountSqlpartByCount_isForCount(std::int64_t count,
                                                                        bool add) {
    return add ? "showCount + " + std::to_string(count) : std::to_string(count);
}

bool StudentStorageWrapper::isArray_containsWord(const Value& array, const std::string& word) {
    for (const Value& item : array.items()) {
        const Value stored = item.get("word");
        if (stored.isString() && stored.string() == word) return true;
    }
    return false;
}
