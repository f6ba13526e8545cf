// The student store's writes of the word and phrase lists that a synchronisation brings from the
// server. Every value is bound; the lists come from the server and may hold any text.

#include <optional>
#include <string>
#include <string_view>

#include "base/Strings.h"
#include "db/Database.h"
#include "db/ResultSet.h"
#include "src/storage/StudentStorageWrapper.h"

using base::Value;

namespace {

// levelOf spells this schema name out in its SQL, so the two must change together.
constexpr const char* kLevelSchema = "wordlistLevelDb";

// One list item reduced to what a row needs. An item without a template keeps kDefaultTemplate.
struct Entry {
    std::string text;
    std::int64_t templateId = StudentStorageWrapper::kDefaultTemplate;
    std::int64_t count = 0;
};

// nullopt for an entry that names no word or phrase (a damaged answer); it is skipped.
std::optional<Entry> entryOf(const Value& item, std::string_view textKey) {
    if (!item.isDictionary() || !item.get(textKey).isString() || item.get(textKey).string().empty())
        return std::nullopt;
    Entry entry;
    entry.text = item.get(textKey).string();
    if (item.has("template")) entry.templateId = item.get("template").longLongValue();
    entry.count = item.get("count").longLongValue();
    return entry;
}

// Needs the level file attached under kLevelSchema. A word without a row there, or a failed query,
// gives level 0.
std::int64_t levelOf(db::Database& database, const std::string& word) {
    auto rs = database.executeQuery(
        "SELECT level FROM wordlistLevelDb.WordLevel WHERE word = ? COLLATE NOCASE",
        {Value(base::lowercased(word))});
    return rs && rs->next() ? rs->longLongIntForColumn(0) : 0;
}

}  // namespace

// Counts replace the stored ones: a row at 5 that receives 3 ends at 3, whatever the unnamed flag
// says. An empty or non-array list returns true without calling completion.
bool StudentStorageWrapper::updateWordByWordArray_isForCount_completion(
    const Value& words, bool, const std::function<void(bool)>& completion) {
    if (!words.isArray() || words.empty()) return true;
    const std::string levelPath = getWordlistLevelDBPath();
    bool ok = true;
    const bool ran = inWordStatisticDatabase([&](db::Database& database) {
        database.setShouldCacheStatements(true);
        // Attached before the transaction begins and detached after the commit, because SQLite can
        // refuse to detach a schema while a transaction is open.
        const bool attached = !levelPath.empty() && database.attach(levelPath, kLevelSchema);
        // A failed attach already makes the result false, but the words are still written, with
        // level 0 also going into rows that exist.
        ok = attached;
        // The call stands left of && so that it runs even when ok is already false; the later
        // updates of ok keep the same order.
        ok = database.beginTransaction() && ok;
        for (const Value& item : words.items()) {
            const auto entry = entryOf(item, "word");
            if (!entry) continue;
            const std::int64_t level = attached ? levelOf(database, entry->text) : 0;
            bool written = database.executeUpdate(
                "UPDATE WordStatistic SET showCount = ?, level = ? WHERE word = ? COLLATE NOCASE "
                "AND template = ?",
                {Value(entry->count), Value(level), Value(entry->text), Value(entry->templateId)});
            // SQLite counts matched rows even if their values stay the same, so 0 means that no
            // row exists yet. With "Run" at 2 and then "run" at 5 in one list, the first inserts
            // and the second updates that row to 5.
            if (written && database.changes() == 0)
                written = database.executeUpdate(
                    "INSERT INTO WordStatistic (word, template, showCount, level) VALUES (?, ?, "
                    "?, ?)",
                    {Value(entry->text), Value(entry->templateId), Value(entry->count),
                     Value(level)});
            ok = written && ok;
        }
        // One failed write makes the result false but does not undo the other entries, which are
        // still committed.
        if (database.isInTransaction()) ok = database.commit() && ok;
        if (attached) ok = database.detach(kLevelSchema) && ok;
    });
    if (!ran) ok = true;  // a closed store writes nothing and has nothing to report
    if (completion) completion(ok);
    return ok;
}

// Phrases carry no level, so nothing is attached here. An empty list still reaches completion,
// with true.
bool StudentStorageWrapper::updatePhrase_isForCount_completion(
    const Value& phrases, bool, const std::function<void(bool)>& completion) {
    bool ok = true;
    if (phrases.isArray() && !phrases.empty()) {
        const bool ran = inWordStatisticDatabase([&](db::Database& database) {
            ok = database.beginTransaction();
            for (const Value& item : phrases.items()) {
                const auto entry = entryOf(item, "phrase");
                if (!entry) continue;
                // The first spelling stays; only the count changes.
                bool written = database.executeUpdate(
                    "UPDATE PhraseStatistic SET showCount = ? WHERE LOWER(phrase) = LOWER(?) AND "
                    "template = ?",
                    {Value(entry->count), Value(entry->text), Value(entry->templateId)});
                if (written && database.changes() == 0)
                    written = database.executeUpdate(
                        "INSERT INTO PhraseStatistic (phrase, template, showCount) VALUES (?, ?, "
                        "?)",
                        {Value(entry->text), Value(entry->templateId), Value(entry->count)});
                ok = written && ok;
            }
            if (database.isInTransaction()) ok = database.commit() && ok;
        });
        if (!ran) ok = true;
    }
    // Called once the database block has ended, with the same value that is returned.
    if (completion) completion(ok);
    return ok;
}
