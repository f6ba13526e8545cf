// The child of the kill test: the student edition's submission pass, run in a process of its
// own on the sandbox given as its first argument against the service at the host (host:port) of
// the second, until nothing waits. It prints "ready" once set up and "done" when everything was
// sent; the test kills it at random moments in between.

#include <unistd.h>

#include <cstdio>
#include <string>

#include "../../../EditionTestSupport.h"
#include "base/RunLoop.h"
#include "base/Sandbox.h"
#include "base/Settings.h"
#include "base/UserDefaults.h"
#include "src/Common/state/CommonGlobal.h"
#include "src/Common/state/CommonInfoPersistenceManager.h"
#include "src/exam/results/TestResultManager.h"
#include "src/net/NetworkTools.h"
#include "src/net/ServerManager.h"
#include "src/net/StoreRequestCommunicator.h"
#include "src/storage/StudentStorageWrapper.h"

int main(int argc, char** argv) {
    if (argc < 3) return 2;
    base::Sandbox::setRoot(argv[1]);
    base::UserDefaults::resetForTesting();
    editiontest::useStudentEdition();
    const base::Value server = base::Value::dictionary({{"name", "local"}, {"host", argv[2]}});
    base::Settings::reloadForTesting(base::Value::dictionary(
        {{"servers", base::Value::dictionary({{"0", server}, {"1", server}})}}));
    ServerManager::resetForTesting();
    StoreRequestCommunicator::registerStoreRequests();
    CommonInfoPersistenceManager::setServerId(1);
    CommonGlobal::sharedInstance().setCurrentUsername(std::string("student"));
    NetworkTools::setLinkProbeForTesting([] { return true; });
    StudentStorageWrapper::sharedInstance()->initStorage();
    // The parent chooses the moment of the kill from here on.
    (void)!::write(STDOUT_FILENO, "ready\n", 6);

    auto& results = TestResultManager::sharedInstance();
    auto waiting = [&] {
        return results.getPreparedTestResultCount() > 0 ||
               StudentStorageWrapper::sharedInstance()->makeLearningStatisticsArray().count() > 0;
    };
    for (int pass = 0; pass < 10 && waiting(); ++pass) {
        TestResultManager::submitCachedInfo();
        base::RunLoop::main().runUntil([&] { return !results.isSubmitting(); }, 15);
    }
    if (waiting()) return 1;
    std::puts("done");
    std::fflush(stdout);
    return 0;
}
