// The per-host folders and keys below the network layer are named from the saved server's host,
// read from the same settings entries the server list is built from.

#include <gtest/gtest.h>

#include "CommonTestWorld.h"
#include "src/Common/state/CommonInfoPersistenceManager.h"
#include "src/Common/state/PathTools.h"
#include "src/net/ServerManager.h"

namespace {

class SavedServerHostTest : public ::testing::Test {
  protected:
    // Servers 0 "local.test", 1 "main.test:8080", 2 "../escape" (CommonTestWorld).
    void SetUp() override { commontest::resetWorld(1); }
    void TearDown() override { commontest::resetWorld(1); }
};

TEST_F(SavedServerHostTest, TheSavedServerNamesTheHostFolderLikeTheServerList) {
    const struct {
        std::optional<int> savedId;
        std::optional<std::string> host;
        bool folder;
    } cases[] = {
        {0, "local.test", true},
        {1, "main.test:8080", true},
        {std::nullopt, "main.test:8080", true},  // nothing saved: the production server
        {7, std::nullopt, false},                // an entry without a host
        {2, "../escape", false},                 // a host that is no single path segment
    };
    for (const auto& c : cases) {
        base::UserDefaults::standard().removeObjectForKey(
            CommonInfoPersistenceManager::getServerIdKey());
        if (c.savedId) CommonInfoPersistenceManager::setServerId(*c.savedId);
        EXPECT_EQ(CommonInfoPersistenceManager::getSavedServerHost(), c.host)
            << c.savedId.value_or(-1);
        if (c.savedId) {
            ServerManager::resetForTesting();
            EXPECT_EQ(ServerManager::sharedInstance().getHost(), c.host) << *c.savedId;
        }
        const auto folder = PathTools::getHostStorageInfoPath();
        EXPECT_EQ(folder.has_value(), c.folder) << c.savedId.value_or(-1);
        if (folder) EXPECT_NE(folder->find(*c.host), std::string::npos);
        EXPECT_EQ(PathTools::getUserStorageInfoPath().has_value(), c.folder);
    }
    EXPECT_EQ(CommonInfoPersistenceManager::getProductionServerHost(), "main.test:8080");
}

}  // namespace
