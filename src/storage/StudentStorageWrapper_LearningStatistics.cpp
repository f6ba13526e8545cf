// The numbers the student's reports, achievements and uploads show, read from the show counts:
// words and phrases met, how often, by page template and by school word list, and a count in
// which each showing weighs what its page template is worth.
#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/Value.h"
#include "db/Database.h"
#include "db/ResultSet.h"
#include "src/storage/StudentStorageWrapper.h"
#include "src/storage/StudentStoreText.h"

using base::Value;

namespace {

// The page templates whose word statistics the reports show, in their order.
const std::int64_t kLearningWordTemplates[] = {1, 3, 6, 500, 501, 502, 503};
// Result keys of the level codes 0 to 4.
const char* const kLearningLevelKeys[] = {"other", "primary", "juniorHigh", "seniorHigh", "toefl"};

// Ties the key under which a list's numbers appear in the results to the table its words are read
// from.
struct LearningWordList {
    const char* key;
    const char* table;
};
// This array is both the set of accepted table names and what the reports loop over, so a list
// added here is accepted and reported in one step.
const LearningWordList kLearningWordLists[] = {
    {"primary", StudentStorageWrapper::kPrimarySchoolWords},
    {"juniorHigh", StudentStorageWrapper::kJuniorHighSchoolWords},
    {"seniorHigh", StudentStorageWrapper::kSeniorHighSchoolWords},
    {"toefl", StudentStorageWrapper::kTOEFLWords},
};

// Lists of ten: met 1 to 9 times, and 10 times or more.
constexpr std::int64_t kLearningFixedListLength = 10;
// Name under which the word list file is attached to the statistics database. The joins name the
// list tables without it, since SQLite also searches attached databases for an unqualified table.
const char* const kLearningWordListSchema = "wordListTable";
// The same name is written out in the statement of
// getTotalLearnedWordCountForFixedWordList_threshold, so the two must change together.
const char* const kLearningStatisticSchema = "wordStatisticDb";

// Table names reach the statements as text, so only the four list tables are ever accepted.
bool isLearningWordList(std::string_view table) {
    for (const auto& list : kLearningWordLists) {
        // Compares the characters, not the pointers, and upper and lower case must match exactly.
        if (table == list.table) return true;
    }
    return false;
}

// The first column of the query's first row; 0 when it gives none or fails.
std::int64_t learningNumber(db::Database& database, const std::string& sql,
                            const std::vector<Value>& arguments = {}) {
    auto rs = database.executeQuery(sql, arguments);
    // A failed query and a query without rows both end here, so a caller cannot tell a failure
    // from a true count of zero.
    if (!rs || !rs->next()) return 0;
    return rs->longLongIntForColumn(0);
}

// "=" for the entries before the last, ">=" for the last (that often or more).
const char* learningComparison(std::int64_t k, std::int64_t last) {
    // With last 10, k from 1 to 9 asks for exactly k showings and k = 10 for ten or more. A row
    // with 14 showings is thus counted in the tenth entry and in no other.
    return k < last ? "=" : ">=";
}

Value learningZeros(std::int64_t length) {
    // A negative length gives an empty list; cast to size_t unchecked, it would ask for an
    // enormous one.
    std::vector<Value> zeros(static_cast<std::size_t>(std::max<std::int64_t>(length, 0)),
                             Value(std::int64_t{0}));
    return Value::array(std::move(zeros));
}

// The weighted lists keep one counter per entry, at most ten; a repeat count outside 1 to 10
// (a damaged online setting) is read as the goal statistics' default of ten.
std::int64_t learningRepeatCount(std::int64_t repeatCount) {
    // So 5 stays 5, while 0 and 25 both become 10. The result is at least 1, which
    // getCountArray_command_repeatCount needs for its last index.
    return repeatCount >= 1 && repeatCount <= kLearningFixedListLength ? repeatCount
                                                                       : kLearningFixedListLength;
}

}  // namespace

// --- Totals ----------------------------------------------------------------------------------

