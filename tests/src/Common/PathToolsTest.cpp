/*
 * Checks how storage paths are put together from the edition, the server's host and the logged-in
 * user, and what happens when one of these parts is missing or unfit for a path. The world is
 * reset before each test; the tests then change the user, server or bundle and ask for the paths
 * again. Files and folders are really created in the sandbox to test creation, lookup and listing.
 * A path that cannot be built comes back as an empty optional, and callers have to check for that
 * before using it.
 */
#include "src/Common/state/PathTools.h"

#include <gtest/gtest.h>

#include "CommonTestWorld.h"
#include "base/FileManager.h"
#include "base/Sandbox.h"

namespace {

// An id of 32 hexadecimal digits, the form that resource paths require.
const std::string kId = "0123456789abcdef0123456789abcdef";

class PathToolsTest : public ::testing::Test {
  protected:
    // Edition 1 is the teacher's. Tests that set no user of their own run as "alice".
    void SetUp() override { commontest::resetWorld(1); }
    std::string docs() const { return base::Sandbox::documentsPath(); }
};

TEST_F(PathToolsTest, LayoutFollowsEditionHostAndUser) {
    struct Case {
        int appType;
        int server;
        const char* user;
        const char* edition;
        const char* host;
    } cases[] = {
        {1, 1, "alice", "teacher", "main.test:8080"},
        {0, 1, "alice", "student", "main.test:8080"},
        {1, 0, "bob", "teacher", "local.test"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.edition) + " " + c.host + " " + c.user);
        commontest::resetWorld(c.appType, c.user);
        CommonInfoPersistenceManager::setServerId(c.server);
        const std::string edition = docs() + "/" + c.edition;
        EXPECT_EQ(PathTools::getAppDocumentPath(), edition);
        EXPECT_EQ(PathTools::getHostStorageInfoPath(), edition + "/" + c.host);
        EXPECT_EQ(PathTools::getUserStorageInfoPath(), edition + "/" + c.host + "/" + c.user);
        EXPECT_EQ(PathTools::getCachedInfoFolderPath(),
                  edition + "/" + c.host + "/" + c.user + "/infoFile");
        EXPECT_EQ(PathTools::getUserSavedRemovedPagesPath(),
                  edition + "/" + c.host + "/" + c.user + "/removedPages");
        // The data tree hangs under the bundle identifier and holds neither host nor user, so
        // resources are shared between users of one edition.
        const std::string root = base::Sandbox::applicationSupportPath() + "/" +
                                 base::Bundle::main().identifier() + "/data";
        EXPECT_EQ(PathTools::getAppDataRootPath(), root);
        EXPECT_EQ(PathTools::getAppDataPath(), root + "/" + c.edition);
        EXPECT_EQ(PathTools::getCachedResourceFolderPath(),
                  root + "/" + c.edition + "/secretResources");
        // Updatable files sit directly under the root, so both editions use the same copy.
        EXPECT_EQ(PathTools::getUpdatableResourcePath(), root + "/updatable");
    }
}

TEST_F(PathToolsTest, SwitchingServerMovesUserPathsButNotResources) {
    const auto user1 = PathTools::getUserStorageInfoPath();
    const auto resources = PathTools::getCachedResourceFolderPath();
    // Nothing is reset here, so the user path has to follow the new server id on the very next
    // call. The test relies on the starting server not being 0.
    CommonInfoPersistenceManager::setServerId(0);
    EXPECT_NE(PathTools::getUserStorageInfoPath(), user1);
    EXPECT_EQ(PathTools::getCachedResourceFolderPath(), resources);
}

