// Cost of opening the student store: a current store (the common case at every launch), and a
// store of the oldest layout whose opening runs every upgrade step, levels 2,000 old words from
// the word lists and moves them with 500 phrases into the statistics file.
#include <benchmark/benchmark.h>

#include <string>

#include "base/FileManager.h"
#include "base/Sandbox.h"
#include "base/Settings.h"
#include "base/UserDefaults.h"
#include "db/Database.h"
#include "src/Common/CommonGlobal.h"
#include "src/Common/CommonInfoPersistenceManager.h"
#include "src/Common/PathTools.h"
#include "src/net/ServerManager.h"
#include "src/storage/StorageEnvironment.h"
#include "src/storage/StudentStorageWrapper.h"

namespace {

void setUpStudentWorld() {
    base::Sandbox::resetForTesting();
    base::UserDefaults::resetForTesting();
    ServerManager::resetForTesting();
    StudentStorageWrapper::resetForTesting();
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
    database.executeUpdate(
        "CREATE TABLE WordStatistic (id integer primary key autoincrement, word TEXT, showCount "
        "integer)");
    database.executeUpdate(
        "CREATE TABLE PhraseStatistic (id integer primary key autoincrement, phrase TEXT, "
        "template integer DEFAULT 500, showCount integer)");
    const char* const known[] = {"apple", "hypothesis", "climate", "glacier", "friend"};
    for (int i = 0; i < 2000; ++i) {
        const std::string word =
            i % 4 == 0 ? std::string(known[i % 5]) : "word" + std::to_string(i);
        database.executeUpdate("INSERT INTO WordStatistic (word, showCount) VALUES (?, ?)", word,
                               i % 7 + 1);
    }
    for (int i = 0; i < 500; ++i) {
        database.executeUpdate("INSERT INTO PhraseStatistic (phrase, showCount) VALUES (?, 1)",
                               "phrase " + std::to_string(i));
    }
    for (int i = 0; i < 50; ++i) {
        database.executeUpdate("INSERT INTO DoneCategory (categoryId) VALUES (?)",
                               "course" + std::to_string(i));
    }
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
    writeOldStore(fixture);
    auto store = StudentStorageWrapper::sharedInstance();
    for (auto _ : state) {
        state.PauseTiming();
        store->clear();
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

}  // namespace

BENCHMARK_MAIN();