std::int64_t StudentStorageWrapper::getTotalLearnedWordCount() {
    // One showing or more on some template is enough, and DISTINCT keeps a word with rows for
    // several templates from counting more than once.
    return getTotalWordCountByShowCount_compareMethod(1, 1);
}

std::int64_t StudentStorageWrapper::getTotalWordCountByShowCount(std::int64_t n) {
    return getTotalWordCountByShowCount_compareMethod(n, 0);
}

// A method of 1 means n showings or more; any other value means exactly n. The comparison looks at
// single rows, not at a word's sum: a word with rows of 2 and 3 showings is found for n = 2 and
// for n = 3, but not for n = 5.
std::int64_t StudentStorageWrapper::getTotalWordCountByShowCount_compareMethod(
    std::int64_t n, std::int64_t method) {
    std::int64_t count = 0;
    inWordStatisticDatabase([&](db::Database& database) {
        count = learningNumber(
            database,
            method == 1
                ? "SELECT count(DISTINCT word) as cnt FROM WordStatistic WHERE showCount >= ?"
                : "SELECT count(DISTINCT word) as cnt FROM WordStatistic WHERE showCount = ?",
            {Value(n)});
    });
    return count;
}

std::int64_t StudentStorageWrapper::getTotalLearnedPhraseCount() {
    std::int64_t count = 0;
    inWordStatisticDatabase([&](db::Database& database) {
        // Counts over all templates, unlike getPhraseLearnedInfo, which keeps to kDefaultTemplate.
        count = learningNumber(
            database,
            "SELECT count(DISTINCT phrase) as cnt FROM PhraseStatistic WHERE showCount > 0");
    });
    return count;
}

std::int64_t StudentStorageWrapper::getPhraseLearnedCount(const std::string& phrase) {
    std::int64_t count = 0;
    inWordStatisticDatabase([&](db::Database& database) {
        // Reads the default template's row alone; a phrase without one gives 0.
        count = learningNumber(
            database, "SELECT showCount FROM PhraseStatistic WHERE phrase = ? AND template = ?",
            {Value(phrase), Value(kDefaultTemplate)});
    });
    return count;
}

// --- Count lists -----------------------------------------------------------------------------

Value StudentStorageWrapper::getPhraseLearnedInfo() {
    Value counts = learningZeros(kLearningFixedListLength);
    inWordStatisticDatabase([&](db::Database& database) {
        for (std::int64_t k = 1; k <= kLearningFixedListLength; ++k) {
            // Entry k - 1 holds the phrases shown k times: 3 showings count at index 2, and 12
            // showings at index 9.
            counts.setAt(static_cast<std::size_t>(k - 1),
                         Value(getPhraseCountByLearnedCount_template_operator_database(
                             k, kDefaultTemplate, learningComparison(k, kLearningFixedListLength),
                             database)));
        }
    });
    return counts;
}

std::int64_t StudentStorageWrapper::getPhraseCountByLearnedCount_template_operator_database(
    std::int64_t count, std::int64_t templateId, std::string_view op, db::Database& database) {
    // The operator becomes part of the statement's text, so one that is not a known comparison
    // ends here with 0 and no query is run.
    if (!studentstore::isCountComparison(op)) return 0;
    return learningNumber(database,
                          "SELECT count(phrase) as cnt FROM PhraseStatistic WHERE showCount " +
                              std::string(op) + " ? AND template = ?",
                          {Value(count), Value(templateId)});
}

// Each template gets five lists of ten numbers, and each number is a query of its own: 50 queries
// in a block and 350 for the seven templates. Templates outside kLearningWordTemplates do not
// appear.
Value StudentStorageWrapper::getWordLearnedInfo() {
    Value result = Value::array();
    for (const std::int64_t templateId : kLearningWordTemplates) {
        Value summary = Value::dictionary();
        for (const char* key : kLearningLevelKeys) {
            summary.set(key, learningZeros(kLearningFixedListLength));
        }
        // One block per template: a long report does not hold the queue from every writer.
        inWordStatisticDatabase([&](db::Database& database) {
            // The level is both the index of its key and the value looked for in the level column,
            // so the order of kLearningLevelKeys must follow the codes.
            for (std::int64_t level = 0; level < 5; ++level) {
                // The numbers are written through counts and not set back into summary, so this
                // step relies on get giving access to the stored list itself.
                Value counts = summary.get(kLearningLevelKeys[level]);
                for (std::int64_t k = 1; k <= kLearningFixedListLength; ++k) {
                    counts.setAt(static_cast<std::size_t>(k - 1),
                                 Value(getWordCountByLearnedCount_type_template_operator_database(
                                     k, level, templateId,
                                     learningComparison(k, kLearningFixedListLength), database)));
                }
            }
        });
        result.append(
            Value::dictionary({{"template", Value(templateId)}, {"summary", std::move(summary)}}));
    }
    return result;
}