TEST_F(PathToolsTest, UnsafeOrMissingPartsGiveNoPath) {
    // No user logged in, or a user name that is not one safe segment.
    for (std::optional<std::string> user :
         {std::optional<std::string>(), std::optional<std::string>(""),
          std::optional<std::string>(".."), std::optional<std::string>("a/b")}) {
        CommonGlobal::sharedInstance().setCurrentUsername(user);
        EXPECT_EQ(PathTools::getUserStorageInfoPath(), std::nullopt);
        EXPECT_EQ(PathTools::getCachedInfoFolderPath(), std::nullopt);
        EXPECT_FALSE(PathTools::createUserStorageInfoPath());
        // "x" is a valid name in itself, so the failure must come from the user. Functions that
        // create or list fail quietly too, with false, no path or an empty list.
        EXPECT_EQ(PathTools::createCategoryFolderByName("x"), std::nullopt);
        EXPECT_TRUE(PathTools::getAllCachedCategoryInfoFilePathArray_excludeFileName("category",
                                                                                     std::nullopt)
                        .empty());
    }
    // A valid user is put back so that the failures below can be blamed on the server alone.
    CommonGlobal::sharedInstance().setCurrentUsername("alice");
    // A server whose host would leave the edition folder, and a server id without an entry.
    CommonInfoPersistenceManager::setServerId(2);
    EXPECT_EQ(PathTools::getHostStorageInfoPath(), std::nullopt);
    CommonInfoPersistenceManager::setServerId(7);
    EXPECT_EQ(PathTools::getHostStorageInfoPath(), std::nullopt);
    // User and server are both valid again, which leaves the given subpath as the sole reason for
    // refusal.
    CommonInfoPersistenceManager::setServerId(1);
    EXPECT_EQ(PathTools::createCategoryFolderByName("../x"), std::nullopt);
    EXPECT_EQ(PathTools::getDocumentDirectoryPathDataBasePath("../etc"), std::nullopt);
    // This one starts inside a proper folder and then climbs out: "config" goes one level down and
    // the two ".." go two up, so checking just the first segment would miss it.
    EXPECT_EQ(PathTools::getSandBoxUpdatableResourcePathBySubpath("config/../../x"), std::nullopt);
    EXPECT_EQ(PathTools::getSandBoxUpdatableResourcePathBySubpath("/etc/passwd"), std::nullopt);
}

TEST_F(PathToolsTest, ResourcePathsNeedAnMd5Id) {
    // The id's first two characters name the outer folder and the third names the inner one, so
    // "012..." is stored under 01/2.
    EXPECT_EQ(PathTools::getResourcePath(kId),
              PathTools::getCachedResourceFolderPath() + "/01/2/" + kId);
    EXPECT_TRUE(PathTools::getResourcePath("0123456789ABCDEF0123456789ABCDEF").has_value());
    // The last two are 32 characters long, so length alone does not decide: one ends in "g", which
    // is no hexadecimal digit, and the other would step out through its first folder.
    for (const char* bad : {"", "abc", "abcd", "0123456789abcdef0123456789abcdeg",
                            "../3456789abcdef0123456789abcdef"})
        EXPECT_EQ(PathTools::getResourcePath(bad), std::nullopt) << bad;
}

TEST_F(PathToolsTest, UpdatableLookupPrefersTheDownloadedCopy) {
    // A small bundle is built in the temporary folder, so the test controls exactly which file
    // ships with the app. Its Info.plist needs an identifier because the data root is named after
    // it.
    const std::string bundle = base::Sandbox::tmpPath() + "/bundle";
    ASSERT_TRUE(base::FileManager::writeFileAtomically(
        bundle + "/Info.plist",
        std::string(
            "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>CFBundleIdentifier</key>"
            "<string>com.pelinor.test</string></dict></plist>")));
    ASSERT_TRUE(base::FileManager::writeFileAtomically(bundle + "/updatable/config/version.json",
                                                       std::string("{}")));
    // The main bundle is shared by the whole process, so its path is kept here and put back at the
    // end for the tests that follow.
    const std::string oldBundle = base::Bundle::main().path();
    base::Bundle::main().setPath(bundle);

    // Nothing has been downloaded yet, so the lookup falls back to the bundle's copy.
    EXPECT_EQ(PathTools::getUpdatableResourcePathBySubpath(std::string("config/version.json")),
              bundle + "/updatable/config/version.json");
    // This must be asked for after the bundle has been switched, since the identifier is part of
    // the path.
    const std::string downloaded = PathTools::getUpdatableResourcePath() + "/config/version.json";
    ASSERT_TRUE(base::FileManager::writeFileAtomically(downloaded, std::string("{}")));
    // The same call now gives a different answer, so the lookup has to look at the disk anew and
    // not remember the earlier result.
    EXPECT_EQ(PathTools::getUpdatableResourcePathBySubpath(std::string("config/version.json")),
              downloaded);
    // With neither copy present there is no path, rather than a path to a file that does not
    // exist.
    EXPECT_EQ(PathTools::getUpdatableResourcePathBySubpath(std::string("config/none.json")),
              std::nullopt);
    EXPECT_EQ(PathTools::getUpdatableResourcePathBySubpath(std::nullopt), std::nullopt);
    base::Bundle::main().setPath(oldBundle);
}

