#pragma once
// The world the teacher-side benchmarks run in: the teacher edition, two servers of the test
// settings, the storage hooks registered and a logged-in user "bench" on server 1. The caller
// resets what it needs first (a fresh sandbox and defaults).

#include "base/Settings.h"
#include "base/UserDefaults.h"
#include "src/Common/state/CommonGlobal.h"
#include "src/Common/state/CommonInfoPersistenceManager.h"
#include "src/exam/run/TestInfoManager.h"
#include "src/net/ServerManager.h"
#include "src/net/StoreRequestCommunicator.h"
#include "src/storage/StorageEnvironment.h"

namespace bench {

inline void registerTeacherWorld() {
    base::UserDefaults::standard().setInteger_forKey(1, "AppType");
    base::Settings::reloadForTesting(base::Value::dictionary(
        {{"servers", base::Value::array({base::Value::dictionary({{"host", "a.test"}}),
                                         base::Value::dictionary({{"host", "main.test"}})})}}));
    StoreRequestCommunicator::registerStoreRequests();
    CommonInfoPersistenceManager::setServerId(1);
    CommonGlobal::sharedInstance().setCurrentUsername(std::string("bench"));
}

}  // namespace bench