std::int64_t StudentStorageWrapper::getWordCountByLearnedCount_type_template_operator_database(
    std::int64_t count, std::int64_t level, std::int64_t templateId, std::string_view op,
    db::Database& database) {
    if (!studentstore::isCountComparison(op)) return 0;
    const std::string head =
        "SELECT count(DISTINCT word) as cnt FROM WordStatistic WHERE showCount " + std::string(op) +
        " ?";
    // A templateId of -1 means all templates. With a given template the level is matched
    // literally, so level 0 finds only the rows whose level is 0.
    if (templateId != -1) {
        return learningNumber(database, head + " AND template = ? AND level = ?",
                              {Value(count), Value(templateId), Value(level)});
    }
    // Across all templates level 0 means no restriction by level, which differs from its meaning
    // for a single template above.
    if (level != 0)
        return learningNumber(database, head + " AND level = ?", {Value(count), Value(level)});
    return learningNumber(database, head, {Value(count)});
}

// --- Weighted count lists --------------------------------------------------------------------

double StudentStorageWrapper::getWeightByTemplate(std::int64_t templateId) {
    // The first entry for the template decides. A template without an entry weighs 0, so its
    // showings add nothing to the weighted counts.
    const Value rates = goalWordRateArray();
    for (const Value& rate : rates.items()) {
        if (rate.isDictionary() && rate.get("template").integerValue() == templateId) {
            // Weights are kept at single precision, as the weight list has always been read.
            return static_cast<double>(rate.get("rate").floatValue());
        }
    }
    return 0;
}

// The command must give the columns word, template and showCount, with the rows of one word next
// to each other, because only neighbouring rows are added up. Each finished sum raises one
// counter, so the result says how many words reached 1, 2 and so on up to last weighted showings.
Value StudentStorageWrapper::getCountArray_command_repeatCount(db::Database& database,
                                                               std::string_view command,
                                                               std::int64_t repeatCount) {
    const std::int64_t last = learningRepeatCount(repeatCount);
    std::vector<std::int64_t> counters(static_cast<std::size_t>(last), 0);
    std::unordered_map<std::int64_t, double> weights;
    // Each weight is looked up once per call and then remembered, since getWeightByTemplate goes
    // through the rate list every time and the rows can be many.
    auto weightOf = [&](std::int64_t templateId) {
        auto it = weights.find(templateId);
        if (it == weights.end())
            it = weights.emplace(templateId, getWeightByTemplate(templateId)).first;
        return it->second;
    };
    // Books a finished word under its rounded total. With last 10, a total of 3.5 raises index 3,
    // and 27 is capped and raises index 9.
    auto close = [&](double total) {
        // Halves go away from zero: 3.5 showings count as 4.
        const auto n = static_cast<std::int64_t>(std::round(total));
        // A total below 0.5 rounds to 0 and has no entry. This also swallows the call made before
        // the first word, when the total is still 0.
        if (n < 1) return;
        ++counters[static_cast<std::size_t>(std::min(n, last) - 1)];
    };

    std::string current;  // the current word in lower case
    double total = 0;
    if (auto rs = database.executeQuery(command)) {
        while (rs->next()) {
            const std::string word = studentstore::lowerWord(rs->stringForColumn("word"));
            const double weighted = static_cast<double>(rs->longLongIntForColumn("showCount")) *
                                    weightOf(rs->longLongIntForColumn("template"));
            // Compared in lower case, so neighbouring rows that differ only in case are one word.
            // Two showings at weight 1 and three at weight 0.5 add up to 3.5.
            if (word == current) {
                total += weighted;
                continue;
            }
            // The word before is complete once a different one appears; it must be booked before
            // its total is overwritten.
            close(total);
            current = word;
            total = weighted;
        }
    }
    // No later row follows the last word to close it, so it is booked here. Without any rows the
    // total is 0 and nothing is counted.
    close(total);

    Value result = Value::array();
    for (const std::int64_t n : counters) result.append(Value(n));
    return result;
}