TEST_F(PathToolsTest, FolderCreation) {
    ASSERT_TRUE(PathTools::createUserStorageInfoPath());
    EXPECT_TRUE(base::FileManager::isDirectory(*PathTools::getUserStorageInfoPath()));
    EXPECT_TRUE(PathTools::createCachedInfoFolderPath());
    EXPECT_TRUE(PathTools::createRemovedPagesPath());
    EXPECT_TRUE(PathTools::createAppDataPath());
    EXPECT_TRUE(base::FileManager::isDirectory(PathTools::getAppDataPath()));
    const auto category = PathTools::createCategoryFolderByName("book7");
    ASSERT_TRUE(category);
    EXPECT_TRUE(base::FileManager::isDirectory(*category));
    // A plain file at the path counts as existing and is left alone.
    const std::string file = docs() + "/plain";
    ASSERT_TRUE(base::FileManager::writeFileAtomically(file, std::string("x")));
    // True therefore means that something exists at the path, not that it is a folder.
    EXPECT_TRUE(PathTools::createFolderIfFileNotExists(file));
    EXPECT_FALSE(base::FileManager::isDirectory(file));
}

TEST_F(PathToolsTest, ListingsByType) {
    const std::string dir = docs() + "/list";
    // The names cover another letter case, another type and files one and two folders down, so
    // that each listing has something to leave out.
    for (const char* name : {"x.category", "y.category", "z.Category", "w.other", "sub/a.category",
                             "sub/deeper/b.category", "sub2/c.category", "sub2/x.category"})
        ASSERT_TRUE(base::FileManager::writeFileAtomically(dir + "/" + name, std::string("1")));
    // The flat listing gives full paths and stays in the folder itself. The type is
    // case-sensitive, which drops z.Category, and the excluded name is given without its
    // extension, so "x" drops x.category.
    EXPECT_EQ(PathTools::getFilePathListOfType_fromDirPath_excludeFileName("category", dir,
                                                                           std::string("x")),
              std::vector<std::string>{dir + "/y.category"});
    EXPECT_TRUE(PathTools::getFilePathListOfType_fromDirPath_excludeFileName(
                    "category", dir + "/missing", std::nullopt)
                    .empty());
    // The nested listing looks exactly one folder down: y.category at the top and b.category two
    // levels down are both left out, and "x" is excluded inside sub2 as well.
    auto nested = PathTools::getAllCachedCategoryInfoFilePathArray_excludeFileName_infoPath(
        "category", std::string("x"), dir);
    // The order in which folders are read is not part of the promise, so the result is sorted
    // before it is compared.
    std::sort(nested.begin(), nested.end());
    EXPECT_EQ(nested,
              (std::vector<std::string>{dir + "/sub/a.category", dir + "/sub2/c.category"}));
}

TEST_F(PathToolsTest, OldLocations) {
    // The old layout had neither edition nor host: the user's folder sits directly under the
    // documents folder.
    EXPECT_EQ(PathTools::getOldUserStorageInfoPath(), docs() + "/alice");
    EXPECT_EQ(PathTools::getOldCachedInfoFolderPath(),
              base::Sandbox::libraryPath() + "/Caches/data/alice/infoFile");
    EXPECT_EQ(PathTools::getOldCachedResourceFolderPath(),
              base::Sandbox::libraryPath() + "/Caches/data/secretResources");
    EXPECT_EQ(PathTools::getOldUpdatableResourcePath(),
              base::Sandbox::libraryPath() + "/Caches/data/updatable");
    // This location uses the present data root but has no edition folder between it and the
    // resources, which sets it apart from the current resource path.
    EXPECT_EQ(PathTools::getOldApplicationCachedResourceFolderPath(),
              PathTools::getAppDataRootPath() + "/secretResources");
}

}  // namespace
