// Cost of opening the student store: a current store (the common case at every launch), and a
// store of the oldest layout whose opening runs every upgrade step, levels 2,000 old words from
// the word lists and moves them with 500 phrases into the statistics file. Then the two heavy
// uses of the word statistics: counting the 5,000 words of a long lesson (each looked up in the
// level list and stored new), and the weighted statistics of the goal report over 20,000 rows.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "base/FileManager.h"
#include "base/Sandbox.h"
#include "base/Settings.h"
#include "base/UserDefaults.h"
#include "db/Database.h"
#include "src/Common/state/CommonGlobal.h"
#include "src/Common/state/CommonInfoPersistenceManager.h"
#include "src/Common/state/PathTools.h"
#include "src/net/ServerManager.h"
#include "src/storage/StorageEnvironment.h"
#include "src/storage/StudentStorageWrapper.h"

namespace {

// Google Benchmark runs these functions in one process and may call each several times while it
// settles the iteration count. Every benchmark here therefore starts with this call, so that
// shared objects and stored settings left by an earlier run don't carry over.
void setUpStudentWorld() {
    base::Sandbox::resetForTesting();
    base::UserDefaults::resetForTesting();
    ServerManager::resetForTesting();
    StudentStorageWrapper::resetForTesting();
    // Has to follow the resets above, which would otherwise wipe the value again.
    base::UserDefaults::standard().setInteger_forKey(0, "AppType");
    base::Settings::reloadForTesting(base::Value::dictionary(
        {{"servers", base::Value::array({base::Value::dictionary({{"host", "a.test"}}),
                                         base::Value::dictionary({{"host", "main.test"}})})}}));
    ServerManager::registerCommonEnvironment();
    StorageEnvironment::registerCommonEnvironment();
    CommonInfoPersistenceManager::setServerId(1);
    CommonGlobal::sharedInstance().setCurrentUsername(std::string("bench"));
    PathTools::createUserStorageInfoPath();
}

// A version-0 course file with old statistics and a list of finished courses.
void writeOldStore(const std::string& path) {
    db::Database database(path);
    database.open();
    // One transaction covers the six tables and 2,550 inserts; without it SQLite would commit
    // every statement on its own, making the fixture far slower to build.
    database.beginTransaction();
    database.executeUpdate(
        "CREATE TABLE FavoriteBook (bookId Text primary key, bookName Text, bookCoverImageName "
        "Text)");
    database.executeUpdate(
        "CREATE TABLE FavoriteCategory (categoryId Text primary key, categoryName Text, "
        "lastModified Text, sectionInfo integer, bookId Text)");
    database.executeUpdate(
        "CREATE TABLE TestWrongNote (testInfoFile TEXT, itemIndex integer, createdTime TimeStamp "
        "NOT NULL DEFAULT (date('now','localtime')) )");
    database.executeUpdate("CREATE TABLE DoneCategory (categoryId Text, level integer)");
    // This old table has neither the template nor the level column that the weighted benchmark
    // below fills in the current statistics file.
    database.executeUpdate(
        "CREATE TABLE WordStatistic (id integer primary key autoincrement, word TEXT, showCount "
        "integer)");
    database.executeUpdate(
        "CREATE TABLE PhraseStatistic (id integer primary key autoincrement, phrase TEXT, "
        "template integer DEFAULT 500, showCount integer)");
    const char* const known[] = {"apple", "hypothesis", "climate", "glacier", "friend"};
    // Every fourth row takes a known word, the rest a unique made-up one: i = 0 gives "apple", 4
    // "friend", 8 "glacier", 12 "climate", 16 "hypothesis", 20 "apple" again. So 500 rows share
    // five words, 100 each, and 1,500 words occur once. The table has no unique constraint on
    // word, so the repeats are kept as separate rows.
    for (int i = 0; i < 2000; ++i) {
        const std::string word =
            i % 4 == 0 ? std::string(known[i % 5]) : "word" + std::to_string(i);
        // Counts cycle from 1 to 7: i = 6 stores 7 and i = 7 stores 1.
        database.executeUpdate("INSERT INTO WordStatistic (word, showCount) VALUES (?, ?)", word,
                               i % 7 + 1);
    }
    // The template column is left out, so each phrase gets the table's default of 500.
    for (int i = 0; i < 500; ++i) {
        database.executeUpdate("INSERT INTO PhraseStatistic (phrase, showCount) VALUES (?, 1)",
                               "phrase " + std::to_string(i));
    }
    // No level is given and the column has no default, so it is NULL in these rows.
    for (int i = 0; i < 50; ++i) {
        database.executeUpdate("INSERT INTO DoneCategory (categoryId) VALUES (?)",
                               "course" + std::to_string(i));
    }
    // Needed before the connection goes away: SQLite rolls back an open transaction on closing,
    // and the copied fixture would then be empty.
    database.commit();
}

void BM_OpenCurrentStudentStore(benchmark::State& state) {
    setUpStudentWorld();
    auto store = StudentStorageWrapper::sharedInstance();
    store->initStorage();  // every file exists from here on: each run opens and checks them
    for (auto _ : state) store->initStorage();
}
BENCHMARK(BM_OpenCurrentStudentStore)->Unit(benchmark::kMicrosecond);

void BM_OpenOldestStudentStoreWithUpgrades(benchmark::State& state) {
    setUpStudentWorld();
    const std::string folder = *PathTools::getUserStorageInfoPath();
    const std::string fixture = base::Sandbox::tmpPath() + "/old-courseInfo.db";
    // Built once, outside the user's folder. Opening upgrades the course file in place, so each
    // iteration works on a fresh copy and this one stays old.
    writeOldStore(fixture);
    auto store = StudentStorageWrapper::sharedInstance();
    for (auto _ : state) {
        state.PauseTiming();
        // Comes before the files are swapped: a connection still open on a deleted file could go
        // on using the old contents.
        store->clear();
        // The statistics file goes too, since words moved there by the previous iteration would
        // change the work of the next. The existence check covers a first pass with no files yet.
        for (const char* name : {"courseInfo.db", "wordStatistic.db"}) {
            const std::string path = folder + "/" + name;
            if (base::FileManager::exists(path)) base::FileManager::remove(path);
        }
        base::FileManager::copy(fixture, folder + "/courseInfo.db");
        state.ResumeTiming();
        store->initStorage();
    }
}
BENCHMARK(BM_OpenOldestStudentStoreWithUpgrades)->Unit(benchmark::kMillisecond);

// A word list with words of the school lists among made-up ones, each word once.
std::vector<std::string> benchWords(int count) {
    const char* const known[] = {"apple", "look", "climate", "glacier", "friend", "don't"};
    std::vector<std::string> words;
    words.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        // For 5,000 words this gives the six known ones, then "word6" to "word4999".
        words.push_back(i < 6 ? std::string(known[i]) : "word" + std::to_string(i));
    }
    return words;
}

