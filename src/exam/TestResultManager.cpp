/*
 * Walks the cached-info folder for result files and keeps the list found by the last pass. The
 * pass and the count each scan the disk afresh, so the count can differ from the queue once files
 * come or go after submit. Creation and reset of the instance take the same mutex.
 */
#include "src/exam/TestResultManager.h"

#include <memory>
#include <mutex>

#include "base/FileManager.h"
#include "base/TestReset.h"
#include "src/Common/state/PathTools.h"

namespace {
std::mutex resultManagerMutex;
std::unique_ptr<TestResultManager> resultManagerInstance;

bool isResultFile(const std::string& name) {
    const std::string extension = base::pathExtension(name);
    return extension == TestResultManager::kTestResultExtension ||
           extension == TestResultManager::kExamResultExtension ||
           extension == TestResultManager::kListenResultExtension;
}

// Result files below the folder, depth first in the listing's order.
void collectResultFiles(const std::string& folder, std::vector<std::string>& files) {
    const auto names = base::FileManager::contentsOfDirectory(folder);
    // A folder without a listing adds nothing, and the walk goes on with its siblings.
    if (!names) return;
    for (const std::string& name : *names) {
        const std::string path = base::joinPath(folder, name);
        // The folder test comes first, so a folder whose name ends in a result extension is walked
        // and not queued as a file.
        if (base::FileManager::isDirectory(path))
            collectResultFiles(path, files);
        else if (isResultFile(name))
            files.push_back(path);
    }
}

std::vector<std::string> waitingResultFiles() {
    std::vector<std::string> files;
    if (const auto folder = PathTools::getCachedInfoFolderPath())
        collectResultFiles(*folder, files);
    return files;
}
}  // namespace

TestResultManager& TestResultManager::sharedInstance() {
    std::lock_guard lock(resultManagerMutex);
    static const base::TestResetRegistration registration(
        "TestResultManager", base::ResetLayer::App, [] { resetForTesting(); });
    if (!resultManagerInstance) resultManagerInstance.reset(new TestResultManager());
    return *resultManagerInstance;
}

void TestResultManager::resetForTesting() {
    std::lock_guard lock(resultManagerMutex);
    resultManagerInstance.reset();
}

void TestResultManager::submit() {
    // The assignment replaces the earlier queue, so a repeated pass does not list a file twice.
    testResultQueue_ = waitingResultFiles();
}

std::int32_t TestResultManager::getPreparedTestResultCount() const {
    return static_cast<std::int32_t>(waitingResultFiles().size());
}
