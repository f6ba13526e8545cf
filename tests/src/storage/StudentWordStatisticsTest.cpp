// Show counts of words and phrases and the learning statistics read from them, on the student
// store's real files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "StudentStoreTestSupport.h"
#include "base/FileManager.h"

using base::Value;

namespace {

// The readers use a connection separate from the store's, so a test sees what is in the file, not
// what the store holds in memory. Sorting by id keeps rows in the order of insertion: counting a
// known word again changes its row but not its place.
class StudentWordStatisticsTest : public StudentStoreFixture {
  protected:
    static std::vector<std::string> wordRows() {
        return rows("wordStatistic.db",
                    "SELECT word, template, showCount, level FROM WordStatistic ORDER BY id");
    }
    static std::vector<std::string> phraseRows() {
        return rows("wordStatistic.db",
                    "SELECT phrase, template, showCount FROM PhraseStatistic ORDER BY id");
    }
    // Makes inserts of one word or phrase fail, as a full disk or a damaged page would.
    static void refuseInserts(const char* table, const char* column, const char* value) {
        // RAISE(ABORT) undoes this one INSERT and makes it fail, while updates and inserts of
        // other values go through. The trigger lives in the file, so it also holds for the store's
        // connection and lasts until it is dropped by name. The value goes between single quotes
        // unescaped: pass text without a quote.
        run("wordStatistic.db", std::string("CREATE TRIGGER refuse BEFORE INSERT ON ") + table +
                                    " WHEN NEW." + column + " = '" + value +
                                    "' BEGIN SELECT RAISE(ABORT, 'refused'); END");
    }
    // Template weights as a downloaded configuration; nullptr text: a damaged file.
    void useWeights(const char* json) {
        const std::string path =
            *PathTools::getSandBoxUpdatableResourcePathBySubpath("config/goal_word_rate.json");
        // The file is written before the store is opened, so the weights are in place whenever the
        // store reads them. A failed ASSERT returns from this helper only; the calling test goes
        // on.
        ASSERT_TRUE(base::FileManager::writeFileAtomically(path, std::string(json)));
        open();
    }
    // Writes the row past the store, so the spelling stays as given. That allows "apple" under one
    // template and "Apple" under another.
    static void addWord(const std::string& word, std::int64_t templateId, std::int64_t shown) {
        run("wordStatistic.db",
            "INSERT INTO WordStatistic (word, template, showCount) VALUES (?, ?, ?)",
            {Value(word), Value(templateId), Value(shown)});
    }
};

// --- Counting --------------------------------------------------------------------------------

TEST_F(StudentWordStatisticsTest, CountingAListReportsEachNewWordOnceWithItsLevel) {
    open();
    // Both spellings of apple go to one lowercase row with showCount 2, and the word is reported
    // once, in the spelling met first.
    EXPECT_EQ(store->countWordByWordArray_template({"Apple", "apple", "pear"}, 500),
              (std::vector<std::string>{"Apple", "pear"}));
    EXPECT_EQ(wordRows(), (std::vector<std::string>{"apple|500|2|1", "pear|500|1|0"}));

    // A word met under another template gets a row there, but is not new to the student.
    EXPECT_EQ(store->countWordByWordArray_template({"APPLE", "don't", "say \"hi\""}, 3),
              (std::vector<std::string>{"don't", "say \"hi\""}));
    // False because pear is already known under template 500, yet the showing is counted: the row
    // pear|1|1|0 appears below.
    EXPECT_FALSE(store->countWord_withTemplate("Pear", 1));
    // SQL text in a word is stored as a word, in lowercase like the others, and the table is still
    // there for the reads that follow.
    EXPECT_TRUE(store->countWord_withTemplate("x'); DROP TABLE WordStatistic; --", 500));
    EXPECT_FALSE(store->countWord_withTemplate("", 500));
    EXPECT_EQ(wordRows(), (std::vector<std::string>{"apple|500|2|1", "pear|500|1|0", "apple|3|1|1",
                                                    "don't|3|1|2", "say \"hi\"|3|1|0", "pear|1|1|0",
                                                    "x'); drop table wordstatistic; --|500|1|0"}));
    // Seven rows hold five different words, since apple and pear have two rows each.
    EXPECT_EQ(store->getTotalLearnedWordCount(), 5);
    EXPECT_TRUE(store->countWordByWordArray_template({}, 500).empty());
}

TEST_F(StudentWordStatisticsTest, AWordWhoseRowWasNotStoredIsNotReportedNew) {
    open();
    refuseInserts("WordStatistic", "word", "pear");
    // The failed insert drops pear from the answer but does not stop the list: plum after it is
    // stored and reported.
    EXPECT_EQ(store->countWordByWordArray_template({"pear", "plum"}, 500),
              (std::vector<std::string>{"plum"}));
    // False has two meanings: the word was known before, or its row could not be written.
    EXPECT_FALSE(store->countWord_withTemplate("pear", 500));
    EXPECT_EQ(wordRows(), (std::vector<std::string>{"plum|500|1|0"}));

    // Once it can be stored, its first showing is the new one.
    run("wordStatistic.db", "DROP TRIGGER refuse");
    EXPECT_EQ(store->countWordByWordArray_template({"pear", "plum"}, 500),
              (std::vector<std::string>{"pear"}));
}

TEST_F(StudentWordStatisticsTest, PhrasesAreOneRowPerTemplateInAnyCase) {
    open();
    // Both calls return true, the first showing and the repeat, so the result does not tell
    // whether a phrase is new, unlike that of countWord_withTemplate.
    EXPECT_TRUE(store->countPhrase_withTemplate("Look Out", 500));
    EXPECT_TRUE(store->countPhrase_withTemplate("look out", 500));
    EXPECT_TRUE(store->countPhrase_template_byCount("don't \"look\" back", 501, 3));
    // With isForCount false the number replaces the stored one: 3 becomes 5, not 8.
    EXPECT_TRUE(
        store->updatePhrase_template_byCount_isForCount("DON'T \"LOOK\" BACK", 501, 5, false));
    // Phrases keep the spelling they were first stored with; they are not lowercased as counted
    // words are.
    EXPECT_EQ(phraseRows(),
              (std::vector<std::string>{"Look Out|500|2", "don't \"look\" back|501|5"}));
    EXPECT_EQ(store->getPhraseLearnedCount("LOOK OUT"), 2);
    EXPECT_EQ(store->getPhraseLearnedCount("don't \"look\" back"), 0);  // not the default template
    EXPECT_EQ(store->getTotalLearnedPhraseCount(), 2);
}

// --- Batches from the server -----------------------------------------------------------------

TEST_F(StudentWordStatisticsTest, WordBatchSetsTheServersCountsAndLevels) {
    open();
    // apple starts with 2 showings, so the 7 expected after the batch shows that the count is
    // replaced; adding would give 9.
    store->countWordByWordArray_template({"apple", "apple"}, 500);
    std::vector<bool> completions;
    auto completion = [&](bool ok) { completions.push_back(ok); };

    const Value entries = Value::array(
        {Value::dictionary({{"word", "Apple"}, {"template", 500}, {"count", 7}}),
         Value::dictionary({{"word", "Don't"}, {"template", 501}, {"count", 2}}),
         Value::dictionary({{"word", "say \"hi\""}, {"template", 500}, {"count", 1}})});
    // "Apple" finds the row "apple" regardless of case. "Don't" has no row yet and is inserted,
    // with its level, 2, filled in by the store.
    EXPECT_TRUE(store->updateWordByWordArray_isForCount_completion(entries, false, completion));
    // The matched row keeps its spelling; a new one is stored as received.
    EXPECT_EQ(wordRows(),
              (std::vector<std::string>{"apple|500|7|1", "Don't|501|2|2", "say \"hi\"|500|1|0"}));

    // Entries without a word are passed over; the others are written.
    const Value broken =
        Value::array({Value::dictionary({{"template", 500}, {"count", 3}}), Value("pear"),
                      Value::dictionary({{"word", "pear"}, {"template", 500}, {"count", 4}})});
    // A skipped entry is no failure: the batch still returns true. The bare text "pear" is skipped
    // too, so the 4 comes from the third entry.
    EXPECT_TRUE(store->updateWordByWordArray_isForCount_completion(broken, false, completion));
    EXPECT_EQ(wordRows().back(), "pear|500|4|0");

    // Nothing to write: true at once, without the completion.
    EXPECT_TRUE(
        store->updateWordByWordArray_isForCount_completion(Value::array(), false, completion));
    EXPECT_EQ(completions, (std::vector<bool>{true, true}));
}

TEST_F(StudentWordStatisticsTest, PhraseBatchSetsOrAddsAndAlwaysCompletes) {
    open();
    store->countPhrase_withTemplate("Look Out", 500);
    std::vector<bool> completions;
    auto completion = [&](bool ok) { completions.push_back(ok); };
    const Value entries = Value::array(
        {Value::dictionary({{"phrase", "look out"}, {"template", 500}, {"count", 4}}),
         Value::dictionary({{"phrase", "it's \"fine\""}, {"template", 502}, {"count", 2}})});

    EXPECT_TRUE(store->updatePhrase_isForCount_completion(entries, false, completion));
    EXPECT_EQ(phraseRows(), (std::vector<std::string>{"Look Out|500|4", "it's \"fine\"|502|2"}));
    // Adds the same entries once more: 4 + 4 = 8 and 2 + 2 = 4.
    EXPECT_TRUE(store->updatePhrase_isForCount_completion(entries, true, completion));
    EXPECT_EQ(phraseRows(), (std::vector<std::string>{"Look Out|500|8", "it's \"fine\"|502|4"}));
    EXPECT_TRUE(store->updatePhrase_isForCount_completion(Value::array(), false, completion));
    // The third true belongs to the empty batch, which completes here, whereas an empty word batch
    // does not call the completion.
    EXPECT_EQ(completions, (std::vector<bool>{true, true, true}));

    refuseInserts("PhraseStatistic", "phrase", "new one");
    const Value refused = Value::array(
        {Value::dictionary({{"phrase", "new one"}, {"template", 500}, {"count", 1}}),
         Value::dictionary({{"phrase", "look out"}, {"template", 500}, {"count", 9}})});
    // The failed insert makes both the return value and the completion false, but the batch goes
    // on and is not rolled back: "look out" after it still gets its 9.
    EXPECT_FALSE(store->updatePhrase_isForCount_completion(refused, false, completion));
    EXPECT_EQ(completions.back(), false);
    EXPECT_EQ(phraseRows().front(), "Look Out|500|9");
}

// --- Learning statistics ---------------------------------------------------------------------

TEST_F(StudentWordStatisticsTest, WeightedCountsRoundEachWordsWeightedTotal) {
    struct Row {
        const char* word;
        std::int64_t templateId;
        std::int64_t shown;
    };
    // In total and primary, entry i counts the words whose rounded weighted total is i + 1, and
    // the last entry also takes the higher totals. A word is summed over its templates first,
    // ignoring case. For pear, 5 x 0.5 = 2.5 becomes 3 and lands in entry 2; plum's 2 x 0.2 = 0.4
    // becomes 0 and lands nowhere.
    struct Case {
        const char* name;
        std::vector<Row> rows;
        std::int64_t repeatCount;
        std::vector<std::int64_t> total;
        std::vector<std::int64_t> primary;
    };
    // Weights: template 1 0.5, template 3 0.2, template 500 1; template 6 has none.
    const Case cases[] = {
        {"3 x 0.5 + 2 x 1 = 3.5 rounds to 4",
         {{"apple", 1, 3}, {"Apple", 500, 2}},
         10,
         {0, 0, 0, 1, 0, 0, 0, 0, 0, 0},
         {0, 0, 0, 1, 0, 0, 0, 0, 0, 0}},
        {"halves go up, 0.4 is not met",
         {{"pear", 1, 5}, {"plum", 3, 2}},
         10,
         {0, 0, 1, 0, 0, 0, 0, 0, 0, 0},
         {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"12 goes to the last entry",
         {{"look", 500, 12}, {"pear", 500, 10}},
         10,
         {0, 0, 0, 0, 0, 0, 0, 0, 0, 2},
         {0, 0, 0, 0, 0, 0, 0, 0, 0, 1}},
        {"a template without weight counts nothing",
         {{"look", 6, 40}},
         10,
         {0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
         {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"shorter list", {{"look", 500, 4}, {"pear", 500, 2}}, 3, {0, 1, 1}, {0, 0, 1}},
        // Ten counters at most: a repeat count outside 1 to 10 is read as ten.
        {"repeat count 25",
         {{"look", 500, 30}},
         25,
         {0, 0, 0, 0, 0, 0, 0, 0, 0, 1},
         {0, 0, 0, 0, 0, 0, 0, 0, 0, 1}},
        {"repeat count 0",
         {{"look", 500, 1}},
         0,
         {1, 0, 0, 0, 0, 0, 0, 0, 0, 0},
         {1, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // gtest has already run SetUp once; calling it again gives each case a fresh world,
        // without the rows of the case before.
        SetUp();
        // Template 1 is listed twice and the first weight holds. With 9, apple's three showings
        // would give 27 + 2 = 29 and land in the last entry instead of the fourth.
        useWeights(R"([{"template": 1, "rate": 0.5}, {"template": 3, "rate": 0.2},
                       {"template": 500, "rate": 1}, {"template": 1, "rate": 9}])");
        for (const auto& row : c.rows) addWord(row.word, row.templateId, row.shown);
        const Value info = store->getWordLearnedInfoWithTemplateWeightByRepeatCount(c.repeatCount);
        EXPECT_EQ(integers(info.get("total")), c.total);
        EXPECT_EQ(integers(info.get("primary")), c.primary);
        EXPECT_EQ(info.get("toefl").count(), c.total.size());
    }
}

TEST_F(StudentWordStatisticsTest, WithoutAWeightListEveryCounterStaysZero) {
    // The text breaks off inside its first object, so it cannot be parsed and no weight is known.
    useWeights("[{\"template\": 500,");
    addWord("apple", 500, 3);
    const Value info = store->getWordLearnedInfoWithTemplateWeightByRepeatCount(10);
    for (const char* key : {"total", "primary", "juniorHigh", "seniorHigh", "toefl"}) {
        EXPECT_EQ(integers(info.get(key)), std::vector<std::int64_t>(10, 0)) << key;
    }
    EXPECT_EQ(store->getWeightByTemplate(500), 0);
}

TEST_F(StudentWordStatisticsTest, CountListsByTemplateAndLevel) {
    open();
    const Value empty = store->getWordLearnedInfo();
    ASSERT_EQ(empty.count(), 7u);
    for (const auto& entry : empty.items()) {
        for (const char* key : {"other", "primary", "juniorHigh", "seniorHigh", "toefl"}) {
            EXPECT_EQ(integers(entry.get("summary").get(key)), std::vector<std::int64_t>(10, 0));
        }
    }
    EXPECT_EQ(integers(store->getPhraseLearnedInfo()), std::vector<std::int64_t>(10, 0));

    store->countWordByWordArray_template({"apple", "look", "pear"}, 500);
    // Adds to the showing counted above: 1 + 9 = 10 for apple, and 1 + 24 = 25 for look below.
    store->countWord_template_byCount("apple", 500, 9);  // 10 times
    store->countWord_template_byCount("look", 500, 24);  // 25 times
    store->countWord_template_byCount("don't", 3, 2);
    store->countPhrase_template_byCount("look out", 500, 12);
    store->countPhrase_withTemplate("it's", 500);

    const Value info = store->getWordLearnedInfo();
    std::vector<std::int64_t> templates;
    for (const auto& entry : info.items())
        templates.push_back(entry.get("template").integerValue());
    // The templates are listed in this order even when nothing was counted under them, so the
    // positions used below hold: 1 is template 3 and 3 is template 500.
    EXPECT_EQ(templates, (std::vector<std::int64_t>{1, 3, 6, 500, 501, 502, 503}));
    const Value at500 = info[3].get("summary");
    EXPECT_EQ(integers(at500.get("primary")),
              (std::vector<std::int64_t>{0, 0, 0, 0, 0, 0, 0, 0, 0, 2}));
    // pear is in none of the four lists, so its one showing is counted under "other".
    EXPECT_EQ(integers(at500.get("other")),
              (std::vector<std::int64_t>{1, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(integers(info[1].get("summary").get("juniorHigh")),
              (std::vector<std::int64_t>{0, 1, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(integers(store->getPhraseLearnedInfo()),
              (std::vector<std::int64_t>{1, 0, 0, 0, 0, 0, 0, 0, 0, 1}));

    // Asks for more than 10 showings: look with 25 qualifies, apple with exactly 10 does not.
    EXPECT_EQ(store->getTotalWordCountByShowCount(10), 1);
    // Compare method 1 includes the bound, so don't with 2 showings counts, next to apple and
    // look.
    EXPECT_EQ(store->getTotalWordCountByShowCount_compareMethod(2, 1), 3);
    // Comparisons come from a fixed pair; anything else counts nothing.
    onFile("wordStatistic.db", [&](db::Database& database) {
        EXPECT_EQ(StudentStorageWrapper::getWordCountByLearnedCount_type_template_operator_database(
                      1, 0, -1, ">=", database),
                  4);
        EXPECT_EQ(StudentStorageWrapper::getWordCountByLearnedCount_type_template_operator_database(
                      1, 1, -1, ">=", database),
                  2);
        // Taken into the statement as it stands, this text would make the condition true for every
        // row; 0 shows that it is turned away.
        EXPECT_EQ(StudentStorageWrapper::getWordCountByLearnedCount_type_template_operator_database(
                      1, 0, -1, "> 0 OR 1 = 1 OR showCount >=", database),
                  0);
    });
}

TEST_F(StudentWordStatisticsTest, WordListTotalsCountEachWordOnce) {
    open();
    for (std::int64_t templateId : {1, 500, 501}) {
        store->countWord_withTemplate("apple", templateId);
    }
    store->countWordByWordArray_template({"look", "pear", "climate"}, 500);
    // Taken from the list itself, so the test does not depend on its size. The check below keeps
    // that size apart from the 2 learned words.
    const std::int64_t listed = number("wordlist.db", "SELECT count(*) FROM PrimarySchoolWords");
    ASSERT_GT(listed, 2);

    struct Case {
        std::string table;
        std::int64_t words;
        std::int64_t learned;
        std::int64_t shownMoreThanTwice;
    };
    // The threshold is strict and works on showings summed over templates: apple's 1 + 1 + 1 = 3
    // is more than 2, look's 1 is not. TOEFLWords also has one word past two showings, and that
    // can only be apple.
    const Case cases[] = {
        {"PrimarySchoolWords", listed, 2, 1},  // apple (3 showings over three templates), look
        {"TOEFLWords", number("wordlist.db", "SELECT count(*) FROM TOEFLWords"), 1, 1},
        // Only the four lists are tables of this question.
        {"MyCourse", 0, 0, 0},
        {"PrimarySchoolWords; DROP TABLE PrimarySchoolWords", 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        EXPECT_EQ(store->getTotalWordCountForFixedWordList(c.table), c.words);
        EXPECT_EQ(store->getTotalLearnedWordCountForFixedWordList(c.table), c.learned);
        EXPECT_EQ(store->getTotalLearnedWordCountForFixedWordList_threshold(c.table, 2),
                  c.shownMoreThanTwice);
    }
    // The list still has its rows, so the second statement in the last table name was not run.
    EXPECT_EQ(number("wordlist.db", "SELECT count(*) FROM PrimarySchoolWords"), listed);

    // Unlike getWordLearnedInfo, which also lists templates without words, this returns just the
    // templates that have rows.
    const Value byTemplate = store->getWordLearnedInfoByRepeatCount(3);
    ASSERT_EQ(byTemplate.count(), 3u);  // templates 1, 500, 501
    for (const auto& entry : byTemplate.items()) {
        if (entry.get("template").integerValue() != 500) continue;
        // Each of the four words was shown once under template 500. apple's showings under 1 and
        // 501 are not added in, or it would stand in the third entry.
        EXPECT_EQ(integers(entry.get("summary").get("total")),
                  (std::vector<std::int64_t>{4, 0, 0}));
        EXPECT_EQ(integers(entry.get("summary").get("primary")),
                  (std::vector<std::int64_t>{2, 0, 0}));
        EXPECT_EQ(integers(entry.get("summary").get("toefl")),
                  (std::vector<std::int64_t>{1, 0, 0}));
    }
}

}  // namespace
