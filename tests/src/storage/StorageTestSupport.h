#pragma once
// A clean teacher-edition world for the storage tests: the whole world reset (a temporary
// sandbox, fresh user defaults, every singleton dropped), a server list with three hosts,
// server 1 selected and a logged-in user.

#include <string>

#include "../EditionTestSupport.h"
#include "base/Sandbox.h"
#include "base/Settings.h"
#include "base/TestReset.h"
#include "base/UserDefaults.h"
#include "devserver/Server.h"
#include "src/Common/state/CommonGlobal.h"
#include "src/Common/state/CommonInfoPersistenceManager.h"
#include "src/exam/run/TestInfoManager.h"
#include "src/net/ServerManager.h"
#include "src/net/StoreRequestCommunicator.h"
#include "src/storage/StorageEnvironment.h"

namespace storagetest {

inline void resetWorld(const std::string& user = "alice") {
    base::resetAllForTesting();
    editiontest::useTeacherEdition();
    base::Settings::reloadForTesting(base::Value::dictionary(
        {{"servers",
          base::Value::array(
              {base::Value::dictionary({{"name", "local"}, {"host", "local.test"}}),
               base::Value::dictionary({{"name", "main"}, {"host", "main.test"}}),
               base::Value::dictionary({{"name", "other"}, {"host", "other.test"}})})}}));
    StoreRequestCommunicator::registerStoreRequests();
    CommonInfoPersistenceManager::setServerId(1);
    CommonGlobal::sharedInstance().setCurrentUsername(user);
}

// Points server 1 (the selected one) at a running local service and signs `user` in with a token
// the service issues. Call it before anything uses the server list: the list is made from the
// settings on first use.
inline void useLocalService(devserver::Server& server, const std::string& user = "teacher") {
    const std::string hostAndPort = server.hostAndPort();
    base::Settings::reloadForTesting(base::Value::dictionary(
        {{"servers", base::Value::array(
                         {base::Value::dictionary({{"name", "x"}, {"host", "none.test"}}),
                          base::Value::dictionary({{"name", "local"}, {"host", hostAndPort}})})}}));
    StoreRequestCommunicator::registerStoreRequests();
    CommonInfoPersistenceManager::saveTokenId(server.issueToken(user));
}

inline void selectServer(int id) {
    CommonInfoPersistenceManager::setServerId(id);
}

inline void loginAs(const std::string& user) {
    CommonGlobal::sharedInstance().setCurrentUsername(user);
}

}  // namespace storagetest