// The list tables must already be reachable from the database, as the caller arranges by attaching
// their file. An unknown table name gives zeros of the usual length, so the shape of the answer
// does not change.
Value StudentStorageWrapper::
    getFixedWordLearnedInfoWithTemplateWeightByRepeatCount_database_tableName(
        std::int64_t repeatCount, db::Database& database, std::string_view tableName) {
    if (!isLearningWordList(tableName)) return learningZeros(learningRepeatCount(repeatCount));
    const std::string table(tableName);
    // Both tables have a word column, so the alias fixes the name that
    // getCountArray_command_repeatCount reads. The join gives a row again for each time its word
    // stands in the list, so a word listed twice would have its showings added twice.
    return getCountArray_command_repeatCount(
        database,
        "SELECT WordStatistic.word AS word, template, WordStatistic.showCount AS showCount FROM "
        "WordStatistic INNER JOIN " +
            table + " ON WordStatistic.word = " + table + ".word ORDER BY WordStatistic.word ASC",
        repeatCount);
}

Value StudentStorageWrapper::getWordLearnedInfoWithTemplateWeightByRepeatCount(
    std::int64_t repeatCount) {
    // Settled once, so the zero lists and the counted lists that replace them have the same
    // length.
    const std::int64_t length = learningRepeatCount(repeatCount);
    Value result = Value::dictionary({{"total", learningZeros(length)}});
    for (const auto& list : kLearningWordLists) result.set(list.key, learningZeros(length));

    const std::string wordlistPath = wordListDbPath();
    inWordStatisticDatabase([&](db::Database& database) {
        // The total takes in words that stand on no list, and a word on two lists is counted in
        // both, so the four lists need not add up to it.
        result.set("total", getCountArray_command_repeatCount(
                                database,
                                "SELECT word, template, showCount FROM WordStatistic ORDER BY "
                                "word ASC",
                                length));
        // Without the word lists their entries stay zero.
        if (!attachExisting(database, wordlistPath, kLearningWordListSchema)) return;
        for (const auto& list : kLearningWordLists) {
            result.set(list.key,
                       getFixedWordLearnedInfoWithTemplateWeightByRepeatCount_database_tableName(
                           length, database, list.table));
        }
        // SQLite refuses a second attach under a name still in use on the connection, so the name
        // is given back before the block ends. The result sets of the counts above are closed by
        // then, as detaching requires.
        database.detach(kLearningWordListSchema);
    });
    return result;
}

// --- Per-template lists ----------------------------------------------------------------------

