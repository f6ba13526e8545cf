// The migration of old stores on sandboxes laid out as the two older layouts and as the present
// one: what moves where, what stays, and that nothing leads out of the sandbox.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "../EditionTestSupport.h"
#include "StorageTestSupport.h"
#include "base/FileManager.h"
#include "base/Sandbox.h"
#include "base/UserDefaults.h"
#include "src/Common/state/PathTools.h"
#include "src/account/UserLoginInfoCacheManager.h"
#include "src/storage/CommonStorageWrapper.h"
#include "src/storage/MigrateManager.h"
#include "src/storage/StudentMigrateManager.h"
#include "testing/TestWorld.h"

namespace fs = std::filesystem;

namespace {

class MigrateManagerTest : public TestWorld {
  protected:
    void SetUp() override {
        TestWorld::SetUp();
        storagetest::resetWorld("alice");  // the teacher edition
        UserLoginInfoCacheManager::registerLoginHistoryPaths();
        docs = base::Sandbox::documentsPath();
        caches = base::Sandbox::cachesPath() + "/data";
        dataRoot = PathTools::getAppDataRootPath();
        user = *PathTools::getUserStorageInfoPath();
        host = *PathTools::getHostStorageInfoPath();
    }

    static void put(const std::string& path, const std::string& text) {
        ASSERT_TRUE(base::FileManager::writeFileAtomically(path, text)) << path;
    }
    static std::string text(const std::string& path) {
        return base::FileManager::readText(path).value_or("<missing>");
    }
    static bool exists(const std::string& path) {
        std::error_code ec;
        return fs::exists(fs::symlink_status(path, ec));
    }

    // Every file of the sandbox by its path below the root, with its text.
    static std::map<std::string, std::string> tree() {
        std::map<std::string, std::string> files;
        const fs::path root = base::Sandbox::root();
        for (const auto& e : fs::recursive_directory_iterator(root))
            if (e.is_regular_file())
                files[fs::relative(e.path(), root).string()] = text(e.path().string());
        return files;
    }

