/*
 * Checks how ServerManager turns the settings and the saved server id into addresses, names and
 * chat keys. The fixture loads settings for nine servers; a test then saves an id and asks the
 * shared manager, whose answers follow the saved id from call to call. The API and login addresses
 * are the exception and stay with server 1.
 */
#include "src/net/ServerManager.h"

#include <gtest/gtest.h>

#include "base/Sandbox.h"
#include "base/Settings.h"
#include "base/UserDefaults.h"
#include "src/Common/state/CommonInfoPersistenceManager.h"
#include "testing/TestWorld.h"

namespace {

class ServerManagerTest : public TestWorld {
  protected:
    void SetUp() override {
        TestWorld::SetUp();
        base::Value servers = base::Value::dictionary();
        // The position is the server's id. Each host is different, so an address built from the
        // wrong entry shows up at once.
        const char* hosts[] = {"127.0.0.5",  "api.example.test", "127.0.0.12",
                               "127.0.0.13", "127.0.0.14",       "127.0.0.15",
                               "127.0.0.16", "127.0.0.17",       "test.example.test"};
        for (int id = 0; id < 9; ++id) {
            servers.set(std::to_string(id),
                        base::Value::dictionary({{"name", "server " + std::to_string(id)},
                                                 {"host", hosts[id]},
                                                 {"assetUrl", "assets" + std::to_string(id)}}));
        }
        // Replaces the settings as a whole, so each test starts from these and not from what an
        // earlier one loaded.
        base::Settings::reloadForTesting(base::Value::dictionary(
            {{"servers", servers},
             {"chatAppKeys",
              base::Value::dictionary(
                  {{"production", "org#prod"}, {"test", "org#test"}, {"local", "org#local"}})}}));
    }
    ServerManager& manager() { return ServerManager::sharedInstance(); }
};

TEST_F(ServerManagerTest, AddressesPerSavedServer) {
    struct Case {
        int saved;
        const char* exam;
        const char* event;
        const char* host;
        bool local;
        const char* chatKey;
    };
    // The id decides the form of the address: server 0 puts its events under /pub, server 4 adds
    // port 3200, and servers 1 and 8 use the bare host. Servers 0 and 4 share the local chat key,
    // but only server 0 counts as the local host.
    const Case cases[] = {
        {0, "http://127.0.0.5/pebase", "http://127.0.0.5/pub/event", "127.0.0.5", true,
         "org#local"},
        {1, "http://api.example.test/pebase", "http://api.example.test/event", "api.example.test",
         false, "org#prod"},
        {4, "http://127.0.0.14:3200/pebase", "http://127.0.0.14:3200/event", "127.0.0.14", false,
         "org#local"},
        {8, "http://test.example.test/pebase", "http://test.example.test/event",
         "test.example.test", false, "org#test"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.saved);
        CommonInfoPersistenceManager::setServerId(c.saved);
        // The API and login address never follows the saved server.
        EXPECT_EQ(manager().getBaseServerAddress(), "http://api.example.test");
        EXPECT_EQ(manager().getLoginServerAddress(), "http://api.example.test");
        EXPECT_EQ(manager().getExamBaseServerAddress(), c.exam);
        EXPECT_EQ(manager().getCreateBookBaseServerAddress(), c.exam);
        EXPECT_EQ(manager().getEventBaseServerAddress(), c.event);
        EXPECT_EQ(manager().getHost(), c.host);
        EXPECT_EQ(manager().getAssetUrl(), "assets" + std::to_string(c.saved));
        EXPECT_EQ(manager().isLocalHost(), c.local);
        EXPECT_EQ(manager().getCurrentServerName(), "server " + std::to_string(c.saved));
        // Registration reads the saved id, so it has to be repeated after each change before the
        // key is compared.
        manager().initAppKeyForEaseMob();
        EXPECT_EQ(manager().registeredChatAppKey(), c.chatKey);
    }
    // Takes the id as an argument, so the saved one, 8 by now, plays no part.
    EXPECT_EQ(manager().getServerAddress(0), "http://127.0.0.5/pub");
    EXPECT_EQ(manager().getServerAddress(3), "http://127.0.0.13:3200");
    // Ids run from 0 to 8, which makes 9 the first one without an address.
    EXPECT_EQ(manager().getServerAddress(9), std::nullopt);
}

TEST_F(ServerManagerTest, DefaultServerIsSavedOnceAndAnUnknownSavedIdGivesNoAddresses) {
    EXPECT_FALSE(CommonInfoPersistenceManager::hasSavedServerId());
    // Nothing is saved yet, so this stores the default, 1. The second call below finds 5 saved and
    // must leave it alone.
    manager().checkDefaultServer();
    EXPECT_EQ(CommonInfoPersistenceManager::getServerId(), 1);
    CommonInfoPersistenceManager::setServerId(5);
    manager().checkDefaultServer();
    EXPECT_EQ(CommonInfoPersistenceManager::getServerId(), 5);

    // An id outside the list (damaged defaults) must not index past it.
    CommonInfoPersistenceManager::setServerId(42);
    // The name falls back to an empty string, while the addresses have no value at all, so callers
    // must check those before use.
    EXPECT_EQ(manager().getCurrentServerName(), "");
    EXPECT_EQ(manager().getExamBaseServerAddress(), std::nullopt);
    EXPECT_EQ(manager().getHost(), std::nullopt);
}

TEST_F(ServerManagerTest, ListSettingsAreAcceptedToo) {
    // In a list the position serves as the id: "local" becomes server 0 and "main" server 1.
    base::Settings::reloadForTesting(base::Value::dictionary(
        {{"servers",
          base::Value::array(
              {base::Value::dictionary({{"name", "local"}, {"host", "l.test"}}),
               base::Value::dictionary({{"name", "main"}, {"host", "m.test:8080"}})})}}));
    // The length does not come from the settings: two entries still give nine servers.
    EXPECT_EQ(manager().serverList().size(), 9u);
    // Server 1 supplies the API address here too, and a port written in its host is kept.
    EXPECT_EQ(manager().getBaseServerAddress(), "http://m.test:8080");
}

}  // namespace