Value StudentStorageWrapper::getWordLearnedInfoByRepeatCount(std::int64_t repeatCount) {
    Value result = Value::array();
    const std::string wordlistPath = wordListDbPath();
    inWordStatisticDatabase([&](db::Database& database) {
        // Kept for later, because the totals are counted even without the word lists, and only a
        // database that was attached may be detached.
        const bool attached = attachExisting(database, wordlistPath, kLearningWordListSchema);
        // The templates are gathered first so that their result set is closed before the counting
        // queries run and before the detach.
        std::vector<std::int64_t> templates;
        if (auto rs = database.executeQuery("SELECT DISTINCT template FROM WordStatistic")) {
            while (rs->next()) templates.push_back(rs->longLongIntForColumn(0));
        }
        for (const std::int64_t templateId : templates) {
            Value summary = Value::dictionary({{"total", Value::array()}});
            for (const auto& list : kLearningWordLists) summary.set(list.key, Value::array());
            // For a repeatCount of 3 the entries are the words shown exactly once, exactly twice,
            // and three times or more.
            for (std::int64_t k = 1; k <= repeatCount; ++k) {
                const char* op = learningComparison(k, repeatCount);
                summary.get("total").append(Value(learningNumber(
                    database,
                    std::string("SELECT count(word) as wordCount FROM WordStatistic WHERE "
                                "showCount ") +
                        op + " ? AND template = ?",
                    {Value(k), Value(templateId)})));
                for (const auto& list : kLearningWordLists) {
                    // Without the attached file the join would name tables that are not there. The
                    // zero still goes in, so each list stays as long as the total.
                    summary.get(list.key).append(Value(
                        attached
                            ? getFixedWordCountByLearnedCount_tableName_operator_database_template(
                                  k, list.table, op, database, templateId)
                            : 0));
                }
            }
            result.append(Value::dictionary(
                {{"template", Value(templateId)}, {"summary", std::move(summary)}}));
        }
        if (attached) database.detach(kLearningWordListSchema);
    });
    return result;
}

std::int64_t
StudentStorageWrapper::getFixedWordCountByLearnedCount_tableName_operator_database_template(
    std::int64_t count, std::string_view tableName, std::string_view op, db::Database& database,
    std::int64_t templateId) {
    // Both the table name and the operator are joined into the text, so both are checked before
    // the statement is built.
    if (!isLearningWordList(tableName) || !studentstore::isCountComparison(op)) return 0;
    const std::string table(tableName);
    // The values bind by position: template first, then the count, the reverse of the order in the
    // other count queries.
    return learningNumber(database,
                          "SELECT count(WordStatistic.word) as cnt FROM WordStatistic INNER JOIN " +
                              table + " ON WordStatistic.word = " + table +
                              ".word WHERE template = ? AND WordStatistic.showCount " +
                              std::string(op) + " ?",
                          {Value(templateId), Value(count)});
}

// --- Totals of one word list -----------------------------------------------------------------

std::int64_t StudentStorageWrapper::getTotalWordCountForFixedWordList(
    const std::string& tableName) {
    if (!isLearningWordList(tableName)) return 0;
    std::int64_t count = 0;
    // This is the size of the list itself, whatever the student has met, so the statistics are not
    // needed.
    inWordlistDatabase([&](db::Database& database) {
        count = learningNumber(database, "SELECT count(word) as cnt FROM " + tableName);
    });
    return count;
}

std::int64_t StudentStorageWrapper::getTotalLearnedWordCountForFixedWordList(
    const std::string& tableName) {
    // More than 0 summed showings means the word was shown at least once.
    return getTotalLearnedWordCountForFixedWordList_threshold(tableName, 0);
}

// The comparison is strict: with a threshold of 5, a word shown 2 and 3 times on two templates
// sums to 5 and is not counted, while one more showing counts it.
std::int64_t StudentStorageWrapper::getTotalLearnedWordCountForFixedWordList_threshold(
    const std::string& tableName, std::int64_t threshold) {
    if (!isLearningWordList(tableName)) return 0;
    std::int64_t count = 0;
    const std::string statisticPath = getWordStatisticDbPath();
    // Here the word list file is the main database and the statistics are attached, the reverse of
    // the reports above; hence the "main." before the list table.
    inWordlistDatabase([&](db::Database& database) {
        // Without the statistics nothing can have been learned, and the count stays 0.
        if (!attachExisting(database, statisticPath, kLearningStatisticSchema)) return;
        // A word counts once, with its showings summed over every template.
        count = learningNumber(
            database,
            "SELECT count(learnedWord) as wordCount FROM (SELECT shown.word as learnedWord, "
            "sum(shown.showCount) as cnt FROM wordStatisticDb.WordStatistic AS shown INNER JOIN "
            "main." +
                tableName +
                " AS listed ON shown.word = listed.word GROUP BY shown.word) WHERE cnt > ?",
            {Value(threshold)});
        // Gives the name back so that the next call can attach under it again.
        database.detach(kLearningStatisticSchema);
    });
    return count;
}
