#include "src/storage/StudentStorageWrapper.h"

#include <mutex>

#include "base/TestReset.h"
#include "src/storage/StorageEnvironment.h"

namespace {
std::mutex studentWrapperMutex;
std::shared_ptr<StudentStorageWrapper> studentWrapper;
}  // namespace

std::shared_ptr<StudentStorageWrapper> StudentStorageWrapper::sharedInstance() {
    std::lock_guard lock(studentWrapperMutex);
    if (!studentWrapper) studentWrapper = std::make_shared<StudentStorageWrapper>();
    return studentWrapper;
}

void StudentStorageWrapper::resetForTesting() {
    std::lock_guard lock(studentWrapperMutex);
    studentWrapper.reset();
}
static const base::TestResetRegistration studentStorageWrapperReset(
    "StudentStorageWrapper", base::ResetLayer::App,
    [] { StudentStorageWrapper::resetForTesting(); });

// The word-statistics file is not opened by this store yet: the totals keep their starting value.
std::int64_t StudentStorageWrapper::getTotalLearnedWordCount() {
    return 0;
}
std::int64_t StudentStorageWrapper::getTotalLearnedPhraseCount() {
    return 0;
}

base::Value StudentStorageWrapper::getTestWrongedItemsInfoForSlide() {
    return base::Value::array();
}

std::string StudentStorageWrapper::getUserDbpath() {
    // In the teacher edition the user's folder holds the teacher store's file of the same name:
    // the student store never opens there.
    if (StorageEnvironment::isTeacherEdition()) return {};
    const std::string user = StorageEnvironment::userFolder();
    return user.empty() ? std::string() : user + "/courseInfo.db";
}