void BM_CountListOf5000NewWords(benchmark::State& state) {
    setUpStudentWorld();
    auto store = StudentStorageWrapper::sharedInstance();
    store->initStorage();
    const auto words = benchWords(5000);
    // A second connection to the store's own file, opened after initStorage() because the DELETE
    // below needs the table to exist.
    db::Database direct(store->getWordStatisticDbPath());
    direct.open();
    for (auto _ : state) {
        state.PauseTiming();
        // Empties the table untimed so that every word is new again. It runs outside a transaction
        // and so commits at once, leaving no write lock to block the store.
        direct.executeUpdate("DELETE FROM WordStatistic");
        state.ResumeTiming();
        benchmark::DoNotOptimize(store->countWordByWordArray_template(words, 500));
    }
}
BENCHMARK(BM_CountListOf5000NewWords)->Unit(benchmark::kMillisecond);

void BM_CountListOf5000KnownWords(benchmark::State& state) {
    setUpStudentWorld();
    auto store = StudentStorageWrapper::sharedInstance();
    store->initStorage();
    const auto words = benchWords(5000);
    // This untimed pass stores the words, so even the first timed pass finds them all present.
    store->countWordByWordArray_template(words, 500);
    for (auto _ : state) {
        benchmark::DoNotOptimize(store->countWordByWordArray_template(words, 500));
    }
}
BENCHMARK(BM_CountListOf5000KnownWords)->Unit(benchmark::kMillisecond);

void BM_WeightedStatisticsOver20000Rows(benchmark::State& state) {
    setUpStudentWorld();
    auto store = StudentStorageWrapper::sharedInstance();
    store->initStorage();
    {
        // 5,000 words under four weighted templates each.
        const auto words = benchWords(5000);
        // Lives only inside this block, so it is destroyed before timing starts.
        db::Database direct(store->getWordStatisticDbPath());
        direct.open();
        direct.beginTransaction();
        for (std::size_t i = 0; i < words.size(); ++i) {
            for (std::int64_t templateId : {500, 501, 502, 503}) {
                // All four rows of a word share one count, cycling from 1 to 13 (word 12 gets 13,
                // word 13 gets 1), so counts lie on both sides of the 10 passed below.
                direct.executeUpdate(
                    "INSERT INTO WordStatistic (word, template, showCount, level) VALUES (?, ?, "
                    "?, 0)",
                    words[i], templateId, static_cast<std::int64_t>(i % 13 + 1));
            }
        }
        direct.commit();
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(store->getWordLearnedInfoWithTemplateWeightByRepeatCount(10));
    }
}
BENCHMARK(BM_WeightedStatisticsOver20000Rows)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
