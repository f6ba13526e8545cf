// The child of the crash test: writes through the real stores into the sandbox given as its first
// argument and reports every write the moment its store acknowledged it, one line each on
// standard output ("<store> <key>"), until it is killed. It first reports where the files are:
// "path <store> <file>". The second argument makes the keys of this run unique.

#include <unistd.h>

#include <cstdio>
#include <string>

#include "../../EditionTestSupport.h"
#include "base/Sandbox.h"
#include "base/Settings.h"
#include "base/UserDefaults.h"
#include "src/Common/state/CommonGlobal.h"
#include "src/Common/state/CommonInfoPersistenceManager.h"
#include "src/Common/state/PathTools.h"
#include "src/net/ServerManager.h"
#include "src/net/StoreRequestCommunicator.h"
#include "src/storage/CacheUploadManager.h"
#include "src/storage/CommonStorageWrapper.h"
#include "src/storage/StorageEnvironment.h"
#include "src/storage/TeacherStorageWrapper.h"

namespace {

// One unbuffered write per line: a line that reached the pipe was acknowledged before the kill.
void report(const std::string& line) {
    const std::string text = line + "\n";
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(STDOUT_FILENO, text.data() + done, text.size() - done);
        if (n <= 0) _exit(3);
        done += static_cast<std::size_t>(n);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return 2;
    const std::string run = argv[2];
    base::Sandbox::setRoot(argv[1]);
    base::UserDefaults::resetForTesting();
    editiontest::useTeacherEdition();
    base::Settings::reloadForTesting(base::Value::dictionary(
        {{"servers", base::Value::array(
                         {base::Value::dictionary({{"name", "local"}, {"host", "local.test"}}),
                          base::Value::dictionary({{"name", "main"}, {"host", "main.test"}})})}}));
    ServerManager::resetForTesting();
    // The same wiring launch does: the stores learn the host and their server client through it.
    StoreRequestCommunicator::registerStoreRequests();
    CommonInfoPersistenceManager::setServerId(1);
    CommonGlobal::sharedInstance().setCurrentUsername(std::string("alice"));
    if (!PathTools::createUserStorageInfoPath() ||
        !PathTools::createFolderIfFileNotExists(PathTools::getHostStorageInfoPath())) {
        return 4;
    }

    auto teacher = TeacherStorageWrapper::sharedInstance();
    const std::string userFolder = *PathTools::getUserStorageInfoPath();
    report("path teacher " + userFolder + "/courseInfo.db");
    report("path common " + CommonStorageWrapper::getCommonUserDbpath());
    const std::string uploadPath = userFolder + "/cachedUploads.archive";
    report("path upload " + uploadPath);
    teacher->initStorage();
    auto& common = CommonStorageWrapper::sharedInstance();
    common.initialize();
    auto uploads = CacheUploadManager::initWithPath_type(uploadPath, 0);
    report("ready");

    for (int i = 0;; ++i) {
        const std::string key = run + "-" + std::to_string(i);
        if (teacher->addRemovedPageWithUsername_categoryId_pageId_classId("alice", "c", key, 1))
            report("removed " + key);
        if (teacher->countPageLearnedByClass_withCategoryId_pageId(1, "c", key))
            report("learned " + key);
        common.saveNewVerifyCode_forResourceFileName(key, "file/" + key);
        report("common " + key);
        uploads->saveJsonString("{\"key\":\"" + key + "\"}");
        report("upload " + key);
    }
}