    std::string docs, caches, dataRoot, user, host;
};

// The first layout: per-user files directly in Documents/<user>, resources under Library/Caches,
// the common database and the login history directly in Documents.
TEST_F(MigrateManagerTest, FirstLayoutMovesIntoTheHostAndUserFolders) {
    put(docs + "/alice/first_time.plist", "guides");
    put(docs + "/alice/courseInfoCache/c1.course", "course");
    put(docs + "/alice/taken.plist", "old");
    put(user + "/taken.plist", "new");  // the present layout already has its own
    put(docs + "/common.db", "common");
    put(docs + "/userLoginInfoCache.plist", "history");
    put(caches + "/secretResources/ab/c/abc", "picture");
    put(caches + "/updatable/config/version.json", "{}");
    base::FileManager::remove(dataRoot);

    MigrateManager migration;
    ASSERT_TRUE(migration.needMigratedToIntegrationFromNoDataMigration());
    ASSERT_FALSE(migration.needMigratedToIntegrationFromLastMigration());
    migration.migrate();

    EXPECT_EQ(text(user + "/first_time.plist"), "guides");
    EXPECT_EQ(text(user + "/courseInfoCache/c1.course"), "course");
    EXPECT_EQ(text(user + "/taken.plist"), "new");
    EXPECT_FALSE(exists(docs + "/alice/taken.plist"));
    EXPECT_EQ(text(CommonStorageWrapper::getCommonUserDbpath()), "common");
    EXPECT_EQ(text(host + "/userLoginInfoCache.plist"), "history");
    EXPECT_EQ(text(PathTools::getCachedResourceFolderPath() + "/ab/c/abc"), "picture");
    EXPECT_EQ(text(PathTools::getUpdatableResourcePath() + "/config/version.json"), "{}");
    for (const std::string& old : {docs + "/common.db", docs + "/userLoginInfoCache.plist",
                                   caches + "/secretResources", caches + "/updatable"})
        EXPECT_FALSE(exists(old)) << old;
    EXPECT_TRUE(base::FileManager::isDirectory(dataRoot));
    // Done once: the app data root now exists, so the layout is no longer recognised.
    EXPECT_FALSE(migration.needMigratedToIntegrationFromNoDataMigration());
}

TEST_F(MigrateManagerTest, StudentFirstLayoutAlsoMovesTheStudentDatabasesAndCachedInfo) {
    editiontest::useStudentEdition();
    user = *PathTools::getUserStorageInfoPath();
    put(docs + "/alice/notes.plist", "notes");
    put(docs + "/alice-trainning.db", "store");
    put(docs + "/alice-wordlist.db", "lists");
    put(docs + "/common.db", "common");
    put(caches + "/alice/infoFile/c2.course", "cached");
    base::FileManager::remove(dataRoot);

    StudentMigrateManager().migrate();

    EXPECT_EQ(text(user + "/notes.plist"), "notes");
    EXPECT_EQ(text(user + "/courseInfo.db"), "store");
    EXPECT_EQ(text(user + "/wordlist.db"), "lists");
    EXPECT_EQ(text(CommonStorageWrapper::getCommonUserDbpath()), "common");
    EXPECT_EQ(text(user + "/infoFile/c2.course"), "cached");
    EXPECT_FALSE(exists(docs + "/alice-trainning.db"));
    EXPECT_FALSE(exists(caches + "/alice/infoFile"));
}

// The second layout: everything directly in Documents, downloaded resources in the app data root.
TEST_F(MigrateManagerTest, SecondLayoutMovesDocumentsIntoTheEditionFolderExceptTheOmitList) {
    const std::string hostName = base::lastPathComponent(host);
    put(docs + "/" + hostName + "/alice/first_time.plist", "guides");
    put(docs + "/" + hostName + "/common.db", "common");
    for (const char* kept : {"Tabulon.sqlite", "Tabulon.sqlite-wal", ".socialkit"})
        put(docs + "/" + kept, kept);
    put(docs + "/student/local.test/bob/notes.plist", "the other edition");
    put(dataRoot + "/secretResources/ab/c/abc", "picture");
    // The resource folder exists already: the old entries join it.
    put(PathTools::getCachedResourceFolderPath() + "/ff/0/ff0", "newer");

    MigrateManager migration;
    ASSERT_TRUE(migration.needMigratedToIntegrationFromLastMigration());
    migration.migrate();

    EXPECT_EQ(text(user + "/first_time.plist"), "guides");
    EXPECT_EQ(text(host + "/common.db"), "common");
    for (const char* kept : {"Tabulon.sqlite", "Tabulon.sqlite-wal", ".socialkit"})
        EXPECT_EQ(text(docs + "/" + kept), kept);
    EXPECT_EQ(text(docs + "/student/local.test/bob/notes.plist"), "the other edition");
    EXPECT_EQ(text(PathTools::getCachedResourceFolderPath() + "/ab/c/abc"), "picture");
    EXPECT_EQ(text(PathTools::getCachedResourceFolderPath() + "/ff/0/ff0"), "newer");
    EXPECT_FALSE(exists(docs + "/" + hostName));
    EXPECT_EQ(base::FileManager::contentsOfDirectory(dataRoot + "/secretResources"),
              std::vector<std::string>{});
    EXPECT_FALSE(migration.needMigratedToIntegrationFromLastMigration());
}

TEST_F(MigrateManagerTest, PresentLayoutOrNoLayoutIsLeftAsItIs) {
    struct Case {
        const char* name;
        bool presentLayout;
    };
    for (const Case& c : {Case{"present layout", true}, Case{"nothing stored", false}}) {
        SCOPED_TRACE(c.name);
        base::FileManager::remove(base::Sandbox::documentsPath());
        base::FileManager::createDirectory(base::Sandbox::documentsPath());
        base::FileManager::remove(dataRoot);
        if (c.presentLayout) {
            put(user + "/first_time.plist", "guides");
            put(PathTools::getCachedResourceFolderPath() + "/ab/c/abc", "picture");
            put(docs + "/Tabulon.sqlite", "statistics");
        }
        const auto before = tree();
        StudentMigrateManager().migrate();
        MigrateManager().migrate();
        EXPECT_EQ(tree(), before);
    }
}

// Old places are formed from the user name and from folders an older version left; none of them
// may lead the moves (or the deletion of a duplicate) out of the app's folders.
TEST_F(MigrateManagerTest, MovesNeverLeaveTheSandbox) {
    const fs::path outside = fs::path(base::Sandbox::root()).parent_path() /
                             ("outside-" + fs::path(base::Sandbox::root()).filename().string());
    fs::create_directories(outside / "secretResources");
    put((outside / "private.txt").string(), "keep");
    put((outside / "secretResources/ab").string(), "keep");
    base::FileManager::remove(dataRoot);

    // Documents/<user> and the old resource folder are links to a folder elsewhere.
    fs::create_directory_symlink(outside, docs + "/alice");
    fs::create_directories(caches);
    fs::create_directory_symlink(outside / "secretResources", caches + "/secretResources");
    MigrateManager migration;
    EXPECT_FALSE(migration.needMigratedToIntegrationFromNoDataMigration());
    migration.migrateUserStorageInfoFileInDocumentFolder();
    migration.migrateResourceFiles();
    // A file moved to a place outside, or an old one that is deleted because its place is taken.
    put(docs + "/stray.txt", "stray");
    MigrateManager::moveOldFile_toNewFile(docs + "/stray.txt", (outside / "stray.txt").string());
    MigrateManager::moveOldFile_toNewFile((outside / "private.txt").string(),
                                          docs + "/private.txt");
    put(docs + "/twin.txt", "twin");
    MigrateManager::moveOldFile_toNewFile(docs + "/twin.txt", docs + "/alice/../twin.txt");

    EXPECT_EQ(text((outside / "private.txt").string()), "keep");
    EXPECT_EQ(text((outside / "secretResources/ab").string()), "keep");
    EXPECT_EQ(text(docs + "/stray.txt"), "stray");
    EXPECT_FALSE(exists((outside / "stray.txt").string()));
    EXPECT_FALSE(exists(docs + "/private.txt"));
    EXPECT_EQ(text(docs + "/twin.txt"), "twin");
    fs::remove_all(outside);
}

// A user named like an edition folder has that folder in the present layout: it is no old user
// folder, and nothing is moved into itself.
TEST_F(MigrateManagerTest, AUserNamedLikeTheEditionFolderIsNoOldLayout) {
    storagetest::loginAs("teacher");
    const std::string own = *PathTools::getUserStorageInfoPath();
    put(own + "/first_time.plist", "guides");
    base::FileManager::remove(dataRoot);
    const auto before = tree();
    MigrateManager migration;
    EXPECT_FALSE(migration.needMigratedToIntegrationFromNoDataMigration());
    migration.migrate();
    migration.migrateUserStorageInfoFileInDocumentFolder();
    EXPECT_EQ(tree(), before);
}

}  // namespace
