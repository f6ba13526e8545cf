#include "net/ResourceUpdateManager.h"

#include <gtest/gtest.h>

#include "Common/PathTools.h"
#include "NetTestWorld.h"
#include "base/Crypto.h"
#include "base/FileManager.h"
#include "storage/CommonStorageWrapper.h"

namespace {

using devserver::RouteOverride;

class ResourceUpdateManagerTest : public nettest::NetWorld {
protected:
    void SetUp() override {
        NetWorld::SetUp();
        // The common database lives in the server's folder, which the shell makes at login.
        ASSERT_TRUE(PathTools::createFolderIfFileNotExists(PathTools::getHostStorageInfoPath()));
        CommonStorageWrapper::resetForTesting();
        CommonStorageWrapper::sharedInstance().initialize();
        ResourceUpdateManager::resetForTesting();
        CommonGlobal::sharedInstance().setCanReachServer(true);
        updatable_ = PathTools::getUpdatableResourcePath();
    }
    void write(const std::string& sub, const std::string& text) {
        ASSERT_TRUE(PathTools::createFolderIfFileNotExists(base::deletingLastPathComponent(updatable_ + "/" + sub)));
        ASSERT_TRUE(base::FileManager::writeFileAtomically(updatable_ + "/" + sub, text));
    }
    std::string asset(const std::string& sub) { return *base::FileManager::readText(server_.contentRoot() + "/assets/res/" + sub); }
    // Runs a check and waits for the finish and for the background chain to go quiet.
    void runCheck() {
        int finishes = 0;
        auto manager = ResourceUpdateManager::sharedInstance();
        manager->setDidUpdateResourceFinished([&] { ++finishes; });
        manager->checkUpdate(nullptr);
        ASSERT_TRUE(runUntil([&] { return finishes > 0; }, 20));
        std::size_t seen = 0;
        do {  // background files arrive after the finish
            seen = server_.requests().size();
            runUntil([] { return false; }, 0.3);
        } while (server_.requests().size() != seen);
        manager->setDidUpdateResourceFinished(nullptr);
    }
    std::size_t requestsFor(const std::string& sub) { return server_.requestsTo("/assets/res/" + sub).size(); }
    std::string updatable_;
};

TEST_F(ResourceUpdateManagerTest, ChangedUnchangedAndExcludedFiles) {
    write("excludes.txt", "video/\ncover/\n");
    // Unchanged: its verify code matches and the file is there.
    const std::string kf = asset("config/kf.json");
    write("config/kf.json", kf);
    CommonStorageWrapper::sharedInstance().saveNewVerifyCode_forResourceFileName(base::crypto::md5Hex(kf), "config/kf.json");
    // Changed: an older copy with an older code.
    write("config/avatars.json", "{\"old\":true}");
    CommonStorageWrapper::sharedInstance().saveNewVerifyCode_forResourceFileName("0000", "config/avatars.json");

    ASSERT_TRUE(CommonStorageWrapper::sharedInstance().canUpdateJudgeByResourceFileName_verifyCode(
        "config/avatars.json", base::crypto::md5Hex(asset("config/avatars.json"))));
    ASSERT_FALSE(ResourceUpdateManager::sharedInstance()->checkIfResourceFileEmbeded(base::Value::dictionary(
        {{"file", "config/avatars.json"}, {"md5", base::crypto::md5Hex(asset("config/avatars.json"))}})));
    runCheck();
    EXPECT_EQ(requestsFor("config/kf.json"), 0u);
    EXPECT_EQ(requestsFor("config/avatars.json"), 1u);
    EXPECT_EQ(*base::FileManager::readText(updatable_ + "/config/avatars.json"), asset("config/avatars.json"));
    EXPECT_EQ(requestsFor("cover/book_7.png"), 0u);   // covers wait for the book shelf
    EXPECT_EQ(requestsFor("video/intro.txt"), 1u);    // excluded: fetched in the background
    EXPECT_TRUE(base::FileManager::exists(updatable_ + "/video/intro.txt"));
    EXPECT_EQ(*base::FileManager::readText(updatable_ + "/version"), asset("res.version"));
    EXPECT_EQ(*base::FileManager::readText(updatable_ + "/res.json"), asset("res.json"));
    EXPECT_FALSE(CommonStorageWrapper::sharedInstance().canUpdateJudgeByResourceFileName_verifyCode(
        "config/avatars.json", base::crypto::md5Hex(asset("config/avatars.json"))));

    // Same version again: only the version text is asked for.
    server_.clearRequests();
    runCheck();
    ASSERT_EQ(server_.requests().size(), 1u);
    EXPECT_EQ(server_.requests()[0].path, "/assets/res/res.version");
}

TEST_F(ResourceUpdateManagerTest, ABodyThatFailsItsMd5IsNotSavedAndKeepsTheVersionOpen) {
    server_.setOverride("/assets/res/config/kf.json", RouteOverride::brokenBody(devserver::BodyFault::Truncated));
    runCheck();
    EXPECT_TRUE(ResourceUpdateManager::sharedInstance()->hasResourceFileDownloadFailed());
    EXPECT_FALSE(base::FileManager::exists(updatable_ + "/config/kf.json"));
    EXPECT_FALSE(base::FileManager::exists(updatable_ + "/version"));
    EXPECT_TRUE(base::FileManager::exists(updatable_ + "/config/avatars.json"));

    // The next check fetches the list again and only what is still missing.
    server_.resetOverrides();
    server_.clearRequests();
    runCheck();
    EXPECT_EQ(requestsFor("res.json"), 1u);
    EXPECT_EQ(requestsFor("config/kf.json"), 1u);
    EXPECT_EQ(requestsFor("config/avatars.json"), 0u);
}

TEST_F(ResourceUpdateManagerTest, ABrokenListChangesNothingOnDisk) {
    write("res.json", "{\"files\":[]}");
    server_.setOverride("/assets/res/res.json", RouteOverride::brokenBody(devserver::BodyFault::NotJson));
    runCheck();
    EXPECT_EQ(*base::FileManager::readText(updatable_ + "/res.json"), "{\"files\":[]}");
    EXPECT_FALSE(base::FileManager::exists(updatable_ + "/version"));
}

TEST_F(ResourceUpdateManagerTest, OnlyRelativePathsInsideTheFolderAreAccepted) {
    const std::pair<const char*, bool> cases[] = {
        {"config/kf.json", true}, {"cover/b.png", true}, {"/etc/passwd", false}, {"../x", false},
        {"config/../../x", false}, {"a//b", false}, {"", false}, {"./a", false}, {"a\\..\\b", false},
    };
    for (const auto& [path, ok] : cases) EXPECT_EQ(ResourceUpdateManager::isSafeSubPath(path), ok) << path;

    auto manager = ResourceUpdateManager::sharedInstance();
    write("excludes.txt", "video/\n\n");
    EXPECT_FALSE(manager->isExcludesDownloadResource("video/a.mp4"));  // not read before a list arrives
}

}  // namespace
